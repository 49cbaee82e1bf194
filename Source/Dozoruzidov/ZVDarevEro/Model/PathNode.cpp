/*
 * Holds the values of one path node and the rules for editing them. The plain setters store a
 * single value and raise the dirty flag on a real change; the change methods build on them and
 * carry the opposite handle along while the node is colinear. Copies with new storage go through
 * assignValuesFrom, which leaves the flag alone, so they start clean. Neither equality nor the
 * archive takes the flag into account.
 */
#include "Dozoruzidov/ZVDarevEro/Model/PathNode.h"

#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVAffineTransform.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometryKeyedCoding.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/StringFormat.h"

namespace vg {

VG_DEFINE_CLASS(PathNode)
VG_DEFINE_CLASS(MutablePathNode)

namespace {
// Applies to equality only, while the setters compare exactly: moving a point by 0.0005 along one
// axis marks a node dirty although it still equals its former copy.
constexpr double kNodeTolerance = 0.001;
}  // namespace

QString PathNodeTypeName(int32_t type) {
  switch (type) {
    case PathNodeCorner: return QStringLiteral("Corner");
    case PathNodeSemiCurveIn: return QStringLiteral("SemiCurveIn");
    case PathNodeSemiCurveOut: return QStringLiteral("SemiCurveOut");
    case PathNodeFullCurve: return QStringLiteral("FullCurve");
    default: return QString();
  }
}

// ---- PathNode ----------------------------------------------------------------------

Ref<PathNode> PathNode::nodeWithPoint(Point p) {
  Ref<PathNode> node = make<PathNode>();
  node->initWithPoint(p);
  return node;
}

PathNode& PathNode::initWithPoint(Point p) {
  m_type = PathNodeCorner;
  m_location = m_cp1 = m_cp2 = p;
  // Being colinear from the start, a new mutable node pulls out both handles in one symmetric
  // move: at (0, 0), control point 1 set to (3, 4) puts control point 2 at (-3, -4).
  m_colinear = true;
  m_dirty = false;
  return *this;
}

void PathNode::assignValuesFrom(const PathNode& other) {
  m_type = other.m_type;
  m_location = other.m_location;
  m_colinear = other.m_colinear;
  m_cp1 = other.m_cp1;
  m_cp2 = other.m_cp2;
}

// Sharing can stand in for copying because a plain node has no setters for its values. The
// const_cast is needed since Ref points to a non-const object.
Ref<Object> PathNode::copy() const { return Ref<Object>(const_cast<PathNode*>(this)); }

Ref<Object> PathNode::mutableCopy() const { return mutableCopyNode(); }

Ref<MutablePathNode> PathNode::mutableCopyNode() const {
  Ref<MutablePathNode> node = make<MutablePathNode>();
  node->assignValuesFrom(*this);
  return node;
}

Ref<MutablePathNode> PathNode::copyWithFlippedControlPoints() const {
  Ref<MutablePathNode> node = mutableCopyNode();
  // Both values are read from this node, not from the copy, so the first store cannot spoil the
  // second. The plain setters keep a colinear node from recomputing the handle just set.
  node->setControlPoint1(m_cp2);
  node->setControlPoint2(m_cp1);
  // The setters raised the flag if the handles differed, so it is cleared again.
  node->setDirty(false);
  return node;
}

bool PathNode::isEqual(const Object* other) const {
  if (other == this) return true;
  // The cast accepts mutable nodes too, so a mutable and an immutable node with matching values
  // are equal.
  auto* node = dynamic_cast<const PathNode*>(other);
  return node && isEqualToPathNode(node);
}

bool PathNode::isEqualToPathNode(const PathNode* other) const {
  if (!other) return false;
  return m_type == other->m_type && m_colinear == other->m_colinear &&
         ZVEqualPoints(m_location, other->m_location, kNodeTolerance) &&
         ZVEqualPoints(m_cp1, other->m_cp1, kNodeTolerance) && ZVEqualPoints(m_cp2, other->m_cp2, kNodeTolerance);
}

// Points are compared within a tolerance, so only the exact fields take part.
size_t PathNode::hash() const { return size_t(m_type) * 2 + (m_colinear ? 1 : 0); }

QString PathNode::description() const {
  return stringWithFormat("%@\n\ttype: %@\n\tlocation: %@\n\tcp1: %@\n\tcp2: %@", Object::description(),
                          PathNodeTypeName(m_type), Value(m_location), Value(m_cp1), Value(m_cp2));
}

void PathNode::encodeWithCoder(Coder& coder) const {
  coder.encodeInt32ForKey(m_type, QStringLiteral("type"));
  encodeZVPointForKey(coder, m_location, QStringLiteral("location"));
  coder.encodeBoolForKey(m_colinear, QStringLiteral("colinear"));
  encodeZVPointForKey(coder, m_cp1, QStringLiteral("cp1"));
  encodeZVPointForKey(coder, m_cp2, QStringLiteral("cp2"));
}

// Reads the keys that encodeWithCoder writes; a key renamed on one side only would lose its value.
// The fields are stored directly, and the flag is reset because a decoded node has no changes yet.
Ref<Object> PathNode::initWithCoder(Coder& coder) {
  m_type = coder.decodeInt32ForKey(QStringLiteral("type"));
  m_location = decodeZVPointForKey(coder, QStringLiteral("location"));
  m_colinear = coder.decodeBoolForKey(QStringLiteral("colinear"));
  m_cp1 = decodeZVPointForKey(coder, QStringLiteral("cp1"));
  m_cp2 = decodeZVPointForKey(coder, QStringLiteral("cp2"));
  m_dirty = false;
  return Ref<Object>(this);
}

// ---- MutablePathNode ---------------------------------------------------------------

Ref<MutablePathNode> MutablePathNode::nodeWithPoint(Point p) {
  Ref<MutablePathNode> node = make<MutablePathNode>();
  node->initWithPoint(p);
  return node;
}

void MutablePathNode::setType(int32_t type) {
  if (type == m_type) return;
  m_type = type;
  m_dirty = true;
}

void MutablePathNode::setLocation(Point p) {
  if (p == m_location) return;
  m_location = p;
  m_dirty = true;
}

void MutablePathNode::setColinear(bool colinear) {
  if (colinear == m_colinear) return;
  m_colinear = colinear;
  m_dirty = true;
}

void MutablePathNode::setControlPoint1(Point p) {
  if (p == m_cp1) return;
  m_cp1 = p;
  m_dirty = true;
}

void MutablePathNode::setControlPoint2(Point p) {
  if (p == m_cp2) return;
  m_cp2 = p;
  m_dirty = true;
}

// Must not inherit the sharing copy of PathNode: later edits of this node would show through in
// what the caller took for a snapshot.
Ref<Object> MutablePathNode::copy() const {
  Ref<PathNode> node = make<PathNode>();
  node->assignValuesFrom(*this);
  return node;
}

void MutablePathNode::changeType(int32_t type) {
  if (type == m_type) return;
  setType(type);
  // The handles are mirrored only if colinear was off before; a node that was already colinear
  // keeps both handles where they are.
  if (type == PathNodeFullCurve) changeColinear(true);
}

void MutablePathNode::changeColinear(bool colinear) {
  if (colinear == m_colinear) return;
  setColinear(colinear);
  // The flag has to be set first, because the call below leaves control point 2 alone on a node
  // that is not colinear. Passing the current control point 1 keeps that handle in place and only
  // mirrors the other.
  if (colinear) changeControlPoint1KeepingControlPoint2Symmetric(m_cp1, true);
}

void MutablePathNode::changeLocation(Point p) { offsetByDelta(ZVDeltaBetweenPoints(m_location, p)); }

namespace {

// The other handle of a colinear node after one handle moved from `before` to `after`.
Point followingHandle(Point location, Point before, Point after, Point other, bool symmetric) {
  // Point reflection through the node: with the node at (10, 10) and the moved handle at (13, 14),
  // the other lands on (7, 6).
  if (symmetric) return {2 * location.x - after.x, 2 * location.y - after.y};
  float oldAngle = float(ZVAngleBetweenPoints(location, before));
  float newAngle = float(ZVAngleBetweenPoints(location, after));
  // Turning about the node keeps the length of the other handle. With the node at (0, 0), a move
  // from (1, 0) to (0, 1) is a quarter turn, which takes the other handle from (-2, 0) to (0, -2).
  Ref<ZVAffineTransform> rotation =
      ZVAffineTransform::transformToRotateByDegreesAroundPoint(double(newAngle) - double(oldAngle), location);
  return rotation->transformPoint(other);
}

}  // namespace

void MutablePathNode::changeControlPoint1KeepingControlPoint2Symmetric(Point p, bool symmetric) {
  // Saved before the store, as the turn is measured from the old handle position to the new one.
  Point before = m_cp1;
  setControlPoint1(p);
  if (!m_colinear) return;
  setControlPoint2(followingHandle(m_location, before, p, m_cp2, symmetric));
}

void MutablePathNode::changeControlPoint2KeepingControlPoint1Symmetric(Point p, bool symmetric) {
  Point before = m_cp2;
  setControlPoint2(p);
  if (!m_colinear) return;
  setControlPoint1(followingHandle(m_location, before, p, m_cp1, symmetric));
}

// The plain setters are used so that each point moves exactly once, without a handle following its
// partner. A zero delta leaves the dirty flag as it was.
void MutablePathNode::offsetByDelta(Point delta) {
  setLocation(ZVAddPoint(m_location, delta));
  setControlPoint1(ZVAddPoint(m_cp1, delta));
  setControlPoint2(ZVAddPoint(m_cp2, delta));
}

void MutablePathNode::transformUsingAffineTransform(const ZVAffineTransform* transform) {
  if (!transform) return;
  // Each point is mapped by itself. An affine map keeps points on one line, so the colinear flag
  // needs no update.
  setLocation(transform->transformPoint(m_location));
  setControlPoint1(transform->transformPoint(m_cp1));
  setControlPoint2(transform->transformPoint(m_cp2));
}

}  // namespace vg
