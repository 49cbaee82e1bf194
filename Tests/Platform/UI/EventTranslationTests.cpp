// Qt's input as the responders see it: modifier bits, key codes and characters, click
// counts, and locations with y up.
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleHints>
#include <QTest>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include "Platform/UI/Events/QtEventTranslation.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {
namespace {

// Feeds Qt mouse and key input through the translation and checks the events that come out. Some
// tests send input to a real window and let this view collect what is delivered; others build a Qt
// event by hand and call the translation function directly, which gives control over time stamps
// and text. Click counting carries over from one press to the next, so the order, position and
// timing of presses matter between cases.
class RecordingView : public View {
 public:
  // Holds a reference to each recorded event, so the events can still be examined after their
  // dispatch has finished.
  std::vector<Ref<Event>> events;
  bool acceptsFirstResponder() const override { return true; }
  void mouseDown(Event& e) override { events.emplace_back(&e); }
  void mouseUp(Event& e) override { events.emplace_back(&e); }
  void keyDown(Event& e) override { events.emplace_back(&e); }
  void flagsChanged(Event& e) override { events.emplace_back(&e); }
  void scrollWheel(Event& e) override { events.emplace_back(&e); }
};

TEST(EventTranslation, QtModifiersBecomeThePlatformBits) {
  struct Case {
    Qt::KeyboardModifiers qt;
    uint64_t expected;
  };
  // Qt's Control maps to Command and Qt's Meta to Control, so the names do not line up. The last
  // case shows that bits combine: two Qt modifiers give the union of their platform bits.
  for (const Case& c : {Case{Qt::ControlModifier, ModifierCommand}, Case{Qt::AltModifier, ModifierOption},
                        Case{Qt::MetaModifier, ModifierControl}, Case{Qt::ShiftModifier, ModifierShift},
                        Case{Qt::ControlModifier | Qt::ShiftModifier, ModifierCommand | ModifierShift}})
    EXPECT_EQ(modifierFlagsFromQt(c.qt), c.expected);
  EXPECT_EQ(keyCodeFromQtKey(Qt::Key_Left), 123);
  EXPECT_EQ(keyCodeFromQtKey(Qt::Key_Escape), 53);
  // An arrow key has no text in Qt, so the character is made from the key alone. For Backspace and
  // Enter the text Qt supplies is replaced: "\b" becomes 0x7F and "\r" becomes 0x03.
  EXPECT_EQ(charactersForQtKey(Qt::Key_Up, QString()), QString(QChar(0xF700)));
  EXPECT_EQ(charactersForQtKey(Qt::Key_Backspace, QStringLiteral("\b")), QString(QChar(0x7F)));
  EXPECT_EQ(charactersForQtKey(Qt::Key_Enter, QStringLiteral("\r")), QString(QChar(0x03)));
}

TEST(EventTranslation, WindowInputReachesTheViewWithYUpAndClickCounts) {
  Ref<Window> window = Window::create(makeRect(0, 0, 200, 100), WindowStyleTitled);
  auto view = make<RecordingView>();
  view->initWithFrame(makeRect(0, 0, 200, 100));
  window->contentView()->addSubview(view.get());
  window->makeKeyAndOrderFront();
  QWindow* handle = window->widget()->windowHandle();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(handle));

  // Both clicks land on the same point, so the second press counts as 2. Qt measures y from the
  // top: in a view 100 high, y 20 arrives as 100 - 20 = 80, while x stays 30.
  QTest::mouseClick(handle, Qt::LeftButton, Qt::ControlModifier, QPoint(30, 20));
  QTest::mouseClick(handle, Qt::LeftButton, Qt::ControlModifier, QPoint(30, 20));
  QTest::keyClick(handle, Qt::Key_Right, Qt::AltModifier);
  QTest::keyClick(handle, Qt::Key_B);
  // Two clicks give four events and two keys at least two more. Flag changes add to that, hence a
  // lower bound and not an exact count.
  ASSERT_GE(view->events.size(), 6u);
  const Event& down1 = *view->events[0];
  EXPECT_EQ(down1.type(), EventType::LeftMouseDown);
  EXPECT_EQ(down1.locationInWindow(), makePoint(30, 80));
  EXPECT_EQ(down1.modifierFlags() & ModifierCommand, ModifierCommand);
  EXPECT_EQ(down1.clickCount(), 1);
  EXPECT_EQ(view->events[1]->type(), EventType::LeftMouseUp);
  EXPECT_EQ(view->events[2]->clickCount(), 2);
  EXPECT_EQ(window->firstResponder(), view.get());
  std::vector<Event*> keys;
  bool optionFlags = false;
  // Flag changes fall between the key presses, so keys are picked out by type and not by a fixed
  // index.
  for (const Ref<Event>& e : view->events) {
    if (e->type() == EventType::KeyDown) keys.push_back(e.get());
    if (e->type() == EventType::FlagsChanged && (e->modifierFlags() & ModifierOption)) optionFlags = true;
  }
  EXPECT_TRUE(optionFlags);  // pressing Alt alone is a change of flags
  ASSERT_EQ(keys.size(), 2u);
  const Event& arrow = *keys[0];
  EXPECT_EQ(arrow.keyCode(), 124);
  EXPECT_EQ(arrow.characters(), QString(QChar(0xF703)));
  EXPECT_TRUE(arrow.modifierFlags() & ModifierOption);
  const Event& letter = *keys[1];
  EXPECT_EQ(letter.charactersIgnoringModifiers(), QStringLiteral("b"));
  window->close();
}

