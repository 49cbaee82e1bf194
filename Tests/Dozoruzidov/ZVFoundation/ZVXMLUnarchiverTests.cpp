/*
 * Reads archives and checks the objects, scalars and warnings that come back. Input is either XML
 * text given in the test, a fixture file, or a file the archiver has just written, so that the
 * round-trip tests cover both directions together. Decoding starts at the root element and turns
 * elements into objects through class names, prefixes and registered decoders; what cannot be
 * decoded becomes nil or is dropped, mostly with a warning record. The class-wide tables and hooks
 * are cleared before the assertions that could end a test early.
 */
#include "Dozoruzidov/ZVFoundation/ZVXMLUnarchiver.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>
#include <zlib.h>

#include <QFile>
#include <set>

#include "Dozoruzidov/ZVFoundation/ZVXMLArchiver.h"
#include "Dozoruzidov/ZVFoundation/ZVXMLArchiverFormat.h"
#include "Platform/Foundation/IndexPath.h"
#include "TestSupport.h"
#include "XMLArchiveTestModel.h"

namespace vg {
namespace {

using test::makeNode;
using test::XMLTestNode;

class ZVXMLUnarchiverTest : public ::testing::Test {
 protected:
  // Decoding finds classes by name, so the test classes must be registered before a test reads
  // anything. The result of staticClass is dropped; it is called for its effect alone.
  void SetUp() override {
    test::registerXMLTestClasses();
    Coder::staticClass();
  }

