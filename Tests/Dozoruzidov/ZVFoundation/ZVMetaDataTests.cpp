/*
 * Checks how data is wrapped in and unwrapped from an envelope: the marker "vzkt" followed by
 * AES-128-CBC ciphertext. ZVMetaDataUTF8 wraps, ZVMetaData unwraps, and the two file readers
 * accept a file in either form. Key and vector are process-wide settings, so the fixture clears
 * the program's values and the environment before and after each test. Bytes that cannot be
 * unwrapped come back as they were rather than as an error, which is why the failure cases compare
 * the result with the input.
 */
#include "Dozoruzidov/ZVFoundation/ZVMetaData.h"

#include <gtest/gtest.h>

#include <QFile>

#include "LoggingTestSupport.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Foundation/UserDefaults.h"
#include "TestSupport.h"

namespace vg {
namespace {

// Sixteen bytes are a full AES-128 key, so no zero padding is added and the getter must return
// exactly these bytes.
const QByteArray TestKey = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");

class ZVMetaDataTest : public test::CapturedLogTest {
 protected:
  void SetUp() override {
    CapturedLogTest::SetUp();
    qunsetenv(ZVResourceKeyEnvironmentVariable);
    qunsetenv(ZVResourceVectorEnvironmentVariable);
    // An empty value takes back what the program set, so the lookup falls through to the
    // environment and the user defaults again.
    ZVSetMetaData({});
    ZVSetMetaDataUTF8({});
  }
  void TearDown() override {
    ZVSetMetaData({});
    ZVSetMetaDataUTF8({});
    qunsetenv(ZVResourceKeyEnvironmentVariable);
    qunsetenv(ZVResourceVectorEnvironmentVariable);
    CapturedLogTest::TearDown();
  }
  // Returns void because ASSERT_TRUE needs that. The QFile closes when it goes out of scope, so
  // the bytes are on disk before a reader opens the path.
  static void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  test::TemporaryFolder m_folder;
};

TEST_F(ZVMetaDataTest, WithoutAKeyPlainDataAndEnvelopesComeBackUnchanged) {
  EXPECT_FALSE(ZVGetMetaData());
  EXPECT_FALSE(ZVGetMetaDataUTF8());
  // The bare marker has nothing after it and does not count as an envelope. The last entry gives
  // its length of 8 because the zero byte would otherwise end the literal; it differs from the
  // marker in its fourth byte.
  for (const QByteArray& plain : {QByteArray(), QByteArray("vzkt"), QByteArray("<plist/>"), QByteArray("vzk\0t123", 8)}) {
    EXPECT_FALSE(ZVHasMetaData(plain));
    EXPECT_EQ(ZVMetaData(plain), plain);
  }
  const QByteArray enveloped = QByteArray("vzkt") + QByteArray(16, 'x');
  EXPECT_TRUE(ZVHasMetaData(enveloped));
  EXPECT_EQ(ZVMetaData(enveloped), enveloped);  // unchanged, marker included: no parser takes it
  EXPECT_FALSE(ZVMetaDataUTF8("data"));
}

TEST_F(ZVMetaDataTest, RoundTripsWithTheEnvelopesLength) {
  ZVSetMetaData(TestKey);
  for (int length : {0, 1, 15, 16, 17, 1000}) {
    const QByteArray plain(length, char('a' + length % 26));
    std::optional<QByteArray> enveloped = ZVMetaDataUTF8(plain);
    ASSERT_TRUE(enveloped) << length;
    // The padding adds 1 to 16 bytes, so a length that is already a multiple of 16 grows by a
    // whole block: 15 gives 4 + 16 = 20, and 16 gives 4 + 32 = 36.
    EXPECT_EQ(enveloped->size(), 4 + 16 * (length / 16 + 1));
    EXPECT_TRUE(enveloped->startsWith("vzkt"));
    EXPECT_EQ(ZVMetaData(*enveloped), plain) << length;
  }
  // A separate vector gives other ciphertext that still reads back.
  const QByteArray withKeyAsVector = *ZVMetaDataUTF8("same text");
  ZVSetMetaDataUTF8("vector");
  // Six letters and ten zero bytes: a short vector is filled up to sixteen bytes just as a short
  // key is.
  EXPECT_EQ(*ZVGetMetaDataUTF8(), QByteArray("vector") + QByteArray(10, '\0'));
  const QByteArray withVector = *ZVMetaDataUTF8("same text");
  EXPECT_NE(withVector, withKeyAsVector);
  EXPECT_EQ(ZVMetaData(withVector), "same text");
}

TEST_F(ZVMetaDataTest, KnownCiphertextWithTheKeyAsVector) {
  // "hello" enciphered elsewhere (openssl enc -aes-128-cbc) with the test key as key and vector.
  const QByteArray enveloped = QByteArray("vzkt") + QByteArray::fromHex("1dfe836df70e89310a970a31fa3351fd");
  ZVSetMetaData(TestKey);
  EXPECT_EQ(ZVMetaData(enveloped), "hello");
}

TEST_F(ZVMetaDataTest, WrongKeyAndDamagedEnvelopesComeBackUnchanged) {
  ZVSetMetaData(TestKey);
  const QByteArray enveloped = *ZVMetaDataUTF8("a resource of some length, two blocks");
  // The 37 bytes of text are padded to 48, so the envelope has 52 bytes and the cuts leave 51, 36
  // and 5.
  const QByteArray cases[] = {
      enveloped.left(enveloped.size() - 1),   // not whole blocks
      enveloped.left(enveloped.size() - 16),  // a whole block missing: bad padding
      enveloped.left(4 + 1),
  };
  // Each comes back as it was.
  for (const QByteArray& damaged : cases) EXPECT_EQ(ZVMetaData(damaged), damaged) << damaged.size();
  // The envelope does not say which key made it, so a wrong key shows only after decryption, in
  // the padding.
  ZVSetMetaData("another key");
  EXPECT_EQ(ZVMetaData(enveloped), enveloped);
}

TEST_F(ZVMetaDataTest, ShortKeysArePaddedAndSettingsApplyInOrder) {
  ZVSetMetaData("12345");
  EXPECT_EQ(*ZVGetMetaData(), QByteArray("12345") + QByteArray(11, '\0'));
  const QByteArray enveloped = *ZVMetaDataUTF8("text");
  // The padded form spelled out is the same key, so what was wrapped under the short one still
  // opens.
  ZVSetMetaData(QByteArray("12345") + QByteArray(11, '\0'));
  EXPECT_EQ(ZVMetaData(enveloped), "text");
  ZVSetMetaData({});

  // The user default, then the environment over it, then a value set in the program.
  UserDefaults::standardUserDefaults().registerDefaults(Dictionary{{ZVResourceKeyDefaultsKey, Value("3132333435")}});
  // The default is written in hex: 3132333435 stands for the five characters "12345", which are
  // then padded.
  EXPECT_EQ(*ZVGetMetaData(), QByteArray("12345") + QByteArray(11, '\0'));
  EXPECT_EQ(ZVMetaData(enveloped), "text");
  qputenv(ZVResourceKeyEnvironmentVariable, TestKey.toHex());
  EXPECT_EQ(*ZVGetMetaData(), TestKey);
  EXPECT_EQ(ZVMetaData(enveloped), enveloped);
  // Text that is not hex is passed over instead of being taken as an empty key, so the user
  // default applies again.
  qputenv(ZVResourceKeyEnvironmentVariable, "not hex");
  EXPECT_EQ(*ZVGetMetaData(), QByteArray("12345") + QByteArray(11, '\0'));
  ZVSetMetaData(TestKey);
  EXPECT_EQ(*ZVGetMetaData(), TestKey);
  // With no vector set, the vector getter answers with the key.
  EXPECT_EQ(*ZVGetMetaDataUTF8(), TestKey);
}

TEST_F(ZVMetaDataTest, PropertyListsAndTextReadPlainOrEnveloped) {
  ZVSetMetaData(TestKey);
  const QByteArray plist = PropertyListSerialization::dataWithPropertyList(
      Value(makeDictionary({{"name", Value("blur")}, {"radius", Value(2.5)}})), PropertyListFormat::XML);
  write(m_folder.file("plain.plist"), plist);
  write(m_folder.file("enveloped.plist"), *ZVMetaDataUTF8(plist));
  // Three bytes short leaves a broken last block, so the reader gets the ciphertext back, cannot
  // parse it and returns nil.
  write(m_folder.file("damaged.plist"), ZVMetaDataUTF8(plist)->chopped(3));
  // A valid property list whose root is not a dictionary must give nil too.
  write(m_folder.file("string.plist"), "<plist><string>x</string></plist>");
  const Value plain = ZVDictionaryWithMetaDataFile(m_folder.file("plain.plist"));
  ASSERT_TRUE(plain.isDictionary());
  EXPECT_EQ(plain.dictionary()->get("radius"), Value(2.5));
  EXPECT_EQ(ZVDictionaryWithMetaDataFile(m_folder.file("enveloped.plist")), plain);
  EXPECT_TRUE(ZVDictionaryWithMetaDataFile(m_folder.file("damaged.plist")).isNil());
  EXPECT_TRUE(ZVDictionaryWithMetaDataFile(m_folder.file("string.plist")).isNil());
  EXPECT_TRUE(ZVDictionaryWithMetaDataFile(m_folder.file("missing.plist")).isNil());

  const QString source = QStringLiteral("kernel vec4 f() { return vec4(1.0); } // \u00e9");
  write(m_folder.file("shader.txt"), *ZVMetaDataUTF8(source.toUtf8()));
  EXPECT_EQ(ZVStringWithMetaDataFile(m_folder.file("shader.txt"), QStringConverter::Utf8), source);
  // The byte 0xff cannot occur in UTF-8, so that decoding fails as a whole. Latin-1 maps each byte
  // to one character and so accepts the same file.
  write(m_folder.file("bad.txt"), "\xff\xfe\xfd");
  EXPECT_FALSE(ZVStringWithMetaDataFile(m_folder.file("bad.txt"), QStringConverter::Utf8));
  EXPECT_EQ(ZVStringWithMetaDataFile(m_folder.file("bad.txt"), QStringConverter::Latin1), "\u00ff\u00fe\u00fd");
}

}  // namespace
}  // namespace vg
