/*
 * Checks string helpers: numbered names, XML escaping, address and path tests, character
 * replacement, and the uniform type of a file. Many of the tests are tables of inputs and expected
 * results that print the input on failure, so a broken row can be found at once. The type checks
 * build on each other: the extension of a path gives an identifier, and conformance then asks
 * whether that type belongs to a broader one.
 */
#include "Dozoruzidov/ZVFoundation/ZVStringAdditions.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>

#include "Dozoruzidov/ZVFoundation/ZVUniformTypes.h"

namespace vg {
namespace {

TEST(ZVStringAdditions, NextStringSeries) {
  // A trailing number counts only after a space and some text, so "42" is a name and becomes "42
  // 2". A minus sign belongs to the number, the spacing before it is kept, and the last row goes
  // past the 32-bit limit.
  const std::pair<const char*, const char*> cases[] = {
      {"Style", "Style 2"},       {"Style 2", "Style 3"},   {"Style 0", "Style 1"},
      {"Big Style", "Big Style 2"}, {"42", "42 2"},         {"Style -1", "Style 0"},
      {"Style 9 x", "Style 9 x 2"}, {"A  3", "A  4"},       {"Style 2147483647", "Style 2147483648"},
  };
  for (auto [in, out] : cases) EXPECT_EQ(nextString(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

TEST(ZVStringAdditions, XmlEncodingEscapesAmpersandFirst) {
  // If the ampersand came last, the entities just written would be escaped again and a plain "<"
  // would end up as "&amp;lt;".
  EXPECT_EQ(xmlEncoding(QStringLiteral("&lt; <a href=\"x\">'b'</a>")),
            QStringLiteral("&amp;lt; &lt;a href=&quot;x&quot;&gt;&apos;b&apos;&lt;/a&gt;"));
}

TEST(ZVStringAdditions, EmailAddressTest) {
  const std::pair<const char*, bool> cases[] = {
      {"ab@cd.ef", true},  {"@bcd.ef", false},   {"ab@cde.f", false}, {"ab@cdef", false},
      {"a@b.cd", true},    {"a@.com", false},    {"a@b.c", false},    {"", false},
      {"ab@c.d.ef", true},
  };
  for (auto [text, valid] : cases) EXPECT_EQ(isValidEmailAddress(QString::fromUtf8(text)), valid) << text;
}

TEST(ZVStringAdditions, UUIDJoinAndPaths) {
  QString a = stringWithUUID();
  // Upper case without braces, unlike the text QUuid gives by default.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"))
                  .match(a).hasMatch()) << a.toStdString();
  EXPECT_NE(a, stringWithUUID());

  EXPECT_EQ(stringByJoiningComponentsWithString({"a", "b", "c"}, QStringLiteral(", ")), QStringLiteral("a, b, c"));
  EXPECT_EQ(stringByJoiningComponentsWithString({}, QStringLiteral(",")), QString());

  EXPECT_TRUE(isTemporaryPath(QStringLiteral("/tmp/x")));
  EXPECT_TRUE(isTemporaryPath(QDir::tempPath() + QStringLiteral("/y")));
  EXPECT_FALSE(isTemporaryPath(QStringLiteral("/home/tmp")));
  // A shared beginning is not enough: the temporary folder has to match as a whole path component,
  // here and with the "2" appended below.
  EXPECT_FALSE(isTemporaryPath(QStringLiteral("/tmpfoo/x")));
  EXPECT_FALSE(isTemporaryPath(QDir::tempPath() + QStringLiteral("2/y")));

  // Each space gets its own backslash, so two in a row give two escapes.
  EXPECT_EQ(stringByEscapingSpaces(QStringLiteral("a b  c")), QStringLiteral("a\\ b\\ \\ c"));
  // The literal stands for two backslashes before the space.
  EXPECT_EQ(stringByDoubleEscapingSpaces(QStringLiteral("a b")), QStringLiteral("a\\\\ b"));

  QByteArray fs = unixFileSystemRepresentation(QStringLiteral("/tmp/é"));
  EXPECT_EQ(fs, QByteArray("/tmp/\xc3\xa9"));
  // The terminator lies just past the counted size, so the data can go straight to a C call.
  EXPECT_EQ(fs.constData()[fs.size()], '\0');
}

TEST(ZVStringAdditions, CharacterReplacementAndNormalizedEquality) {
  EXPECT_EQ(zvStringByReplacingOccurrencesOfCharactersInSetWithCharacter(QStringLiteral("a/b:c"), QStringLiteral("/:"), u'_'),
            QStringLiteral("a_b_c"));
  // The set may also be a predicate, here one that takes the tab as well as the space.
  EXPECT_EQ(zvStringByReplacingOccurrencesOfCharactersInSetWithCharacter(
                QStringLiteral("a b\tc"), [](char16_t c) { return QChar(c).isSpace(); }, u'-'),
            QStringLiteral("a-b-c"));
  // The same letter as one code point and as "e" with a combining accent. QString compares code
  // units, so the two are equal only after normalization.
  QString composed = QStringLiteral("\u00e9");
  QString decomposed = QStringLiteral("e\u0301");
  EXPECT_NE(composed, decomposed);
  EXPECT_TRUE(zvNormalizedIsEqualToString(composed, decomposed));
  EXPECT_FALSE(zvNormalizedIsEqualToString(composed, QStringLiteral("e")));
}

TEST(ZVStringAdditions, TypeIdentifiers) {
  // The case of the extension does not matter. A dot in a folder name, at the start of a file name
  // or at its very end gives no extension, and so an empty type.
  const std::pair<const char*, const char*> types[] = {
      {"/a/Blank.xgtemplate", "com.zevrant.vignora.format.template"},
      {"/a/b.png", "public.png"},
      {"/a/b.JPG", "public.jpeg"},
      {"/a/b.pdf", "com.adobe.pdf"},
      {"/a/noextension", ""},
      {"/a.dir/noextension", ""},
      {"/a/.hidden", ""},
      {"/a/trailingdot.", ""},
  };
  for (auto [path, type] : types) EXPECT_EQ(UTType(QString::fromUtf8(path)), QString::fromUtf8(type)) << path;
  // An unknown extension still gets an identifier, a dynamic one, instead of an empty string.
  EXPECT_TRUE(UTType(QStringLiteral("x.qqqzzz")).startsWith(QLatin1String("dyn.")));

  // A type conforms to itself and can have several parents, as SVG is both image and XML. An
  // unknown extension counts as data but not as an image, while a path without an extension does
  // not even conform to data.
  const std::tuple<const char*, const char*, bool> conformance[] = {
      {"b.png", "public.image", true},          {"b.tif", "public.image", true},
      {"b.png", "public.data", true},           {"b.png", "public.text", false},
      {"b.svg", "public.image", true},          {"b.svg", "public.xml", true},
      {"b.xcf", "public.image", true},          {"b.txt", "public.text", true},
      {"b.xgtemplate", "com.apple.package", true}, {"b.vignora", "public.zip-archive", true},
      {"b.qqqzzz", "public.data", true},        {"b.qqqzzz", "public.image", false},
      {"noextension", "public.data", false},    {"b.png", "public.png", true},
  };
  for (auto [path, type, conforms] : conformance)
    EXPECT_EQ(filePathConformsToUTType(QString::fromUtf8(path), QString::fromUtf8(type)), conforms) << path << " " << type;
}

}  // namespace
}  // namespace vg