  static QString fixture(const char* name) {
    return test::sourceDir() + "/Tests/Dozoruzidov/ZVFoundation/Fixtures/XML/" + name;
  }
  static QByteArray fixtureBytes(const char* name) {
    // A missing fixture gives empty bytes, which do not parse, so the test then stops at its
    // assertion on the root object.
    QFile f(fixture(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  // Reads a fixture or text; `warnings` collects the warning records as "type: description".
  static Value read(const QByteArray& text, std::set<std::string>* warnings = nullptr, const QString& prefix = {}) {
    ArrayPtr records = makeArray();
    // The records array is fresh for each read, so the warnings collected belong to this input
    // alone. A set forgets order and repeats; tests that count records pass their own array.
    Value root = ZVXMLUnarchiver::unarchiveObjectWithDataCustomNamespacePrefixUrlWarnings(text, prefix, {}, records);
    if (warnings) {
      for (const Value& r : *records)
        warnings->insert((r.valueForKey("type").string() + ": " + r.valueForKey("description").string()).toStdString());
    }
    return root;
  }

  // Writes and reads with the same "xg" prefix, as a root written with one prefix is not
  // recognised under another. A failed write returns nil, which the caller sees as a failed read;
  // a null warnings array means that none are wanted.
  static Value roundTrip(const Value& root, const QString& path) {
    if (!ZVXMLArchiver::archiveRootObjectToFileCustomNamespacePrefixUrl(root, path, "xg", zvxml::XGNamespaceURI))
      return {};
    return ZVXMLUnarchiver::unarchiveObjectWithFileCustomNamespacePrefixUrlWarnings(path, "xg", {}, nullptr);
  }

  // GoogleTest builds a new fixture object for each test, so every test has its own folder and
  // file names may repeat between tests.
  test::TemporaryFolder m_folder;
};

TEST_F(ZVXMLUnarchiverTest, EveryValueKindRoundTrips) {
  auto inner = makeNode("inner");
  // The name holds a two-byte character, the XML special characters and a percent sign, so that
  // both layers of escaping must be undone in the right order.
  auto node = makeNode("top \u00e9&<>%");
  node->flag = true;
  node->count = INT32_MIN;
  node->big = INT64_MIN;
  node->ratio = 0.1f;
  // One third has no finite decimal or binary form, so the exact comparison below holds only if
  // enough digits are written.
  node->precise = -1.0 / 3.0;
  // One number for each of several type codes, including the unsigned kinds and the largest 64-bit
  // value, which would turn negative if it were read as signed.
  const Value numbers[] = {Value(true), Value(-5), Value(4000000000u), Value(int64_t(1) << 60), Value(~uint64_t(0)),
                           Value::number(-7, 'l'), Value::unsignedNumber(7, 'L'), Value(0.1f), Value(1e-300)};
  ArrayPtr items = makeArray({Value("text"), Value(""), Value::null(), Value(makePoint(-1.5, 1e20)),
                              Value(makeDictionary({{"inner", Value(inner)}, {"list", Value(makeArray({Value(1)}))}}))});
  // The numbers follow five other items, which is why they are looked up from index 5 on below.
  for (const Value& n : numbers) items->push_back(n);
  node->child = Value(items);
  // The node is also held by the dictionary inside the child array, so reading must restore one
  // object reachable by two ways.
  node->partner = Value(inner);

  // The same graph goes through the plain and the compressed form.
  for (const char* name : {"all.xml", "all.xml.gz"}) {
    Value back = roundTrip(Value(node), m_folder.file(name));
    auto* copy = back.as<XMLTestNode>();
    ASSERT_TRUE(copy) << name;
    EXPECT_EQ(copy->name, node->name);
    EXPECT_EQ(copy->flag, true);
    EXPECT_EQ(copy->count, INT32_MIN);
    EXPECT_EQ(copy->big, INT64_MIN);
    EXPECT_EQ(copy->ratio, 0.1f);
    EXPECT_EQ(copy->precise, -1.0 / 3.0);
    ASSERT_TRUE(copy->child.isArray());
    const ValueArray& got = *copy->child.array();
    // The size is asserted first because the fixed indexes below would otherwise reach past the
    // end.
    ASSERT_EQ(got.size(), items->size());
    EXPECT_EQ(got[0].string(), "text");
    // An empty string has to come back as a string and not as nil.
    EXPECT_TRUE(got[1].isString());
    EXPECT_TRUE(got[2].isNull());
    EXPECT_EQ(got[3].point(), makePoint(-1.5, 1e20));
    auto* innerCopy = got[4].dictionary()->get("inner").as<XMLTestNode>();
    ASSERT_TRUE(innerCopy);
    EXPECT_EQ(innerCopy->name, "inner");
    EXPECT_EQ(copy->partner.object(), innerCopy);  // the same object, not a copy
    EXPECT_EQ(got[4].dictionary()->get("list"), Value(makeArray({Value(1)})));
    for (size_t i = 0; i < std::size(numbers); ++i) {
      EXPECT_EQ(got[5 + i], numbers[i]) << i;
      // Equality of values ignores the type code, so the code is compared separately.
      EXPECT_EQ(got[5 + i].numberType(), numbers[i].numberType()) << i;
    }
  }
}

TEST_F(ZVXMLUnarchiverTest, IndexPathsReadAndRoundTrip) {
  // Children without a value are skipped; positions are read as long integers.
  const std::pair<QByteArray, std::vector<int64_t>> cases[] = {
      {"<zv:index-path><zv:index zva:value='3'/><zv:index/><zv:index zva:value='-2'/>"
       "<zv:index zva:value='8589934592'/></zv:index-path>",
       {3, -2, int64_t(1) << 33}},
      {"<zv:index-path/>", {}},
  };
  // The first text has four children but gives three positions: the child without a value is
  // skipped, and 8589934592, which is 2 to the power of 33, would not survive a 32-bit reading. An
  // empty element gives a path without positions, not nil.
  for (const auto& [text, indexes] : cases) {
    std::set<std::string> warnings;
    // Kept in a variable because the pointer taken from it below does not own the path.
    const Value read1 = read(text, &warnings);
    auto* path = read1.as<IndexPath>();
    ASSERT_TRUE(path) << text.constData();
    EXPECT_EQ(path->indexes(), indexes) << text.constData();
    EXPECT_TRUE(warnings.empty());
    const Value original(make<IndexPath>(indexes));
    // The path is wrapped in an array, so it is written and read as an item and not as the root.
    EXPECT_TRUE(roundTrip(Value(makeArray({original})), m_folder.file("path.xml")).isEqual(Value(makeArray({original}))));
  }
}

// The graph has two cycles, a node holding itself and a node pointing back at the root. Reading
// can join them only if an object is known by its identifier before its own contents are decoded.
TEST_F(ZVXMLUnarchiverTest, SharedObjectsAndCyclesComeBackAsOneObject) {
  auto shared = makeNode("shared");
  auto self = makeNode("self");
  self->child = Value(self);
  auto top = makeNode("top", Value(makeArray({Value(shared), Value(self), Value(shared)})));
  top->partner = Value(shared);
  shared->partner = Value(top);  // a cycle back to the root
  Value back = roundTrip(Value(top), m_folder.file("cycles.xml"));
  // The original cycles are cut once the file has been read, and ahead of the assertions, so they
  // do not keep the objects alive if the test stops early.
  shared->partner = Value();
  self->child = Value();

  auto* copy = back.as<XMLTestNode>();
  ASSERT_TRUE(copy);
  const ValueArray& items = *copy->child.array();
  ASSERT_EQ(items.size(), 3u);
  // Addresses are compared, since two equal copies would look the same by content.
  EXPECT_EQ(items[0].object(), items[2].object());
  EXPECT_EQ(copy->partner.object(), items[0].object());
  EXPECT_EQ(items[0].as<XMLTestNode>()->partner.object(), copy);
  EXPECT_EQ(items[1].as<XMLTestNode>()->child.object(), items[1].object());
  items[0].as<XMLTestNode>()->partner = Value();  // break the cycles
  items[1].as<XMLTestNode>()->child = Value();
}

TEST_F(ZVXMLUnarchiverTest, ReferencesResolveOnlyToObjectsAlreadyDecoded) {
  std::set<std::string> warnings;
  Value root = read(fixtureBytes("references.xml"), &warnings);
  auto* top = root.as<XMLTestNode>();
  ASSERT_TRUE(top);
  const ValueArray& items = *top->child.array();
  ASSERT_EQ(items.size(), 2u);  // the early, the empty and the unknown references are nil
  auto* shared = items[0].as<XMLTestNode>();
  ASSERT_TRUE(shared);
  EXPECT_EQ(shared->name, "shared");
  EXPECT_EQ(items[1].object(), shared);
  EXPECT_EQ(top->partner.object(), shared);
  // The root is still being decoded when this back reference is met, so an object counts as known
  // from the moment its decoding starts.
  EXPECT_EQ(shared->partner.object(), top);
  // References that lead nowhere are dropped silently and leave no warning.
  EXPECT_TRUE(warnings.empty());
  // The shared node points back at the root that holds it; clearing this ends the cycle.
  shared->partner = Value();
}

TEST_F(ZVXMLUnarchiverTest, OldClassNamesAndLegacyPropertyMapsRead) {
  // The table is class-wide and maps an old element name to a present class. It is cleared
  // directly after the read, before any assertion can leave the test.
  ZVXMLUnarchiver::setClassForClassName(&XMLTestNode::staticClass(), "old-node");
  ArrayPtr warnings = makeArray();
  Value root = ZVXMLUnarchiver::unarchiveObjectWithFileCustomNamespacePrefixUrlWarnings(fixture("legacy-names.xml"),
                                                                                        "xg", {}, warnings);
  ZVXMLUnarchiver::setClassForClassName(nullptr, "old-node");
  EXPECT_FALSE(ZVXMLUnarchiver::classForClassName("old-node"));

  auto* top = root.as<XMLTestNode>();
  ASSERT_TRUE(top);
  EXPECT_EQ(top->name, "legacy root");
  const ValueArray& items = *top->child.array();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].as<XMLTestNode>()->name, "unprefixed");
  auto* oldMap = items[1].as<XMLTestNode>();
  ASSERT_TRUE(oldMap && oldMap->child.isDictionary());
  // Keys come back in the order of the entries in the file.
  EXPECT_EQ(oldMap->child.dictionary()->keys(), QStringList({"title", "size"}));
  EXPECT_EQ(oldMap->child.dictionary()->get("size"), Value(2.5));
  ASSERT_TRUE(items[2].isDictionary());
  EXPECT_EQ(items[2].dictionary()->keys(), QStringList({"a"}));
  EXPECT_EQ(items[2].dictionary()->get("a"), Value(2));  // a later entry replaces an earlier one
  ASSERT_EQ(warnings->size(), 1u);                       // the empty entry
  EXPECT_EQ(warnings->front().valueForKey("description").string(), "No current element");
}

// A bad object does not stop the read. In an array it is dropped and the later items move up,
// while a scalar of the wrong kind falls back to an empty string or zero.
TEST_F(ZVXMLUnarchiverTest, BadObjectsBecomeNilWithOneWarningEach) {
  std::set<std::string> warnings;
  Value root = read(fixtureBytes("warnings.xml"), &warnings);
  auto* node = root.as<XMLTestNode>();
  ASSERT_TRUE(node);
  const ValueArray& items = *node->child.array();
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].string(), "kept");
  EXPECT_EQ(items[1], Value(12));
  EXPECT_EQ(items[1].numberType(), 'q');  // unknown type code: a long long
  // A number with code 'd' keeps that code even though its value reads as 0.
  EXPECT_EQ(items[2].numberType(), 'd');
  EXPECT_EQ(items[2].toDouble(), 0);
  EXPECT_EQ(items[3], Value(0));
  EXPECT_TRUE(node->name.isEmpty());  // a number where a string was expected
  EXPECT_EQ(node->count, 0);          // a string where a number was expected
  EXPECT_EQ(node->precise, 0);        // out of range
  // The set is compared as a whole, so a missing warning and an extra one both fail. Where the
  // element's name leads to no class, the text says "(null)".
  EXPECT_EQ(warnings, (std::set<std::string>{
                          "Invalid object: Invalid object of class (null) ignored.",
                          "Undecodable class: Unknown object class found:NSDate.",
                          "Invalid object: Invalid object of class NSString ignored.",
                          "Invalid object: Invalid object of class NSValue ignored.",
                          "Undecodable class: Unknown object class found:NSAttributedString.",
                          "Invalid object: Invalid object of class XMLTestPlain ignored.",
                          "Invalid object: Invalid object of class XMLTestRefuser ignored.",
                          "Invalid object: Invalid object of class Coder ignored.",
                      }));
}

// One element is read in two ways. The plain Boolean is true here just for the text "1", so "2"
// and "true" give false; the object form of code "c" gives true for both and false for "0" and
// "FALSE". With code "i" the object stays an integer.
TEST_F(ZVXMLUnarchiverTest, ScalarReadingsFollowTheirTables) {
  struct Case {
    const char* number;
    const char* type;
    bool flag;
    Value flagObject;
  };
  const Case flags[] = {{"1", "c", true, Value(true)},    {"0", "c", false, Value(false)},
                        {"2", "c", false, Value(true)},   {"true", "c", false, Value(true)},
                        {"FALSE", "c", false, Value(false)}, {"1", "i", true, Value(1)}};
  for (const Case& c : flags) {
    QByteArray text = QByteArray("<XMLTestNode><flag><zv:number zva:number=\"") + c.number + "\" zva:type=\"" + c.type +
                      "\"/></flag></XMLTestNode>";
    Value decoded = read(text);
    auto* node = decoded.as<XMLTestNode>();
    ASSERT_TRUE(node) << c.number;
    EXPECT_EQ(node->flag, c.flag) << c.number;
    EXPECT_EQ(node->flagObject, c.flagObject) << c.number;
    // The type code is checked as well, because Value(true) and Value(1) could compare equal.
    EXPECT_EQ(node->flagObject.numberType(), c.flagObject.numberType()) << c.number;
  }
  // The number texts are read leniently: " -12abc" gives -12, with the leading space skipped and
  // the rest ignored, and a plus sign is accepted.
  Value decoded = read(R"(<XMLTestNode>
      <big><zv:number zva:number="4294967296" zva:type="q"/></big>
      <count><zv:number zva:number=" -12abc" zva:type="l"/></count>
      <ratio><zv:number zva:number="+1.5" zva:type="f"/></ratio>
      <child/>
    </XMLTestNode>)");
  auto* node = decoded.as<XMLTestNode>();
  ASSERT_TRUE(node);
  EXPECT_EQ(node->big, int64_t(4294967296));
  // 4294967296 is 2 to the power of 32 and does not fit. The test requires that the value is not
  // kept, without fixing what comes back instead.
  EXPECT_NE(node->bigAsInteger, int64_t(4294967296));  // integers are read as 32 bits
  EXPECT_EQ(node->count, -12);
  EXPECT_EQ(node->ratio, 1.5f);
  EXPECT_TRUE(node->hasChild);  // an empty key element is present
  EXPECT_TRUE(node->child.isNil());
}

// The name is present both with and without the prefix, and the prefixed key must win. The
// dictionary tests the renaming map in the reading direction, from the file's key to the one used
// in memory.
TEST_F(ZVXMLUnarchiverTest, PrefixesAndRenamingMapsApplyToKeys) {
  const QByteArray text = R"(<xg:XMLTestNode>
      <xg:name><zv:string zva:string="prefixed"/></xg:name>
      <name><zv:string zva:string="unprefixed"/></name>
      <xg:child><zv:property-map zva:version="3">
        <zv:property-key zva:value="zv:foreground-color"><zv:number zva:number="1" zva:type="i"/></zv:property-key>
        <zv:property-key zva:value="NSFont"><zv:number zva:number="2" zva:type="i"/></zv:property-key>
        <zv:property-key zva:value="token"><zv:number zva:number="3" zva:type="i"/></zv:property-key>
      </zv:property-map></xg:child>
    </xg:XMLTestNode>)";
  auto unarchiver = ZVXMLUnarchiver::createWithData(text);
  ASSERT_TRUE(unarchiver);
  // The map belongs to this unarchiver and must be pushed before decoding, which is why the test
  // creates the object itself and does not use a static call. "NSFont" is not in the map and is
  // skipped, just as when writing.
  unarchiver->pushNameSwizzler(makeDictionary({{"zv:foreground-color", Value("NSForegroundColor")}}));
  Value decoded = unarchiver->unarchiveObjectWithCustomNamespacePrefixUrlWarnings("xg", {}, nullptr);
  auto* node = decoded.as<XMLTestNode>();
  unarchiver->popNameSwizzler();
  ASSERT_TRUE(node);
  EXPECT_EQ(node->name, "prefixed");
  EXPECT_EQ(node->child.dictionary()->keys(), QStringList({"NSForegroundColor", "token"}));

