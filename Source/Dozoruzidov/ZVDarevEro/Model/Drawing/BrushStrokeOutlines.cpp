/*
 * Fills a path with a brush stroke and keeps the bent outlines of recent strokes, so that a repeat
 * needs no new bending. A hit moves to the front of the list; a miss is bent outside the lock,
 * stored at the front, and pushes out the last entry beyond MaximumEntries. The mutex guards the
 * list and the counter, while filling runs on local references.
 */
#include "Dozoruzidov/ZVDarevEro/Model/Drawing/BrushStrokeOutlines.h"

#include "Dozoruzidov/ZVDarevEro/Model/ZVVectorBrushElementAdditions.h"
#include "Dozoruzidov/ZVGraphics2DKit/Brushes/ZVVectorBrush.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"

namespace vg {

bool BrushStrokeOutlines::fillPathWithColor(int32_t strokeType, float width, float startOffset,
                                            const ZVBezierPath& path, const RGBAColor& color) {
  const size_t hash = path.hash();
  Ref<ZVVectorBrush> brush;
  std::vector<Ref<ZVBezierPath>> outlines;
  {
    std::lock_guard lock(m_mutex);
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
      // The hash rejects most paths cheaply; isEqual settles the case of two different paths with
      // one hash.
      if (it->strokeType != strokeType || it->width != width || it->startOffset != startOffset ||
          it->pathHash != hash || !it->path->isEqual(&path))
        continue;
      // Moves the match to the front and keeps the order of the others: a hit on C turns A, B, C
      // into C, A, B.
      std::rotate(m_entries.begin(), it, it + 1);
      brush = m_entries.front().brush;
      outlines = m_entries.front().outlines;
      break;
    }
  }
  if (!brush) {
    Ref<ZVVectorBrush> shared = brushForBrushType(strokeType);
    if (!shared) return false;
    // Width and offset are set on a copy, so the shared brush keeps its own.
    brush = shared->copyBrush();
    brush->setWidth(width);
    brush->setStartOffset(startOffset);
    outlines = brush->warpedPathsAlong(&path);
    // Filling reads each outline's drawing path and bounds, made on first use: made here,
    // before other threads can reach them.
    for (const Ref<ZVBezierPath>& outline : outlines) outline->quartzPath(), outline->bounds();
    std::lock_guard lock(m_mutex);
    ++m_bends;
    m_entries.insert(m_entries.begin(), Entry{strokeType, width, startOffset, hash, path.copyPath(), brush, outlines});
    if (m_entries.size() > MaximumEntries) m_entries.pop_back();
  }
  brush->fillWarpedPathsWithColor(outlines, color);
  return true;
}

int64_t BrushStrokeOutlines::bendCount() const {
  std::lock_guard lock(m_mutex);
  return m_bends;
}

}  // namespace vg
