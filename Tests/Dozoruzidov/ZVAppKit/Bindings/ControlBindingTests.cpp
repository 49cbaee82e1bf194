// Bindings of the widget adapters under Qt's offscreen platform, against the
// controllers and a small model.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVAppKit/Bindings/ZVScalingValueTransformer.h"
#include "Dozoruzidov/ZVFoundation/Controllers/ZVArrayController.h"
#include "Dozoruzidov/ZVFoundation/Controllers/ZVUserDefaultsController.h"
#include "Platform/Foundation/UndoManager.h"
#include "Platform/Foundation/UnifiedLog.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UI/Bindings/CheckBoxBinding.h"
#include "Platform/UI/Bindings/ComboBoxBinding.h"
#include "Platform/UI/Bindings/LineEditBinding.h"
#include "Platform/UI/Bindings/SliderBinding.h"
#include "Platform/Graphics/Color.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Controls/ColorWell.h"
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
  void setName(const QString& name) {
    if (undoManager) {
      QString old = m_name;
      undoManager->registerUndoWithTarget(this, [old](Shape& s) { s.setName(old); });
    }
    setAndNotify(m_name, name, QStringLiteral("name"));
  }
  double opacity() const { return m_opacity; }
  void setOpacity(double opacity) { setAndNotify(m_opacity, opacity, QStringLiteral("opacity")); }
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
  edit.selectAll();
  QTest::keyClicks(&edit, text);
  QTest::keyClick(&edit, Qt::Key_Return);
}

// Two shapes with different names, both selected, their renames undoable.
struct TwoNamesSelected {
  UndoManager undo;
  Ref<Shape> a = Shape::create("Ann"), b = Shape::create("Bob");
  Ref<ZVArrayController> controller = ZVArrayController::createWithContent(Value(makeArray({a, b})));
  TwoNamesSelected() {
    undo.setGroupsByEvent(false);
    Shape::undoManager = &undo;
    controller->setSelectionIndexes({0, 1});
  }
  ~TwoNamesSelected() { Shape::undoManager = nullptr; }
};

TEST(ControlBindings, TextFieldOverAMultipleSelectionTypesAndUndoes) {
  TwoNamesSelected model;
  auto& undo = model.undo;
  auto a = model.a, b = model.b;
  auto controller = model.controller;
  QLineEdit edit;
  auto field = LineEditBinding::create(&edit);
  field->bind(ValueBinding, controller.get(), "selection.name");
  EXPECT_TRUE(edit.text().isEmpty());
  EXPECT_EQ(edit.placeholderText(), "Multiple Values");
  EXPECT_FALSE(edit.isReadOnly());

  undo.beginUndoGrouping();
  typeAndReturn(edit, "Cy");
  undo.endUndoGrouping();
  EXPECT_EQ(a->name(), "Cy");
  EXPECT_EQ(b->name(), "Cy");

  undo.undo();
  EXPECT_EQ(a->name(), "Ann");
  EXPECT_EQ(b->name(), "Bob");
  EXPECT_TRUE(edit.text().isEmpty());
  EXPECT_EQ(edit.placeholderText(), "Multiple Values");

  controller->setSelectionIndexes({1});
  EXPECT_EQ(edit.text(), "Bob");
  controller->setAvoidsEmptySelection(false);
  controller->setSelectionIndexes({});
  EXPECT_EQ(edit.placeholderText(), "No Selection");
  EXPECT_TRUE(edit.isReadOnly());
  Shape::undoManager = nullptr;
  field->unbindAll();
  EXPECT_EQ(controller->observationCount(), 0u);
}

TEST(ControlBindings, UnknownKeyPathWarnsOnceAndShowsNotApplicable) {
  std::vector<LogEntry> log;
  UnifiedLog::setCaptureSink([&](const LogEntry& e) { log.push_back(e); });
  auto shape = Shape::create("s");
  QLineEdit edit;
  auto field = LineEditBinding::create(&edit);
  field->bind(ValueBinding, shape.get(), "colour.name");
  shape->setName("t");
  shape->setOpacity(0.5);
  UnifiedLog::setCaptureSink(nullptr);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_TRUE(log[0].text.contains("colour.name")) << log[0].text.toStdString();
  EXPECT_EQ(edit.placeholderText(), "Not Applicable");
  EXPECT_TRUE(edit.isReadOnly());
  typeAndReturn(edit, "x");  // read-only: nothing reaches the model
  EXPECT_EQ(shape->name(), "t");
}

