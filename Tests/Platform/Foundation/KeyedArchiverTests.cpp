/*
 * Archives object graphs, reads them back and checks that the copy has the same shape: a shared
 * object stays one object, a cycle closes on the copy, and a conditional reference survives only
 * if its target was archived anyway. ArchiveNode is the class being coded, and its two coding
 * methods meet only through their key strings. The archive is itself a Value tree with $objects
 * and $top entries, which one test edits by hand to get broken input. Failures show as nil results
 * or through hasFailed.
 */
#include "Platform/Foundation/KeyedArchiver.h"

#include <gtest/gtest.h>

namespace vg {
namespace {

// child and peer own what they point to, so a test that builds a cycle has to cut it before it
// ends or the nodes are never freed.
class ArchiveNode : public Object {
  VG_OBJECT(ArchiveNode, Object)
 public:
  QString name;
  double weight = 0;
  int64_t count = 0;
  bool flag = false;
  Ref<ArchiveNode> child;
  Ref<ArchiveNode> peer;  // written conditionally
  Value items;

  bool supportsCoding() const override { return true; }
  // Each key must match the one in initWithCoder. child is always written along with its whole
  // subgraph, while peer does not by itself bring its target into the archive.
  void encodeWithCoder(Coder& c) const override {
    c.encodeObjectForKey(Value(name), QStringLiteral("name"));
    c.encodeDoubleForKey(weight, QStringLiteral("weight"));
    c.encodeInt64ForKey(count, QStringLiteral("count"));
    c.encodeBoolForKey(flag, QStringLiteral("flag"));
    c.encodeObjectForKey(Value(child), QStringLiteral("child"));
    c.encodeConditionalObjectForKey(Value(peer), QStringLiteral("peer"));
    c.encodeObjectForKey(items, QStringLiteral("items"));
  }
  // In a cyclic graph, a node that arrives through child or peer may still be only partly filled
  // while this runs. Store the reference here, but do not read its fields.
  Ref<Object> initWithCoder(Coder& c) override {
    name = c.decodeObjectForKey(QStringLiteral("name")).string();
    weight = c.decodeDoubleForKey(QStringLiteral("weight"));
    count = c.decodeInt64ForKey(QStringLiteral("count"));
    flag = c.decodeBoolForKey(QStringLiteral("flag"));
    child = c.decodeObjectForKey(QStringLiteral("child")).asRef<ArchiveNode>();
    peer = c.decodeObjectForKey(QStringLiteral("peer")).asRef<ArchiveNode>();
    items = c.decodeObjectForKey(QStringLiteral("items"));
    return Ref<Object>(this);
  }
};
VG_DEFINE_CLASS(ArchiveNode)

class Uncodable : public Object {};

Ref<ArchiveNode> node(const char* name) {
  Ref<ArchiveNode> n = make<ArchiveNode>();
  n->name = QString::fromUtf8(name);
  return n;
}

TEST(KeyedArchiver, RoundTripKeepsValuesSharingAndCycles) {
  Ref<ArchiveNode> root = node("root");
  Ref<ArchiveNode> shared = node("shared");
  root->weight = 2.5;
  // 2^40 is 1099511627776; cut down to 32 bits it would become 0.
  root->count = int64_t(1) << 40;
  root->flag = true;
  root->child = shared;
  shared->child = root;  // a cycle
  // shared can now be reached in three ways: as child, as the first item, and under "n" in the
  // dictionary. The copy must have one object at all three places, which the pointer comparisons
  // below check.
  root->items = Value(makeArray({Value(shared), Value(QStringLiteral("text")), Value(makeRect(1, 2, 3, 4)),
                                 Value(makeDictionary({{QStringLiteral("n"), Value(shared)}}))}));

  Value copy = KeyedUnarchiver::unarchivedRootObject(KeyedArchiver::archivedRootObject(Value(root)));
  auto* r = copy.as<ArchiveNode>();
  ASSERT_NE(r, nullptr);
  EXPECT_NE(r, root.get());
  EXPECT_EQ(r->name, QStringLiteral("root"));
  EXPECT_EQ(r->weight, 2.5);
  EXPECT_EQ(r->count, int64_t(1) << 40);
  EXPECT_TRUE(r->flag);
  ASSERT_TRUE(r->child);
  // The cycle has to close on the new root, not on the original or on a second copy.
  EXPECT_EQ(r->child->child.get(), r);
  ArrayPtr items = r->items.array();
  ASSERT_EQ(items->size(), 4u);
  EXPECT_EQ((*items)[0].object(), r->child.get());
  EXPECT_EQ((*items)[1].string(), QStringLiteral("text"));
  EXPECT_EQ((*items)[2].rect(), makeRect(1, 2, 3, 4));
  EXPECT_EQ((*items)[3].dictionary()->get(QStringLiteral("n")).object(), r->child.get());
  // Break the cycles so both graphs are freed.
  shared->child = nullptr;
  r->child->child = nullptr;
}

// first->peer survives because second is also an element of items. loner is reachable only through
// a conditional write, so it is left out and its reference reads back as null.
TEST(KeyedArchiver, ConditionalObjectOnlyWhenAlsoWrittenUnconditionally) {
  Ref<ArchiveNode> root = node("root");
  Ref<ArchiveNode> first = node("first");
  Ref<ArchiveNode> second = node("second");
  Ref<ArchiveNode> loner = node("loner");
  root->items = Value(makeArray({Value(first), Value(second)}));
  first->peer = second;  // written before `second` itself: resolved at the end
  second->peer = loner;  // never written unconditionally
  Value copy = KeyedUnarchiver::unarchivedRootObject(KeyedArchiver::archivedRootObject(Value(root)));
  ArrayPtr items = copy.as<ArchiveNode>()->items.array();
  ASSERT_EQ(items->size(), 2u);
  auto* a = (*items)[0].as<ArchiveNode>();
  auto* b = (*items)[1].as<ArchiveNode>();
  EXPECT_EQ(a->peer.get(), b);
  EXPECT_FALSE(b->peer);
}

TEST(KeyedArchiver, BadInputGivesNilNotACrash) {
  // An object that cannot be coded.
  Ref<KeyedArchiver> archiver = make<KeyedArchiver>();
  archiver->encodeObjectForKey(Value(make<Uncodable>()), QStringLiteral("root"));
  EXPECT_TRUE(archiver->hasFailed());
  // finishEncoding may still be called after a failure; what it returns then reads as nil.
  EXPECT_TRUE(KeyedUnarchiver::unarchivedRootObject(archiver->finishEncoding()).isNil());

  // An array that contains itself.
  ArrayPtr loop = makeArray({Value(1)});
  // Nodes may form cycles, as the round trip shows, but an array that contains itself makes the
  // archiver fail instead of recursing without end.
  loop->push_back(Value(loop));
  Ref<KeyedArchiver> loopArchiver = make<KeyedArchiver>();
  loopArchiver->encodeObjectForKey(Value(loop), QStringLiteral("root"));
  EXPECT_TRUE(loopArchiver->hasFailed());
  // The array holds a reference to itself, so its count would never reach zero without this.
  loop->clear();

  // Values that are not archives, an unknown class, a reference out of range.
  EXPECT_TRUE(KeyedUnarchiver::unarchivedRootObject(Value(QStringLiteral("x"))).isNil());
  Value archive = KeyedArchiver::archivedRootObject(Value(node("n")));
  // array() and dictionary() give access to the shared contents, so the edits below change the
  // archive itself.
  ArrayPtr objects = archive.dictionary()->get(QStringLiteral("$objects")).array();
  (*objects)[0].dictionary()->set(QStringLiteral("$class"), Value(QStringLiteral("NoSuchClass")));
  EXPECT_TRUE(KeyedUnarchiver::unarchivedRootObject(archive).isNil());
  // A one-node archive comes nowhere near 100 objects, so index 99 lies past the end. The unknown
  // class name is still in place, but root no longer leads to it.
  archive.dictionary()->get(QStringLiteral("$top")).dictionary()->set(QStringLiteral("root"),
                                                                      Value(make<KeyedArchiveUID>(99)));
  EXPECT_TRUE(KeyedUnarchiver::unarchivedRootObject(archive).isNil());
}

TEST(KeyedArchiver, PlainValuesAndMissingKeys) {
  Value plain = Value(makeDictionary({{QStringLiteral("a"), Value(1)}, {QStringLiteral("b"), Value::null()}}));
  Value copy = KeyedUnarchiver::unarchivedRootObject(KeyedArchiver::archivedRootObject(plain));
  EXPECT_EQ(copy, plain);
  // Equal contents but a separate dictionary, so a change to the copy does not reach the original.
  EXPECT_NE(copy.dictionary(), plain.dictionary());

  // An unarchiver made directly lets single keys be asked for; root is the key under which
  // archivedRootObject puts its value.
  Ref<KeyedUnarchiver> u = make<KeyedUnarchiver>(KeyedArchiver::archivedRootObject(Value(node("n"))));
  EXPECT_TRUE(u->containsValueForKey(QStringLiteral("root")));
  EXPECT_FALSE(u->containsValueForKey(QStringLiteral("other")));
  // A missing number reads as 0, just like a stored 0, so containsValueForKey is needed to tell
  // them apart.
  EXPECT_EQ(u->decodeInt32ForKey(QStringLiteral("other")), 0);
  EXPECT_TRUE(u->decodeObjectForKey(QStringLiteral("other")).isNil());
}

}  // namespace
}  // namespace vg
