/*
 * Keeps one place on a path as a segment and a parameter, along with the matching place on the
 * other path if it is a crossing. The update methods bring parameters into range before storing
 * them, which the comparisons rely on to recognise equal positions. Equality is wider than
 * position: it also takes in the connected vertex and locations that nearly coincide.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierPathVertex.h"

#include <cmath>
#include <limits>

#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVPathPositions.h"
#include "Platform/Foundation/Class.h"
#include "Platform/Foundation/StringFormat.h"
#include "Platform/Foundation/Value.h"

namespace vg {

VG_DEFINE_CLASS(ZVBezierPathVertex)

namespace {

// Moves by one segment at most: (3, -0.25) becomes (2, 0.75) and (3, 1) becomes (4, 0). The test
// for 1 comes second because a tiny negative parameter plus 1 can round to exactly 1. The segment
// is not wrapped, so it may end up at -1 or at the element count.
void normalise(int32_t& segment, float& parameter) {
  if (parameter < 0) {
    parameter += 1;
    segment -= 1;
  }
  if (parameter == 1) {
    parameter = 0;
    segment += 1;
  }
}

}  // namespace

Ref<ZVBezierPathVertex> ZVBezierPathVertex::vertex() { return make<ZVBezierPathVertex>(); }

// The intersection id comes along without the connected vertex, so a copy can report isConnected()
// while connected() gives none. The ring neighbours still point at the source vertex.
Ref<Object> ZVBezierPathVertex::copy() const {
  Ref<ZVBezierPathVertex> v = vertex();
  v->m_segment = m_segment;
  v->m_parameter = m_parameter;
  v->m_otherSegment = m_otherSegment;
  v->m_otherParameter = m_otherParameter;
  v->m_intersectionID = m_intersectionID;
  v->m_location = m_location;
  v->m_path = m_path;
  v->m_prev = m_prev;
  v->m_next = m_next;
  return v;
}

void ZVBezierPathVertex::updateSegmentParameter(int32_t segment, float parameter) {
  normalise(segment, parameter);
  m_segment = segment;
  m_parameter = parameter;
}

void ZVBezierPathVertex::updateOtherSegmentOtherParameter(int32_t segment, float parameter) {
  normalise(segment, parameter);
  m_otherSegment = segment;
  m_otherParameter = parameter;
}

bool ZVBezierPathVertex::isEqual(const Object* other) const {
  if (other == this) return true;
  auto* v = dynamic_cast<const ZVBezierPathVertex*>(other);
  return v && isSameVertex(v);
}

bool ZVBezierPathVertex::isSameVertex(const ZVBezierPathVertex* v) const {
  if (v == this) return true;
  if (!v) return false;
  // Both sides of one crossing count as the same place, though they lie on different paths.
  if (m_connected.identity() == v) return true;
  if (m_path == v->m_path && m_segment == v->m_segment && m_parameter == v->m_parameter) return true;
  const double dx = m_location.x - v->m_location.x, dy = m_location.y - v->m_location.y;
  // Closer than 1e-9; far apart (or not numbers) without the square root.
  if (!(std::fabs(dx) < 1e-9 && std::fabs(dy) < 1e-9)) return false;
  return std::hypot(dx, dy) < 1e-9;
}

size_t ZVBezierPathVertex::hash() const {
  // A position past either end of the path has no point.
  if (!m_path || m_segment < 0 || m_segment >= m_path->elementCount()) return 0;
  // The point is computed from the position instead of read from m_location; (1.2, 2.5) sums to
  // 3.7 and hashes to 3.
  Point p = getPointForPosition(m_path.get(), {m_segment, m_parameter});
  double sum = p.x + p.y;
  // Far or undefined values would not convert.
  if (!std::isfinite(sum) || std::fabs(sum) >= 9.0e18) return 0;
  return size_t(int64_t(sum));
}

// The path is not looked at, so the order means something among vertices of one path alone.
int ZVBezierPathVertex::compare(const ZVBezierPathVertex* other) const {
  if (m_segment != other->m_segment) return m_segment < other->m_segment ? -1 : 1;
  if (m_parameter < other->m_parameter) return -1;
  if (m_parameter > other->m_parameter) return 1;
  return 0;
}

QString ZVBezierPathVertex::description() const {
  const QString className = objectClass().name();
  if (!isConnected())
    return stringWithFormat("<%@:%8p loc:(%d,%f : %@)>", className, static_cast<const void*>(this), m_segment,
                            m_parameter, Value(m_location));
  return stringWithFormat("<%@:%8p loc:(%d,%f : %@)) #%d otherloc:(%d,%f)>", className,
                          static_cast<const void*>(this), m_segment, m_parameter, Value(m_location),
                          m_intersectionID, m_otherSegment, m_otherParameter);
}

}  // namespace vg
