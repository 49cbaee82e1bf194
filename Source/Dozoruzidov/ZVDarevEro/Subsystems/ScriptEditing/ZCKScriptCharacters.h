// Character classes of the script parser.
#pragma once
#include <QChar>
#include <QString>
#include <QStringList>

namespace vg::script {

inline bool isWhite(QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; }
inline bool isLineEnd(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}
inline bool isDecimalDigit(QChar c) { return c.category() == QChar::Number_DecimalDigit; }
inline bool isColon(QChar c) { return c == u':' || c == QChar(0xFF1A); }
inline bool isOpening(QChar c) { return c == u'(' || c == QChar(0xFF08); }
inline bool isClosing(QChar c) { return c == u')' || c == QChar(0xFF09); }
inline bool isDelimiter(QChar c) { return isColon(c) || isOpening(c) || isClosing(c) || c == u'/' || c == QChar(0xFF0F); }
// A period that is not a decimal point (one followed by a digit).
inline bool isSentencePeriod(const QString& s, qsizetype i) {
  return s[i] == u'.' && !(i + 1 < s.size() && isDecimalDigit(s[i + 1]));
}

// Letters are the L and M categories; surrogate pairs are read as one code point.
bool containsLetter(const QString& s);
QString trimmedWhite(const QString& s, qsizetype* leading = nullptr);
QString blankedDelimiters(QString s);
QStringList whiteSeparatedWords(const QString& s, bool skipEmpty);

}  // namespace vg::script
