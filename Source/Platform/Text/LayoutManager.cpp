#include "Platform/Text/LayoutManager.h"

#include <algorithm>
#include <cmath>

#include "Platform/Text/AttributeNames.h"
#include "Platform/Text/LayoutState.h"
#include "Platform/Text/TextTab.h"
#include "Platform/Text/TextStorage.h"

namespace vg {

VG_DEFINE_CLASS(LayoutManager)

size_t LayoutManager::State::paragraphOfCharacter(size_t character) const {
  auto it = std::upper_bound(paragraphs.begin(), paragraphs.end(), character,
                             [](size_t c, const std::shared_ptr<ShapedParagraph>& p) { return c < p->start; });
  return it == paragraphs.begin() ? 0 : size_t(it - paragraphs.begin()) - 1;
}

size_t LayoutManager::State::paragraphOfGlyph(size_t glyph) const {
  auto it = std::upper_bound(glyphStart.begin(), glyphStart.end() - 1, glyph);
  return it == glyphStart.begin() ? 0 : size_t(it - glyphStart.begin()) - 1;
}

size_t LayoutManager::State::firstLineEndingAfterGlyph(size_t glyph) const {
  return size_t(std::partition_point(lines.begin(), lines.end(),
                                     [glyph](const LineFragment& line) { return line.glyphRange.end() <= glyph; }) -
                lines.begin());
}

size_t LayoutManager::State::firstLineEndingAfterCharacter(size_t character) const {
  return size_t(std::partition_point(lines.begin(), lines.end(),
                                     [character](const LineFragment& line) { return line.characterRange.end() <= character; }) -
                lines.begin());
}

int64_t LayoutManager::State::lineOfGlyph(size_t glyph) const {
  if (glyph >= overflowGlyph) return -1;
  const size_t line = firstLineEndingAfterGlyph(glyph);
  return line < lines.size() && lines[line].glyphRange.location <= glyph ? int64_t(line) : -1;
}

LayoutManager::LayoutManager() : m_state(std::make_unique<State>()) {}

LayoutManager::~LayoutManager() {
  for (const Ref<TextContainer>& container : m_containers) container->setLayoutManager(nullptr);
}

void LayoutManager::setTextStorage(TextStorage* storage) {
  m_textStorage = storage;
  m_state->shaped = false;
  m_state->laidOut = false;
}

void LayoutManager::addTextContainer(const Ref<TextContainer>& container) {
  insertTextContainerAtIndex(container, m_containers.size());
}

void LayoutManager::insertTextContainerAtIndex(const Ref<TextContainer>& container, size_t index) {
  if (!container) return;
  if (LayoutManager* old = container->layoutManager(); old && old != this) {
    size_t at = old->indexOfContainer(container.get());
    if (at < old->m_containers.size()) old->removeTextContainerAtIndex(at);
  }
  m_containers.insert(m_containers.begin() + qsizetype(std::min(index, m_containers.size())), container);
  container->setLayoutManager(this);
  layoutInvalidated();
}

void LayoutManager::removeTextContainerAtIndex(size_t index) {
  if (index >= m_containers.size()) return;
  m_containers[index]->setLayoutManager(nullptr);
  m_containers.erase(m_containers.begin() + qsizetype(index));
  layoutInvalidated();
}

size_t LayoutManager::indexOfContainer(const TextContainer* container) const {
  for (size_t i = 0; i < m_containers.size(); ++i)
    if (m_containers[i].get() == container) return i;
  return m_containers.size();
}

void LayoutManager::textContainerChangedGeometry(TextContainer*) { layoutInvalidated(); }

void LayoutManager::invalidateLayout() { layoutInvalidated(); }

void LayoutManager::layoutInvalidated() {
  bool stood = m_state->laidOut;
  m_state->laidOut = false;
  m_state->pending.valid = false;
  if (stood && m_delegate) m_delegate->layoutManagerDidInvalidateLayout(*this);
}

void LayoutManager::rebuildGlyphStarts() {
  State& s = *m_state;
  s.glyphStart.assign(1, 0);
  s.glyphStart.reserve(s.paragraphs.size() + 1);
  for (const auto& paragraph : s.paragraphs) s.glyphStart.push_back(s.glyphStart.back() + paragraph->glyphCount);
}

// An edit inside one long paragraph that kept its separator reshapes only the pieces
// around it.
bool LayoutManager::reshapeInPlace(Range newRange, int64_t changeInLength, bool reusable) {
  State& s = *m_state;
  const size_t first = s.paragraphOfCharacter(newRange.location);
  ShapedParagraph& p = *s.paragraphs[first];
  const int64_t oldEnd = int64_t(newRange.end()) - changeInLength;
  if (p.chunkStarts.size() < 2 || newRange.location < p.start || oldEnd > int64_t(p.start + p.contentLength))
    return false;
  Range paragraph = m_textStorage->paragraphRangeForRange({p.start, 0});
  if (paragraph.location != p.start || int64_t(paragraph.length) != int64_t(p.length) + changeInLength) return false;
  const size_t oldGlyphStart = s.glyphStart[first];
  ReshapedPieces pieces;
  if (!reshapeEditedParagraph(p, *m_textStorage, paragraph, newRange.location - p.start, size_t(oldEnd) - p.start, &pieces))
    return false;
  for (size_t k = first + 1; k < s.paragraphs.size(); ++k)
    s.paragraphs[k]->start = size_t(int64_t(s.paragraphs[k]->start) + changeInLength);
  rebuildGlyphStarts();
  PendingEdit& e = s.pending;
  e.valid = reusable;
  e.restartCharacter = p.start + pieces.start;
  e.reuseFromOldCharacter = p.start + pieces.oldEnd;
  e.reuseFromOldGlyph = oldGlyphStart + size_t(int64_t(p.firstGlyph[pieces.newEnd]) - pieces.glyphDelta);
  e.characterDelta = changeInLength;
  e.glyphDelta = pieces.glyphDelta;
  e.paragraphDelta = 0;
  e.editedParagraph = first;
  e.runDelta = pieces.runDelta;
  return true;
}

void LayoutManager::textStorageEdited(unsigned mask, Range newRange, int64_t changeInLength) {
  State& s = *m_state;
  // The old lines can be taken over when they were whole and nothing overflowed.
  const bool reusable = m_incrementalLayout && s.laidOut && s.shaped && s.overflowGlyph == s.glyphCount() &&
                        m_containers.size() == 1 && m_containers[0]->isSimpleRectangularTextContainer();
  layoutInvalidated();
  if (!s.shaped || !m_textStorage) {
    s.shaped = false;
    return;
  }
  // Reshape only the paragraphs the edit touched; the others shift.
  size_t length = m_textStorage->length();
  if (s.paragraphs.empty()) {
    s.shaped = false;
    return;
  }
  if (reshapeInPlace(newRange, changeInLength, reusable)) return;
  int64_t oldEnd = int64_t(newRange.end()) - changeInLength;
  size_t first = s.paragraphOfCharacter(newRange.location);
  size_t last = s.paragraphOfCharacter(size_t(std::max<int64_t>(0, oldEnd)));
  if (first >= s.paragraphs.size()) {
    s.shaped = false;
    return;
  }
  last = std::min(last + 1, s.paragraphs.size() - 1);  // the paragraph after may merge with an edited one
  size_t from = s.paragraphs[first]->start;
  size_t oldTo = s.paragraphs[last]->start + s.paragraphs[last]->length;
  int64_t newTo = int64_t(oldTo) + changeInLength;
  if (newTo < int64_t(from) || size_t(newTo) > length) {
    s.shaped = false;
    return;
  }
  const size_t oldGlyphTo = s.glyphStart[last + 1];
  const size_t oldGlyphCount = s.glyphCount();
  std::vector<std::shared_ptr<ShapedParagraph>> replaced;
  size_t at = from;
  while (at < size_t(newTo)) {
    Range paragraph = m_textStorage->paragraphRangeForRange({at, 0});
    if (paragraph.length == 0) break;
    replaced.push_back(shapeParagraph(*m_textStorage, paragraph));
    at = paragraph.end();
  }
  if (at != size_t(newTo)) {
    s.shaped = false;
    return;
  }
  const int64_t paragraphDelta = int64_t(replaced.size()) - int64_t(last + 1 - first);
  s.paragraphs.erase(s.paragraphs.begin() + qsizetype(first), s.paragraphs.begin() + qsizetype(last) + 1);
  for (size_t p = first; p < s.paragraphs.size(); ++p)
    s.paragraphs[p]->start = size_t(int64_t(s.paragraphs[p]->start) + changeInLength);
  s.paragraphs.insert(s.paragraphs.begin() + qsizetype(first), replaced.begin(), replaced.end());
  if (length == 0 || s.paragraphs.empty()) s.paragraphs.clear();
  (void)mask;
  rebuildGlyphStarts();
  PendingEdit& e = s.pending;
  e.valid = reusable && !s.paragraphs.empty();
  e.restartCharacter = from;
  e.reuseFromOldCharacter = oldTo;
  e.reuseFromOldGlyph = oldGlyphTo;
  e.characterDelta = changeInLength;
  e.glyphDelta = int64_t(s.glyphCount()) - int64_t(oldGlyphCount);
  e.paragraphDelta = paragraphDelta;
  e.editedParagraph = SIZE_MAX;
  e.runDelta = 0;
}

void LayoutManager::ensureShaped() {
  State& s = *m_state;
  if (s.shaped) return;
  s.paragraphs.clear();
  s.laidOut = false;
  s.pending.valid = false;
  if (m_textStorage) {
    size_t at = 0, length = m_textStorage->length();
    while (at < length) {
      Range paragraph = m_textStorage->paragraphRangeForRange({at, 0});
      if (paragraph.length == 0) break;
      s.paragraphs.push_back(shapeParagraph(*m_textStorage, paragraph));
      at = paragraph.end();
    }
  }
  s.shaped = true;
  rebuildGlyphStarts();
}

// Line breaking

namespace {

struct LineMetrics {
  double ascent = 0, descent = 0, leading = 0;
};

LineMetrics metricsOf(const ShapedParagraph& p, size_t start, size_t end) {
  LineMetrics m;
  bool any = false;
  for (size_t c = start; c < end && c < p.contentLength;) {
    const ShapedRun& run = p.runs[p.runOfCharacter[c]];
    m.ascent = std::max(m.ascent, run.ascent + std::max(0.0, run.baselineShift));
    m.descent = std::max(m.descent, run.descent - std::min(0.0, run.baselineShift));
    m.leading = std::max(m.leading, run.leading);
    any = true;
    c = std::max(run.end, c + 1);
  }
  if (!any) m = {p.ascent, p.descent, p.leading};
  return m;
}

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
  for (const Ref<TextTab>& tab : style.tabStops()) {
    if (tab->location() <= x + 0.01) continue;
    switch (tab->tabStopType()) {
      case TextTabType::RightTab:
      case TextTabType::DecimalTab:
        return std::max(0.0, tab->location() - x - following);
      case TextTabType::CenterTab:
        return std::max(0.0, tab->location() - x - following / 2);
      default:
        return tab->location() - x;
    }
  }
  double interval = style.defaultTabInterval();
  if (interval > 0) return (std::floor(x / interval) + 1) * interval - x;
  return spaceWidth;
}

struct BreakResult {
  size_t end = 0;  // first character after the line
  bool fits = true;  // false: no break opportunity fits (the line is an emergency break)
  bool mandatory = false;  // ended by a mandatory break or the paragraph end
};

// The greedy break of the paragraph's characters from `start` into `width`.
BreakResult breakLine(const ShapedParagraph& p, size_t start, double width, double indentX) {
  const ParagraphStyle& style = *p.style;
  size_t n = p.contentLength;
  double x = 0;
  size_t lastBreak = SIZE_MAX;
  for (size_t i = start; i < n; ++i) {
    if (i > start && p.breakBefore[i] == MandatoryBreak) return {i, true, true};
    if (i > start && p.breakBefore[i] == AllowedBreak) lastBreak = i;
    double w = p.advance[i];
    if (p.runs.size() && i < n && p.advance[i] == 0 && p.whitespace[i]) w = 0;
    if (p.whitespace[i]) {
      x += w;
      continue;
    }
    if (x + w > width + 1e-6) {
      if (lastBreak != SIZE_MAX) return {lastBreak, true, false};
      // No opportunity: break at the last grapheme boundary that fits, at least one grapheme.
      size_t end = i;
      while (end > start && !p.charBreakBefore[end]) --end;
      if (end == start) {
        end = start + 1;
        while (end < n && !p.charBreakBefore[end]) ++end;
      }
      return {end, false, false};
    }
    x += w;
  }
  (void)style;
  (void)indentX;
  return {n, true, true};
}

}  // namespace

