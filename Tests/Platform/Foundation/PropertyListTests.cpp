/*
 * Writes values as XML and binary property lists, reads them back and compares kinds as well as
 * contents, then feeds the reader damaged or oversized input. Small helpers assemble binary lists
 * byte by byte, so the tests can form cycles, bad references and heavy sharing. The refusal tests
 * expect an empty result together with an error code that separates corrupt input, input that
 * would grow too large and values that cannot be written. Several cases sit just on either side of
 * a limit or well past it, so a changed limit has to be matched here.
 */
#include "Platform/Foundation/PropertyList.h"

#include <gtest/gtest.h>

#include "Platform/Foundation/FileManager.h"
#include "TestSupport.h"
#include "ValueKinds.h"

namespace vg {
namespace {

// Emits the highest byte first, and keeps only the lowest size bytes of the value. For 300 in two
// bytes, the shift by 8 gives 1 and the shift by 0 leaves 44.
QByteArray bigEndian(uint64_t v, int size) {
  QByteArray out;
  for (int i = size - 1; i >= 0; --i) out.append(char((v >> (8 * i)) & 0xFF));
  return out;
}

// A binary property list from its objects (already encoded, references one byte each).
QByteArray binaryPlist(const std::vector<QByteArray>& objects, uint64_t top = 0) {
  // Each offset is measured from the start of the buffer, header included, so the first object is
  // at 8. It has to be taken before the object is appended.
  QByteArray out("bplist00");
  QByteArray offsets;
  const int offsetSize = 4;
  for (const QByteArray& object : objects) {
    offsets += bigEndian(uint64_t(out.size()), offsetSize);
    out += object;
  }
  uint64_t tableOffset = uint64_t(out.size());
  out += offsets;
  // Starts the 32-byte trailer: six zero bytes, then the width of an offset and the width of a
  // reference. The object count, the top object's number and the table's position follow in eight
  // bytes each.
  out += QByteArray(6, '\0') + char(offsetSize) + char(1);
  out += bigEndian(objects.size(), 8) + bigEndian(top, 8) + bigEndian(tableOffset, 8);
  return out;
}

// XML dates hold whole seconds only, so the fractional date is used just for the binary form,
// where it survives the round trip.
Value sample(bool wholeSecondDates) {
  QByteArray bytes;
  // Includes each possible byte value once, so an encoding that mishandles zero or high bytes
  // shows up.
  for (int i = 0; i < 256; ++i) bytes.append(char(i));
  // The keys are deliberately out of alphabetical order, which exposes a reader or writer that
  // sorts them. The entries also cover markup characters, non-ASCII text, an integer wider than 32
  // bits, a whole number that must stay floating, and empty data, strings and containers.
  return Value(makeDictionary({
      {QStringLiteral("zeta"), Value(QStringLiteral("Tom & <Jerry> \"é\" 漫画"))},
      {QStringLiteral("alpha"), Value::number(-42, 'q')},
      {QStringLiteral("big"), Value::number(int64_t(1) << 40, 'q')},
      {QStringLiteral("pi"), Value(3.25)},
      {QStringLiteral("whole"), Value(3.0)},
      {QStringLiteral("tiny"), Value(0.1)},
      {QStringLiteral("yes"), Value(true)},
      {QStringLiteral("no"), Value(false)},
      {QStringLiteral("when"), Value(Date{wholeSecondDates ? 700000000.0 : -1234.25})},
      {QStringLiteral("bytes"), Value::data(bytes)},
      {QStringLiteral("empty"), Value::data(QByteArray(""))},
      {QStringLiteral("list"), Value(makeArray({Value::number(1, 'q'), Value("two"), Value(makeArray()),
                                                Value(makeDictionary())}))},
      {QStringLiteral("nested"), Value(makeDictionary({{QStringLiteral("b"), Value("")}, {QStringLiteral("a"), Value(1.5)}}))},
  }));
}

TEST(PropertyList, RoundTripsKeepKindsAndKeyOrder) {
  for (PropertyListFormat format : {PropertyListFormat::XML, PropertyListFormat::Binary}) {
    SCOPED_TRACE(format == PropertyListFormat::XML ? "XML" : "binary");
    // The original is chosen per format, because its date differs between the two.
    Value original = sample(format == PropertyListFormat::XML);
    Ref<Error> error;
    QByteArray data = PropertyListSerialization::dataWithPropertyList(original, format, &error);
    ASSERT_FALSE(data.isEmpty()) << (error ? error->description().toStdString() : "");
    EXPECT_EQ(data.startsWith("bplist00"), format == PropertyListFormat::Binary);
    // Starts as XML, so the binary pass succeeds only if the reader reports the format it found.
    PropertyListFormat read = PropertyListFormat::XML;
    Value back = PropertyListSerialization::propertyListWithData(data, &read, &error);
    EXPECT_EQ(read, format);
    EXPECT_TRUE(test::sameValue(original, back));
  }
}

TEST(PropertyList, OtherNumberCodesWriteAsTheirKind) {
  // Narrow integers come back as 'q', floats as 'd', unsigned values within range as 'q'.
  Value original(makeArray({Value::number(5, 'i'), Value::floating(0.5, 'f'), Value::unsignedNumber(7, 'Q')}));
  QByteArray data = PropertyListSerialization::dataWithPropertyList(original, PropertyListFormat::Binary);
  Value back = PropertyListSerialization::propertyListWithData(data);
  EXPECT_TRUE(test::sameValue(back, Value(makeArray({Value::number(5, 'q'), Value(0.5), Value::number(7, 'q')}))));
}

TEST(PropertyList, ReadsHandWrittenXMLFixture) {
  auto bytes = FileManager::readFile(test::sourceDir() + QStringLiteral("/Tests/Platform/Foundation/Fixtures/Preferences.plist"));
  ASSERT_TRUE(bytes);
  Ref<Error> error;
  Value root = PropertyListSerialization::propertyListWithData(*bytes, nullptr, &error);
  ASSERT_TRUE(root.isDictionary()) << (error ? error->description().toStdString() : "");
  // Integers are expected with code 'q' and reals as doubles even when whole, as with Angle.
  Value expected(makeDictionary({
      {QStringLiteral("Zoom"), Value::number(-7, 'q')},
      {QStringLiteral("Angle"), Value(2.0)},
      {QStringLiteral("Enabled"), Value(true)},
      {QStringLiteral("Hidden"), Value(false)},
      {QStringLiteral("Saved"), Value(Date{86400})},
      {QStringLiteral("Bytes"), Value::data(QByteArray::fromHex("000102ff"))},
      {QStringLiteral("Title"), Value(QStringLiteral("Tom & Jerry <3 é"))},
      {QStringLiteral("Recent"), Value(makeArray({Value("a.vgn"), Value::number(2, 'q'), Value(makeArray()),
                                                  Value(makeDictionary())}))},
      {QStringLiteral("Window"), Value(makeDictionary({{QStringLiteral("width"), Value(640.5)}}))},
  }));
  EXPECT_TRUE(test::sameValue(root, expected));
}

TEST(PropertyList, ReadsHandWrittenBinary) {
  // {"a": 1, "r": 0.5, "t": true} with one-byte references.
  QByteArray dict = QByteArray::fromHex("d3" "01" "02" "03" "04" "05" "06");
  // The dictionary is object 0 and lists its key references first, then its value references:
  // objects 1 to 3 are the keys and objects 4 to 6 the values in the same order.
  QByteArray data = binaryPlist({dict, QByteArray::fromHex("5161"), QByteArray::fromHex("5172"), QByteArray::fromHex("5174"),
                                 QByteArray::fromHex("1001"), QByteArray::fromHex("233fe0000000000000"), QByteArray::fromHex("09")});
  PropertyListFormat format = PropertyListFormat::XML;
  Value root = PropertyListSerialization::propertyListWithData(data, &format);
  EXPECT_EQ(format, PropertyListFormat::Binary);
  EXPECT_TRUE(test::sameValue(root, Value(makeDictionary({{QStringLiteral("a"), Value::number(1, 'q')},
                                                          {QStringLiteral("r"), Value(0.5)},
                                                          {QStringLiteral("t"), Value(true)}}))));
}

TEST(PropertyList, BadInputGivesErrorNotCrash) {
  QByteArray deepXML = "<plist version=\"1.0\">" + QByteArray("<array>").repeated(2000) + QByteArray("</array>").repeated(2000) + "</plist>";
  // Arrays each holding the next one, 100000 deep: the library's reader would overflow the stack.
  std::vector<QByteArray> chain;
  const int depth = 100000;
  QByteArray wide("bplist00");
  // Object i refers to object i + 1 in four bytes, since 100000 objects are too many for two. The
  // last one is an empty array, which ends the chain.
  for (int i = 0; i < depth; ++i) chain.push_back(i + 1 < depth ? QByteArray::fromHex("a1") + bigEndian(uint64_t(i + 1), 4)
                                                                 : QByteArray::fromHex("a0"));
  QByteArray deepBinary = binaryPlist(chain);
  // binaryPlist writes one-byte references; rewrite the trailer for four-byte ones.
  deepBinary[deepBinary.size() - 32 + 7] = 4;
  const std::optional<QByteArray> nulKey =
      FileManager::readFile(test::sourceDir() + QStringLiteral("/Tests/Platform/Foundation/Fixtures/KeyHoldingNul.plist"));
  ASSERT_TRUE(nulKey);
  const struct {
    const char* name;
    QByteArray data;
  } cases[] = {
      {"empty", QByteArray()},
      {"not a property list", "hello world"},
      {"truncated XML", "<plist version=\"1.0\"><dict><key>a</key><integer>1</inte"},
      {"unknown element", "<plist version=\"1.0\"><widget/></plist>"},
      {"binary header only", "bplist00"},
      {"binary garbage", "bplist00" + QByteArray(64, '\xff')},
      {"binary cycle", binaryPlist({QByteArray::fromHex("a100")})},
      {"binary reference out of range", binaryPlist({QByteArray::fromHex("a109")})},
      {"XML nested too deeply", deepXML},
      {"binary nested too deeply", deepBinary},
      // A dictionary key holding U+0000 aborts the library's reader.
      {"binary UTF-16 key holding NUL", *nulKey},
      {"binary ASCII key holding NUL", binaryPlist({QByteArray::fromHex("d10102"), QByteArray::fromHex("53610062"),
                                                    QByteArray::fromHex("1001")})},
  };
  // Each input has to give the same outcome: nil, with an error of the Cocoa domain and the
  // corrupt-read code. The error is made afresh for each case so that none is left over from the
  // case before.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Ref<Error> error;
    EXPECT_TRUE(PropertyListSerialization::propertyListWithData(c.data, nullptr, &error).isNil());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), CocoaErrorDomain);
    EXPECT_EQ(error->code(), PropertyListReadCorruptError);
  }
}