  // Without the prefix the same element is no class of ours, and keys are unprefixed.
  std::set<std::string> warnings;
  EXPECT_TRUE(read(text, &warnings).isNil());
  EXPECT_EQ(warnings, std::set<std::string>{"Invalid object: Invalid object of class (null) ignored."});
  // A wrong prefix fails like a missing one: the root's name leads to no class.
  EXPECT_TRUE(read(text, nullptr, "zz").isNil());
}

TEST_F(ZVXMLUnarchiverTest, ClassWidePrefixesServeTheShortForms) {
  // Writer and reader keep separate class-wide prefixes, so both are set. The short forms used
  // below take no prefix argument and fall back on these.
  ZVXMLArchiver::setClassCustomNamespacePrefixUrl("xg", zvxml::XGNamespaceURI);
  ZVXMLUnarchiver::setClassCustomNamespacePrefixUrl("xg", {});
  const QString path = m_folder.file("script.xml");
  const bool written = ZVXMLArchiver::archiveRootObjectToFile(Value(makeNode("script")), path);
  Value back = ZVXMLUnarchiver::unarchiveObjectWithFileWarnings(path, nullptr);
  // Both prefixes are cleared before the first assertion, since a leftover one would change the
  // names in later tests.
  ZVXMLArchiver::setClassCustomNamespacePrefixUrl({}, {});
  ZVXMLUnarchiver::setClassCustomNamespacePrefixUrl({}, {});
  ASSERT_TRUE(written);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll().contains("<xg:XMLTestNode zva:oid="));
  ASSERT_TRUE(back.as<XMLTestNode>());
  EXPECT_EQ(back.as<XMLTestNode>()->name, "script");
}

