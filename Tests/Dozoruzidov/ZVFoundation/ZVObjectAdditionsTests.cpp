/*
 * Tests helpers that work on objects through their class description and their keyed coding: deep
 * copies, equality of values, listing and observing properties, and rounding a float. The describe
 * functions decide what can be observed: an entry has to be writable, and the shouldObserve hook
 * may still refuse its name. Swatch and NamedSwatch give a two-level hierarchy to walk, and
 * Recorder notes the changes it hears about.
 */
#include "Dozoruzidov/ZVFoundation/ZVObjectAdditions.h"

#include <gtest/gtest.h>

#include "Platform/Foundation/Coder.h"

namespace vg {
namespace {

class Swatch : public Object {
  VG_OBJECT(Swatch, Object)
 public:
  static void describe(ClassBuilder<Swatch>& b) {
    b.property("name", &Swatch::name, &Swatch::setName)
        .property("label", &Swatch::label)  // read-only
        .field("opacity", &Swatch::opacity)
        .field("cache", &Swatch::cache)
        .classMethod("shouldObserve", [](const Class&, const std::vector<Value>& args) {
          // The first argument is the property's name. "cache" is refused although it is an
          // ordinary writable field, which separates the hook's effect from that of a missing
          // setter.
          return Value(args.at(0).string() != QLatin1String("cache"));
        });
  }
  QString name() const { return m_name; }
  // Announces the change itself, so observers also hear a direct call that does not go through
  // setValueForKey.
  void setName(QString n) { setAndNotify(m_name, std::move(n), QStringLiteral("name")); }
  QString label() const { return m_name.toUpper(); }
  bool supportsCoding() const override { return true; }
  // The keys must match those in initWithCoder. The cache field is not written, so a copy starts
  // with its default of 0.
  void encodeWithCoder(Coder& c) const override {
    c.encodeObjectForKey(Value(m_name), QStringLiteral("name"));
    c.encodeDoubleForKey(opacity, QStringLiteral("opacity"));
    c.encodeObjectForKey(Value(next), QStringLiteral("next"));
  }
  Ref<Object> initWithCoder(Coder& c) override {
    m_name = c.decodeObjectForKey(QStringLiteral("name")).string();
    opacity = c.decodeDoubleForKey(QStringLiteral("opacity"));
    // The next swatch is decoded as an object of its own, so a copy gets a new chain instead of
    // sharing the old one.
    next = c.decodeObjectForKey(QStringLiteral("next")).asRef<Swatch>();
    return Ref<Object>(this);
  }
  double opacity = 1;
  double cache = 0;
  Ref<Swatch> next;

