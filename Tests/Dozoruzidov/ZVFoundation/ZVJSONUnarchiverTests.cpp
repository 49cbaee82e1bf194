/*
 * Checks that JSON archives turn back into the values and object graphs they describe, and that
 * broken archives turn into nil, null or zero. Tests either write a graph and read it back through
 * roundTrip, or feed the reader hand-written text and fixture files. Class prefixes and class-name
 * mappings set through static calls outlive a single reader, so a test that changes them has to
 * undo it or leave it to the fixture's tear-down. Graphs with cycles are cut by hand at the end,
 * because the nodes refer to one another.
 */
#include "Dozoruzidov/ZVFoundation/ZVJSONUnarchiver.h"

#include <gtest/gtest.h>

#include <QFile>

#include "Dozoruzidov/ZVFoundation/ZVJSONArchiver.h"
#include "JSONArchiveTestModel.h"
#include "Platform/Foundation/IndexPath.h"
#include "TestSupport.h"
#include "XMLArchiveTestModel.h"

namespace vg {
namespace {

using test::GraphNode;
using test::JSONTestProbe;
using test::ZGKGraphNode;

class ZVJSONUnarchiverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::registerJSONTestClasses();
    test::registerXMLTestClasses();
  }
  // Both prefixes are static settings, so one left over from a test would change which class the
  // next test gets for the same stored name.
  void TearDown() override {
    ZVJSONUnarchiver::setClassPrefix({});
    ZVJSONArchiver::setClassPrefix({});
  }

