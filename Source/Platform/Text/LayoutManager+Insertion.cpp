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

bool isSeparator(QChar c) { return c == u'\n' || c == u'\r' || c == QChar(0x2029) || c == QChar(0x0085); }

// Whether the caret may stand before the paragraph-relative character (a grapheme boundary).
bool isCaretStop(const ShapedParagraph& p, size_t c) {
  if (c == 0 || c >= p.contentLength) return true;
  return c < p.charBreakBefore.size() ? p.charBreakBefore[c] != 0 : true;
}

}  // namespace

LayoutManager::InsertionPoint LayoutManager::extraLineFragment(const Attributes& typingAttributes) {
  ensureLayout();
  State& s = *m_state;
  InsertionPoint point;
  if (!m_textStorage || m_containers.empty()) return point;
  const QString& text = m_textStorage->string();
  if (!text.isEmpty() && !isSeparator(text.back())) return point;
  if (s.overflowGlyph < s.glyphCount()) return point;
  // The extra line follows the last line, in its container.
  size_t container = 0;
  double y = 0;
  if (!s.lines.empty()) {
    container = s.lines.back().container;
    y = s.lines.back().rect.maxY();
  }
  Ref<Font> font = typingAttributes.get(FontAttributeName).asRef<Font>();
  if (!font && !text.isEmpty()) font = m_textStorage->attributeAtIndex(FontAttributeName, size_t(text.size() - 1)).asRef<Font>();
  if (!font) font = Font::userFontOfSize(12);
  Ref<ParagraphStyle> style = typingAttributes.get(ParagraphStyleAttributeName).asRef<ParagraphStyle>();
  if (!style && !text.isEmpty())
    style = m_textStorage->attributeAtIndex(ParagraphStyleAttributeName, size_t(text.size() - 1)).asRef<ParagraphStyle>();
  if (!style) style = ParagraphStyle::defaultParagraphStyle();
  double ascent = font->ascender(), descent = -font->descender();
  double height = ascent + descent + font->leading();
  if (style->lineHeightMultiple() > 0) height *= style->lineHeightMultiple();
  if (style->minimumLineHeight() > 0) height = std::max(height, style->minimumLineHeight());
  if (style->maximumLineHeight() > 0) height = std::min(height, style->maximumLineHeight());
  double spacingBefore = style->paragraphSpacingBefore();
  TextContainer& tc = *m_containers[container];
  Rect proposed{{0, y}, {tc.containerSize().width, 0}};
  size_t glyphCount = s.glyphCount();
  adjustLineStart(glyphCount, proposed, spacingBefore);
  y = proposed.minY();
  if (y + spacingBefore + height > tc.containerSize().height + 1e-6 && !s.lines.empty()) {
    // No room below in this container: the next one, when there is one.
    if (container + 1 >= m_containers.size()) return point;
    ++container;
    y = 0;
  }
  TextContainer& target = *m_containers[container];
  double padding = target.lineFragmentPadding();
  std::vector<Segment> segments = target.freeSegmentsInBand(y, spacingBefore + height);
  Segment segment = segments.empty() ? Segment{0, target.containerSize().width} : segments.front();
  double left = std::max(segment.start + padding, padding + style->firstLineHeadIndent());
  double right = segment.end - padding;
  if (style->tailIndent() > 0) right = std::min(right, padding + style->tailIndent());
  else if (style->tailIndent() < 0) right = std::min(right, target.containerSize().width - padding + style->tailIndent());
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
  point.lineRect = {{segment.start, y}, {segment.width(), spacingBefore + height + style->lineSpacing()}};
  point.baseline = spacingBefore + ascent;
  return point;
}

