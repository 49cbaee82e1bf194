// Controls driven by real Qt input: the value each one ends with, the observers of
// user changes, and the action that reaches the target.
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "ActionRecorder.h"
#include "Platform/Graphics/Color.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Colors/ColorWell.h"
#include "Platform/UI/Controls/Formatter.h"
#include "Platform/UI/Controls/ImageView.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/UI/Images/RasterImage.h"
#include "Platform/UI/Controls/PopUpButton.h"
#include "Platform/UI/Controls/SegmentedControl.h"
#include "Platform/UI/Controls/Slider.h"
#include "Platform/UI/Controls/TextField.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Menus/MenuItem.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {
namespace {

// Each test gets its own window, one recorder and one counter, which the controls it places share.
// Expected totals are therefore sums over the controls placed so far in that test, not figures for
// one control.
struct ControlFixture : ::testing::Test {
  Ref<Window> window = Window::create(makeRect(100, 100, 400, 300), WindowStyleTitled);
  Ref<ActionRecorder> target = make<ActionRecorder>();
  int userChanges = 0;

  void SetUp() override { window->makeKeyAndOrderFront(); }
  void TearDown() override { window->close(); }

  // Wires a control to the shared target and counter and puts it in the window. The frame given
  // here replaces the one the control was created with. The raw pointer returned is borrowed, so
  // something else must keep the control alive.
  template <class C>
  C* place(const Ref<C>& control, const Rect& frame) {
    control->setFrame(frame);
    control->setTarget(target.get());
    control->setAction(QStringLiteral("act:"));
    control->addUserChangeObserver([this](Control&) { ++userChanges; });
    window->contentView()->addSubview(control.get());
    return control.get();
  }
};

class TextDelegate : public Object, public TextFieldDelegate {
 public:
  int changes = 0, ends = 0, failures = 0;
  void controlTextDidChange(TextField&) override { ++changes; }
  void controlTextDidEndEditing(TextField&) override { ++ends; }
  // Returning true does not let the refused text through: the test below expects "abc" and "250"
  // to leave the field's value at 42.
  bool didFailToFormatString(TextField&, const QString&, const QString&) override {
    ++failures;
    return true;
  }
};

TEST_F(ControlFixture, CheckboxCyclesThroughMixedAndRadioButtonsExcludeEachOther) {
  Ref<Button> box = Button::checkboxWithTitle(QStringLiteral("Bold"), QString());
  box->setAllowsMixedState(true);
  place(box, makeRect(10, 10, 100, 24));
  auto* widget = static_cast<QAbstractButton*>(box->controlWidget());
  ASSERT_TRUE(widget);
  std::vector<ControlStateValue> seen;
  for (int i = 0; i < 3; ++i) {
    // The state is read after every click because the order is under test: from off it goes to on,
    // mixed and off again. The point 8 from the left edge is where a check box normally draws its
    // mark.
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(8, widget->height() / 2));
    seen.push_back(box->state());
  }
  EXPECT_EQ(seen, (std::vector{ControlStateValue::On, ControlStateValue::Mixed, ControlStateValue::Off}));
  EXPECT_EQ(userChanges, 3);
  ASSERT_EQ(target->count("act:"), 3);
  EXPECT_EQ(target->received[0].sender, box.get());
  // Setting the state from code is no user change.
  box->setState(ControlStateValue::On);
  EXPECT_EQ(userChanges, 3);

