/*
 * Places a text storage's paragraphs as lines in a list of text containers and answers glyph,
 * character and geometry queries from those lines. Queries lay out on demand: Work::prepare builds
 * the blocks and picks one of two modes before rows are made. In relative mode a paragraph's lines
 * are stored from its own top and laid out as far as asked, with estimated heights standing in for
 * the rest; otherwise flow runs the text through the containers in one pass. Both modes share the
 * State, whose validity flags and frontiers say what still stands after a change. Rects come out
 * right in relative mode only once ensureTops has covered the block.
 */
#include "Platform/Text/LayoutManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Platform/Text/AttributeNames.h"
#include "Platform/Text/LayoutState.h"
#include "Platform/Text/TextStorage.h"

namespace vg {

VG_DEFINE_CLASS(LayoutManager)

namespace {

// A container at least this tall is a text view's, which grows with its text: its
// paragraphs are laid out relative to their tops, as far as asked.
constexpr double RelativeLayoutHeight = 1e6;
// Passed as a bottom limit, so that no height ends a row or a paragraph.
constexpr double Unlimited = std::numeric_limits<double>::infinity();

}  // namespace

LayoutManager::LayoutManager() : m_state(std::make_unique<State>()) {}

// The containers may be held elsewhere too, so their back pointers must not outlive this manager.
LayoutManager::~LayoutManager() {
  for (const Ref<TextContainer>& container : m_containers) container->setLayoutManager(nullptr);
}

// Only marks things stale; blocks and lines are made again when a later query goes through
// prepare. The delegate is not told, unlike after a container change.
void LayoutManager::setTextStorage(TextStorage* storage) {
  m_textStorage = storage;
  m_state->built = false;
  m_state->laidOut = false;
  m_state->fragmentsValid = false;
}

// What is laid out already stays; the flag takes effect at the next layout request.
void LayoutManager::setAllowsNonContiguousLayout(bool allows) { m_allowsNonContiguousLayout = allows; }

void LayoutManager::addTextContainer(const Ref<TextContainer>& container) {
  insertTextContainerAtIndex(container, m_containers.size());
}

// An index past the end appends. A container belongs to one manager, so it is first taken from its
// old one; that removal clears its back pointer, which is why the pointer to this manager is set
// afterwards.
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
  // Cleared before the erase, which may drop the last reference to the container.
  m_containers[index]->setLayoutManager(nullptr);
  m_containers.erase(m_containers.begin() + qsizetype(index));
  layoutInvalidated();
}

// Returns the container count when the container is not found, an index that no container has.
size_t LayoutManager::indexOfContainer(const TextContainer* container) const {
  for (size_t i = 0; i < m_containers.size(); ++i)
    if (m_containers[i].get() == container) return i;
  return m_containers.size();
}

void LayoutManager::textContainerChangedGeometry(TextContainer*) { layoutInvalidated(); }

void LayoutManager::invalidateLayout() { layoutInvalidated(); }

void LayoutManager::layoutInvalidated() {
  State& s = *m_state;
  // Read before the layout is cleared: the delegate hears of an invalidation only when a full
  // layout had been standing.
  const bool stood = s.laidOut;
  Work::clearLayout(*this);
  // The new geometry may suit the text, so the next prepare may try relative layout again.
  s.tooTall = false;
  if (stood && m_delegate) m_delegate->layoutManagerDidInvalidateLayout(*this);
}

void LayoutManager::textStorageEdited(unsigned, Range newRange, int64_t changeInLength) {
  if (!m_textStorage) return;
  Work::edited(*this, newRange, changeInLength);
}

void LayoutManager::adjustLineStart(size_t, Rect&, double&) {}

// ---- Layout -------------------------------------------------------------------------

bool LayoutManager::Work::wantsRelative(const LayoutManager& m) {
  // The count is tested before the first container is read, so an empty list is not indexed. Once
  // tooTall is set the answer stays false until it is reset.
  return !m.m_state->tooTall && m.m_containers.size() == 1 && m.m_containers[0]->isSimpleRectangularTextContainer() &&
         m.m_containers[0]->containerSize().height >= RelativeLayoutHeight;
}

// Must run before rows are made. The blocks are built first because the height check below needs
// them, and a change of mode drops the lines, since their y values count from the paragraph's top
// in one mode and from the container's top in the other.
void LayoutManager::Work::prepare(LayoutManager& m) {
  State& s = *m.m_state;
  build(m);
  const bool relative = wantsRelative(m);
  if (relative != s.relative) {
    clearLayout(m);
    s.relative = relative;
  }
  // A text that may not fit its container is laid out in one pass, which knows where it ends.
  if (s.relative && !s.blocks.empty() && textHeight(m) > m.m_containers[0]->containerSize().height / 2) {
    // The height is partly an estimate, so half the container is kept as margin: with a height of
    // 2e6, text measured above 1e6 goes to the one-pass layout.
    clearLayout(m);
    // Keeps wantsRelative false, so the next prepare does not switch straight back.
    s.tooTall = true;
    s.relative = false;
  }
}

double LayoutManager::Work::estimate(const LayoutManager& m, size_t characters) {
  const State& s = *m.m_state;
  if (characters == 0) return 0;
  const TextContainer& container = *m.m_containers[0];
  // At least 1, so that padding wider than the container cannot make the division below fail or
  // turn negative.
  const double width = std::max(1.0, container.containerSize().width - 2 * container.lineFragmentPadding());
  const double rows = std::max(1.0, std::ceil(double(characters) * s.characterWidthEstimate * 1.1 / width));
  return rows * s.rowHeightEstimate;
}