TEST(ControlBindings, ScalingTransformerRoundTripsThroughASlider) {
  auto shape = Shape::create("s", 0.3);
  QSlider slider(Qt::Horizontal);
  slider.setRange(0, 100);
  auto binding = SliderBinding::create(&slider);
  binding->bind(ValueBinding, shape.get(), "opacity",
                makeDictionary({{ValueTransformerBindingOption, Value(make<ZVScalingValueTransformer>(0, 1, 100, 0))}}));
  EXPECT_EQ(slider.value(), 70);
  slider.setValue(25);  // as a drag would
  EXPECT_NEAR(shape->opacity(), 0.75, 1e-6);
  shape->setOpacity(1);
  EXPECT_EQ(slider.value(), 0);
  QTest::keyClick(&slider, Qt::Key_Right);
  EXPECT_NEAR(shape->opacity(), 0.99, 1e-6);
}

TEST(ControlBindings, UserDefaultsFollowTheControlsBothWays) {
  TemporaryFolder folder;
  auto defaults = make<UserDefaults>(folder.file("d.plist"), QStringList{"test"});
  defaults->setObjectForKey(Value(true), "showRulers");
  defaults->setObjectForKey(Value("A4"), "paper");
  auto controller = ZVUserDefaultsController::create(defaults.get(), nullptr);
  QCheckBox box;
  QLineEdit edit;
  auto check = CheckBoxBinding::create(&box);
  auto field = LineEditBinding::create(&edit);
  check->bind(ValueBinding, controller.get(), "values.showRulers");
  field->bind(ValueBinding, controller.get(), "values.paper");
  EXPECT_TRUE(box.isChecked());
  EXPECT_EQ(edit.text(), "A4");
  defaults->setObjectForKey(Value(false), "showRulers");  // changed elsewhere
  defaults->setObjectForKey(Value("Letter"), "paper");
  EXPECT_FALSE(box.isChecked());
  EXPECT_EQ(edit.text(), "Letter");
  box.click();
  typeAndReturn(edit, "A5");
  EXPECT_TRUE(defaults->boolForKey("showRulers"));
  EXPECT_EQ(defaults->objectForKey("paper").string(), "A5");
}

TEST(ControlBindings, CheckBoxShowsMixedStateAndWritesEverySelected) {
  auto a = Shape::create("a", 1), b = Shape::create("b", 0);
  auto controller = ZVArrayController::createWithContent(Value(makeArray({a, b})));
  controller->setSelectionIndexes({0, 1});
  QCheckBox box;
  auto check = CheckBoxBinding::create(&box);
  check->bind(ValueBinding, controller.get(), "selection.opacity");
  EXPECT_EQ(box.checkState(), Qt::PartiallyChecked);
  EXPECT_TRUE(box.isEnabled());
  box.click();
  EXPECT_EQ(box.checkState(), Qt::Checked);
  EXPECT_EQ(a->opacity(), 1);
  EXPECT_EQ(b->opacity(), 1);
}

TEST(ControlBindings, PopUpListContentAndSelection) {
  auto a = Shape::create("Square"), b = Shape::create("Circle");
  auto shapes = ZVArrayController::createWithContent(Value(makeArray({a, b})));
  auto holder = make<ZVObjectController>();
  auto choice = makeDictionary({{"shape", Value(b)}, {"tag", 2}});
  holder->setContent(Value(choice));
  QComboBox combo;
  auto popUp = ComboBoxBinding::create(&combo);
  popUp->bind(ContentBinding, shapes.get(), "arrangedObjects");
  popUp->bind(ContentValuesBinding, shapes.get(), "arrangedObjects.name");
  popUp->bind(SelectedObjectBinding, holder.get(), "content.shape");
  ASSERT_EQ(combo.count(), 2);
  EXPECT_EQ(combo.itemText(0), "Square");
  EXPECT_EQ(combo.currentIndex(), 1);
  combo.setCurrentIndex(0);
  Q_EMIT combo.activated(0);
  EXPECT_EQ(choice->get("shape").object(), a.get());
  b->setName("Disc");  // titles follow the model
  EXPECT_EQ(combo.itemText(1), "Disc");

  // A marker shows as a disabled first item.
  shapes->setSelectionIndexes({0, 1});
  popUp->bind(SelectedObjectBinding, shapes.get(), "selection.self");
  EXPECT_EQ(combo.itemText(0), "Not Applicable");
  popUp->unbindAll();
  EXPECT_EQ(shapes->observationCount(), 0u);
  EXPECT_EQ(holder->observationCount(), 0u);
  EXPECT_EQ(b->observationCount(), 1u);  // the selection proxy's own, for the key it read
}

