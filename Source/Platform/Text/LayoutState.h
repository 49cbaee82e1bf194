// The layout manager's internal state. The text is kept as blocks: each paragraph, and
// each piece of a long paragraph cut where a line may break between words, is one block,
// shaped when first needed. Lines are kept in the block where they start, with
// positions relative to it, so that an edit touches only the blocks around it.
//
// In one tall rectangular container a paragraph's lines do not depend on where the
// paragraph stands: they are laid out relative to its top ("relative" layout), the
// paragraphs' tops follow from the heights of those before (estimated for paragraphs
// not laid out yet), and layout goes only as far as it is asked. Otherwise the whole
// text flows through the containers in one pass, in container coordinates.
#pragma once
#include <memory>
#include <vector>

#include "Platform/Text/LayoutManager.h"
#include "Platform/Text/ParagraphShaper.h"

namespace vg {

// A piece of a line shown in one run, in visual order within its line.
struct LinePiece {
  uint32_t block = 0;  // blocks after the line's own
  uint32_t run = 0;
  uint32_t start = 0, end = 0;  // characters of that block
  double x = 0;  // pen position of the piece's visual start, relative to the fragment
};

// A place in the text: a block and a character in it. A place at the end of a block's
// characters that does not end its paragraph is written as the next block's start.
struct TextPosition {
  size_t block = 0;
  size_t character = 0;
  bool operator==(const TextPosition&) const = default;
  bool operator<(const TextPosition& other) const {
    return block != other.block ? block < other.block : character < other.character;
  }
  bool operator<=(const TextPosition& other) const { return !(other < *this); }
};

struct LaidLine {
  uint32_t start = 0;  // the first character, in the line's block
  uint32_t endBlock = 0;  // blocks after the line's own where it ends
  uint32_t end = 0;  // the character after the line in that block (the separator counted)
  uint32_t container = 0;
  Rect rect;  // the fragment, padding included; relative layout: y from the paragraph's top
  Rect usedRect;  // the part the glyphs use
  double baseline = 0;  // from rect's top to the baseline
  double advance = 0;  // from this row's top to the next row's (0 but on a row's last fragment)
  double endX = 0;  // the pen after the last glyph, relative to the fragment
  bool firstOfParagraph = false;
  std::vector<LinePiece> pieces;
};

// How far a paragraph is laid out (relative layout).
struct Frontier {
  bool complete = false;
  bool started = false;  // a line is laid out: the next is not the paragraph's first
  TextPosition next;  // where the next line starts, its block counted from the paragraph's first
  double y = 0;  // the next row's top, from the paragraph's top
};

// Kept in a paragraph's first block.
struct ParagraphProgress {
  Frontier laid;
  // After an edit in a long paragraph: the lines of the earlier layout further on (in the
  // blocks' `oldLines`), taken over once a line starts where one of them does in a block
  // from `takeOverFrom` on (counted from the paragraph's first); `old` is where they end.
  bool hasOld = false;
  size_t takeOverFrom = 0;
  Frontier old;
};

struct TextBlock {
  size_t length = 0;  // characters, the paragraph's separator included when it ends one
  size_t contentLength = 0;  // without the separator
  bool startsParagraph = true, endsParagraph = true;
  std::shared_ptr<ShapedParagraph> shaped;  // null until shaped
  size_t shapedGlyphCount = 0;  // the shaped piece's, kept here for the walks over all blocks
  bool shapedStartsParagraph = true, shapedEndsParagraph = true;  // as it was shaped
  std::vector<LaidLine> lines;  // lines that start here, in order
  std::vector<LaidLine> oldLines;  // see ParagraphProgress
  std::vector<double> glyphX;  // per glyph: pen x relative to its fragment
  ParagraphProgress progress;  // in a paragraph's first block
  bool headKnown = false;  // in a paragraph's first block: `head` is the paragraph's
  ParagraphHead head;
  size_t glyphCount() const { return shaped ? shapedGlyphCount : length; }
};

struct TemporaryAttribute {
  QString name;
  Value value;
  Range range;
};

// A laid-out line: its block and its index there.
struct LineRef {
  size_t block = 0, line = 0;
};

struct LayoutManager::State {
  std::vector<std::unique_ptr<TextBlock>> blocks;
  bool built = false;  // blocks made for the storage's text
  // Per block and one past the last: the first character and the first glyph (glyphs of
  // blocks not shaped yet count one per character until they are). Right up to
  // index `startsValidThrough`.
  std::vector<size_t> characterStart{0}, glyphStart{0};
  size_t startsValidThrough = 0;
  // Relative layout: each block's paragraph's top, right up to `topsValidThrough`.
  std::vector<double> top{0};
  size_t topsValidThrough = 0;
  bool relative = false;  // the lines are in relative layout
  bool tooTall = false;  // the text may not fit its tall container: flowing layout instead
  // Everything laid out (flowing: the pass is done; relative: every paragraph is complete).
  bool laidOut = false;
  // Flowing layout: the first character that did not fit (when `overflows`).
  bool overflows = false;
  TextPosition overflow;
  // Relative layout: the paragraphs before this block are complete.
  size_t completeBefore = 0;
  // Estimated heights: a row's height and a character's width, from what is laid out.
  bool calibrated = false;
  double rowHeightEstimate = 14, characterWidthEstimate = 6;
  double laidRows = 0, laidRowHeight = 0, laidCharacters = 0, laidWidth = 0;
  // The used extent in x of the laid-out lines (relative layout).
  double usedMinX = 0, usedMaxX = 0;
  bool usedXKnown = false;
  std::vector<LineFragment> fragments;  // lineFragments(), made on demand
  bool fragmentsValid = false;
  std::vector<TemporaryAttribute> temporaryAttributes;