// Height of the paragraph in blocks first up to, but not including, next. A complete paragraph
// gives its exact height; otherwise the laid part counts exactly and the rest by estimate. With
// 150 of 400 characters laid down to y 45, the result is 45 plus the estimate for 250.
double LayoutManager::Work::paragraphHeight(LayoutManager& m, size_t first, size_t next) {
  State& s = *m.m_state;
  const ParagraphProgress& progress = s.block(first).progress;
  if (progress.laid.complete) return progress.laid.y;
  ensureStarts(m, next);
  const size_t characters = s.characterStart[next] - s.characterStart[first];
  size_t laid = 0;
  if (progress.laid.started) {
    ensureStarts(m, first + progress.laid.next.block);
    // The frontier counts blocks from the paragraph's first one, so that index is added before the
    // start is looked up.
    laid = s.characterStart[first + progress.laid.next.block] + progress.laid.next.character - s.characterStart[first];
  }
  // The min keeps the unsigned subtraction from wrapping.
  return progress.laid.y + estimate(m, characters - std::min(characters, laid));
}

// Fills in block tops from the last valid one onwards. Blocks of one paragraph share its top: if
// blocks 0 and 1 form a paragraph of height 40 and block 2 starts the next, the tops are 0, 0 and
// 40.
void LayoutManager::Work::ensureTops(LayoutManager& m, size_t through) {
  State& s = *m.m_state;
  const size_t count = s.blocks.size();
  if (count == 0) return;
  // Lets callers pass the block count itself to mean the whole text.
  through = std::min(through, count - 1);
  if (s.top.size() != count) s.top.resize(count);
  // Set ahead of the early return, because a topsValidThrough of 0 already counts block 0 as
  // valid.
  s.top[0] = 0;
  if (s.topsValidThrough >= through) return;
  // The last valid block may lie inside a paragraph; the next top needs the height of that
  // paragraph from its start.
  size_t first = s.paragraphStartBlock(s.topsValidThrough);
  for (size_t b = s.topsValidThrough + 1; b <= through; ++b) {
    if (s.blocks[b]->startsParagraph) {
      s.top[b] = s.top[first] + paragraphHeight(m, first, b);
      first = b;
    } else {
      s.top[b] = s.top[b - 1];
    }
  }
  s.topsValidThrough = through;
}

// Exact once the paragraphs are complete, otherwise partly estimated.
double LayoutManager::Work::textHeight(LayoutManager& m) {
  State& s = *m.m_state;
  if (s.blocks.empty()) return 0;
  ensureTops(m, s.blocks.size() - 1);
  const size_t first = s.paragraphStartBlock(s.blocks.size() - 1);
  return s.top[first] + paragraphHeight(m, first, s.blocks.size());
}

void LayoutManager::Work::calibrate(LayoutManager& m) {
  State& s = *m.m_state;
  // The first rows laid out set the estimate for the rest (then it holds still, so that
  // what is laid out stays where it is).
  if (s.calibrated || s.laidRows <= 0) return;
  // Averages over what has been laid out: 40 rows of total height 600 give 15 a row, and 2000
  // characters over a width of 14000 give 7 each. The lower bounds keep later estimates above
  // zero.
  s.rowHeightEstimate = std::max(1.0, s.laidRowHeight / s.laidRows);
  s.characterWidthEstimate = std::max(0.1, s.laidWidth / std::max(1.0, s.laidCharacters));
  // Until 40 rows are laid, later calls go on refining the averages.
  if (s.laidRows >= 40) s.calibrated = true;
  // Tops below unfinished paragraphs were built on the old estimates, so they are computed again;
  // the first block's top is 0 either way.
  s.topsValidThrough = 0;
}

namespace {

// The old lines of a paragraph's blocks are dropped.
void dropOldLines(LayoutManager::State& s, size_t first) {
  const size_t last = s.paragraphEndBlock(first);
  for (size_t b = first; b <= last; ++b) s.blocks[b]->oldLines.clear();
  s.block(first).progress.hasOld = false;
}

// After an edit: when a new line starts where an old one did, the old lines from there on
// are the paragraph's again, moved to the new line's place.
bool takeOver(LayoutManager::State& s, size_t first, TextPosition at, Frontier& laid) {
  ParagraphProgress& progress = s.block(first).progress;
  TextBlock& block = s.block(at.block);
  // Only an exact match of starts will do, as a line starting elsewhere may break elsewhere. With
  // old lines starting at 0, 40 and 82, a new line at 40 takes back the last two; one at 41 finds
  // nothing and the caller makes a row.
  auto found = std::lower_bound(block.oldLines.begin(), block.oldLines.end(), at.character,
                                [](const LaidLine& line, size_t c) { return line.start < c; });
  if (found == block.oldLines.end() || found->start != at.character || found->firstOfParagraph) return false;
  const size_t last = s.paragraphEndBlock(first);
  // These blocks have new lines already, so their old ones are of no more use.
  for (size_t b = first; b < at.block; ++b) s.blocks[b]->oldLines.clear();
  // New lines of this block may come before the ones taken back; this marks where the latter
  // begin.
  const size_t taken = block.lines.size();
  block.lines.insert(block.lines.end(), std::make_move_iterator(found), std::make_move_iterator(block.oldLines.end()));
  block.oldLines.clear();
  for (size_t b = at.block + 1; b <= last; ++b) {
    s.blocks[b]->lines = std::move(s.blocks[b]->oldLines);
    s.blocks[b]->oldLines.clear();
  }
  // The old layout may have stopped short of the paragraph's end, so work resumes where it
  // stopped.
  Frontier next = progress.old;
  // Rows after a change of height move down with it (as a fresh layout would place them).
  if (block.lines[taken].rect.minY() != laid.y) {
    // If the new line starts at 45 and the old rows with advance 15 began at 30, they move to 45,
    // 60 and so on, and the frontier ends below the last one. When the y values agree, rects and
    // frontier stand as they are.
    double y = laid.y;
    for (size_t b = at.block; b <= last; ++b) {
      std::vector<LaidLine>& lines = s.blocks[b]->lines;
      for (size_t l = b == at.block ? taken : 0; l < lines.size(); ++l) {
        lines[l].rect.origin.y = y;
        lines[l].usedRect.origin.y = y;
        y += lines[l].advance;
      }
    }
    next.y = y;
  }
  next.started = true;
  laid = next;
  progress.hasOld = false;
  return true;
}

}  // namespace