LayoutManager::InsertionPoint LayoutManager::insertionPointForCharacterIndex(size_t characterIndex,
                                                                             const Attributes& typingAttributes) {
  ensureLayout();
  State& s = *m_state;
  InsertionPoint point;
  if (!m_textStorage) return point;
  const size_t length = m_textStorage->length();
  characterIndex = std::min(characterIndex, length);
  if (characterIndex == length) {
    InsertionPoint extra = extraLineFragment(typingAttributes);
    if (extra.valid || length == 0) return extra;
    // After the last glyph of the last line.
    size_t g = glyphIndexForCharacterAtIndex(length - 1);
    const int64_t held = s.lineOfGlyph(g);
    if (held < 0) return point;
    size_t li = size_t(held);
    const LineFragment& line = s.lines[li];
    point.valid = true;
    point.container = line.container;
    point.x = line.rect.minX() + s.lineEndX[li];
    point.lineRect = {line.rect.origin, {line.rect.size.width, line.usedRect.size.height}};
    point.baseline = line.baseline;
    return point;
  }
  size_t g = glyphIndexForCharacterAtIndex(characterIndex);
  const int64_t held = s.lineOfGlyph(g);
  if (held < 0) return point;
  size_t li = size_t(held);
  const LineFragment& line = s.lines[li];
  double x = s.glyphX[g];
  // In a right-to-left run the character's logical start is its right edge.
  size_t pi = s.paragraphOfCharacter(characterIndex);
  const ShapedParagraph& p = *s.paragraphs[pi];
  size_t c = characterIndex - p.start;
  if (c < p.contentLength && !p.runs.empty() && p.runs[p.runOfCharacter[c]].level % 2) {
    size_t next = c + 1;
    while (next < p.contentLength && !isCaretStop(p, next)) ++next;
    double right = x;
    for (size_t k = p.firstGlyph[c]; k < p.firstGlyph[next]; ++k)
      right = std::max(right, s.glyphX[s.glyphStart[pi] + k] + p.advance[std::min(c, p.advance.size() - 1)]);
    x = right;
  }
  point.valid = true;
  point.container = line.container;
  point.x = line.rect.minX() + x;
  point.lineRect = {line.rect.origin, {line.rect.size.width, line.usedRect.size.height}};
  point.baseline = line.baseline;
  return point;
}

size_t LayoutManager::characterIndexForPointInTextContainer(Point point, TextContainer* container,
                                                            const Attributes& typingAttributes) {
  ensureLayout();
  State& s = *m_state;
  if (!m_textStorage) return 0;
  const size_t length = m_textStorage->length();
  size_t ci = indexOfContainer(container);
  // The line nearest the point vertically, then horizontally among the fragments of its row.
  const LineFragment* best = nullptr;
  size_t bestIndex = 0;
  double bestDy = 1e300, bestDx = 1e300;
  for (size_t li = 0; li < s.lines.size(); ++li) {
    const LineFragment& line = s.lines[li];
    if (line.container != ci) continue;
    double top = line.rect.minY(), bottom = line.rect.maxY();
    double dy = point.y < top ? top - point.y : point.y > bottom ? point.y - bottom : 0;
    double dx = point.x < line.rect.minX() ? line.rect.minX() - point.x : point.x > line.rect.maxX() ? point.x - line.rect.maxX() : 0;
    if (dy < bestDy - 1e-9 || (std::abs(dy - bestDy) <= 1e-9 && dx < bestDx)) {
      best = &line;
      bestIndex = li;
      bestDy = dy;
      bestDx = dx;
    }
  }
  InsertionPoint extra = extraLineFragment(typingAttributes);
  if (extra.valid && extra.container == ci && (!best || point.y >= extra.lineRect.minY())) return length;
  if (!best) return characterIndexForGlyphAtIndex(glyphRangeForTextContainer(container).location);
  const LineFragment& line = *best;
  size_t pi = s.lineLayouts[bestIndex].paragraph;
  const ShapedParagraph& p = *s.paragraphs[pi];
  size_t start = line.characterRange.location;
  size_t end = line.characterRange.end();
  // A line that ends its paragraph ends before the separator; at the text's end, after its last character.
  bool endsText = end == length && (length == 0 || !isSeparator(m_textStorage->string()[qsizetype(length - 1)]));
  size_t lastStop = end;
  while (lastStop > start && isSeparator(m_textStorage->string()[qsizetype(lastStop - 1)])) --lastStop;
  if (lastStop == end && !endsText && lastStop > start) --lastStop;  // a wrapped line: before its last character
  // Above the container's first line: its start; below its last: its end.
  bool first = true, last = true;
  for (size_t li = 0; li < s.lines.size(); ++li) {
    if (s.lines[li].container != ci || li == bestIndex) continue;
    if (s.lines[li].rect.minY() < line.rect.minY()) first = false;
    if (s.lines[li].rect.minY() > line.rect.minY()) last = false;
  }
  if (first && point.y < line.rect.minY()) return start;
  if (last && point.y > line.rect.maxY()) return endsText ? end : lastStop;
  size_t nearest = start;
  double nearestDistance = 1e300;
  for (size_t c = start; c <= lastStop; ++c) {
    if (c < p.start + p.contentLength && !isCaretStop(p, c - p.start)) continue;
    double x;
    if (c == end) {
      x = line.rect.minX() + s.lineEndX[bestIndex];
    } else {
      InsertionPoint at = insertionPointForCharacterIndex(c);
      if (!at.valid) continue;
      x = at.x;
    }
    double d = std::abs(point.x - x);
    if (d < nearestDistance) {
      nearestDistance = d;
      nearest = c;
    }
  }
  return nearest;
}

