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

TEST(ControlBindings, TextFieldOverAMultipleSelectionTypesAndUndoes) {
  UndoManager undo;
  undo.setGroupsByEvent(false);
  Shape::undoManager = &undo;
  auto a = Shape::create("Ann"), b = Shape::create("Bob");
  auto controller = ZVArrayController::createWithContent(Value(makeArray({a, b})));
  controller->setSelectionIndexes({0, 1});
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

}  // namespace
}  // namespace vg::test