// Resumes at the stored frontier and adds rows until the paragraph ends, the next row would start
// below untilY, or it would start past untilCharacter. The y values count from the paragraph's
// top, so callers must subtract that top from a limit given in container coordinates.
void LayoutManager::Work::layOutParagraph(LayoutManager& m, size_t first, double untilY, const size_t* untilCharacter) {
  State& s = *m.m_state;
  ParagraphProgress& progress = s.block(first).progress;
  Frontier laid = progress.laid;
  if (laid.complete) return;
  bool changed = false;
  while (true) {
    TextPosition at{first + laid.next.block, laid.next.character};
    // The end is tested only after a first row, so an empty paragraph still gets one line.
    if (laid.started && atParagraphEnd(m, at)) {
      laid.complete = true;
      break;
    }
    // A row starting exactly at the limit is still made: with untilY 100, work goes on at 100 and
    // stops at 101.
    if (laid.started && laid.y > untilY) break;
    // Strictly greater, because a row that starts at the wanted character is the one that holds
    // it.
    if (untilCharacter && laid.started && characterAt(m, at) > *untilCharacter) break;
    if (progress.hasOld && at.block - first >= progress.takeOverFrom && takeOver(s, first, at, laid)) {
      changed = true;
      // Back to the tests above, since the old lines may end before the paragraph or the limit
      // does.
      continue;
    }
    const Row row = makeRow(m, first, at, !laid.started, 0, laid.y, Unlimited);
    if (!row.placed) {
      // No row fits this container's width (indents wider than it): one pass decides
      // where the text stops.
      s.tooTall = true;
      // Counts as complete so that the layout loops do not try it again; the next prepare sees
      // tooTall, clears the layout and leaves relative mode.
      laid.complete = true;
      break;
    }
    changed = true;
    laid.started = true;
    laid.next = {row.next.block - first, row.next.character};
    laid.y = row.y + row.advance;
  }
  progress.laid = laid;
  if (laid.complete && progress.hasOld) dropOldLines(s, first);
  if (changed || laid.complete) {
    // The real height can differ from the estimate that the following tops were built on.
    invalidateTopsAfter(m, first);
    s.fragmentsValid = false;
  }
}

// Lays out whole paragraphs from completeBefore up to first. With completeBefore at 3, paragraphs
// starting at 3 and 6, and first at 8, both are finished and completeBefore becomes 8; it does not
// move backwards here.
void LayoutManager::Work::layOutParagraphsBefore(LayoutManager& m, size_t first) {
  State& s = *m.m_state;
  size_t p = std::min(s.completeBefore, s.blocks.size());
  while (p < first && p < s.blocks.size()) {
    layOutParagraph(m, p, Unlimited, nullptr);
    p = s.paragraphEndBlock(p) + 1;
  }
  s.completeBefore = std::max(s.completeBefore, std::min(p, first));
}

bool LayoutManager::Work::nonContiguous(LayoutManager& m) { return m.m_allowsNonContiguousLayout && m.m_state->relative; }

namespace {

// Reports the first container only, which suits relative mode because that mode has just one.
void tellLaidOut(LayoutManager& m, bool atEnd) {
  if (LayoutManagerDelegate* delegate = m.delegate(); delegate && !m.textContainers().empty())
    delegate->layoutManagerDidCompleteLayoutForTextContainer(m, m.textContainers().front().get(), atEnd);
}

}  // namespace

