/*
 * Edits the nodes of an element's paths by pointer and by command. The active node and the
 * selection are kept as pairs of path and node index, not as pointers, so they can be looked up
 * again after the cached paths are refreshed, provided the order of paths and nodes holds. hitTest
 * decides what a press means, beginDrag carries out a pending insertion, and continueDrag moves
 * nodes if there is an active index path, otherwise a whole path. Edits change the cached mutable
 * nodes in place and then call pathsHaveReshaped().
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKEditorReshapeAffordance.h"

#include <algorithm>

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Guides/ZCKSmartGridSnapper.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKAffordanceGeometry.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKTailHandleGeometry.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKReshapeEditing.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKElementEditor.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKElementEditorAppKitInterface.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentWindow/Arranging/ZCKSmartArranger.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Element.h"
#include "Dozoruzidov/ZVDarevEro/Model/Path.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVAffineTransform.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Platform/Graphics/AffineTransform.h"

namespace vg {

VG_DEFINE_CLASS(ZCKEditorReshapeAffordance)

void ZCKEditorReshapeAffordance::initWithOperator(ZCKOperator* op) {
  ZCKOperatorAffordance::initWithOperator(op);
  setTag(ZCKEditorReshapeAffordanceTag);
}

ZCKElementEditor* ZCKEditorReshapeAffordance::editor() const { return dynamic_cast<ZCKElementEditor*>(operatorObject()); }
Element* ZCKEditorReshapeAffordance::element() const { return ZCKAffordanceSupport::elementOfOperator(operatorObject()); }

bool ZCKEditorReshapeAffordance::isValid() const {
  ZCKElementEditor* e = editor();
  return e && e->reshapingPath();
}

std::vector<Ref<MutablePath>>& ZCKEditorReshapeAffordance::cachedPaths() {
  // Filled on first use and then shared, so the edits of one step all work on the same path
  // objects.
  if (!m_cachedPaths) m_cachedPaths = reshapeablePaths();
  return *m_cachedPaths;
}

void ZCKEditorReshapeAffordance::forEachReshapeableNode(
    const std::function<void(const PathNode* node, bool selected)>& visit) const {
  // Being const, this asks for the paths anew instead of filling the cache. The selection is
  // matched by index, so both lists must have the same order.
  const auto paths = reshapeablePaths();
  for (size_t i = 0; i < paths.size(); ++i) {
    const auto& nodes = paths[i]->nodes();
    for (size_t n = 0; n < nodes.size(); ++n) visit(nodes[n].get(), m_selectedIndexPaths.count({i, n}) > 0);
  }
}

std::vector<Ref<MutablePath>> ZCKEditorReshapeAffordance::reshapedPaths() {
  // The references are copied out before the refresh, so the caller's list does not depend on what
  // happens to the cache.
  std::vector<Ref<MutablePath>> paths = cachedPaths();
  refreshCache();
  return paths;
}

Ref<ZVBezierPath> ZCKEditorReshapeAffordance::bezierPath() {
  Ref<ZVBezierPath> out = ZVBezierPath::bezierPath();
  for (const auto& p : cachedPaths()) out->appendBezierPath(p->bezierPath().get());
  return out;
}

Rect ZCKEditorReshapeAffordance::rectForHandleTypeAtPoint(int64_t type, Point p) const {
  const Size s = sizeForHandleType(type);
  // Centres the handle on the point: a size of 8 by 6 at (10, 10) gives an origin of (6, 7).
  return {{p.x - s.width / 2, p.y - s.height / 2}, s};
}

Rect ZCKEditorReshapeAffordance::extent() const {
  // Starting from the null rectangle lets the first node set the extent; without nodes it stays
  // null.
  Rect r = RectNull;
  const std::vector<Ref<MutablePath>> paths = reshapeablePaths();
  for (size_t i = 0; i < paths.size(); ++i) {
    const auto& nodes = paths[i]->nodes();
    for (size_t n = 0; n < nodes.size(); ++n) {
      r = RectUnion(r, rectForHandleTypeAtPoint(NodeHandle, nodes[n]->location()));
      // Control points count for the active node alone, so a change of active node changes the
      // extent even when no node moves.
      if (m_activeIndexPath && m_activeIndexPath->path == i && m_activeIndexPath->node == n) {
        r = RectUnion(r, rectForHandleTypeAtPoint(ControlPoint1Handle, nodes[n]->controlPoint1()));
        r = RectUnion(r, rectForHandleTypeAtPoint(ControlPoint2Handle, nodes[n]->controlPoint2()));
      }
    }
  }
  return r;
}

void ZCKEditorReshapeAffordance::redisplayEditor() { ZCKAffordanceSupport::redisplay(operatorObject()); }

Point ZCKEditorReshapeAffordance::convertPointToElement(Point p) const {
  Element* e = element();
  return e ? e->convertPointToElement(p) : p;
}

Point ZCKEditorReshapeAffordance::convertPointFromElement(Point p) const {
  Element* e = element();
  return e ? e->convertPointFromElement(p) : p;
}

// ---- Nodes and selection ----------------------------------------------------------------

bool ZCKEditorReshapeAffordance::indexPathExists(const ZCKNodeIndexPath& ip) {
  auto& paths = cachedPaths();
  // The path index is checked first, as the second test already uses it to reach into the list.
  return ip.path < paths.size() && ip.node < paths[ip.path]->nodes().size();
}

MutablePathNode* ZCKEditorReshapeAffordance::pathNodeAtIndexPath(const ZCKNodeIndexPath& ip) {
  if (!indexPathExists(ip)) return nullptr;
  // The pointer is borrowed from the cached path and must not be kept across a refresh. It is null
  // for a stale index or a node that is not mutable.
  return dynamic_cast<MutablePathNode*>(cachedPaths()[ip.path]->nodes()[ip.node].get());
}

MutablePathNode* ZCKEditorReshapeAffordance::activeNode() {
  return m_activeIndexPath ? pathNodeAtIndexPath(*m_activeIndexPath) : nullptr;
}

MutablePath* ZCKEditorReshapeAffordance::activePath() {
  auto& paths = cachedPaths();
  std::optional<size_t> index;
  // The active node decides the path; without one, the first entry of the selection does.
  // deleteNodes and alignSelection repeat this choice for their path index and must stay in step
  // with it.
  if (m_activeIndexPath)
    index = m_activeIndexPath->path;
  else if (!m_selectedIndexPaths.empty())
    index = m_selectedIndexPaths.begin()->path;
  return index && *index < paths.size() ? paths[*index].get() : nullptr;
}

std::vector<MutablePathNode*> ZCKEditorReshapeAffordance::selectedPathNodes() {
  std::vector<MutablePathNode*> out;
  // Entries whose node no longer exists are passed over, so the result can be shorter than the
  // selection.
  for (const auto& ip : m_selectedIndexPaths)
    if (MutablePathNode* n = pathNodeAtIndexPath(ip)) out.push_back(n);
  return out;
}

std::vector<MutablePathNode*> ZCKEditorReshapeAffordance::selectedNodesInPath(size_t pathIndex) {
  std::vector<MutablePathNode*> out;
  for (const auto& ip : m_selectedIndexPaths)
    if (ip.path == pathIndex)
      if (MutablePathNode* n = pathNodeAtIndexPath(ip)) out.push_back(n);
  return out;
}

MutablePathNode* ZCKEditorReshapeAffordance::unselectedNodeInPath(size_t pathIndex) {
  auto& paths = cachedPaths();
  if (pathIndex >= paths.size()) return nullptr;
  const auto& nodes = paths[pathIndex]->nodes();
  // Gives the first node outside the selection, which a node drag uses as its fixed point; null
  // means that the whole path is selected or the index is out of range.
  for (size_t n = 0; n < nodes.size(); ++n)
    if (!m_selectedIndexPaths.count({pathIndex, n})) return dynamic_cast<MutablePathNode*>(nodes[n].get());
  return nullptr;
}

void ZCKEditorReshapeAffordance::updateSelectionTogglingIndex(bool toggle) {
  if (!m_activeIndexPath) return;
  const ZCKNodeIndexPath ip = *m_activeIndexPath;
  // Toggling adds or removes the active node. Otherwise a node that is already selected leaves the
  // selection alone, so a group can be dragged by any of its members: with nodes 1 and 2 selected,
  // pressing 1 keeps both, while pressing 3 selects just 3.
  if (toggle) {
    if (!m_selectedIndexPaths.erase(ip)) m_selectedIndexPaths.insert(ip);
  } else if (!m_selectedIndexPaths.count(ip)) {
    m_selectedIndexPaths = {ip};
  }
}

// ---- Hit test ---------------------------------------------------------------------------

QString ZCKEditorReshapeAffordance::undoActionName() const {
  // The flag is set by beginDrag when a node was really inserted and cleared by the next hit test.
  return m_insertedThisPress ? QStringLiteral("Add Node") : QStringLiteral("Reshape");
}

bool ZCKEditorReshapeAffordance::hitTest(Point p) {
  // State of the last press is dropped first, even for a point that is then refused, so an old
  // insertion cannot be carried out by a later drag.
  m_pendingInsertion.reset();
  m_insertedThisPress = false;
  if (!ZCKIsFinitePoint(p)) return false;
  const double scale = operatorScale();
  auto hits = [&](Point at) { return handleRectContainsPoint(rectForHandleTypeAtPoint(NodeHandle, at), p, scale); };
  // The active node's handles come first, so its control points stay within reach when they lie
  // over another node.
  if (MutablePathNode* node = activeNode()) {
    // Indexed by handle type, so the order must follow the values from NodeHandle to
    // ControlPoint2Handle.
    const Point points[] = {node->location(), node->controlPoint1(), node->controlPoint2()};
    for (int64_t type = NodeHandle; type <= ControlPoint2Handle; ++type) {
      // Control points show only on a node whose handles may be edited.
      if (type != NodeHandle && !canEditHandlesOfNodeAtIndexPath(*m_activeIndexPath)) break;
      if (hits(points[type])) {
        m_handleType = type;
        return true;
      }
    }
  }
  auto& paths = cachedPaths();
  std::optional<size_t> pathUnderPointer;
  for (size_t i = 0; i < paths.size(); ++i) {
    // No early exit here: a node of any path takes precedence over a path's area, and among
    // overlapping paths the last one wins.
    if (paths[i]->isUnderPoint(p)) pathUnderPointer = i;
    const auto& nodes = paths[i]->nodes();
    for (size_t n = 0; n < nodes.size(); ++n)
      if (hits(nodes[n]->location())) {
        m_activeIndexPath = ZCKNodeIndexPath{i, n};
        m_handleType = NodeHandle;
        updateSelectionTogglingIndex(shouldToggleSelection());
        redisplayEditor();
        return true;
      }
  }
  // The hit test just notes the point; the node itself is inserted in beginDrag, so testing a
  // point changes no path.
  if (shouldAddNewNode())
    for (const auto& path : paths)
      if (path->bezierPath()->isStrokeHitByPoint(p)) {
        m_pendingInsertion = p;
        return true;
      }
  m_selectedIndexPaths.clear();
  // Called while the active node is still set, so extent() still covers its control point handles.
  if (m_activeIndexPath) redisplayEditor();
  m_activeIndexPath.reset();
  if (pathUnderPointer) {
    const size_t count = paths[*pathUnderPointer]->nodes().size();
    // A press on the path away from its nodes selects all of them and leaves no active node, which
    // makes the coming drag move the whole path.
    for (size_t n = 0; n < count; ++n) m_selectedIndexPaths.insert({*pathUnderPointer, n});
    redisplayEditor();
    return true;
  }
  return false;
}

bool ZCKEditorReshapeAffordance::addNewNode(Point p) {
  auto& paths = cachedPaths();
  for (size_t i = 0; i < paths.size(); ++i) {
    // The first path that accepts the point gets the node; the later ones are not tried.
    const std::optional<size_t> index = ZCKReshapeEditing::insertNodeOnStroke(paths[i].get(), p);
    if (!index) continue;
    // Set before pathsHaveReshaped(), so the active index already names the new node when the
    // change is reported.
    m_activeIndexPath = ZCKNodeIndexPath{i, *index};
    pathsHaveReshaped();
    m_handleType = NodeHandle;
    m_selectedIndexPaths = {*m_activeIndexPath};
    redisplayEditor();
    return true;
  }
  return false;
}

void ZCKEditorReshapeAffordance::toggleNodeAtIndexPath(const ZCKNodeIndexPath& ip) {
  if (!indexPathExists(ip)) return;
  redisplayEditor();
  // The node becomes active but the selection stays as it is.
  m_activeIndexPath = ip;
  ZCKReshapeEditing::cycleNodeKind(cachedPaths()[ip.path].get(), ip.node);
  nodeAtIndexPathDidChange(ip, KindChanged);
  pathsHaveReshaped();
  redisplayEditor();
}

// ---- Drags ------------------------------------------------------------------------------

void ZCKEditorReshapeAffordance::beginDrag(Point p) {
  // The insertion runs ahead of the base class's press handling. When it succeeds the new node is
  // active, and the same press goes on to drag it.
  if (m_pendingInsertion) {
    m_insertedThisPress = addNewNode(*m_pendingInsertion);
    m_pendingInsertion.reset();
  }
  ZCKOperatorAffordance::beginDrag(p);
  // A path drag measures its steps in element coordinates, so the start point has to be converted
  // as well.
  if (!m_activeIndexPath) m_currentPoint = convertPointToElement(p);
}

void ZCKEditorReshapeAffordance::continueDrag(Point p) {
  if (!ZCKIsFinitePoint(p)) return;
  // Each step works on refreshed paths; node pointers from an earlier step must not be used here.
  refreshCache();
  if (m_activeIndexPath)
    continueDragOfNode(p);
  else
    continueDragOfPath(p);
}

void ZCKEditorReshapeAffordance::writeBackKeepingAnchor(Point anchor) {
  Element* e = element();
  // Reshaping can change how element coordinates map to the page, so the anchor's page position is
  // taken before and after, and the element's centre moves by the difference. If the anchor went
  // from (100, 50) to (96, 50), a centre at (200, 200) moves to (204, 200) and the anchor is back
  // in place.
  const Point before = convertPointFromElement(anchor);
  pathsHaveReshaped();
  if (!e) return;
  const Point after = convertPointFromElement(anchor);
  const Point c = e->center();
  const Point moved{c.x + before.x - after.x, c.y + before.y - after.y};
  if (ZCKIsFinitePoint(moved) && moved != c) e->moveToPoint(moved);
}

void ZCKEditorReshapeAffordance::continueDragOfNode(Point q) {
  const Point local = convertPointToElement(q);
  MutablePath* path = activePath();
  MutablePathNode* node = activeNode();
  if (!path || !node || !ZCKIsFinitePoint(local)) return;
  const ZCKNodeIndexPath active = *m_activeIndexPath;
  // Dropping colinearity has to come before the control point changes below, so that they already
  // work on a node with independent handles.
  if (!keepControlPointsColinear() && node->type() == PathNodeFullCurve && node->colinear()) {
    node->changeColinear(false);
    nodeAtIndexPathDidChange(active, KindChanged);
  }
  const bool symmetric = keepControlPointsSymmetric();
  // The anchor is a node that this drag does not move, read before any change. With every node
  // selected, the element's own origin serves instead.
  MutablePathNode* anchorNode = unselectedNodeInPath(active.path);
  const Point anchor = anchorNode ? anchorNode->location() : Point{0, 0};
  switch (m_handleType) {
    case ControlPoint1Handle:
      node->changeControlPoint1KeepingControlPoint2Symmetric(local, symmetric);
      nodeAtIndexPathDidChange(active, ControlPoint1Changed);
      break;
    case ControlPoint2Handle:
      node->changeControlPoint2KeepingControlPoint1Symmetric(local, symmetric);
      nodeAtIndexPathDidChange(active, ControlPoint2Changed);
      break;
    default: {
      // The step is the way from the active node to the pointer, and the selected nodes share it.
      // With the active node at (10, 10) and the pointer at (15, 12), another selected node at
      // (30, 0) goes to (35, 2).
      Point d = ZVSubtractPoint(local, node->location());
      ZCKOperator* op = operatorObject();
      ZCKOperatorDelegate* delegate = op ? op->delegate() : nullptr;
      if (ZCKSmartGridSnapper* snapper = delegate ? delegate->smartGridSnapperForOperator(op) : nullptr) {
        Element* e = element();
        const double angle = e ? e->angle() : 0;
        // The snapper gets a page position and so needs the step in page directions: it is turned
        // by the element's angle, adjusted and turned back. The rotation is about (0, 0) because a
        // step has no position.
        Point turned = PointApplyAffineTransform(d, zvdetail::rotationAroundPoint(angle, {0, 0}));
        turned = snapper->guideDragOfPoint(convertPointFromElement(node->location()), turned);
        const Point back = PointApplyAffineTransform(turned, zvdetail::rotationAroundPoint(-angle, {0, 0}));
        if (ZCKIsFinitePoint(back)) d = back;
      }
      const auto& nodes = path->nodes();
      for (size_t n = 0; n < nodes.size(); ++n) {
        // Nodes selected in other paths stay where they are.
        if (!m_selectedIndexPaths.count({active.path, n})) continue;
        auto* moving = dynamic_cast<MutablePathNode*>(nodes[n].get());
        if (!moving) continue;
        moving->changeLocation(ZVAddPoint(moving->location(), d));
        nodeAtIndexPathDidChange({active.path, n}, LocationChanged);
      }
      break;
    }
  }
  writeBackKeepingAnchor(anchor);
  redisplayEditor();
}

void ZCKEditorReshapeAffordance::continueDragOfPath(Point q) {
  const Point local = convertPointToElement(q);
  MutablePath* path = activePath();
  if (!path || !ZCKIsFinitePoint(local) || !ZVPointIsValid(m_currentPoint)) return;
  // Unlike a node drag, each step counts from the previous pointer position, so m_currentPoint
  // must be moved on below or the distance would be added again.
  const Point d = ZVSubtractPoint(local, m_currentPoint);
  for (const auto& n : path->nodes())
    if (auto* node = dynamic_cast<MutablePathNode*>(n.get())) node->changeLocation(ZVAddPoint(node->location(), d));
  m_currentPoint = local;
  pathsHaveReshaped();
  redisplayEditor();
}

// ---- Actions ----------------------------------------------------------------------------

void ZCKEditorReshapeAffordance::deleteNodes(Object*) {
  if (m_selectedIndexPaths.empty()) return;
  MutablePath* path = activePath();
  if (!path) return;
  const size_t pathIndex = m_activeIndexPath ? m_activeIndexPath->path : m_selectedIndexPaths.begin()->path;
  std::vector<size_t> indexes;
  // Node indexes have meaning within one path only, so entries of other paths are left out and
  // stay selected.
  for (const auto& ip : m_selectedIndexPaths)
    if (ip.path == pathIndex) indexes.push_back(ip.node);
  ZCKAffordanceSupport::performAsUndoStep(operatorObject(), QStringLiteral("Delete Node"), [&] {
    // If the nodes cannot be deleted, the selection and the active node are left untouched.
    if (!ZCKReshapeEditing::deleteNodes(path, indexes)) return;
    for (size_t n : indexes) m_selectedIndexPaths.erase({pathIndex, n});
    // Redisplayed before the active node is cleared, while extent() can still take its control
    // points into account.
    redisplayEditor();
    m_activeIndexPath.reset();
    pathsHaveReshaped();
  });
}

bool ZCKEditorReshapeAffordance::validateUserInterfaceItem(const QString& action, Object* item) {
  if (action == QLatin1String("delete:")) return !m_selectedIndexPaths.empty();
  return ZCKOperatorAffordance::validateUserInterfaceItem(action, item);
}

bool ZCKEditorReshapeAffordance::alignSelection(int64_t alignment) {
  // The range check guards the cast to ZCKAlignment below. The count of two spans all paths,
  // whereas the alignment takes the nodes of one path.
  if (m_selectedIndexPaths.size() < 2 || alignment < 0 || alignment > 5) return false;
  MutablePath* path = activePath();
  if (!path) return false;
  const size_t pathIndex = m_activeIndexPath ? m_activeIndexPath->path : m_selectedIndexPaths.begin()->path;
  ZCKSmartArranger::alignPathNodes(selectedNodesInPath(pathIndex), ZCKAlignment(alignment));
  pathsHaveReshaped();
  return true;
}

bool ZCKEditorReshapeAffordance::nudgeSelection(int direction) {
  if (m_selectedIndexPaths.empty() || direction < 0 || direction > 3) return false;
  ZCKOperator* op = operatorObject();
  auto* iface = op ? dynamic_cast<ZCKElementEditorInterface*>(op->platformInterface()) : nullptr;
  const double factor = iface ? iface->nudgeFactor() : 1.0;
  // Ordered up, down, left, right, with y growing downward; the check above keeps the index in
  // range. Direction 3 with a factor of 10 gives (10, 0).
  static constexpr Point offsets[] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
  const Point d = ZVScalePoint(offsets[direction], factor);
  // Here the selected nodes of all paths move, not just those of the active one.
  for (MutablePathNode* node : selectedPathNodes()) node->changeLocation(ZVAddPoint(node->location(), d));
  pathsHaveReshaped();
  return true;
}

void ZCKEditorReshapeAffordance::draw() {
  // Outlines first, so that the handles lie on top of them.
  for (const auto& p : reshapeablePaths()) strokePath(p.get());
  drawHandles();
}

}  // namespace vg