TEST_F(ZVXMLUnarchiverTest, WarningsAreHandedOverWithoutDuplicates) {
  const QByteArray text = "<zv:array><Missing/><Missing/><NSDate/></zv:array>";
  // The caller's array already holds a record equal to one that this read will produce.
  ArrayPtr warnings = makeArray({Value(makeDictionary({{"type", "Invalid object"},
                                                       {"description", "Invalid object of class (null) ignored."}}))});
  Value root = ZVXMLUnarchiver::unarchiveObjectWithDataCustomNamespacePrefixUrlWarnings(text, {}, {}, warnings);
  EXPECT_EQ(root, Value(makeArray()));
  // The two Missing elements share one record and NSDate adds another, which makes 1 + 2 = 3.
  // Repeats are removed within one read and not against what the caller already had.
  EXPECT_EQ(warnings->size(), 3u);  // the caller's record, then this read's two
  // An unreadable input adds no warnings.
  EXPECT_TRUE(ZVXMLUnarchiver::unarchiveObjectWithDataCustomNamespacePrefixUrlWarnings("<a>", {}, {}, warnings).isNil());
  EXPECT_EQ(warnings->size(), 3u);
}

TEST_F(ZVXMLUnarchiverTest, MalformedTextGivesNoUnarchiver) {
  // The two NUL entries give their length, 10 and 5 bytes, because a QByteArray made from a plain
  // C string would end at the first NUL and lose the part being tested.
  const std::pair<const char*, QByteArray> cases[] = {
      {"empty", ""},
      {"white space", "  \n "},
      {"unclosed", "<zv:array><zv:null/>"},
      {"mismatched", "<a></b>"},
      {"stray end tag", "<a/></a>"},
      {"duplicate attribute", "<a x='1' x='2'/>"},
      {"unquoted attribute", "<a x=1/>"},
      {"text outside", "hello <a/>"},
      {"unterminated comment", "<a><!-- </a>"},
      {"unterminated CDATA", "<a><![CDATA[ </a>"},
      {"NUL in text", QByteArray("<a>x\0y</a>", 10)},
      {"NUL after root", QByteArray("<a/>\0", 5)},
      {"bad name", "<1a/>"},
      {"gzip bytes", "\x1f\x8b\x08\x00garbage"},
  };
  for (const auto& [what, text] : cases) EXPECT_FALSE(ZVXMLUnarchiver::createWithData(text)) << what;
  EXPECT_FALSE(ZVXMLUnarchiver::createWithData(QByteArray(zvxml::MaxElementDepth + 1, 'x').replace("x", "<a>")));
  QByteArray crowded = "<a ";
  // Counting from 0 up to and including the limit gives one attribute too many. The names a0, a1
  // and so on differ, so the refusal cannot come from a duplicate attribute.
  for (int i = 0; i <= zvxml::MaxAttributesPerElement; ++i) crowded += "a" + QByteArray::number(i) + "='' ";
  EXPECT_FALSE(ZVXMLUnarchiver::createWithData(crowded + "/>"));
}