// In relative mode only the paragraphs between minY and maxY are worked on, apart from earlier
// ones that contiguous layout demands. In the other mode the whole text is laid out.
void LayoutManager::Work::layOutRect(LayoutManager& m, double minY, double maxY) {
  prepare(m);
  State& s = *m.m_state;
  if (!s.relative) {
    layOutAll(m);
    return;
  }
  if (s.blocks.empty()) return;
  // The paragraph at the rect's top; with contiguous layout all those before it first.
  size_t first = 0;
  // Laying out earlier paragraphs replaces estimates with real heights, which can move another
  // paragraph to minY, so the search is repeated, four times at the most.
  for (int pass = 0; pass < 4; ++pass) {
    ensureTops(m, s.blocks.size() - 1);
    // Finds the last block whose top is at or above minY: with tops 0, 0, 40 and 90 and minY 50,
    // the search lands on index 3 and the block is 2.
    auto it = std::upper_bound(s.top.begin(), s.top.begin() + qsizetype(s.blocks.size()), minY);
    first = s.paragraphStartBlock(it == s.top.begin() ? 0 : size_t(it - s.top.begin()) - 1);
    if (nonContiguous(m) || s.completeBefore >= first) break;
    layOutParagraphsBefore(m, first);
  }
  const bool wasLaidOut = s.laidOut;
  for (size_t p = first; p < s.blocks.size();) {
    // The paragraph just laid out may have changed height, which moves this top.
    ensureTops(m, p);
    const double top = s.top[p];
    if (top > maxY) break;
    layOutParagraph(m, p, maxY - top, nullptr);
    // An incomplete paragraph already reaches past maxY, so those below it cannot be in the rect.
    if (!s.block(p).progress.laid.complete) break;
    p = s.paragraphEndBlock(p) + 1;
  }
  // Done after the loop, so the estimates do not shift the tops while it walks down.
  calibrate(m);
  if (!wasLaidOut) tellLaidOut(m, false);
}

// Lays out at least as far as the line holding the character. With non-contiguous layout only that
// character's paragraph is touched; otherwise the ones before it are finished first.
void LayoutManager::Work::layOutThrough(LayoutManager& m, size_t character) {
  prepare(m);
  State& s = *m.m_state;
  if (!s.relative) {
    layOutAll(m);
    return;
  }
  if (s.blocks.empty()) return;
  size_t b = blockOfCharacter(m, character);
  shape(m, b);
  // Looked up again so that nothing depends on block indexes staying the same through shaping.
  b = blockOfCharacter(m, character);
  const size_t first = s.paragraphStartBlock(b);
  if (!nonContiguous(m)) layOutParagraphsBefore(m, first);
  // Nothing is left to do here, so the delegate is not told.
  if (s.block(first).progress.laid.complete) return;
  layOutParagraph(m, first, Unlimited, &character);
  calibrate(m);
  tellLaidOut(m, false);
}

void LayoutManager::Work::layOutAll(LayoutManager& m) {
  prepare(m);
  State& s = *m.m_state;
  if (s.laidOut) return;
  if (!s.relative) {
    flow(m);
    return;
  }
  // Paragraphs already complete return at once, so after a partial layout only the rest costs
  // work.
  for (size_t p = 0; p < s.blocks.size(); p = s.paragraphEndBlock(p) + 1) layOutParagraph(m, p, Unlimited, nullptr);
  s.completeBefore = s.blocks.size();
  calibrate(m);
  if (s.relative) {
    s.laidOut = true;
    tellLaidOut(m, true);
  } else {
    flow(m);  // a row did not fit: the text goes through the containers in one pass
  }
}

// Starts from nothing, since a row's place depends on how much room the rows before it left. A row
// that does not fit is tried again at the top of the next container, and when the containers run
// out the text from that row on overflows.
void LayoutManager::Work::flow(LayoutManager& m) {
  State& s = *m.m_state;
  for (const auto& block : s.blocks) {
    block->lines.clear();
    block->oldLines.clear();
    block->progress = ParagraphProgress();
  }
  // Set before the delegate is called, so that a query made from its callback finds a standing
  // layout and does not start a second pass.
  s.laidOut = true;
  s.overflows = false;
  s.fragmentsValid = false;
  size_t ci = 0;
  double y = 0;
  bool overflow = m.m_containers.empty() && !s.blocks.empty();
  // With text but no container, the overflow begins at the very first position.
  if (overflow) s.overflow = {0, 0};
  std::vector<bool> reported(m.m_containers.size(), false);
  for (size_t first = 0; first < s.blocks.size() && !overflow; first = s.paragraphEndBlock(first) + 1) {
    TextPosition at{first, 0};
    bool firstLine = true;
    while (!overflow && (firstLine || !atParagraphEnd(m, at))) {
      if (ci >= m.m_containers.size()) {
        overflow = true;
        break;
      }
      const Row row = makeRow(m, first, at, firstLine, ci, y, m.m_containers[ci]->containerSize().height);
      if (!row.placed) {
        // Nothing more fits in this container: tell the delegate and go on in the next.
        if (!reported[ci]) {
          reported[ci] = true;
          if (m.m_delegate) m.m_delegate->layoutManagerDidCompleteLayoutForTextContainer(m, m.m_containers[ci].get(), false);
        }
        // The position and firstLine are kept, so the same row is asked for again in the next
        // container.
        ++ci;
        y = 0;
        continue;
      }
      at = row.next;
      y = row.y + row.advance;
      firstLine = false;
    }
    // The start of the first row that found no place; overflowGlyphRange begins there.
    if (overflow) s.overflow = at;
  }
  s.overflows = overflow;
  if (m.m_delegate) {
    if (overflow) {
      // A null container tells the delegate that text was left over.
      m.m_delegate->layoutManagerDidCompleteLayoutForTextContainer(m, nullptr, true);
    } else if (!m.m_containers.empty()) {
      const size_t last = std::min(ci, m.m_containers.size() - 1);
      m.m_delegate->layoutManagerDidCompleteLayoutForTextContainer(m, m.m_containers[last].get(), true);
    }
  }
}

void LayoutManager::ensureLayoutForTextContainer(TextContainer*) { Work::layOutAll(*this); }