void LayoutManager::adjustLineStart(size_t, Rect&, double&) {}

// Where an incremental layout starts, and the old lines it may take over.
struct LayoutManager::Restart {
  size_t paragraph = 0, position = 0;
  double y = 0;
  std::vector<LineFragment> oldLines;
  std::vector<LineLayout> oldLayouts;
  std::vector<double> oldLineEndX;
  size_t oldFirstLine = 0;  // the old index of oldLines[0]
};

// Keeps the lines before the edit, sets the old ones after it aside and moves the old
// glyph positions after the edit to their new glyph indexes. False when the whole text
// must be laid out.
bool LayoutManager::prepareRestart(Restart& restart) {
  State& s = *m_state;
  const PendingEdit& e = s.pending;
  if (!e.valid || s.lines.empty() || s.paragraphs.empty()) return false;
  // A change of most of the text (a paste over it all) is laid out afresh.
  if (size_t(std::abs(e.glyphDelta)) > s.glyphCount() / 2) return false;
  // The old line holding the first reshaped character, or the one before it in the same paragraph.
  auto holding = std::upper_bound(s.lines.begin(), s.lines.end(), e.restartCharacter,
                                  [](size_t c, const LineFragment& line) { return c < line.characterRange.location; });
  size_t line = holding == s.lines.begin() ? 0 : size_t(holding - s.lines.begin()) - 1;
  if (line > 0 && s.lineLayouts[line - 1].paragraph == s.lineLayouts[line].paragraph) --line;
  const size_t pi = s.lineLayouts[line].paragraph;
  if (pi >= s.paragraphs.size() || s.lines[line].characterRange.location < s.paragraphs[pi]->start) return false;
  restart.paragraph = pi;
  restart.position = s.lines[line].characterRange.location - s.paragraphs[pi]->start;
  restart.y = line > 0 ? s.lines[line - 1].rect.maxY() : 0;
  restart.oldFirstLine = line;
  restart.oldLines.assign(s.lines.begin() + qsizetype(line), s.lines.end());
  restart.oldLayouts.assign(std::make_move_iterator(s.lineLayouts.begin() + qsizetype(line)),
                            std::make_move_iterator(s.lineLayouts.end()));
  restart.oldLineEndX.assign(s.lineEndX.begin() + qsizetype(line), s.lineEndX.end());
  s.lines.resize(line);
  s.lineLayouts.resize(line);
  s.lineEndX.resize(line);
  if (e.glyphDelta > 0) {
    s.glyphX.insert(s.glyphX.begin() + qsizetype(e.reuseFromOldGlyph), size_t(e.glyphDelta), 0.0);
  } else if (e.glyphDelta < 0) {
    const size_t removed = size_t(-e.glyphDelta);
    if (removed > e.reuseFromOldGlyph) return false;
    s.glyphX.erase(s.glyphX.begin() + qsizetype(e.reuseFromOldGlyph - removed), s.glyphX.begin() + qsizetype(e.reuseFromOldGlyph));
  }
  return s.glyphX.size() == s.glyphCount();
}