TEST_F(ZVXMLUnarchiverTest, DeclarationAloneReadsAsNilWithAWarning) {
  const QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  // Text without a root element still parses, so an unarchiver is made; the problem is reported
  // when decoding finds no element. Malformed text, in contrast, gives no unarchiver at all.
  EXPECT_TRUE(ZVXMLUnarchiver::createWithData(text));
  ArrayPtr warnings = makeArray();
  EXPECT_TRUE(ZVXMLUnarchiver::unarchiveObjectWithDataCustomNamespacePrefixUrlWarnings(text, {}, {}, warnings).isNil());
  ASSERT_EQ(warnings->size(), 1u);
  EXPECT_EQ(warnings->front().valueForKey("type").string(), "Invalid archive");
  EXPECT_EQ(warnings->front().valueForKey("description").string(), "No current element");
}

// Both texts must give the same string. The numeric forms &#x41; and &#66; are A and B, and the
// unknown entity &bogus; is kept as it stands, which equals the second text's &amp;bogus; after
// decoding.
TEST_F(ZVXMLUnarchiverTest, WellFormedVariantsRead) {
  const std::pair<const char*, QByteArray> cases[] = {
      {"entities in attributes", "<zv:string zva:string='&lt;&#x41;&#66;&amp;&quot;&apos;&bogus;'/>"},
      {"byte order mark and comments", "\xEF\xBB\xBF<!-- c --><!DOCTYPE x><zv:string zva:string=\"&lt;AB&amp;&quot;'&amp;bogus;\"/>"},
  };
  for (const auto& [what, text] : cases) {
    Value v = read(text);
    EXPECT_EQ(v.string(), "<AB&\"'&bogus;") << what;
  }
  // Deeper than the XML library's own limit of 100 levels.
  QByteArray deep;
  for (int i = 0; i < 200; ++i) deep += "<zv:array>";
  deep += "<zv:null/>";
  for (int i = 0; i < 200; ++i) deep += "</zv:array>";
  Value nested = read(deep);
  // 199 steps into 200 nested arrays reach the innermost one, whose single item is the null.
  for (int i = 0; i < 199; ++i) nested = nested.array()->front();
  EXPECT_TRUE(nested.array()->front().isNull());
}

