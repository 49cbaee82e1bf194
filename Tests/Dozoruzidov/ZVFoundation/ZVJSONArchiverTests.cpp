/*
 * Checks the JSON text written for graphs of values and objects. Plain values become ordinary
 * JSON, while an object becomes a one-key dictionary whose key is "@" and the class name. An
 * object met again is written as a reference to an id placed on its definition. Class names and
 * the compact form are settings shared by the whole class, so the fixture sets them up and puts
 * them back around each test. Most tests compare the whole text, which works because keys are
 * sorted.
 */
#include "Dozoruzidov/ZVFoundation/ZVJSONArchiver.h"

#include <gtest/gtest.h>

#include <cmath>

#include "JSONArchiveTestModel.h"
#include "Platform/Foundation/IndexPath.h"
#include "Platform/Foundation/JSON.h"
#include "XMLArchiveTestModel.h"

namespace vg {
namespace {

using test::GraphNode;
using test::JSONTestProbe;
using test::JSONTestValueNode;
using test::ZGKGraphNode;

class ZVJSONArchiverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::registerJSONTestClasses();
    test::registerXMLTestClasses();
    ZVJSONArchiver::setCompactOutput(true);
  }
  // These settings are static and would carry over into the next test: a leftover prefix or class
  // name would change its expected text.
  void TearDown() override {
    ZVJSONArchiver::setCompactOutput(false);
    ZVJSONArchiver::setClassPrefix({});
    ZVJSONArchiver::setClassNameForClass({}, ZGKGraphNode::staticClass());
  }

  // Fails the test if an error comes back, so callers that expect a failure have to call the
  // archiver directly.
  static std::string text(const Value& root) {
    Ref<Error> error;
    QByteArray data = ZVJSONArchiver::archivedDataWithRootObject(root, false, &error);
    EXPECT_FALSE(error) << (error ? error->localizedDescription().toStdString() : "");
    return data.toStdString();
  }
  static Ref<ZGKGraphNode> node(const QString& name, Value inputs = {}) {
    auto n = make<ZGKGraphNode>();
    n->name = name;
    n->inputs = std::move(inputs);
    return n;
  }
};

TEST_F(ZVJSONArchiverTest, PlainValuesAreWrittenAsTheyAreWithSortedKeys) {
  auto root = makeDictionary({{"b", Value("x")}, {"a", Value(1)}, {"c", Value(makeArray({Value(true), Value::null(), Value(2.5)}))}});
  // The keys were given as b, a, c. Sorting makes the text independent of the order of insertion.
  EXPECT_EQ(text(Value(root)), R"({"a":1,"b":"x","c":[true,null,2.5]})");

  ZVJSONArchiver::setCompactOutput(false);
  const std::string pretty = text(Value(root));
  EXPECT_NE(pretty.find("\n  \"a\": 1"), std::string::npos) << pretty;
  EXPECT_LT(pretty.find("\"a\""), pretty.find("\"b\""));
}

// Names are looked up from the most particular to the most general: the archiver's own table, the
// table of the class, then the class name with the prefix removed. Each step adds a stronger rule,
// and the same node goes from ZGKGraphNode to GraphNode, OldNode and Mine.
TEST_F(ZVJSONArchiverTest, ClassNamesComeFromTablesThenThePrefix) {
  auto archiver = make<ZVJSONArchiver>();
  auto write = [&](const Value& root) {
    // One archiver is encoded again after each change, so it must start afresh and look the names
    // up anew.
    archiver->encodeRootObject(root);
    return archiver->encodedData().toStdString();
  };
  const Value n = Value(node("n"));
  EXPECT_EQ(write(n), R"({"@ZGKGraphNode":{"name":"n"}})");
  ZVJSONArchiver::setClassPrefix("ZGK");
  EXPECT_EQ(write(n), R"({"@GraphNode":{"name":"n"}})");
  ZVJSONArchiver::setClassNameForClass("OldNode", ZGKGraphNode::staticClass());
  EXPECT_EQ(ZVJSONArchiver::classNameForClass(ZGKGraphNode::staticClass()), "OldNode");
  EXPECT_EQ(write(n), R"({"@OldNode":{"name":"n"}})");
  archiver->setInstanceClassNameForClass("Mine", ZGKGraphNode::staticClass());
  EXPECT_EQ(write(n), R"({"@Mine":{"name":"n"}})");
  // A subclass has a table entry of its own.
  auto sub = make<GraphNode>();
  // The name "Mine" belongs to ZGKGraphNode alone and is not passed on. An empty name is still
  // written, while the unset inputs are left out.
  EXPECT_EQ(write(Value(sub)), R"({"@GraphNode":{"name":""}})");
}

