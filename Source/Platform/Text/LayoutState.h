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

// What the last edit changed, so that the next layout keeps the lines before it and
// takes over the old lines after it once a line starts where an old one did.
struct PendingEdit {
  bool valid = false;
  size_t restartCharacter = 0;  // the first character whose shaping changed
  size_t reuseFromOldCharacter = 0;  // old lines starting here or later may be taken over
  size_t reuseFromOldGlyph = 0;  // the old glyph of that character
  int64_t characterDelta = 0, glyphDelta = 0, paragraphDelta = 0;
  // A long paragraph reshaped in place: its pieces after the edit shift by these.
  size_t editedParagraph = SIZE_MAX;
  int64_t runDelta = 0;
};

struct LayoutManager::State {
  std::vector<std::shared_ptr<ShapedParagraph>> paragraphs;
  std::vector<size_t> glyphStart;  // per paragraph, plus the total
  bool shaped = false;
  bool laidOut = false;
  PendingEdit pending;

  std::vector<LineFragment> lines;
  std::vector<LineLayout> lineLayouts;
  std::vector<double> lineEndX;  // per line: the pen after its last glyph, relative to the fragment
  std::vector<double> glyphX;  // pen x per glyph, relative to its fragment
  size_t overflowGlyph = 0;  // first glyph of the overflow; the glyph count when all fit

  std::vector<TemporaryAttribute> temporaryAttributes;

  size_t glyphCount() const { return glyphStart.empty() ? 0 : glyphStart.back(); }
  // The paragraph holding a storage character or glyph.
  size_t paragraphOfCharacter(size_t character) const;
  size_t paragraphOfGlyph(size_t glyph) const;
  // The first line ending after the glyph or character (lines hold them in order, so a
  // walk over the lines that meet a range starts there and stops at its end).
  size_t firstLineEndingAfterGlyph(size_t glyph) const;
  size_t firstLineEndingAfterCharacter(size_t character) const;
  // The line holding a glyph (the lines' glyph ranges follow one another up to the
  // overflow); -1 for a glyph that overflowed or was not laid out.
  int64_t lineOfGlyph(size_t glyph) const;
};

}  // namespace vg
