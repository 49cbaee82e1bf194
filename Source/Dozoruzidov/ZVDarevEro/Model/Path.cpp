/*
 * Holds a shape as a list of nodes and converts it to and from the kit's Bezier path. Bounds, hit
 * tests, transforms and boolean operations work on the form that bezierPath() builds and caches,
 * and new shapes come back through pathFromBezierPath as mutable paths. Changes to the node list
 * set m_cacheDirty, while changes inside a node are noticed through its own dirty flag, which
 * checkDirty collects. Any new operation that alters the list or the closed flag must therefore
 * mark or drop the cache.
 */
#include "Dozoruzidov/ZVDarevEro/Model/Path.h"

#include <algorithm>

#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVAffineTransform.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/StringFormat.h"

namespace vg {

VG_DEFINE_CLASS(Path)
VG_DEFINE_CLASS(MutablePath)

namespace {

// Control point 1 is the handle of the segment arriving at a node, control point 2 that of the
// segment leaving it.
bool usesControlPoint1(int32_t type) { return type == PathNodeSemiCurveIn || type == PathNodeFullCurve; }
bool usesControlPoint2(int32_t type) { return type == PathNodeSemiCurveOut || type == PathNodeFullCurve; }
bool isKnownType(int32_t type) { return type >= PathNodeCorner && type <= PathNodeFullCurve; }

// One segment from a to b as the node types ask for it.
void appendSegment(ZVBezierPath& path, const PathNode& a, const PathNode& b) {
  // Nothing is appended for an unknown node type, so the next segment that is drawn starts from
  // the point reached before it.
  if (!isKnownType(a.type()) || !isKnownType(b.type())) return;
  bool out = usesControlPoint2(a.type()), in = usesControlPoint1(b.type());
  if (!out && !in) {
    path.lineToPoint(b.location());
    return;
  }
  // A missing handle collapses onto its own end point. pathFromBezierPath relies on this when it
  // reads a first control point equal to the start as no outgoing handle.
  Point c1 = out ? a.controlPoint2() : a.location();
  Point c2 = in ? b.controlPoint1() : b.location();
  path.curveToPointControlPoint1ControlPoint2(b.location(), c1, c2);
}

Point locationOrOrigin(const PathNode* node) { return node ? node->location() : Point{}; }

}  // namespace

// ---- Path --------------------------------------------------------------------------

Path::Path() { m_nodes.reserve(4); }

Path& Path::initWithRect(const Rect& rect) {
  m_nodes.clear();
  const Point corners[4] = {{RectGetMinX(rect), RectGetMinY(rect)},
                            {RectGetMaxX(rect), RectGetMinY(rect)},
                            {RectGetMaxX(rect), RectGetMaxY(rect)},
                            {RectGetMinX(rect), RectGetMaxY(rect)}};
  for (Point p : corners) m_nodes.push_back(PathNode::nodeWithPoint(p));
  m_closed = true;
  m_cacheDirty = true;
  return *this;
}

Path& Path::initWithStartPointEndPoint(Point start, Point end) {
  m_nodes.clear();
  for (Point p : {start, end}) {
    // The class comes from pathNodeClass(), so a mutable path gets nodes that its editing
    // operations can change.
    Ref<PathNode> node = dynamicCast<PathNode>(pathNodeClass().createInstance());
    node->initWithPoint(p);
    m_nodes.push_back(node);
  }
  m_closed = false;
  m_cacheDirty = true;
  return *this;
}

void Path::insertObjectInNodesAtIndex(PathNode* node, size_t index) {
  // An index equal to the size is valid and appends, which is how addNode works.
  if (!node || index > m_nodes.size()) return;
  m_nodes.insert(m_nodes.begin() + ptrdiff_t(index), Ref<PathNode>(node));
  m_cacheDirty = true;
}

void Path::removeObjectFromNodesAtIndex(size_t index) {
  if (index >= m_nodes.size()) return;
  m_nodes.erase(m_nodes.begin() + ptrdiff_t(index));
  m_cacheDirty = true;
}

PathNode* Path::nodeAfterNode(const PathNode* node) const {
  auto it = std::find_if(m_nodes.begin(), m_nodes.end(), [&](const Ref<PathNode>& n) { return n.get() == node; });
  if (!node || it == m_nodes.end()) return nullptr;
  if (++it != m_nodes.end()) return it->get();
  // In a closed path with a single node, that node is its own neighbour.
  return m_closed ? m_nodes.front().get() : nullptr;
}

PathNode* Path::nodeBeforeNode(const PathNode* node) const {
  auto it = std::find_if(m_nodes.begin(), m_nodes.end(), [&](const Ref<PathNode>& n) { return n.get() == node; });
  if (!node || it == m_nodes.end()) return nullptr;
  if (it != m_nodes.begin()) return std::prev(it)->get();
  return m_closed ? m_nodes.back().get() : nullptr;
}

bool Path::isStraightLine() const {
  return m_nodes.size() == 2 && m_nodes[0]->type() == PathNodeCorner && m_nodes[1]->type() == PathNodeCorner;
}

Rect Path::bounds() const {
  Ref<ZVBezierPath> path = bezierPath();
  return path ? path->bounds() : RectZero;
}

Rect Path::controlPointBounds() const {
  Rect result = bezierPath()->controlPointBounds();
  if (!m_closed && !m_nodes.empty() && usesControlPoint1(m_nodes.back()->type())) {
    const PathNode& last = *m_nodes.back();
    result = ZVUnionRect(result, ZVMakeRectFromPoints(last.location(), last.controlPoint2()));
  }
  return result;
}

bool Path::isUnderPoint(Point p) const { return bezierPath()->isStrokeHitByPoint(p); }

Ref<MutablePath> Path::applyTransform(const ZVAffineTransform* transform) const {
  // bezierPath() hands out the cached object, so transforming it without a copy would distort this
  // path's own cache. A null transform just converts there and back; the result starts out not
  // editable either way.
  Ref<ZVBezierPath> copy = bezierPath()->copyPath();
  if (transform) copy->transformUsingAffineTransform(transform->transformStruct());
  return pathFromBezierPath(copy.get());
}

namespace {
constexpr int32_t kSubtraction = 0, kIntersection = 1, kUnion = 2;

// A null operand counts as an empty shape.
Ref<ZVBezierPath> bezierFormOf(const Path* path) {
  return path ? path->bezierPath() : ZVBezierPath::bezierPath();
}
}  // namespace

Ref<MutablePath> Path::unionWith(const Path* other) const {
  return pathFromBezierPath(
      bezierPath()->bezierPathWithBooleanOperationWithBezierPath(kUnion, bezierFormOf(other).get()).get());
}

// Operation 0 keeps the receiver's area outside the argument's, whichever way either turns.
Ref<MutablePath> Path::subtractWith(const Path* other) const {
  return pathFromBezierPath(
      bezierPath()->bezierPathWithBooleanOperationWithBezierPath(kSubtraction, bezierFormOf(other).get()).get());
}

Ref<MutablePath> Path::intersectWith(const Path* other) const {
  return pathFromBezierPath(
      bezierFormOf(other)->bezierPathWithBooleanOperationWithBezierPath(kIntersection, bezierPath().get()).get());
}

float Path::angleLeadingFromNode(const PathNode* node) const {
  if (!node) return 0;
  Point target;
  const PathNode* next = nodeAfterNode(node);
  // The direction follows the curve where there is one: first the node's own outgoing handle, then
  // the next node's incoming handle, then the next node itself. A corner at (0,0) before a node
  // whose incoming handle is (10,5) aims at (10,5), wherever that node lies.
  if (usesControlPoint2(node->type())) target = node->controlPoint2();
  else if (next && usesControlPoint1(next->type())) target = next->controlPoint1();
  else target = locationOrOrigin(next);
  return float(ZVAngleBetweenPoints(node->location(), target));
}

float Path::angleLeadingToNode(const PathNode* node) const {
  if (!node) return 0;
  Point target;
  const PathNode* prev = nodeBeforeNode(node);
  // Mirror of angleLeadingFromNode; the angle is still measured from the node, so it points back
  // along the arriving segment.
  if (usesControlPoint1(node->type())) target = node->controlPoint1();
  else if (prev && usesControlPoint2(prev->type())) target = prev->controlPoint2();
  else target = locationOrOrigin(prev);
  return float(ZVAngleBetweenPoints(node->location(), target));
}

bool Path::isEqual(const Object* other) const {
  if (other == this) return true;
  auto* path = dynamic_cast<const Path*>(other);
  return path && isEqualToPath(path);
}

bool Path::isEqualToPath(const Path* other) const {
  if (!other || other->m_nodes.size() != m_nodes.size() || other->m_closed != m_closed) return false;
  // Nodes are compared by position in the list, so the same square started from another corner is
  // not equal.
  for (size_t i = 0; i < m_nodes.size(); ++i) {
    if (!m_nodes[i]->isEqual(other->m_nodes[i].get())) return false;
  }
  return true;
}

QString Path::description() const {
  return stringWithFormat("%@ bounds: %@ nodes: %lu closed: %@", Object::description(), Value(bounds()),
                          uint64_t(m_nodes.size()), m_closed ? "YES" : "NO");
}

Ref<Object> Path::copy() const { return Ref<Object>(const_cast<Path*>(this)); }

Ref<Object> Path::mutableCopy() const { return mutableCopyPath(); }

Ref<MutablePath> Path::mutableCopyPath() const {
  Ref<MutablePath> path = make<MutablePath>();
  path->copyContentsFrom(*this, true);
  return path;
}

void Path::copyContentsFrom(const Path& other, bool mutableNodes) {
  m_nodes.clear();
  for (const Ref<PathNode>& node : other.m_nodes) {
    m_nodes.push_back(mutableNodes ? Ref<PathNode>(node->mutableCopyNode())
                                   : dynamicCast<PathNode>(node->copy()));
  }
  m_editable = other.m_editable;
  m_closed = other.m_closed;
  // The cached Bezier form is not taken over from the other path; the first request builds a new
  // one.
  m_cacheDirty = true;
}

bool Path::checkDirty() const {
  bool dirty = m_cacheDirty || !m_cachedPath;
  // The loop goes on after the first dirty node, since a flag left set would force another rebuild
  // at the next call. As the flags are cleared here, a caller that gets true must rebuild at once;
  // the next call would not report those nodes again.
  for (const Ref<PathNode>& node : m_nodes) {
    if (node->dirty()) {
      dirty = true;
      node->setDirty(false);
    }
  }
  return dirty;
}

Ref<ZVBezierPath> Path::bezierPath() const {
  if (!checkDirty()) return m_cachedPath;
  // A new object is built instead of refilling the old one, so callers still holding the earlier
  // form keep its shape.
  Ref<ZVBezierPath> path = ZVBezierPath::bezierPath();
  if (!m_nodes.empty()) {
    path->moveToPoint(m_nodes.front()->location());
    // Four nodes give four segments when closed, the last running from node 3 to (3 + 1) % 4 = 0,
    // and three when open. Drawing the closing segment explicitly lets it be a curve. The check
    // for an empty list keeps the unsigned size - 1 from wrapping.
    size_t segments = m_closed ? m_nodes.size() : m_nodes.size() - 1;
    for (size_t i = 0; i < segments; ++i) appendSegment(*path, *m_nodes[i], *m_nodes[(i + 1) % m_nodes.size()]);
    if (m_closed) path->closePath();
  }
  m_cacheDirty = false;
  m_cachedPath = path;
  return path;
}

// Works in two passes: the first makes a node for each end point, the second reads the curves
// again and hands their control points to the nodes on either side. A null argument gives an empty
// open path.
Ref<MutablePath> Path::pathFromBezierPath(const ZVBezierPath* bezier) {
  Ref<MutablePath> result = make<MutablePath>();
  if (!bezier) return result;
  std::vector<Ref<PathNode>>& nodes = result->m_nodes;
  int64_t count = bezier->elementCount();
  Point points[3];

  // Nodes of the first subpath; a closing point equal to the start is not kept twice.
  bool started = false;
  Point start;
  for (int64_t i = 0; i < count; ++i) {
    uint64_t type = bezier->elementAtIndexAssociatedPoints(i, points);
    if (type == ZVMoveToBezierPathElement) {
      if (started) break;
      started = true;
      start = points[0];
      nodes.push_back(MutablePathNode::nodeWithPoint(points[0]));
    } else if (type == ZVLineToBezierPathElement) {
      nodes.push_back(MutablePathNode::nodeWithPoint(points[0]));
    } else if (type == ZVCurveToBezierPathElement) {
      nodes.push_back(MutablePathNode::nodeWithPoint(points[2]));
    } else if (type == ZVClosePathBezierPathElement) {
      // A square from bezierPath() arrives as a move to (0,0), lines to three corners, a line back
      // to (0,0) and a close. That makes five nodes, and the fifth is dropped because node 0
      // already stands for it.
      if (nodes.size() > 1 && nodes.back()->location() == start) nodes.pop_back();
      result->m_closed = true;
      break;
    }
  }

  // Handles: element i + 1 is the segment that ends at the node after node i.
  for (size_t i = 0; i < nodes.size(); ++i) {
    // The static casts hold because the first pass creates every node through MutablePathNode.
    auto* a = static_cast<MutablePathNode*>(nodes[i].get());
    bool last = i + 1 == nodes.size();
    if ((last && !result->m_closed) || int64_t(i) + 1 >= count) continue;
    // The closing segment of a closed path ends at node 0, the last segment of an open one at the
    // last node, which has no successor.
    auto* b = static_cast<MutablePathNode*>(nodes[last ? 0 : i + 1].get());
    if (bezier->elementAtIndexAssociatedPoints(int64_t(i) + 1, points) != ZVCurveToBezierPathElement) continue;
    Point c1 = points[0], c2 = points[1];
    auto giveIncoming = [&] {
      b->setControlPoint1(c2);
      // Segments are handled in order, so a node normally receives its incoming handle before its
      // outgoing one. Only node 0 can already be a semi curve out here, when the closing segment
      // reaches it, and it then becomes a full curve.
      b->setType(b->type() == PathNodeSemiCurveOut ? PathNodeFullCurve : PathNodeSemiCurveIn);
    };
    // With no outgoing handle the end node takes the incoming one even if it lies on that node.
    // Otherwise a curve with both control points on its ends would leave no trace in the node
    // types and turn into a line.
    if (c1 == a->location()) {
      giveIncoming();
    } else {
      a->setControlPoint2(c1);
      a->setType(a->type() == PathNodeSemiCurveIn ? PathNodeFullCurve : PathNodeSemiCurveOut);
      if (!(c2 == b->location())) giveIncoming();
    }
  }

  for (const Ref<PathNode>& node : nodes) {
    auto* n = static_cast<MutablePathNode*>(node.get());
    // Handles at (-5,0) and (0,5) around a node at (0,0) form a bend, so the flag is cleared;
    // nodes with handles in line keep the flag they were created with.
    if (n->type() == PathNodeFullCurve && !ZVColinearPoints(n->controlPoint1(), n->location(), n->controlPoint2())) {
      n->setColinear(false);
    }
  }
  result->m_cacheDirty = true;
  return result;
}

std::vector<Ref<MutablePath>> Path::pathsFromBezierPath(const ZVBezierPath* bezier) {
  std::vector<Ref<MutablePath>> result;
  if (!bezier) return result;
  // Each subpath is converted by itself because pathFromBezierPath stops at the second move.
  for (const Ref<ZVBezierPath>& subpath : bezier->subpaths()) result.push_back(pathFromBezierPath(subpath.get()));
  return result;
}

Ref<MutablePath> Path::pathFromLegacyPointArrayCount(const Point points[8], unsigned count) {
  Ref<MutablePath> result = make<MutablePath>();
  if (!points) return result;
  // Slots 0, 2 and 4 are taken for any count; 4 adds slot 6, 5 adds slot 1, 6 adds slot 3, 7 adds
  // slot 5 and 8 adds slot 7. A count of 5 thus uses slots 0, 1, 2, 4 and 6, kept in slot order so
  // the outline runs around the panel.
  const bool used[8] = {true, count >= 5, true, count >= 6, true, count >= 7, count >= 4, count >= 8};
  for (int slot = 0; slot < 8; ++slot) {
    if (used[slot]) result->addNode(PathNode::nodeWithPoint(points[slot]).get());
  }
  result->setClosed(true);
  return result;
}

void Path::encodeWithCoder(Coder& coder) const {
  coder.encodeBoolForKey(m_closed, QStringLiteral("closed"));
  coder.encodeBoolForKey(m_editable, QStringLiteral("editable"));
  // Only the nodes and the two flags are stored; the Bezier form is derived and gets rebuilt after
  // decoding.
  ValueArray nodes;
  nodes.reserve(m_nodes.size());
  for (const Ref<PathNode>& node : m_nodes) nodes.emplace_back(node);
  coder.encodeObjectForKey(makeArray(std::move(nodes)), QStringLiteral("nodes"));
}

Ref<Object> Path::initWithCoder(Coder& coder) {
  m_closed = coder.decodeBoolForKey(QStringLiteral("closed"));
  m_editable = coder.decodeBoolForKey(QStringLiteral("editable"));
  m_nodes.clear();
  if (ArrayPtr nodes = coder.decodeObjectForKey(QStringLiteral("nodes")).array()) {
    for (const Value& v : *nodes) {
      // Entries that are not path nodes are skipped, and a missing array leaves the path empty.
      if (Ref<PathNode> node = v.asRef<PathNode>()) m_nodes.push_back(node);
    }
  }
  m_cacheDirty = true;
  return Ref<Object>(this);
}

// ---- MutablePath -------------------------------------------------------------------

Ref<Object> MutablePath::copy() const {
  // This object can still change, so unlike Path it cannot answer itself as its copy.
  Ref<Path> path = make<Path>();
  path->copyContentsFrom(*this, false);
  return path;
}

void MutablePath::setClosed(bool closed) {
  m_closed = closed;
  // Dropping the form is enough to force a rebuild, since checkDirty treats a missing one as
  // dirty.
  dropCachedPath();
}

void MutablePath::deleteNode(const PathNode* node) {
  // canDeleteNode is not consulted here; a caller that wants to keep at least two nodes asks it
  // first.
  auto it = std::find_if(m_nodes.begin(), m_nodes.end(), [&](const Ref<PathNode>& n) { return n.get() == node; });
  if (it != m_nodes.end()) removeObjectFromNodesAtIndex(size_t(it - m_nodes.begin()));
}

void MutablePath::offsetByDelta(Point delta) {
  for (const Ref<PathNode>& node : m_nodes) {
    // Nothing is marked on the path itself; bezierPath() learns of moved nodes through their own
    // dirty flags.
    if (auto* n = dynamic_cast<MutablePathNode*>(node.get())) n->offsetByDelta(delta);
  }
}

void MutablePath::transformUsingAffineTransform(const ZVAffineTransform* transform) {
  for (const Ref<PathNode>& node : m_nodes) {
    if (auto* n = dynamic_cast<MutablePathNode*>(node.get())) n->transformUsingAffineTransform(transform);
  }
}

void MutablePath::convertNodeToFullCurve(PathNode* node) {
  auto* n = dynamic_cast<MutablePathNode*>(node);
  if (!n || std::find(m_nodes.begin(), m_nodes.end(), Ref<PathNode>(n)) == m_nodes.end()) return;
  const PathNode* prevNode = nodeBeforeNode(n);
  const PathNode* nextNode = nodeAfterNode(n);
  Point location = n->location();
  Point prev = prevNode ? prevNode->location() : location;
  Point next = nextNode ? nextNode->location() : location;

  n->changeType(PathNodeFullCurve);
  Point mid = ZVPointAlongLine(prev, next, 0.5);

  // Starts with a quarter of the span between the neighbours and shortens the handle until it is
  // at most half the distance to the previous node. For neighbours (0,0) and (100,0) and a node at
  // (10,10) the limit is about 14.1, so f climbs to about 0.43 and the handle is 7 long. If the
  // node stands in for its missing neighbour the limit is 0, and the loop ends near 0.5 with a
  // handle of about a hundredth of the span or less.
  double inLimit = ZVDistanceBetweenPoints(prev, location);
  float f = 0.25f;
  Point a;
  for (;;) {
    a = ZVPointAlongLine(prev, next, double(f));
    if (2 * ZVDistanceBetweenPoints(a, mid) <= inLimit) break;
    f = f + 0.01f;
    if (f >= 0.5f) break;
  }

  // The same search from the other side, with f falling from 0.75. In the example the limit is
  // about 90.6, so the first try stands and the handle is 25 long.
  double outLimit = ZVDistanceBetweenPoints(next, location);
  f = 0.75f;
  Point b;
  for (;;) {
    b = ZVPointAlongLine(prev, next, double(f));
    if (2 * ZVDistanceBetweenPoints(b, mid) <= outLimit) break;
    f = f - 0.01f;
    if (f <= 0.5f) break;
  }

  // Subtracting the midpoint leaves pure offsets, which point in opposite directions along the
  // neighbours' line and so keep the curve smooth through the node. The example gives handles at
  // about (3,10) and (35,10).
  n->setControlPoint1(ZVAddPoint(location, ZVSubtractPoint(a, mid)));
  n->setControlPoint2(ZVAddPoint(location, ZVSubtractPoint(b, mid)));
}

void MutablePath::smooth() {
  std::vector<Ref<PathNode>> nodes = m_nodes;
  for (const Ref<PathNode>& node : nodes) {
    // Full curves keep the handles they have. The conversion reads only the neighbours' locations,
    // not their handles, so nodes converted earlier do not affect later ones.
    if (node->type() != PathNodeFullCurve) convertNodeToFullCurve(node.get());
  }
}

void MutablePath::sharpen() {
  for (const Ref<PathNode>& node : m_nodes) {
    auto* n = dynamic_cast<MutablePathNode*>(node.get());
    // The handles that remain have no effect on the outline, because appendSegment ignores them on
    // corner nodes.
    if (n && n->type() != PathNodeCorner) n->changeType(PathNodeCorner);
  }
}

}  // namespace vg