// At the start of a row that begins where an old line did, past the edit: the old
// lines from there on are taken over, moved by the edit's deltas and by `y`'s change.
bool LayoutManager::takeOverOldLines(Restart& restart, size_t storageCharacter, double y) {
  State& s = *m_state;
  const PendingEdit& e = s.pending;
  const int64_t oldCharacter = int64_t(storageCharacter) - e.characterDelta;
  if (oldCharacter < int64_t(e.reuseFromOldCharacter)) return false;
  auto found = std::lower_bound(restart.oldLines.begin(), restart.oldLines.end(), size_t(oldCharacter),
                                [](const LineFragment& line, size_t c) { return line.characterRange.location < c; });
  if (found == restart.oldLines.end() || found->characterRange.location != size_t(oldCharacter)) return false;
  const size_t j = size_t(found - restart.oldLines.begin());
  const double dy = y - found->rect.minY();
  if (restart.oldLines.back().rect.maxY() + dy > m_containers[0]->containerSize().height + 1e-6) return false;
  for (size_t k = j; k < restart.oldLines.size(); ++k) {
    LineFragment line = restart.oldLines[k];
    line.rect.origin.y += dy;
    line.usedRect.origin.y += dy;
    line.glyphRange.location = size_t(int64_t(line.glyphRange.location) + e.glyphDelta);
    line.characterRange.location = size_t(int64_t(line.characterRange.location) + e.characterDelta);
    LineLayout layout = std::move(restart.oldLayouts[k]);
    if (layout.paragraph == e.editedParagraph) {
      for (LinePiece& piece : layout.pieces) {
        piece.run = size_t(int64_t(piece.run) + e.runDelta);
        piece.start = size_t(int64_t(piece.start) + e.characterDelta);
        piece.end = size_t(int64_t(piece.end) + e.characterDelta);
      }
    } else {
      layout.paragraph = size_t(int64_t(layout.paragraph) + e.paragraphDelta);
    }
    s.lines.push_back(line);
    s.lineLayouts.push_back(std::move(layout));
    s.lineEndX.push_back(restart.oldLineEndX[k]);
  }
  return true;
}

