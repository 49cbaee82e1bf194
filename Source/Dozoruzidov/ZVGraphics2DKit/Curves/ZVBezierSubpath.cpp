/*
 * Keeps an outline as a list of curves addressed by one float, the curve index plus the local
 * parameter, together with records of its crossings. The constructor shares the curve objects it
 * is given, while the add and append methods store copies. Those methods end in _resetCache, which
 * drops the area and the platform path computed on demand but leaves the crossing records as they
 * are. Cutting out a stretch builds a new subpath through addBezierCurve, so its rules on gaps and
 * empty pieces apply there too.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Curves/ZVBezierSubpath.h"

#include <cmath>

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"
#include "Platform/Foundation/StringFormat.h"

namespace vg {

VG_DEFINE_CLASS(ZVBezierSubpathIntersection)
VG_DEFINE_CLASS(ZVBezierSubpath)

// ---- Intersection records -------------------------------------------------------------

ZVBezierSubpathIntersection::ZVBezierSubpathIntersection(float param, float otherParam, ZVBezierSubpath* otherSubpath)
    : m_param(param), m_otherParam(otherParam), m_otherSubpath(otherSubpath) {}

Ref<ZVBezierSubpathIntersection> ZVBezierSubpathIntersection::pathIntersectionWithParameterOtherParameterOtherSubpath(
    float param, float otherParam, ZVBezierSubpath* otherSubpath) {
  return make<ZVBezierSubpathIntersection>(param, otherParam, otherSubpath);
}

// Orders by the position on the owning subpath alone, so records with different partners can
// compare as 0 although isEqual tells them apart. The argument must not be null.
int ZVBezierSubpathIntersection::compareWithIntersection(const ZVBezierSubpathIntersection* other) const {
  if (m_param < other->m_param) return -1;
  if (m_param > other->m_param) return 1;
  return 0;
}

bool ZVBezierSubpathIntersection::isEqual(const Object* other) const {
  auto* record = dynamic_cast<const ZVBezierSubpathIntersection*>(other);
  // Exact comparison of the floats, unlike the tolerance in addIntersection; null or an object of
  // another class is unequal.
  return record && record->m_param == m_param && record->m_otherParam == m_otherParam &&
         record->otherSubpathIdentity() == otherSubpathIdentity();
}

size_t ZVBezierSubpathIntersection::hash() const {
  float sum = m_param + m_otherParam;
  // Equal records have equal sums and so equal hashes. The range check keeps the conversion to int
  // defined, and a NaN sum fails it and gives 0. Parameters 1.5 and 2.25 contribute 3.
  int64_t whole = std::fabs(sum) < 2147483648.0f ? int64_t(int32_t(sum)) : 0;
  return std::hash<const void*>()(otherSubpathIdentity()) | size_t(whole);
}

QString ZVBezierSubpathIntersection::description() const {
  // The other subpath is printed as a pointer, because two crossing subpaths hold records of each
  // other and full descriptions would never end.
  return stringWithFormat("%@ parameter on parent: %f other subpath: %p other parameter: %f", Object::description(),
                          double(m_param), otherSubpathIdentity(), double(m_otherParam));
}

// ---- Subpaths -------------------------------------------------------------------------

ZVBezierSubpath::ZVBezierSubpath(const ZVBezierCurveArray& curves) : m_bezierCurves(curves) {}

Ref<ZVBezierSubpath> ZVBezierSubpath::bezierSubpathWithBezierCurveArray(const ZVBezierCurveArray& curves) {
  return make<ZVBezierSubpath>(curves);
}

Ref<ZVBezierCurve> ZVBezierSubpath::bezierCurveAtIndex(uint64_t index) const {
  return index < m_bezierCurves.size() ? m_bezierCurves[index] : nullptr;
}

namespace {

// The curve and local parameter a subpath parameter addresses, or none (logged).
const ZVBezierCurve* curveForParameter(const ZVBezierCurveArray& curves, float parameter, float* local,
                                       const char* function) {
  float count = float(curves.size());
  // Wraps by one turn at most. With 4 curves, -0.25 becomes 3.75, curve 3 at 0.75, and 4 becomes
  // the start of curve 0; 9 becomes 5, which is still outside and gives none.
  if (parameter < 0) parameter += count;
  if (parameter >= count) parameter -= count;
  float whole = 0;
  *local = std::modf(parameter, &whole);
  // Written as a negated range test so that NaN fails it too; an empty list has no valid index and
  // ends here as well.
  if (!(whole >= 0 && whole < count)) {
    int shown = std::isfinite(whole) && std::fabs(whole) < 1e9f ? int(whole) : -1;
    if (ZVShouldLog(ZVLogLevelWarn, function)) {
      ZVRecordLog(ZVLogLevelWarn, "%s line: %d | %@", function, __LINE__,
                  stringWithFormat("Looking for bezier segment %d - count = %d", shown, int(curves.size())));
    }
    return nullptr;
  }
  return curves[size_t(whole)].get();
}

}  // namespace

Point ZVBezierSubpath::pointForParameter(float parameter) const {
  float local = 0;
  const ZVBezierCurve* curve = curveForParameter(m_bezierCurves, parameter, &local, VG_FUNCTION_NAME);
  // The point (1,1) stands in for a failed lookup, and apart from the log entry the caller gets no
  // other sign of it.
  return curve ? curve->pointForParameter(local) : Point{1, 1};
}

Point ZVBezierSubpath::tangentForParameter(float parameter) const {
  float local = 0;
  const ZVBezierCurve* curve = curveForParameter(m_bezierCurves, parameter, &local, VG_FUNCTION_NAME);
  return curve ? curve->tangentForParameter(local) : Point{1, 1};
}

void ZVBezierSubpath::addBezierCurve(ZVBezierCurve* curve) {
  if (!curve || curve->fastArcLength() == 0) return;
  Ref<ZVBezierCurve> copy = curve->copyCurve();
  if (!m_bezierCurves.empty()) {
    Point end = m_bezierCurves.back()->to();
    // Closes the gap by moving the copy's start, not by adding a line. The control points stay put
    // and setFrom clears the straight flag, so a joined line counts as a curve from then on.
    if (!ZVEqualPoints(copy->from(), end, double(0.01f))) copy->setFrom(end);
  }
  m_bezierCurves.push_back(std::move(copy));
  _resetCache();
}

void ZVBezierSubpath::appendBezierSubPath(const ZVBezierSubpath* other) {
  if (!other) return;
  // A copy of the list, so that a subpath may be appended to itself.
  ZVBezierCurveArray curves = other->m_bezierCurves;
  for (const Ref<ZVBezierCurve>& curve : curves) addBezierCurve(curve.get());
  _resetCache();
}

// Unlike appendBezierSubPath, this neither bridges gaps nor drops curves without length, so the
// list may hold separate pieces.
void ZVBezierSubpath::addBezierSubPath(const ZVBezierSubpath* other) {
  if (!other) return;
  ZVBezierCurveArray curves = other->m_bezierCurves;
  // Copies as coding would make them: the points, with the caches and the straight flag
  // worked out afresh.
  for (const Ref<ZVBezierCurve>& curve : curves)
    if (curve) m_bezierCurves.push_back(make<ZVBezierCurve>(curve->points()));
  _resetCache();
}

Ref<ZVBezierSubpath> ZVBezierSubpath::subpathFromParameterToParameter(float from, float to) const {
  float n = float(m_bezierCurves.size());
  float a = std::floor(from), b = std::floor(to);
  // Both parameters must lie in 0 up to but not including the curve count; nothing is wrapped
  // here, and NaN gives null.
  if (!(a >= 0 && a < n && b >= 0 && b < n)) return nullptr;
  float e = from - a, l = to - b;
  size_t first = size_t(a), last = size_t(b);
  Ref<ZVBezierSubpath> result = make<ZVBezierSubpath>();
  if (first == last && e < l) {
    Ref<ZVBezierCurve> tail = m_bezierCurves[first]->bezierCurveFromParameter(e);
    // The tail covers e..1 of the curve, so the end has to be rescaled to it: from 2.25 to 2.75
    // the cut is at 0.5 / 0.75, about 0.667.
    Ref<ZVBezierCurve> piece = tail->bezierCurveToParameter((l - e) / (1 - e));
    result->addBezierCurve(piece.get());
    return result;
  }
  // Otherwise the walk runs forward and wraps past the last curve. With 4 curves, 3.5 to 1.25
  // takes half of curve 3, all of curve 0 and a quarter of curve 1. An end at or before the start
  // on the same curve goes all the way round.
  result->addBezierCurve(m_bezierCurves[first]->bezierCurveFromParameter(e).get());
  size_t k = (first + 1) % m_bezierCurves.size();
  while (k != last) {
    result->addBezierCurve(m_bezierCurves[k].get());
    k = (k + 1) % m_bezierCurves.size();
  }
  // At 0 the stretch ends exactly at the joint, and the previous curve has already reached it.
  if (l > 0) result->addBezierCurve(m_bezierCurves[last]->bezierCurveToParameter(l).get());
  return result;
}

void ZVBezierSubpath::_resetCache() {
  m_area = 0;
  m_path.reset();
}

namespace {

template <class T>
QString listDescription(const std::vector<Ref<T>>& items) {
  QString text = QStringLiteral("(");
  for (size_t i = 0; i < items.size(); ++i) {
    text += i ? QStringLiteral(",\n    ") : QStringLiteral("\n    ");
    text += items[i]->description();
  }
  text += items.empty() ? QStringLiteral(")") : QStringLiteral("\n)");
  return text;
}

}  // namespace

QString ZVBezierSubpath::description() const {
  // Sorting from a const method changes only the order of the records, not which ones are held.
  if (!m_intersectionsSorted) const_cast<ZVBezierSubpath*>(this)->_sortIntersections();
  return stringWithFormat("%@ beziers:%@ intersections:%@", Object::description(), listDescription(m_bezierCurves),
                          listDescription(m_intersections));
}

}  // namespace vg
