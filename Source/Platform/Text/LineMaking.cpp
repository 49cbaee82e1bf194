// Rows of line fragments: the greedy break of a paragraph's characters into the
// fragments a container's band leaves free, the line's glyphs placed (tabs,
// justification, alignment, bidi order of the runs). A line may run over several blocks
// of a long paragraph; blocks are shaped as the walk enters them.
#include <algorithm>
#include <cmath>

#include "Platform/Text/AttributeNames.h"
#include "Platform/Text/LayoutState.h"
#include "Platform/Text/TextStorage.h"
#include "Platform/Text/TextTab.h"

namespace vg {

namespace {

using Work = LayoutManager::Work;

// The tallest values found among a set of runs. Ascent, descent and leading are maxed separately,
// so they may come from different runs.
struct LineMetrics {
  double ascent = 0, descent = 0, leading = 0;
};

// The multiple scales first, then the minimum and the maximum clamp, so the maximum wins if the
// two conflict. A value of zero or less switches that setting off. With ascent 12, descent 4 and
// multiple 1.5 the height is 24; a maximum of 20 then makes it 20.
double lineHeightOf(const ParagraphStyle& style, const LineMetrics& m) {
  double h = m.ascent + m.descent + m.leading;
  if (style.lineHeightMultiple() > 0) h *= style.lineHeightMultiple();
  if (style.minimumLineHeight() > 0) h = std::max(h, style.minimumLineHeight());
  if (style.maximumLineHeight() > 0) h = std::min(h, style.maximumLineHeight());
  return h;
}

// The advance of a tab at `x`; `following` is the width of the text after it up to
// the next tab or the line's end, which right and centred stops align.
double tabWidth(const ParagraphStyle& style, double x, double spaceWidth, double following) {
  // The first stop in list order that lies past `x` is taken, so the result depends on the order
  // of `tabStops()`.
  for (const Ref<TextTab>& tab : style.tabStops()) {
    // The tolerance makes a pen that already stands on a stop go on to the next one instead of
    // getting a tab of almost no width.
    if (tab->location() <= x + 0.01) continue;
    switch (tab->tabStopType()) {
      case TextTabType::RightTab:
      case TextTabType::DecimalTab:
        // With a stop at 100, `x` 40 and 25 of following text, the tab is 35 wide and the text
        // ends at 100. Text too wide for the room gets a tab of zero width, never a negative one.
        return std::max(0.0, tab->location() - x - following);
      case TextTabType::CenterTab:
        return std::max(0.0, tab->location() - x - following / 2);
      default:
        return tab->location() - x;
    }
  }
  double interval = style.defaultTabInterval();
  // A pen exactly on a multiple moves a whole interval: with interval 28, `x` 56 gives 84 - 56 =
  // 28, and `x` 60 gives 24.
  if (interval > 0) return (std::floor(x / interval) + 1) * interval - x;
  return spaceWidth;
}

// Walks one paragraph's characters across its blocks.
struct Walk {
  LayoutManager& m;
  LayoutManager::State& s;
  explicit Walk(LayoutManager& manager) : m(manager), s(manager.state()) {}

  // Shapes the block on demand, so a walk shapes only the blocks it reaches.
  const ShapedParagraph& at(TextPosition p) { return Work::shape(m, p.block); }
  // True on the paragraph's separator as well as past it, and only in the block that ends the
  // paragraph. An empty paragraph is at its end from its first position.
  bool atEnd(TextPosition p) const {
    const TextBlock& block = s.block(p.block);
    return block.endsParagraph && p.character >= block.contentLength;
  }
  // The next character's place; a block's end that does not end the paragraph is the
  // next block's start.
  TextPosition next(TextPosition p) const {
    // Does not stop at the paragraph's end, so loops test `atEnd` first. From the end it gives a
    // later place in the same block, for which `atEnd` still holds.
    ++p.character;
    const TextBlock& block = s.block(p.block);
    if (p.character >= block.contentLength && !block.endsParagraph) return {p.block + 1, 0};
    return p;
  }
  // Needs a character before `p`: at the very first block's start the block index would wrap.
  // `breakLine` keeps to this by stepping back only while `start < end`.
  TextPosition previous(TextPosition p) const {
    if (p.character > 0) return {p.block, p.character - 1};
    return {p.block - 1, s.block(p.block - 1).contentLength - 1};
  }
  uint8_t breakBefore(TextPosition p) { return at(p).breakBefore[p.character]; }
  bool whitespace(TextPosition p) { return at(p).whitespace[p.character]; }
  bool charBreakBefore(TextPosition p) { return at(p).charBreakBefore[p.character]; }