// Ids count from 0 for each class, in the order the shared objects appear, here "s" and then "o".
// An object that nothing refers back to gets no id, as the other tests show.
TEST_F(ZVJSONArchiverTest, SharedObjectsGetOneDefinitionAndReferences) {
  auto shared = node("s");
  auto other = node("o");
  auto root = makeArray({Value(shared), Value(shared), Value(other), Value(shared), Value(other)});
  EXPECT_EQ(text(Value(root)),
            R"([{"@ZGKGraphNode":{"@id":"@ZGKGraphNode:0","name":"s"}},{"@ref":"@ZGKGraphNode:0"},)"
            R"({"@ZGKGraphNode":{"@id":"@ZGKGraphNode:1","name":"o"}},{"@ref":"@ZGKGraphNode:0"},)"
            R"({"@ref":"@ZGKGraphNode:1"}])");

  // Equal objects are written once; equal strings are written each time.
  auto a = make<JSONTestValueNode>();
  // Two separate objects with equal contents, so sharing here goes by equality and not by address.
  auto b = make<JSONTestValueNode>();
  a->name = b->name = "same";
  EXPECT_EQ(text(Value(makeArray({Value(a), Value(b), Value("t"), Value("t")}))),
            R"([{"@JSONTestValueNode":{"@id":"@JSONTestValueNode:0","name":"same"}},)"
            R"({"@ref":"@JSONTestValueNode:0"},"t","t"])");
}

TEST_F(ZVJSONArchiverTest, SpecialFormsAndKeyedGeometry) {
  const Date date = Date::fromUnix(1777284930.25);  // 2026-04-27T10:15:30.250Z
  // The length is given because the data begins with a zero byte, which would otherwise end the
  // string. The bytes 00 ff 20 68 69 give AP8gaGk= in Base64.
  auto items = makeArray({Value::data(QByteArray("\x00\xff hi", 5)), Value(date), Value(makePoint(1, -2)),
                          Value(makeSize(3, 4)), Value(makeRect(1, 2, 3, 4)), Value(Range{2, 3}),
                          Value(URL::fromString("https://example.com/a?b=1"))});
  EXPECT_EQ(text(Value(items)),
            R"([{"@Data":"AP8gaGk="},{"@Date":"2026-04-27T10:15:30.250Z"},{"@Point":[1.0,-2.0]},)"
            R"({"@Size":[3.0,4.0]},{"@Rect":[1.0,2.0,3.0,4.0]},{"@Value":")" +
                Value(Range{2, 3}).description().toStdString() + R"("},{"@URL":"https://example.com/a?b=1"}])");

  // Geometry stored under a key of an object is a bare list of numbers, because the property that
  // reads it knows the type. Inside an array, as above, it needs its "@Point" or "@Rect" wrapper.
  auto probe = make<JSONTestProbe>();
  probe->point = makePoint(0.5, 1);
  probe->size = makeSize(2, 3);
  probe->rect = makeRect(4, 5, 6, 7);
  probe->bytes = "ab";
  probe->count = -3;
  // 2 to the power of 40, or 1099511627776, does not fit in 32 bits.
  probe->integer = int64_t(1) << 40;
  // Must appear as 0.1. Widened to a double first, it would print as 0.10000000149011612.
  probe->ratio = 0.1f;
  probe->flag = true;
  EXPECT_EQ(text(Value(probe)),
            R"({"@JSONTestProbe":{"bytes":{"@Data":"YWI="},"count":-3,"flag":true,"integer":1099511627776,)"
            R"("point":[0.5,1.0],"ratio":0.1,"real":0.0,"rect":[4.0,5.0,6.0,7.0],"size":[2.0,3.0]}})");
}

