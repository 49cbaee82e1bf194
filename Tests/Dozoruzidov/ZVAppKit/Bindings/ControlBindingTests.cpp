// Bindings of the platform controls under Qt's offscreen platform, against the
// controllers and a small model.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVAppKit/Bindings/ZVScalingValueTransformer.h"
#include "Dozoruzidov/ZVFoundation/Controllers/ZVArrayController.h"
#include "Dozoruzidov/ZVFoundation/Controllers/ZVUserDefaultsController.h"
#include "Platform/Foundation/UndoManager.h"
#include "Platform/Foundation/UnifiedLog.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Graphics/Color.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Colors/ColorWell.h"
#include "Platform/UI/Controls/PopUpButton.h"
#include "Platform/UI/Controls/SegmentedControl.h"
#include "Platform/UI/Controls/Slider.h"
#include "Platform/UI/Controls/TextField.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/Window.h"
#include "TestSupport.h"

namespace vg::test {
namespace {

// A model object whose setters announce their changes and register their undo.
class Shape : public Object {
  VG_OBJECT(Shape, Object)
 public:
  Shape() = default;
  Shape(QString name, double opacity) : m_name(std::move(name)), m_opacity(opacity) {}
  static Ref<Shape> create(const QString& name, double opacity = 1) { return make<Shape>(name, opacity); }
  const QString& name() const { return m_name; }
  // The old name is copied before the assignment overwrites m_name, since the undo handler runs
  // later. The handler calls setName again, so an undo announces its change like any other rename
  // and registers the opposite step.
  void setName(const QString& name) {
    if (undoManager) {
      QString old = m_name;
      undoManager->registerUndoWithTarget(this, [old](Shape& s) { s.setName(old); });
    }
    setAndNotify(m_name, name, QStringLiteral("name"));
  }
  double opacity() const { return m_opacity; }
  // Opacity changes are announced but register no undo, unlike renames.
  void setOpacity(double opacity) { setAndNotify(m_opacity, opacity, QStringLiteral("opacity")); }
  // Shared by every shape and not owned. While it is null, renames work but can't be undone, so
  // whoever sets it must clear it before the manager goes away.
  static inline UndoManager* undoManager = nullptr;
  static void describe(ClassBuilder<Shape>& b) {
    b.property("name", &Shape::name, &Shape::setName).property("opacity", &Shape::opacity, &Shape::setOpacity);
  }

