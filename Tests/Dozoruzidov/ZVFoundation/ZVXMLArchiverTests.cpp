/*
 * Encodes small object graphs and checks the XML that results, either in the archiver's document
 * in memory or in the bytes of a file written to a temporary folder. The in-memory tests let an
 * archiver encode a root object, often through a helper that runs a given coding function, and
 * then walk the elements below the document's root. The file tests use the static archiving calls
 * and compare bytes, directory listings or return values. Encoders, class names and hooks are kept
 * class-wide, so a test that sets one must clear it again before the next test runs.
 */
#include "Dozoruzidov/ZVFoundation/ZVXMLArchiver.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <cstring>

#include "Dozoruzidov/ZVFoundation/ZVXMLArchiverFormat.h"
#include "Platform/Foundation/Bundle.h"
#include "TestSupport.h"
#include "XMLArchiveTestModel.h"

namespace vg {
namespace {

using test::makeNode;
using test::XMLTestCustom;
using test::XMLTestNode;
using tinyxml2::XMLElement;


// A file that cannot be opened and an empty file both give an empty array. Two unreadable files
// would therefore compare equal, which is why callers first assert that the write succeeded.
QByteArray readBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An archiver that has encoded an object whose coding is `write`.
Ref<ZVXMLArchiver> encodeCustom(std::function<void(Coder&)> write, const QString& prefix = {}) {
  // The coding function runs inside encodeRootObject, before this helper returns, so callers may
  // capture their own locals by reference.
  auto object = make<XMLTestCustom>();
  object->write = std::move(write);
  auto archiver = make<ZVXMLArchiver>();
  // The prefix has to be in place before encoding, because element names are formed while the
  // graph is being written. An empty prefix gives plain names.
  archiver->setCustomNamespacePrefixUrl(prefix, {});
  archiver->encodeRootObject(Value(object));
  return archiver;
}

// Finding the first element steps over the XML declaration. The element belongs to the archiver's
// document, so the pointer is good only while the archiver lives, and it must be fetched again
// after another encodeRootObject.
XMLElement* root(const Ref<ZVXMLArchiver>& a) { return a->document()->FirstChildElement(); }

// The value element under a key element.
const XMLElement* valueUnder(const XMLElement* object, const char* keyElement) {
  // A null object passes through as null, so lookups can be chained. A missing key and a key
  // element without a child both give null; a test that must tell them apart looks up the key
  // element itself.
  const XMLElement* key = object ? object->FirstChildElement(keyElement) : nullptr;
  return key ? key->FirstChildElement() : nullptr;
}

std::string attribute(const XMLElement* e, const char* name) {
  const char* v = e ? e->Attribute(name) : nullptr;
  return v ? v : "<none>";
}

// Pins the whole file layout: attribute order, indentation, number formats, escaping and the form
// of empty keys. Any change to the written format shows up here first.
TEST(ZVXMLArchiver, WritesASmallGraphByteForByte) {
  test::TemporaryFolder folder;
  auto shared = makeNode("s");
  auto top = makeNode("root");
  top->flag = true;
  top->count = -7;
  // 1 << 40 is 1099511627776, too large for 32 bits, so a coding that narrowed the value would
  // show.
  top->big = int64_t(1) << 40;
  // The scalar forms carry 9 significant digits for a float and 17 for a double, enough to restore
  // the exact value. That is why 0.1 appears as 0.100000001 and 0.10000000000000001 in the
  // expected text.
  top->ratio = 0.1f;
  top->precise = 0.1;
  top->child = Value(makeArray({Value("a b&\u00e9"), Value(3), Value::null(), Value(makePoint(0.5, 2)),
                                Value(makeDictionary({{"k", Value(2.5)}})), Value(shared)}));
  // The node is also the last item of the child array. The child key is written first, so the full
  // element stands in the array and the partner key holds just a reference to it.
  top->partner = Value(shared);
  const QString path = folder.file("graph.xml");
  ASSERT_TRUE(ZVXMLArchiver::archiveRootObjectToFileCustomNamespacePrefixUrl(Value(top), path, "xg",
                                                                             zvxml::XGNamespaceURI));
  const QString written = QString::fromUtf8(readBytes(path));

  // The environment-dependent document attributes, checked for shape.
  QRegularExpression dynamic(
      R"re( zv:app_build_date="([A-Z][a-z]{2} [ \d]\d \d{4})" zv:system-version="(\d+\.\d+\.\d+)" zv:version="([^"]+)" zv:generator="([^"]+)" )re");
  // The four groups are the build date, system version, program version and generator, in the
  // order the attributes are written. The day may be padded with a space, and the other groups
  // accept whatever the running machine supplies.
  auto m = dynamic.match(written);
  ASSERT_TRUE(m.hasMatch()) << written.toStdString();

  // The names in braces are placeholders filled in below. In the array, the string shows two
  // layers of escaping: space and é are percent-encoded first, then the remaining & becomes &amp;
  // when the XML is printed.
  QString expected = QString::fromUtf8(R"(<?xml version="1.0"?>
<xg:XMLTestNode zva:oid="{R}" xmlns:xg="http://www.zevrant.com/namespaces/xg" xmlns:zv="http://www.zevrant.com/namespaces/zv" xmlns:zva="http://www.zevrant.com/namespaces/zva" zv:app_build_date="{DATE}" zv:system-version="{SYSTEM}" zv:version="{VERSION}" zv:generator="{GENERATOR}" zv:platform="macOS">
    <xg:name>
        <zv:string zva:string="root"/>
    </xg:name>
    <xg:flag>
        <zv:number zva:number="1" zva:type="c"/>
    </xg:flag>
    <xg:count>
        <zv:number zva:number="-7" zva:type="l"/>
    </xg:count>
    <xg:big>
        <zv:number zva:number="1099511627776" zva:type="q"/>
    </xg:big>
    <xg:ratio>
        <zv:number zva:number="0.100000001" zva:type="f"/>
    </xg:ratio>
    <xg:precise>
        <zv:number zva:number="0.10000000000000001" zva:type="d"/>
    </xg:precise>
    <xg:child>
        <zv:array>
            <zv:string zva:string="a%20b&amp;%C3%A9"/>
            <zv:number zva:number="3" zva:type="i"/>
            <zv:null/>
            <zv:value zva:type="point" zva:x="0.5" zva:y="2"/>
            <zv:property-map zva:version="3">
                <zv:property-key zva:value="k">
                    <zv:number zva:number="2.5" zva:type="d"/>
                </zv:property-key>
            </zv:property-map>
            <xg:XMLTestNode zva:oid="{S}">
                <xg:name>
                    <zv:string zva:string="s"/>
                </xg:name>
                <xg:flag>
                    <zv:number zva:number="0" zva:type="c"/>
                </xg:flag>
                <xg:count>
                    <zv:number zva:number="0" zva:type="l"/>
                </xg:count>
                <xg:big>
                    <zv:number zva:number="0" zva:type="q"/>
                </xg:big>
                <xg:ratio>
                    <zv:number zva:number="0" zva:type="f"/>
                </xg:ratio>
                <xg:precise>
                    <zv:number zva:number="0" zva:type="d"/>
                </xg:precise>
                <xg:child/>
                <xg:partner/>
            </xg:XMLTestNode>
        </zv:array>
    </xg:child>
    <xg:partner>
        <zv:object-ref zva:oid="{S}"/>
    </xg:partner>
</xg:XMLTestNode>
)");
  // The replacement covers both places where {S} stands, the object's own element and the later
  // reference. Arrays, dictionaries, strings and numbers get no identifier, so the shared node is
  // number 2 although several values precede it.
  expected.replace("{R}", "1").replace("{S}", "2");  // in the order first written
  // The captured values are put back so the rest can be compared exactly. The comparison therefore
  // proves nothing about these four values, and the version and generator are checked on their own
  // below.
  expected.replace("{DATE}", m.captured(1)).replace("{SYSTEM}", m.captured(2));
  expected.replace("{VERSION}", m.captured(3)).replace("{GENERATOR}", m.captured(4));
  EXPECT_EQ(written.toStdString(), expected.toStdString());
  // The program's bundle says who wrote the file, as it says in the log's banner.
  EXPECT_EQ(m.captured(3), Bundle::objectForInfoDictionaryKey("CFBundleVersion"));
  EXPECT_EQ(m.captured(4), "com.zevrant.vignora");
  EXPECT_TRUE(written.startsWith("<?xml version=\"1.0\"?>\n<"));  // the 22-byte declaration line
}

// The type code follows the method called and not the size of the value: encodeIntegerForKey
// writes "i" even for 1 << 40, while encodeInt64ForKey writes "q" and encodeInt32ForKey "l".
TEST(ZVXMLArchiver, ScalarsTakeTheirFormatsAndTypeCodes) {
  struct Case {
    const char* key;
    std::function<void(ZVXMLArchiver&)> write;
    const char* number;
    const char* type;
  };
  const Case cases[] = {
      {"yes", [](ZVXMLArchiver& a) { a.encodeBoolForKey(true, "yes"); }, "1", "c"},
      {"no", [](ZVXMLArchiver& a) { a.encodeBoolForKey(false, "no"); }, "0", "c"},
      {"int", [](ZVXMLArchiver& a) { a.encodeIntForKey(-5, "int"); }, "-5", "i"},
      {"integer", [](ZVXMLArchiver& a) { a.encodeIntegerForKey(int64_t(1) << 40, "integer"); }, "1099511627776", "i"},
      {"int32", [](ZVXMLArchiver& a) { a.encodeInt32ForKey(INT32_MIN, "int32"); }, "-2147483648", "l"},
      {"int64", [](ZVXMLArchiver& a) { a.encodeInt64ForKey(INT64_MAX, "int64"); }, "9223372036854775807", "q"},
      {"float", [](ZVXMLArchiver& a) { a.encodeFloatForKey(0.1f, "float"); }, "0.100000001", "f"},
      {"double", [](ZVXMLArchiver& a) { a.encodeDoubleForKey(0.1, "double"); }, "0.10000000000000001", "d"},
      {"large", [](ZVXMLArchiver& a) { a.encodeDoubleForKey(1e300, "large"); }, "1.0000000000000001e+300", "d"},
  };
  for (const Case& c : cases) {
    // The cast is valid because encodeCustom hands its coding function the ZVXMLArchiver it has
    // just made. The case is captured by reference and used before encodeCustom returns.
    auto archiver = encodeCustom([&](Coder& coder) { c.write(static_cast<ZVXMLArchiver&>(coder)); });
    const XMLElement* number = valueUnder(root(archiver), c.key);
    ASSERT_TRUE(number) << c.key;
    EXPECT_STREQ(number->Name(), "zv:number");
    EXPECT_EQ(attribute(number, "zva:number"), c.number) << c.key;
    EXPECT_EQ(attribute(number, "zva:type"), c.type) << c.key;
  }
  // Raw bytes are not written at all.
  auto archiver = encodeCustom([](Coder& coder) { coder.encodeBytesForKey("abc", "bytes"); });
  // Not even an empty key element is left, unlike a nil object, whose key element stays.
  EXPECT_FALSE(root(archiver)->FirstChildElement());
}

// A boxed number keeps the code it was made with, so a 7 made with code 'l' is written as "l" and
// not as "i". Floating values take a shorter text than the scalar calls give: a boxed 0.1f is
// "0.1", where encodeFloatForKey writes "0.100000001".
TEST(ZVXMLArchiver, NumberObjectsKeepTheirTypeCodes) {
  const std::pair<Value, std::pair<const char*, const char*>> cases[] = {
      {Value(true), {"1", "c"}},
      {Value(-3), {"-3", "i"}},
      {Value(4000000000u), {"4000000000", "I"}},
      {Value(int64_t(-1) << 50), {"-1125899906842624", "q"}},
      {Value(~uint64_t(0)), {"18446744073709551615", "Q"}},
      {Value::number(7, 'l'), {"7", "l"}},
      {Value(0.1f), {"0.1", "f"}},
      {Value(0.1), {"0.1", "d"}},
      {Value(-1e-300), {"-1e-300", "d"}},
  };
  for (const auto& [number, expected] : cases) {
    auto archiver = make<ZVXMLArchiver>();
    // The number is itself the root, so its attributes sit on the document's first element with no
    // key element around it.
    archiver->encodeRootObject(number);
    EXPECT_EQ(attribute(root(archiver), "zva:number"), expected.first) << expected.first;
    EXPECT_EQ(attribute(root(archiver), "zva:type"), expected.second) << expected.first;
  }
}

// Encoding works on UTF-8 bytes, so é becomes two escapes and the emoji four. The percent sign is
// escaped too, as %25, which keeps the text unambiguous when it is decoded.
TEST(ZVXMLArchiver, StringsArePercentEncodedWithTheQuerySet) {
  const std::pair<QString, const char*> cases[] = {
      {"plain", "plain"},
      {"a b", "a%20b"},
      {"&", "&"},
      {"\u00e9", "%C3%A9"},
      {"-._~!$&'()*+,;=:@/?", "-._~!$&'()*+,;=:@/?"},
      {"<>\"#%[]\n", "%3C%3E%22%23%25%5B%5D%0A"},
      {QString::fromUcs4(U"\U0001F600"), "%F0%9F%98%80"},
      {"", ""},
  };
  for (const auto& [string, expected] : cases) {
    auto archiver = make<ZVXMLArchiver>();
    archiver->encodeRootObject(Value(string));
    EXPECT_STREQ(root(archiver)->Name(), "zv:string");
    EXPECT_EQ(attribute(root(archiver), "zva:string"), expected) << string.toStdString();
  }
}

// Identifiers count the objects in the order first written: an archive tells nothing of
// the memory of the process that wrote it, and the same graph always reads the same.
TEST(ZVXMLArchiver, ObjectsAreWrittenOnceAndReferencedAfterwards) {
  auto shared = makeNode("shared");
  auto twin = makeNode("shared");  // equal content, another object
  auto self = makeNode("self");
  // The node holds itself, so its own identifier must be known before its contents are written;
  // otherwise encoding would not end.
  self->child = Value(self);
  auto top = makeNode("top", Value(makeArray({Value(shared), Value(twin), Value(shared), Value(self)})));
  auto archiver = make<ZVXMLArchiver>();
  archiver->encodeRootObject(Value(top));
  const XMLElement* array = valueUnder(root(archiver), "child");
  ASSERT_TRUE(array);
  const XMLElement* first = array->FirstChildElement();
  const XMLElement* second = first->NextSiblingElement();
  const XMLElement* third = second->NextSiblingElement();
  const XMLElement* fourth = third->NextSiblingElement();
  EXPECT_STREQ(first->Name(), "XMLTestNode");
  // The numbers run 1 for the root, 2 for the first node, 3 for its twin and 4 for the
  // self-referring node. The third array item is a reference to 2 and uses up no number of its
  // own.
  EXPECT_EQ(attribute(root(archiver), "zva:oid"), "1");
  EXPECT_EQ(attribute(first, "zva:oid"), "2");
  EXPECT_STREQ(second->Name(), "XMLTestNode");
  EXPECT_EQ(attribute(second, "zva:oid"), "3");
  EXPECT_STREQ(third->Name(), "zv:object-ref");
  EXPECT_EQ(attribute(third, "zva:oid"), "2");
  EXPECT_FALSE(third->FirstChild());
  const XMLElement* inner = valueUnder(fourth, "child");
  ASSERT_TRUE(inner);
  EXPECT_STREQ(inner->Name(), "zv:object-ref");
  EXPECT_EQ(attribute(fourth, "zva:oid"), "4");
  EXPECT_EQ(attribute(inner, "zva:oid"), "4");
  self->child = Value();  // break the cycle
}

TEST(ZVXMLArchiver, NilAndConditionalValuesLeaveEmptyKeyElements) {
  // The order of the four calls is the point. A conditional object is written as a reference if it
  // already has a full element, and otherwise leaves its key empty; "before" is not filled in
  // afterwards, although the object is written in full by the next call.
  auto other = makeNode("other");
  auto archiver = encodeCustom([&](Coder& coder) {
    coder.encodeObjectForKey(Value(), "nothing");
    coder.encodeConditionalObjectForKey(Value(other), "before");
    coder.encodeObjectForKey(Value(other), "full");
    coder.encodeConditionalObjectForKey(Value(other), "after");
  });
  const XMLElement* r = root(archiver);
  // The key element is looked up directly because valueUnder would return null for a missing key
  // as well as for an empty one.
  ASSERT_TRUE(r->FirstChildElement("nothing"));
  EXPECT_FALSE(r->FirstChildElement("nothing")->FirstChild());
  ASSERT_TRUE(r->FirstChildElement("before"));
  EXPECT_FALSE(r->FirstChildElement("before")->FirstChild());
  EXPECT_STREQ(valueUnder(r, "full")->Name(), "XMLTestNode");
  EXPECT_STREQ(valueUnder(r, "after")->Name(), "zv:object-ref");
}

// The prefix goes on class names and on plain keys. The format's own elements keep "zv:", and so
// does a key that already carries that prefix, such as "zv:tab-stops".
TEST(ZVXMLArchiver, CustomPrefixNamesObjectsAndKeysButNotTheFormat) {
  auto write = [](Coder& coder) {
    coder.encodeObjectForKey(Value(makeArray({Value(makeNode("page"))})), "pages");
    coder.encodeObjectForKey(Value(1), "zv:tab-stops");
  };
  auto prefixed = encodeCustom(write, "xg");
  EXPECT_STREQ(root(prefixed)->Name(), "xg:XMLTestCustom");
  const XMLElement* pages = valueUnder(root(prefixed), "xg:pages");
  ASSERT_TRUE(pages);
  EXPECT_STREQ(pages->Name(), "zv:array");
  EXPECT_STREQ(pages->FirstChildElement()->Name(), "xg:XMLTestNode");
  EXPECT_TRUE(root(prefixed)->FirstChildElement("zv:tab-stops"));
  EXPECT_EQ(prefixed->_addCustomNamespacePrefix("Comic").toStdString(), "xg:Comic");

  auto plain = encodeCustom(write);
  EXPECT_STREQ(root(plain)->Name(), "XMLTestCustom");
  ASSERT_TRUE(valueUnder(root(plain), "pages"));
  EXPECT_STREQ(valueUnder(root(plain), "pages")->FirstChildElement()->Name(), "XMLTestNode");
}

TEST(ZVXMLArchiver, ClassNameTableRenamesElements) {
  // The name table is class-wide. It is cleared right after encoding, ahead of the checks, and the
  // element keeps the name it was given when it was written. Setting an empty name removes the
  // entry.
  ZVXMLArchiver::setClassNameForClass("bitmap-layer", XMLTestNode::staticClass());
  auto archiver = make<ZVXMLArchiver>();
  archiver->encodeRootObject(Value(makeNode("layer")));
  ZVXMLArchiver::setClassNameForClass({}, XMLTestNode::staticClass());
  EXPECT_STREQ(root(archiver)->Name(), "bitmap-layer");
  EXPECT_TRUE(ZVXMLArchiver::classNameForClass(XMLTestNode::staticClass()).isEmpty());
}

TEST(ZVXMLArchiver, PlatformValuesWithoutCoderAreLeftOutOfCollections) {
  auto archiver = make<ZVXMLArchiver>();
  // A date and raw data leave no element and no gap, so three items yield one. Positions in the
  // written array can thus differ from those in the source.
  archiver->encodeRootObject(Value(makeArray({Value(Date::now()), Value("kept"), Value::data("raw")})));
  const XMLElement* array = root(archiver);
  ASSERT_TRUE(array->FirstChildElement());
  EXPECT_STREQ(array->FirstChildElement()->Name(), "zv:string");
  EXPECT_FALSE(array->FirstChildElement()->NextSiblingElement());

  // The same archiver encodes a second root, and root() now finds the dictionary in place of the
  // array. A dictionary entry whose value cannot be written is dropped together with its key.
  archiver->encodeRootObject(Value(makeDictionary({{"when", Value(Date::now())}, {"n", Value(1)}})));
  const XMLElement* map = root(archiver);
  ASSERT_TRUE(map->FirstChildElement());
  EXPECT_EQ(attribute(map->FirstChildElement(), "zva:value"), "n");
  EXPECT_FALSE(map->FirstChildElement()->NextSiblingElement());
}

// A value other than a point writes its own coding inside "zv:value"; readers take
// it as nothing.
TEST(ZVXMLArchiver, OtherValuesWriteTheirOwnCoding) {
  // The size, rectangle and range must be listed in the same order as the expectations, since the
  // loop below walks both side by side.
  auto archiver = make<ZVXMLArchiver>();
  archiver->encodeRootObject(Value(makeArray({Value(Size{2.5, 4}), Value(Rect{{1, 2}, {3, 4.5}}), Value(Range{7, 3})})));
  struct Expected {
    const char* type;
    const char* special;
    std::vector<std::pair<const char*, const char*>> values;  // key, attribute text (strings percent-encoded)
  };
  // Sizes and rectangles are held as brace text, so {2.5, 4} becomes %7B2.5,%204%7D: braces and
  // spaces are escaped and commas are not. A range has no such text and is held as two numbers,
  // its location and its length.
  const Expected expected[] = {
      {"{CGSize=dd}", "2", {{"NS.sizeval", "%7B2.5,%204%7D"}}},
      {"{CGRect={CGPoint=dd}{CGSize=dd}}", "3", {{"NS.rectval", "%7B%7B1,%202%7D,%20%7B3,%204.5%7D%7D"}}},
      {"{_NSRange=QQ}", "4", {{"NS.rangeval.location", "7"}, {"NS.rangeval.length", "3"}}},
  };
  const XMLElement* value = root(archiver)->FirstChildElement();
  for (const Expected& e : expected) {
    ASSERT_TRUE(value) << e.type;
    EXPECT_STREQ(value->Name(), "zv:value");
    EXPECT_EQ(attribute(value, "zva:type"), e.type);
    EXPECT_EQ(attribute(valueUnder(value, "NS.special"), "zva:number"), e.special) << e.type;
    for (const auto& [key, text] : e.values) {
      const XMLElement* held = valueUnder(value, key);
      ASSERT_TRUE(held) << key;
      // The held element decides which attribute carries the text, which lets one table cover both
      // the string and the number form.
      EXPECT_EQ(attribute(held, std::strcmp(held->Name(), "zv:string") == 0 ? "zva:string" : "zva:number"), text) << key;
    }
    value = value->NextSiblingElement();
  }
  // The walk has to end exactly here: a further element would mean that the array wrote more than
  // its three values.
  EXPECT_FALSE(value);
}

// With a renaming map in force, a listed key is renamed, while the unlisted keys here that start
// with NS, _UI or _NS are skipped and an ordinary key such as "token" passes unchanged. With no
// map, the five keys are written as they are, in insertion order.
TEST(ZVXMLArchiver, RenamingMapsRenameOrSkipDictionaryKeys) {
  const auto dictionary = makeDictionary({{"NSForegroundColor", Value(1)},
                                          {"NSFont", Value(2)},
                                          {"_UIThing", Value(3)},
                                          {"_NSOther", Value(4)},
                                          {"token", Value(5)}});
  auto keysWritten = [&](bool withMap) {
    auto archiver = make<ZVXMLArchiver>();
    // The map must be pushed before encoding, because keys are renamed as they are written.
    if (withMap) archiver->pushNameSwizzler(makeDictionary({{"NSForegroundColor", Value("zv:foreground-color")}}));
    archiver->encodeRootObject(Value(dictionary));
    std::vector<std::string> keys;
    for (const XMLElement* e = root(archiver)->FirstChildElement(); e; e = e->NextSiblingElement())
      keys.push_back(attribute(e, "zva:value"));
    // When no map was pushed, this pops an empty stack, which is allowed and leaves no current
    // map.
    archiver->popNameSwizzler();
    EXPECT_FALSE(archiver->currentNameSwizzler());
    return keys;
  };
  EXPECT_EQ(keysWritten(true), (std::vector<std::string>{"zv:foreground-color", "token"}));
  EXPECT_EQ(keysWritten(false), (std::vector<std::string>{"NSForegroundColor", "NSFont", "_UIThing", "_NSOther", "token"}));
}

// Compression is chosen by the last letters "gz" and not by a full extension: "b.tgz" is
// compressed, while "d.gzip" ends in "zip" and stays plain text.
TEST(ZVXMLArchiver, GzipFollowsTheDestinationsEnding) {
  test::TemporaryFolder folder;
  for (const char* name : {"a.xml.gz", "b.tgz", "c.xml", "d.gzip"}) {
    const QString path = folder.file(name);
    ASSERT_TRUE(ZVXMLArchiver::archiveRootObjectToFile(Value("x"), path)) << name;
    const QByteArray bytes = readBytes(path);
    // These two bytes open a gzip stream, so the check looks at the content and not at the name.
    const bool gzip = bytes.startsWith("\x1f\x8b");
    EXPECT_EQ(gzip, QString(name).endsWith("gz")) << name;
    if (!gzip) {
      EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\"?>\n<zv:string zva:string=\"x\""));
    }
  }
}

