// Attribute fixing: one paragraph style per paragraph, and fonts substituted for
// characters the run's font cannot show.
#include <QStringView>
#include <array>

#include "Platform/Text/AttributeNames.h"
#include "Platform/Text/AttributedString.h"
#include "Platform/Text/FontFallback.h"

namespace vg {

void MutableAttributedString::fixAttributesInRange(Range range) {
  if (length() == 0) return;
  Range paragraphs = paragraphRangeForRange(range);
  beginEditing();
  // Paragraph styles: the style of each paragraph's first character covers the paragraph.
  size_t start = paragraphs.location;
  while (start < paragraphs.end()) {
    Range paragraph = paragraphRangeForRange({start, 0});
    if (paragraph.length == 0) break;
    Value style = attributeAtIndex(ParagraphStyleAttributeName, start);
    Range effective;
    attributeAtIndex(ParagraphStyleAttributeName, start, &effective);
    if (effective.end() < paragraph.end()) {
      if (style.isNil())
        removeAttribute(ParagraphStyleAttributeName, paragraph);
      else
        addAttribute(ParagraphStyleAttributeName, style, paragraph);
    }
    start = paragraph.end();
  }
  // Fonts: characters the run's font lacks get a fallback face at the same size. Only
  // the edited characters (whole surrogate pairs) can need one.
  size_t index = std::min<size_t>(range.location, length());
  if (index > 0 && index < length() && m_string[qsizetype(index)].isLowSurrogate()) --index;
  const size_t fontEnd = std::min<size_t>(std::max<size_t>(range.end(), index), length());
  while (index < fontEnd) {
    Range run;
    Ref<Font> font = attributeAtIndex(FontAttributeName, index, &run).asRef<Font>();
    size_t runEnd = std::min<size_t>(run.end(), fontEnd);
    if (!font) {
      index = runEnd;
      continue;
    }
    // Whether the font lacks each ASCII character, asked once per run: a long pasted
    // text asks for the same few characters again and again.
    std::array<int8_t, 128> asciiNeedsFallback;
    asciiNeedsFallback.fill(-1);
    auto lacks = [&](char32_t c) {
      if (c >= 128) return needsFallback(*font, c);
      if (asciiNeedsFallback[c] < 0) asciiNeedsFallback[c] = needsFallback(*font, c) ? 1 : 0;
      return asciiNeedsFallback[c] == 1;
    };
    size_t i = index;
    while (i < runEnd) {
      char32_t c = m_string[qsizetype(i)].unicode();
      size_t width = 1;
      if (QChar::isHighSurrogate(c) && i + 1 < length() && m_string[qsizetype(i + 1)].isLowSurrogate()) {
        c = QChar::surrogateToUcs4(m_string[qsizetype(i)], m_string[qsizetype(i + 1)]);
        width = 2;
      }
      if (!lacks(c)) {
        i += width;
        continue;
      }
      Ref<Font> fallback = fallbackFontForCharacter(*font, c);
      if (!fallback) {
        i += width;
        continue;
      }
      // Extend over the following characters the fallback shows and the font lacks.
      size_t end = i + width;
      while (end < runEnd) {
        char32_t d = m_string[qsizetype(end)].unicode();
        if (QChar::isSurrogate(d) || !lacks(d) || fallback->glyphForCharacter(d) == 0) break;
        ++end;
      }
      addAttribute(FontAttributeName, fallback, {i, end - i});
      i = end;
    }
    index = runEnd;
  }
  endEditing();
}

}  // namespace vg