// A double click is two presses the user made within the interval: handled late by a busy
// program, they still count as two, by the times the window system stamped on them.
TEST(EventTranslation, PressesStampedWithinTheIntervalCountAsADoubleClickHandledLate) {
  const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
  struct Case {
    quint64 stampGapMs;
    int handledGapMs;
    int expected;
  };
  quint64 stamp = 1000000;
  double x = 10;
  // Say the interval is 400 ms. Stamps 50 apart handled 550 apart still count 2; stamps 500 apart
  // handled 550 apart count 1, so the stamps decide. The last case has no stamps and no delay, and
  // counts 2 by handling time.
  for (const Case& c : {Case{50, interval + 150, 2}, Case{quint64(interval) + 100, interval + 150, 1}, Case{0, 0, 2}}) {
    // Unstamped presses (0) are counted by when they are handled.
    const auto press = [&](quint64 at) {
      QMouseEvent event(QEvent::MouseButtonPress, QPointF(x, 20), QPointF(x, 20), Qt::LeftButton, Qt::LeftButton, {});
      event.setTimestamp(c.stampGapMs ? at : 0);
      return eventFromQt(&event, nullptr, 100)->clickCount();
    };
    // Far from the last case's presses: a first click.
    x += 50;
    // Moves the stamps 100 seconds on, so a stamped press cannot pair with the previous case by
    // time. The unstamped case ignores this and relies on the new position alone.
    stamp += 100000;
    EXPECT_EQ(press(stamp), 1);
    // Sleeping blocks the thread without running an event loop, which plays the part of the busy
    // program.
    QThread::msleep(ulong(c.handledGapMs));
    EXPECT_EQ(press(stamp + c.stampGapMs), c.expected) << c.stampGapMs << " ms apart, handled " << c.handledGapMs << " ms apart";
  }
}

// With Control held the platform's text is a control character; key equivalents are
// matched on the key itself, upper case with Shift.
TEST(EventTranslation, KeysWithControlHeldAreMatchedOnTheKeyItself) {
  struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
    QString ignoring;
  };
  // The third field is the text Qt reports and the fourth the expected key character.
  // Control+Equal has empty text, so the answer cannot be taken from the text; Control+Minus
  // already has printable text and keeps it.
  for (const Case& c : {Case{Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, QString(QChar(0x1A)), QStringLiteral("Z")},
                        Case{Qt::Key_Z, Qt::ControlModifier, QString(QChar(0x1A)), QStringLiteral("z")},
                        Case{Qt::Key_A, Qt::ShiftModifier, QStringLiteral("A"), QStringLiteral("A")},
                        Case{Qt::Key_Equal, Qt::ControlModifier, QString(), QStringLiteral("=")},
                        Case{Qt::Key_BracketLeft, Qt::ControlModifier, QString(QChar(0x1B)), QStringLiteral("[")},
                        Case{Qt::Key_Minus, Qt::ControlModifier, QStringLiteral("-"), QStringLiteral("-")}}) {
    QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, c.text);
    Ref<Event> translated = eventFromQt(&event, nullptr, 100);
    // Stops here if no event was made, since the next line dereferences it.
    ASSERT_TRUE(translated);
    EXPECT_EQ(translated->charactersIgnoringModifiers(), c.ignoring) << c.key;
  }
}

}  // namespace
}  // namespace vg
