// One subpath as an ordered list of cubic curves, addressed by a single-precision
// subpath parameter: the curve index plus the parameter on that curve (2.25 is a
// quarter of the way along the third curve). Parameters wrap once around the list.
// A subpath records where it meets other subpaths, caches its platform path and its
// area, and answers containment and closest-point queries.
#pragma once
#include <QString>
#include <memory>
#include <vector>

#include "Dozoruzidov/ZVGraphics2DKit/Curves/ZVBezierCurve.h"
#include "Platform/Foundation/Runtime.h"
#include "Platform/Graphics/GraphicsPath.h"

namespace vg {

class ZVBezierSubpath;

// Where a subpath meets another: the parameter on the subpath that holds the record,
// the parameter on the other one, and whether a walk has visited it. The other
// subpath is held weakly: two subpaths that record each other would otherwise keep
// each other alive; once it is gone, otherSubpath() answers none.
class ZVBezierSubpathIntersection : public Object {
  VG_OBJECT(ZVBezierSubpathIntersection, Object)

 public:
  ZVBezierSubpathIntersection() = default;
  ZVBezierSubpathIntersection(float param, float otherParam, ZVBezierSubpath* otherSubpath);
  static Ref<ZVBezierSubpathIntersection> pathIntersectionWithParameterOtherParameterOtherSubpath(
      float param, float otherParam, ZVBezierSubpath* otherSubpath);

  float param() const { return m_param; }
  float otherParam() const { return m_otherParam; }
  Ref<ZVBezierSubpath> otherSubpath() const { return m_otherSubpath.lock(); }
  // The other subpath's address, for identity tests.
  const void* otherSubpathIdentity() const { return m_otherSubpath.identity(); }
  bool visited() const { return m_visited; }
  void setVisited(bool visited) { m_visited = visited; }

  // -1, 1 or 0: ascending order by param.
  int compareWithIntersection(const ZVBezierSubpathIntersection* other) const;
  // Exactly equal parameters and the same other subpath.
  bool isEqual(const Object* other) const override;
  size_t hash() const override;
  QString description() const override;

 private:
  float m_param = 0;
  float m_otherParam = 0;
  WeakRef<ZVBezierSubpath> m_otherSubpath;
  bool m_visited = false;
};

class ZVBezierSubpath : public Object {
  VG_OBJECT(ZVBezierSubpath, Object)

 public:
  ZVBezierSubpath() = default;
  // Holds the same curve objects (not copies).
  explicit ZVBezierSubpath(const ZVBezierCurveArray& curves);
  static Ref<ZVBezierSubpath> bezierSubpathWithBezierCurveArray(const ZVBezierCurveArray& curves);

  // The live list; changing it directly leaves the caches as they are.
  ZVBezierCurveArray& bezierCurveArray() { return m_bezierCurves; }
  const ZVBezierCurveArray& bezierCurveArray() const { return m_bezierCurves; }
  uint64_t bezierCurveCount() const { return m_bezierCurves.size(); }
  // None for an index outside the list.
  Ref<ZVBezierCurve> bezierCurveAtIndex(uint64_t index) const;

  // Point and tangent at a subpath parameter, wrapped once by the curve count; a
  // parameter still outside the list is logged and answers (1, 1).
  Point pointForParameter(float parameter) const;
  Point tangentForParameter(float parameter) const;

  // Appends a copy unless the curve has no length; a start more than 0.01 from the
  // last curve's end is moved onto that end.
  void addBezierCurve(ZVBezierCurve* curve);
  // Every curve of the other through addBezierCurve.
  void appendBezierSubPath(const ZVBezierSubpath* other);
  // Deep copies of the other's curves as they are.
  void addBezierSubPath(const ZVBezierSubpath* other);
  // The stretch from one parameter to the other, running forward and wrapping from
  // the last curve to the first; none when either index lies outside the list.
  Ref<ZVBezierSubpath> subpathFromParameterToParameter(float from, float to) const;
  // Drops the cached area and platform path.
  void _resetCache();
  QString description() const override;

  // Intersections.
  std::vector<Ref<ZVBezierSubpathIntersection>>& intersections() { return m_intersections; }
  // Adds the record unless one for the same other subpath lies within 1e-4 in both parameters.
  void addIntersection(const Ref<ZVBezierSubpathIntersection>& intersection);
  void addIntersectionForParameterWithSubpathAndParameter(float param, ZVBezierSubpath* other, float otherParam);
  void _sortIntersections();
  // Records the crossings of two subpaths (may be the same object) on both; a lone
  // meeting is not recorded.
  static void intersectSubpathWithSubpath(ZVBezierSubpath* first, ZVBezierSubpath* second);
  // The first record after the parameter, else the first of all; none for an empty list.
  Ref<ZVBezierSubpathIntersection> nextIntersectionFromParameter(float parameter);
  // The next record not visited; visited records met on the way leave the list.
  Ref<ZVBezierSubpathIntersection> nextUnvisitedIntersectionFromParameter(float parameter);
  // An unvisited record of the first subpath that has one; the subpaths before it
  // (or all, when none has one) leave the array.
  static Ref<ZVBezierSubpathIntersection> findUnvisitedIntersectionInSubpathArray(
      std::vector<Ref<ZVBezierSubpath>>& subpaths);

  // Geometry.
  // The platform path: one figure per run of curves whose ends meet within 0.5, each closed.
  const GraphicsPath& _quartzPath();
  // Half the sum of the control polygons' cross terms (negative for a counter-clockwise
  // figure in y-up coordinates); 0 is recomputed at every call.
  float area();
  bool pointIsCloserThan(Point p, float distance) const;
  // Whether the other's start points vote it inside this subpath.
  bool containsBezierSubpath(ZVBezierSubpath* other);
  // The nearest point, its distance and its length along the subpath (each optional).
  Point closestPointDistanceLength(Point p, float* distance, float* length) const;
  Point closestPointDistance(Point p, float* distance) const;
  // Non-zero winding containment in the platform path.
  bool containsPoint(Point p);

 private:
  ZVBezierCurveArray m_bezierCurves;
  std::vector<Ref<ZVBezierSubpathIntersection>> m_intersections;
  bool m_intersectionsSorted = false;
  std::unique_ptr<GraphicsPath> m_path;
  float m_area = 0;
};

}  // namespace vg