  TextBlock& block(size_t b) { return *blocks[b]; }
  const TextBlock& block(size_t b) const { return *blocks[b]; }
  size_t paragraphStartBlock(size_t b) const {
    while (b > 0 && !blocks[b]->startsParagraph) --b;
    return b;
  }
  size_t paragraphEndBlock(size_t b) const {
    while (b + 1 < blocks.size() && !blocks[b]->endsParagraph) ++b;
    return b;
  }
  // The paragraph's top in relative layout (none in flowing layout).
  double lineTop(size_t b) const { return relative ? top[b] : 0; }
};

// The work on the state, split by concern: blocks, shaping and edits (TextBlocks.cpp),
// making rows of lines (LineMaking.cpp), and laying out and finding lines
// (LayoutManager.cpp).
struct LayoutManager::Work {
  // Blocks
  static void build(LayoutManager& m);
  static void ensureStarts(LayoutManager& m, size_t through);
  static size_t blockAtOffset(LayoutManager& m, std::vector<size_t> State::*starts, size_t offset);
  static size_t blockOfCharacter(LayoutManager& m, size_t character);
  static size_t blockOfGlyph(LayoutManager& m, size_t glyph);
  static TextPosition positionOfCharacter(LayoutManager& m, size_t character);
  static size_t characterAt(LayoutManager& m, TextPosition position);
  static ShapedParagraph& shape(LayoutManager& m, size_t b);
  static void shapeAll(LayoutManager& m);
  static const ParagraphHead& headOf(LayoutManager& m, size_t first);
  static void edited(LayoutManager& m, Range newRange, int64_t delta);
  static void clearLayout(LayoutManager& m);
  static void resetParagraph(LayoutManager& m, size_t first);
  static void invalidateStartsAfter(LayoutManager& m, size_t b);
  static void invalidateTopsAfter(LayoutManager& m, size_t b);

  // Rows (LineMaking.cpp): the row starting at `at` of the paragraph whose first block is
  // `first`, in container `container` from `y`, `limit` the height the container holds.
  struct Row {
    bool placed = false;
    TextPosition next;  // where the next row starts
    double y = 0;  // where the row went
    double advance = 0;  // to the next row
  };
  static Row makeRow(LayoutManager& m, size_t first, TextPosition at, bool firstLine, size_t container, double y,
                     double limit);
  static bool atParagraphEnd(LayoutManager& m, TextPosition at);

  // Layout
  static bool wantsRelative(const LayoutManager& m);
  static void prepare(LayoutManager& m);
  static void layOutAll(LayoutManager& m);
  static void flow(LayoutManager& m);
  static void ensureTops(LayoutManager& m, size_t through);
  static double textHeight(LayoutManager& m);
  static double paragraphHeight(LayoutManager& m, size_t first, size_t next);
  static double estimate(const LayoutManager& m, size_t characters);
  static void layOutParagraph(LayoutManager& m, size_t first, double untilY, const size_t* untilCharacter);
  static void layOutRect(LayoutManager& m, double minY, double maxY);
  static void layOutThrough(LayoutManager& m, size_t character);
  static void layOutParagraphsBefore(LayoutManager& m, size_t first);
  static bool nonContiguous(LayoutManager& m);
  static void calibrate(LayoutManager& m);

  // Lines
  static bool lineHolding(LayoutManager& m, TextPosition position, LineRef& found);
  static bool nextLine(const LayoutManager& m, LineRef& ref, size_t lastBlock);
  static bool previousLine(const LayoutManager& m, LineRef& ref);
  static const LaidLine& line(const LayoutManager& m, LineRef ref) { return m.m_state->blocks[ref.block]->lines[ref.line]; }
  static TextPosition lineStart(LineRef ref, const LaidLine& l) { return {ref.block, l.start}; }
  static TextPosition lineEnd(LineRef ref, const LaidLine& l) { return {ref.block + l.endBlock, l.end}; }
  static Range characterRangeOfLine(LayoutManager& m, LineRef ref);
  static Range glyphRangeOfLine(LayoutManager& m, LineRef ref);
  static Rect rectOfLine(const LayoutManager& m, LineRef ref);
  static Rect usedRectOfLine(const LayoutManager& m, LineRef ref);
  static bool firstLineAtOrBelow(LayoutManager& m, double y, LineRef& found);
  static LineFragment fragmentOf(LayoutManager& m, LineRef ref);
  static TextPosition positionOfGlyph(LayoutManager& m, size_t glyph, size_t* localGlyph);
  static size_t glyphCountSoFar(LayoutManager& m);
};

}  // namespace vg