Range LayoutManager::glyphRangeForBoundingRect(Rect rect, TextContainer* container) {
  ensureLayout();
  State& s = *m_state;
  size_t ci = indexOfContainer(container);
  size_t start = SIZE_MAX, end = 0;
  // A container's lines follow one another, each row below the one before it.
  auto first = std::partition_point(s.lines.begin(), s.lines.end(), [&](const LineFragment& line) {
    return line.container < ci || (line.container == ci && line.rect.maxY() < rect.minY());
  });
  for (auto it = first; it != s.lines.end() && it->container == ci && it->rect.minY() <= rect.maxY(); ++it) {
    const LineFragment& line = *it;
    if (line.rect.maxY() < rect.minY()) continue;
    start = std::min<size_t>(start, line.glyphRange.location);
    end = std::max<size_t>(end, line.glyphRange.end());
  }
  return start == SIZE_MAX ? Range{0, 0} : Range{start, end - start};
}

std::vector<Rect> LayoutManager::selectionRectsForCharacterRange(Range range, TextContainer* container,
                                                                 const Attributes& typingAttributes) {
  ensureLayout();
  State& s = *m_state;
  std::vector<Rect> rects;
  if (!m_textStorage || range.length == 0) return rects;
  const size_t length = m_textStorage->length();
  size_t from = std::min<size_t>(range.location, length), to = std::min<size_t>(range.end(), length);
  size_t ci = indexOfContainer(container);
  for (size_t li = s.firstLineEndingAfterCharacter(from); li < s.lines.size(); ++li) {
    const LineFragment& line = s.lines[li];
    size_t start = line.characterRange.location, end = line.characterRange.end();
    if (start >= to) break;
    if (line.container != ci || end <= from) continue;
    double x0 = insertionPointForCharacterIndex(std::max(from, start)).x;
    double x1;
    const bool endsWithSeparator = end > start && isSeparator(m_textStorage->string()[qsizetype(end - 1)]);
    if (to > end || (to == end && endsWithSeparator)) x1 = line.rect.maxX();  // on past the line: to the fragment's end
    else if (to == end) x1 = line.rect.minX() + s.lineEndX[li];
    else x1 = insertionPointForCharacterIndex(to).x;
    if (x1 < x0) std::swap(x0, x1);
    rects.push_back({{x0, line.rect.minY()}, {std::max(x1 - x0, 1.0), line.usedRect.size.height}});
  }
  (void)typingAttributes;
  return rects;
}

}  // namespace vg
