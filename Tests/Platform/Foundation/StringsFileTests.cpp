/*
 * Checks the parser and writer for tables of quoted key and value pairs. One test parses text
 * directly, covering the accepted syntax and the malformed forms that must give no table and a
 * reason. The other goes through bytes, where the encoding has to be recognised before the same
 * syntax is read.
 */
#include "Platform/Foundation/StringsFile.h"

#include <QStringEncoder>
#include <gtest/gtest.h>

namespace vg {
namespace {

TEST(StringsFile, ReadsEntriesCommentsAndEscapes) {
  const QString text = QStringLiteral(
      "/* A template's texts */\n"
      "\"Hello\" = \"Bonjour\";\n"
      "// a line comment\n"
      "\"Say \\\"hi\\\"\\n\" = \"Dis \\\"salut\\\"\\n\";\n"
      "bare.key-1 = bare_value;\n"
      "\"Alone\";\n"
      "\"Tab\\tand \\U00e9 and \\101\" = \"x\";");
  QString reason;
  DictionaryPtr table = stringsTableFromText(text, &reason);
  ASSERT_TRUE(table) << reason.toStdString();
  EXPECT_EQ(table->count(), 5u);
  EXPECT_EQ(table->get("Hello").string(), QStringLiteral("Bonjour"));
  EXPECT_EQ(table->get("Say \"hi\"\n").string(), QStringLiteral("Dis \"salut\"\n"));
  EXPECT_EQ(table->get("bare.key-1").string(), QStringLiteral("bare_value"));
  // A key without a value stands for itself.
  EXPECT_EQ(table->get("Alone").string(), QStringLiteral("Alone"));
  // \U takes hexadecimal digits and \101 is octal for 65, the letter A.
  EXPECT_EQ(table->get(QStringLiteral("Tab\tand \u00e9 and A")).string(), QStringLiteral("x"));

  for (const char* bad : {"\"open = \"x\";", "\"a\" = \"b\"", "/* never closed", "\"a\" = ;", "= \"b\";", "\"a\" \"b\";"}) {
    // Cleared each time, so that a message left by the previous case cannot satisfy the check
    // below.
    reason.clear();
    EXPECT_FALSE(stringsTableFromText(QString::fromUtf8(bad), &reason)) << bad;
    EXPECT_FALSE(reason.isEmpty()) << bad;
  }
  // Empty text is a valid table without entries, not a failure.
  EXPECT_TRUE(stringsTableFromText(QString())->isEmpty());
}

TEST(StringsFile, RoundTripsAsUTF16AndReadsUTF8) {
  Dictionary table{{"Page \"1\"", Value(QStringLiteral("Seite \"1\"\nzwei"))},
                   {QStringLiteral("caf\u00e9 \\ end"), Value(QStringLiteral("\u65e5\u672c \U0001F600"))},
                   {"control", Value(QStringLiteral("a\x01z"))},
                   {"not text", Value(3)}};
  QByteArray data = stringsDataFromTable(table);
  ASSERT_TRUE(data.startsWith("\xFF\xFE"));
  DictionaryPtr back = stringsTableFromData(data);
  ASSERT_TRUE(back);
  // The entry holding the number 3 is not written, so three of the four come back.
  EXPECT_EQ(back->count(), 3u);
  for (const char* key : {"Page \"1\"", "control"}) EXPECT_EQ(back->get(key), table.get(key)) << key;
  EXPECT_EQ(back->get(QStringLiteral("caf\u00e9 \\ end")), table.get(QStringLiteral("caf\u00e9 \\ end")));

  // The encoder writes no byte order mark by default, so FE FF is put in front by hand.
  QStringEncoder big(QStringEncoder::Utf16BE);
  QByteArray bigEndian = QByteArray("\xFE\xFF", 2) + QByteArray(big.encode(QStringLiteral("\"a\" = \"b\";")));
  EXPECT_EQ(stringsTableFromData(bigEndian)->get("a").string(), QStringLiteral("b"));
  EXPECT_EQ(stringsTableFromData(QByteArray("\"\xC3\xA9\" = \"e\";"))->get(QStringLiteral("\u00e9")).string(), QStringLiteral("e"));
  QString reason;
  EXPECT_FALSE(stringsTableFromData(QByteArray("\"a\" = \"\xFF\xFF\xC3\";"), &reason));
  EXPECT_FALSE(reason.isEmpty());
}

}  // namespace
}  // namespace vg