TEST(ZVXMLArchiver, AtomicWriteKeepsTheBackupItem) {
  test::TemporaryFolder folder;
  const QString path = folder.file("index.xml.gz");
  ASSERT_TRUE(ZVXMLArchiver::archiveRootObjectToFile(Value("first"), path));
  // The bytes must be read before the second write, which moves this content to the backup name.
  const QByteArray first = readBytes(path);
  ASSERT_TRUE(ZVXMLArchiver::archiveRootObjectToFile(Value("second"), path));
  EXPECT_EQ(readBytes(path + "~"), first);
  EXPECT_NE(readBytes(path), first);
  // Hidden entries and folders are listed as well, so a temporary item left over from the atomic
  // write would make the comparison fail. What remains is the new file and the old one under its
  // full name plus "~".
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot),
            QStringList({"index.xml.gz", "index.xml.gz~"}));
}

// Four kinds of failure are tried: a folder that does not exist, an archiver that encoded nothing,
// a nil root and a key that is no XML name. The last three aim at the existing file, whose bytes
// must be unchanged at the end.
TEST(ZVXMLArchiver, FailedWritesAnswerNoAndLeaveTheDestination) {
  test::TemporaryFolder folder;
  const QString path = folder.file("keep.xml");
  ASSERT_TRUE(ZVXMLArchiver::archiveRootObjectToFile(Value("old"), path));
  const QByteArray old = readBytes(path);

  EXPECT_FALSE(ZVXMLArchiver::archiveRootObjectToFile(Value("x"), folder.file("missing/folder/a.xml")));
  EXPECT_FALSE(make<ZVXMLArchiver>()->writeToFileAtomically(path, true));  // nothing encoded
  EXPECT_FALSE(ZVXMLArchiver::archiveRootObjectToFile(Value(), path));      // nil root
  // A key that is no XML name would make a file that cannot be read back.
  auto badKey = make<XMLTestCustom>();
  badKey->write = [](Coder& c) { c.encodeInt32ForKey(1, "two words"); };
  // One bad key refuses the whole archive; it is not dropped to save the rest.
  EXPECT_FALSE(ZVXMLArchiver::archiveRootObjectToFile(Value(badKey), path));
  EXPECT_EQ(readBytes(path), old);
}