  // Nothing in the test groups the two buttons by hand. They have only what place() gives them in
  // common: superview, target and action.
  Ref<Button> a = Button::radioButtonWithTitle(QStringLiteral("A"), QString());
  Ref<Button> b = Button::radioButtonWithTitle(QStringLiteral("B"), QString());
  place(a, makeRect(10, 50, 80, 24));
  place(b, makeRect(10, 80, 80, 24));
  QTest::mouseClick(a->controlWidget(), Qt::LeftButton, {}, QPoint(8, 12));
  QTest::mouseClick(b->controlWidget(), Qt::LeftButton, {}, QPoint(8, 12));
  EXPECT_EQ(a->state(), ControlStateValue::Off);
  EXPECT_EQ(b->state(), ControlStateValue::On);
  // The Qt widget is checked as well as the state, since the two could drift apart when the button
  // is turned off by its neighbour and not by a click of its own.
  EXPECT_FALSE(static_cast<QAbstractButton*>(a->controlWidget())->isChecked());
  // A disabled button ignores clicks.
  b->setEnabled(false);
  QTest::mouseClick(a->controlWidget(), Qt::LeftButton, {}, QPoint(8, 12));
  a->setEnabled(false);
  // Read after the last click on A, which was still enabled when it came, so the comparison
  // measures performClick() on a disabled button and nothing else.
  const int before = userChanges;
  a->performClick();
  EXPECT_EQ(userChanges, before);
}

TEST_F(ControlFixture, TextFieldCommitsThroughItsFormatterAndPutsBackRefusedText) {
  Ref<TextField> field = TextField::create(makeRect(10, 10, 120, 24));
  auto formatter = make<NumberFormatter>();
  formatter->minimum = 0;
  formatter->maximum = 100;
  field->setFormatter(formatter.get());
  // The value is set before place() attaches the observer and the action, and the line edit must
  // still show it once the field is in the window.
  field->setObjectValue(Value(12.5));
  auto delegate = make<TextDelegate>();
  field->setDelegate(delegate.get());
  place(field, makeRect(10, 10, 120, 24));
  auto* line = static_cast<QLineEdit*>(field->controlWidget());
  ASSERT_TRUE(line);
  EXPECT_EQ(line->text(), QStringLiteral("12.5"));

  struct Case {
    const char* typed;
    double expected;
    bool accepted;
  };
  // The rows build on each other: a refused row expects the value the row before it left. "abc" is
  // no number and 250 is above the maximum of 100, so both leave 42; the leading space of " 7.25"
  // is accepted.
  for (const Case& c : {Case{"42", 42, true}, Case{"abc", 42, false}, Case{"250", 42, false}, Case{" 7.25", 7.25, true}}) {
    SCOPED_TRACE(c.typed);
    line->setFocus();
    // Typing must replace the old text. Without the selection, "42" would be added to the "12.5"
    // already there.
    line->selectAll();
    QTest::keyClicks(line, QString::fromUtf8(c.typed));
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(field->doubleValue(), c.expected);
    // The line is compared with the formatter's text for the stored value, not with what was
    // typed, so this covers both the putting back of refused text and the tidying of accepted
    // text.
    EXPECT_EQ(line->text(), formatter->stringForObjectValue(field->objectValue()));
  }
  // Of four entries two are refused and two committed. A refused one reports a failure but no end
  // of editing, no user change and no action.
  EXPECT_EQ(delegate->failures, 2);
  EXPECT_EQ(delegate->ends, 2);
  EXPECT_EQ(userChanges, 2);
  EXPECT_EQ(target->count("act:"), 2);
  // Only a lower bound, one change for each entry, so the test does not depend on how many
  // keystrokes are reported.
  EXPECT_GE(delegate->changes, 4);

  // A label is neither editable nor focusable.
  Ref<TextField> label = TextField::labelWithString(QStringLiteral("Width:"));
  place(label, makeRect(10, 50, 80, 20));
  EXPECT_TRUE(label->isLabel());
  label->userTyped(QStringLiteral("x"));
  EXPECT_EQ(label->stringValue(), QStringLiteral("Width:"));
}

