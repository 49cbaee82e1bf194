// Controllers, bindings and the model working together as the interface uses them.
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVFoundation/Controllers/ControllerTestModel.h"
#include "Dozoruzidov/ZVFoundation/Controllers/ZVArrayController.h"
#include "Dozoruzidov/ZVFoundation/Controllers/ZVControllerSelectionProxy.h"
#include "Dozoruzidov/ZVFoundation/Controllers/ZVUserDefaultsController.h"
#include "Platform/Foundation/Bindings/KeyValueBinding.h"
#include "Platform/Foundation/UserDefaults.h"
#include "TestSupport.h"

namespace vg::test {
namespace {

// A text field as the bindings see it: a string value and a placeholder for markers.
class FakeField : public Object, public BindingDisplay {
  VG_OBJECT(FakeField, Object)
 public:
  QString text, placeholder;
  bool editable = true;
  // A real value replaces a marker, so the placeholder is cleared. Values that are not strings,
  // such as a count, are shown by their description.
  void setValueText(const Value& v) {
    text = v.isString() ? v.string() : v.description();
    placeholder.clear();
  }
  Value valueText() const { return Value(text); }
  // The text is emptied so that a marker is not mistaken for a value. Without a string to show,
  // the marker's own description is the placeholder.
  void showMarkerForBinding(const QString&, const Value& marker, const Value& shown) override {
    text.clear();
    placeholder = shown.isString() ? shown.string() : marker.description();
  }
  // The user typing and ending the edit.
  void type(const QString& t) {
    // The field shows the typed text first, then the value is pushed through the binding to the
    // model.
    text = t;
    pushBoundValue(*this, ValueBinding, Value(t));
  }
  static void describe(ClassBuilder<FakeField>& b) {
    // Bindings reach the field by these keys.
    b.property("value", &FakeField::valueText, &FakeField::setValueText).field("editable", &FakeField::editable);
  }
};
VG_DEFINE_CLASS_NAMED(FakeField, "BindingTestField")

TEST(BindingScenarios, MultipleValuesTypedThenUndone) {
  // The default placeholder is registered for the class, not for one field, so the test takes it
  // back at the end.
  setDefaultPlaceholder(Value(MultipleValuesPlaceholderText), multipleValuesMarker(), FakeField::staticClass(),
                        ValueBinding);
  UndoManager undo;
  // Grouping is done by hand below, so that undo does not depend on an event loop.
  undo.setGroupsByEvent(false);
  // This static pointer refers to a local object and must be cleared before the test returns.
  Person::undoManager = &undo;
  auto ann = Person::create("Ann"), bob = Person::create("Bob");
  auto controller = ZVArrayController::createWithContent(Value(makeArray({ann, bob})));
  controller->setSelectionIndexes({0, 1});
  auto field = make<FakeField>();
  bindToObject(*field, ValueBinding, controller.get(), "selection.name",
               makeDictionary({{ConditionallySetsEditableBindingOption, true}}));
  EXPECT_EQ(field->placeholder, "Multiple Values");
  EXPECT_TRUE(field->editable);  // several values can still be typed over

  // Typing writes to both people. With the two changes in one group, a single undo brings back
  // both names, which differ again, so the field returns to the marker.
  undo.beginUndoGrouping();
  field->type("Cy");
  undo.endUndoGrouping();
  EXPECT_EQ(ann->name(), "Cy");
  EXPECT_EQ(bob->name(), "Cy");
  EXPECT_EQ(controller->selection()->valueForKey("name").string(), "Cy");

  undo.undo();
  EXPECT_EQ(ann->name(), "Ann");
  EXPECT_EQ(bob->name(), "Bob");
  EXPECT_EQ(field->placeholder, "Multiple Values");
  EXPECT_TRUE(field->text.isEmpty());

  controller->setSelectionIndexes({1});
  EXPECT_EQ(field->text, "Bob");
  Person::undoManager = nullptr;
  unbindAll(*field);
  // After unbinding, the controller must have no observers left.
  EXPECT_EQ(controller->observationCount(), 0u);
  setDefaultPlaceholder(Value(), multipleValuesMarker(), FakeField::staticClass(), ValueBinding);
}

TEST(BindingScenarios, FilteringTenThousandKeepsTheRemainingSelection) {
  ValueArray objects;
  // The age equals the index, so the checks can tell which person is which.
  for (int i = 0; i < 10000; ++i) objects.push_back(Value(Person::create(QString::number(i), i)));
  auto controller = ZVArrayController::createWithContent(Value(makeArray(std::move(objects))));
  controller->setSelectionIndexes({10, 11, 5000, 9999});
  auto field = make<FakeField>();
  // Binding to the count lets the field follow the filter without being bound again.
  bindToObject(*field, ValueBinding, controller.get(), "arrangedObjects.@count");
  EXPECT_EQ(field->text, "10000");
  // Even ages stay, which drops 11 and 9999 from the selection. Person n now stands at n / 2, so
  // 10 and 5000 are at 5 and 2500.
  controller->setFilterPredicate(Predicate::withBlock([](const Value& v) { return v.as<Person>()->age() % 2 == 0; }));
  EXPECT_EQ(controller->arrangedObjects().count(), 5000u);
  EXPECT_EQ(field->text, "5000");
  ValueArray selected = controller->selectedObjects();
  ASSERT_EQ(selected.size(), 2u);
  EXPECT_EQ(selected[0].as<Person>()->age(), 10);
  EXPECT_EQ(selected[1].as<Person>()->age(), 5000);
  EXPECT_EQ(controller->selectionIndexes(), IndexSet({5, 2500}));
  controller->setFilterPredicate(nullptr);
  // Clearing the filter restores the old positions, but the people it had deselected stay
  // deselected.
  EXPECT_EQ(controller->selectionIndexes(), IndexSet({10, 5000}));
  unbindAll(*field);
}

TEST(BindingScenarios, UserDefaultsFollowTheControlBothWays) {
  TemporaryFolder folder;
  // The defaults live in a temporary folder, so the settings of the user running the test are not
  // touched.
  auto defaults = make<UserDefaults>(folder.file("d.plist"), QStringList{"test"});
  defaults->setObjectForKey(Value("one"), "greeting");
  auto controller = ZVUserDefaultsController::create(defaults.get(), nullptr);
  auto field = make<FakeField>();
  bindToObject(*field, ValueBinding, controller.get(), "values.greeting");
  EXPECT_EQ(field->text, "one");
  // The change goes straight to the defaults, not through the controller, and must still reach the
  // field.
  defaults->setObjectForKey(Value("two"), "greeting");  // changed elsewhere
  EXPECT_EQ(field->text, "two");
  // The opposite direction: the typed text goes through the controller into the defaults.
  field->type("three");
  EXPECT_EQ(defaults->objectForKey("greeting").string(), "three");
  unbindAll(*field);
}

}  // namespace
}  // namespace vg::test
