#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Text/AttributeNames.h"
#include "Platform/Text/FontManager.h"
#include "Platform/Text/RichText.h"

namespace vg {

namespace {

constexpr size_t MaxGroupDepth = 256;

// Code page 1252 between 0x80 and 0x9F; the rest is Latin-1.
char16_t fromWindows1252(unsigned char c) {
  static const char16_t high[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
  return c >= 0x80 && c < 0xA0 ? high[c - 0x80] : char16_t(c);
}

enum class Destination { Text, FontTable, ColorTable, Skip };

struct GroupState {
  Destination destination = Destination::Text;
  int font = -1;
  bool bold = false;
  bool italic = false;
  int halfPoints = 24;
  int color = 0;
  int unicodeSkip = 1;
};

struct FontEntry {
  int number = 0;
  QString name;
};

class Reader {
 public:
  explicit Reader(const QByteArray& data) : m_p(data.constData()), m_end(data.constData() + data.size()) {}

  Ref<MutableAttributedString> read(QString* error) {
    if (m_end - m_p < 5 || QByteArray(m_p, 5) != "{\\rtf") return fail(error, QStringLiteral("not an RTF document"));
    m_result = MutableAttributedString::withString();
    m_groups.push_back(GroupState());
    while (m_p < m_end) {
      char c = *m_p++;
      if (c == '{') {
        if (m_groups.size() >= MaxGroupDepth) return fail(error, QStringLiteral("groups nested too deeply"));
        m_groups.push_back(m_groups.back());
        m_pendingSkip = 0;
      } else if (c == '}') {
        flush();
        if (m_groups.size() <= 1) break;  // the document's own group ends it
        finishTableEntry();
        m_groups.pop_back();
        m_pendingSkip = 0;
      } else if (c == '\\') {
        controlWord();
      } else if (c == '\r' || c == '\n') {
        continue;
      } else {
        addCharacter(fromWindows1252(static_cast<unsigned char>(c)));
      }
    }
    flush();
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
    if (!std::isalpha(static_cast<unsigned char>(c))) {
      ++m_p;
      switch (c) {
        case '\\': case '{': case '}': addCharacter(char16_t(c)); break;
        case '~': addCharacter(0x00A0); break;
        case '_': addCharacter(0x2011); break;
        case '\'': hexEscape(); break;
        case '*': state().destination = Destination::Skip; break;  // an optional destination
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
      parameter = std::strtol(QByteArray(digits, int(m_p - digits)).constData(), nullptr, 10);
      hasParameter = m_p - digits > 1 || *digits != '-';
    }
    if (m_p < m_end && *m_p == ' ') ++m_p;  // the delimiter belongs to the word
    apply(word, hasParameter, int(std::max(-100000L, std::min(parameter, 100000L))));
  }

  void apply(const QByteArray& w, bool has, int n) {
    GroupState& s = state();
    if (w == "fonttbl") s.destination = Destination::FontTable;
    else if (w == "colortbl") s.destination = Destination::ColorTable;
    else if (w == "info" || w == "stylesheet" || w == "pict" || w == "header" || w == "footer" || w == "listtable" ||
             w == "listoverridetable" || w == "object" || w == "fldinst" || w == "themedata" || w == "xmlnstbl")
      s.destination = Destination::Skip;
    else if (w == "f") {
      if (s.destination == Destination::FontTable) m_fonts.push_back({n, {}});
      else s.font = n;
    } else if (w == "red" || w == "green" || w == "blue") {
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
    else if (w == "uc" && has) s.unicodeSkip = std::clamp(n, 0, 16);
    else if (w == "u" && has) {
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

  void hexEscape() {
    int value = 0;
    for (int i = 0; i < 2; ++i) {
      if (m_p >= m_end || !std::isxdigit(static_cast<unsigned char>(*m_p))) return;
      char h = *m_p++;
      value = value * 16 + (std::isdigit(static_cast<unsigned char>(h)) ? h - '0' : (std::tolower(h) - 'a' + 10));
    }
    addCharacter(fromWindows1252(static_cast<unsigned char>(value)));
  }

  void addCharacter(char16_t c) {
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
  }

  void finishTableEntry() {
    if (state().destination == Destination::FontTable && !m_fonts.empty()) m_fonts.back().name = m_fonts.back().name.trimmed();
  }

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
    if (!font) {
      font = Font::userFontOfSize(size);
      if (font && s.bold) font = manager.convertFontToHaveTrait(font, BoldFontMask);
      if (font && s.italic) font = manager.convertFontToHaveTrait(font, ItalicFontMask);
    }
    Attributes attributes;
    if (font) attributes.set(FontAttributeName, font);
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
  QString m_pending;
  GroupState m_pendingLook;
  Ref<MutableAttributedString> m_result;
};

}  // namespace

Ref<MutableAttributedString> attributedStringFromRTF(const QByteArray& rtf, QString* error) {
  return Reader(rtf).read(error);
}

}  // namespace vg
