/*
 * Exercises the object runtime through small classes that publish their properties in describe:
 * weak references, dealloc callbacks, key-value coding, observing and boxed values. Writes go
 * through setters or keys, the runtime turns them into change records, and the recording observers
 * store those records for the tests to count and inspect in order. Collection changes take a
 * separate path, in which the model announces the affected indexes before and after it mutates the
 * array.
 */
#include "Platform/Foundation/Runtime.h"

#include <gtest/gtest.h>

namespace vg {
namespace {

class Shape : public Object {
  VG_OBJECT(Shape, Object)
 public:
  // Builds the table that key-value coding looks names up in. A property with a getter alone is
  // read-only, as area is, while height is bound straight to its field. The dependency entry makes
  // a change of width or height also count as a change of area, which has no setter to announce
  // it.
  static void describe(ClassBuilder<Shape>& b) {
    b.property("width", &Shape::width, &Shape::setWidth)
        .field("height", &Shape::m_height)
        .property("area", &Shape::area)
        .property("child", &Shape::child, &Shape::setChild)
        .dependency("area", {"width", "height"});
  }
  double width() const { return m_width; }
  // The key passed here has to match the name given in describe, because observers register under
  // that name.
  void setWidth(double w) { setAndNotify(m_width, w, QStringLiteral("width")); }
  double area() const { return m_width * m_height; }
  Ref<Shape> child() const { return m_child; }
  void setChild(Ref<Shape> c) { setAndNotify(m_child, std::move(c), QStringLiteral("child")); }
  // Starts at 1, so in the observing test the area equals the width.
  double m_height = 1;

 private:
  double m_width = 0;
  Ref<Shape> m_child;
};
VG_DEFINE_CLASS(Shape)

class Recorder : public Object {
 public:
  struct Entry {
    QString keyPath;
    Change change;
  };
  // Copies each record in arrival order, so the tests can check the sequence as well as the
  // content.
  void observeValueForKeyPath(const QString& keyPath, Object*, const Change& change, void*) override {
    entries.push_back({keyPath, change});
  }
  std::vector<Entry> entries;
};

TEST(Object, WeakReferenceClearsWhenObjectDies) {
  WeakRef<Shape> weak;
  {
    Ref<Shape> s = make<Shape>();
    weak = s;
    EXPECT_EQ(weak.lock(), s);
  }
  EXPECT_FALSE(weak.lock());
}

TEST(Object, DeallocCallbackSeesIdentity) {
  const void* seen = nullptr;
  const void* address = nullptr;
  {
    Ref<Shape> s = make<Shape>();
    // Kept as a plain address for comparison only; the object is gone by the time it is compared.
    address = s.get();
    s->addDeallocCallback([&](Object* o) { seen = o; });
  }
  EXPECT_EQ(seen, address);
}

TEST(Object, KeyValueCodingThroughPropertyTable) {
  Ref<Shape> s = make<Shape>();
  s->setValueForKey(Value(3.0), QStringLiteral("width"));
  s->setValueForKey(Value(2), QStringLiteral("height"));
  // The width 3.0 times the height 2 gives 6.0; the height was set from an integer value and
  // converted to the field's double.
  EXPECT_EQ(s->valueForKey(QStringLiteral("area")).toDouble(), 6.0);
  EXPECT_EQ(s->valueForKey(QStringLiteral("width")).numberType(), 'd');
  s->setChild(make<Shape>());
  s->setValueForKeyPath(Value(5.0), QStringLiteral("child.width"));
  EXPECT_EQ(s->valueForKeyPath(QStringLiteral("child.width")).toDouble(), 5.0);
  // An unknown key reads as nil here instead of failing.
  EXPECT_TRUE(s->valueForKey(QStringLiteral("nosuchkey")).isNil());
  EXPECT_EQ(Shape::staticClass().property(QStringLiteral("area"))->attributes(), QByteArray("Td,R,N"));
  EXPECT_EQ(Class::named(QStringLiteral("Shape")), &Shape::staticClass());
}

TEST(Object, ObservingSettersDependentAndNestedKeys) {
  Ref<Shape> s = make<Shape>();
  Ref<Recorder> r = make<Recorder>();
  s->addObserver(r.get(), QStringLiteral("width"), ObservingOptionNew | ObservingOptionOld);
  s->addObserver(r.get(), QStringLiteral("area"), ObservingOptionNew);
  s->addObserver(r.get(), QStringLiteral("child.width"), ObservingOptionNew);
  s->setWidth(4);
  // One setWidth call yields two records, first the key that was set and then the dependent area,
  // which is 4 times the default height 1.
  ASSERT_EQ(r->entries.size(), 2u);
  EXPECT_EQ(r->entries[0].change.oldValue.toDouble(), 0.0);
  EXPECT_EQ(r->entries[0].change.newValue.toDouble(), 4.0);
  EXPECT_EQ(r->entries[1].keyPath, QStringLiteral("area"));
  EXPECT_EQ(r->entries[1].change.newValue.toDouble(), 4.0);
  // Cleared so that the indexes below count from the child assignment on.
  r->entries.clear();
  Ref<Shape> child = make<Shape>();
  s->setChild(child);
  child->setWidth(7);
  // Assigning the child already changes what child.width resolves to, so that is record 0; the new
  // width 7 set on the child itself is record 1. This shows that the observation moved on to the
  // newly assigned child.
  ASSERT_EQ(r->entries.size(), 2u);
  EXPECT_EQ(r->entries[1].keyPath, QStringLiteral("child.width"));
  EXPECT_EQ(r->entries[1].change.newValue.toDouble(), 7.0);
  // The key path must be the one used at registration; the width and area observations of the same
  // recorder stay in place.
  s->removeObserver(r.get(), QStringLiteral("child.width"));
  r->entries.clear();
  child->setWidth(8);
  EXPECT_TRUE(r->entries.empty());
}

TEST(Object, DeadObserverIsNeverCalled) {
  Ref<Shape> s = make<Shape>();
  {
    Ref<Recorder> r = make<Recorder>();
    s->addObserver(r.get(), QStringLiteral("width"), ObservingOptionNew);
  }
  s->setWidth(2);  // must not touch the freed recorder
  SUCCEED();
}

TEST(Value, NumbersKeepTypeAndCompareByValue) {
  EXPECT_EQ(Value(1).numberType(), 'i');
  EXPECT_EQ(Value(int64_t(1)).numberType(), 'q');
  EXPECT_EQ(Value(1.0f).numberType(), 'f');
  EXPECT_EQ(Value(true).numberType(), 'c');
  // Equality ignores the number type, so the hashes have to agree too, or equal values would be
  // missed in hashed containers. A string with the same digits is still a different value.
  EXPECT_EQ(Value(1), Value(1.0));
  EXPECT_EQ(Value(1).hash(), Value(1.0).hash());
  EXPECT_NE(Value(1), Value(QStringLiteral("1")));
  auto a = makeArray({Value(1), Value(2.5)});
  EXPECT_EQ(Value(a).valueForKey(QStringLiteral("@sum")).toDouble(), 3.5);
  EXPECT_EQ(Value(a).valueForKey(QStringLiteral("@count")).toInt(), 2);
  auto d = makeDictionary({{QStringLiteral("b"), Value(1)}, {QStringLiteral("a"), Value(2)}});
  // Keys come back in the order they were inserted, not sorted.
  EXPECT_EQ(d->keys(), (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
  EXPECT_EQ(Value(QStringLiteral(" YES")).toBool(), true);
}

}  // namespace
}  // namespace vg

namespace vg {
namespace {

class Library : public Object {
  VG_OBJECT(Library, Object)
 public:
  static void describe(ClassBuilder<Library>& b) { b.property("books", &Library::books); }
  ArrayPtr books() const { return m_books; }
  // The index may equal the current size, which appends. The will and did calls must enclose the
  // mutation and carry the same kind, indexes and key, since observers get a record from each side
  // of it.
  void insertBook(const Value& book, size_t index) {
    std::vector<size_t> at{index};
    willChangeAtIndexesForKey(ChangeKind::Insertion, at, QStringLiteral("books"));
    m_books->insert(m_books->begin() + long(index), book);
    didChangeAtIndexesForKey(ChangeKind::Insertion, at, QStringLiteral("books"));
  }
  void removeBook(size_t index) {
    // The index must name an existing element, as erasing the end position is undefined.
    std::vector<size_t> at{index};
    willChangeAtIndexesForKey(ChangeKind::Removal, at, QStringLiteral("books"));
    m_books->erase(m_books->begin() + long(index));
    didChangeAtIndexesForKey(ChangeKind::Removal, at, QStringLiteral("books"));
  }

