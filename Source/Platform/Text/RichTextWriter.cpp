/*
 * Writes an attributed string as an RTF document in plain ASCII. The body is built first, because
 * the font and colour tables that precede it are filled only as runs are written. Each paragraph
 * gets its \pard formatting, then the attribute runs cut to its bounds. The places in families and
 * colors are the numbers used in the body, so those lists may grow but not be reordered before the
 * tables are written.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Text/AttributeNames.h"
#include "Platform/Text/ParagraphStyle.h"
#include "Platform/Text/RichText.h"

namespace vg {

namespace {

// Finds item or appends it, so an index once given out stays valid.
template <class T, class Same>
int indexOf(std::vector<T>& list, const T& item, Same same) {
  for (size_t i = 0; i < list.size(); ++i)
    if (same(list[i], item)) return int(i);
  list.push_back(item);
  return int(list.size() - 1);
}

// Every character reads back as itself: a line feed is \par, U+2028 \line, a tab \tab;
// other control characters and U+2029 are \u escapes (the reader ends a paragraph at U+2029 too).
void appendEscaped(QByteArray& out, const QString& text) {
  for (QChar qc : text) {
    char16_t c = qc.unicode();
    if (c == u'\\' || c == u'{' || c == u'}') {
      out += '\\';
      out += char(c);
    } else if (c == u'\n') {
      out += "\\par\n";
    } else if (c == 0x2028) {
      out += "\\line ";
    } else if (c == u'\t') {
      out += "\\tab ";
    } else if (c >= 0x20 && c < 0x80) {
      out += char(c);
    } else {
      out += "\\u" + QByteArray::number(int(int16_t(c))) + "?";
    }
  }
}

// The same set as the reader's, so both sides cut paragraphs at the same places.
bool isParagraphEnd(char16_t c) { return c == u'\n' || c == u'\r' || c == 0x2029; }

// "\pard" and the alignment and indents (in twips) of the paragraph's style. A
// tail indent from the leading edge has no RTF form and is left out.
QByteArray paragraphFormatting(const AttributedString& text, size_t start) {
  // \pard is written even without a style, or the previous paragraph's formatting would carry on.
  QByteArray out = "\\pard";
  auto* style = start < text.length() ? text.attributeAtIndex(ParagraphStyleAttributeName, start).as<ParagraphStyle>() : nullptr;
  if (!style) return out + " ";
  switch (style->alignment()) {
    case TextAlignment::Left: out += "\\ql"; break;
    case TextAlignment::Center: out += "\\qc"; break;
    case TextAlignment::Right: out += "\\qr"; break;
    case TextAlignment::Justified: out += "\\qj"; break;
    case TextAlignment::Natural: break;
  }
  auto twips = [](double points) { return QByteArray::number(std::lround(std::clamp(points, -1e5, 1e5) * 20)); };
  if (style->headIndent() != 0) out += "\\li" + twips(style->headIndent());
  // \fi counts from \li: a head indent of 36 and a first line at 18 give \li720\fi-360.
  if (style->firstLineHeadIndent() != style->headIndent()) out += "\\fi" + twips(style->firstLineHeadIndent() - style->headIndent());
  if (style->tailIndent() < 0) out += "\\ri" + twips(-style->tailIndent());
  return out + " ";
}

}  // namespace

QByteArray rtfFromAttributedString(const AttributedString& text) {
  std::vector<QString> families;
  std::vector<RGBAColor> colors;
  QByteArray body;
  auto writeRun = [&](Range range, const Attributes& attributes) {
    auto* font = attributes.get(FontAttributeName).as<Font>();
    QString family = font ? font->familyName() : QStringLiteral("Helvetica");
    int f = indexOf(families, family, [](const QString& a, const QString& b) { return a == b; });
    int colorIndex = 0;
    if (auto* color = attributes.get(ForegroundColorAttributeName).as<Color>())
      colorIndex = 1 + indexOf(colors, color->rgba(), [](const RGBAColor& a, const RGBAColor& b) {
                     // Compared in the 255 steps the table stores, so colours that would give
                     // equal entries share one.
                     return std::lround(a.red * 255) == std::lround(b.red * 255) &&
                            std::lround(a.green * 255) == std::lround(b.green * 255) &&
                            std::lround(a.blue * 255) == std::lround(b.blue * 255);
                   });
    body += "\\f" + QByteArray::number(f) + "\\fs" + QByteArray::number(std::lround((font ? font->pointSize() : 12) * 2));
    // Off states are written out, since runs share one group and would inherit the previous run's.
    body += font && font->isBold() ? "\\b" : "\\b0";
    body += font && font->isItalic() ? "\\i" : "\\i0";
    body += "\\cf" + QByteArray::number(colorIndex) + " ";
    appendEscaped(body, text.string().mid(qsizetype(range.location), qsizetype(range.length)));
  };
  // Paragraph by paragraph, each with its formatting, then its runs.
  const QString& string = text.string();
  size_t start = 0, run = 0;
  do {
    size_t end = start;
    while (end < text.length() && !isParagraphEnd(string[qsizetype(end)].unicode())) ++end;
    end = std::min(end + 1, text.length());
    body += paragraphFormatting(text, start);
    for (; run < text.runCount() && text.rangeOfRun(run).location < end; ++run) {
      Range whole = text.rangeOfRun(run);
      // A run across a paragraph end is written in parts: for [0, 10) and a first paragraph of 5,
      // [0, 5) now and [5, 10) next time.
      size_t from = std::max(whole.location, start), to = std::min(whole.end(), end);
      writeRun({from, to - from}, *text.runs()[run].attributes);
      if (whole.end() > end) break;  // the run goes on in the next paragraph
    }
    start = end;
  } while (start < text.length());
  QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
  // \deff0 needs a font 0 even when no run was written.
  if (families.empty()) families.push_back(QStringLiteral("Helvetica"));
  for (size_t i = 0; i < families.size(); ++i) {
    out += "{\\f" + QByteArray::number(int(i)) + "\\fnil ";
    QString name = families[i];
    // A ';' would end the name early in the table.
    name.remove(u';');
    appendEscaped(out, name);
    out += ";}";
  }
  // The first ';' makes the empty entry 0, so listed colours start at 1 and \cf0 means none.
  out += "}\n{\\colortbl;";
  for (const RGBAColor& c : colors) {
    auto byte = [](double v) { return QByteArray::number(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    out += "\\red" + byte(c.red) + "\\green" + byte(c.green) + "\\blue" + byte(c.blue) + ";";
  }
  out += "}\n\\plain " + body + "}\n";
  return out;
}

}  // namespace vg