void LayoutManager::layoutThrough(size_t) {
  ensureShaped();
  State& s = *m_state;
  if (s.laidOut) return;
  s.laidOut = true;
  size_t glyphCount = s.glyphCount();
  Restart restart;
  const bool incremental = prepareRestart(restart);
  s.pending.valid = false;
  if (!incremental) {
    // A line a paragraph at least, or as many as the last layout had.
    const size_t expectedLines = std::max(s.lines.size(), s.paragraphs.size());
    s.lines.clear();
    s.lineLayouts.clear();
    s.lineEndX.clear();
    s.lines.reserve(expectedLines);
    s.lineLayouts.reserve(expectedLines);
    s.lineEndX.reserve(expectedLines);
    // Room to grow, so that typing does not move the arrays (pages not touched cost nothing).
    s.glyphX.reserve(glyphCount + glyphCount / 8 + 64);
    s.glyphX.assign(glyphCount, 0);
    restart = Restart();
  }
  s.overflowGlyph = glyphCount;

  size_t ci = 0;
  double y = restart.y;
  bool overflow = m_containers.empty() && glyphCount > 0;
  bool tookOver = false;
  std::vector<bool> reported(m_containers.size(), false);
  for (size_t pi = restart.paragraph; pi < s.paragraphs.size() && !overflow && !tookOver; ++pi) {
    const ShapedParagraph& p = *s.paragraphs[pi];
    const ParagraphStyle& style = *p.style;
    const std::vector<uint32_t>& firstGlyph = p.firstGlyph;
    size_t pos = pi == restart.paragraph ? restart.position : 0;
    bool firstLine = pos == 0;
    while (!overflow && (pos < p.contentLength || firstLine)) {
      if (ci >= m_containers.size()) {
        overflow = true;
        break;
      }
      if (incremental && takeOverOldLines(restart, p.start + pos, y)) {
        tookOver = true;
        break;
      }
      TextContainer& container = *m_containers[ci];
      Size size = container.containerSize();
      double padding = container.lineFragmentPadding();
      size_t glyphIndex = s.glyphStart[pi] + firstGlyph[pos];
      double spacingBefore = firstLine ? style.paragraphSpacingBefore() : 0;
      Rect proposed{{0, y}, {size.width, 0}};
      adjustLineStart(glyphIndex, proposed, spacingBefore);
      y = proposed.minY();
      // Find a row whose segments take the next words; move down until one does.
      LineMetrics metrics = metricsOf(p, pos, pos + 1);
      bool placed = false;
      double step = std::max(1.0, (metrics.ascent + metrics.descent) / 4);
      while (!placed) {
        double lineHeight = lineHeightOf(style, metrics);
        double height = spacingBefore + lineHeight + style.lineSpacing();
        if (y + height > size.height + 1e-6) break;
        std::vector<Segment> segments = container.freeSegmentsInBand(y, height);
        double fullWidth = size.width - 2 * padding;
        size_t rowPos = pos;
        struct Planned {
          Rect rect;
          double left, right;
          BreakResult br;
          size_t start;
        };
        std::vector<Planned> row;
        for (const Segment& segment : segments) {
          if (rowPos >= p.contentLength && !(row.empty() && p.contentLength == rowPos)) break;
          bool firstOfParagraph = rowPos == 0;
          double head = firstOfParagraph ? style.firstLineHeadIndent() : style.headIndent();
          double tail = style.tailIndent();
          double left = std::max(segment.start + padding, padding + head);
          double right = segment.end - padding;
          if (tail > 0) right = std::min(right, padding + tail);
          else if (tail < 0) right = std::min(right, size.width - padding + tail);
          if (right - left <= 0) continue;
          BreakResult br = breakLine(p, rowPos, right - left, left);
          bool acceptEmergency = container.isSimpleRectangularTextContainer() || right - left >= 0.6 * fullWidth;
          if (!br.fits && !acceptEmergency) continue;
          row.push_back({{{segment.start, y}, {segment.width(), height}}, left, right, br, rowPos});
          rowPos = br.end;
          while (rowPos < p.contentLength && p.whitespace[rowPos] && p.breakBefore[rowPos] != MandatoryBreak) ++rowPos;
          if (br.mandatory) break;
        }
        if (row.empty()) {
          y = std::min(y + step, container.nextExclusionVertexBelow(y));
          continue;
        }
        // The row's real height from what it holds; redo once when it grew.
        LineMetrics actual = metricsOf(p, pos, std::max(rowPos, pos + 1));
        if (lineHeightOf(style, actual) > lineHeight + 1e-6 && actual.ascent + actual.descent > metrics.ascent + metrics.descent) {
          metrics = actual;
          if (y + spacingBefore + lineHeightOf(style, metrics) + style.lineSpacing() > size.height + 1e-6) break;
          continue;
        }
        bool endsParagraph = rowPos >= p.contentLength;
        double afterSpacing = endsParagraph ? style.paragraphSpacing() : 0;
        for (size_t k = 0; k < row.size(); ++k) {
          Planned& planned = row[k];
          size_t start = planned.start;
          bool lastOfRow = k + 1 == row.size();
          // Trailing white space hangs on the line it follows.
          size_t end = lastOfRow ? rowPos : row[k + 1].start;
          LineFragment line;
          line.container = ci;
          line.rect = planned.rect;
          line.rect.size.height += afterSpacing;
          line.baseline = spacingBefore + lineHeight - metrics.descent - metrics.leading;
          size_t glyphEnd = end >= p.contentLength && lastOfRow && endsParagraph ? p.glyphCount : firstGlyph[end];
          line.glyphRange = {s.glyphStart[pi] + firstGlyph[start], glyphEnd - firstGlyph[start]};
          size_t charEnd = (end >= p.contentLength && lastOfRow && endsParagraph) ? p.length : end;
          line.characterRange = {p.start + start, charEnd - start};
          // Visible width (trailing white space excluded) and justification.
          size_t visibleEnd = end;
          while (visibleEnd > start && p.whitespace[visibleEnd - 1]) --visibleEnd;
          double avail = planned.right - planned.left;
          std::vector<double> advance(p.advance.begin() + qsizetype(start), p.advance.begin() + qsizetype(end));
          double x = 0;
          for (size_t c = start; c < end; ++c) {
            if (p.runs.size() && m_textStorage && m_textStorage->string()[qsizetype(p.start + c)] == u'\t') {
              Ref<Font> font = p.runs[p.runOfCharacter[c]].font;
              double following = 0;
              for (size_t f = c + 1; f < visibleEnd && m_textStorage->string()[qsizetype(p.start + f)] != u'\t'; ++f)
                following += advance[f - start];
              advance[c - start] = tabWidth(style, x + planned.left - padding, font->pointSize() / 4, following);
            }
            x += advance[c - start];
          }
          double used = 0;
          for (size_t c = start; c < visibleEnd; ++c) used += advance[c - start];
          bool justify = style.alignment() == TextAlignment::Justified && !planned.br.mandatory && !(endsParagraph && lastOfRow);
          if (justify && used < avail) {
            size_t spaces = 0;
            for (size_t c = start; c < visibleEnd; ++c) spaces += p.whitespace[c];
            if (spaces > 0) {
              double extra = (avail - used) / double(spaces);
              for (size_t c = start; c < visibleEnd; ++c)
                if (p.whitespace[c]) advance[c - start] += extra;
              used = avail;
            }
          }
          TextAlignment alignment = style.alignment();
          if (alignment == TextAlignment::Natural) alignment = p.rightToLeft ? TextAlignment::Right : TextAlignment::Left;
          double offset = planned.left - planned.rect.minX();
          if (alignment == TextAlignment::Right) offset += avail - used;
          else if (alignment == TextAlignment::Center) offset += (avail - used) / 2;
          else if (alignment == TextAlignment::Justified && p.rightToLeft) offset += avail - used;
          // Pieces per run, in visual order (bidi reordering of runs by level).
          LineLayout layout;
          layout.paragraph = pi;
          for (size_t c = start; c < end;) {
            size_t r = p.runOfCharacter[c];
            size_t pieceEnd = std::min(end, p.runs[r].end);
            layout.pieces.push_back({r, c, pieceEnd, 0});
            c = pieceEnd;
          }
          int maxLevel = 0, minOdd = 99;
          for (const LinePiece& piece : layout.pieces) {
            int level = p.runs[piece.run].level;
            maxLevel = std::max(maxLevel, level);
            if (level % 2) minOdd = std::min(minOdd, level);
          }
          for (int level = maxLevel; level >= minOdd && level > 0; --level) {
            for (size_t i = 0; i < layout.pieces.size();) {
              if (p.runs[layout.pieces[i].run].level < level) {
                ++i;
                continue;
              }
              size_t j = i;
              while (j < layout.pieces.size() && p.runs[layout.pieces[j].run].level >= level) ++j;
              std::reverse(layout.pieces.begin() + qsizetype(i), layout.pieces.begin() + qsizetype(j));
              i = j;
            }
          }
          // Glyph positions.
          double pen = offset;
          double minX = 1e300, maxX = -1e300;
          for (LinePiece& piece : layout.pieces) {
            piece.x = pen;
            const ShapedRun& run = p.runs[piece.run];
            bool rtl = run.level % 2;
            size_t g0 = firstGlyph[piece.start], g1 = firstGlyph[piece.end];
            for (size_t k = 0; k < g1 - g0; ++k) {
              size_t g = rtl ? g1 - 1 - k : g0 + k;
              const ShapedGlyph& glyph = p.glyphs[g];
              double a = advanceOf(run, glyph);
              size_t c = glyph.character;
              bool clusterLead = firstGlyph[c] == g;
              if (clusterLead && c >= start && c < end) a += advance[c - start] - p.advance[c];
              s.glyphX[s.glyphStart[pi] + g] = pen;
              if (c < visibleEnd && glyph.glyph != NullGlyphValue) {
                minX = std::min(minX, pen);
                maxX = std::max(maxX, pen + a);
              }
              pen += a;
            }
          }
          for (size_t g = std::min<size_t>(firstGlyph[end], glyphEnd); g < glyphEnd; ++g) {
            s.glyphX[s.glyphStart[pi] + g] = pen;
          }
          if (minX > maxX) minX = maxX = offset;
          line.usedRect = {{line.rect.minX() + minX, line.rect.minY()}, {maxX - minX, spacingBefore + lineHeight + style.lineSpacing()}};
          s.lines.push_back(line);
          s.lineLayouts.push_back(std::move(layout));
          s.lineEndX.push_back(pen);
        }
        y += height + afterSpacing;
        pos = rowPos;
        placed = true;
      }
      if (!placed) {
        // Nothing more fits in this container: tell the delegate and go on in the next.
        if (ci < reported.size() && !reported[ci]) {
          reported[ci] = true;
          if (m_delegate) m_delegate->layoutManagerDidCompleteLayoutForTextContainer(*this, m_containers[ci].get(), false);
        }
        ++ci;
        y = 0;
        continue;
      }
      firstLine = false;
    }
    if (overflow) s.overflowGlyph = s.glyphStart[pi] + p.firstGlyph[pos];
  }
  if (m_delegate) {
    if (overflow) {
      m_delegate->layoutManagerDidCompleteLayoutForTextContainer(*this, nullptr, true);
    } else if (!m_containers.empty()) {
      size_t last = std::min(ci, m_containers.size() - 1);
      m_delegate->layoutManagerDidCompleteLayoutForTextContainer(*this, m_containers[last].get(), true);
    }
  }
}