TEST(ControlBindings, EnabledHiddenAndToolTipFollowTheModel) {
  auto flags = makeDictionary({{"on", true}, {"away", false}, {"tip", "Opacity of the shape"}});
  auto holder = ZVObjectController::createWithContent(Value(flags));
  QSlider slider;
  auto binding = SliderBinding::create(&slider);
  binding->bind(EnabledBinding, holder.get(), "content.on");
  binding->bind(HiddenBinding, holder.get(), "content.away");
  binding->bind(ToolTipBinding, holder.get(), "content.tip");
  EXPECT_TRUE(slider.isEnabled());
  EXPECT_FALSE(slider.isHidden());
  EXPECT_EQ(slider.toolTip(), "Opacity of the shape");
  holder->setValueForKeyPath(Value(false), "content.on");
  holder->setContent(Value(makeDictionary({{"on", false}, {"away", true}, {"tip", "Off"}})));
  EXPECT_FALSE(slider.isEnabled());
  EXPECT_TRUE(slider.isHidden());
  EXPECT_EQ(slider.toolTip(), "Off");
  EXPECT_EQ(exposedBindings(*binding), QStringList({"enabled", "hidden", "toolTip"}));
}

TEST(ControlBindings, ContinuousUpdatesWriteEveryKeystroke) {
  auto shape = Shape::create("");
  QLineEdit edit;
  auto field = LineEditBinding::create(&edit);
  field->bind(ValueBinding, shape.get(), "name", makeDictionary({{ContinuouslyUpdatesValueBindingOption, true}}));
  edit.setFocus();
  QTest::keyClicks(&edit, "ab");
  EXPECT_EQ(shape->name(), "ab");
  EXPECT_EQ(edit.cursorPosition(), 2);
}

TEST(ControlBindings, ControlsAndModelsAreFreedWithNoObserversLeft) {
  WeakRef<ZVArrayController> controllerAlive;
  WeakRef<LineEditBinding> fieldAlive;
  auto survivor = Shape::create("s");
  {
    auto controller = ZVArrayController::createWithContent(Value(makeArray({survivor})));
    auto edit = std::make_unique<QLineEdit>();
    auto field = LineEditBinding::create(edit.get());
    field->bind(ValueBinding, controller.get(), "selection.name");
    field->bind(ToolTipBinding, controller.get(), "arrangedObjects.@count");
    field->bind(HiddenBinding, survivor.get(), "opacity");
    controllerAlive = controller;
    fieldAlive = field;
    edit.reset();  // the widget goes first: the binding outlives it harmlessly
    survivor->setName("t");
  }
  EXPECT_FALSE(controllerAlive.lock());
  EXPECT_FALSE(fieldAlive.lock());
  EXPECT_EQ(survivor->observationCount(), 0u);
}

// The platform's own controls, bound through the same engine.
class Choices : public Object {
  VG_OBJECT(Choices, Object)
 public:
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
  field->bind(ValueBinding, controller.get(), "selection.name");
  auto* line = static_cast<QLineEdit*>(field->controlWidget());
  ASSERT_TRUE(line);
  EXPECT_TRUE(line->text().isEmpty());
  EXPECT_EQ(line->placeholderText(), "Multiple Values");
  EXPECT_FALSE(line->isReadOnly());

  undo.beginUndoGrouping();
  typeAndReturn(*line, "Cy");
  undo.endUndoGrouping();
  EXPECT_EQ(a->name(), "Cy");
  EXPECT_EQ(b->name(), "Cy");
  EXPECT_EQ(line->text(), "Cy");
  EXPECT_TRUE(line->placeholderText().isEmpty());

