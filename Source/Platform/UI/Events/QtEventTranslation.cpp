/*
 * Turns a Qt mouse, wheel, key or gesture event into one of our events, or into none where there
 * is no counterpart. eventFromQt switches on the Qt type and has the helpers above it work out the
 * event type, flags, key code and characters. Two function statics outlive each call: the run of
 * clicks and the pointer's last global position. Events must therefore be translated once each and
 * in the order they arrived: translating the same press twice would count it as a double click,
 * and translating a move twice would give the second a delta of zero.
 */
#include "Platform/UI/Events/QtEventTranslation.h"

#include "Platform/UI/Events/FunctionKeys.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QStyleHints>
#include <QWheelEvent>
#include <cmath>

namespace vg {

namespace {

// Clicks in a row: a press within the double-click interval and a few pixels of the last.
// The interval is measured when the presses are handled, or between the times the window
// system stamped on them: a program busy when the user clicked twice handles both presses
// late, yet they were a double click.
struct ClickCounter {
  // In seconds; negative until the first press, so that press cannot pass as following another.
  double lastTime = -1;
  // In milliseconds as Qt reports it; zero means no usable stamp, which leaves only the handling
  // time to judge by.
  quint64 lastStamp = 0;
  QPointF lastPosition;
  Qt::MouseButton lastButton = Qt::NoButton;
  int count = 0;