TEST(ZVXMLArchiver, AtomicWriteWithoutAReplacementFolderLeavesTheFileAlone) {
  // A folder so deep that its file fits the path limit but no replacement folder beside
  // it does, and a temporary folder that does not exist.
  test::TemporaryFolder folder;
  // A part of 200 letters adds 201 characters with its slash and stays below the usual limit of
  // 255 for one name. The last part fills the path up to 4080: from a base of 50, twenty parts
  // reach 4070, and a slash with 9 letters does the rest. The file "/a.xml" then makes 4086.
  QString deep = folder.path();
  while (deep.size() + 201 <= 4080) deep += u'/' + QString(200, u'd');
  deep += u'/' + QString(4080 - deep.size() - 1, u'e');
  ASSERT_TRUE(QDir().mkpath(deep));
  const QString path = deep + "/a.xml";
  ASSERT_TRUE(ZVXMLArchiver::archiveRootObjectToFile(Value("old"), path));
  const QByteArray old = readBytes(path);
  const QByteArray savedTemporary = qgetenv("TMPDIR");
  // The environment belongs to the whole process. Up to the point where it is restored there are
  // only EXPECT checks, which do not return early, so the restoring lines are reached even when a
  // check fails.
  qputenv("TMPDIR", folder.file("no-such-folder").toUtf8());
  EXPECT_FALSE(ZVXMLArchiver::archiveRootObjectToFile(Value("new"), path));
  EXPECT_TRUE(ZVXMLArchiver::archiveRootObjectToFile(Value("new"), deep + "/b.xml"));  // no previous file to lose
  // A null array means the variable was not set. Writing it back would define it as empty, so it
  // is removed instead.
  if (savedTemporary.isNull()) qunsetenv("TMPDIR");
  else qputenv("TMPDIR", savedTemporary);
  EXPECT_EQ(readBytes(path), old);
}

