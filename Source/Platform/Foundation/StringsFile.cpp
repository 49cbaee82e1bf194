/*
 * Reads and writes translation tables as strings-file text. Incoming bytes are decoded according
 * to their byte-order mark, and a parser then moves one position forward through the text, giving
 * up the whole table at the first error. Writing sorts the keys, quotes both sides of each entry
 * and encodes the text as little-endian UTF-16. The two directions are paired: the escapes the
 * writer produces are among those the parser reads.
 */
#include "Platform/Foundation/StringsFile.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>

namespace vg {

namespace {

class StringsParser {
 public:
  explicit StringsParser(const QString& text) : m_text(text) {}

  // An error gives null, and entries already read are dropped with the table. The position in the
  // reason counts UTF-16 units from zero: for an unterminated comment it is the comment's start,
  // for an unterminated string the end of the text.
  DictionaryPtr parse(QString* reason) {
    auto table = makeDictionary();
    skipBlanks();
    while (!m_failed && m_at < m_text.size()) {
      QString key = token();
      skipBlanks();
      // An entry without '=' stands for itself: `Cancel;` maps "Cancel" to "Cancel".
      QString value = key;
      if (!m_failed && peek() == u'=') {
        ++m_at;
        skipBlanks();
        value = token();
        skipBlanks();
      }
      // The last entry needs its semicolon too; at the end of the text peek() gives a null
      // character, which fails here.
      if (!m_failed && peek() != u';') fail(QStringLiteral("missing ';'"));
      if (m_failed) break;
      ++m_at;
      table->set(key, Value(value));
      skipBlanks();
    }
    if (m_failed) {
      if (reason) *reason = QStringLiteral("%1 at character %2").arg(m_reason).arg(m_at);
      return nullptr;
    }
    return table;
  }

 private:
  QChar peek() const { return m_at < m_text.size() ? m_text[m_at] : QChar(); }
  void fail(const QString& reason) {
    // The first reason wins, since skipBlanks() still runs after a failed token and may fail
    // again.
    if (!m_failed) m_reason = reason;
    m_failed = true;
  }

  void skipBlanks() {
    while (m_at < m_text.size()) {
      const QChar c = m_text[m_at];
      // U+FEFF is skipped like a blank so that a byte-order mark left in the text does not start a
      // token.
      if (c.isSpace() || c == QChar(0xFEFF)) {
        ++m_at;
      } else if (c == u'/' && m_at + 1 < m_text.size() && m_text[m_at + 1] == u'/') {
        while (m_at < m_text.size() && m_text[m_at] != u'\n' && m_text[m_at] != u'\r') ++m_at;
      } else if (c == u'/' && m_at + 1 < m_text.size() && m_text[m_at + 1] == u'*') {
        const qsizetype end = m_text.indexOf(QStringLiteral("*/"), m_at + 2);
        if (end < 0) return fail(QStringLiteral("unterminated comment"));
        m_at = end + 2;
      } else {
        return;
      }
    }
  }

  // The slash is a bare character, so `a//b` is one token; comments are recognized only between
  // tokens.
  static bool isBareCharacter(QChar c) {
    return (c.unicode() < 128 && (c.isLetterOrNumber() || QStringLiteral("_$+/:.-").contains(c)));
  }

  QString token() {
    if (peek() == u'"') return quoted();
    const qsizetype start = m_at;
    while (m_at < m_text.size() && isBareCharacter(m_text[m_at])) ++m_at;
    // A bare token needs at least one character; an empty key or value has to be written as "".
    if (m_at == start) fail(m_at < m_text.size() ? QStringLiteral("unexpected character") : QStringLiteral("unexpected end"));
    return m_text.mid(start, m_at - start);
  }

  // Up to `digits` digits of a base from the current position.
  uint number(int base, int digits) {
    uint value = 0;
    for (int n = 0; n < digits && m_at < m_text.size(); ++n) {
      const int digit = QString(m_text[m_at]).toInt(nullptr, base);
      const bool valid = m_text[m_at].isDigit() || (base == 16 && QStringLiteral("abcdefABCDEF").contains(m_text[m_at]));
      if (!valid || (base == 8 && digit > 7)) break;
      value = value * uint(base) + uint(digit);
      ++m_at;
    }
    return value;
  }

