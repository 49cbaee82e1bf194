/*
 * Encodes UTF-16 units as UTF-8 in one pass, recording the current byte length before each
 * character, so that the text and its offset table grow together.
 */
#include "Platform/Text/Utf8Mapping.h"

namespace vg {

Utf8Mapping utf8Mapping(const QString& text, size_t start, size_t end) {
  Utf8Mapping result;
  QByteArray& utf8 = result.utf8;
  // Needs start <= end, since the subtraction is unsigned, and end within the text.
  const size_t count = end - start;
  utf8.reserve(qsizetype(count));
  result.byteOfUnit.assign(count + 1, 0);
  auto append = [&](char32_t c) {
    if (c < 0x80) {
      utf8.append(char(c));
    } else if (c < 0x800) {
      utf8.append(char(0xC0 | (c >> 6))).append(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      utf8.append(char(0xE0 | (c >> 12))).append(char(0x80 | ((c >> 6) & 0x3F))).append(char(0x80 | (c & 0x3F)));
    } else {
      utf8.append(char(0xF0 | (c >> 18))).append(char(0x80 | ((c >> 12) & 0x3F)));
      utf8.append(char(0x80 | ((c >> 6) & 0x3F))).append(char(0x80 | (c & 0x3F)));
    }
  };
  for (size_t i = 0; i < count; ++i) {
    result.byteOfUnit[i] = int(utf8.size());
    char16_t u = text[qsizetype(start + i)].unicode();
    if (QChar::isHighSurrogate(u) && i + 1 < count && QChar::isLowSurrogate(text[qsizetype(start + i + 1)].unicode())) {
      append(QChar::surrogateToUcs4(u, text[qsizetype(start + i + 1)].unicode()));
      // For "a", U+20AC and U+1F600 the four units map to 0, 1, 4 and 8, and the closing entry is
      // 8.
      result.byteOfUnit[++i] = int(utf8.size());
    } else {
      append(QChar::isSurrogate(u) ? char32_t(0xFFFD) : char32_t(u));
    }
  }
  result.byteOfUnit[count] = int(utf8.size());
  return result;
}

}  // namespace vg