void LayoutManager::ensureLayoutForTextContainer(TextContainer* container) { layoutThrough(indexOfContainer(container)); }

void LayoutManager::ensureLayout() { layoutThrough(m_containers.size()); }

// Glyphs

size_t LayoutManager::numberOfGlyphs() {
  ensureShaped();
  return m_state->glyphCount();
}

namespace {

// The shaped glyph of a paragraph-relative glyph index, or none for separator glyphs.
const ShapedGlyph* shapedGlyph(const ShapedParagraph& p, size_t g) { return g < p.glyphs.size() ? &p.glyphs[g] : nullptr; }

}  // namespace

Glyph LayoutManager::glyphAtIndex(size_t glyphIndex) {
  ensureShaped();
  State& s = *m_state;
  if (glyphIndex >= s.glyphCount()) return NullGlyph;
  size_t pi = s.paragraphOfGlyph(glyphIndex);
  const ShapedGlyph* glyph = shapedGlyph(*s.paragraphs[pi], glyphIndex - s.glyphStart[pi]);
  return glyph ? glyph->glyph : NullGlyph;
}

size_t LayoutManager::characterIndexForGlyphAtIndex(size_t glyphIndex) {
  ensureShaped();
  State& s = *m_state;
  if (glyphIndex >= s.glyphCount()) return m_textStorage ? m_textStorage->length() : 0;
  size_t pi = s.paragraphOfGlyph(glyphIndex);
  const ShapedParagraph& p = *s.paragraphs[pi];
  size_t local = glyphIndex - s.glyphStart[pi];
  if (const ShapedGlyph* glyph = shapedGlyph(p, local)) return p.start + glyph->character;
  size_t runGlyphs = p.glyphCount - (p.length - p.contentLength);
  return p.start + p.contentLength + (local - runGlyphs);
}

