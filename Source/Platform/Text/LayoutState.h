// The layout manager's internal state: shaped paragraphs and the laid-out lines.
#pragma once
#include <memory>
#include <vector>

#include "Platform/Text/LayoutManager.h"
#include "Platform/Text/ParagraphShaper.h"

namespace vg {

// A piece of a line shown in one run, in visual order within its line.
struct LinePiece {
  size_t run = 0;
  size_t start = 0, end = 0;  // paragraph-relative characters
  double x = 0;  // pen position of the piece's visual start, relative to the fragment
};

struct LineLayout {
  size_t paragraph = 0;
  std::vector<LinePiece> pieces;
};

struct TemporaryAttribute {
  QString name;
  Value value;
  Range range;
};

struct LayoutManager::State {
  std::vector<std::shared_ptr<ShapedParagraph>> paragraphs;
  std::vector<size_t> glyphStart;  // per paragraph, plus the total
  // Per paragraph: the paragraph-relative glyph index of each character's first glyph (and of the end).
  std::vector<std::vector<size_t>> firstGlyphOfCharacter;
  bool shaped = false;
  bool laidOut = false;

  std::vector<LineFragment> lines;
  std::vector<LineLayout> lineLayouts;
  std::vector<double> lineEndX;  // per line: the pen after its last glyph, relative to the fragment
  std::vector<double> glyphX;  // pen x per glyph, relative to its fragment
  std::vector<int32_t> glyphLine;  // line per glyph; -1 when not laid out
  size_t overflowGlyph = 0;  // first glyph of the overflow; the glyph count when all fit

  std::vector<TemporaryAttribute> temporaryAttributes;

  size_t glyphCount() const { return glyphStart.empty() ? 0 : glyphStart.back(); }
  // The paragraph holding a storage character or glyph.
  size_t paragraphOfCharacter(size_t character) const;
  size_t paragraphOfGlyph(size_t glyph) const;
};

}  // namespace vg