TEST_F(ZVXMLUnarchiverTest, FilesThatCannotBeReadGiveNoUnarchiver) {
  // A gzip file cut short.
  ArrayPtr items = makeArray();
  // 2000 differing numbers give the compressed file enough content to be cut at three quite
  // different places.
  for (int i = 0; i < 2000; ++i) items->push_back(Value(QString::number(i * 7919)));
  const QString whole = m_folder.file("whole.xml.gz");
  ASSERT_TRUE(ZVXMLArchiver::archiveRootObjectToFile(Value(items), whole));
  QFile in(whole);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  const QByteArray bytes = in.readAll();
  // Ten bytes are no more than a basic gzip header, and half the file ends within the compressed
  // data. Taking off 12 bytes removes the 8-byte trailer with checksum and length and also the
  // last 4 bytes before it.
  for (qsizetype length : {qsizetype(10), bytes.size() / 2, bytes.size() - 12}) {
    const QString cut = m_folder.file(QString("cut%1.xml.gz").arg(length));
    QFile out(cut);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes.left(length));
    // Closing flushes the bytes, so the unarchiver sees the cut file in full.
    out.close();
    EXPECT_FALSE(ZVXMLUnarchiver::createWithFile(cut)) << length;
  }
  // The uncut file must still read; otherwise the refusals above could have another cause.
  EXPECT_TRUE(ZVXMLUnarchiver::createWithFile(whole));

  QFile empty(m_folder.file("empty.xml"));
  ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
  empty.close();
  EXPECT_FALSE(ZVXMLUnarchiver::createWithFile(m_folder.file("empty.xml")));
  EXPECT_FALSE(ZVXMLUnarchiver::createWithFile(m_folder.file("missing.xml")));
  EXPECT_FALSE(ZVXMLUnarchiver::createWithFile(m_folder.file("missing.xml.gz")));
  // A folder is refused like a missing file.
  EXPECT_FALSE(ZVXMLUnarchiver::createWithFile(m_folder.path()));
  ArrayPtr warnings = makeArray();
  // With no unarchiver there is no decoding, so nothing is added to the warnings.
  EXPECT_TRUE(ZVXMLUnarchiver::unarchiveObjectWithFileWarnings(m_folder.file("missing.xml"), warnings).isNil());
  EXPECT_TRUE(warnings->empty());
}