  // Answers the length of the run including this press: 1 for a fresh click, 2 for a double click,
  // 3 for a triple, with no upper limit. Another button, a distance over 5 or too long a gap
  // starts again at 1.
  int press(Qt::MouseButton button, QPointF position, double time, quint64 stamp) {
    const int intervalMs = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    const bool near = std::hypot(position.x() - lastPosition.x(), position.y() - lastPosition.y()) <= 5;
    const bool soonAfter = lastTime >= 0 && time - lastTime <= intervalMs / 1000.0;
    // The stamps are unsigned, so the order is checked before subtracting; an earlier stamp would
    // otherwise wrap round to a huge gap. With an interval of 400, stamps 1000 and 1300 belong
    // together even if the second press was handled two seconds later.
    const bool stampedSoonAfter = lastStamp != 0 && stamp >= lastStamp && stamp - lastStamp <= quint64(intervalMs);
    if (button == lastButton && (soonAfter || stampedSoonAfter) && near) ++count;
    else count = 1;
    // Updated whether or not the run went on, so each press is measured against the one just
    // before it and not against the first of the run.
    lastTime = time;
    lastStamp = stamp;
    lastPosition = position;
    lastButton = button;
    return count;
  }
};

// One counter for the whole program, because a release reads the count its press left here.
ClickCounter& clickCounter() {
  static ClickCounter counter;
  return counter;
}

// The pointer's last global position, for the deltas of moves (y down, as the platform's).
QPointF& lastGlobalPosition() {
  // Starts at the origin, so the first move's delta is measured from there unless a press or
  // release came before it.
  static QPointF position;
  return position;
}

EventType pressType(Qt::MouseButton button) {
  if (button == Qt::LeftButton) return EventType::LeftMouseDown;
  if (button == Qt::RightButton) return EventType::RightMouseDown;
  return EventType::OtherMouseDown;
}

EventType releaseType(Qt::MouseButton button) {
  if (button == Qt::LeftButton) return EventType::LeftMouseUp;
  if (button == Qt::RightButton) return EventType::RightMouseUp;
  return EventType::OtherMouseUp;
}

// During a drag with several buttons held, left wins over right and right over the rest, so left
// and right together give LeftMouseDragged.
EventType moveType(Qt::MouseButtons buttons) {
  if (buttons & Qt::LeftButton) return EventType::LeftMouseDragged;
  if (buttons & Qt::RightButton) return EventType::RightMouseDragged;
  if (buttons) return EventType::OtherMouseDragged;
  return EventType::MouseMoved;
}

// Keys that are reported as FlagsChanged rather than as KeyDown and KeyUp.
bool isModifierKey(int key) {
  return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
         key == Qt::Key_CapsLock || key == Qt::Key_AltGr || key == Qt::Key_Super_L || key == Qt::Key_Super_R;
}

}  // namespace

uint64_t modifierFlagsFromQt(Qt::KeyboardModifiers modifiers) {
  uint64_t flags = 0;
  if (modifiers & Qt::ShiftModifier) flags |= ModifierShift;
  if (modifiers & Qt::ControlModifier) flags |= ModifierCommand;
  if (modifiers & Qt::AltModifier) flags |= ModifierOption;
  if (modifiers & Qt::MetaModifier) flags |= ModifierControl;
  if (modifiers & Qt::KeypadModifier) flags |= ModifierNumericPad;
  return flags;
}

// Return and the keypad's Enter keep separate codes. Modifier keys have no case here, so a
// FlagsChanged event carries -1.
int keyCodeFromQtKey(int key) {
  switch (key) {
    case Qt::Key_Return: return 36;
    case Qt::Key_Tab: return 48;
    case Qt::Key_Space: return 49;
    case Qt::Key_Backspace: return 51;
    case Qt::Key_Escape: return 53;
    case Qt::Key_Enter: return 76;
    case Qt::Key_Delete: return 117;
    case Qt::Key_Home: return 115;
    case Qt::Key_End: return 119;
    case Qt::Key_PageUp: return 116;
    case Qt::Key_PageDown: return 121;
    case Qt::Key_Left: return 123;
    case Qt::Key_Right: return 124;
    case Qt::Key_Down: return 125;
    case Qt::Key_Up: return 126;
    case Qt::Key_A: return 0;
    case Qt::Key_S: return 1;
    case Qt::Key_D: return 2;
    case Qt::Key_Z: return 6;
    case Qt::Key_X: return 7;
    case Qt::Key_C: return 8;
    case Qt::Key_V: return 9;
    default: return -1;
  }
}

// The listed keys get their fixed character whatever text Qt supplies, which for arrows is usually
// empty; all others keep Qt's text. Backspace becomes 0x7F, not 0x08, and Return (carriage return)
// stays distinct from Enter (0x03).
QString charactersForQtKey(int key, const QString& text) {
  switch (key) {
    case Qt::Key_Up: return QString(QChar(UpArrowFunctionKey));
    case Qt::Key_Down: return QString(QChar(DownArrowFunctionKey));
    case Qt::Key_Left: return QString(QChar(LeftArrowFunctionKey));
    case Qt::Key_Right: return QString(QChar(RightArrowFunctionKey));
    case Qt::Key_Delete: return QString(QChar(DeleteFunctionKey));
    case Qt::Key_Home: return QString(QChar(HomeFunctionKey));
    case Qt::Key_End: return QString(QChar(EndFunctionKey));
    case Qt::Key_PageUp: return QString(QChar(PageUpFunctionKey));
    case Qt::Key_PageDown: return QString(QChar(PageDownFunctionKey));
    case Qt::Key_Backspace: return QString(QChar(0x7F));
    case Qt::Key_Return: return QStringLiteral("\r");
    case Qt::Key_Enter: return QString(QChar(0x03));
    case Qt::Key_Escape: return QString(QChar(0x1B));
    case Qt::Key_Tab: return QStringLiteral("\t");
    case Qt::Key_Backtab: return QString(QChar(0x19));
    default: return text;
  }
}

// Expects `characters` as charactersForQtKey returned them, so arrows and other special keys
// already hold their function character and pass through unchanged.
QString charactersIgnoringModifiersForQtKey(int key, const QString& characters, uint64_t flags) {
  // A letter is the letter itself, upper case with Shift: with Control held the
  // platform's text is a control character, which no key equivalent matches.
  if (key >= Qt::Key_A && key <= Qt::Key_Z) {
    // Built from the key and not the text: Ctrl+C arrives with the text 0x03 but gives "c", and
    // "C" with Shift. Caps Lock plays no part.
    const QChar letter(u'a' + (key - Qt::Key_A));
    return QString((flags & ModifierShift) ? letter.toUpper() : letter);
  }
  // Other printable keys: the key's own character where the text is empty or a control character.
  const bool control = characters.isEmpty() || characters.at(0).unicode() < 0x20 || characters.at(0).unicode() == 0x7F;
  // Ctrl+[ has the text 0x1B and the key 0x5B, so it gives "[". Backspace keeps its 0x7F because
  // its Qt key value lies far above this range.
  if (key >= 0x20 && key <= 0x7E && control) return QString(QChar(char16_t(key)));
  return characters;
}

// Wider than what eventFromQt maps: a double-click event counts as input here, yet translates to
// none.
bool isQtInputEvent(const QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::NativeGesture:
      return true;
    default:
      return false;
  }
}