size_t LayoutManager::glyphIndexForCharacterAtIndex(size_t characterIndex) {
  ensureShaped();
  State& s = *m_state;
  if (s.paragraphs.empty()) return 0;
  size_t pi = s.paragraphOfCharacter(characterIndex);
  const ShapedParagraph& p = *s.paragraphs[pi];
  if (characterIndex >= p.start + p.length) return s.glyphCount();
  return s.glyphStart[pi] + p.firstGlyph[characterIndex - p.start];
}

Range LayoutManager::glyphRangeForCharacterRange(Range characterRange) {
  size_t start = glyphIndexForCharacterAtIndex(characterRange.location);
  size_t end = characterRange.length ? glyphIndexForCharacterAtIndex(characterRange.end()) : start;
  return {start, end - start};
}

Range LayoutManager::characterRangeForGlyphRange(Range glyphRange) {
  size_t start = characterIndexForGlyphAtIndex(glyphRange.location);
  size_t end = glyphRange.length ? characterIndexForGlyphAtIndex(glyphRange.end() - 1) + 1 : start;
  return {start, std::max(end, start) - start};
}

Ref<Font> LayoutManager::fontForGlyphAtIndex(size_t glyphIndex) {
  ensureShaped();
  State& s = *m_state;
  if (glyphIndex >= s.glyphCount()) return nullptr;
  size_t pi = s.paragraphOfGlyph(glyphIndex);
  const ShapedParagraph& p = *s.paragraphs[pi];
  size_t local = glyphIndex - s.glyphStart[pi];
  auto run = std::upper_bound(p.runs.begin(), p.runs.end(), local,
                              [](size_t g, const ShapedRun& r) { return g < r.glyphEnd; });
  if (run != p.runs.end()) return run->font;
  return p.runs.empty() ? Font::userFontOfSize(12) : p.runs.back().font;
}

