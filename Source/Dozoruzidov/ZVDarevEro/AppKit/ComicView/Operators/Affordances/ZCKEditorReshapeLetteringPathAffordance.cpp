/*
 * Edits the path along which a lettering is laid out, together with the scale points placed on it.
 * An index path names the item: section 0 is a node of the path, section 1 a scale point. hitTest
 * chooses the active item, its handle and the selection, and continueDrag then acts on them. The
 * node path is rebuilt from the lettering for each step, and changes are written back at once, so
 * only the index paths and the handle type last from one event to the next.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKEditorReshapeLetteringPathAffordance.h"

#include <algorithm>
#include <cmath>

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Guides/ZCKSmartGridSnapper.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKAffordanceGeometry.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKTailHandleGeometry.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKElementEditor.h"
#include "Dozoruzidov/ZVDarevEro/Model/Lettering/Lettering.h"
#include "Dozoruzidov/ZVDarevEro/Model/Path.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVAffineTransform.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Platform/Graphics/AffineTransform.h"
#include "Platform/Graphics/Font.h"

namespace vg {

VG_DEFINE_CLASS(ZCKEditorReshapeLetteringPathAffordance)

void ZCKEditorReshapeLetteringPathAffordance::initWithOperator(ZCKOperator* op) {
  ZCKOperatorAffordance::initWithOperator(op);
  setTag(ZCKEditorReshapeLetteringPathAffordanceTag);
}

ZCKElementEditor* ZCKEditorReshapeLetteringPathAffordance::editor() const {
  return dynamic_cast<ZCKElementEditor*>(operatorObject());
}

Lettering* ZCKEditorReshapeLetteringPathAffordance::lettering() const {
  return dynamic_cast<Lettering*>(ZCKAffordanceSupport::elementOfOperator(operatorObject()));
}

void ZCKEditorReshapeLetteringPathAffordance::redisplayEditor() { ZCKAffordanceSupport::redisplay(operatorObject()); }

Ref<MutablePath> ZCKEditorReshapeLetteringPathAffordance::reshapingPath() const {
  Lettering* l = lettering();
  // A null result tells callers that there is nothing to edit: no lettering, or a missing or empty
  // layout path.
  if (!l || !l->layoutPath() || l->layoutPath()->isEmpty()) return nullptr;
  Ref<MutablePath> path = Path::pathFromBezierPath(l->layoutPath().get())->mutableCopyPath();
  const auto& nodes = path->nodes();
  if (nodes.size() < 2) return path;
  auto* first = dynamic_cast<MutablePathNode*>(nodes.front().get());
  auto* last = dynamic_cast<MutablePathNode*>(nodes.back().get());
  const Point a = first->location(), b = last->location();
  // An end node that isn't yet a half curve gets one control point on the straight line between
  // the ends. For ends at (0, 0) and (100, 0) these are (33, 0) and (66, 0). The change stays in
  // this copy until a caller writes the path back.
  if (first->type() != PathNodeSemiCurveOut) {
    first->setType(PathNodeSemiCurveOut);
    first->changeControlPoint2KeepingControlPoint1Symmetric(ZVPointAlongLine(a, b, 0.33), false);
  }
  if (last->type() != PathNodeSemiCurveIn) {
    last->setType(PathNodeSemiCurveIn);
    last->changeControlPoint1KeepingControlPoint2Symmetric(ZVPointAlongLine(a, b, 0.66), false);
  }
  return path;
}

Rect ZCKEditorReshapeLetteringPathAffordance::rectForHandleTypeAtPoint(int64_t type, Point p) const {
  const Size s = sizeForHandleType(type);
  return {{p.x - s.width / 2, p.y - s.height / 2}, s};
}

std::optional<ZCKLetteringIndexPath> ZCKEditorReshapeLetteringPathAffordance::activeIndexPath() const {
  // An index path that no longer names a node or scale point counts as none.
  if (!m_activeIndexPath) return std::nullopt;
  Lettering* l = lettering();
  if (!l) return std::nullopt;
  if (m_activeIndexPath->section == 1) {
    if (m_activeIndexPath->item >= l->scalePoints().size()) return std::nullopt;
  } else {
    Ref<MutablePath> path = reshapingPath();
    if (!path || m_activeIndexPath->item >= path->nodes().size()) return std::nullopt;
  }
  return m_activeIndexPath;
}

Rect ZCKEditorReshapeLetteringPathAffordance::extent() const {
  Rect r = RectNull;
  Ref<MutablePath> path = reshapingPath();
  if (!path) return r;
  const auto active = activeIndexPath();
  const auto& nodes = path->nodes();
  for (size_t n = 0; n < nodes.size(); ++n) {
    r = RectUnion(r, rectForHandleTypeAtPoint(NodeHandle, nodes[n]->location()));
    // Control points count for the active node only, just as hitTest tries them for that node
    // alone.
    if (active && active->section == 0 && active->item == n) {
      r = RectUnion(r, rectForHandleTypeAtPoint(ControlPoint1, nodes[n]->controlPoint1()));
      r = RectUnion(r, rectForHandleTypeAtPoint(ControlPoint2, nodes[n]->controlPoint2()));
    }
  }
  return r;
}

Ref<MutablePathNode> ZCKEditorReshapeLetteringPathAffordance::pathNodeForScaleValue(Point v) const {
  Lettering* l = lettering();
  const ZVBezierPath* layout = l ? l->layoutPath().get() : nullptr;
  // The x of a scale value is a fraction of the path's length and its y a full height, centred on
  // the path. On a path 200 long, (0.5, 24) gives the point at distance 100, with control points
  // 12 to either side of it in y.
  const Point at = layout ? layout->pointAt(v.x * layout->length()) : Point{0, 0};
  Ref<MutablePathNode> node = MutablePathNode::nodeWithPoint(at);
  node->setType(PathNodeFullCurve);
  node->setControlPoint1({at.x, at.y - 0.5 * v.y});
  node->setControlPoint2({at.x, at.y + 0.5 * v.y});
  return node;
}

bool ZCKEditorReshapeLetteringPathAffordance::scaleIndexIsMoveable(size_t index) const {
  Lettering* l = lettering();
  if (!l || index >= l->scalePoints().size()) return false;
  const double x = l->scalePoints()[index].x;
  // Scale points at exactly 0 or 1 belong to the ends of the path and can't slide; their height
  // can still be changed.
  return x > 0 && x < 1;
}

void ZCKEditorReshapeLetteringPathAffordance::clearSelection() {
  m_activeIndexPath.reset();
  m_selectedIndexPaths.clear();
}

void ZCKEditorReshapeLetteringPathAffordance::updateSelectionTogglingIndex(bool toggle) {
  if (!m_activeIndexPath) return;
  const auto ip = *m_activeIndexPath;
  if (toggle) {
    // Erasing returns 0 when the node wasn't selected, and it is then inserted, so a toggling
    // press flips its state. A plain press on a node already selected keeps the whole selection,
    // which lets several nodes be dragged together.
    if (!m_selectedIndexPaths.erase(ip)) m_selectedIndexPaths.insert(ip);
  } else if (!m_selectedIndexPaths.count(ip)) {
    setSelectionToIndexPath(ip);
  }
}

bool ZCKEditorReshapeLetteringPathAffordance::hits(int64_t type, Point at, Point p) const {
  return handleRectContainsPoint(rectForHandleTypeAtPoint(type, at), p, operatorScale());
}

// ---- Hit test ---------------------------------------------------------------------------

bool ZCKEditorReshapeLetteringPathAffordance::hitTest(Point p) {
  // The order of the tests sets the priority: handles of the active item, then scale points, then
  // nodes, then adding a node. A press that meets none of them clears the selection.
  Lettering* l = lettering();
  Ref<MutablePath> path = reshapingPath();
  if (!l || !path || !ZCKIsFinitePoint(p)) return false;
  const auto& nodes = path->nodes();
  const auto& scales = l->scalePoints();
  const auto active = activeIndexPath();
  if (active && active->section == 0) {
    const PathNode* node = nodes[active->item].get();
    // The array is indexed by handle type, so its order must match the values from NodeHandle to
    // ControlPoint2.
    const Point points[] = {node->location(), node->controlPoint1(), node->controlPoint2()};
    for (int64_t type = NodeHandle; type <= ControlPoint2; ++type)
      if (hits(0, points[type], p)) {
        m_handleType = type;
        return true;
      }
  } else if (active && active->section == 1) {
    Ref<MutablePathNode> scale = pathNodeForScaleValue(scales[active->item]);
    if (hits(ScaleLocation, scale->location(), p)) {
      if (scaleIndexIsMoveable(active->item)) {
        m_handleType = ScaleLocation;
        return true;
      }
      // An end scale point sits on an end node: that node is meant.
      const size_t end = active->item == 0 ? 0 : nodes.size() - 1;
      m_activeIndexPath = ZCKLetteringIndexPath{0, end};
      m_handleType = NodeHandle;
      setSelectionToIndexPath(*m_activeIndexPath);
      return true;
    }
    if (hits(ScaleMagnitude, scale->controlPoint1(), p) || hits(ScaleMagnitude, scale->controlPoint2(), p)) {
      m_handleType = ScaleMagnitude;
      return true;
    }
  }
  for (size_t i = 0; i < scales.size(); ++i) {
    Ref<MutablePathNode> scale = pathNodeForScaleValue(scales[i]);
    int64_t type = -1;
    // Location is tried before magnitude, so it wins where the handles overlap on a small scale
    // value. An end scale point skips the location test, which leaves a press there to the node
    // loop below.
    if (scaleIndexIsMoveable(i) && hits(ScaleLocation, scale->location(), p))
      type = ScaleLocation;
    else if (hits(ScaleMagnitude, scale->controlPoint1(), p) || hits(ScaleMagnitude, scale->controlPoint2(), p))
      type = ScaleMagnitude;
    if (type < 0) continue;
    m_activeIndexPath = ZCKLetteringIndexPath{1, i};
    m_handleType = type;
    setSelectionToIndexPath(*m_activeIndexPath);
    redisplayEditor();
    return true;
  }
  for (size_t n = 0; n < nodes.size(); ++n)
    if (hits(NodeHandle, nodes[n]->location(), p)) {
      m_activeIndexPath = ZCKLetteringIndexPath{0, n};
      m_handleType = NodeHandle;
      updateSelectionTogglingIndex(shouldToggleSelection());
      redisplayEditor();
      return true;
    }
  if (shouldAddNewNode() && addNewNode(p)) return true;
  // This must come before the selection is cleared, as it redraws only if something was active.
  if (m_activeIndexPath) redisplayEditor();
  clearSelection();
  return false;
}

// ---- Drags ------------------------------------------------------------------------------

void ZCKEditorReshapeLetteringPathAffordance::continueDrag(Point q) {
  if (!ZCKIsFinitePoint(q)) return;
  // The drag methods use the stored index path without checking that it is set, so a stale or
  // absent one has to be stopped here.
  const auto active = activeIndexPath();
  if (!active) return;
  if (active->section == 0)
    continueDragOfPathNode(q);
  else
    continueDragOfScalePoint(q);
}

void ZCKEditorReshapeLetteringPathAffordance::writeLayoutPath(MutablePath* path) {
  if (Lettering* l = lettering(); l && path) l->replaceLayoutPath(path->bezierPath().get());
}

void ZCKEditorReshapeLetteringPathAffordance::continueDragOfPathNode(Point q) {
  Lettering* l = lettering();
  Ref<MutablePath> path = reshapingPath();
  if (!l || !path) return;
  const Point local = l->convertPointToElement(q);
  const auto& nodes = path->nodes();
  auto* node = dynamic_cast<MutablePathNode*>(nodes[m_activeIndexPath->item].get());
  if (!node || !ZCKIsFinitePoint(local)) return;
  // The anchor is the first node that isn't selected, since it should stay still on the page
  // during the drag. If all nodes are selected, the frame's origin serves instead.
  Point anchor = l->frame().origin;
  for (size_t n = 0; n < nodes.size(); ++n)
    if (!m_selectedIndexPaths.count({0, n})) {
      anchor = nodes[n]->location();
      break;
    }
  switch (m_handleType) {
    case ControlPoint2:
      node->changeControlPoint2KeepingControlPoint1Symmetric(local, false);
      nodeAtIndexPathDidChange(*m_activeIndexPath, 2);
      break;
    case ControlPoint1:
      node->changeControlPoint1KeepingControlPoint2Symmetric(local, false);
      nodeAtIndexPathDidChange(*m_activeIndexPath, 1);
      break;
    case NodeHandle: {
      Point d = ZVSubtractPoint(local, node->location());
      ZCKOperator* op = operatorObject();
      ZCKOperatorDelegate* delegate = op ? op->delegate() : nullptr;
      if (ZCKSmartGridSnapper* snapper = delegate ? delegate->smartGridSnapperForOperator(op) : nullptr) {
        // The snapper is given page coordinates, so the offset is turned by the element's angle,
        // snapped and turned back. If the turn takes (10, 0) to (0, 10) and snapping makes that
        // (0, 12), the nodes move by (12, 0) in the element.
        const double angle = l->angle();
        Point turned = PointApplyAffineTransform(d, zvdetail::rotationAroundPoint(angle, {0, 0}));
        turned = snapper->guideDragOfPoint(l->convertPointFromElement(node->location()), turned);
        const Point back = PointApplyAffineTransform(turned, zvdetail::rotationAroundPoint(-angle, {0, 0}));
        if (ZCKIsFinitePoint(back)) d = back;
      }
      // The selected nodes all move by the same offset, which keeps their spacing.
      for (size_t n = 0; n < nodes.size(); ++n) {
        if (!m_selectedIndexPaths.count({0, n})) continue;
        if (auto* moving = dynamic_cast<MutablePathNode*>(nodes[n].get())) {
          moving->changeLocation(ZVAddPoint(moving->location(), d));
          nodeAtIndexPathDidChange({0, n}, 0);
        }
      }
      break;
    }
    default: break;
  }
  // Replacing the path can change the frame, and with it where element coordinates fall on the
  // page. The anchor's page position is therefore taken before and after the write, and the centre
  // moves by the difference. If the anchor goes from (100, 50) to (104, 50), a centre at (200, 80)
  // moves to (196, 80).
  const Point before = l->convertPointFromElement(anchor);
  writeLayoutPath(path.get());
  const Point after = l->convertPointFromElement(anchor);
  const Point c = l->center();
  const Point moved{c.x + before.x - after.x, c.y + before.y - after.y};
  if (ZCKIsFinitePoint(moved) && moved != c) l->moveToPoint(moved);
  redisplayEditor();
}

void ZCKEditorReshapeLetteringPathAffordance::continueDragOfScalePoint(Point q) {
  Lettering* l = lettering();
  const size_t index = m_activeIndexPath->item;
  if (!l || index >= l->scalePoints().size() || !l->layoutPath()) return;
  Point value = l->scalePoints()[index];
  Ref<MutablePathNode> scale = pathNodeForScaleValue(value);
  const Point local = l->convertPointToElement(q);
  if (!ZCKIsFinitePoint(local)) return;
  // The handle lies half the height away from the path, so the distance is doubled: a pointer at y
  // 88 with the point at y 100 gives 24. The absolute value lets either handle be dragged, even
  // across the path.
  if (m_handleType == ScaleMagnitude) value.y = 2 * std::fabs(local.y - scale->location().y);
  // The limits keep an inner scale point off 0 and 1, where it would count as an end and could no
  // longer be moved. A drag to 0.98 stops at 0.95.
  if (m_handleType == ScaleLocation && scaleIndexIsMoveable(index))
    value.x = std::clamp(l->layoutPath()->parameterAtPoint(local), 0.05, 0.95);
  if (!ZCKIsFinitePoint(value)) return;
  l->changeScalePointValueAtIndexToPoint(index, value);
  redisplayEditor();
}

// ---- Insertion and deletion -------------------------------------------------------------

bool ZCKEditorReshapeLetteringPathAffordance::addNewPathNode(Point p) {
  Ref<MutablePath> path = reshapingPath();
  if (!path || !ZCKIsFinitePoint(p)) return false;
  Ref<ZVBezierPath> bezier = path->bezierPath();
  if (!bezier->isStrokeHitByPoint(p)) return false;
  const int32_t segment = bezier->segmentHitByPoint(p);
  // The segment number becomes the index of the new node, so a hit on segment 2 puts it between
  // the old nodes 1 and 2. Zero or less names no segment to split.
  if (segment <= 0) return false;
  const size_t index = std::min(size_t(segment), path->nodes().size());
  m_activeIndexPath = ZCKLetteringIndexPath{0, index};
  Ref<MutablePathNode> node = MutablePathNode::nodeWithPoint(p);
  path->insertNodeAtIndex(node.get(), index);
  path->convertNodeToFullCurve(node.get());
  writeLayoutPath(path.get());
  m_handleType = NodeHandle;
  setSelectionToIndexPath(*m_activeIndexPath);
  redisplayEditor();
  return true;
}

bool ZCKEditorReshapeLetteringPathAffordance::addNewScaleNode(Point p) {
  Lettering* l = lettering();
  if (!l || !l->layoutPath() || !ZCKIsFinitePoint(p)) return false;
  Ref<Font> font = l->font();
  // A new scale point starts at the font's own size, or at 12 without a font.
  const double size = font ? font->pointSize() : 12;
  l->insertScalePointValue({l->layoutPath()->parameterAtPoint(p), size});
  redisplayEditor();
  return true;
}

void ZCKEditorReshapeLetteringPathAffordance::deleteItem(Object*) {
  Lettering* l = lettering();
  const auto active = activeIndexPath();
  if (l && active && active->section == 1) {
    l->removeScalePointValueAtIndex(active->item);
  } else if (l && active && active->section == 0) {
    Ref<MutablePath> path = reshapingPath();
    // The end nodes are kept: of four nodes, only 1 and 2 can be deleted. Adding 1 to the item,
    // rather than subtracting it from the size, avoids unsigned wraparound.
    if (path && active->item > 0 && active->item + 1 < path->nodes().size()) {
      path->deleteNode(path->nodes()[active->item].get());
      writeLayoutPath(path.get());
    }
  }
  // Items after a deleted one move down by one, so the old index paths could name other items.
  clearSelection();
  redisplayEditor();
}

void ZCKEditorReshapeLetteringPathAffordance::draw() {
  // The path is stroked first so that the handles are drawn over it.
  if (Ref<MutablePath> path = reshapingPath()) strokePath(path.get());
  drawHandles();
}

}  // namespace vg