 private:
  QString m_name;
};
VG_DEFINE_CLASS(Swatch)

class NamedSwatch : public Swatch {
  VG_OBJECT(NamedSwatch, Swatch)
 public:
  static void describe(ClassBuilder<NamedSwatch>& b) { b.field("tag", &NamedSwatch::tag); }
  int tag = 0;
};
VG_DEFINE_CLASS(NamedSwatch)

class Recorder : public Object {
 public:
  // Keeps the context pointer only to compare it later and does not read through it.
  void observeValueForKeyPath(const QString& keyPath, Object*, const Change&, void* context) override {
    keys << keyPath;
    contexts.push_back(context);
  }
  QStringList keys;
  std::vector<void*> contexts;
};

TEST(ZVObjectAdditions, DeepCopyGoesThroughKeyedCoding) {
  Ref<Swatch> s = make<Swatch>();
  s->setName(QStringLiteral("Red"));
  s->opacity = 0.5;
  s->next = make<Swatch>();
  s->next->setName(QStringLiteral("Blue"));
  Ref<Swatch> copy = dynamicCast<Swatch>(zvDeepCopy(s.get()));
  ASSERT_TRUE(copy);
  EXPECT_NE(copy, s);
  EXPECT_NE(copy->next, s->next);
  EXPECT_EQ(copy->name(), QStringLiteral("Red"));
  EXPECT_EQ(copy->opacity, 0.5);
  EXPECT_EQ(copy->next->name(), QStringLiteral("Blue"));

  Value list = zvDeepCopy(Value(makeArray({Value(s), Value(3)})));
  ASSERT_TRUE(list.isArray());
  EXPECT_NE(list.array()->at(0).object(), s.get());

  // Recorder does not declare support for coding, so the result is null.
  EXPECT_FALSE(zvDeepCopy(make<Recorder>().get()));  // not coded
  // The cast picks the overload for object pointers.
  EXPECT_FALSE(zvDeepCopy(static_cast<const Object*>(nullptr)));
}

TEST(ZVObjectAdditions, EqualityOfValueObjects) {
  Ref<Swatch> s = make<Swatch>();
  // Numbers compare by value across int and double. A point and a size with equal numbers differ
  // in kind, and two fresh swatches with equal contents are still different objects.
  const std::tuple<Value, Value, bool> cases[] = {
      {Value(1), Value(1.0), true},
      {Value(1), Value(QStringLiteral("1")), false},
      {Value(makePoint(1, 2)), Value(makePoint(1, 2)), true},
      {Value(makePoint(1, 2)), Value(makeSize(1, 2)), false},
      {Value(makeRange(1, 2)), Value(1), false},
      {Value(s), Value(s), true},
      {Value(s), Value(make<Swatch>()), false},
  };
  for (const auto& [a, b, equal] : cases) EXPECT_EQ(isEqualToValueOfObject(a, b), equal) << a.description().toStdString();
}

TEST(ZVObjectAdditions, ObservableProperties) {
  // The label is left out for want of a setter, the cache because the hook refuses it.
  EXPECT_EQ(observableProperties(Swatch::staticClass()), (QStringList{"name", "opacity"}));
  // The hook is inherited; the subclass lists only its own properties.
  EXPECT_EQ(observableProperties(NamedSwatch::staticClass()), QStringList{"tag"});
  Ref<NamedSwatch> n = make<NamedSwatch>();
  std::vector<const Class*> hierarchy = classHierarchy(*n);
  ASSERT_EQ(hierarchy.size(), 3u);
  EXPECT_EQ(hierarchy[0], &NamedSwatch::staticClass());
  EXPECT_EQ(hierarchy[2], &Object::staticClass());
  // The list follows the hierarchy from the most derived class upwards, keeping the declared order
  // within a class.
  EXPECT_EQ(allObservableProperties(*n), (QStringList{"tag", "name", "opacity"}));
  // A class without the hook lets every name through.
  EXPECT_TRUE(shouldObserve(Object::staticClass(), QStringLiteral("anything")));
}

TEST(ZVObjectAdditions, PropertyObserverCoversEveryObservableKey) {
  Ref<NamedSwatch> n = make<NamedSwatch>();
  Ref<Recorder> r = make<Recorder>();
  int context = 0;
  addPropertyObserver(*n, r.get(), ObservingOptionNew, &context);
  n->setName(QStringLiteral("x"));
  n->setValueForKey(Value(2), QStringLiteral("tag"));
  n->setValueForKey(Value(0.3), QStringLiteral("opacity"));
  n->setValueForKey(Value(1.0), QStringLiteral("cache"));  // kept out by the hook
  // Keys arrive in the order of the changes, not in the order of the property list.
  EXPECT_EQ(r->keys, (QStringList{"name", "tag", "opacity"}));
  EXPECT_EQ(r->contexts, std::vector<void*>(3, &context));
  removePropertyObserver(*n, r.get());
  n->setName(QStringLiteral("y"));
  EXPECT_EQ(r->keys.size(), 3);
}

TEST(ZVObjectAdditions, NumberRoundedToPlaces) {
  // The half in -2.5 goes up to -2, where std::round would give -3. A negative number of places
  // counts as 0: 7.77 with -1 gives 8, not 10.
  const std::tuple<float, int, float> cases[] = {
      {1.256f, 2, 1.26f}, {1.254f, 2, 1.25f}, {-2.5f, 0, -2.0f}, {3.14159f, 3, 3.142f}, {7.77f, -1, 8.0f},
  };
  for (auto [value, places, expected] : cases) {
    Value v = numberWithFloatTruncatedToPlaces(value, places);
    // The number keeps the float type instead of being widened to double.
    EXPECT_EQ(v.numberType(), 'f');
    EXPECT_FLOAT_EQ(v.toFloat(), expected) << value << " " << places;
  }
}

}  // namespace
}  // namespace vg