// Geometry

namespace {

// The union of the used rects of the container's lines that hold glyphs of the range.
Rect usedRectOfLines(const std::vector<LineFragment>& lines, size_t container, Range glyphRange) {
  bool any = false;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  for (const LineFragment& line : lines) {
    if (line.container != container || line.glyphRange.end() <= glyphRange.location ||
        line.glyphRange.location >= glyphRange.end())
      continue;
    const Rect& r = line.usedRect;
    x0 = any ? std::min(x0, r.minX()) : r.minX();
    y0 = any ? std::min(y0, r.minY()) : r.minY();
    x1 = any ? std::max(x1, r.maxX()) : r.maxX();
    y1 = any ? std::max(y1, r.maxY()) : r.maxY();
    any = true;
  }
  return any ? Rect{{x0, y0}, {x1 - x0, y1 - y0}} : Rect{};
}

}  // namespace

const std::vector<LineFragment>& LayoutManager::lineFragments() {
  ensureLayout();
  return m_state->lines;
}

Range LayoutManager::overflowGlyphRange() {
  ensureLayout();
  return {m_state->overflowGlyph, m_state->glyphCount() - m_state->overflowGlyph};
}

Range LayoutManager::glyphRangeForTextContainer(TextContainer* container) {
  ensureLayout();
  size_t index = indexOfContainer(container);
  size_t start = SIZE_MAX, end = 0;
  for (const LineFragment& line : m_state->lines) {
    if (line.container != index) continue;
    start = std::min<size_t>(start, line.glyphRange.location);
    end = std::max<size_t>(end, line.glyphRange.end());
  }
  if (start == SIZE_MAX) {
    // An empty container sits where the text stopped before it.
    size_t at = 0;
    for (const LineFragment& line : m_state->lines)
      if (line.container < index) at = std::max<size_t>(at, line.glyphRange.end());
    return {at, 0};
  }
  return {start, end - start};
}