void LayoutManager::ensureLayout() { Work::layOutAll(*this); }

// ---- Lines --------------------------------------------------------------------------

bool LayoutManager::Work::lineHolding(LayoutManager& m, TextPosition position, LineRef& found) {
  State& s = *m.m_state;
  if (position.block >= s.blocks.size()) return false;
  const size_t first = s.paragraphStartBlock(position.block);
  // Walks back from the position's block to the paragraph's first, because a line can start in an
  // earlier block and run on into this one.
  for (size_t b = position.block + 1; b-- > first;) {
    const std::vector<LaidLine>& lines = s.blocks[b]->lines;
    if (lines.empty()) continue;
    size_t l = lines.size() - 1;
    if (b == position.block) {
      auto it = std::upper_bound(lines.begin(), lines.end(), position.character,
                                 [](size_t c, const LaidLine& line) { return c < line.start; });
      // The lines in this block all start after the position, so a line from an earlier block must
      // hold it, if one does.
      if (it == lines.begin()) continue;
      l = size_t(it - lines.begin()) - 1;
    }
    const LaidLine& line = lines[l];
    // The nearest line that starts before the position ends too early, so the position is not laid
    // out. With lines from 0 to 40 and 40 to 80, character 60 gives the second line and 85 gives
    // false.
    if (!(position < lineEnd({b, l}, line))) return false;
    found = {b, l};
    return true;
  }
  return false;
}

// Steps over blocks without lines and stops after lastBlock. The reference is changed even when
// the result is false, so it must not be used then.
bool LayoutManager::Work::nextLine(const LayoutManager& m, LineRef& ref, size_t lastBlock) {
  const State& s = *m.m_state;
  ++ref.line;
  while (ref.block < s.blocks.size() && ref.line >= s.blocks[ref.block]->lines.size()) {
    if (ref.block >= lastBlock) return false;
    ++ref.block;
    ref.line = 0;
  }
  return ref.block < s.blocks.size();
}

// Leaves the reference as it was when there is no earlier line to go to.
bool LayoutManager::Work::previousLine(const LayoutManager& m, LineRef& ref) {
  const State& s = *m.m_state;
  if (ref.line > 0) {
    --ref.line;
    return true;
  }
  for (size_t b = ref.block; b-- > 0;) {
    if (!s.blocks[b]->lines.empty()) {
      ref = {b, s.blocks[b]->lines.size() - 1};
      return true;
    }
    // Not past a paragraph that is not laid out.
    if (s.blocks[b]->startsParagraph && !s.blocks[b]->progress.laid.started) return false;
  }
  return false;
}

// A line may end in a later block than it starts in, and endBlock is the distance between them. If
// blocks 2 and 3 start at 100 and 130, a line from 20 in block 2 to 5 in block 3 covers 120 to
// 135.
Range LayoutManager::Work::characterRangeOfLine(LayoutManager& m, LineRef ref) {
  State& s = *m.m_state;
  const LaidLine& l = line(m, ref);
  const size_t endBlock = ref.block + l.endBlock;
  ensureStarts(m, endBlock);
  const size_t start = s.characterStart[ref.block] + l.start, end = s.characterStart[endBlock] + l.end;
  return {start, end - start};
}

Range LayoutManager::Work::glyphRangeOfLine(LayoutManager& m, LineRef ref) {
  State& s = *m.m_state;
  const LaidLine& l = line(m, ref);
  const size_t endBlock = ref.block + l.endBlock;
  ensureStarts(m, endBlock);
  const size_t start = s.glyphStart[ref.block] + s.block(ref.block).shaped->firstGlyph[l.start];
  // A line ending at the very start of a block takes no glyph from it, so that block's shaped text
  // is not read.
  const size_t end = s.glyphStart[endBlock] + (l.end == 0 ? 0 : size_t(s.block(endBlock).shaped->firstGlyph[l.end]));
  return {start, end - start};
}

// Stored rects are moved down by lineTop. In relative mode the caller must have run ensureTops
// through this block, as nothing is computed here.
Rect LayoutManager::Work::rectOfLine(const LayoutManager& m, LineRef ref) {
  Rect r = line(m, ref).rect;
  r.origin.y += m.m_state->lineTop(ref.block);
  return r;
}

Rect LayoutManager::Work::usedRectOfLine(const LayoutManager& m, LineRef ref) {
  Rect r = line(m, ref).usedRect;
  r.origin.y += m.m_state->lineTop(ref.block);
  return r;
}

LineFragment LayoutManager::Work::fragmentOf(LayoutManager& m, LineRef ref) {
  LineFragment fragment;
  const LaidLine& l = line(m, ref);
  fragment.container = l.container;
  fragment.glyphRange = glyphRangeOfLine(m, ref);
  fragment.characterRange = characterRangeOfLine(m, ref);
  fragment.rect = rectOfLine(m, ref);
  fragment.usedRect = usedRectOfLine(m, ref);
  fragment.baseline = l.baseline;
  return fragment;
}