TEST_F(ZVJSONArchiverTest, NilNullAndIgnoredValuesLeaveKeysOut) {
  auto probe = make<JSONTestProbe>();
  // Nothing, null, an object of a class that is not archived, and a number that JSON cannot
  // express: under an object's key each of them drops the key.
  for (const Value& v : {Value(), Value::null(), Value(make<test::XMLTestPlain>()), Value(std::nan(""))}) {
    probe->value = v;
    EXPECT_EQ(text(Value(probe)).find("\"value\""), std::string::npos) << v.description().toStdString();
  }
  // Inside collections an ignored value keeps its place as null.
  auto mixed = makeArray({Value("s"), Value(make<test::XMLTestPlain>()), Value(INFINITY)});
  // Dropping an element would shift those after it, so the places are filled with null.
  EXPECT_EQ(text(Value(mixed)), R"(["s",null,null])");
  // A default date is a real moment, the start of 2001, and must not be taken for a missing value.
  auto dictionary = makeDictionary({{"k", Value(make<test::XMLTestPlain>())}, {"d", Value(Date{})}});
  EXPECT_EQ(text(Value(dictionary)), R"({"d":{"@Date":"2001-01-01T00:00:00.000Z"},"k":null})");
}

// The first node points to an owner that comes after it, so whether that reference may stand is
// known only once the owner has been written. The orphan appears nowhere else, so the owner's own
// key is left out.
TEST_F(ZVJSONArchiverTest, ConditionalReferencesResolveWhenTheObjectIsWritten) {
  auto owner = node("owner");
  auto early = node("early");
  auto orphan = node("orphan");
  early->owner = Value(owner);   // written later in the archive
  owner->owner = Value(orphan);  // never written unconditionally
  auto root = makeArray({Value(early), Value(owner)});
  EXPECT_EQ(text(Value(root)),
            R"([{"@ZGKGraphNode":{"name":"early","owner":{"@ref":"@ZGKGraphNode:0"}}},)"
            R"({"@ZGKGraphNode":{"@id":"@ZGKGraphNode:0","name":"owner"}}])");
}

// While a is being written, b points back to it and gets a reference, so the walk ends. Only a
// carries an id, since nothing refers to b.
TEST_F(ZVJSONArchiverTest, CyclesBecomeReferencesAndSelfHoldingCollectionsFail) {
  auto a = node("a");
  auto b = node("b", Value(a));
  a->inputs = Value(makeArray({Value(b)}));
  EXPECT_EQ(text(Value(a)),
            R"({"@ZGKGraphNode":{"@id":"@ZGKGraphNode:0","inputs":[{"@ZGKGraphNode":{"inputs":{"@ref":"@ZGKGraphNode:0"},)"
            R"("name":"b"}}],"name":"a"}})");
  // The nodes hold each other, and with counted references neither would be freed without this.
  a->inputs = Value();

  auto loop = makeArray({Value(Date{})});
  // An array is written without a name or an id that a reference could use, so one that holds
  // itself cannot be expressed and must give an error.
  loop->push_back(Value(loop));
  loop->push_back(Value(loop));
  Ref<Error> error;
  EXPECT_TRUE(ZVJSONArchiver::archivedDataWithRootObject(Value(loop), false, &error).isNull());
  ASSERT_TRUE(error);
  EXPECT_TRUE(error->localizedDescription().contains("contains itself")) << error->localizedDescription().toStdString();
  // Empties the array so that it no longer keeps itself alive.
  loop->clear();
}

TEST_F(ZVJSONArchiverTest, RootsWithoutJSONTextFail) {
  // The root must become an array or a dictionary. Nothing, a bare string, a bare number and an
  // object that is not archived all fail with null data and an error.
  for (const Value& root : {Value(), Value("bare"), Value(3), Value(make<test::XMLTestPlain>())}) {
    Ref<Error> error;
    EXPECT_TRUE(ZVJSONArchiver::archivedDataWithRootObject(root, false, &error).isNull());
    EXPECT_TRUE(error) << root.description().toStdString();
  }
  // Deeper than the JSON writer allows.
  Value deep = Value(makeArray());
  // Ends with 601 arrays inside each other. The limit must come back as an error, not as text that
  // is cut short.
  for (int i = 0; i < 600; ++i) deep = Value(makeArray({deep, Value(Date{})}));
  Ref<Error> error;
  EXPECT_TRUE(ZVJSONArchiver::archivedDataWithRootObject(deep, false, &error).isNull());
  EXPECT_TRUE(error);
}

// Asking for the data must not use up the encoded result: the second call gives the same bytes,
// and the property list is still there afterwards.
TEST_F(ZVJSONArchiverTest, EncodedDataCanBeAskedAgain) {
  auto archiver = make<ZVJSONArchiver>();
  archiver->encodeRootObject(Value(makeArray({Value(node("x"))})));
  const QByteArray first = archiver->encodedData();
  EXPECT_EQ(archiver->encodedData(), first);
  EXPECT_TRUE(archiver->rootPropertyList().isArray());
}

}  // namespace
}  // namespace vg