  LineMetrics metrics(TextPosition from, TextPosition to, const ParagraphHead& head) {
    LineMetrics lm;
    bool any = false;
    for (TextPosition p = from; p < to && !atEnd(p);) {
      const ShapedParagraph& shaped = at(p);
      const ShapedRun& run = shaped.runs[shaped.runOfCharacter[p.character]];
      // A raised run needs more room above and a lowered one more below: ascent 10 shifted by 3
      // counts as 13, descent 4 shifted by -3 counts as 7.
      lm.ascent = std::max(lm.ascent, run.ascent + std::max(0.0, run.baselineShift));
      lm.descent = std::max(lm.descent, run.descent - std::min(0.0, run.baselineShift));
      lm.leading = std::max(lm.leading, run.leading);
      any = true;
      // Jumps to the run's last character and lets `next` take the final step, so that a run
      // ending with its block leads to the next block's start. The `max` guarantees progress.
      p.character = std::max(run.end, p.character + 1) - 1;
      p = next(p);
    }
    // An empty paragraph has no run to measure, so the paragraph head's metrics give its line a
    // height.
    if (!any) lm = {head.ascent, head.descent, head.leading};
    return lm;
  }

  struct Break {
    TextPosition end;  // the first character after the line
    bool fits = true;  // false: no break opportunity fits (the line is an emergency break)
    bool mandatory = false;  // ended by a mandatory break or the paragraph's end
  };