Rect LayoutManager::usedRectForTextContainer(TextContainer* container) {
  ensureLayout();
  return usedRectOfLines(m_state->lines, indexOfContainer(container), {0, SIZE_MAX});
}

TextContainer* LayoutManager::textContainerForGlyphAtIndex(size_t glyphIndex, Range* effectiveGlyphRange) {
  ensureLayout();
  State& s = *m_state;
  const int64_t li = s.lineOfGlyph(glyphIndex);
  if (li < 0) {
    if (effectiveGlyphRange) *effectiveGlyphRange = {s.overflowGlyph, s.glyphCount() - s.overflowGlyph};
    return nullptr;
  }
  size_t container = s.lines[size_t(li)].container;
  if (effectiveGlyphRange) *effectiveGlyphRange = glyphRangeForTextContainer(m_containers[container].get());
  return m_containers[container].get();
}

Rect LayoutManager::lineFragmentRectForGlyphAtIndex(size_t glyphIndex, Range* effectiveGlyphRange) {
  ensureLayout();
  State& s = *m_state;
  const int64_t li = s.lineOfGlyph(glyphIndex);
  if (li < 0) return {};
  const LineFragment& line = s.lines[size_t(li)];
  if (effectiveGlyphRange) *effectiveGlyphRange = line.glyphRange;
  return line.rect;
}

Rect LayoutManager::lineFragmentUsedRectForGlyphAtIndex(size_t glyphIndex, Range* effectiveGlyphRange) {
  ensureLayout();
  State& s = *m_state;
  const int64_t li = s.lineOfGlyph(glyphIndex);
  if (li < 0) return {};
  const LineFragment& line = s.lines[size_t(li)];
  if (effectiveGlyphRange) *effectiveGlyphRange = line.glyphRange;
  return line.usedRect;
}

Point LayoutManager::locationForGlyphAtIndex(size_t glyphIndex) {
  ensureLayout();
  State& s = *m_state;
  const int64_t li = s.lineOfGlyph(glyphIndex);
  if (li < 0) return {};
  return {s.glyphX[glyphIndex], s.lines[size_t(li)].baseline};
}

Rect LayoutManager::boundingRectForGlyphRange(Range glyphRange, TextContainer* container) {
  ensureLayout();
  return usedRectOfLines(m_state->lines, indexOfContainer(container), glyphRange);
}

// Temporary attributes

void LayoutManager::addTemporaryAttribute(const QString& name, const Value& value, Range characterRange) {
  removeTemporaryAttribute(name, characterRange);
  if (characterRange.length > 0 && !value.isNil()) m_state->temporaryAttributes.push_back({name, value, characterRange});
}

void LayoutManager::removeTemporaryAttribute(const QString& name, Range characterRange) {
  std::vector<TemporaryAttribute> kept;
  for (const TemporaryAttribute& a : m_state->temporaryAttributes) {
    if (a.name != name || a.range.end() <= characterRange.location || a.range.location >= characterRange.end()) {
      kept.push_back(a);
      continue;
    }
    if (a.range.location < characterRange.location)
      kept.push_back({a.name, a.value, {a.range.location, characterRange.location - a.range.location}});
    if (a.range.end() > characterRange.end())
      kept.push_back({a.name, a.value, {characterRange.end(), a.range.end() - characterRange.end()}});
  }
  m_state->temporaryAttributes = std::move(kept);
}

Value LayoutManager::temporaryAttributeAtCharacterIndex(const QString& name, size_t characterIndex) const {
  for (auto it = m_state->temporaryAttributes.rbegin(); it != m_state->temporaryAttributes.rend(); ++it)
    if (it->name == name && characterIndex >= it->range.location && characterIndex < it->range.end()) return it->value;
  return {};
}

}  // namespace vg
