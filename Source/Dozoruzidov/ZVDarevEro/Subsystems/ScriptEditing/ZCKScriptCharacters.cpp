/*
 * Scans script text one character at a time for the parser: it tests for letters, trims white,
 * turns delimiters into blanks without changing the length, and splits at white.
 */
#include "ZCKScriptCharacters.h"

namespace vg::script {

bool containsLetter(const QString& s) {
  for (qsizetype i = 0; i < s.size(); ++i) {
    char32_t u = s[i].unicode();
    if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
      u = QChar::surrogateToUcs4(s[i], s[i + 1]);
      ++i;
    }
    switch (QChar::category(u)) {
      case QChar::Letter_Uppercase: case QChar::Letter_Lowercase: case QChar::Letter_Titlecase:
      case QChar::Letter_Modifier: case QChar::Letter_Other: case QChar::Mark_NonSpacing:
      case QChar::Mark_SpacingCombining: case QChar::Mark_Enclosing:
        return true;
      default:
        break;
    }
  }
  return false;
}

// `leading` receives the number of characters cut from the front, so a caller can map the result
// back to its place in the text; for an all-white string that is its full length.
QString trimmedWhite(const QString& s, qsizetype* leading) {
  qsizetype b = 0, e = s.size();
  while (b < e && isWhite(s[b])) ++b;
  while (e > b && isWhite(s[e - 1])) --e;
  if (leading) *leading = b;
  return s.mid(b, e - b);
}

QString blankedDelimiters(QString s) {
  for (QChar& c : s)
    if (isDelimiter(c)) c = u' ';
  return s;
}

// With skipEmpty false, each white character closes a word even if it is empty: " A" gives "" and
// "A".
QStringList whiteSeparatedWords(const QString& s, bool skipEmpty) {
  QStringList words;
  QString word;
  for (QChar c : s) {
    if (isWhite(c)) {
      if (!skipEmpty || !word.isEmpty()) words << word;
      word.clear();
    } else {
      word += c;
    }
  }
  if (!skipEmpty || !word.isEmpty()) words << word;
  return words;
}

}  // namespace vg::script