  // The greedy break of the characters from `start` into `width`.
  Break breakLine(TextPosition start, double width) {
    // Remembers the last allowed break while adding up advances, and returns to it when a visible
    // character no longer fits.
    double x = 0;
    bool hasBreak = false;
    TextPosition lastBreak;
    TextPosition i = start;
    while (!atEnd(i)) {
      const ShapedParagraph& p = at(i);
      const size_t c = i.character;
      // A break before `start` itself is ignored, as it is what ended the line before; honouring
      // it would give an empty line and no progress.
      if (!(i == start) && p.breakBefore[c] == MandatoryBreak) return {i, true, true};
      if (!(i == start) && p.breakBefore[c] == AllowedBreak) {
        lastBreak = i;
        hasBreak = true;
      }
      const double w = p.advance[c];
      // White space is never tested against the width, so it hangs past the edge. With width 50, a
      // word of 48 and a space of 4 bring `x` to 52; the next word's first visible character then
      // overflows and the line ends before that word.
      if (p.whitespace[c]) {
        x += w;
        i = next(i);
        continue;
      }
      if (x + w > width + 1e-6) {
        if (hasBreak) return {lastBreak, true, false};
        // No opportunity: break at the last grapheme boundary that fits, at least one grapheme.
        TextPosition end = i;
        while (start < end && !charBreakBefore(end)) end = previous(end);
        // Not even the first grapheme fits. It is taken whole all the same, since an empty line
        // would leave the caller at the same place.
        if (end == start) {
          end = next(start);
          while (!atEnd(end) && !charBreakBefore(end)) end = next(end);
        }
        return {end, false, false};
      }
      x += w;
      i = next(i);
    }
    return {i, true, true};
  }
};

// One block's characters of a line.
struct Span {
  // Character `c` of the block has index `offset + (c - from)` in the line's own arrays.
  size_t block = 0;
  size_t from = 0, to = 0;
  size_t offset = 0;  // of its first character among the line's
};

}  // namespace

bool LayoutManager::Work::atParagraphEnd(LayoutManager& m, TextPosition at) { return Walk(m).atEnd(at); }

// Works in two stages: the loop plans a row without touching the lines, then each planned fragment
// is placed and added to its block. An unplaced `Row` is returned only from the first stage, so a
// failed call adds no lines. Rows must be made in text order, as lines are appended to their
// blocks.
LayoutManager::Work::Row LayoutManager::Work::makeRow(LayoutManager& m, size_t first, TextPosition at, bool firstLine,
                                                      size_t ci, double y, double limit) {
  State& s = *m.m_state;
  Walk walk(m);
  TextContainer& container = *m.m_containers[ci];
  const Size size = container.containerSize();
  const double padding = container.lineFragmentPadding();
  const ParagraphHead head = headOf(m, first);
  const ParagraphStyle& style = *head.style;
  // Shaping comes before the glyph index is computed: `firstGlyph` exists only in a shaped block,
  // and an unshaped block counts one glyph per character.
  walk.at(at);
  ensureStarts(m, at.block);
  const size_t glyphIndex = s.glyphStart[at.block] + s.block(at.block).shaped->firstGlyph[at.character];
  double spacingBefore = firstLine ? style.paragraphSpacingBefore() : 0;
  Rect proposed{{0, y}, {size.width, 0}};
  m.adjustLineStart(glyphIndex, proposed, spacingBefore);
  y = proposed.minY();
  // Find a row whose segments take the next words; move down until one does.
  LineMetrics metrics = walk.metrics(at, walk.next(at), head);
  // A quarter of the text's height per step, but at least 1, so that the search moves down even
  // with tiny metrics.
  const double step = std::max(1.0, (metrics.ascent + metrics.descent) / 4);
  struct Planned {
    Rect rect;
    double left, right;
    Walk::Break br;
    TextPosition start;
  };
  std::vector<Planned> row;
  TextPosition rowPos = at;
  double height = 0, lineHeight = 0;
  // A pass ends in one of four ways: the row passes `limit` and fails, nothing fits and the row
  // moves down (or fails in a plain rectangle), taller text asks for another pass at the same `y`,
  // or the plan stands.
  for (;;) {
    lineHeight = lineHeightOf(style, metrics);
    height = spacingBefore + lineHeight + style.lineSpacing();
    if (y + height > limit + 1e-6) return {};
    const std::vector<Segment> segments = container.freeSegmentsInBand(y, height);
    const double fullWidth = size.width - 2 * padding;
    rowPos = at;
    row.clear();
    for (const Segment& segment : segments) {
      const bool end = walk.atEnd(rowPos);
      // An empty paragraph starts at its end but still needs one fragment, so the first one is let
      // through.
      if (end && !(row.empty() && rowPos == at)) break;
      const bool firstOfParagraph = rowPos == TextPosition{first, 0};
      // Tested per fragment: when the first row is split around an exclusion, only its first
      // fragment gets the first-line indent.
      const double indent = firstOfParagraph ? style.firstLineHeadIndent() : style.headIndent();
      const double tail = style.tailIndent();
      // The indent counts from the container's edge, not the segment's. With padding 5 and indent
      // 20, a segment at 0 starts its text at 25, while one at 100 starts at 105.
      const double left = std::max(segment.start + padding, padding + indent);
      double right = segment.end - padding;
      // A positive tail indent is a distance from the left padding, a negative one from the right.
      // In a width of 300 with padding 5, 200 ends the text at 205 and -20 at 275.
      if (tail > 0) right = std::min(right, padding + tail);
      else if (tail < 0) right = std::min(right, size.width - padding + tail);
      if (right - left <= 0) continue;
      const Walk::Break br = walk.breakLine(rowPos, right - left);
      // Beside an exclusion, a word is split only where the room is at least 60% of the full
      // width; narrower gaps are left empty and the word tries the next segment or a lower row.
      const bool acceptEmergency = container.isSimpleRectangularTextContainer() || right - left >= 0.6 * fullWidth;
      if (!br.fits && !acceptEmergency) continue;
      row.push_back({{{segment.start, y}, {segment.width(), height}}, left, right, br, rowPos});
      rowPos = br.end;
      // White space after the break stays with this fragment, so the next starts on a visible
      // character. A mandatory break stops the skipping, because the characters after it belong to
      // a new line.
      while (!walk.atEnd(rowPos) && walk.whitespace(rowPos) && walk.breakBefore(rowPos) != MandatoryBreak)
        rowPos = walk.next(rowPos);
      if (br.mandatory) break;
    }
    if (row.empty()) {
      // No band of a plain rectangle takes more than this one.
      if (container.isSimpleRectangularTextContainer()) return {};
      // Stops early at an exclusion vertex so that a gap opening there is not stepped over. The
      // `limit` test above ends the search.
      y = std::min(y + step, container.nextExclusionVertexBelow(y));
      continue;
    }
    // The row's real height from what it holds; redo once when it grew.
    const LineMetrics actual = walk.metrics(at, std::max(rowPos, walk.next(at)), head);
    // Both heights must grow, so repeated passes cannot alternate between two sizes. If the taller
    // band pushes the tall run to the next row, this row keeps the larger metrics.
    if (lineHeightOf(style, actual) > lineHeight + 1e-6 && actual.ascent + actual.descent > metrics.ascent + metrics.descent) {
      metrics = actual;
      if (y + spacingBefore + lineHeightOf(style, metrics) + style.lineSpacing() > limit + 1e-6) return {};
      continue;
    }
    break;
  }

  const QString& text = m.m_textStorage->string();
  const bool endsParagraph = walk.atEnd(rowPos);
  const double afterSpacing = endsParagraph ? style.paragraphSpacing() : 0;
  std::vector<Span> spans;
  std::vector<double> advance;
  std::vector<uint8_t> white;
  for (size_t k = 0; k < row.size(); ++k) {
    const Planned& planned = row[k];
    const bool lastOfRow = k + 1 == row.size();
    const TextPosition start = planned.start;
    // Trailing white space hangs on the line it follows.
    const TextPosition end = lastOfRow ? rowPos : row[k + 1].start;
    const bool endsText = walk.atEnd(end) && lastOfRow && endsParagraph;
    LaidLine line;
    line.container = uint32_t(ci);
    line.rect = planned.rect;
    line.rect.size.height += afterSpacing;
    // Descent and leading are taken from the bottom, so extra line height goes above the glyphs:
    // ascent 12 and descent 4 stretched to 24 put the baseline at 20.
    line.baseline = spacingBefore + lineHeight - metrics.descent - metrics.leading;
    line.start = uint32_t(start.character);
    line.endBlock = uint32_t(end.block - start.block);
    // The paragraph's last line also covers its separator, hence `length` instead of the end of
    // the content.
    line.end = uint32_t(endsText ? s.block(end.block).length : end.character);
    line.firstOfParagraph = start == TextPosition{first, 0};
    line.advance = lastOfRow ? height + afterSpacing : 0;
    // The line's characters, block by block.
    spans.clear();
    advance.clear();
    white.clear();
    for (size_t b = start.block; b <= end.block; ++b) {
      const size_t from = b == start.block ? start.character : 0;
      const size_t to = b == end.block ? end.character : s.block(b).contentLength;
      if (to <= from) continue;
      const ShapedParagraph& p = *s.block(b).shaped;
      spans.push_back({b, from, to, advance.size()});
      // Copies, because tabs and justification change the advances for this line only; the shaped
      // ones must stay as they are for later layouts at other widths.
      advance.insert(advance.end(), p.advance.begin() + qsizetype(from), p.advance.begin() + qsizetype(to));
      white.insert(white.end(), p.whitespace.begin() + qsizetype(from), p.whitespace.begin() + qsizetype(to));
    }
    const size_t count = advance.size();
    size_t visibleEnd = count;
    while (visibleEnd > 0 && white[visibleEnd - 1]) --visibleEnd;
    const double avail = planned.right - planned.left;
    // Tabs take their room from the tab stops.
    {
      double x = 0;
      for (const Span& span : spans) {
        ensureStarts(m, span.block);
        const size_t base = s.characterStart[span.block];
        const ShapedParagraph& p = *s.block(span.block).shaped;
        for (size_t c = span.from; c < span.to; ++c) {
          const size_t i = span.offset + (c - span.from);
          if (text[qsizetype(base + c)] == u'\t') {
            Ref<Font> font = p.runs[p.runOfCharacter[c]].font;
            double following = 0;
            for (size_t f = i + 1; f < visibleEnd; ++f) {
              // The characters after the tab up to the next one.
              size_t sp = 0;
              while (sp + 1 < spans.size() && spans[sp + 1].offset <= f) ++sp;
              if (text[qsizetype(s.characterStart[spans[sp].block] + spans[sp].from + (f - spans[sp].offset))] == u'\t') break;
              following += advance[f];
            }
            // Adding `planned.left - padding` turns the pen into a distance from the container's
            // padding edge, where tab stops are measured. Earlier tabs are already resolved in
            // `x`, so the walk must go in character order.
            advance[i] = tabWidth(style, x + planned.left - padding, font->pointSize() / 4, following);
          }
          x += advance[i];
        }
      }
    }
    double used = 0;
    for (size_t i = 0; i < visibleEnd; ++i) used += advance[i];
    // The second test covers a line whose break was not mandatory but whose trailing white space
    // reached the paragraph's end.
    const bool justify = style.alignment() == TextAlignment::Justified && !planned.br.mandatory && !(endsParagraph && lastOfRow);
    if (justify && used < avail) {
      size_t spaces = 0;
      for (size_t i = 0; i < visibleEnd; ++i) spaces += white[i];
      if (spaces > 0) {
        // With 200 available, 182 used and 6 white characters, each grows by 3. Trailing white
        // space gets none.
        const double extra = (avail - used) / double(spaces);
        for (size_t i = 0; i < visibleEnd; ++i)
          if (white[i]) advance[i] += extra;
        used = avail;
      }
    }
    TextAlignment alignment = style.alignment();
    if (alignment == TextAlignment::Natural) alignment = head.rightToLeft ? TextAlignment::Right : TextAlignment::Left;
    double offset = planned.left - planned.rect.minX();
    if (alignment == TextAlignment::Right) offset += avail - used;
    else if (alignment == TextAlignment::Center) offset += (avail - used) / 2;
    else if (alignment == TextAlignment::Justified && head.rightToLeft) offset += avail - used;
    // Pieces per run, in visual order (bidi reordering of runs by level).
    for (const Span& span : spans) {
      const ShapedParagraph& p = *s.block(span.block).shaped;
      for (size_t c = span.from; c < span.to;) {
        const size_t r = p.runOfCharacter[c];
        const size_t pieceEnd = std::min(span.to, p.runs[r].end);
        line.pieces.push_back({uint32_t(span.block - start.block), uint32_t(r), uint32_t(c), uint32_t(pieceEnd), 0});
        c = pieceEnd;
      }
    }
    auto levelOf = [&](const LinePiece& piece) { return s.block(start.block + piece.block).shaped->runs[piece.run].level; };
    // `minOdd` stays at 99 when no run is right to left, and the reordering loop below does not
    // run.
    int maxLevel = 0, minOdd = 99;
    for (const LinePiece& piece : line.pieces) {
      const int level = levelOf(piece);
      maxLevel = std::max(maxLevel, level);
      if (level % 2) minOdd = std::min(minOdd, level);
    }
    // From the highest level down, each stretch at or above the level is reversed. Pieces A B C D
    // with levels 0 1 2 2 become A B D C at level 2, then A C D B at level 1, so C and D keep
    // their reading order.
    for (int level = maxLevel; level >= minOdd && level > 0; --level) {
      for (size_t i = 0; i < line.pieces.size();) {
        if (levelOf(line.pieces[i]) < level) {
          ++i;
          continue;
        }
        size_t j = i;
        while (j < line.pieces.size() && levelOf(line.pieces[j]) >= level) ++j;
        std::reverse(line.pieces.begin() + qsizetype(i), line.pieces.begin() + qsizetype(j));
        i = j;
      }
    }
    // Glyph positions.
    double pen = offset;
    double minX = 1e300, maxX = -1e300;
    for (LinePiece& piece : line.pieces) {
      piece.x = pen;
      TextBlock& block = s.block(start.block + piece.block);
      const ShapedParagraph& p = *block.shaped;
      const ShapedRun& run = p.runs[piece.run];
      const bool rtl = run.level % 2;
      size_t spanOffset = 0;
      for (const Span& span : spans)
        if (span.block == start.block + piece.block) spanOffset = span.offset - span.from;
      // Spanned through `firstGlyph`, since a character can have several glyphs.
      const size_t g0 = p.firstGlyph[piece.start], g1 = p.firstGlyph[piece.end];
      for (size_t k = 0; k < g1 - g0; ++k) {
        // Glyphs are stored in character order, so a right-to-left piece is walked from its last
        // glyph while the pen moves right.
        const size_t g = rtl ? g1 - 1 - k : g0 + k;
        const ShapedGlyph& glyph = p.glyphs[g];
        double a = advanceOf(run, glyph);
        const size_t c = glyph.character;
        const bool clusterLead = p.firstGlyph[c] == g;
        // The line's change to an advance goes to the character's first glyph only, or several
        // glyphs would each add it. A tab shaped 3 wide and set to 60 adds 57 here. `spanOffset`
        // may have wrapped below zero; adding `c` brings it back, as with offset 0, from 7 and `c`
        // 9, giving 2.
        if (clusterLead && c >= piece.start && c < piece.end) a += advance[spanOffset + c] - p.advance[c];
        block.glyphX[g] = pen;
        // Trailing white space and folded glyphs get a position but do not widen the used rect.
        if (spanOffset + c < visibleEnd && glyph.glyph != NullGlyphValue) {
          minX = std::min(minX, pen);
          maxX = std::max(maxX, pen + a);
        }
        pen += a;
      }
    }
    if (endsText) {
      // The separator's glyphs stand after the last glyph.
      TextBlock& last = s.block(end.block);
      for (size_t g = last.shaped->firstGlyph[last.contentLength]; g < last.shaped->glyphCount; ++g) last.glyphX[g] = pen;
    }
    // With nothing visible, the used rect has zero width and stands where alignment put the pen.
    if (minX > maxX) minX = maxX = offset;
    line.usedRect = {{line.rect.minX() + minX, line.rect.minY()}, {maxX - minX, spacingBefore + lineHeight + style.lineSpacing()}};
    line.endX = pen;
    if (s.relative) {
      // Sums for the height estimates, gathered until `calibrated` is set. Rows count once, on
      // their last fragment.
      if (!s.calibrated) {
        s.laidCharacters += double(count);
        s.laidWidth += line.usedRect.size.width;
        if (lastOfRow) {
          s.laidRows += 1;
          s.laidRowHeight += line.advance;
        }
      }
      s.usedMinX = s.usedXKnown ? std::min(s.usedMinX, line.usedRect.minX()) : line.usedRect.minX();
      s.usedMaxX = s.usedXKnown ? std::max(s.usedMaxX, line.usedRect.maxX()) : line.usedRect.maxX();
      s.usedXKnown = true;
    }
    s.block(start.block).lines.push_back(std::move(line));
  }
  Row result;
  result.placed = true;
  result.next = rowPos;
  // May lie below the `y` passed in, so the next row's top is this value plus `advance`.
  result.y = y;
  result.advance = height + afterSpacing;
  return result;
}

}  // namespace vg
