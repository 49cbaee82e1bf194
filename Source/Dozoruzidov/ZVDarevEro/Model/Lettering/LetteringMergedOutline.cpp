/*
 * Drops null and zero-extent outlines, then unites neighbours level by level until one piece is
 * left, carrying each piece's bounds along so that unite() can skip the real union for pieces that
 * lie apart.
 */
#include "Dozoruzidov/ZVDarevEro/Model/Lettering/LetteringMergedOutline.h"

namespace vg {

namespace {

struct Piece {
  Ref<ZVBezierPath> path;
  Rect bounds;
};

// Outlines whose control boxes do not meet unite by being put side by side.
Piece unite(const Piece& a, const Piece& b) {
  Piece made;
  made.bounds = RectUnion(a.bounds, b.bounds);
  if (!RectIntersectsRect(a.bounds, b.bounds)) {
    made.path = a.path->copyPath();
    made.path->appendBezierPath(b.path.get());
  } else {
    made.path = a.path->unionWith(b.path.get());
  }
  return made;
}

}  // namespace

Ref<ZVBezierPath> letteringMergedOutline(const std::vector<Ref<ZVBezierPath>>& outlines) {
  std::vector<Piece> level;
  for (const Ref<ZVBezierPath>& outline : outlines) {
    if (!outline) continue;
    Rect r = outline->controlPointBounds();
    if (RectIsEmpty(r)) continue;
    level.push_back({outline, r});
  }
  if (level.empty()) return ZVBezierPath::bezierPath();
  while (level.size() > 1) {
    std::vector<Piece> next;
    next.reserve((level.size() + 1) / 2);
    for (size_t i = 0; i + 1 < level.size(); i += 2) next.push_back(unite(level[i], level[i + 1]));
    // An odd last piece moves up unchanged: 5 pieces become 3, then 2, then 1.
    if (level.size() % 2) next.push_back(level.back());
    level = std::move(next);
  }
  // A single usable outline comes back as the same object, not a copy.
  return level.front().path;
}

}  // namespace vg
