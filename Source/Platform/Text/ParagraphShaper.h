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

struct ShapedGlyph {
  Glyph glyph = 0;
  double advance = 0;  // kerning included
  double dx = 0, dy = 0;  // offset from the pen position, y up
  uint32_t character = 0;  // paragraph-relative UTF-16 index
};

// One item: a run of characters shown in one font at one bidi level.
struct ShapedRun {
  size_t start = 0, end = 0;  // paragraph-relative UTF-16 range
  int level = 0;  // bidi embedding level; odd is right to left
  Ref<Font> font;
  std::shared_ptr<void> pangoFont;  // the PangoFont that shaped the run
  std::vector<ShapedGlyph> glyphs;  // in character order, null glyphs included
  double ascent = 0, descent = 0, leading = 0;  // descent positive
  double baselineShift = 0;  // superscript and baseline offset, up
};

// The glyph of characters that show nothing of their own (folded into a ligature, separators).
constexpr Glyph NullGlyphValue = 0xFFFF;

enum BreakKind : uint8_t { NoBreak = 0, AllowedBreak = 1, MandatoryBreak = 2 };

struct ShapedParagraph {
  size_t start = 0;  // storage index of the first character
  size_t length = 0;  // separator included
  size_t contentLength = 0;  // separator excluded
  std::vector<ShapedRun> runs;
  std::vector<uint8_t> breakBefore;  // per character of the content, and one past its end
  std::vector<uint8_t> whitespace;  // per character
  std::vector<uint8_t> charBreakBefore;  // grapheme boundaries, for emergency breaks
  std::vector<double> advance;  // per character: its cluster's advance on the cluster's first character
  std::vector<size_t> runOfCharacter;  // per character
  size_t glyphCount = 0;  // glyphs of the runs plus one null glyph per separator character
  bool rightToLeft = false;
  Ref<ParagraphStyle> style;
  // Metrics of the paragraph's first font, for empty paragraphs.
  double ascent = 0, descent = 0, leading = 0;
};

std::shared_ptr<ShapedParagraph> shapeParagraph(const AttributedString& text, Range paragraph);
// Drops the shared Pango context and its font map (at exit, before fontconfig is
// finalised; shaped paragraphs still alive keep their fonts).
void releaseShapingCaches();
// Held while anything reads or renders through Pango's shared fonts: they are not safe
// to use from two threads at once.
std::mutex& pangoMutex();

}  // namespace vg
