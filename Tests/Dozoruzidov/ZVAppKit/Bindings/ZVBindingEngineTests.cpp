/*
 * Drives the binding engine with plain objects, so no window or control is needed. A Widget is the
 * bound side, while people, controllers and dictionaries are the model; a value travels from the
 * model's key path through an optional transformer into the widget's property. The way back runs
 * either by itself, with the both-ways option, or through an explicit call after the widget has
 * changed. Two sets of functions are covered, the zv_ ones and bindToObject with
 * notifyBoundObjectForKey. Several tests finish by counting observers or locking weak references,
 * because a binding must leave nothing behind. The scaling transformer is checked separately, by
 * its arithmetic.
 */
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVAppKit/Bindings/ZVAppKitBindingAdditions.h"
#include "Dozoruzidov/ZVAppKit/Bindings/ZVBindingManager.h"
#include "Dozoruzidov/ZVAppKit/Bindings/ZVScalingValueTransformer.h"
#include "Dozoruzidov/ZVFoundation/Controllers/ControllerTestModel.h"
#include "Dozoruzidov/ZVFoundation/Controllers/ZVArrayController.h"
#include "Platform/Foundation/Bindings/KeyValueBinding.h"

namespace vg::test {
namespace {

// An interface object with the properties bindings drive.
class Widget : public Object {
  VG_OBJECT(Widget, Object)
 public:
  Value value() const { return m_value; }
  void setValue(const Value& v) {
    ++sets;
    // The change is announced, which is how a both-ways binding learns that the widget has a new
    // value.
    setAndNotify(m_value, v, QStringLiteral("value"));
  }
  // Targets of the conditional options, which switch them according to whether the bound value can
  // be shown.
  bool enabled = true, editable = true, hidden = false;
  int sets = 0;
  static void describe(ClassBuilder<Widget>& b) {
    b.property("value", &Widget::value, &Widget::setValue)
        .field("enabled", &Widget::enabled)
        .field("editable", &Widget::editable)
        .field("hidden", &Widget::hidden);
  }