  QString quoted() {
    ++m_at;  // the opening quote
    QString out;
    while (m_at < m_text.size()) {
      const QChar c = m_text[m_at++];
      if (c == u'"') return out;
      if (c != u'\\') {
        out += c;
        continue;
      }
      if (m_at >= m_text.size()) break;
      const QChar e = m_text[m_at++];
      switch (e.unicode()) {
        case 'n': out += u'\n'; break;
        case 't': out += u'\t'; break;
        case 'r': out += u'\r'; break;
        case 'a': out += QChar(7); break;
        case 'b': out += QChar(8); break;
        case 'f': out += QChar(12); break;
        case 'v': out += QChar(11); break;
        case 'U':
        // Up to four hexadecimal digits make one UTF-16 unit, so a character beyond U+FFFF takes
        // two escapes, one for each surrogate.
        case 'u': out += QChar(char16_t(number(16, 4))); break;
        default:
          if (e >= u'0' && e <= u'7') {
            // Steps back so that number() reads the first digit too: \101 runs through 1, 8 and
            // 65, the letter A.
            --m_at;
            out += QChar(char16_t(number(8, 3)));
          } else {
            out += e;  // \" \\ \' and anything else stand for themselves
          }
      }
    }
    fail(QStringLiteral("unterminated string"));
    return out;
  }

  // A reference, not a copy: the text must outlive the parser.
  const QString& m_text;
  qsizetype m_at = 0;
  bool m_failed = false;
  QString m_reason;
};

QString quote(const QString& s) {
  QString out = QStringLiteral("\"");
  for (QChar c : s) {
    switch (c.unicode()) {
      case '"': out += QStringLiteral("\\\""); break;
      case '\\': out += QStringLiteral("\\\\"); break;
      case '\n': out += QStringLiteral("\\n"); break;
      case '\t': out += QStringLiteral("\\t"); break;
      case '\r': out += QStringLiteral("\\r"); break;
      default:
        // Padding to four digits keeps the escape apart from what follows: U+0007 before "a" is
        // written \U0007a, and the parser stops after the fourth digit.
        if (c.unicode() < 0x20) out += QStringLiteral("\\U%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else out += c;
    }
  }
  return out + u'"';
}

}  // namespace

DictionaryPtr stringsTableFromText(const QString& text, QString* reason) { return StringsParser(text).parse(reason); }

DictionaryPtr stringsTableFromData(const QByteArray& data, QString* reason) {
  QString text;
  if (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF")) {
    QStringDecoder decoder(data.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
    text = decoder.decode(data.mid(2));
    if (decoder.hasError()) text.clear();
  } else {
    QStringDecoder decoder(QStringDecoder::Utf8);
    text = decoder.decode(data);
    if (decoder.hasError()) {
      if (reason) *reason = QStringLiteral("the file is neither UTF-16 nor UTF-8 text");
      return nullptr;
    }
  }
  return stringsTableFromText(text, reason);
}

QString stringsTextFromTable(const Dictionary& table) {
  QStringList keys;
  for (const auto& [key, value] : table)
    if (value.isString()) keys << key;
  // Sorting makes the output independent of the dictionary's own order, so equal tables give equal
  // text.
  std::sort(keys.begin(), keys.end());
  QString text;
  for (const QString& key : keys) text += quote(key) + QStringLiteral(" = ") + quote(table.get(key).string()) + QStringLiteral(";\n");
  return text;
}

QByteArray stringsDataFromTable(const Dictionary& table) {
  QStringEncoder encoder(QStringEncoder::Utf16LE);
  // The encoder writes no byte-order mark unless asked, so the two bytes are put in front here.
  return QByteArray("\xFF\xFE", 2) + QByteArray(encoder.encode(stringsTextFromTable(table)));
}

}  // namespace vg
