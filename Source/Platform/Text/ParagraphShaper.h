// Shaping of one paragraph: itemising with font fallback and bidi levels, HarfBuzz
// glyphs through Pango, and the break opportunities of UAX #14. The result is kept
// by the layout manager so that geometry changes only re-run the line breaker.
#pragma once
#include <mutex>
#include <memory>
#include <vector>

#include "Platform/Graphics/Font.h"
#include "Platform/Text/AttributedString.h"
#include "Platform/Text/ParagraphStyle.h"

namespace vg {

// Kept small, as a long text holds one per character: the advance as shaped (its run
// scales it and adds its kerning), the rare offset from the pen kept aside.
struct ShapedGlyph {
  int32_t width = 0;  // the shaped advance, in 1024ths of a point
  uint32_t character = 0;  // paragraph-relative UTF-16 index
  Glyph glyph = 0;
  uint8_t flags = 0;  // ShapedGlyphFlags
};

enum ShapedGlyphFlags : uint8_t {
  KernedGlyph = 1,  // the last glyph of its cluster, which takes the run's kerning
  OffsetGlyph = 2,  // drawn off the pen position: its paragraph's `offsets` hold how far
};

// How far a glyph is drawn from its pen position, y up (whole 1024ths of a point, which
// a float holds exactly).
struct GlyphOffset {
  uint32_t glyph = 0;  // paragraph-relative glyph index
  float dx = 0, dy = 0;
};

// One item: a run of characters shown in one font at one bidi level.
struct ShapedRun {
  size_t start = 0, end = 0;  // paragraph-relative UTF-16 range
  int level = 0;  // bidi embedding level; odd is right to left
  Ref<Font> font;
  std::shared_ptr<void> pangoFont;  // the PangoFont that shaped the run
  // The run's glyphs in its paragraph's `glyphs` (paragraph-relative glyph indexes), in
  // character order, null glyphs included.
  size_t glyphStart = 0, glyphEnd = 0;
  size_t glyphCount() const { return glyphEnd - glyphStart; }
  double ascent = 0, descent = 0, leading = 0;  // descent positive
  double baselineShift = 0;  // superscript and baseline offset, up
  double expansion = 1;  // the glyphs' horizontal scale
  double kern = 0;  // added to the advance of each cluster's last glyph
};

// A glyph's advance in its run, kerning included.
inline double advanceOf(const ShapedRun& run, const ShapedGlyph& glyph) {
  double advance = double(glyph.width) / 1024 * run.expansion;
  if (glyph.flags & KernedGlyph) advance += run.kern;
  return advance;
}

// The glyph of characters that show nothing of their own (folded into a ligature, separators).
constexpr Glyph NullGlyphValue = 0xFFFF;

enum BreakKind : uint8_t { NoBreak = 0, AllowedBreak = 1, MandatoryBreak = 2 };

// One paragraph, or one piece of a long paragraph cut where a line may break between
// two words, shaped on its own: indexes are relative to its first character.
struct ShapedParagraph {
  size_t start = 0;  // storage index of the first character when it was shaped
  size_t length = 0;  // separator included (when the piece ends its paragraph)
  size_t contentLength = 0;  // separator excluded
  std::vector<ShapedRun> runs;
  std::vector<ShapedGlyph> glyphs;  // the runs' glyphs one after the other (no separator glyphs)
  std::vector<GlyphOffset> offsets;  // of the glyphs flagged OffsetGlyph, by glyph index
  std::vector<uint8_t> breakBefore;  // per character of the content, and one past its end
  std::vector<uint8_t> whitespace;  // per character
  std::vector<uint8_t> charBreakBefore;  // grapheme boundaries, for emergency breaks
  std::vector<double> advance;  // per character: its cluster's advance on the cluster's first character
  std::vector<uint32_t> runOfCharacter;  // per character
  // Per character (separators included) and one past the end: the index of the
  // character's first glyph.
  std::vector<uint32_t> firstGlyph;
  size_t glyphCount = 0;  // glyphs of the runs plus one null glyph per separator character
  bool rightToLeft = false;  // the paragraph's base direction
  Ref<ParagraphStyle> style;
  // Metrics of the paragraph's first font, for empty paragraphs.
  double ascent = 0, descent = 0, leading = 0;

  // The offset of a glyph (zero unless it is flagged OffsetGlyph).
  GlyphOffset offsetOfGlyph(size_t glyph) const;
};

// What a paragraph's first character decides for all its pieces.
struct ParagraphHead {
  Ref<ParagraphStyle> style;
  double ascent = 0, descent = 0, leading = 0;
  bool rightToLeft = false;
  bool operator==(const ParagraphHead& other) const {
    return style.get() == other.style.get() && ascent == other.ascent && descent == other.descent &&
           leading == other.leading && rightToLeft == other.rightToLeft;
  }
  // Whether a piece was shaped under this head.
  bool shaped(const ShapedParagraph& p) const {
    return style.get() == p.style.get() && ascent == p.ascent && descent == p.descent && leading == p.leading &&
           rightToLeft == p.rightToLeft;
  }
};

// Paragraphs longer than this are shaped in pieces of about ChunkLength characters.
constexpr size_t ChunkLength = 1024;
constexpr size_t LongParagraph = 2 * ChunkLength;

// The head of the paragraph that starts at `start`.
ParagraphHead paragraphHeadOf(const AttributedString& text, size_t start);
// Shapes `content` characters of `piece` (which also holds the paragraph's separator when
// it is the paragraph's last); a piece after the paragraph's first begins with a break
// opportunity.
std::shared_ptr<ShapedParagraph> shapePieceOfParagraph(const AttributedString& text, Range piece, size_t content,
                                                       const ParagraphHead& head, bool firstPiece, bool lastPiece);
// A whole paragraph shaped as one piece.
std::shared_ptr<ShapedParagraph> shapeParagraph(const AttributedString& text, Range paragraph);
// Where the piece of a long paragraph's content that starts at `from` ends: the first
// place at least ChunkLength further where a line may break between a space and a
// letter that follows a letter, or the content's end.
size_t pieceEndAfter(QStringView content, size_t from, bool rightToLeft);
// Whether a long paragraph may be cut before `i` of `text`.
bool isSafePieceCut(QStringView text, size_t i, bool rightToLeft);
// Drops the shared Pango context and its font map (at exit, before fontconfig is
// finalised; shaped paragraphs still alive keep their fonts).
void releaseShapingCaches();
// Held while anything reads or renders through Pango's shared fonts: they are not safe
// to use from two threads at once.
std::mutex& pangoMutex();

}  // namespace vg