// Finds the first line whose bottom is not above y. With bottoms at 15, 30 and 45, both 20 and 30
// give the second line. Only lines already laid out are found.
bool LayoutManager::Work::firstLineAtOrBelow(LayoutManager& m, double y, LineRef& found) {
  State& s = *m.m_state;
  if (s.blocks.empty()) return false;
  size_t from = 0;
  if (s.relative) {
    ensureTops(m, s.blocks.size() - 1);
    auto it = std::upper_bound(s.top.begin(), s.top.begin() + qsizetype(s.blocks.size()), y);
    from = s.paragraphStartBlock(it == s.top.begin() ? 0 : size_t(it - s.top.begin()) - 1);
  }
  // Goes on past the starting block, which may have no lines or only lines that end above y.
  for (size_t b = from; b < s.blocks.size(); ++b) {
    const std::vector<LaidLine>& lines = s.blocks[b]->lines;
    const double top = s.lineTop(b);
    auto it = std::partition_point(lines.begin(), lines.end(), [&](const LaidLine& line) { return top + line.rect.maxY() < y; });
    if (it != lines.end()) {
      found = {b, size_t(it - lines.begin())};
      return true;
    }
  }
  return false;
}

TextPosition LayoutManager::Work::positionOfGlyph(LayoutManager& m, size_t glyph, size_t* localGlyph) {
  State& s = *m.m_state;
  size_t b = blockOfGlyph(m, glyph);
  // Shaping a block can change its glyph count and so shift the starts, which may put the glyph in
  // another block; the lookup is repeated a few times until it lands in a shaped one.
  for (int i = 0; i < 3 && !s.block(b).shaped; ++i) {
    shape(m, b);
    b = blockOfGlyph(m, glyph);
  }
  const ShapedParagraph& p = shape(m, b);
  ensureStarts(m, b);
  const size_t local = std::min(glyph - s.glyphStart[b], p.glyphCount ? p.glyphCount - 1 : 0);
  if (localGlyph) *localGlyph = local;
  if (local < p.glyphs.size()) return {b, p.glyphs[local].character};
  // The characters after the content have one glyph each and no entry in glyphs. With length 11,
  // contentLength 10 and 9 glyphs, 8 belong to the runs, so local glyph 8 stands for character 10.
  const size_t runGlyphs = p.glyphCount - (p.length - p.contentLength);
  return {b, std::min(p.contentLength + (local - runGlyphs), p.length)};
}

// ---- Glyphs -------------------------------------------------------------------------

size_t LayoutManager::numberOfGlyphs() {
  // Shapes the whole text to get a final count, which is costly on long texts; glyphCountSoFar
  // does without this.
  Work::shapeAll(*this);
  Work::ensureStarts(*this, m_state->blocks.size());
  return m_state->glyphStart[m_state->blocks.size()];
}

Glyph LayoutManager::glyphAtIndex(size_t glyphIndex) {
  if (glyphIndex >= numberOfGlyphs()) return NullGlyph;
  size_t local = 0;
  const TextPosition at = Work::positionOfGlyph(*this, glyphIndex, &local);
  // positionOfGlyph has shaped this block, so the pointer can be used directly.
  const ShapedParagraph& p = *m_state->block(at.block).shaped;
  return local < p.glyphs.size() ? p.glyphs[local].glyph : NullGlyph;
}

size_t LayoutManager::characterIndexForGlyphAtIndex(size_t glyphIndex) {
  // An index past the last glyph maps to the text's length, as glyphIndexForCharacterAtIndex maps
  // the text's end to the glyph count.
  if (glyphIndex >= numberOfGlyphs()) return m_textStorage ? m_textStorage->length() : 0;
  return Work::characterAt(*this, Work::positionOfGlyph(*this, glyphIndex, nullptr));
}

size_t LayoutManager::glyphIndexForCharacterAtIndex(size_t characterIndex) {
  Work::build(*this);
  State& s = *m_state;
  if (s.blocks.empty() || !m_textStorage) return 0;
  // Asking for the end shapes the whole text, whereas an index inside it calls for its own block
  // to be shaped.
  if (characterIndex >= m_textStorage->length()) return numberOfGlyphs();
  size_t b = Work::blockOfCharacter(*this, characterIndex);
  Work::shape(*this, b);
  b = Work::blockOfCharacter(*this, characterIndex);
  const ShapedParagraph& p = Work::shape(*this, b);
  Work::ensureStarts(*this, b);
  return s.glyphStart[b] + p.firstGlyph[characterIndex - s.characterStart[b]];
}

Range LayoutManager::glyphRangeForCharacterRange(Range characterRange) {
  size_t start = glyphIndexForCharacterAtIndex(characterRange.location);
  size_t end = characterRange.length ? glyphIndexForCharacterAtIndex(characterRange.end()) : start;
  return {start, std::max(end, start) - start};
}

Range LayoutManager::characterRangeForGlyphRange(Range glyphRange) {
  size_t start = characterIndexForGlyphAtIndex(glyphRange.location);
  // Takes the character of the last glyph inside the range and adds one. The max below gives an
  // empty range instead of a wrapped length when that character comes before the start.
  size_t end = glyphRange.length ? characterIndexForGlyphAtIndex(glyphRange.end() - 1) + 1 : start;
  return {start, std::max(end, start) - start};
}

Ref<Font> LayoutManager::fontForGlyphAtIndex(size_t glyphIndex) {
  if (glyphIndex >= numberOfGlyphs()) return nullptr;
  size_t local = 0;
  const TextPosition at = Work::positionOfGlyph(*this, glyphIndex, &local);
  const ShapedParagraph& p = *m_state->block(at.block).shaped;
  // Picks the first run that ends after the glyph: with runs ending at 5 and 12, glyph 5 is in the
  // second.
  auto run = std::upper_bound(p.runs.begin(), p.runs.end(), local, [](size_t g, const ShapedRun& r) { return g < r.glyphEnd; });
  if (run != p.runs.end()) return run->font;
  if (!p.runs.empty()) return p.runs.back().font;
  // A separator's glyph: the font of the paragraph's last run, or the user font.
  for (size_t b = at.block; b-- > 0 && !m_state->block(b).endsParagraph;)
    if (const auto& before = m_state->block(b).shaped; before && !before->runs.empty()) return before->runs.back().font;
  return Font::userFontOfSize(12);
}

