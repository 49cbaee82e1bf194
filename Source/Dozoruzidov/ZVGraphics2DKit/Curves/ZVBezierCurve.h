// One cubic Bezier segment as an object: from, tanFrom, tanTo, to, a straight flag
// and three caches (arc length, arc-length table, bounds) that every change of a
// point drops. Parameters of the point queries are single precision; those of the
// splitting operations double precision.
#pragma once
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "Platform/Foundation/Runtime.h"

namespace vg {

class ZVAffineTransform;
class ZVBezierPath;

class ZVBezierCurve : public Object {
  VG_OBJECT(ZVBezierCurve, Object)

 public:
  // All points zero, not straight; no straightness check.
  ZVBezierCurve() = default;
  // The four points in the order from, tanFrom, tanTo, to; then the straightness check.
  explicit ZVBezierCurve(const Point points[4]);
  ZVBezierCurve(Point from, Point tanFrom, Point tanTo, Point to);
  ~ZVBezierCurve() override;

  static Ref<ZVBezierCurve> bezierCurve();
  static Ref<ZVBezierCurve> bezierCurveWithPoints(const Point points[4]);
  static Ref<ZVBezierCurve> bezierCurveWithPointFromTanFromTanToTo(Point from, Point tanFrom, Point tanTo, Point to);
  // Control points at the thirds of the chord, straight.
  static Ref<ZVBezierCurve> bezierCurveWithStraightLineFromTo(Point from, Point to);

  // Mutation; every change drops the caches.
  void setPointFromTanFromTanToTo(Point from, Point tanFrom, Point tanTo, Point to);
  void setToStraightLineFromTo(Point from, Point to);
  // These clear the straight flag without checking the new shape.
  void setFrom(Point p);
  void setTanFrom(Point p);
  void setTanTo(Point p);
  void setTo(Point p);

  Point from() const { return m_point[0]; }
  Point tanFrom() const { return m_point[1]; }
  Point tanTo() const { return m_point[2]; }
  Point to() const { return m_point[3]; }
  // The curve's own four points, valid while the curve lives.
  const Point* points() const { return m_point; }
  bool isStraight() const { return m_straight; }

  // A path of a move and a line (straight) or a curve.
  Ref<ZVBezierPath> bezierPath() const;
  // Points, straight flag, cached length and bounds; no arc-length table.
  Ref<Object> copy() const override;
  Ref<ZVBezierCurve> copyCurve() const;
  QString description() const override;

  // Keyed coding under "from", "tanFrom", "tanTo", "to".
  bool supportsCoding() const override { return true; }
  void encodeWithCoder(Coder& coder) const override;
  Ref<Object> initWithCoder(Coder& coder) override;

  // Evaluation. The point is not clamped; tangent and normal clamp t to [0, 1] and
  // are one third of the derivative (the normal turned a quarter counter-clockwise).
  Point pointForParameter(float t) const;
  Point tangentForParameter(float t) const;
  Point normalForParameter(float t) const;
  // Drops the cached length, the arc-length table and the cached bounds.
  void resetCache();

  // Splitting; t is clamped to [0, 1].
  std::vector<Ref<ZVBezierCurve>> splitAtParameter(double t) const;
  Ref<ZVBezierCurve> bezierCurveToParameter(double t) const;
  Ref<ZVBezierCurve> bezierCurveFromParameter(double t) const;
  std::vector<Ref<ZVBezierCurve>> splitAtMidpoint() const;
  // Each point at the fraction s (not clamped) between this curve's and the other's.
  Ref<ZVBezierCurve> intermediateBezierCurveParam(const ZVBezierCurve* other, double s) const;

  // Bending: moves both control points so that the curve passes through the point
  // at t, t clamped to [0.1, 0.9].
  void bendParamToPoint(double t, Point target);
  Ref<ZVBezierCurve> bezierCurveByBendingParamToPoint(double t, Point target) const;