QByteArray sharedReferencesFixture() {
  // A fixture that cannot be read becomes an empty array, which the caller rejects before parsing;
  // otherwise it would look like an ordinary read failure.
  return FileManager::readFile(test::sourceDir() + QStringLiteral("/Tests/Platform/Foundation/Fixtures/SharedReferences.plist"))
      .value_or(QByteArray());
}

// `levels` containers, each holding the next one twice, the last holding `leaf`; with
// one-byte references. Dictionaries hold it under two keys.
QByteArray doublingChain(int levels, const QByteArray& leaf, bool dictionaries = false) {
  std::vector<QByteArray> objects;
  // Containers take numbers 0 to levels - 1 and the leaf takes number levels, so the two keys come
  // right after it. They must be appended in that order for these numbers to hold.
  const int key1 = levels + 1, key2 = levels + 2;
  for (int i = 0; i < levels; ++i)
    objects.push_back(dictionaries ? QByteArray::fromHex("d2") + char(key1) + char(key2) + char(i + 1) + char(i + 1)
                                   : QByteArray::fromHex("a2") + char(i + 1) + char(i + 1));
  objects.push_back(leaf);
  if (dictionaries) objects.insert(objects.end(), {QByteArray::fromHex("516b"), QByteArray::fromHex("516c")});
  return binaryPlist(objects);
}