// ---- Geometry -----------------------------------------------------------------------

const std::vector<LineFragment>& LayoutManager::lineFragments() {
  ensureLayout();
  State& s = *m_state;
  // The fragments are kept between calls and made again only after layout has changed; the
  // returned reference is to that shared list.
  if (!s.fragmentsValid) {
    s.fragments.clear();
    // Must come before fragmentOf, which reads the tops without computing them.
    if (s.relative) Work::ensureTops(*this, s.blocks.size());
    for (size_t b = 0; b < s.blocks.size(); ++b)
      for (size_t l = 0; l < s.blocks[b]->lines.size(); ++l) s.fragments.push_back(Work::fragmentOf(*this, {b, l}));
    s.fragmentsValid = true;
  }
  return s.fragments;
}

// Without overflow the range is empty and sits at the glyph count; otherwise it runs from the
// first row that found no place to the end of the text.
Range LayoutManager::overflowGlyphRange() {
  ensureLayout();
  const size_t count = numberOfGlyphs();
  if (!m_state->overflows) return {count, 0};
  size_t start = count;
  if (m_state->overflow.block < m_state->blocks.size()) {
    const TextPosition at = m_state->overflow;
    const ShapedParagraph& p = Work::shape(*this, at.block);
    Work::ensureStarts(*this, at.block);
    start = m_state->glyphStart[at.block] + p.firstGlyph[std::min(at.character, p.length)];
  }
  return {start, count - start};
}

namespace {

// A union of rects, empty until one is added.
struct Extent {
  bool any = false;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  void add(const Rect& r) {
    // The first rect sets the bounds by itself; a union with the initial zeros would stretch the
    // result to the origin.
    x0 = any ? std::min(x0, r.minX()) : r.minX();
    y0 = any ? std::min(y0, r.minY()) : r.minY();
    x1 = any ? std::max(x1, r.maxX()) : r.maxX();
    y1 = any ? std::max(y1, r.maxY()) : r.maxY();
    any = true;
  }
  Rect rect() const { return any ? Rect{{x0, y0}, {x1 - x0, y1 - y0}} : Rect{}; }
};

// The union of the used rects of the container's lines that hold glyphs of the range.
Rect usedRectOfFragments(const std::vector<LineFragment>& lines, size_t container, Range glyphRange) {
  Extent used;
  for (const LineFragment& line : lines) {
    // Ranges that only touch do not count: a line with glyphs 10 to 20 is left out for a range
    // starting at 20.
    if (line.container != container || line.glyphRange.end() <= glyphRange.location ||
        line.glyphRange.location >= glyphRange.end())
      continue;
    used.add(line.usedRect);
  }
  return used.rect();
}

}  // namespace

Range LayoutManager::glyphRangeForTextContainer(TextContainer* container) {
  const std::vector<LineFragment>& lines = lineFragments();
  size_t index = indexOfContainer(container);
  // A start still at SIZE_MAX after the loop means that no line lies in the container.
  size_t start = SIZE_MAX, end = 0;
  for (const LineFragment& line : lines) {
    if (line.container != index) continue;
    start = std::min<size_t>(start, line.glyphRange.location);
    end = std::max<size_t>(end, line.glyphRange.end());
  }
  if (start == SIZE_MAX) {
    // An empty container sits where the text stopped before it.
    size_t at = 0;
    for (const LineFragment& line : lines)
      if (line.container < index) at = std::max<size_t>(at, line.glyphRange.end());
    return {at, 0};
  }
  return {start, end - start};
}

Rect LayoutManager::usedRectForTextContainer(TextContainer* container) {
  State& s = *m_state;
  Work::prepare(*this);
  // Answers without finishing the layout, so the height can change as more paragraphs are laid
  // out.
  if (s.relative && m_allowsNonContiguousLayout && !s.laidOut) {
    // What is laid out, with the estimated height of the rest.
    if (s.blocks.empty() || indexOfContainer(container) != 0) return {};
    const double height = Work::textHeight(*this);
    // No horizontal extent is known yet, so the width is 0 while the height is already useful.
    if (!s.usedXKnown) return {{0, 0}, {0, height}};
    return {{s.usedMinX, 0}, {s.usedMaxX - s.usedMinX, height}};
  }
  ensureLayout();
  if (s.relative) {
    // Straight from the lines: a long text's fragments are not made again after each edit.
    if (s.blocks.empty() || indexOfContainer(container) != 0) return {};
    Work::ensureTops(*this, s.blocks.size());
    Extent used;
    for (size_t b = 0; b < s.blocks.size(); ++b)
      for (size_t l = 0; l < s.blocks[b]->lines.size(); ++l) used.add(Work::usedRectOfLine(*this, {b, l}));
    return used.rect();
  }
  return usedRectOfFragments(lineFragments(), indexOfContainer(container), {0, SIZE_MAX});
}