 private:
  ArrayPtr m_books = makeArray();
};
VG_DEFINE_CLASS(Library)

class ChangeLog : public Object {
 public:
  void observeValueForKeyPath(const QString&, Object*, const Change& change, void*) override { changes.push_back(change); }
  std::vector<Change> changes;
};

TEST(Object, ToManyChangesCarryKindIndexesAndElements) {
  Ref<Library> lib = make<Library>();
  Ref<ChangeLog> log = make<ChangeLog>();
  // The initial option delivers a record during this call, before any change, and the prior option
  // adds an extra record ahead of each change.
  lib->addObserver(log.get(), QStringLiteral("books"),
                   ObservingOptionNew | ObservingOptionOld | ObservingOptionPrior | ObservingOptionInitial);
  ASSERT_EQ(log->changes.size(), 1u);  // the initial record
  log->changes.clear();
  lib->insertBook(Value("a"), 0);
  lib->insertBook(Value("b"), 1);
  lib->removeBook(0);
  // Three changes give records in pairs: even positions hold the prior record and odd ones the
  // final record. Position 3 therefore ends the insertion of b at index 1, and position 5 ends the
  // removal of a.
  ASSERT_EQ(log->changes.size(), 6u);  // a prior and a final record each
  EXPECT_TRUE(log->changes[0].isPrior);
  EXPECT_EQ(log->changes[1].kind, ChangeKind::Insertion);
  EXPECT_EQ(log->changes[3].indexes, std::vector<size_t>{1});
  EXPECT_EQ(log->changes[3].newValue, Value(makeArray({Value("b")})));
  EXPECT_EQ(log->changes[5].kind, ChangeKind::Removal);
  EXPECT_EQ(log->changes[5].oldValue, Value(makeArray({Value("a")})));
  EXPECT_TRUE(log->changes[5].newValue.isNil());
}

}  // namespace
}  // namespace vg