 private:
  QString m_name;
  double m_opacity = 1;
};
VG_DEFINE_CLASS_NAMED(Shape, "BindingTestShape")

void typeAndReturn(QLineEdit& edit, const QString& text) {
  edit.setFocus();
  // With the old text selected, the typed characters replace it instead of being added to it.
  edit.selectAll();
  QTest::keyClicks(&edit, text);
  // Return ends the edit. A binding that doesn't update continuously writes its value at this
  // point, not while the keys arrive.
  QTest::keyClick(&edit, Qt::Key_Return);
}

// Two shapes with different names, both selected, their renames undoable.
struct TwoNamesSelected {
  // Declared first, so it is destroyed last, after the controller and the shapes whose undo steps
  // it holds.
  UndoManager undo;
  Ref<Shape> a = Shape::create("Ann"), b = Shape::create("Bob");
  Ref<ZVArrayController> controller = ZVArrayController::createWithContent(Value(makeArray({a, b})));
  TwoNamesSelected() {
    // The test opens and closes its undo groups by hand, so grouping must not depend on turns of
    // an event loop.
    undo.setGroupsByEvent(false);
    Shape::undoManager = &undo;
    controller->setSelectionIndexes({0, 1});
  }
  // The static pointer would otherwise outlive the manager it points to, and the next rename in
  // another test would use it.
  ~TwoNamesSelected() { Shape::undoManager = nullptr; }
};

// The platform's own controls, bound through the same engine.
class Choices : public Object {
  VG_OBJECT(Choices, Object)
 public:
  // These are plain members without setters. The tests change them through setValueForKey, because
  // a direct assignment would tell no observer.
  Value shape;
  bool hide = false;
  int index = 0;
  int64_t tag = 7;
  int on = 0;
  double count = 3;
  Value tint;
  static void describe(ClassBuilder<Choices>& b) {
    b.field("shape", &Choices::shape).field("hide", &Choices::hide).field("index", &Choices::index);
    b.field("tag", &Choices::tag).field("on", &Choices::on).field("count", &Choices::count).field("tint", &Choices::tint);
  }
};
VG_DEFINE_CLASS_NAMED(Choices, "BindingTestChoices")

struct PlatformControlBindings : ::testing::Test {
  Ref<Window> window = Window::create(makeRect(100, 100, 400, 300), WindowStyleTitled);
  // A Qt widget gets the keyboard focus only in an active window, so the window is shown and made
  // key before the test body calls setFocus.
  void SetUp() override { window->makeKeyAndOrderFront(); }
  void TearDown() override { window->close(); }
  template <class C>
  C* place(const Ref<C>& control) {
    window->contentView()->addSubview(control.get());
    return control.get();
  }
};

TEST_F(PlatformControlBindings, TextFieldOverAMultipleSelectionTypesAndUndoes) {
  TwoNamesSelected model;
  auto& undo = model.undo;
  auto a = model.a, b = model.b;
  auto controller = model.controller;
  auto field = TextField::create(makeRect(10, 10, 120, 24));
  place(field);
  // "selection" stands for all selected shapes at once. "Ann" and "Bob" differ, so the path yields
  // a marker rather than a string.
  field->bind(ValueBinding, controller.get(), "selection.name");
  auto* line = static_cast<QLineEdit*>(field->controlWidget());
  ASSERT_TRUE(line);
  // The marker appears as placeholder text, never as content. The field stays editable so that one
  // name can be typed for both shapes.
  EXPECT_TRUE(line->text().isEmpty());
  EXPECT_EQ(line->placeholderText(), "Multiple Values");
  EXPECT_FALSE(line->isReadOnly());

  // One typed name renames two shapes and so registers two undo steps. The group joins them, so
  // the single undo below takes back both.
  undo.beginUndoGrouping();
  typeAndReturn(*line, "Cy");
  undo.endUndoGrouping();
  EXPECT_EQ(a->name(), "Cy");
  EXPECT_EQ(b->name(), "Cy");
  EXPECT_EQ(line->text(), "Cy");
  EXPECT_TRUE(line->placeholderText().isEmpty());

  // Each shape gets its own old name back. The names then differ again, and the field must return
  // from "Cy" to the marker.
  undo.undo();
  EXPECT_EQ(a->name(), "Ann");
  EXPECT_EQ(b->name(), "Bob");
  EXPECT_TRUE(line->text().isEmpty());
  EXPECT_EQ(field->displayedPlaceholder(), "Multiple Values");

  // With one shape selected there is a single value again, so its name is shown as ordinary text.
  controller->setSelectionIndexes({1});
  EXPECT_EQ(line->text(), "Bob");
  // The controller has to stop avoiding an empty selection before the empty set below can take
  // effect.
  controller->setAvoidsEmptySelection(false);
  controller->setSelectionIndexes({});
  EXPECT_EQ(line->placeholderText(), "No Selection");
  // With nothing selected there is no object to write to, so the field refuses edits, unlike with
  // several objects selected.
  EXPECT_FALSE(field->isEditable());
  Shape::undoManager = nullptr;
  field->unbindAll();
  EXPECT_EQ(controller->observationCount(), 0u);
}

TEST_F(PlatformControlBindings, ScalingTransformerRoundTripsThroughASlider) {
  auto shape = Shape::create("s", 0.3);
  auto slider = Slider::create(makeRect(10, 10, 200, 24), 0, 100, 0);
  place(slider);
  // The transformer maps 0 to 1 onto 100 to 0, so the slider runs backwards: an opacity of 0.3 is
  // shown as 100 - 0.3 * 100 = 70.
  slider->bind(ValueBinding, shape.get(), "opacity",
               makeDictionary({{ValueTransformerBindingOption, Value(make<ZVScalingValueTransformer>(0, 1, 100, 0))}}));
  EXPECT_NEAR(slider->doubleValue(), 70, 1e-6);
  auto* qt = static_cast<QSlider*>(slider->controlWidget());
  ASSERT_TRUE(qt);
  qt->setFocus();
  // End moves a QSlider to its maximum. The slider's 100 is reversed to an opacity of 0, which
  // shows that the write passes through the transformer as well.
  QTest::keyClick(qt, Qt::Key_End);
  EXPECT_NEAR(shape->opacity(), 0, 1e-6);
  shape->setOpacity(0.75);
  EXPECT_NEAR(slider->doubleValue(), 25, 1e-6);
  slider->unbind(ValueBinding);
  EXPECT_EQ(shape->observationCount(), 0u);
}

TEST_F(PlatformControlBindings, PopUpSelectedObjectFollowsTheModelBothWays) {
  auto a = Shape::create("Square"), b = Shape::create("Circle");
  auto shapes = ZVArrayController::createWithContent(Value(makeArray({a, b})));
  auto holder = make<Choices>();
  // Set before the binding is made, so the first push already has "Circle" to select.
  holder->setValueForKey(Value(b), "shape");
  auto popUp = PopUpButton::create(makeRect(10, 10, 120, 24));
  place(popUp);
  // The content binding supplies the objects and the content values their titles, in the same
  // order. The selected object is found by its place there: b is second, hence index 1.
  popUp->bind(ContentBinding, shapes.get(), "arrangedObjects");
  popUp->bind(ContentValuesBinding, shapes.get(), "arrangedObjects.name");
  popUp->bind(SelectedObjectBinding, holder.get(), "shape");
  popUp->bind(ToolTipBinding, a.get(), "name");
  popUp->bind(HiddenBinding, holder.get(), "hide");
  EXPECT_EQ(popUp->itemTitles(), (QStringList{"Square", "Circle"}));
  EXPECT_EQ(popUp->indexOfSelectedItem(), 1);
  EXPECT_EQ(popUp->toolTip(), "Square");

  // Acts as the user's choice of "Square". What reaches the model is the object behind the row,
  // not its title.
  popUp->userChoseItemAtIndex(0);
  EXPECT_EQ(holder->shape.object(), a.get());
  holder->setValueForKey(Value(b), "shape");
  EXPECT_EQ(popUp->indexOfSelectedItem(), 1);
  b->setName("Disc");  // titles follow the model
  EXPECT_EQ(popUp->itemTitles(), (QStringList{"Square", "Disc"}));
  holder->setValueForKey(Value(true), "hide");
  EXPECT_TRUE(popUp->isHidden());
  holder->setValueForKey(Value(false), "hide");

  // A marker shows as a disabled first row, which chooses nothing.
  shapes->setSelectionIndexes({0, 1});
  // Binding the same name again replaces the binding to holder, so from here until the next bind
  // the choice no longer touches holder.
  popUp->bind(SelectedObjectBinding, shapes.get(), "selection.self");
  auto* combo = static_cast<QComboBox*>(popUp->controlWidget());
  ASSERT_TRUE(combo);
  // Two items plus the marker's row. The extra row exists in the combo box only: itemTitles leaves
  // it out, and indexOfSelectedItem reports -1 while it is current.
  ASSERT_EQ(combo->count(), 3);
  EXPECT_EQ(combo->itemText(0), "Not Applicable");
  EXPECT_EQ(combo->currentIndex(), 0);
  EXPECT_EQ(popUp->indexOfSelectedItem(), -1);
  EXPECT_EQ(popUp->itemTitles(), (QStringList{"Square", "Disc"}));
  Q_EMIT combo->activated(0);  // the marker's row
  EXPECT_EQ(popUp->indexOfSelectedItem(), -1);

  // Choosing the first item below the marker writes that item to every selected holder.
  auto first = make<Choices>(), second = make<Choices>();
  // The two holders start with different shapes, so "selection.shape" has no single value and the
  // marker row appears.
  first->setValueForKey(Value(a), "shape");
  second->setValueForKey(Value(b), "shape");
  auto holders = ZVArrayController::createWithContent(Value(makeArray({first, second})));
  holders->setSelectionIndexes({0, 1});
  popUp->bind(SelectedObjectBinding, holders.get(), "selection.shape");
  ASSERT_EQ(combo->count(), 3);
  EXPECT_EQ(combo->itemText(0), "Multiple Values");
  // While the marker occupies row 0, a combo row is one higher than its item index, so row 1 means
  // item 0, "Square".
  Q_EMIT combo->activated(1);
  EXPECT_EQ(first->shape.object(), a.get());
  EXPECT_EQ(second->shape.object(), a.get());
  // Both holders now hold the same shape, so the marker row goes and rows and item indexes agree
  // again.
  EXPECT_EQ(combo->count(), 2);
  EXPECT_EQ(popUp->indexOfSelectedItem(), 0);
  popUp->unbind(SelectedObjectBinding);
  holders->setAvoidsEmptySelection(false);
  holders->setSelectionIndexes({});
  popUp->bind(SelectedObjectBinding, holder.get(), "shape");
  EXPECT_EQ(combo->count(), 2);
  // Without a marker, row 0 is item 0. The holder still had "Circle" from before, so finding
  // "Square" there proves that this choice was written.
  Q_EMIT combo->activated(0);
  EXPECT_EQ(holder->shape.object(), a.get());
  shapes->setAvoidsEmptySelection(false);
  shapes->setSelectionIndexes({});  // the selection proxy lets go of what it read

  popUp->unbindAll();
  EXPECT_TRUE(popUp->infoForBinding(ContentBinding) == nullptr);
  EXPECT_EQ(shapes->observationCount(), 0u);
  EXPECT_EQ(holder->observationCount(), 0u);
  EXPECT_EQ(a->observationCount(), 0u);
}

TEST_F(PlatformControlBindings, UnknownKeyPathWarnsOnceAndShowsNotApplicable) {
  std::vector<LogEntry> log;
  // The sink keeps a reference to the local log, so it must be taken out again before the test
  // returns.
  UnifiedLog::setCaptureSink([&](const LogEntry& e) { log.push_back(e); });
  auto shape = Shape::create("s");
  auto field = TextField::create(makeRect(10, 10, 120, 24));
  place(field);
  field->bind(ValueBinding, shape.get(), "colour.name");
  // Changes to keys the binding doesn't use must not repeat the warning; the log is expected to
  // hold one entry after both of them.
  shape->setName("t");
  shape->setOpacity(0.5);
  UnifiedLog::setCaptureSink(nullptr);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_TRUE(log[0].text.contains("colour.name")) << log[0].text.toStdString();
  EXPECT_EQ(field->displayedPlaceholder(), "Not Applicable");
  EXPECT_FALSE(field->isEditable());
  auto* line = static_cast<QLineEdit*>(field->controlWidget());
  ASSERT_TRUE(line);
  typeAndReturn(*line, "x");  // read-only: nothing reaches the model
  EXPECT_EQ(shape->name(), "t");
}

TEST_F(PlatformControlBindings, UserDefaultsFollowTheControlsBothWays) {
  // The defaults are kept in a file of this temporary folder, so the test works on settings of its
  // own.
  TemporaryFolder folder;
  auto defaults = make<UserDefaults>(folder.file("d.plist"), QStringList{"test"});
  defaults->setObjectForKey(Value(true), "showRulers");
  defaults->setObjectForKey(Value("A4"), "paper");
  auto controller = ZVUserDefaultsController::create(defaults.get(), nullptr);
  auto box = Button::checkboxWithTitle("Rulers", QString());
  auto field = TextField::create(makeRect(10, 40, 120, 24));
  place(box);
  place(field);
  box->bind(ValueBinding, controller.get(), "values.showRulers");
  field->bind(ValueBinding, controller.get(), "values.paper");
  auto* line = static_cast<QLineEdit*>(field->controlWidget());
  ASSERT_TRUE(line);
  EXPECT_EQ(box->state(), ControlStateValue::On);
  EXPECT_EQ(line->text(), "A4");
  // Written straight to the defaults and not through the controller. The bound controls have to
  // follow all the same.
  defaults->setObjectForKey(Value(false), "showRulers");  // changed elsewhere
  defaults->setObjectForKey(Value("Letter"), "paper");
  EXPECT_EQ(box->state(), ControlStateValue::Off);
  EXPECT_EQ(line->text(), "Letter");
  // The box is off after the change above, so one click turns it on and must store true.
  box->performClick();
  typeAndReturn(*line, "A5");
  EXPECT_TRUE(defaults->boolForKey("showRulers"));
  EXPECT_EQ(defaults->objectForKey("paper").string(), "A5");
}

TEST_F(PlatformControlBindings, PopUpMarkerGivesWayToAnyValueEvenOneNoItemHas) {
  auto first = make<Choices>(), second = make<Choices>();
  auto holders = ZVArrayController::createWithContent(Value(makeArray({first, second})));
  holders->setSelectionIndexes({0, 1});
  auto popUp = PopUpButton::create(makeRect(10, 10, 120, 24));
  place(popUp);
  popUp->addItemsWithTitles({"Seven", "Eight"});
  // Only tags 7 and 8 have an item. Tag 9 and the title and represented object used below match
  // none, so every case ends with no item selected.
  popUp->itemAtIndex(0)->setTag(7);
  popUp->itemAtIndex(1)->setTag(8);
  auto* combo = static_cast<QComboBox*>(popUp->controlWidget());
  ASSERT_TRUE(combo);
  // Each case replaces the marker in a different way: a value coming from the model, or a direct
  // selection on the control.
  const struct {
    const char* way;
    std::function<void()> choose;
  } cases[] = {
      {"tag from the model",
       [&] {
         // After this line the tags are 9 and 8, which still differ. Only the next one makes them
         // equal and ends the marker.
         first->setValueForKey(Value(int64_t(9)), "tag");
         second->setValueForKey(Value(int64_t(9)), "tag");
       }},
      {"title", [&] { popUp->selectItemWithTitle("Nine"); }},
      {"represented object", [&] { popUp->selectItemWithRepresentedObject(Value(QStringLiteral("nine"))); }},
  };
  for (const auto& c : cases) {
    // Every pass starts again from two different tags, so that the marker is there to be replaced.
    // The previous pass unbound the pop-up first, so the reset doesn't reach it through an old
    // binding.
    first->setValueForKey(Value(int64_t(7)), "tag");
    second->setValueForKey(Value(int64_t(8)), "tag");
    popUp->bind(SelectedTagBinding, holders.get(), "selection.tag");
    ASSERT_EQ(combo->count(), 3) << c.way;
    ASSERT_EQ(combo->itemText(0), "Multiple Values") << c.way;
    c.choose();
    // The marker's row has to go even though no item takes its place. Left in, it would still
    // claim multiple values and shift the rows by one.
    EXPECT_EQ(combo->count(), 2) << c.way;
    EXPECT_EQ(popUp->indexOfSelectedItem(), -1) << c.way;
    EXPECT_EQ(combo->currentIndex(), -1) << c.way;
    popUp->unbind(SelectedTagBinding);
  }
}

TEST_F(PlatformControlBindings, CheckboxShowsMixedStateAndWritesEverySelected) {
  auto a = Shape::create("a", 1), b = Shape::create("b", 0);
  auto controller = ZVArrayController::createWithContent(Value(makeArray({a, b})));
  controller->setSelectionIndexes({0, 1});
  auto box = Button::checkboxWithTitle("Opaque", QString());
  place(box);
  // Opacity serves as an on/off value here: 1 is on and 0 is off, so the two shapes together give
  // the mixed state.
  box->bind(ValueBinding, controller.get(), "selection.opacity");
  EXPECT_EQ(box->state(), ControlStateValue::Mixed);
  auto* check = static_cast<QCheckBox*>(box->controlWidget());
  ASSERT_TRUE(check);
  EXPECT_EQ(check->checkState(), Qt::PartiallyChecked);
  EXPECT_TRUE(box->isEnabled());
  // A click on a mixed box turns it on rather than off, and writes 1 to both shapes, of which only
  // b had another value.
  check->click();
  EXPECT_EQ(box->state(), ControlStateValue::On);
  EXPECT_EQ(check->checkState(), Qt::Checked);
  EXPECT_EQ(a->opacity(), 1);
  EXPECT_EQ(b->opacity(), 1);
  // Shape b began at 0, so the box showing on for b alone confirms that the write reached it.
  controller->setSelectionIndexes({1});
  EXPECT_EQ(box->state(), ControlStateValue::On);
}

TEST_F(PlatformControlBindings, EnabledHiddenAndToolTipFollowTheModel) {
  auto flags = makeDictionary({{"on", true}, {"away", false}, {"tip", "Opacity of the shape"}});
  auto holder = ZVObjectController::createWithContent(Value(flags));
  auto slider = Slider::create(makeRect(10, 10, 200, 24), 0, 100, 0);
  place(slider);
  slider->bind(EnabledBinding, holder.get(), "content.on");
  slider->bind(HiddenBinding, holder.get(), "content.away");
  slider->bind(ToolTipBinding, holder.get(), "content.tip");
  EXPECT_TRUE(slider->isEnabled());
  EXPECT_FALSE(slider->isHidden());
  EXPECT_EQ(slider->toolTip(), "Opacity of the shape");
  // Changes one key inside the current content, whereas the next line swaps the whole dictionary.
  // After the swap, all three key paths must be read from the new one.
  holder->setValueForKeyPath(Value(false), "content.on");
  holder->setContent(Value(makeDictionary({{"on", false}, {"away", true}, {"tip", "Off"}})));
  EXPECT_FALSE(slider->isEnabled());
  EXPECT_TRUE(slider->isHidden());
  EXPECT_EQ(slider->toolTip(), "Off");
  ASSERT_TRUE(slider->controlWidget());
  // The state must also arrive at the Qt widget, which is what the user actually operates.
  EXPECT_FALSE(slider->controlWidget()->isEnabled());
  slider->unbindAll();
  EXPECT_EQ(holder->observationCount(), 0u);
}

TEST_F(PlatformControlBindings, ContinuousUpdatesWriteEveryKeystroke) {
  auto shape = Shape::create("");
  auto field = TextField::create(makeRect(10, 10, 120, 24));
  place(field);
  // With this option each keystroke is written at once, so no Return is sent below.
  field->bind(ValueBinding, shape.get(), "name", makeDictionary({{ContinuouslyUpdatesValueBindingOption, true}}));
  auto* line = static_cast<QLineEdit*>(field->controlWidget());
  ASSERT_TRUE(line);
  line->setFocus();
  QTest::keyClicks(line, "ab");
  EXPECT_EQ(shape->name(), "ab");
  // Each write makes the model announce a change back to the field. The cursor must still stand
  // behind the second character, or further typing would land in the wrong place.
  EXPECT_EQ(line->cursorPosition(), 2);
}

TEST_F(PlatformControlBindings, ControlsAndModelsAreFreedWithNoObserversLeft) {
  // Weak references don't keep their objects alive, so after the block they tell whether something
  // else does.
  WeakRef<ZVArrayController> controllerAlive;
  WeakRef<TextField> fieldAlive;
  auto survivor = Shape::create("s");
  {
    auto controller = ZVArrayController::createWithContent(Value(makeArray({survivor})));
    auto field = TextField::create(makeRect(10, 10, 120, 24));
    place(field);
    field->bind(ValueBinding, controller.get(), "selection.name");
    field->bind(ToolTipBinding, controller.get(), "arrangedObjects.@count");
    field->bind(HiddenBinding, survivor.get(), "opacity");
    controllerAlive = controller;
    fieldAlive = field;
    // The field leaves the window first, so that the view tree can't keep it alive past the block.
    // Nothing is unbound by hand: destruction alone has to end the bindings.
    field->removeFromSuperview();
    survivor->setName("t");
  }
  EXPECT_FALSE(controllerAlive.lock());
  EXPECT_FALSE(fieldAlive.lock());
  EXPECT_EQ(survivor->observationCount(), 0u);
}

TEST_F(PlatformControlBindings, SegmentsButtonsAndWellsWriteWhatTheUserChanges) {
  auto holder = make<Choices>();
  auto segments = make<SegmentedControl>();
  segments->initWithFrame(makeRect(10, 10, 150, 24));
  segments->setSegmentCount(3);
  // Segments 0, 1 and 2 get the tags 5, 6 and 7.
  for (int i = 0; i < 3; ++i) segments->setTag(5 + i, i);
  place(segments);
  // The two bindings disagree at first: index 0 means the first segment, while the holder's tag 7
  // belongs to the last.
  segments->bind(SelectedIndexBinding, holder.get(), "index");
  segments->bind(SelectedTagBinding, holder.get(), "tag");
  EXPECT_EQ(segments->selectedSegment(), 2);  // the tag, bound last, wins
  // One click has to feed both bindings: segment 1 gives index 1 and tag 5 + 1 = 6.
  segments->userClickedSegment(1);
  EXPECT_EQ(holder->index, 1);
  EXPECT_EQ(holder->tag, 6);

  auto box = Button::checkboxWithTitle("On", QString());
  place(box);
  box->bind(ValueBinding, holder.get(), "on");
  box->performClick();
  EXPECT_EQ(holder->on, 1);
  holder->setValueForKey(Value(0), "on");
  EXPECT_EQ(box->state(), ControlStateValue(0));

  auto stepper = Stepper::create(makeRect(10, 80, 20, 24), 0, 10, 1);
  place(stepper);
  stepper->bind(ValueBinding, holder.get(), "count");
  EXPECT_EQ(stepper->doubleValue(), 3);
  // One step up adds the increment of 1 given at creation, so 3 becomes 4 in the model.
  stepper->userStepped(true);
  EXPECT_EQ(holder->count, 4);

  auto well = ColorWell::create(makeRect(10, 110, 40, 24));
  place(well);
  well->bind(ColorBinding, holder.get(), "tint");
  Ref<Color> red = Color::calibratedRGB(1, 0, 0);
  holder->setValueForKey(Value(red.get()), "tint");
  // Compares pointers, not colour components: the well has to hold the very object the model has,
  // and the same goes for the way back below.
  EXPECT_EQ(well->color(), red.get());
  Ref<Color> blue = Color::calibratedRGB(0, 0, 1);
  well->userPickedColor(blue.get());
  EXPECT_EQ(holder->tint.object(), blue.get());

  for (Control* control : std::initializer_list<Control*>{segments.get(), box.get(), stepper.get(), well.get()})
    control->unbindAll();
  // All the bindings above observed this one holder, so a single one left behind would show in the
  // count.
  EXPECT_EQ(holder->observationCount(), 0u);
}

}  // namespace
}  // namespace vg::test