// The caller must allow for a null result. `windowHeight` has to be the current height of the
// coordinates the event is local to, as it is what turns y over.
Ref<Event> eventFromQt(QEvent* event, Window* window, double windowHeight) {
  const double now = Event::currentTimestamp();
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      const QPointF p = mouse->position();
      // Qt's y runs down from the top: in a window 400 high, y 30 becomes 370.
      const Point location = makePoint(p.x(), windowHeight - p.y());
      const uint64_t flags = modifierFlagsFromQt(mouse->modifiers());
      const QPointF global = mouse->globalPosition();
      // Taken in global coordinates, so a window moving under the pointer does not distort it.
      // Presses and releases store the position too, and the next move is measured from there. The
      // y delta stays positive downwards, unlike the location.
      const QPointF delta = global - lastGlobalPosition();
      lastGlobalPosition() = global;
      if (event->type() == QEvent::MouseButtonPress) {
        int clicks = clickCounter().press(mouse->button(), p, now, mouse->timestamp());
        auto e = Event::mouseEvent(pressType(mouse->button()), location, flags, window, clicks, now);
        return e;
      }
      // A release repeats the count of the latest press, so the mouse-up of a double click also
      // says 2.
      if (event->type() == QEvent::MouseButtonRelease)
        return Event::mouseEvent(releaseType(mouse->button()), location, flags, window, clickCounter().count, now);
      // `buttons()` is the set still held, which tells a drag from a plain move; `button()` names
      // no button on a move.
      Ref<Event> moved = Event::mouseEvent(moveType(mouse->buttons()), location, flags, window, 0, now);
      moved->setDeltas(delta.x(), delta.y());
      return moved;
    }
    case QEvent::Wheel: {
      auto* wheel = static_cast<QWheelEvent*>(event);
      const QPointF p = wheel->position();
      // Pixel deltas are used as they are when the device gives them. Otherwise the angle is
      // turned into wheel steps, 120 to a step, so 60 gives 0.5. `precise` tells the receiver
      // which of the two units it has.
      const bool precise = !wheel->pixelDelta().isNull();
      const double dx = precise ? wheel->pixelDelta().x() : wheel->angleDelta().x() / 120.0;
      const double dy = precise ? wheel->pixelDelta().y() : wheel->angleDelta().y() / 120.0;
      return Event::scrollEvent(makePoint(p.x(), windowHeight - p.y()), dx, dy, modifierFlagsFromQt(wheel->modifiers()),
                                window, precise);
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      auto* key = static_cast<QKeyEvent*>(event);
      const uint64_t flags = modifierFlagsFromQt(key->modifiers());
      // Both the press and the release of a modifier become FlagsChanged; the receiver tells them
      // apart by the flags. Auto-repeats are dropped since they change nothing.
      if (isModifierKey(key->key())) {
        if (key->isAutoRepeat()) return nullptr;
        return Event::keyEvent(EventType::FlagsChanged, flags, window, QString(), QString(), false,
                               keyCodeFromQtKey(key->key()), now);
      }
      const QString characters = charactersForQtKey(key->key(), key->text());
      const QString ignoring = charactersIgnoringModifiersForQtKey(key->key(), characters, flags);
      return Event::keyEvent(event->type() == QEvent::KeyPress ? EventType::KeyDown : EventType::KeyUp, flags, window,
                             characters, ignoring, key->isAutoRepeat(), keyCodeFromQtKey(key->key()), now);
    }
    case QEvent::NativeGesture: {
      auto* gesture = static_cast<QNativeGestureEvent*>(event);
      const QPointF p = gesture->position();
      const Point location = makePoint(p.x(), windowHeight - p.y());
      // The gesture's value is handed on unscaled, for zooming and rotating alike.
      if (gesture->gestureType() == Qt::ZoomNativeGesture)
        return Event::gestureEvent(EventType::Magnify, location, gesture->value(), modifierFlagsFromQt(gesture->modifiers()),
                                   window);
      if (gesture->gestureType() == Qt::RotateNativeGesture)
        return Event::gestureEvent(EventType::Rotate, location, gesture->value(), modifierFlagsFromQt(gesture->modifiers()),
                                   window);
      // A touchpad pinch opens and closes with these; the zoom steps between are "changed".
      if (gesture->gestureType() == Qt::BeginNativeGesture || gesture->gestureType() == Qt::EndNativeGesture)
        return Event::gestureEvent(EventType::Magnify, location, 0, modifierFlagsFromQt(gesture->modifiers()), window,
                                   gesture->gestureType() == Qt::BeginNativeGesture ? EventPhase::Began : EventPhase::Ended);
      // Other native gestures, such as swipes and pans, have no counterpart.
      return nullptr;
    }
    default:
      return nullptr;
  }
}

}  // namespace vg
