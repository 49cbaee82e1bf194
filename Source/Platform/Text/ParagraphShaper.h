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

struct ShapedParagraph {
  size_t start = 0;  // storage index of the first character
  size_t length = 0;  // separator included
  size_t contentLength = 0;  // separator excluded
  std::vector<ShapedRun> runs;
  std::vector<ShapedGlyph> glyphs;  // the runs' glyphs one after the other (no separator glyphs)
  std::vector<GlyphOffset> offsets;  // of the glyphs flagged OffsetGlyph, by glyph index
  std::vector<uint8_t> breakBefore;  // per character of the content, and one past its end
  std::vector<uint8_t> whitespace;  // per character
  std::vector<uint8_t> charBreakBefore;  // grapheme boundaries, for emergency breaks
  std::vector<double> advance;  // per character: its cluster's advance on the cluster's first character
  std::vector<uint32_t> runOfCharacter;  // per character
  // Per character of the paragraph (separators included) and one past its end: the
  // paragraph-relative index of the character's first glyph.
  std::vector<uint32_t> firstGlyph;
  // A long paragraph is shaped in pieces cut where a line may break between two words,
  // so that an edit reshapes only the pieces around it; the start of each piece.
  std::vector<uint32_t> chunkStarts;
  size_t glyphCount = 0;  // glyphs of the runs plus one null glyph per separator character
  bool rightToLeft = false;
  Ref<ParagraphStyle> style;
  // Metrics of the paragraph's first font, for empty paragraphs.
  double ascent = 0, descent = 0, leading = 0;

  // The offset of a glyph (zero unless it is flagged OffsetGlyph).
  GlyphOffset offsetOfGlyph(size_t glyph) const;
};

std::shared_ptr<ShapedParagraph> shapeParagraph(const AttributedString& text, Range paragraph);
// After an edit inside one paragraph that kept its separator: reshapes only the pieces of
// a long paragraph around the edit, in place. `editStart` and `oldEditEnd` are relative
// to the paragraph (the old text's end of the replaced characters), `paragraph` its new
// range. False when the paragraph is not shaped in pieces or its first character's
// style, font or direction changed: the caller shapes it afresh.
struct ReshapedPieces {
  size_t start = 0;  // the first character reshaped
  size_t oldEnd = 0, newEnd = 0;  // the end of the reshaped characters before and after
  int64_t runDelta = 0, glyphDelta = 0;
};
bool reshapeEditedParagraph(ShapedParagraph& shaped, const AttributedString& text, Range paragraph, size_t editStart,
                            size_t oldEditEnd, ReshapedPieces* reshaped = nullptr);
// Where a long paragraph's pieces begin after `from` (paragraph-relative, in its content
// `piece`): cuts between a space and a letter that follows a letter, every `length`
// characters or so.
std::vector<uint32_t> chunkBoundaries(QStringView content, size_t from, size_t to, bool rightToLeft);
// Drops the shared Pango context and its font map (at exit, before fontconfig is
// finalised; shaped paragraphs still alive keep their fonts).
void releaseShapingCaches();
// Held while anything reads or renders through Pango's shared fonts: they are not safe
// to use from two threads at once.
std::mutex& pangoMutex();

}  // namespace vg
