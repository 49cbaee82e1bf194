/*
 * Moves one end of a single straight segment and stores the result in the contour. The hit test
 * clears the per-drag state, reshapeablePaths supplies a mutable copy of the contour's first path,
 * and continueDragOfNode edits the active node of the working path. The write-back is given the
 * opposite end as its anchor, and pathsHaveReshaped replaces the contour's path with a new bezier
 * path built from the first reshaped path.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKEditorReshapeLineAffordance.h"

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKAffordanceGeometry.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKOperatorDecorations.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Contour.h"
#include "Dozoruzidov/ZVDarevEro/Model/Path.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"

namespace vg {

VG_DEFINE_CLASS(ZCKEditorReshapeLineAffordance)

Contour* ZCKEditorReshapeLineAffordance::contour() const { return dynamic_cast<Contour*>(element()); }

// The base check comes first. After that an empty path list is refused before front() is read, and
// the one path offered must be a straight line.
bool ZCKEditorReshapeLineAffordance::isValid() const {
  if (!ZCKEditorReshapeAffordance::isValid()) return false;
  const auto paths = reshapeablePaths();
  return !paths.empty() && paths.front()->isStraightLine();
}

bool ZCKEditorReshapeLineAffordance::hitTest(Point p) {
  m_dragStarted = false;
  m_currentAngle = 0;
  return ZCKEditorReshapeAffordance::hitTest(p);
}

std::vector<Ref<MutablePath>> ZCKEditorReshapeLineAffordance::reshapeablePaths() const {
  Contour* c = contour();
  if (!c || !c->path()) return {};
  const auto paths = Path::pathsFromBezierPath(c->path());
  if (paths.empty()) return {};
  return {paths.front()->mutableCopyPath()};
}

void ZCKEditorReshapeLineAffordance::pathsHaveReshaped() {
  Contour* c = contour();
  const auto paths = reshapedPaths();
  if (!c || paths.empty()) return;
  Ref<ZVBezierPath> path = ZVBezierPath::bezierPath();
  path->appendBezierPath(paths.front()->bezierPath().get());
  c->replacePath(path.get());
}

void ZCKEditorReshapeLineAffordance::continueDragOfNode(Point q) {
  if (!m_dragStarted) {
    // The read-out is added on the first drag step, not in the hit test, so a plain click on an
    // end shows none.
    addReadoutOfClass(ZCKOperatorLineDecoration::staticClass());
    m_dragStarted = true;
  }
  Point local = convertPointToElement(q);
  MutablePath* path = activePath();
  MutablePathNode* node = activeNode();
  if (!path || !node || !ZCKIsFinitePoint(local)) return;
  const auto& nodes = path->nodes();
  const size_t index = m_activeIndexPath->node;
  // The fixed end is the next node, or the previous one when the active node is last: with two
  // nodes, index 0 holds node 1 and index 1 holds node 0. A path with a single node yields the
  // active index itself, and the drag step stops below.
  const size_t fixedIndex = index + 1 < nodes.size() ? index + 1 : (index > 0 ? index - 1 : index);
  if (fixedIndex == index) return;
  // Read before the active node moves, because the snap, the angle and the write-back all refer to
  // this same position in element coordinates.
  const Point fixed = nodes[fixedIndex]->location();
  if (shouldLockAngleTo45()) {
    const Point snapped = ZVSnapPointToNearest45Line(fixed, local);
    // If snapping gives no finite point, the unsnapped pointer position is kept.
    if (ZCKIsFinitePoint(snapped)) local = snapped;
  }
  m_currentAngle = ZVAngleBetweenPoints(fixed, local);
  node->offsetByDelta(ZVSubtractPoint(local, node->location()));
  nodeAtIndexPathDidChange(*m_activeIndexPath, LocationChanged);
  writeBackKeepingAnchor(fixed);
  redisplayEditor();
}

}  // namespace vg