TEST_F(ControlFixture, SegmentedControlsSelectOneAnyOrNone) {
  struct Case {
    SegmentSwitchTracking mode;
    std::vector<int> clicks;
    std::vector<bool> selected;
    int selectedSegment;
  };
  const Case cases[] = {
      {SegmentSwitchTracking::SelectOne, {0, 2}, {false, false, true}, 2},
      {SegmentSwitchTracking::SelectAny, {0, 2, 0}, {false, false, true}, 2},
      {SegmentSwitchTracking::Momentary, {1}, {false, false, false}, 1},
  };
  // In the SelectAny row, clicks on 0, 2 and 0 turn the first segment on and off again and leave 2
  // selected. In the Momentary row no segment stays selected, yet selectedSegment() still gives
  // the one clicked last.
  for (const Case& c : cases) {
    Ref<SegmentedControl> control = SegmentedControl::create(makeRect(10, 10, 180, 24), {"L", "C", "R"}, c.mode);
    place(control, makeRect(10, 10, 180, 24));
    const auto buttons = control->controlWidget()->findChildren<QToolButton*>();
    ASSERT_EQ(buttons.size(), 3);
    for (int s : c.clicks) QTest::mouseClick(buttons[s], Qt::LeftButton);
    for (int s = 0; s < 3; ++s) EXPECT_EQ(control->isSelectedForSegment(s), c.selected[size_t(s)]) << s;
    EXPECT_EQ(control->selectedSegment(), c.selectedSegment);
    // The next control is placed at the same frame, so this one must be gone before the clicks of
    // the next row.
    control->removeFromSuperview();
  }
  // Every click counts, including the one that turns a segment off: 2 + 3 + 1 = 6.
  EXPECT_EQ(userChanges, 6);
  // A disabled segment takes no click; a segment's menu is shown by its button.
  Ref<SegmentedControl> control = SegmentedControl::create(makeRect(0, 0, 120, 24), {"A", "B"});
  place(control, makeRect(10, 10, 120, 24));
  control->setEnabled(false, 1);
  Ref<Menu> menu = Menu::create();
  control->setMenu(menu.get(), 0);
  // Called on the control directly, so the control itself has to refuse the disabled segment; a
  // disabled Qt button would hide a missing check. Nothing was selected before, hence the -1.
  control->userClickedSegment(1);
  EXPECT_EQ(control->selectedSegment(), -1);
  EXPECT_EQ(control->controlWidget()->findChildren<QToolButton*>()[0]->menu(), menu->qMenu());
}

TEST_F(ControlFixture, PopUpButtonChoosesByRepresentedObjectAndRefusesInvalidItems) {
  Ref<PopUpButton> popUp = PopUpButton::create(makeRect(10, 10, 150, 26));
  popUp->addItemsWithTitles({"Small", "Medium", "Large"});
  for (int i = 0; i < 3; ++i) {
    popUp->itemAtIndex(i)->setRepresentedObject(Value(QStringLiteral("size-%1").arg(i)));
    popUp->itemAtIndex(i)->setTag(10 + i);
  }
  // The last item sends an action of its own, which the target refuses.
  popUp->itemAtIndex(2)->setAction(QStringLiteral("other:"));
  popUp->itemAtIndex(2)->setTarget(target.get());
  target->refused.insert(QStringLiteral("other:"));
  place(popUp, makeRect(10, 10, 150, 26));
  auto* combo = static_cast<QComboBox*>(popUp->controlWidget());
  ASSERT_EQ(combo->count(), 3);
  EXPECT_EQ(popUp->indexOfSelectedItem(), 0);

  combo->setFocus();
  // One step down from item 0 selects item 1, whose tag is 10 + 1 = 11.
  QTest::keyClick(combo, Qt::Key_Down);
  EXPECT_EQ(popUp->indexOfSelectedItem(), 1);
  EXPECT_EQ(popUp->selectedTag(), 11);
  EXPECT_EQ(target->count("act:"), 1);
  EXPECT_EQ(userChanges, 1);
  popUp->userChoseItemAtIndex(2);  // refused by validation
  EXPECT_EQ(popUp->indexOfSelectedItem(), 1);
  // The combo box must agree with the control after a refusal, or it would show an item that is
  // not selected.
  EXPECT_EQ(combo->currentIndex(), 1);
  EXPECT_EQ(target->count("other:"), 0);
  target->refused.clear();
  popUp->userChoseItemAtIndex(2);
  // An item's own action is sent in place of the control's, so the count of "act:" stays at the 1
  // from the key press.
  EXPECT_EQ(target->count("other:"), 1);
  EXPECT_EQ(target->count("act:"), 1);

  EXPECT_TRUE(popUp->selectItemWithRepresentedObject(Value(QStringLiteral("size-0"))));
  EXPECT_EQ(combo->currentIndex(), 0);
  // A search that finds nothing returns false and also clears the selection; it does not keep item
  // 0.
  EXPECT_FALSE(popUp->selectItemWithRepresentedObject(Value(QStringLiteral("size-9"))));
  EXPECT_EQ(popUp->indexOfSelectedItem(), -1);
  EXPECT_TRUE(popUp->selectItemWithTag(12));
  EXPECT_EQ(popUp->titleOfSelectedItem(), QStringLiteral("Large"));
}