// The leaves below `v`, each shared container counted each time it is held.
int64_t leafCount(const Value& v) {
  int64_t n = 0;
  if (ArrayPtr array = v.array()) {
    for (const Value& item : *array) n += leafCount(item);
    return n;
  }
  if (DictionaryPtr dict = v.dictionary()) {
    for (const auto& [key, item] : *dict) n += leafCount(item);
    return n;
  }
  return 1;
}

// A binary list refers to its objects by number; the library copies an object for each
// reference to it, so shared containers multiply. The read refuses a list that would
// build too much, before the library starts.
TEST(PropertyList, SharedReferencesAreCountedEachTimeAndRefusedPastTheBudget) {
  // The marker is followed by a four-byte length and then that many bytes.
  const QByteArray data64k = QByteArray::fromHex("4f12") + bigEndian(65536, 4) + QByteArray(65536, 'x');
  const struct {
    const char* name;
    QByteArray data;
    const char* reason;
  } refused[] = {
      // 247 bytes that would build 2^41 values.
      {"forty arrays each holding the next twice", sharedReferencesFixture(), "values"},
      {"forty dictionaries each holding the next twice", doublingChain(40, QByteArray::fromHex("09"), true), "values"},
      // 4096 copies of 64 KiB, few values.
      {"a large data shared by twelve levels", doublingChain(12, data64k), "bytes"},
  };
  // The reason must appear in the message because both budgets share one error code; the text
  // tells whether the count of values or of bytes was exceeded.
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    // Guards against a missing fixture, whose empty data would be refused for another reason.
    ASSERT_FALSE(c.data.isEmpty());
    Ref<Error> error;
    EXPECT_TRUE(PropertyListSerialization::propertyListWithData(c.data, nullptr, &error).isNil());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), CocoaErrorDomain);
    EXPECT_EQ(error->code(), PropertyListReadTooLargeError);
    EXPECT_TRUE(error->localizedDescription().contains(QString::fromLatin1(c.reason))) << error->localizedDescription().toStdString();
  }
  // Sharing that builds a moderate list is read, each reference as its own copy.
  for (bool dictionaries : {false, true}) {
    Value v = PropertyListSerialization::propertyListWithData(doublingChain(10, QByteArray::fromHex("5178"), dictionaries));
    // Ten levels give 2^10 = 1024 leaves, whether the containers are arrays or dictionaries.
    EXPECT_EQ(leafCount(v), 1024);
  }
  // Three levels give 8 copies of 64 KiB, or 512 KiB in all, which is within the byte budget that
  // 4096 copies exceed.
  EXPECT_EQ(leafCount(PropertyListSerialization::propertyListWithData(doublingChain(3, data64k))), 8);
}