// The ending does not decide how a file is read: one named .gz that holds plain text is taken as
// it is. Writing differs, since there the ending chooses the compression.
TEST_F(ZVXMLUnarchiverTest, PlainTextNamedGzReads) {
  Value v = ZVXMLUnarchiver::unarchiveObjectWithFileWarnings(fixture("plain-text.xml.gz"), nullptr);
  EXPECT_EQ(v.string(), "plain text named gz");
}

TEST_F(ZVXMLUnarchiverTest, DeepNestingRoundTrips) {
  // Must stay below zvxml::MaxObjectDepth, or the archiver refuses to write. In the chain each
  // node adds two element levels, its own and its child key, so 10000 nodes nest about 20000
  // elements; the nested arrays add one level each.
  constexpr int Depth = 10000;
  Value chain = test::makeChain(Depth);
  Value back = roundTrip(chain, m_folder.file("deep.xml.gz"));
  test::dismantleChain(chain);
  int depth = 0;
  // back keeps the whole chain alive while v walks down it, so the node pointer stays good when v
  // is reassigned.
  for (Value v = back; auto* node = v.as<XMLTestNode>(); v = node->child) ++depth;
  EXPECT_EQ(depth, Depth);
  test::dismantleChain(back);

  Value arrays = test::makeNestedArrays(Depth);
  Value arraysBack = roundTrip(arrays, m_folder.file("arrays.xml"));
  depth = 0;
  // Counts the arrays that hold something, so the walk ends at an empty array or at an item of
  // another kind.
  for (Value v = arraysBack; v.isArray() && !v.array()->empty(); v = v.array()->front()) ++depth;
  EXPECT_EQ(depth, Depth);
  test::dismantleNestedArrays(arrays);
  test::dismantleNestedArrays(arraysBack);
}

TEST_F(ZVXMLUnarchiverTest, TextNodesKeepEveryCharacter) {
  // Coders may write CDATA text; a "]]>" inside it must survive the round trip.
  const QString path = m_folder.file("text.xml");
  ZVXMLArchiver::registerEncoder("XMLTestPlain", [](ZVXMLArchiver& a, const Value&) {
    tinyxml2::XMLElement* span = a.appendElement("zv:tspan");
    // "]]>" would end a CDATA section, so it cannot be written into one as it stands. The text
    // holds it twice, once after extra brackets, along with characters that would need escaping
    // outside CDATA.
    tinyxml2::XMLText* cdata = a.document()->NewText("a]]>b]]]]>c<&>");
    cdata->SetCData(true);
    span->InsertEndChild(cdata);
    // Plain text follows directly after the CDATA node, so the two have to be joined when they are
    // read.
    span->InsertEndChild(a.document()->NewText(" & plain <text>"));
  });
  const bool written = ZVXMLArchiver::archiveRootObjectToFile(Value(make<test::XMLTestPlain>()), path);
  ZVXMLArchiver::registerEncoder("XMLTestPlain", nullptr);
  ASSERT_TRUE(written);
  // Looks at the parsed document and decodes no objects. The span belongs to that document and is
  // good while the unarchiver lives.
  auto unarchiver = ZVXMLUnarchiver::createWithFile(path);
  ASSERT_TRUE(unarchiver);
  const tinyxml2::XMLElement* span = unarchiver->document()->FirstChildElement("zv:tspan");
  ASSERT_TRUE(span && span->FirstChild() && span->FirstChild()->ToText());
  // The text must come back unchanged across the border between the two nodes that were written.
  EXPECT_STREQ(span->GetText(), "a]]>b]]]]>c<&> & plain <text>");
  EXPECT_FALSE(span->FirstChild()->NextSibling());  // one text node
}

