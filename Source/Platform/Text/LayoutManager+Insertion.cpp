// Insertion points, hit testing and selection rects over the laid-out lines: what a
// text view needs to put its caret where the glyphs are drawn.
#include <algorithm>
#include <cmath>

#include "Platform/Text/AttributeNames.h"
#include "Platform/Text/LayoutManager.h"
#include "Platform/Text/LayoutState.h"
#include "Platform/Text/TextStorage.h"

namespace vg {

namespace {

// Whether the caret may stand before the block-relative character (a grapheme boundary).
bool isCaretStop(const ShapedParagraph& p, size_t c) {
  // The start of the block and positions at or past the end of its content are always stops. So is
  // a character for which no break data is held.
  if (c == 0 || c >= p.contentLength) return true;
  return c < p.charBreakBefore.size() ? p.charBreakBefore[c] != 0 : true;
}

}  // namespace

// Gives the place of the empty line that follows a final separator, or the sole line of an empty
// text. The point stays invalid when the text ends in an ordinary character, when the layout
// overflows its containers, or when no container has room left. Callers must check valid before
// using the rest.
LayoutManager::InsertionPoint LayoutManager::extraLineFragment(const Attributes& typingAttributes) {
  InsertionPoint point;
  if (!m_textStorage || m_containers.empty()) return point;
  const QString& text = m_textStorage->string();
  if (!text.isEmpty() && !isParagraphSeparator(text.back())) return point;
  Work::prepare(*this);
  State& s = *m_state;
  // The extra line follows the last line, in its container (in relative layout at the
  // text's height, estimated while its last paragraph is not laid out).
  size_t container = 0;
  double y = 0;
  bool anyLine = false;
  if (s.relative) {
    y = Work::textHeight(*this);
    anyLine = !text.isEmpty();
  } else {
    ensureLayout();
    if (s.overflows) return point;
    // Blocks without lines are passed over from the end, so the extra line follows the last line
    // actually laid out.
    for (size_t b = s.blocks.size(); b-- > 0;)
      if (!s.blocks[b]->lines.empty()) {
        const LaidLine& last = s.blocks[b]->lines.back();
        container = last.container;
        y = last.rect.maxY();
        anyLine = true;
        break;
      }
  }
  // The font comes from the typing attributes, then from the text's last character, then from the
  // default at 12 points. The paragraph style below is found in the same order.
  Ref<Font> font = typingAttributes.get(FontAttributeName).asRef<Font>();
  if (!font && !text.isEmpty()) font = m_textStorage->attributeAtIndex(FontAttributeName, size_t(text.size() - 1)).asRef<Font>();
  if (!font) font = Font::userFontOfSize(12);
  Ref<ParagraphStyle> style = typingAttributes.get(ParagraphStyleAttributeName).asRef<ParagraphStyle>();
  if (!style && !text.isEmpty())
    style = m_textStorage->attributeAtIndex(ParagraphStyleAttributeName, size_t(text.size() - 1)).asRef<ParagraphStyle>();
  if (!style) style = ParagraphStyle::defaultParagraphStyle();
  // The descender counts as negative below the baseline, hence the sign change. With ascender 9,
  // descender -3 and no leading the height is 12; a multiple of 1.5 makes it 18, and a maximum of
  // 16 then cuts it to 16. The maximum is applied last, so it wins over a larger minimum.
  double ascent = font->ascender(), descent = -font->descender();
  double height = ascent + descent + font->leading();
  if (style->lineHeightMultiple() > 0) height *= style->lineHeightMultiple();
  if (style->minimumLineHeight() > 0) height = std::max(height, style->minimumLineHeight());
  if (style->maximumLineHeight() > 0) height = std::min(height, style->maximumLineHeight());
  double spacingBefore = style->paragraphSpacingBefore();
  TextContainer& tc = *m_containers[container];
  Rect proposed{{0, y}, {tc.containerSize().width, 0}};
  // The line start may be moved by this call, so y is read back from the proposed rect before the
  // room below is measured.
  adjustLineStart(Work::glyphCountSoFar(*this), proposed, spacingBefore);
  y = proposed.minY();
  // The small tolerance keeps rounding from pushing out a line that just fits. Without any line
  // before it the extra line stays in the first container even when too tall, so an empty text
  // still has a caret.
  if (y + spacingBefore + height > tc.containerSize().height + 1e-6 && anyLine) {
    // No room below in this container: the next one, when there is one.
    if (container + 1 >= m_containers.size()) return point;
    ++container;
    y = 0;
  }
  TextContainer& target = *m_containers[container];
  double padding = target.lineFragmentPadding();
  // The line takes the first free stretch of the band, or the container's full width when none is
  // free.
  std::vector<Segment> segments = target.freeSegmentsInBand(y, spacingBefore + height);
  Segment segment = segments.empty() ? Segment{0, target.containerSize().width} : segments.front();
  // The head indent counts from the container's padding and not from the segment, so the larger of
  // the two edges applies. With padding 5, a segment from 0 and an indent of 20, left is 25.
  double left = std::max(segment.start + padding, padding + style->firstLineHeadIndent());
  double right = segment.end - padding;
  // A positive tail indent is measured from the left padding, a negative one back from the right.
  // In a container 200 wide with padding 5, an indent of 100 puts the right edge at 105 and one of
  // -20 puts it at 175.
  if (style->tailIndent() > 0) right = std::min(right, padding + style->tailIndent());
  else if (style->tailIndent() < 0) right = std::min(right, target.containerSize().width - padding + style->tailIndent());
  // Indents that cross would give a negative width; the line then collapses to its left edge.
  right = std::max(right, left);
  double x = left;
  switch (style->alignment()) {
    case TextAlignment::Right: x = right; break;
    case TextAlignment::Center: x = (left + right) / 2; break;
    default: break;
  }
  point.valid = true;
  point.container = container;
  point.x = x;
  // The rect includes the spacing before and the line spacing, and the baseline is measured down
  // from its top. With 6 before and an ascent of 9, the baseline is 15.
  point.lineRect = {{segment.start, y}, {segment.width(), spacingBefore + height + style->lineSpacing()}};
  point.baseline = spacingBefore + ascent;
  return point;
}

// Lays out the text as far as the character, finds its line and takes x from its first glyph. The
// end of the text has no glyph, so it goes to the extra line or to the end of the last line. The
// result is invalid when no line holds the character.
LayoutManager::InsertionPoint LayoutManager::insertionPointForCharacterIndex(size_t characterIndex,
                                                                             const Attributes& typingAttributes) {
  InsertionPoint point;
  if (!m_textStorage) return point;
  State& s = *m_state;
  const size_t length = m_textStorage->length();
  characterIndex = std::min(characterIndex, length);
  Work::layOutThrough(*this, characterIndex);
  if (characterIndex == length) {
    InsertionPoint extra = extraLineFragment(typingAttributes);
    // An empty text returns here even when the extra line is invalid, because length - 1 below
    // would wrap around.
    if (extra.valid || length == 0) return extra;
    // After the last glyph of the last line.
    LineRef ref;
    const TextPosition last = Work::positionOfCharacter(*this, length - 1);
    // Relative layout needs the block's top brought up to date before the line's rect is asked
    // for.
    if (s.relative) Work::ensureTops(*this, last.block);
    if (!Work::lineHolding(*this, last, ref)) return point;
    const LaidLine& line = Work::line(*this, ref);
    const Rect rect = Work::rectOfLine(*this, ref);
    point.valid = true;
    point.container = line.container;
    point.x = rect.minX() + line.endX;
    point.lineRect = {rect.origin, {rect.size.width, line.usedRect.size.height}};
    point.baseline = line.baseline;
    return point;
  }
  const TextPosition at = Work::positionOfCharacter(*this, characterIndex);
  if (s.relative) Work::ensureTops(*this, at.block);
  LineRef ref;
  if (!Work::lineHolding(*this, at, ref)) return point;
  const TextBlock& block = s.block(at.block);
  const ShapedParagraph& p = *block.shaped;
  const size_t c = at.character;
  double x = block.glyphX[p.firstGlyph[c]];
  // In a right-to-left run the character's logical start is its right edge.
  if (c < p.contentLength && !p.runs.empty() && p.runs[p.runOfCharacter[c]].level % 2) {
    size_t next = c + 1;
    while (next < p.contentLength && !isCaretStop(p, next)) ++next;
    double right = x;
    for (size_t k = p.firstGlyph[c]; k < p.firstGlyph[next]; ++k)
      right = std::max(right, block.glyphX[k] + p.advance[std::min(c, p.advance.size() - 1)]);
    x = right;
  }
  const LaidLine& line = Work::line(*this, ref);
  const Rect rect = Work::rectOfLine(*this, ref);
  point.valid = true;
  point.container = line.container;
  point.x = rect.minX() + x;
  point.lineRect = {rect.origin, {rect.size.width, line.usedRect.size.height}};
  point.baseline = line.baseline;
  return point;
}

// Works in two steps: it chooses the line nearest the point in this container, then the caret stop
// on that line nearest in x. The extra line is tested in between, because it holds no characters
// and is not among the candidates.
size_t LayoutManager::characterIndexForPointInTextContainer(Point point, TextContainer* container,
                                                            const Attributes& typingAttributes) {
  if (!m_textStorage) return 0;
  State& s = *m_state;
  const size_t length = m_textStorage->length();
  const size_t ci = indexOfContainer(container);
  Work::layOutRect(*this, point.y - 1, point.y + 1);
  // The lines to weigh: in relative layout those around the point; otherwise all of the container's.
  std::vector<LineRef> candidates;
  if (s.relative) {
    LineRef below;
    // The neighbours on both sides are added because the line before or after may be nearer to the
    // point, or lie in the same row.
    if (Work::firstLineAtOrBelow(*this, point.y, below)) {
      candidates.push_back(below);
      LineRef ref = below;
      if (Work::nextLine(*this, ref, s.blocks.size() - 1)) candidates.push_back(ref);
      ref = below;
      if (Work::previousLine(*this, ref)) candidates.push_back(ref);
    } else {
      // Below every line: the text's last.
      for (size_t b = s.blocks.size(); b-- > 0 && candidates.empty();)
        if (!s.blocks[b]->lines.empty()) candidates.push_back({b, s.blocks[b]->lines.size() - 1});
    }
  } else {
    for (size_t b = 0; b < s.blocks.size(); ++b)
      for (size_t l = 0; l < s.blocks[b]->lines.size(); ++l) candidates.push_back({b, l});
  }
  // The line nearest the point vertically, then horizontally among the fragments of its row.
  bool hasBest = false;
  LineRef best;
  Rect bestRect;
  double bestDy = 1e300, bestDx = 1e300;
  for (const LineRef& ref : candidates) {
    if (Work::line(*this, ref).container != ci) continue;
    const Rect r = Work::rectOfLine(*this, ref);
    const double top = r.minY(), bottom = r.maxY();
    const double dy = point.y < top ? top - point.y : point.y > bottom ? point.y - bottom : 0;
    const double dx = point.x < r.minX() ? r.minX() - point.x : point.x > r.maxX() ? point.x - r.maxX() : 0;
    // Vertical distance decides, and the horizontal one only breaks ties between fragments of a
    // row. With fragments at 0 to 100 and 150 to 300 and a point at x 140, the distances are 40
    // and 10, so the second wins.
    if (dy < bestDy - 1e-9 || (std::abs(dy - bestDy) <= 1e-9 && dx < bestDx)) {
      best = ref;
      bestRect = r;
      hasBest = true;
      bestDy = dy;
      bestDx = dx;
    }
  }
  InsertionPoint extra = extraLineFragment(typingAttributes);
  // The extra line takes all points from its top downwards, and its index is the text's length.
  if (extra.valid && extra.container == ci && (!hasBest || point.y >= extra.lineRect.minY())) return length;
  if (!hasBest) return s.relative ? 0 : characterIndexForGlyphAtIndex(glyphRangeForTextContainer(container).location);
  const Range characters = Work::characterRangeOfLine(*this, best);
  const size_t start = characters.location, end = characters.end();
  const QString& text = m_textStorage->string();
  // A line that ends its paragraph ends before the separator; at the text's end, after its last character.
  const bool endsText = end == length && (length == 0 || !isParagraphSeparator(text[qsizetype(length - 1)]));
  // Steps back over the separators, both of them for CR LF, so that a click past the end of a
  // paragraph puts the caret before its break and not on the next line.
  size_t lastStop = end;
  while (lastStop > start && isParagraphSeparator(text[qsizetype(lastStop - 1)])) --lastStop;
  // The index at the end of a wrapped line is also the start of the next, where the caret would be
  // drawn. A line of characters 10 to 19 therefore stops at 19, not 20.
  if (lastStop == end && !endsText && lastStop > start) --lastStop;  // a wrapped line: before its last character
  // Above the container's first line: its start; below its last: its end.
  bool first = true, last = true;
  // Relative layout weighs only a few nearby lines, so they cannot show which line is first or
  // last; the line's character range against the whole text does.
  if (s.relative) {
    first = start == 0;
    last = end == length;
  } else {
    for (const LineRef& ref : candidates) {
      if (Work::line(*this, ref).container != ci || (ref.block == best.block && ref.line == best.line)) continue;
      const double top = Work::rectOfLine(*this, ref).minY();
      if (top < bestRect.minY()) first = false;
      if (top > bestRect.minY()) last = false;
    }
  }
  if (first && point.y < bestRect.minY()) return start;
  if (last && point.y > bestRect.maxY()) return endsText ? end : lastStop;
  const double lineEndX = bestRect.minX() + Work::line(*this, best).endX;
  size_t nearest = start;
  double nearestDistance = 1e300;
  // Compares the stops from the line's start through lastStop and skips positions inside a
  // grapheme. The strict comparison keeps the lower index when two are equally near.
  for (size_t c = start; c <= lastStop; ++c) {
    if (c < end && c < length) {
      const TextPosition at = Work::positionOfCharacter(*this, c);
      const ShapedParagraph& p = *s.block(at.block).shaped;
      if (at.character < p.contentLength && !isCaretStop(p, at.character)) continue;
    }
    double x;
    // At the line's end the x comes from the line itself, since asking for the insertion point
    // there could lead to another line.
    if (c == end) {
      x = lineEndX;
    } else {
      InsertionPoint at = insertionPointForCharacterIndex(c);
      if (!at.valid) continue;
      x = at.x;
    }
    const double d = std::abs(point.x - x);
    if (d < nearestDistance) {
      nearestDistance = d;
      nearest = c;
    }
  }
  return nearest;
}

// Returns one span from the lowest to the highest glyph of the lines that meet the rect, so lines
// are taken whole, whatever their horizontal position. A line that only touches the rect's top or
// bottom edge counts. An empty range means no line was met.
Range LayoutManager::glyphRangeForBoundingRect(Rect rect, TextContainer* container) {
  Work::layOutRect(*this, rect.minY(), rect.maxY());
  State& s = *m_state;
  const size_t ci = indexOfContainer(container);
  size_t start = SIZE_MAX, end = 0;
  // A container's lines follow one another, each row below the one before it.
  size_t b = 0;
  if (s.relative) {
    LineRef from;
    if (!Work::firstLineAtOrBelow(*this, rect.minY(), from)) return {0, 0};
    b = from.block;
  }
  for (bool done = false; b < s.blocks.size() && !done; ++b) {
    const double top = s.lineTop(b);
    const std::vector<LaidLine>& lines = s.blocks[b]->lines;
    for (size_t l = 0; l < lines.size() && !done; ++l) {
      const LaidLine& line = lines[l];
      if (line.container < ci) continue;
      // Containers are filled in order and rows go downwards, so the first line past either limit
      // ends the whole search and not just this block.
      if (line.container > ci || top + line.rect.minY() > rect.maxY()) {
        done = true;
        break;
      }
      if (top + line.rect.maxY() < rect.minY()) continue;
      const Range glyphs = Work::glyphRangeOfLine(*this, {b, l});
      start = std::min<size_t>(start, glyphs.location);
      end = std::max<size_t>(end, glyphs.end());
    }
    // Relative layout: the next paragraph below the rect ends the search.
    if (s.relative && b + 1 < s.blocks.size() && s.blocks[b + 1]->startsParagraph && s.lineTop(b + 1) > rect.maxY()) break;
  }
  return start == SIZE_MAX ? Range{0, 0} : Range{start, end - start};
}

// Gives one rect for each line of the range that lies in the container. The range is cut to the
// text's length first, and an empty one gives no rects.
std::vector<Rect> LayoutManager::selectionRectsForCharacterRange(Range range, TextContainer* container,
                                                                 const Attributes& typingAttributes) {
  std::vector<Rect> rects;
  if (!m_textStorage || range.length == 0) return rects;
  State& s = *m_state;
  const size_t length = m_textStorage->length();
  const size_t from = std::min<size_t>(range.location, length), to = std::min<size_t>(range.end(), length);
  if (from >= to) return rects;
  // Every paragraph of the range laid out.
  Work::layOutThrough(*this, to);
  if (s.relative) {
    const size_t last = Work::blockOfCharacter(*this, to - 1);
    // Steps from the first block of one paragraph to that of the next, so each paragraph in the
    // range is laid out once.
    for (size_t p = s.paragraphStartBlock(Work::blockOfCharacter(*this, from)); p <= last && p < s.blocks.size();
         p = s.paragraphEndBlock(p) + 1) {
      const size_t until = to;
      Work::layOutParagraph(*this, p, 1e300, &until);
    }
    // The tops are brought up to date only after the loop, when the paragraphs of the range have
    // their lines.
    Work::ensureTops(*this, s.blocks.size() - 1);
  }
  const size_t ci = indexOfContainer(container);
  const QString& text = m_textStorage->string();
  LineRef ref;
  if (!Work::lineHolding(*this, Work::positionOfCharacter(*this, from), ref)) return rects;
  do {
    const LaidLine& line = Work::line(*this, ref);
    const Range characters = Work::characterRangeOfLine(*this, ref);
    const size_t start = characters.location, end = characters.end();
    if (start >= to) break;
    // In this loop continue jumps to the condition, which moves on to the next line, so lines of
    // other containers are skipped without ending the walk.
    if (line.container != ci || end <= from) continue;
    const Rect rect = Work::rectOfLine(*this, ref);
    const double top = rect.minY(), height = line.usedRect.size.height;
    const double lineEnd = rect.minX() + line.endX, lineRight = rect.maxX();
    // The first line starts at the range's start and later ones at their own first character.
    double x0 = insertionPointForCharacterIndex(std::max(from, start)).x;
    double x1;
    const bool endsWithSeparator = end > start && isParagraphSeparator(text[qsizetype(end - 1)]);
    // A selected separator is shown by filling the line to its right edge. For "ab", LF, "cd", the
    // range 0 to 3 takes in the LF and fills the first line, while 0 to 2 stops at the caret
    // position before the LF.
    if (to > end || (to == end && endsWithSeparator)) x1 = lineRight;  // on past the line: to the fragment's end
    else if (to == end) x1 = lineEnd;
    else x1 = insertionPointForCharacterIndex(to).x;
    // In right-to-left text the later index lies further left, so the edges are put in order. The
    // minimum width of 1 keeps a rect visible when both edges meet.
    if (x1 < x0) std::swap(x0, x1);
    rects.push_back({{x0, top}, {std::max(x1 - x0, 1.0), height}});
  } while (Work::nextLine(*this, ref, s.blocks.size() - 1));
  (void)typingAttributes;
  return rects;
}

}  // namespace vg
