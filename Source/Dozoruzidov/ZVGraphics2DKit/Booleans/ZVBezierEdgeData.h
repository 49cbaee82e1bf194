// The geometry of one cubic edge of the contour graph: four control points, a
// straight-line flag and caches filled on first use (length, point flag, control-point
// box, tight bounds). Made once and never changed, so pieces and edges may share it.
// A parameter runs from 0 at endPoint1 to 1 at endPoint2.
#pragma once
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierEdgeLocation.h"
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVEdgeMath.h"
#include "Platform/Foundation/Runtime.h"
#include "Platform/Graphics/GraphicsTypes.h"

namespace vg {

class ZVBezierEdgeData;

// A point of an edge with the pieces before and after it.
struct ZVBezierEdgeDataSplitResult {
  Point point;
  Ref<ZVBezierEdgeData> left;
  Ref<ZVBezierEdgeData> right;
};

class ZVBezierEdgeData : public Object {
  VG_OBJECT(ZVBezierEdgeData, Object)

 public:
  ZVBezierEdgeData() = default;
  ZVBezierEdgeData(Point endPoint1, Point controlPoint1, Point controlPoint2, Point endPoint2, bool isStraightLine);
  ~ZVBezierEdgeData() override;
  static Ref<ZVBezierEdgeData> initWithEndPoint1ControlPoint1ControlPoint2EndPoint2IsStraightLine(
      Point endPoint1, Point controlPoint1, Point controlPoint2, Point endPoint2, bool isStraightLine);
  // The points, the straight flag and the cached length; the other caches start anew.
  static Ref<ZVBezierEdgeData> initByCloning(const ZVBezierEdgeData* other);

  Point endPoint1() const { return m_endPoint1; }
  Point controlPoint1() const { return m_controlPoint1; }
  Point controlPoint2() const { return m_controlPoint2; }
  Point endPoint2() const { return m_endPoint2; }
  bool isStraightLine() const { return m_isStraightLine; }
  void setIsStraightLine(bool straight) { m_isStraightLine = straight; }
  // The cached length; ZVBezierCurveDataInvalidLength until computed.
  double length() const { return m_length; }
  void setLength(double length) { m_length = length; }

  // Every point within 0.001 of endPoint1 on both axes.
  bool isPoint() const;
  // The box of the four points.
  Rect boundingRect() const;
  // The tight box of the curve.
  Rect bounds() const;
  // Arc length over [0, t] by the 12-point Gauss-Legendre rule (exact for straight edges).
  double getLengthAtParameter(double t) const;
  double getLength() const { return getLengthAtParameter(1.0); }

  // de Casteljau at t (not clamped: outside [0, 1] it extrapolates).
  ZVBezierEdgeDataSplitResult pointAtParameter(double t) const;
  // Only the point of pointAtParameter.
  Point pointOnCurveAtParameter(double t) const;
  // The piece between the range's two parameters.
  Ref<ZVBezierEdgeData> subcurveWithRange(ZVParameterRange range) const;
  Ref<ZVBezierEdgeData> reversed() const;

  // The nearest point of the edge (the location's edge is none); ties keep the start,
  // then the earlier root, then the end.
  Ref<ZVBezierEdgeLocation> closestLocationToPoint(Point p) const;
  // Its parameter alone, with the distance when asked.
  double closestParameterToPoint(Point p, double* distance = nullptr) const;
  // The degree-5 Bernstein form of (B(t) - p)·B'(t).
  void convertSelfAndPointResult(Point p, Point result[6]) const;

  // NO when either is a point or the straight flags differ; else the end points (and
  // for curves the control points) agree within the threshold on both axes.
  bool isEqualWithOptionsThreshold(const ZVBezierEdgeData* other, double threshold) const;
  static bool dataIsEqualOther(const ZVBezierEdgeData* a, const ZVBezierEdgeData* b);

  // The intersection search makes and drops pieces by the thousand: their blocks are
  // kept on a short list of the thread for the next ones.
  static void* operator new(size_t size);
  static void operator delete(void* block, size_t size) noexcept;

 private:
  bool m_isStraightLine = false;
  mutable bool m_calculatedIsPoint = false;
  mutable bool m_isPoint = false;
  mutable bool m_calculatedBoundingRect = false;
  mutable bool m_calculatedBounds = false;
  mutable double m_length = ZVBezierCurveDataInvalidLength;
  Point m_endPoint1;
  Point m_controlPoint1;
  Point m_controlPoint2;
  Point m_endPoint2;
  mutable Rect m_cachedBoundingRect;
  mutable Rect m_cachedBounds;
};

// One Newton step moving t toward the parameter of the edge's point nearest to p (not
// clamped; a zero denominator gives a non-finite answer).
double pfRefineParameter(const ZVBezierEdgeData* data, double t, Point p);

}  // namespace vg