// The refusal is tested at the write: encoding the deep graph must return normally, and then no
// file may appear under the requested name.
TEST(ZVXMLArchiver, RefusesGraphsDeeperThanReadersAccept) {
  Value arrays = test::makeNestedArrays(zvxml::MaxObjectDepth);  // one level too many
  auto archiver = make<ZVXMLArchiver>();
  archiver->encodeRootObject(arrays);
  test::TemporaryFolder folder;
  EXPECT_FALSE(archiver->writeToFileAtomically(folder.file("deep.xml"), false));
  EXPECT_FALSE(QFile::exists(folder.file("deep.xml")));
  test::dismantleNestedArrays(arrays);
}

TEST(ZVXMLArchiver, RegisteredCodersAndHooksAreUsed) {
  test::TemporaryFolder folder;
  // A per-class coder writes its own element, without identity.
  ZVXMLArchiver::registerEncoder("XMLTestPlain", [](ZVXMLArchiver& a, const Value&) { a.appendElement("zv:plain"); });
  std::vector<QString> hookPaths;
  // The hook captures hookPaths by reference, so it has to be removed before the test ends. It
  // receives the collected profiles together with the path being written.
  ZVXMLArchiver::setAddColorProfilesHook([&](const std::vector<Value>& profiles, const QString& path) {
    EXPECT_EQ(profiles.size(), 1u);
    hookPaths.push_back(path);
    return true;
  });
  // A geometry encoder writes its key element itself, prefix included. It makes that element
  // current so the next append lands inside it, and then restores the parent; without that, later
  // keys would be nested under this one.
  ZVXMLArchiver::setGeometryEncoder([](ZVXMLArchiver& a, const Value& g, const QString& key) {
    tinyxml2::XMLNode* parent = a.element();
    a.setElement(a.appendElement(a._addCustomNamespacePrefix(key).toUtf8().constData()));
    a.appendElement("zv:size")->SetAttribute("zva:w", g.size().width);
    a.setElement(parent);
  });
  auto plain = make<test::XMLTestPlain>();
  auto archiver = encodeCustom([&](Coder& c) {
    c.encodeObjectForKey(Value(plain), "a");
    // The same object is encoded twice on purpose. Because a registered encoder writes no
    // identity, the second key gets a full element again and not a reference.
    c.encodeObjectForKey(Value(plain), "b");
    c.encodeSizeForKey(makeSize(3, 4), "size");
  });
  // One profile is added by hand so that the hook has something to receive; it checks for exactly
  // one.
  archiver->colorProfiles().push_back(Value("profile"));
  EXPECT_TRUE(archiver->writeToFileAtomically(folder.file("hooked.xml"), true));
  EXPECT_FALSE(archiver->writeToFileAtomically(folder.file("no/such/folder.xml"), true));
  // Passing null removes a registration. The checks below read the document already built, so
  // clearing first does not affect them.
  ZVXMLArchiver::registerEncoder("XMLTestPlain", nullptr);
  ZVXMLArchiver::setAddColorProfilesHook(nullptr);
  ZVXMLArchiver::setGeometryEncoder(nullptr);

  EXPECT_STREQ(valueUnder(root(archiver), "a")->Name(), "zv:plain");
  EXPECT_STREQ(valueUnder(root(archiver), "b")->Name(), "zv:plain");
  EXPECT_EQ(attribute(valueUnder(root(archiver), "size"), "zva:w"), "3");
  // The second write failed, and its path must not appear: the hook is called for the archive that
  // was written and not for the other.
  EXPECT_EQ(hookPaths, std::vector<QString>{folder.file("hooked.xml")});
  EXPECT_FALSE(ZVXMLArchiver::hasEncoder("XMLTestPlain"));
  EXPECT_TRUE(ZVXMLArchiver::hasEncoder("NSMutableArray"));

  // Without a geometry coder a point is a point value.
  auto plainPoint = encodeCustom([](Coder& c) { c.encodePointForKey(makePoint(1, 2), "p"); });
  EXPECT_EQ(attribute(valueUnder(root(plainPoint), "p"), "zva:type"), "point");
}

}  // namespace
}  // namespace vg
