/*
 * Turns RTF bytes into an attributed string in one forward pass. The main loop sorts input into
 * braces, control words, code page bytes and plain characters, while a stack of group states holds
 * the formatting in force. Text moves through three stages: bytes gather in m_bytes, decoded
 * characters of one look in m_pending, and finished runs in m_result, where the paragraph style is
 * laid over them last. The stages must be emptied in that order, or text would come out of
 * sequence or miss its style. Fonts and colours are looked up when a run is flushed, so their
 * tables have to come before the text.
 */
#include <QStringDecoder>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Text/AttributeNames.h"
#include "Platform/Text/FontManager.h"
#include "Platform/Text/ParagraphStyle.h"
#include "Platform/Text/RichText.h"

namespace vg {

namespace {

// The base state counts too, so 255 braces can be open at once and the next one fails the read.
constexpr size_t MaxGroupDepth = 256;

// Code page 1252 between 0x80 and 0x9F; the rest is Latin-1.
char16_t fromWindows1252(unsigned char c) {
  static const char16_t high[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
  return c >= 0x80 && c < 0xA0 ? high[c - 0x80] : char16_t(c);
}

// The code page of a font's character set (\fcharset); 0 for the document's.
int codePageOfCharset(int charset) {
  switch (charset) {
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 254: return 437;
    case 255: return 850;
    default: return 0;  // ANSI, default and symbol sets follow the document
  }
}

// A decoder for a Windows, DOS or Mac code page; invalid when there is none.
QStringDecoder decoderForCodePage(int codePage) {
  switch (codePage) {
    case 437: case 850: return QStringDecoder(("IBM" + QByteArray::number(codePage)).constData());
    case 10000: return QStringDecoder("macintosh");
    case 932: return QStringDecoder("Shift_JIS");
    case 936: return QStringDecoder("GBK");
    case 949: return QStringDecoder("windows-949");
    case 950: return QStringDecoder("Big5");
    default: return QStringDecoder(("windows-" + QByteArray::number(codePage)).constData());
  }
}

// Where characters go. It is part of the group state, so a nested group starts with its parent's
// destination, and the closing brace brings back the outer one.
enum class Destination { Text, FontTable, ColorTable, Skip };

// Paragraph formatting, in points.
struct ParagraphLook {
  TextAlignment alignment = TextAlignment::Natural;
  double left = 0, right = 0, first = 0;
  bool isDefault() const { return alignment == TextAlignment::Natural && left == 0 && right == 0 && first == 0; }
};

// Formatting scoped by braces: '{' pushes a copy and '}' drops it, so nothing has to be undone one
// by one.
struct GroupState {
  Destination destination = Destination::Text;
  // With no font chosen, flush finds no family and takes the user font.
  int font = -1;
  bool bold = false;
  bool italic = false;
  int halfPoints = 24;
  int color = 0;
  int unicodeSkip = 1;
  ParagraphLook paragraph;
};

struct FontEntry {
  int number = 0;
  QString name;
  int codePage = 0;  // 0: the document's
};

// Serves a single read(). The pointers look into the caller's array, which must stay alive and
// unchanged meanwhile.
class Reader {
 public:
  explicit Reader(const QByteArray& data) : m_p(data.constData()), m_end(data.constData() + data.size()) {}

  Ref<MutableAttributedString> read(QString* error) {
    if (m_end - m_p < 5 || QByteArray(m_p, 5) != "{\\rtf") return fail(error, QStringLiteral("not an RTF document"));
    m_result = MutableAttributedString::withString();
    // A base state below the document's own group. It is never popped, so state() always has an
    // entry to return.
    m_groups.push_back(GroupState());
    while (m_p < m_end) {
      char c = *m_p++;
      // Gathered bytes are decoded before the group or the text changes. A backslash is left to
      // controlWord, since \'hh may bring the second byte of a character.
      if (c != '\\' && c != '\r' && c != '\n' && !(c & 0x80)) decodeBytes();
      if (c == '{') {
        if (m_groups.size() >= MaxGroupDepth) return fail(error, QStringLiteral("groups nested too deeply"));
        m_groups.push_back(m_groups.back());
        m_pendingSkip = 0;
      } else if (c == '}') {
        flush();
        if (m_groups.size() <= 1) break;  // the document's own group ends it
        // Has to run before the pop, as it looks at the closing group's destination.
        finishTableEntry();
        m_groups.pop_back();
        m_pendingSkip = 0;
      } else if (c == '\\') {
        controlWord();
      } else if (c == '\r' || c == '\n') {
        continue;
      } else if (c & 0x80) {
        addByte(static_cast<unsigned char>(c));
      } else {
        addCharacter(char16_t(c));
      }
    }
    // Input may end with a group still open or without a final \par, so the stages are emptied
    // here too.
    decodeBytes();
    flush();
    finishParagraph();
    return m_result;
  }

 private:
  Ref<MutableAttributedString> fail(QString* error, const QString& why) {
    if (error) *error = why;
    return {};
  }

  GroupState& state() { return m_groups.back(); }

  void controlWord() {
    if (m_p >= m_end) return;
    char c = *m_p;
    // Decoded before apply can change the font, look or destination, because the bytes belong to
    // the old ones.
    if (c != '\'') decodeBytes();
    if (!std::isalpha(static_cast<unsigned char>(c))) {
      ++m_p;
      switch (c) {
        case '\\': case '{': case '}': addCharacter(char16_t(c)); break;
        case '~': addCharacter(0x00A0); break;
        case '_': addCharacter(0x2011); break;
        case '\'': hexEscape(); break;
        case '*': state().destination = Destination::Skip; break;  // an optional destination
        // For CR LF the CR makes the break and the main loop drops the LF, so one paragraph ends,
        // not two.
        case '\r': case '\n': addCharacter(u'\n'); break;  // "\" before a line end is \par
        default: break;  // \- and other symbols
      }
      return;
    }
    const char* start = m_p;
    while (m_p < m_end && std::isalpha(static_cast<unsigned char>(*m_p)) && m_p - start < 32) ++m_p;
    QByteArray word(start, int(m_p - start));
    bool hasParameter = false;
    long parameter = 0;
    const char* digits = m_p;
    if (m_p < m_end && (*m_p == '-' || std::isdigit(static_cast<unsigned char>(*m_p)))) {
      ++m_p;
      while (m_p < m_end && std::isdigit(static_cast<unsigned char>(*m_p)) && m_p - digits < 11) ++m_p;
      // digits still includes the sign. At most eleven characters are parsed, and the clamp to
      // 100000 either way keeps the value within int.
      parameter = std::strtol(QByteArray(digits, int(m_p - digits)).constData(), nullptr, 10);
      // A lone '-' is consumed but gives no parameter.
      hasParameter = m_p - digits > 1 || *digits != '-';
    }
    if (m_p < m_end && *m_p == ' ') ++m_p;  // the delimiter belongs to the word
    apply(word, hasParameter, int(std::max(-100000L, std::min(parameter, 100000L))));
  }

  void apply(const QByteArray& w, bool has, int n) {
    GroupState& s = state();
    // The order of the tests matters: table, destination and code page words are handled in any
    // destination; the test for non-text then swallows the rest, so the formatting and character
    // words after it touch text only.
    if (w == "fonttbl") s.destination = Destination::FontTable;
    else if (w == "colortbl") s.destination = Destination::ColorTable;
    else if (w == "info" || w == "stylesheet" || w == "pict" || w == "header" || w == "footer" || w == "listtable" ||
             w == "listoverridetable" || w == "object" || w == "fldinst" || w == "themedata" || w == "xmlnstbl")
      s.destination = Destination::Skip;
    else if (w == "f") {
      if (s.destination == Destination::FontTable) m_fonts.push_back({n, {}, 0});
      else s.font = n;
    } else if ((w == "fcharset" || w == "cpg") && has && s.destination == Destination::FontTable) {
      if (!m_fonts.empty()) m_fonts.back().codePage = w == "cpg" ? n : codePageOfCharset(n);
    } else if (w == "ansicpg" && has && n > 0) m_codePage = n;
    else if (w == "mac") m_codePage = 10000;
    else if (w == "pc") m_codePage = 437;
    else if (w == "pca") m_codePage = 850; else if (w == "red" || w == "green" || w == "blue") {
      int& component = w == "red" ? m_pendingColor[0] : w == "green" ? m_pendingColor[1] : m_pendingColor[2];
      component = std::clamp(n, 0, 255);
      m_colorHasComponents = true;
    } else if (s.destination != Destination::Text) {
      if (w == "u" && has) m_pendingSkip = s.unicodeSkip;
      else if (m_pendingSkip > 0) --m_pendingSkip;
    } else if (w == "b") s.bold = !has || n != 0;
    else if (w == "i") s.italic = !has || n != 0;
    else if (w == "fs" && has && n > 0) s.halfPoints = n;
    else if (w == "cf") s.color = n;
    else if (w == "plain") { s.bold = s.italic = false; s.halfPoints = 24; s.color = 0; }
    else if (w == "pard") s.paragraph = {};
    else if (w == "ql") s.paragraph.alignment = TextAlignment::Left;
    else if (w == "qc") s.paragraph.alignment = TextAlignment::Center;
    else if (w == "qr") s.paragraph.alignment = TextAlignment::Right;
    else if (w == "qj") s.paragraph.alignment = TextAlignment::Justified;
    else if (w == "li" && has) s.paragraph.left = n / 20.0;  // twips
    else if (w == "ri" && has) s.paragraph.right = n / 20.0;
    else if (w == "fi" && has) s.paragraph.first = n / 20.0;
    else if (w == "uc" && has) s.unicodeSkip = std::clamp(n, 0, 16);
    else if (w == "u" && has) {
      // The parameter is a signed 16-bit number: -3913 becomes 61623, or U+F0B7. Characters beyond
      // U+FFFF come as two such words, one per surrogate.
      addCharacter(char16_t(n < 0 ? n + 65536 : n));
      m_pendingSkip = s.unicodeSkip;
      return;
    } else if (w == "par" || w == "sect") addCharacter(u'\n');
    else if (w == "line") addCharacter(0x2028);
    else if (w == "tab") addCharacter(u'\t');
    else if (w == "emdash") addCharacter(0x2014);
    else if (w == "endash") addCharacter(0x2013);
    else if (w == "lquote") addCharacter(0x2018);
    else if (w == "rquote") addCharacter(0x2019);
    else if (w == "ldblquote") addCharacter(0x201C);
    else if (w == "rdblquote") addCharacter(0x201D);
    else if (w == "bullet") addCharacter(0x2022);
    else if (m_pendingSkip > 0) --m_pendingSkip;  // an unknown word counts as one fallback character
  }

  // Two hex digits make one byte: e9 gives 14 * 16 + 9 = 233. If a digit is missing, no byte is
  // added.
  void hexEscape() {
    int value = 0;
    for (int i = 0; i < 2; ++i) {
      if (m_p >= m_end || !std::isxdigit(static_cast<unsigned char>(*m_p))) return;
      char h = *m_p++;
      value = value * 16 + (std::isdigit(static_cast<unsigned char>(h)) ? h - '0' : (std::tolower(h) - 'a' + 10));
    }
    addByte(static_cast<unsigned char>(value));
  }

  // The code page of the text: the current font's, else the document's.
  int currentCodePage() const {
    for (const FontEntry& f : m_fonts)
      if (f.number == m_groups.back().font && f.codePage > 0) return f.codePage;
    return m_codePage;
  }

  // Bytes of a code page (\'hh or raw) gather until something else comes, so
  // that a character of two bytes decodes whole.
  void addByte(unsigned char byte) {
    if (m_pendingSkip > 0) {
      --m_pendingSkip;
      return;
    }
    int codePage = currentCodePage();
    if (codePage == 1252) {
      putCharacter(fromWindows1252(byte));
      return;
    }
    if (!m_bytes.isEmpty() && codePage != m_bytesCodePage) decodeBytes();
    m_bytesCodePage = codePage;
    m_bytes += char(byte);
  }

  void decodeBytes() {
    if (m_bytes.isEmpty()) return;
    QByteArray bytes = std::exchange(m_bytes, {});
    QStringDecoder decoder = decoderForCodePage(m_bytesCodePage);
    if (!decoder.isValid()) {  // an unknown code page reads as 1252
      for (char b : bytes) putCharacter(fromWindows1252(static_cast<unsigned char>(b)));
      return;
    }
    QString text = decoder(bytes);
    // Bytes that do not decode leave a mark at the end of the text instead of failing the read.
    if (decoder.hasError()) text += QChar(QChar::ReplacementCharacter);
    for (QChar c : text) putCharacter(c.unicode());
  }

  void addCharacter(char16_t c) {
    decodeBytes();
    putCharacter(c);
  }

  // Every character ends up here, from any source. Fallback skipping comes first, then the
  // destination decides; only Text reaches the runs.
  void putCharacter(char16_t c) {
    if (m_pendingSkip > 0) {
      --m_pendingSkip;
      return;
    }
    switch (state().destination) {
      case Destination::Skip: return;
      case Destination::FontTable:
        if (c == u';') finishTableEntry();
        else if (!m_fonts.empty()) m_fonts.back().name += QChar(c);
        return;
      case Destination::ColorTable:
        if (c == u';') {
          // An entry without components is stored as null to keep the numbering: in
          // "{\colortbl;\red255;}" \cf1 is red and \cf0 has no colour.
          m_colors.push_back(m_colorHasComponents ? Color::deviceRGB(m_pendingColor[0] / 255.0, m_pendingColor[1] / 255.0,
                                                                     m_pendingColor[2] / 255.0)
                                                  : Ref<Color>());
          m_pendingColor[0] = m_pendingColor[1] = m_pendingColor[2] = 0;
          m_colorHasComponents = false;
        }
        return;
      case Destination::Text: break;
    }
    const GroupState& s = state();
    if (!m_pending.isEmpty() && !sameLook(s, m_pendingLook)) flush();
    if (m_pending.isEmpty()) m_pendingLook = s;
    m_pending += QChar(c);
    // A paragraph takes the formatting in force at its last character.
    m_paragraphLook = s.paragraph;
    // The separator belongs to the paragraph it ends, so it is flushed into m_result before
    // finishParagraph measures the length.
    if (c == u'\n' || c == u'\r' || c == 0x2029) {
      flush();
      finishParagraph();
    }
  }

  void finishParagraph() {
    size_t end = m_result->length();
    if (end > m_paragraphStart && !m_paragraphLook.isDefault()) {
      ParagraphStyleSettings settings = ParagraphStyle::defaultParagraphStyle()->settings();
      settings.alignment = m_paragraphLook.alignment;
      settings.headIndent = m_paragraphLook.left;
      // With \li720\fi-360, left is 36 and first is -18: later lines begin at 36 points, the first
      // at 18.
      settings.firstLineHeadIndent = m_paragraphLook.left + m_paragraphLook.first;
      settings.tailIndent = -m_paragraphLook.right;  // zero or less: from the trailing edge
      m_result->addAttribute(ParagraphStyleAttributeName, make<ParagraphStyle>(settings), {m_paragraphStart, end - m_paragraphStart});
    }
    m_paragraphStart = end;
    // The group keeps its own paragraph formatting, so the next paragraph has it too until \pard.
    m_paragraphLook = {};
  }

  void finishTableEntry() {
    if (state().destination == Destination::FontTable && !m_fonts.empty()) m_fonts.back().name = m_fonts.back().name.trimmed();
  }

  // Paragraph formatting is left out: it does not split runs, and finishParagraph applies it.
  static bool sameLook(const GroupState& a, const GroupState& b) {
    return a.font == b.font && a.bold == b.bold && a.italic == b.italic && a.halfPoints == b.halfPoints && a.color == b.color;
  }

  QString familyOf(int number) const {
    for (const FontEntry& f : m_fonts)
      if (f.number == number) return f.name;
    return {};
  }

  void flush() {
    if (m_pending.isEmpty()) return;
    const GroupState& s = m_pendingLook;
    double size = s.halfPoints / 2.0;
    unsigned traits = (s.bold ? unsigned(BoldFontMask) : 0u) | (s.italic ? unsigned(ItalicFontMask) : 0u);
    const FontManager& manager = FontManager::shared();
    QString family = familyOf(s.font);
    Ref<Font> font = family.isEmpty() ? Ref<Font>() : manager.fontWithFamily(family, traits, s.bold ? 9 : 5, size);
    // Without a match the user font takes on bold and italic one by one; if that yields null, the
    // run gets no font.
    if (!font) {
      font = Font::userFontOfSize(size);
      if (font && s.bold) font = manager.convertFontToHaveTrait(font, BoldFontMask);
      if (font && s.italic) font = manager.convertFontToHaveTrait(font, ItalicFontMask);
    }
    Attributes attributes;
    if (font) attributes.set(FontAttributeName, font);
    // \cf0, an index outside the table and an empty entry all leave the run without a colour.
    if (s.color > 0 && size_t(s.color) < m_colors.size() && m_colors[size_t(s.color)])
      attributes.set(ForegroundColorAttributeName, m_colors[size_t(s.color)]);
    m_result->appendAttributedString(*AttributedString::withString(m_pending, attributes));
    m_pending.clear();
  }

  const char* m_p;
  const char* m_end;
  std::vector<GroupState> m_groups;
  std::vector<FontEntry> m_fonts;
  std::vector<Ref<Color>> m_colors;
  int m_pendingColor[3] = {0, 0, 0};
  bool m_colorHasComponents = false;
  int m_pendingSkip = 0;
  int m_codePage = 1252;
  QByteArray m_bytes;
  int m_bytesCodePage = 1252;
  size_t m_paragraphStart = 0;
  ParagraphLook m_paragraphLook;
  QString m_pending;
  GroupState m_pendingLook;
  Ref<MutableAttributedString> m_result;
};

}  // namespace

Ref<MutableAttributedString> attributedStringFromRTF(const QByteArray& rtf, QString* error) {
  return Reader(rtf).read(error);
}

}  // namespace vg