TEST_F(ControlFixture, SliderSnapsToTicksAndStepperWraps) {
  Ref<Slider> slider = Slider::create(makeRect(0, 0, 200, 24), 0, 100, 50);
  slider->setNumberOfTickMarks(5);
  slider->setAllowsTickMarkValuesOnly(true);
  place(slider, makeRect(10, 10, 200, 24));
  auto* qt = static_cast<QSlider*>(slider->controlWidget());
  qt->setFocus();
  QTest::keyClick(qt, Qt::Key_End);
  EXPECT_DOUBLE_EQ(slider->doubleValue(), 100);
  EXPECT_EQ(target->count("act:"), 1);
  slider->setDoubleValue(37);
  // Five ticks over 0 to 100 lie 25 apart. 37 is 12 from 25 and 13 from 50, so it goes down.
  EXPECT_DOUBLE_EQ(slider->doubleValue(), 25);  // the nearest tick
  // Not a number has no nearest tick; the value must become 0, here also the minimum, and the Qt
  // slider must follow.
  slider->setDoubleValue(std::nan(""));
  EXPECT_DOUBLE_EQ(slider->doubleValue(), 0);
  EXPECT_EQ(qt->value(), 0);

  Ref<Stepper> stepper = Stepper::create(makeRect(0, 0, 16, 24), 0, 2, 1);
  stepper->setValueWraps(true);
  place(stepper, makeRect(220, 10, 16, 24));
  const auto arrows = stepper->controlWidget()->findChildren<QToolButton*>();
  ASSERT_EQ(arrows.size(), 2);
  std::vector<int> values;
  for (int i = 0; i < 3; ++i) {
    QTest::mouseClick(arrows[0], Qt::LeftButton);
    values.push_back(stepper->intValue());
  }
  QTest::mouseClick(arrows[1], Qt::LeftButton);
  values.push_back(stepper->intValue());
  // The stepper starts at 0 and moves by 1. Three presses of the first arrow give 1, 2 and, past
  // the maximum, 0; one press of the second goes below the minimum and wraps to 2.
  EXPECT_EQ(values, (std::vector{1, 2, 0, 2}));
  // One action from the slider's End key and four from the stepper's arrows. Values set from code
  // sent none.
  EXPECT_EQ(target->count("act:"), 5);
}

TEST_F(ControlFixture, ColorWellTakesThePanelsColourOnlyWhileActive) {
  Ref<ColorWell> a = ColorWell::create(makeRect(0, 0, 40, 24));
  Ref<ColorWell> b = ColorWell::create(makeRect(0, 0, 40, 24));
  place(a, makeRect(10, 10, 40, 24));
  place(b, makeRect(60, 10, 40, 24));
  QTest::mouseClick(a->controlWidget(), Qt::LeftButton);
  EXPECT_TRUE(a->isActive());
  // Activating one well lets the other go, without a call on the first.
  b->activate();
  EXPECT_FALSE(a->isActive());
  EXPECT_EQ(ColorWell::activeWell(), b.get());
  Ref<Color> red = Color::calibratedRGB(1, 0, 0);
  b->userPickedColor(red.get());
  EXPECT_EQ(b->color(), red.get());
  EXPECT_NE(a->color(), red.get());
  // Only the pick is a user change; the click that activated the first well is not counted.
  EXPECT_EQ(userChanges, 1);
  // The active well is shared by all wells, so leaving it set would carry over into later tests.
  b->deactivate();
  EXPECT_EQ(ColorWell::activeWell(), nullptr);
}