namespace {

// The line holding a glyph, laid out as far as needed; false for a glyph that overflowed.
bool lineOfGlyph(LayoutManager& m, size_t glyph, LineRef& found, TextPosition* position = nullptr, size_t* local = nullptr) {
  using Work = LayoutManager::Work;
  // Compares with the count so far, so that a query about one glyph does not shape the whole text.
  if (glyph >= Work::glyphCountSoFar(m)) return false;
  TextPosition at = Work::positionOfGlyph(m, glyph, local);
  Work::layOutThrough(m, Work::characterAt(m, at));
  // Layout may have shaped more blocks and shifted the glyph starts, so the position found before
  // it may be out of date.
  at = Work::positionOfGlyph(m, glyph, local);
  if (position) *position = at;
  // The callers turn the found line into rects, which need valid tops.
  if (m.state().relative) Work::ensureTops(m, at.block);
  return Work::lineHolding(m, at, found);
}

}  // namespace

TextContainer* LayoutManager::textContainerForGlyphAtIndex(size_t glyphIndex, Range* effectiveGlyphRange) {
  LineRef ref;
  if (!lineOfGlyph(*this, glyphIndex, ref)) {
    if (effectiveGlyphRange) *effectiveGlyphRange = overflowGlyphRange();
    return nullptr;
  }
  TextContainer* container = m_containers[Work::line(*this, ref).container].get();
  // Finding the container's range goes through lineFragments and so completes the layout; without
  // the out parameter only the layout needed for the glyph is done.
  if (effectiveGlyphRange) *effectiveGlyphRange = glyphRangeForTextContainer(container);
  return container;
}

Rect LayoutManager::lineFragmentRectForGlyphAtIndex(size_t glyphIndex, Range* effectiveGlyphRange) {
  LineRef ref;
  if (!lineOfGlyph(*this, glyphIndex, ref)) return {};
  if (effectiveGlyphRange) *effectiveGlyphRange = Work::glyphRangeOfLine(*this, ref);
  return Work::rectOfLine(*this, ref);
}

Rect LayoutManager::lineFragmentUsedRectForGlyphAtIndex(size_t glyphIndex, Range* effectiveGlyphRange) {
  LineRef ref;
  if (!lineOfGlyph(*this, glyphIndex, ref)) return {};
  if (effectiveGlyphRange) *effectiveGlyphRange = Work::glyphRangeOfLine(*this, ref);
  return Work::usedRectOfLine(*this, ref);
}

Point LayoutManager::locationForGlyphAtIndex(size_t glyphIndex) {
  LineRef ref;
  TextPosition at;
  size_t local = 0;
  if (!lineOfGlyph(*this, glyphIndex, ref, &at, &local)) return {};
  // Both values are given as stored: unlike the line rects, the baseline is not moved down by the
  // paragraph's top.
  return {m_state->block(at.block).glyphX[local], Work::line(*this, ref).baseline};
}

Rect LayoutManager::boundingRectForGlyphRange(Range glyphRange, TextContainer* container) {
  const size_t count = Work::glyphCountSoFar(*this);
  if (glyphRange.length == 0 || glyphRange.location >= count) return {};
  LineRef ref;
  lineOfGlyph(*this, std::min(glyphRange.end(), count) - 1, ref);  // lays out through the range's end
  // Called second so that the reference ends up at the range's first line, where the walk below
  // begins.
  if (!lineOfGlyph(*this, glyphRange.location, ref)) return {};
  std::vector<LineFragment> lines;
  do {
    LineFragment fragment = Work::fragmentOf(*this, ref);
    // Lines come in text order, so the first one past the range ends the walk.
    if (fragment.glyphRange.location >= glyphRange.end()) break;
    lines.push_back(fragment);
  } while (Work::nextLine(*this, ref, m_state->blocks.size() - 1));
  return usedRectOfFragments(lines, indexOfContainer(container), glyphRange);
}

// Adds up the block starts without shaping first, so the count can still change while unshaped
// blocks remain.
size_t LayoutManager::Work::glyphCountSoFar(LayoutManager& m) {
  build(m);
  ensureStarts(m, m.m_state->blocks.size());
  return m.m_state->glyphStart[m.m_state->blocks.size()];
}

// ---- Temporary attributes -----------------------------------------------------------

void LayoutManager::addTemporaryAttribute(const QString& name, const Value& value, Range characterRange) {
  // The old value is cut out of the range first, so entries of one name do not overlap. A nil
  // value therefore just removes the attribute. Layout is left alone.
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
    // An entry that sticks out on both sides leaves two pieces: removing 3 to 5 from one covering
    // 0 to 10 keeps 0 to 3 and 5 to 10.
    if (a.range.location < characterRange.location)
      kept.push_back({a.name, a.value, {a.range.location, characterRange.location - a.range.location}});
    if (a.range.end() > characterRange.end())
      kept.push_back({a.name, a.value, {characterRange.end(), a.range.end() - characterRange.end()}});
  }
  m_state->temporaryAttributes = std::move(kept);
}

Value LayoutManager::temporaryAttributeAtCharacterIndex(const QString& name, size_t characterIndex) const {
  // Searched from the newest entry back; a character without the attribute gives an empty value.
  for (auto it = m_state->temporaryAttributes.rbegin(); it != m_state->temporaryAttributes.rend(); ++it)
    if (it->name == name && characterIndex >= it->range.location && characterIndex < it->range.end()) return it->value;
  return {};
}

}  // namespace vg
