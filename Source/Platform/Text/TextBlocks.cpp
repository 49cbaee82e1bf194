// The layout manager's blocks: made from the text's paragraphs, shaped when first
// needed (a long paragraph cut into pieces then), and replaced around each edit.
#include <algorithm>

#include "Platform/Text/LayoutState.h"
#include "Platform/Text/TextStorage.h"

namespace vg {

namespace {

struct ParagraphSpan {
  size_t length = 0, content = 0;
};

// The paragraphs of text[from, to), a CR LF pair ending one; the last may have no separator.
void scanParagraphs(const QString& text, size_t from, size_t to, std::vector<ParagraphSpan>& out) {
  const char16_t* d = reinterpret_cast<const char16_t*>(text.constData());
  size_t start = from;
  for (size_t i = from; i < to; ++i) {
    const char16_t c = d[i];
    if (c > u'\r' && c != 0x0085 && c != 0x2029) continue;
    if (c != u'\n' && c != u'\r' && c != 0x0085 && c != 0x2029) continue;
    size_t end = i + 1;
    if (c == u'\r' && end < to && d[end] == u'\n') ++end;
    out.push_back({end - start, i - start});
    start = end;
    i = end - 1;
  }
  if (start < to) out.push_back({to - start, to - start});
}

std::unique_ptr<TextBlock> blockOf(const ParagraphSpan& span) {
  auto block = std::make_unique<TextBlock>();
  block->length = span.length;
  block->contentLength = span.content;
  return block;
}

}  // namespace

void LayoutManager::Work::build(LayoutManager& m) {
  State& s = *m.m_state;
  if (s.built) return;
  s.blocks.clear();
  s.built = true;
  s.startsValidThrough = 0;
  s.topsValidThrough = 0;
  s.completeBefore = 0;
  s.laidOut = false;
  s.fragmentsValid = false;
  if (!m.m_textStorage) return;
  const QString& text = m.m_textStorage->string();
  std::vector<ParagraphSpan> spans;
  scanParagraphs(text, 0, size_t(text.size()), spans);
  s.blocks.reserve(spans.size());
  for (const ParagraphSpan& span : spans) s.blocks.push_back(blockOf(span));
}

void LayoutManager::Work::invalidateStartsAfter(LayoutManager& m, size_t b) {
  State& s = *m.m_state;
  s.startsValidThrough = std::min(s.startsValidThrough, b);
  s.fragmentsValid = false;
  invalidateTopsAfter(m, b);
}

void LayoutManager::Work::invalidateTopsAfter(LayoutManager& m, size_t b) {
  State& s = *m.m_state;
  // A block's top is its paragraph's: the change reaches the blocks after its paragraph.
  s.topsValidThrough = std::min(s.topsValidThrough, b);
}

void LayoutManager::Work::ensureStarts(LayoutManager& m, size_t through) {
  State& s = *m.m_state;
  const size_t count = s.blocks.size();
  through = std::min(through, count);
  if (s.characterStart.size() != count + 1) {
    s.characterStart.resize(count + 1);
    s.glyphStart.resize(count + 1);
  }
  s.characterStart[0] = s.glyphStart[0] = 0;
  for (size_t k = s.startsValidThrough; k < through; ++k) {
    s.characterStart[k + 1] = s.characterStart[k] + s.blocks[k]->length;
    s.glyphStart[k + 1] = s.glyphStart[k] + s.blocks[k]->glyphCount();
  }
  s.startsValidThrough = std::max(s.startsValidThrough, through);
}

// The block whose run of `starts` holds `offset`; the last block past the end.
size_t LayoutManager::Work::blockAtOffset(LayoutManager& m, std::vector<size_t> State::*starts, size_t offset) {
  State& s = *m.m_state;
  const size_t count = s.blocks.size();
  if (count == 0) return 0;
  ensureStarts(m, count);
  const std::vector<size_t>& at = s.*starts;
  auto it = std::upper_bound(at.begin(), at.begin() + qsizetype(count) + 1, offset);
  return std::min<size_t>(size_t(it - at.begin()) - 1, count - 1);
}

size_t LayoutManager::Work::blockOfCharacter(LayoutManager& m, size_t character) {
  return blockAtOffset(m, &State::characterStart, character);
}

size_t LayoutManager::Work::blockOfGlyph(LayoutManager& m, size_t glyph) {
  return blockAtOffset(m, &State::glyphStart, glyph);
}

TextPosition LayoutManager::Work::positionOfCharacter(LayoutManager& m, size_t character) {
  State& s = *m.m_state;
  if (s.blocks.empty()) return {};
  const size_t b = blockOfCharacter(m, character);
  return {b, std::min(character - s.characterStart[b], s.blocks[b]->length)};
}

size_t LayoutManager::Work::characterAt(LayoutManager& m, TextPosition position) {
  ensureStarts(m, position.block);
  return m.m_state->characterStart[position.block] + position.character;
}

const ParagraphHead& LayoutManager::Work::headOf(LayoutManager& m, size_t first) {
  TextBlock& block = m.m_state->block(first);
  if (!block.headKnown) {
    ensureStarts(m, first);
    block.head = paragraphHeadOf(*m.m_textStorage, m.m_state->characterStart[first]);
    block.headKnown = true;
  }
  return block.head;
}

ShapedParagraph& LayoutManager::Work::shape(LayoutManager& m, size_t b) {
  State& s = *m.m_state;
  TextBlock& block = *s.blocks[b];
  if (block.shaped) return *block.shaped;
  const size_t first = s.paragraphStartBlock(b);
  const ParagraphHead head = headOf(m, first);
  ensureStarts(m, b);
  const size_t start = s.characterStart[b];
  const QString& text = m.m_textStorage->string();
  // A long paragraph is shaped in pieces: cut the whole block into its pieces at once.
  const bool longParagraph = !(block.startsParagraph && block.endsParagraph) || block.contentLength > LongParagraph;
  if (longParagraph && block.contentLength > ChunkLength) {
    const QStringView content = QStringView(text).mid(qsizetype(start), qsizetype(block.contentLength));
    std::vector<size_t> cuts;
    for (size_t at = pieceEndAfter(content, 0, head.rightToLeft); at < block.contentLength;
         at = pieceEndAfter(content, at, head.rightToLeft))
      cuts.push_back(at);
    if (!cuts.empty()) {
      std::vector<std::unique_ptr<TextBlock>> pieces;
      for (size_t k = 0; k < cuts.size(); ++k) {
        const size_t from = cuts[k], to = k + 1 < cuts.size() ? cuts[k + 1] : block.contentLength;
        auto piece = std::make_unique<TextBlock>();
        piece->startsParagraph = false;
        piece->endsParagraph = k + 1 == cuts.size() ? block.endsParagraph : false;
        piece->contentLength = to - from;
        piece->length = piece->endsParagraph ? block.length - from : to - from;
        pieces.push_back(std::move(piece));
      }
      block.length = block.contentLength = cuts.front();
      block.endsParagraph = false;
      // Places counted from the paragraph's first block move past the new blocks.
      ParagraphProgress& progress = s.block(first).progress;
      const size_t at = b - first;
      if (progress.hasOld && progress.takeOverFrom > at) {
        progress.takeOverFrom += pieces.size();
        progress.old.next.block += pieces.size();
      }
      if (progress.laid.next.block > at) progress.laid.next.block += pieces.size();
      s.blocks.insert(s.blocks.begin() + qsizetype(b) + 1, std::make_move_iterator(pieces.begin()),
                      std::make_move_iterator(pieces.end()));
      if (s.overflows && s.overflow.block > b) s.overflow.block += cuts.size();
      if (s.completeBefore > b) s.completeBefore += cuts.size();
    }
  }
  TextBlock& shaped = *s.blocks[b];
  shaped.shaped = shapePieceOfParagraph(*m.m_textStorage, {start, shaped.length}, shaped.contentLength, head,
                                        shaped.startsParagraph, shaped.endsParagraph);
  shaped.shapedStartsParagraph = shaped.startsParagraph;
  shaped.shapedEndsParagraph = shaped.endsParagraph;
  shaped.shapedGlyphCount = shaped.shaped->glyphCount;
  shaped.glyphX.assign(shaped.shaped->glyphCount, 0);
  invalidateStartsAfter(m, b);
  return *shaped.shaped;
}

void LayoutManager::Work::shapeAll(LayoutManager& m) {
  build(m);
  State& s = *m.m_state;
  for (size_t b = 0; b < s.blocks.size(); ++b) shape(m, b);
}

void LayoutManager::Work::resetParagraph(LayoutManager& m, size_t first) {
  State& s = *m.m_state;
  const size_t last = s.paragraphEndBlock(first);
  for (size_t b = first; b <= last; ++b) {
    s.blocks[b]->lines.clear();
    s.blocks[b]->oldLines.clear();
  }
  s.block(first).progress = ParagraphProgress();
  s.completeBefore = std::min(s.completeBefore, first);
  invalidateTopsAfter(m, first);
}

void LayoutManager::Work::clearLayout(LayoutManager& m) {
  State& s = *m.m_state;
  for (const auto& block : s.blocks) {
    block->lines.clear();
    block->oldLines.clear();
    block->progress = ParagraphProgress();
  }
  s.laidOut = false;
  s.overflows = false;
  s.completeBefore = 0;
  s.topsValidThrough = 0;
  s.fragmentsValid = false;
  s.calibrated = false;
  s.laidRows = s.laidRowHeight = s.laidCharacters = s.laidWidth = 0;
  s.usedXKnown = false;
}

namespace {

// Where the restart of a paragraph whose text changed from `changed` on begins: the line
// holding its first changed character, or the one before it (the edit may let a word
// move up). Lines from there on in blocks [first, changed.block) are dropped.
Frontier restartBefore(LayoutManager::State& s, size_t first, size_t changedBlock) {
  std::vector<std::pair<size_t, size_t>> kept;  // the last two lines before the change
  for (size_t b = first; b < changedBlock; ++b)
    for (size_t l = 0; l < s.blocks[b]->lines.size(); ++l) {
      kept.emplace_back(b, l);
      if (kept.size() > 2) kept.erase(kept.begin());
    }
  Frontier restart;
  if (kept.empty()) return restart;
  // The last line reaches into the changed blocks when it ends past their start.
  const auto [lb, ll] = kept.back();
  const LaidLine& last = s.blocks[lb]->lines[ll];
  const bool holding = lb + last.endBlock >= changedBlock && !(lb + last.endBlock == changedBlock && last.end == 0);
  const auto [rb, rl] = holding && kept.size() > 1 ? kept.front() : kept.back();
  const LaidLine& from = s.blocks[rb]->lines[rl];
  restart.started = !from.firstOfParagraph;
  restart.next = {rb - first, from.start};
  restart.y = from.firstOfParagraph ? 0 : from.rect.minY();
  // Drop that line and those after it.
  for (size_t b = rb; b < changedBlock; ++b) {
    std::vector<LaidLine>& lines = s.blocks[b]->lines;
    lines.erase(lines.begin() + qsizetype(b == rb ? rl : 0), lines.end());
  }
  return restart;
}

}  // namespace

void LayoutManager::Work::edited(LayoutManager& m, Range newRange, int64_t delta) {
  State& s = *m.m_state;
  const bool hadLaidOut = s.laidOut;
  s.laidOut = false;
  s.fragmentsValid = false;
  if (!s.built) return;
  const QString& text = m.m_textStorage->string();
  const size_t newLength = size_t(text.size());
  const size_t count = s.blocks.size();
  ensureStarts(m, count);
  const size_t oldLength = s.characterStart[count];
  const int64_t oldEndSigned = int64_t(newRange.end()) - delta;
  if (count == 0 || int64_t(newLength) - delta != int64_t(oldLength) || oldEndSigned < int64_t(newRange.location) ||
      size_t(oldEndSigned) > oldLength) {
    s.built = false;  // out of step: start again from the text
    return;
  }
  const size_t oldStart = newRange.location, oldEnd = size_t(oldEndSigned);
  auto blockHolding = [&](size_t character) {
    auto it = std::upper_bound(s.characterStart.begin(), s.characterStart.begin() + qsizetype(count) + 1, character);
    return std::min<size_t>(size_t(it - s.characterStart.begin()) - 1, count - 1);
  };
  // The blocks to make again: the edited ones, the block before when the edit starts at a
  // block's start or inside a piece of a long paragraph (its cut may no longer hold), and
  // the block after (a merge, or a cut to check).
  size_t b0 = blockHolding(oldStart);
  if (b0 > 0 && (oldStart == s.characterStart[b0] || !s.blocks[b0]->startsParagraph)) --b0;
  size_t b1 = std::min(blockHolding(std::max(oldStart, oldEnd)) + 1, count - 1);
  auto newStartOf = [&](size_t b) { return size_t(int64_t(s.characterStart[b]) + delta); };
  for (;;) {
    if (b1 + 1 >= count) break;
    const size_t next = newStartOf(b1 + 1);
    const TextBlock& after = *s.blocks[b1 + 1];
    // A CR LF pair may not straddle the blocks; a piece must still begin at a safe cut.
    const bool pairs = next > 0 && next < newLength && text[qsizetype(next - 1)] == u'\r' && text[qsizetype(next)] == u'\n';
    const bool cut = after.startsParagraph ||
                     (after.shaped && isSafePieceCut(QStringView(text), next, after.shaped->rightToLeft)) ||
                     (!after.shaped && isSafePieceCut(QStringView(text), next, false));
    if (!pairs && cut) break;
    ++b1;
  }
  const size_t from = s.characterStart[b0];
  const size_t newTo = newStartOf(b1 + 1 < count ? b1 + 1 : count);
  const size_t to = b1 + 1 < count ? newTo : newLength;
  const size_t first = s.paragraphStartBlock(b0);
  // The paragraph after the edited blocks, when they reach into it.
  const bool keptAfter = b1 + 1 < count;

  // Layout before the blocks change: where the edited paragraph starts again, and whether
  // the lines of its blocks after the edit may be taken over.
  const bool keepLayout = s.relative && m.m_incrementalLayout;
  Frontier restart;
  ParagraphProgress oldProgress = s.block(first).progress;
  if (keepLayout) restart = restartBefore(s, first, b0);

  if (!keepLayout) restart = Frontier();
  std::vector<ParagraphSpan> spans;
  scanParagraphs(text, from, to, spans);
  std::vector<std::unique_ptr<TextBlock>> made;
  for (const ParagraphSpan& span : spans) made.push_back(blockOf(span));
  const size_t removed = b1 + 1 - b0;
  const bool keptAfterWasStart = keptAfter && s.blocks[b1 + 1]->startsParagraph;
  s.blocks.erase(s.blocks.begin() + qsizetype(b0), s.blocks.begin() + qsizetype(b1) + 1);
  s.blocks.insert(s.blocks.begin() + qsizetype(b0), std::make_move_iterator(made.begin()), std::make_move_iterator(made.end()));
  const size_t madeCount = spans.size();
  const size_t after = b0 + madeCount;  // the first kept block after the edit
  invalidateStartsAfter(m, b0);
  s.completeBefore = std::min(s.completeBefore, first);
  if (s.overflows) s.overflows = false;
  // Paragraph boundaries around the new blocks, from the text.
  auto startsAt = [&](size_t b) {
    if (b == 0) return true;
    ensureStarts(m, b);
    return isParagraphSeparator(text[qsizetype(s.characterStart[b] - 1)]);
  };
  const size_t total = s.blocks.size();
  for (size_t b = b0; b <= std::min(after, total - 1) && total > 0; ++b) s.blocks[b]->startsParagraph = startsAt(b);
  for (size_t b = b0 > 0 ? b0 - 1 : 0; b < std::min(after + 1, total); ++b)
    s.blocks[b]->endsParagraph = b + 1 == total || s.blocks[b + 1]->startsParagraph;
  if (total == 0) {
    s.topsValidThrough = 0;
    return;
  }
  // A short paragraph is one block; kept pieces shaped under another head (the
  // paragraph's start, style or direction changed) or as another end are shaped again.
  std::vector<size_t> remade;  // first blocks of paragraphs whose layout cannot be kept
  size_t lastNow = s.paragraphEndBlock(std::min(after, total - 1));
  for (size_t p = s.paragraphStartBlock(std::min(b0, total - 1)); p <= lastNow && p < s.blocks.size();) {
    const size_t end = s.paragraphEndBlock(p);
    ensureStarts(m, end + 1);
    const size_t length = s.characterStart[end + 1] - s.characterStart[p];
    const size_t content = length - (s.blocks[end]->length - s.blocks[end]->contentLength);
    s.blocks[p]->headKnown = false;
    if (end > p && content <= LongParagraph) {
      auto joined = std::make_unique<TextBlock>();
      joined->length = length;
      joined->contentLength = content;
      s.blocks.erase(s.blocks.begin() + qsizetype(p) + 1, s.blocks.begin() + qsizetype(end) + 1);
      s.blocks[p] = std::move(joined);
      invalidateStartsAfter(m, p);
      remade.push_back(p);
      lastNow -= end - p;
      ++p;
      continue;
    }
    const ParagraphHead& now = headOf(m, p);
    bool stale = false;
    for (size_t b = p; b <= end && !stale; ++b) {
      const TextBlock& block = *s.blocks[b];
      stale = block.shaped && (!now.shaped(*block.shaped) || block.shapedStartsParagraph != block.startsParagraph ||
                               block.shapedEndsParagraph != block.endsParagraph);
    }
    if (stale) {
      for (size_t b = p; b <= end; ++b) {
        s.blocks[b]->shaped = nullptr;
        s.blocks[b]->glyphX.clear();
      }
      invalidateStartsAfter(m, p);
      remade.push_back(p);
    }
    p = end + 1;
  }

  if (!s.relative || !m.m_incrementalLayout) {
    if (s.relative) clearLayout(m);
    if (hadLaidOut && m.m_delegate) m.m_delegate->layoutManagerDidInvalidateLayout(m);
    return;
  }
  // Relative layout: the paragraphs the edit touched start again (the edited one from the
  // line before the edit); the others keep their lines.
  const size_t lastTouched = s.paragraphEndBlock(std::min(after, s.blocks.size() - 1));
  const bool firstRemade = std::find(remade.begin(), remade.end(), first) != remade.end() || first >= b0 ||
                           first >= s.blocks.size() || !s.blocks[first]->startsParagraph;
  const size_t firstEnd = firstRemade ? first : s.paragraphEndBlock(first);
  // The edited paragraph reaches on into the kept blocks after the edit as before.
  const bool reachesOn = !firstRemade && keptAfter && !keptAfterWasStart && after <= firstEnd &&
                         !s.blocks[after]->startsParagraph && !oldProgress.hasOld;
  for (size_t p = s.paragraphStartBlock(std::min(b0, s.blocks.size() - 1)); p <= lastTouched && p < s.blocks.size();) {
    const size_t end = s.paragraphEndBlock(p);
    if (p != first || firstRemade) {
      resetParagraph(m, p);
      p = end + 1;
      continue;
    }
    ParagraphProgress& progress = s.block(first).progress;
    progress = ParagraphProgress();
    progress.laid = restart;
    const int64_t blockDelta = int64_t(madeCount) - int64_t(removed);
    const Frontier& was = oldProgress.laid;
    const int64_t wasBlock = int64_t(was.next.block) + (first + was.next.block > b1 ? blockDelta : 0);
    const bool takeOver = reachesOn && (was.complete || wasBlock > int64_t(after - first));
    for (size_t b = first; b < after; ++b) s.blocks[b]->oldLines.clear();
    for (size_t b = after; b <= end; ++b) {
      TextBlock& block = *s.blocks[b];
      block.oldLines.clear();
      if (takeOver) block.oldLines.swap(block.lines);
      block.lines.clear();
    }
    if (takeOver) {
      progress.hasOld = true;
      progress.takeOverFrom = after - first;
      progress.old = was;
      progress.old.next.block = size_t(std::max<int64_t>(0, wasBlock));
    }
    s.completeBefore = std::min(s.completeBefore, first);
    invalidateTopsAfter(m, first);
    p = end + 1;
  }
  if (hadLaidOut && m.m_delegate) m.m_delegate->layoutManagerDidInvalidateLayout(m);
}

}  // namespace vg