TEST_F(ZVXMLUnarchiverTest, RegisteredDecodersAndHooksAreUsed) {
  const QString path = m_folder.file("hooked.xml");
  QFile out(path);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(R"(<XMLTestNode>
      <child><zv:array><zv:shape zva:sides="5"/><zv:path/><XMLTestPlain/></zv:array></child>
      <ratio><zv:size zva:w="3"/></ratio>
    </XMLTestNode>)");
  out.close();

  QStringList loadedFrom;
  // Translates a format element into a class name, whose registered decoder is then used:
  // "zv:shape" leads to XMLTestShape. An empty answer means that no class is known, so "zv:path"
  // is dropped from the array.
  ZVXMLUnarchiver::setGraphicsKitClassLookup(
      [](const QString& element) { return element == "zv:shape" ? QStringLiteral("XMLTestShape") : QString(); });
  ZVXMLUnarchiver::registerDecoder("XMLTestShape", [](ZVXMLUnarchiver& u) {
    return Value(u.element()->IntAttribute("zva:sides"));
  });
  ZVXMLUnarchiver::registerDecoder("XMLTestPlain", [](ZVXMLUnarchiver&) { return Value("plain"); });
  // The hook is given the path of the archive, and what it returns is what archivedColorProfiles
  // later answers. It captures a local by reference and must be removed before the test ends.
  ZVXMLUnarchiver::setLoadColorProfilesHook([&](const QString& p) {
    loadedFrom << p;
    return makeDictionary({{"color-profile-1", Value("space")}});
  });
  ZVXMLUnarchiver::setGeometryDecoder([](ZVXMLUnarchiver& u, Value::Type kind, const QString& key) {
    // The lookup goes past the key element to the value inside it: the width is read from zv:size,
    // not from ratio. For kinds other than a size, the decoder returns nil.
    tinyxml2::XMLElement* e = u._xmlElementForKey(key);
    return kind == Value::Type::Size && e ? Value(makeSize(e->DoubleAttribute("zva:w"), 0)) : Value();
  });
  auto unarchiver = ZVXMLUnarchiver::createWithFile(path);
  ASSERT_TRUE(unarchiver);
  Value root = unarchiver->decodeRootObject();
  Size size;
  {
    // Reading by key searches the current element, so the root is made current again after the
    // whole graph has been decoded.
    unarchiver->setElement(unarchiver->document()->FirstChildElement());
    size = unarchiver->decodeSizeForKey("ratio");
  }
  // The lookup, decoders and hooks are removed before the assertions, so a failed one cannot leave
  // them in place for other tests.
  ZVXMLUnarchiver::setGraphicsKitClassLookup(nullptr);
  ZVXMLUnarchiver::registerDecoder("XMLTestShape", nullptr);
  ZVXMLUnarchiver::registerDecoder("XMLTestPlain", nullptr);
  ZVXMLUnarchiver::setLoadColorProfilesHook(nullptr);
  ZVXMLUnarchiver::setGeometryDecoder(nullptr);

  EXPECT_EQ(loadedFrom, QStringList{path});
  ASSERT_TRUE(unarchiver->archivedColorProfiles());
  EXPECT_EQ(unarchiver->archivedColorProfiles()->get("color-profile-1").string(), "space");
  auto* node = root.as<XMLTestNode>();
  ASSERT_TRUE(node);
  EXPECT_EQ(*node->child.array(), (ValueArray{Value(5), Value("plain")}));  // "zv:path" has no class here
  EXPECT_EQ(size.width, 3);
  // An unarchiver made from bytes has no file path, and the hook is already removed, so there are
  // no profiles.
  EXPECT_FALSE(ZVXMLUnarchiver::createWithData("<a/>")->archivedColorProfiles());
}

}  // namespace
}  // namespace vg