 private:
  Value m_value;
};
VG_DEFINE_CLASS_NAMED(Widget, "BindingTestWidget")

// Doubles on the way in; a second kind refuses to reverse.
class Doubler : public ValueTransformer {
 public:
  // Anything that isn't a number passes through untouched, so nil and strings stay what they are.
  Value transformedValue(const Value& v) const override { return v.isNumber() ? Value(v.toDouble() * 2) : v; }
  bool allowsReverseTransformation() const override { return true; }
  Value reverseTransformedValue(const Value& v) const override { return Value(v.toDouble() / 2); }
};
class OneWay : public Doubler {
 public:
  // The reversing method is still inherited and callable. Only this answer forbids its use, so
  // callers must ask before they reverse.
  bool allowsReverseTransformation() const override { return false; }
};

DictionaryPtr options(std::initializer_list<std::pair<QString, Value>> entries) { return makeDictionary(entries); }

TEST(ZVBindingEngine, PushesModelChangesAndRebindsCleanly) {
  auto person = Person::create("Ann", 3);
  auto other = Person::create("Bob", 4);
  auto widget = make<Widget>();
  // Binding pushes the current model value at once, without waiting for a change.
  zv_bind(*widget, "value", person.get(), "age");
  EXPECT_EQ(widget->value().toInt(), 3);
  zv_bind(*widget, "value", other.get(), "age");  // the first binding's observation goes
  EXPECT_EQ(person->observationCount(), 0u);
  // The widget is bound to the other person by now, so this change must not show and the value
  // stays 4.
  person->setAge(9);
  EXPECT_EQ(widget->value().toInt(), 4);
  other->setAge(5);
  EXPECT_EQ(widget->value().toInt(), 5);
  auto info = zv_infoForBinding(*widget, "value");
  ASSERT_TRUE(info);
  EXPECT_EQ(info->get(ZVObservedObjectKey).object(), other.get());
  EXPECT_EQ(info->get(ZVObservedKeyPathKey).string(), "age");
  // Asking about or unbinding a name that was never bound is allowed: the one gives null, the
  // other does nothing.
  EXPECT_TRUE(zv_infoForBinding(*widget, "missing") == nullptr);
  zv_unbind(*widget, "missing");
}

TEST(ZVBindingEngine, BothWaysWritesBackOnlyLaterChanges) {
  auto person = Person::create("Ann", 3);
  auto widget = make<Widget>();
  zv_bind(*widget, "value", person.get(), "age",
          options({{ZVBothWaysBindingOption, true}, {ZVValueTransformerBindingOption, Value(make<Doubler>())}}));
  EXPECT_EQ(widget->value().toInt(), 6);
  EXPECT_EQ(person->age(), 3);  // the push wrote nothing back
  // Setting the widget is enough here, with no explicit notification: 20 is halved on the way back
  // and the age becomes 10.
  widget->setValue(Value(20));
  EXPECT_EQ(person->age(), 10);
  zv_unbindAll(*widget);
  // A both-ways binding involves observing the widget as well as the model, so both counts must
  // return to zero.
  EXPECT_EQ(widget->observationCount(), 0u);
  EXPECT_EQ(person->observationCount(), 0u);
}

TEST(ZVBindingEngine, NilAndMarkersDisableUnlessAPlaceholderIsGiven) {
  auto dict = Value(makeDictionary({{"v", Value()}}));
  auto holder = make<ZVObjectController>();
  holder->setContent(dict);
  const auto conditional = options({{ZVConditionallySetsEditableBindingOption, true},
                                    {ZVConditionallySetsEnabledBindingOption, true},
                                    {ZVConditionallySetsHiddenBindingOption, true}});
  auto widget = make<Widget>();
  widget->setValue(Value("kept"));
  zv_bind(*widget, "value", holder.get(), "content.v", conditional);
  // Without leave to pass on nil, the old value stays in place and the nil shows only in the three
  // flags.
  EXPECT_EQ(widget->value().string(), "kept");
  EXPECT_FALSE(widget->enabled);
  EXPECT_FALSE(widget->editable);
  EXPECT_TRUE(widget->hidden);

  // A copy, so that the shared options stay without this entry for the bindings further down.
  auto allowing = std::make_shared<Dictionary>(*conditional);
  allowing->set(ZVAllowsNullArgumentBindingOption, true);
  zv_bind(*widget, "value", holder.get(), "content.v", allowing);
  EXPECT_TRUE(widget->value().isNil());
  EXPECT_TRUE(widget->enabled);
  EXPECT_FALSE(widget->hidden);

  // Two selected objects with different ages: the multiple-values marker.
  auto controller = ZVArrayController::createWithContent(Value(makeArray({Person::create("a", 1), Person::create("b", 2)})));
  controller->setSelectionIndexes({0, 1});
  widget->setValue(Value(7));
  zv_bind(*widget, "value", controller.get(), "selection.age", conditional);
  // A marker with no placeholder is treated like nil: the 7 is kept and the widget is disabled.
  EXPECT_EQ(widget->value().toInt(), 7);
  EXPECT_FALSE(widget->enabled);
  // The class's default placeholder for the marker, when one is registered.
  setDefaultPlaceholder(Value(-1), multipleValuesMarker(), Widget::staticClass(), "value");
  zv_bind(*widget, "value", controller.get(), "selection.age", conditional);
  EXPECT_EQ(widget->value().toInt(), -1);
  EXPECT_TRUE(widget->enabled);
  // The placeholder belongs to the class and would outlast this widget. A nil value takes it out
  // again before the next binding and other tests.
  setDefaultPlaceholder(Value(), multipleValuesMarker(), Widget::staticClass(), "value");
  auto placeholder = std::make_shared<Dictionary>(*conditional);
  placeholder->set(ZVMultipleValuesPlaceholderBindingOption, 50);
  placeholder->set(ZVValueTransformerBindingOption, Value(make<Doubler>()));
  zv_bind(*widget, "value", controller.get(), "selection.age", placeholder);
  // The placeholder goes through the transformer like any model value: 50 is doubled to 100.
  EXPECT_EQ(widget->value().toInt(), 100);
  EXPECT_TRUE(widget->enabled);
  zv_unbindAll(*widget);
}

TEST(ZVBindingEngine, ReverseTransformationOnlyWhereAllowed) {
  auto person = Person::create("Ann", 3);
  auto widget = make<Widget>();
  zv_bind(*widget, "value", person.get(), "age", options({{ZVValueTransformerBindingOption, Value(make<OneWay>())}}));
  // The transformer can't be reversed, so the 8 is written as it stands and not halved to 4.
  zv_valueChangedForBinding(*widget, "value", Value(8));
  EXPECT_EQ(person->age(), 8);
  // Nothing is registered under this name yet. The binding must get through that, and the same
  // call after the registration finds the transformer and shows 8 * 2 = 16.
  zv_bind(*widget, "value", person.get(), "age", options({{ZVValueTransformerNameBindingOption, "TestDoubler"}}));
  ValueTransformer::setValueTransformerForName(make<Doubler>(), "TestDoubler");
  zv_bind(*widget, "value", person.get(), "age", options({{ZVValueTransformerNameBindingOption, "TestDoubler"}}));
  EXPECT_EQ(widget->value().toInt(), 16);
  widget->setValue(Value(30));
  // Given no value, the call takes the widget's current one: 30 is reversed to 15.
  zv_valueChangedForBinding(*widget, "value");
  EXPECT_EQ(person->age(), 15);
  // The registry is shared by the whole process, so the name is cleared for later tests.
  ValueTransformer::setValueTransformerForName(nullptr, "TestDoubler");
  zv_unbindAll(*widget);
}

TEST(ZVBindingEngine, UnknownKeyPathWarnsOnceAndShowsNotApplicable) {
  LogCapture log;
  auto person = Person::create("Ann", 3);
  auto widget = make<Widget>();
  zv_bind(*widget, "value", person.get(), "colour",
          options({{ZVNotApplicablePlaceholderBindingOption, "n/a"}, {ZVConditionallySetsEnabledBindingOption, true}}));
  EXPECT_EQ(widget->value().string(), "n/a");
  person->setName("Bea");  // another key: no new warning
  zv_bind(*widget, "toolTip", person.get(), "nope");  // the widget does not answer it either: no crash
  // One warning for each of the two bad key paths, and none for the rename in between.
  EXPECT_EQ(log.count(), 2u);
  zv_unbindAll(*widget);
}

TEST(ZVBindingEngine, UnbindAllLeavesNoObserversAndNothingWhenUnbound) {
  auto fresh = make<Widget>();
  zv_unbindAll(*fresh);
  // Unbinding an object that has no bindings must not create a manager for it as a side effect.
  EXPECT_FALSE(bindingManager(*fresh));
  EXPECT_TRUE(zv_infoForBinding(*fresh, "value") == nullptr);

  auto controller = ZVArrayController::createWithContent(Value(makeArray({Person::create("a"), Person::create("b")})));
  controller->setSelectionIndexes({0, 1});
  std::vector<Ref<Widget>> widgets;
  for (const char* path : {"selection.name", "arrangedObjects.name", "selection.age", "selectedObjects"}) {
    auto w = make<Widget>();
    zv_bind(*w, "value", controller.get(), path, options({{ZVBothWaysBindingOption, true}}));
    widgets.push_back(w);
  }
  EXPECT_GT(controller->observationCount(), 0u);
  for (auto& w : widgets) zv_unbindAll(*w);
  EXPECT_EQ(controller->observationCount(), 0u);
  for (auto& w : widgets) EXPECT_EQ(w->observationCount(), 0u);
  // The people may keep up to two observations each, whereas the controller and the widgets must
  // be at zero.
  for (auto& o : controller->arrangedObjects().array()) EXPECT_LE(o.object()->observationCount(), 2u);
}

TEST(ZVBindingEngine, NoCycleBetweenBindableAndModel) {
  WeakRef<Widget> widgetAlive;
  WeakRef<ZVArrayController> controllerAlive;
  {
    auto controller = ZVArrayController::createWithContent(Value(makeArray({Person::create("a")})));
    auto widget = make<Widget>();
    // Both ways is the hard case, as each side then has to hear from the other. Nothing is
    // unbound, so a strong reference in both directions would keep the pair alive.
    zv_bind(*widget, "value", controller.get(), "selection.name", options({{ZVBothWaysBindingOption, true}}));
    bindToObject(*widget, "toolTip", controller.get(), "arrangedObjects.@count");
    widgetAlive = widget;
    controllerAlive = controller;
  }
  EXPECT_FALSE(widgetAlive.lock());
  EXPECT_FALSE(controllerAlive.lock());
}

TEST(ZVAppKitBindingAdditions, NotifyBoundObjectWritesOnlyChangedValues) {
  auto person = Person::create("Ann", 3);
  auto widget = make<Widget>();
  bindToObject(*widget, "value", person.get(), "age", options({{ValueTransformerBindingOption, Value(make<Doubler>())}}));
  EXPECT_EQ(widget->value().toInt(), 6);
  auto recorder = make<Recorder>();
  // The recorder would note any write to the age, even one that stores an equal value, which
  // comparing ages couldn't reveal.
  person->addObserver(recorder.get(), "age");
  notifyBoundObjectForKey(*widget, "value");  // 6 reversed is 3: equal, nothing written
  EXPECT_TRUE(recorder->entries.empty());
  widget->setValue(Value(10));
  notifyBoundObjectForKey(*widget, "value");
  EXPECT_EQ(person->age(), 5);
  // Removed by hand so that the final count for this person covers bindings only.
  person->removeObserver(recorder.get(), "age");

  auto dict = makeDictionary();
  auto holder = ZVObjectController::createWithContent(Value(dict));
  bindToObject(*widget, "value", holder.get(), "content.k");
  widget->setValue(Value("x"));
  notifyBoundObjectForKey(*widget, "value");  // a nil model value is always overwritten
  EXPECT_EQ(dict->get("k").string(), "x");
  zvUnbindAll(*widget);
  EXPECT_TRUE(exposedBindings(*widget).isEmpty());
  EXPECT_EQ(person->observationCount(), 0u);
  notifyBoundObjectForKey(*widget, "value");  // unbound: nothing
}

TEST(ZVScalingValueTransformer, MapsLinearlyWithoutClamping) {
  // A value keeps its relative position between the two ranges, also outside them: from 0..2 to
  // -1..1, an input of 3 lies 1.5 range widths from the start and gives -1 + 1.5 * 2 = 2. A range
  // may run backwards, so from 1..0 to 0..1 the input 0.25 becomes 0.75. A numeric string counts
  // as its number.
  struct Case {
    double fromMin, fromMax, toMin, toMax;
    Value in;
    double forward;
  } cases[] = {{0, 2, -1, 1, Value(1), 0},  {0, 2, -1, 1, Value(2), 1},   {0, 2, -1, 1, Value(3), 2},
               {1, 0, 0, 1, Value(1), 0},   {1, 0, 0, 1, Value(0.25), 0.75}, {0, 1, 0, 10, Value("0.5"), 5},
               {0, 1, 100, 0, Value(0.3), 70}};
  for (auto& c : cases) {
    auto t = make<ZVScalingValueTransformer>(c.fromMin, c.fromMax, c.toMin, c.toMax);
    Value out = t->transformedValue(c.in);
    // The result has the type 'f' whatever kind of value went in, the string included.
    EXPECT_EQ(out.numberType(), 'f');
    EXPECT_NEAR(out.toDouble(), c.forward, 1e-5) << c.in.description().toStdString();
    EXPECT_NEAR(t->reverseTransformedValue(out).toDouble(), c.in.toDouble(), 1e-5);
  }
  auto t = make<ZVScalingValueTransformer>(0, 2, -1, 1);
  EXPECT_NEAR(t->reverseTransformedValue(Value(0)).toDouble(), 1, 1e-6);
  EXPECT_TRUE(t->transformedValue(Value()).isNil());
  // The source range has no width, so the mapping divides by zero. The result is not finite, but
  // the call still returns a number.
  auto flat = make<ZVScalingValueTransformer>(1, 1, 0, 1);
  EXPECT_FALSE(std::isfinite(flat->transformedValue(Value(2)).toDouble()));
  LogCapture log;
  // An object that has no numeric value gives nil and one log entry, whereas plain nil above
  // simply stays nil.
  EXPECT_TRUE(t->transformedValue(Value(Person::create("x"))).isNil());
  EXPECT_EQ(log.count(), 1u);
}

}  // namespace
}  // namespace vg::test