// The library checks each key of a dictionary against all before it; past 16384 keys a
// dictionary is refused, in both forms, before the library reads it.
TEST(PropertyList, DictionariesOfMoreThanSixteenThousandKeysAreRefused) {
  // The last accepted count and the first refused one.
  for (int count : {16384, 16385}) {
    auto dict = makeDictionary();
    for (int i = 0; i < count; ++i) dict->set(QStringLiteral("k%1").arg(i), Value(true));
    // Wrapped in an array so that the dictionary is not the top object; the key limit has to hold
    // for nested ones too.
    const Value nested(makeArray({Value(dict)}));
    for (PropertyListFormat format : {PropertyListFormat::XML, PropertyListFormat::Binary}) {
      SCOPED_TRACE(testing::Message() << count << (format == PropertyListFormat::XML ? " XML" : " binary"));
      Ref<Error> error;
      Value back = PropertyListSerialization::propertyListWithData(PropertyListSerialization::dataWithPropertyList(nested, format),
                                                                   nullptr, &error);
      if (count == 16384) {
        ASSERT_TRUE(back.isArray());
        EXPECT_EQ(back.array()->front().dictionary()->count(), size_t(count));
      } else {
        EXPECT_TRUE(back.isNil());
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), PropertyListReadTooLargeError);
        EXPECT_TRUE(error->localizedDescription().contains(QStringLiteral("keys")));
      }
    }
  }
}