  // A fixture that can't be opened gives an empty array. The reader treats empty text as an error,
  // so the caller sees a nil root and stops at its first ASSERT on it.
  static QByteArray fixture(const char* name) {
    QFile f(test::sourceDir() + "/Tests/Dozoruzidov/ZVFoundation/Fixtures/JSON/" + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  static Value read(const QByteArray& text, Ref<Error>* error = nullptr) {
    return ZVJSONUnarchiver::unarchivedRootObjectFromData(text, error);
  }
  // An archiving error is recorded with EXPECT, which does not stop the test: reading goes on with
  // whatever data came back. Callers therefore still have to check the returned value.
  static Value roundTrip(const Value& root) {
    Ref<Error> error;
    QByteArray data = ZVJSONArchiver::archivedDataWithRootObject(root, false, &error);
    EXPECT_FALSE(error) << (error ? error->localizedDescription().toStdString() : "");
    return read(data);
  }
};

TEST_F(ZVJSONUnarchiverTest, EveryValueKindRoundTrips) {
  auto inner = make<ZGKGraphNode>();
  inner->name = "inner";
  auto probe = make<JSONTestProbe>();
  probe->flag = true;
  // The extremes catch narrowing on the way. INT64_MAX is 2^63 - 1, which a double can't hold, so
  // a path through floating point would not give it back.
  probe->count = INT32_MIN;
  probe->integer = INT64_MAX;
  // This and the next value have no exact binary form and are compared with plain equality below,
  // so the archive must carry enough digits to rebuild the same bits.
  probe->ratio = 0.1f;
  probe->real = -1.0 / 3.0;
  probe->point = makePoint(-1.5, 1e20);
  probe->size = makeSize(0, 2);
  probe->rect = makeRect(1, 2, 3, 4);
  // The explicit length is needed: the first byte is zero, and a constructor that looks for the
  // terminator would produce an empty array.
  probe->bytes = QByteArray("\x00\x01\xfe", 3);
  const Date date = Date::fromUnix(1777284930.25);
  // Items 0 to 7 are plain values. Items 8, 9 and the dictionary's "k" all refer to the same inner
  // node, which tests that sharing survives.
  probe->value = Value(makeArray({Value("text \u00e9\"\\"), Value(""), Value::null(), Value(makePoint(1, 2)),
                                  Value(makeSize(3, 4)), Value(makeRect(5, 6, 7, 8)), Value(date),
                                  Value::data("raw"), Value(inner), Value(inner),
                                  Value(makeDictionary({{"k", Value(inner)}, {"n", Value(2)}}))}));
  Value back = roundTrip(Value(probe));
  auto* copy = back.as<JSONTestProbe>();
  ASSERT_TRUE(copy);
  EXPECT_TRUE(copy->flag);
  EXPECT_EQ(copy->count, INT32_MIN);
  EXPECT_EQ(copy->integer, INT64_MAX);
  EXPECT_EQ(copy->ratio, 0.1f);
  EXPECT_EQ(copy->real, -1.0 / 3.0);
  EXPECT_EQ(copy->point, probe->point);
  EXPECT_EQ(copy->size, probe->size);
  EXPECT_EQ(copy->rect, probe->rect);
  EXPECT_EQ(copy->bytes, probe->bytes);
  ASSERT_TRUE(copy->value.isArray());
  const ValueArray& items = *copy->value.array();
  ASSERT_EQ(items.size(), 11u);
  // Only the first eight can be compared with the originals by value. The rest hold newly created
  // objects, checked by identity below.
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(items[i], (*probe->value.array())[i]) << i;
  EXPECT_EQ(items[3].type(), Value::Type::Point);
  EXPECT_EQ(items[6].date(), date);
  auto* innerCopy = items[8].as<ZGKGraphNode>();
  ASSERT_TRUE(innerCopy);
  EXPECT_EQ(innerCopy->name, "inner");
  EXPECT_EQ(items[9].object(), innerCopy);  // one object, not two copies
  EXPECT_EQ(items[10].dictionary()->get("k").object(), innerCopy);
}

TEST_F(ZVJSONUnarchiverTest, URLsReadAsURLsAndRoundTrip) {
  const Value stored = read(R"({"@URL": "https://example.com/a%20b?q=1"})");
  auto* url = stored.as<URL>();
  ASSERT_TRUE(url);
  EXPECT_EQ(url->absoluteString(), "https://example.com/a%20b?q=1");
  EXPECT_TRUE(roundTrip(Value(url)).isEqual(Value(url)));
  // An empty string, a number and a host with an unclosed bracket: a form that can't make a URL
  // gives nil, not an empty URL object.
  for (const char* bad : {R"({"@URL": ""})", R"({"@URL": 5})", R"({"@URL": "http://[bad"})"}) EXPECT_TRUE(read(bad).isNil()) << bad;
}

TEST_F(ZVJSONUnarchiverTest, NumbersReadWithTheReadersTypeCodes) {
  Value v = read(R"([1, -2, 2.5, 1e300, true, false, 18446744073709551615, 0.1])");
  ASSERT_TRUE(v.isArray());
  const ValueArray& n = *v.array();
  // Booleans keep their own code 'c' instead of turning into integers. 18446744073709551615 is
  // 2^64 - 1, too large for the signed 'q', so it must come back as 'Q'.
  const char codes[] = {'q', 'q', 'd', 'd', 'c', 'c', 'Q', 'd'};
  ASSERT_EQ(n.size(), std::size(codes));
  for (size_t i = 0; i < n.size(); ++i) EXPECT_EQ(n[i].numberType(), codes[i]) << i;
  EXPECT_EQ(n[6].toUInt64(), UINT64_MAX);

  // Scalar readings of what is stored: numbers, strings, null, wrong kinds.
  struct Case {
    const char* stored;
    bool flag;
    int32_t count;
    int64_t integer;
    double real;
  };
  // Each row gives one stored text and its four readings. -7.9 is cut toward zero to -7, and 1e300
  // is held at the largest value of each integer type. The string "42" is parsed as a number,
  // while "yes" counts as true but as 0 in the numeric readings. Null, arrays and dictionaries
  // read as false and 0.
  const Case cases[] = {
      {"true", true, 1, 1, 1},       {"false", false, 0, 0, 0},   {"\"yes\"", true, 0, 0, 0},
      {"\"42\"", true, 42, 42, 42},  {"null", false, 0, 0, 0},    {"[1]", false, 0, 0, 0},
      {"{\"a\": 1}", false, 0, 0, 0}, {"-7.9", true, -7, -7, -7.9}, {"1e300", true, INT32_MAX, INT64_MAX, 1e300},
      {"\"T\"", true, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // The same text goes under four keys, so one archive runs it through four typed readings. For
    // -7.9 the object holds "flag": -7.9, "count": -7.9 and so on.
    const QByteArray text = QByteArray(R"({"@JSONTestProbe": {"flag": )") + c.stored + ", \"count\": " + c.stored +
                            ", \"integer\": " + c.stored + ", \"real\": " + c.stored + "}}";
    const Value root = read(text);
    auto* p = root.as<JSONTestProbe>();
    ASSERT_TRUE(p) << c.stored;
    EXPECT_EQ(p->flag, c.flag) << c.stored;
    EXPECT_EQ(p->count, c.count) << c.stored;
    EXPECT_EQ(p->integer, c.integer) << c.stored;
    EXPECT_EQ(p->real, c.real) << c.stored;
  }
}

TEST_F(ZVJSONUnarchiverTest, HandWrittenGraphWithForwardReferencesAndSpecialForms) {
  // The same archive is read twice, and only the class chosen for the stored names may differ. The
  // node pointers below have type ZGKGraphNode in both rounds.
  for (const char* prefix : {"ZGK", ""}) {
    ZVJSONUnarchiver::setClassPrefix(prefix);
    Value root = read(fixture("graph.json"));
    auto* output = root.as<ZGKGraphNode>();
    ASSERT_TRUE(output) << prefix;
    // With the prefix the stored name is the prefixed class; without it the bare one.
    EXPECT_EQ(&output->objectClass(), *prefix ? &ZGKGraphNode::staticClass() : &GraphNode::staticClass());
    EXPECT_EQ(output->name, "output");
    const ValueArray& inputs = *output->inputs.array();
    ASSERT_EQ(inputs.size(), 6u);
    auto* blur = inputs[0].as<ZGKGraphNode>();
    ASSERT_TRUE(blur);
    EXPECT_EQ(blur->name, "blur");
    EXPECT_EQ(inputs[1].object(), blur);  // the reference met first and the definition agree
    EXPECT_EQ(output->owner.object(), blur);
    EXPECT_TRUE(inputs[2].isNull());  // an unknown class
    EXPECT_TRUE(inputs[3].isNull());  // "@Value" has no reader
    EXPECT_EQ(inputs[4], Value(makeArray({Value(1), Value("a"), Value::null(), Value(true), Value(2.5)})));
    DictionaryPtr plain = inputs[5].dictionary()->get("plain").dictionary();
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->get("a"), Value(1));
    // References are also resolved deep inside plain containers, here in an array within a
    // dictionary within the inputs.
    EXPECT_EQ(plain->get("b").array()->front().object(), blur);

    const ValueArray& forms = *blur->inputs.array();
    ASSERT_EQ(forms.size(), 7u);
    EXPECT_EQ(forms[0].point(), makePoint(1.5, 2));
    EXPECT_EQ(forms[1].size(), makeSize(3, 4));
    EXPECT_EQ(forms[2].rect(), makeRect(1, 2, 3, 4));
    EXPECT_EQ(forms[3].dataValue(), "hello");  // the blank inside the base64 text is skipped
    EXPECT_EQ(forms[4].date(), Date::fromUnix(1777284930.25));
    auto* url = forms[5].as<URL>();
    ASSERT_TRUE(url);
    EXPECT_EQ(url->absoluteString(), "file:///tmp/a%20b");
    EXPECT_EQ(forms[6].dataValue(), "hi");
  }
}

TEST_F(ZVJSONUnarchiverTest, OlderFormNamedGeometryAndOldClassNames) {
  ZVJSONUnarchiver::setClassForClassName(&JSONTestProbe::staticClass(), "OldProbe");
  Value root = read(fixture("legacy.json"));
  // Passing nullptr removes the mapping. It happens before the first ASSERT, since a failed one
  // leaves the test and would otherwise keep the old name mapped for later tests.
  ZVJSONUnarchiver::setClassForClassName(nullptr, "OldProbe");
  EXPECT_FALSE(ZVJSONUnarchiver::classForClassName("OldProbe"));

  auto* probe = root.as<JSONTestProbe>();
  ASSERT_TRUE(probe);
  EXPECT_TRUE(probe->flag);
  EXPECT_EQ(probe->count, 7);
  EXPECT_EQ(probe->integer, 42);
  EXPECT_EQ(probe->ratio, 0.25f);
  EXPECT_EQ(probe->real, -1e-3);
  EXPECT_EQ(probe->point, makePoint(3, 4));
  EXPECT_EQ(probe->size, makeSize(5, 0));
  EXPECT_EQ(probe->rect, makeRect(1, 2, 3, 4));
  EXPECT_EQ(probe->bytes, "abc");
  auto* inner = probe->value.as<JSONTestProbe>();
  ASSERT_TRUE(inner);
  EXPECT_TRUE(inner->flag);
  EXPECT_EQ(inner->count, 42);
  EXPECT_EQ(inner->value.object(), probe);  // the cycle back to the outer object
  // The outer probe holds inner and inner holds the outer one. Clearing one side lets the pair be
  // released.
  inner->value = Value();
}

// Each step adds a stronger rule for the same stored name "GraphNode": the bare name, then the
// prefixed name, then the static mapping, then the mapping set on one reader. The earlier rules
// stay in force, so each result shows which one wins.
TEST_F(ZVJSONUnarchiverTest, ClassLookupOrder) {
  const QByteArray text = R"({"@GraphNode": {"name": "n"}})";
  // A root that is not an object gives nullptr, so a failed read shows up as a mismatch instead of
  // a crash.
  auto classOf = [&](const Ref<ZVJSONUnarchiver>& u) {
    const Value root = u->decodeObjectForKey("root");
    return root.object() ? &root.object()->objectClass() : nullptr;
  };
  EXPECT_EQ(classOf(ZVJSONUnarchiver::createForReadingFromData(text)), &GraphNode::staticClass());
  ZVJSONUnarchiver::setClassPrefix("ZGK");
  EXPECT_EQ(classOf(ZVJSONUnarchiver::createForReadingFromData(text)), &ZGKGraphNode::staticClass());
  ZVJSONUnarchiver::setClassForClassName(&GraphNode::staticClass(), "GraphNode");
  EXPECT_EQ(classOf(ZVJSONUnarchiver::createForReadingFromData(text)), &GraphNode::staticClass());
  auto u = ZVJSONUnarchiver::createForReadingFromData(text);
  u->setInstanceClassForClassName(&ZGKGraphNode::staticClass(), "GraphNode");
  EXPECT_EQ(classOf(u), &ZGKGraphNode::staticClass());
  // The mapping must go before the round trip below, which relies on the reader prefix set
  // earlier. Left in place, it would keep sending a stored "GraphNode" to the bare class.
  ZVJSONUnarchiver::setClassForClassName(nullptr, "GraphNode");

  // An archive written with the prefix reads back with it.
  ZVJSONArchiver::setClassPrefix("ZGK");
  auto node = make<ZGKGraphNode>();
  node->name = "n";
  EXPECT_EQ(&roundTrip(Value(node)).object()->objectClass(), &ZGKGraphNode::staticClass());
}

TEST_F(ZVJSONUnarchiverTest, FailedOrMissingDefinitionsAreNeverHandedOut) {
  Value root = read(fixture("forward-failures.json"));
  ASSERT_TRUE(root.isArray());
  const ValueArray& items = *root.array();
  ASSERT_EQ(items.size(), 9u);
  // Inside an array a refused object leaves a null element, so later items keep their indexes. As
  // a member value it reads as nil, as the inputs check further down shows.
  for (size_t i = 0; i < 7; ++i) EXPECT_TRUE(items[i].isNull()) << i;
  auto* late = items[7].as<ZGKGraphNode>();
  ASSERT_TRUE(late);
  EXPECT_EQ(late->name, "late");
  EXPECT_TRUE(late->inputs.isNil());  // the refused object, not an empty instance of it
  EXPECT_EQ(items[8].object(), late);
}

TEST_F(ZVJSONUnarchiverTest, CyclesWrittenAsReferencesReadBack) {
  auto a = make<ZGKGraphNode>();
  auto b = make<ZGKGraphNode>();
  a->name = "a";
  b->name = "b";
  a->inputs = Value(makeArray({Value(b)}));
  b->inputs = Value(a);
  Value back = roundTrip(Value(a));
  // The original cycle is cut only after archiving, because the writer still needs a's inputs to
  // reach b.
  a->inputs = Value();
  auto* a2 = back.as<ZGKGraphNode>();
  ASSERT_TRUE(a2);
  auto* b2 = a2->inputs.array()->front().as<ZGKGraphNode>();
  ASSERT_TRUE(b2);
  EXPECT_EQ(b2->name, "b");
  EXPECT_EQ(b2->inputs.object(), a2);
  b2->inputs = Value();
}

TEST_F(ZVJSONUnarchiverTest, MalformedInputFailsCleanly) {
  // "fragment" and 42 are valid JSON values, yet they are refused too: the root must be an array
  // or a dictionary.
  for (const char* text : {"", "{", "[1,]", "\"fragment\"", "42", "{\"a\" 1}", "\xff\xfe", "[1] trailing"}) {
    Ref<Error> error;
    auto u = ZVJSONUnarchiver::createForReadingFromData(text, &error);
    EXPECT_TRUE(error) << text;
    // Even after an error the reader object exists and answers with nil, false or a zero point, so
    // callers may query it without testing the error first.
    EXPECT_TRUE(u->propertyList().isNil());
    EXPECT_TRUE(u->decodeObjectForKey("root").isNil());
    EXPECT_FALSE(u->decodeBoolForKey("root"));
    EXPECT_EQ(u->decodePointForKey("root"), Point{});
  }

  // Wrong kinds and unknown classes become nil or 0; reading goes on.
  struct Case {
    const char* json;
    // True in each row: a value that is present but can't be read still counts as present.
    bool hasValue;
  };
  // Base64 carries 6 bits a character, so "A", and the fifth character of "AAAAA", are too little
  // for a byte. Other rows use a misplaced "=", dates that can't be read, unknown or unsuitable
  // classes, and members of the wrong kind.
  const Case cases[] = {
      {R"({"@JSONTestProbe": {"value": {"@Data": 5}, "point": "str", "bytes": [1], "count": [1]}})", true},
      {R"({"@JSONTestProbe": {"value": {"@Date": "yesterday"}, "size": {"width": "x"}}})", true},
      {R"({"@JSONTestProbe": {"value": {"@Date": "2026-04-27T10:15:30"}, "rect": 7}})", true},
      {R"({"@JSONTestProbe": {"value": {"@Data": "=abc"}, "point": [null, {}]}})", true},
      {R"({"@JSONTestProbe": {"value": {"@Data": "A"}}})", true},
      {R"({"@JSONTestProbe": {"value": {"@Data": "AAAAA"}}})", true},
      {R"({"@JSONTestProbe": {"value": {"@NoSuchClass": {}}, "flag": {"a": true}}})", true},
      {R"({"@JSONTestProbe": {"value": {"@XMLTestPlain": {}}}})", true},
      {R"({"@JSONTestProbe": {"value": {"@JSONTestProbe": 5}}})", true},
      {R"({"@JSONTestProbe": {"value": {"@URL": "http://[bad"}}})", true},
      {R"({"@JSONTestProbe": {"value": {"@class": 5}}})", true},
      {R"({"@JSONTestProbe": {"value": {"@Coder": {}}}})", true},
  };
  for (const Case& c : cases) {
    const Value root = read(c.json);
    auto* p = root.as<JSONTestProbe>();
    ASSERT_TRUE(p) << c.json;
    EXPECT_EQ(p->hasValue, c.hasValue) << c.json;
    // Either outcome is accepted for a refused form: nil, or the form read as an ordinary
    // dictionary. An object, string or partly decoded data would fail.
    EXPECT_TRUE(p->value.isNil() || p->value.isDictionary()) << c.json << " " << p->value.description().toStdString();
    EXPECT_EQ(p->point, Point{}) << c.json;
    EXPECT_EQ(p->size, Size{}) << c.json;
    EXPECT_EQ(p->rect, Rect{}) << c.json;
    EXPECT_TRUE(p->bytes.isEmpty()) << c.json;
    EXPECT_EQ(p->count, 0) << c.json;
    EXPECT_FALSE(p->flag) << c.json;
  }
  // containsValueForKey sees a member that holds null; a missing key reads as nothing.
  const Value root = read(R"({"@JSONTestProbe": {"value": null, "point": [3]}})");
  auto* p = root.as<JSONTestProbe>();
  ASSERT_TRUE(p);
  EXPECT_TRUE(p->hasValue);
  EXPECT_TRUE(p->value.isNull());
  // A short array fills what it has: [3] sets x to 3, and the missing y becomes 0.
  EXPECT_EQ(p->point, makePoint(3, 0));
}

TEST_F(ZVJSONUnarchiverTest, LongReferenceChainsDoNotExhaustTheStack) {
  // Each definition refers forward to the next: the reader follows 3,000 of them.
  QByteArray text = "[";
  const int n = 3000;
  for (int i = 0; i < n; ++i) {
    // Node i carries id i and refers to i + 1, so node 0 asks for node 1 before its definition has
    // been met, and so on down the chain.
    text += QByteArray(R"({"@ZGKGraphNode": {"@id": "@ZGKGraphNode:)") + QByteArray::number(i) +
            R"(", "inputs": {"@ref": "@ZGKGraphNode:)" + QByteArray::number(i + 1) + "\"}}},";
  }
  // The last node, number 3000, has no inputs and ends the chain, making 3001 elements. It also
  // takes no comma, as a trailing one is a syntax error for this reader.
  text += R"({"@ZGKGraphNode": {"@id": "@ZGKGraphNode:)" + QByteArray::number(n) + "\"}}]";
  Value root = read(text);
  ASSERT_TRUE(root.isArray());
  ASSERT_EQ(root.array()->size(), size_t(n + 1));
  EXPECT_EQ(root.array()->front().as<ZGKGraphNode>()->inputs.object(), (*root.array())[1].object());
  // Release the chain from its end so that no destructor recurses 3,000 deep.
  for (auto it = root.array()->rbegin(); it != root.array()->rend(); ++it) it->as<ZGKGraphNode>()->inputs = Value();
}

}  // namespace
}  // namespace vg