TEST_F(ControlFixture, ImageViewDrawsItsImageScaledDownAndCentred) {
  // A 200 x 100 red image in a 100 x 100 view: drawn 100 x 50, centred (y 25-75 from the bottom).
  Ref<RasterImage> red = RasterImage::createDrawnBy(makeSize(200, 100), false, [](const Rect& r) {
    GraphicsContext::current()->setFillColor({1, 0, 0, 1});
    GraphicsContext::current()->fillRect(r);
    return true;
  });
  Ref<ImageView> view = ImageView::create(makeRect(0, 0, 100, 100));
  view->setImage(red.get());
  place(view, makeRect(20, 20, 100, 100));
  // The width limits the scale to 100 / 200 = 0.5, which makes the height 50 and leaves (100 - 50)
  // / 2 = 25 above and below.
  EXPECT_EQ(view->imageRect(), makeRect(0, 25, 100, 50));
  EXPECT_EQ(view->objectValue().object(), red.get());
  const QImage shot = window->widget()->grab().toImage();
  auto pixelAt = [&](Point p) {  // view coordinates (y up) to window pixels
    // Window coordinates run up from the bottom of the 300 point content, image rows down from the
    // top. The view's point (50, 10) is (70, 30) in the window and pixel (70, 270). This takes one
    // pixel for each point.
    const Point w = view->convertPointToView(p, nullptr);
    return QColor(shot.pixel(int(w.x), int(300 - w.y)));
  };
  EXPECT_EQ(pixelAt(makePoint(50, 50)), QColor(Qt::red));
  // Close to the left edge and just above the image's lower edge at 25, so an image drawn too
  // small or off centre fails here.
  EXPECT_EQ(pixelAt(makePoint(5, 30)), QColor(Qt::red));
  EXPECT_NE(pixelAt(makePoint(50, 10)), QColor(Qt::red));
  EXPECT_NE(pixelAt(makePoint(50, 90)), QColor(Qt::red));
}

}  // namespace
}  // namespace vg

namespace vg {
namespace {

// An ampersand in a title is shown as written, never taken as a keyboard mnemonic.
TEST_F(ControlFixture, TitlesWithAnAmpersandAreShownAsWritten) {
  // The Ref passed in is a temporary that ends with this statement. The button stays usable below
  // only because its superview holds it.
  auto button = place(Button::buttonWithTitle(QStringLiteral("Replace & Find"), QString()), makeRect(10, 10, 160, 30));
  auto* widget = static_cast<QAbstractButton*>(button->controlWidget());
  ASSERT_TRUE(widget);
  // Qt takes a single ampersand as marking the next character, here the space, and a doubled one
  // as a plain ampersand. The widget's text must therefore differ from the title to look the same.
  EXPECT_TRUE(QKeySequence::mnemonic(widget->text()).isEmpty());
  button->performClick();
  EXPECT_EQ(target->count(QStringLiteral("act:")), 1);

  auto menu = Menu::create(QStringLiteral("Colours"));
  MenuItem* item = menu->addItem(QStringLiteral("Black & White"), QStringLiteral("act:"));
  // The item's title is read back as it was given; any escaping belongs to the Qt action alone.
  EXPECT_EQ(item->title(), "Black & White");
  EXPECT_EQ(item->qAction()->iconText(), "Black & White");  // what Qt shows, mnemonics taken out
}

}  // namespace
}  // namespace vg
