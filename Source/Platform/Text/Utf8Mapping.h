// UTF-8 of a stretch of UTF-16 text with the byte where each UTF-16 unit's character
// starts, for handing text to Pango and Cairo and mapping their byte offsets back.
#pragma once
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <vector>

namespace vg {

struct Utf8Mapping {
  QByteArray utf8;
  // byteOfUnit[i] is where the character of unit i starts; a low surrogate maps to the
  // byte after its pair; byteOfUnit[count] is the length of utf8.
  std::vector<int> byteOfUnit;
};

// text[start, end) as UTF-8; a lone surrogate becomes U+FFFD, so that every boundary
// falls between whole characters.
Utf8Mapping utf8Mapping(const QString& text, size_t start, size_t end);

}  // namespace vg