// Our writer shares equal strings: a list of more values than the least budget, one
// reference each, stays readable.
TEST(PropertyList, ManyReferencesToOneStringAreRead) {
  auto array = makeArray();
  // That is 262144 + 1000 = 263144 values.
  const int count = (1 << 18) + 1000;
  array->reserve(count);
  for (int i = 0; i < count; ++i) array->push_back(Value(QStringLiteral("same")));
  QByteArray data = PropertyListSerialization::dataWithPropertyList(Value(array), PropertyListFormat::Binary);
  // Shows that the string is shared: less than three bytes per element leaves room for a short
  // reference, but not for a separate copy of the four letters.
  ASSERT_LT(data.size(), 3 * count);
  Ref<Error> error;
  Value back = PropertyListSerialization::propertyListWithData(data, nullptr, &error);
  ASSERT_TRUE(back.isArray()) << (error ? error->localizedDescription().toStdString() : "");
  EXPECT_EQ(back.array()->size(), size_t(count));
  EXPECT_EQ(back.array()->back().string(), QStringLiteral("same"));
}

TEST(PropertyList, NestingWithinTheLimitIsRead) {
  QByteArray xml = "<plist version=\"1.0\">" + QByteArray("<array>").repeated(100) + QByteArray("</array>").repeated(100) + "</plist>";
  Value v = PropertyListSerialization::propertyListWithData(xml);
  int depth = 0;
  // Steps into the first element and counts each array on the way. The innermost array is empty,
  // so a nil value takes its place and ends the loop at 100.
  for (; v.isArray(); v = v.array()->empty() ? Value() : v.array()->front()) ++depth;
  EXPECT_EQ(depth, 100);
}

TEST(PropertyList, ValuesAPropertyListCannotHoldAreRefused) {
  auto deep = makeArray();
  // Each pass wraps the previous array in a new one, so the nesting ends up past the maximum
  // depth.
  for (int i = 0; i < MaximumSerializationDepth + 10; ++i) deep = makeArray({Value(deep)});
  // Each value breaks one rule of the writer. The unsigned case is 2^63, one more than the largest
  // signed 64-bit integer, and the nil inside an array shows that elements are checked as well as
  // the top value.
  const struct {
    const char* name;
    Value value;
  } cases[] = {
      {"nil", Value()},
      {"null", Value::null()},
      {"point", Value(Point{1, 2})},
      {"object", Value(make<Object>())},
      {"nil inside an array", Value(makeArray({Value(1), Value()}))},
      {"unsigned above the signed range", Value::unsignedNumber(uint64_t(1) << 63, 'Q')},
      {"date out of range", Value(Date{1e12})},
      {"string with NUL", Value(QString(QChar(0)))},
      {"nested too deeply", Value(deep)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (PropertyListFormat format : {PropertyListFormat::XML, PropertyListFormat::Binary}) {
      Ref<Error> error;
      // The result must be null and not merely empty, in both formats.
      EXPECT_TRUE(PropertyListSerialization::dataWithPropertyList(c.value, format, &error).isNull());
      ASSERT_TRUE(error);
      EXPECT_EQ(error->code(), PropertyListWriteInvalidError);
    }
    // The validity check takes no format and has to agree with what both writers refuse.
    EXPECT_FALSE(PropertyListSerialization::propertyListIsValid(c.value));
  }
}

}  // namespace
}  // namespace vg
