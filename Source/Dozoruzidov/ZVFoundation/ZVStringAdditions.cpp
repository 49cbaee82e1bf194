/*
 * Free functions on strings that leave their arguments unchanged and return new values, with no
 * state shared between calls. Some build on others: nextString reads the trailing number with
 * scanIntValue, and filePathConformsToUTType starts from the identifier that UTType finds.
 */
#include "Dozoruzidov/ZVFoundation/ZVStringAdditions.h"

#include <QDir>
#include <QFile>
#include <QUuid>
#include <limits>

#include "Dozoruzidov/ZVFoundation/ZVUniformTypes.h"

namespace vg {

QString stringWithUUID() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

QString stringByJoiningComponentsWithString(const QStringList& components, const QString& separator) {
  return components.join(separator);
}

namespace {
// The platform's intValue: leading white space, an optional sign, decimal digits;
// 0 without digits, clamped to 32 bits.
int64_t scanIntValue(const QString& text) {
  qsizetype i = 0;
  while (i < text.size() && text[i].isSpace()) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    value = value * 10 + (text[i].unicode() - u'0');
    // Stopping once past 2147483648, the largest magnitude a negative result needs, keeps the
    // 64-bit value from overflowing on a long run of digits; the clamp below settles the result.
    if (value > int64_t(std::numeric_limits<int32_t>::max()) + 1) break;
  }
  value = negative ? -value : value;
  return std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
}
}  // namespace

QString nextString(const QString& text) {
  QStringList components = text.split(u' ');
  // A number counts only after a blank, so "7" becomes "7 2", not "8".
  if (components.size() >= 2) {
    const QString& last = components.last();
    int64_t value = scanIntValue(last);
    // scanIntValue gives 0 both for a zero and for text without digits, so only a literal "0"
    // passes as zero: "Layer 0" becomes "Layer 1", but "Layer x" becomes "Layer x 2".
    if (value != 0 || last == QLatin1String("0")) {
      components.last() = QString::number(value + 1);
      return components.join(u' ');
    }
  }
  return text + QStringLiteral(" 2");
}

QString xmlEncoding(const QString& text) {
  QString s = text;
  // The ampersand goes first, or it would escape again the ones that the entities below bring in.
  s.replace(u'&', QStringLiteral("&amp;"));
  s.replace(u'<', QStringLiteral("&lt;"));
  s.replace(u'>', QStringLiteral("&gt;"));
  s.replace(u'"', QStringLiteral("&quot;"));
  s.replace(u'\'', QStringLiteral("&apos;"));
  return s;
}

bool isTemporaryPath(const QString& path) {
  // Whole components only: "/tmpfoo" is not inside "/tmp".
  auto inside = [](const QString& p, const QString& folder) {
    QString f = QDir::cleanPath(folder);
    // The root is the one cleaned folder that keeps its final slash, which must not be doubled.
    return p == f || p.startsWith(f.endsWith(u'/') ? f : f + u'/');
  };
  if (path.isEmpty()) return false;
  // Cleaning works on the text alone, so "/tmp/../etc/x" is judged as "/etc/x"; links are not
  // resolved.
  QString cleaned = QDir::cleanPath(path);
  return inside(cleaned, QStringLiteral("/tmp")) || inside(cleaned, QDir::tempPath());
}

bool isValidEmailAddress(const QString& text) {
  qsizetype n = text.size();
  qsizetype a = text.indexOf(u'@');
  qsizetype d = text.lastIndexOf(u'.');
  // The shortest text that passes has one character, the at sign, one character, a dot and two
  // characters: n is 6, a is 1 and d is 3.
  return a > 0 && n > 5 && d >= 0 && d >= a + 2 && d < n - 2;
}

QString UTType(const QString& path) {
  QString name = path.section(u'/', -1);
  qsizetype dot = name.lastIndexOf(u'.');
  // A leading dot marks a hidden name and a final dot has nothing after it, so ".profile" and
  // "name." both give an empty result.
  if (dot <= 0 || dot == name.size() - 1) return {};
  return ZVPreferredTypeIdentifierForExtension(name.mid(dot + 1));
}

bool filePathConformsToUTType(const QString& path, const QString& typeIdentifier) {
  QString type = UTType(path);
  return !type.isEmpty() && ZVTypeConformsTo(type, typeIdentifier);
}

QByteArray unixFileSystemRepresentation(const QString& path) {
  // QByteArray keeps a terminating NUL after its data.
  return QFile::encodeName(path);
}

QString zvStringByReplacingOccurrencesOfCharactersInSetWithCharacter(const QString& text,
                                                                     const std::function<bool(char16_t)>& inSet,
                                                                     char16_t replacement) {
  QString result = text;
  // Works on single UTF-16 units, so a character outside the basic plane is tested as its two
  // surrogates.
  for (QChar& c : result)
    if (inSet(c.unicode())) c = QChar(replacement);
  return result;
}

QString zvStringByReplacingOccurrencesOfCharactersInSetWithCharacter(const QString& text, const QString& set,
                                                                     char16_t replacement) {
  return zvStringByReplacingOccurrencesOfCharactersInSetWithCharacter(
      text, [&set](char16_t c) { return set.contains(QChar(c)); }, replacement);
}

bool zvNormalizedIsEqualToString(const QString& a, const QString& b) {
  return a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

QString stringByEscapingSpaces(const QString& text) {
  QString s = text;
  return s.replace(u' ', QStringLiteral("\\ "));
}

QString stringByDoubleEscapingSpaces(const QString& text) {
  QString s = text;
  return s.replace(u' ', QStringLiteral("\\\\ "));
}

}  // namespace vg