  undo.undo();
  EXPECT_EQ(a->name(), "Ann");
  EXPECT_EQ(b->name(), "Bob");
  EXPECT_TRUE(line->text().isEmpty());
  EXPECT_EQ(field->displayedPlaceholder(), "Multiple Values");

  controller->setAvoidsEmptySelection(false);
  controller->setSelectionIndexes({});
  EXPECT_EQ(line->placeholderText(), "No Selection");
  EXPECT_FALSE(field->isEditable());
  Shape::undoManager = nullptr;
  field->unbindAll();
  EXPECT_EQ(controller->observationCount(), 0u);
}

TEST_F(PlatformControlBindings, ScalingTransformerRoundTripsThroughASlider) {
  auto shape = Shape::create("s", 0.3);
  auto slider = Slider::create(makeRect(10, 10, 200, 24), 0, 100, 0);
  place(slider);
  slider->bind(ValueBinding, shape.get(), "opacity",
               makeDictionary({{ValueTransformerBindingOption, Value(make<ZVScalingValueTransformer>(0, 1, 100, 0))}}));
  EXPECT_NEAR(slider->doubleValue(), 70, 1e-6);
  auto* qt = static_cast<QSlider*>(slider->controlWidget());
  ASSERT_TRUE(qt);
  qt->setFocus();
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
  holder->setValueForKey(Value(b), "shape");
  auto popUp = PopUpButton::create(makeRect(10, 10, 120, 24));
  place(popUp);
  popUp->bind(ContentBinding, shapes.get(), "arrangedObjects");
  popUp->bind(ContentValuesBinding, shapes.get(), "arrangedObjects.name");
  popUp->bind(SelectedObjectBinding, holder.get(), "shape");
  popUp->bind(ToolTipBinding, a.get(), "name");
  popUp->bind(HiddenBinding, holder.get(), "hide");
  EXPECT_EQ(popUp->itemTitles(), (QStringList{"Square", "Circle"}));
  EXPECT_EQ(popUp->indexOfSelectedItem(), 1);
  EXPECT_EQ(popUp->toolTip(), "Square");

  popUp->userChoseItemAtIndex(0);
  EXPECT_EQ(holder->shape.object(), a.get());
  holder->setValueForKey(Value(b), "shape");
  EXPECT_EQ(popUp->indexOfSelectedItem(), 1);
  b->setName("Disc");  // titles follow the model
  EXPECT_EQ(popUp->itemTitles(), (QStringList{"Square", "Disc"}));
  holder->setValueForKey(Value(true), "hide");
  EXPECT_TRUE(popUp->isHidden());

  popUp->unbindAll();
  EXPECT_TRUE(popUp->infoForBinding(ContentBinding) == nullptr);
  EXPECT_EQ(shapes->observationCount(), 0u);
  EXPECT_EQ(holder->observationCount(), 0u);
  EXPECT_EQ(a->observationCount(), 0u);
}

TEST_F(PlatformControlBindings, SegmentsButtonsAndWellsWriteWhatTheUserChanges) {
  auto holder = make<Choices>();
  auto segments = make<SegmentedControl>();
  segments->initWithFrame(makeRect(10, 10, 150, 24));
  segments->setSegmentCount(3);
  for (int i = 0; i < 3; ++i) segments->setTag(5 + i, i);
  place(segments);
  segments->bind(SelectedIndexBinding, holder.get(), "index");
  segments->bind(SelectedTagBinding, holder.get(), "tag");
  EXPECT_EQ(segments->selectedSegment(), 2);  // the tag, bound last, wins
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
  stepper->userStepped(true);
  EXPECT_EQ(holder->count, 4);

  auto well = ColorWell::create(makeRect(10, 110, 40, 24));
  place(well);
  well->bind(ColorBinding, holder.get(), "tint");
  Ref<Color> red = Color::calibratedRGB(1, 0, 0);
  holder->setValueForKey(Value(red.get()), "tint");
  EXPECT_EQ(well->color(), red.get());
  Ref<Color> blue = Color::calibratedRGB(0, 0, 1);
  well->userPickedColor(blue.get());
  EXPECT_EQ(holder->tint.object(), blue.get());

  for (Control* control : std::initializer_list<Control*>{segments.get(), box.get(), stepper.get(), well.get()})
    control->unbindAll();
  EXPECT_EQ(holder->observationCount(), 0u);
}

}  // namespace
}  // namespace vg::test