  // Transforms; the straight flag is kept.
  void transformUsingAffineTransform(const ZVAffineTransform* transform);
  void scale(Size factors);
  // (to, tanTo, tanFrom, from) with the straight flag, cached length and bounds.
  Ref<ZVBezierCurve> bezierCurveByReversingBezierCurve() const;

  // Arc length (adaptive estimate, cached).
  double arcLength();
  // The cached length; else the chord of a straight curve (cached) or the control
  // polygon's length (not cached).
  double fastArcLength();
  // The first table index whose length is at least s, or the last index; 0 without a table.
  uint64_t binarySearch(float s) const;
  // The point at arc length s; lengths outside the curve are extrapolated along the
  // end tangents (clamped for a straight curve). The normal is one third of the
  // derivative turned a quarter; neither out-pointer needs to be given.
  Point pointAtArcLengthNormalParameter(float s, Point* normal, float* parameter);

  // Geometry.
  bool hasZeroLength() const;
  // The index of the first point strictly within the tolerance, or -1.
  int64_t hitTestControlPointTolerance(Point p, float tolerance) const;
  // The nearest point of the curve, its parameter and its distance (each out-pointer optional).
  Point closestPointOnBezierCurveParameterDistance(Point p, float* parameter, float* distance) const;
  // Tight bounds, cached until a point changes.
  Rect bounds();
  Rect controlBounds() const;
  double distanceFromStartToEnd() const;
  // Whether the curve comes closer to the point than the distance.
  bool pointIsCloserThan(Point p, float distance) const;
  // Whether the curve moves steadily along one direction, so that it never comes back
  // to a point it passed (no loop); false when that cannot be shown.
  bool runsOneWay() const;

  // Intersections. The parameter arrays need room for 9 entries; either may be none.
  // Pairs are aligned and unsorted; overlapping curves give 0.
  int intersectWithBezierCurveParamsBezParams(const ZVBezierCurve* other, float* params, float* bezParams) const;
  // The points where the curve reaches y (x); none when the line lies outside the
  // control values or the equation has no real root, else the list (maybe empty).
  std::optional<std::vector<Point>> intersectionPointsWithYCoordinate(float y) const;
  std::optional<std::vector<Point>> intersectionPointsWithXCoordinate(float x) const;

 private:
  friend Point pointForParameter(const ZVBezierCurve* curve, double t);
  void checkIfStraight();
  void freeTable();
  void buildFineTable();
  void buildCoarseTable();
  Point coarseLookup(float s, double* parameter) const;
  Point fineLookup(float s, double* parameter) const;

  Point m_point[4];
  double m_cachedLength = -1.0;
  bool m_fastCache = false;
  std::unique_ptr<double[]> m_cachedPos;
  std::unique_ptr<double[]> m_cachedT;
  uint64_t m_cachedPosSize = 0;
  bool m_straight = false;
  Rect m_cachedBounds{};
};

using ZVBezierCurveArray = std::vector<Ref<ZVBezierCurve>>;

// B(t) in double precision, without rounding t to single precision.
Point pointForParameter(const ZVBezierCurve* curve, double t);
// Splits at t (clamped), building only the pieces asked for.
void splitAtParameter(const ZVBezierCurve* curve, double t, Ref<ZVBezierCurve>* start, Ref<ZVBezierCurve>* end);
// The same as curve->arcLength().
double ZVBezierCurveArcLength(ZVBezierCurve* curve);

// The adaptive length estimate of one piece (points p[0..3]) covering the whole-curve
// parameters t0..t1: adds the estimate to *length when given and, with `pieces`, also
// appends (t1, piece length) for every accepted piece, both in single precision. With
// pieces, a piece is accepted only when its control points also lie within the
// tolerance of its chord.
struct ZVArcLengthPiece {
  float t1;
  float length;
};
void addifclose(const Point p[4], double t0, double t1, double* length, std::vector<ZVArcLengthPiece>* pieces);

}  // namespace vg
