/*
 * Builds ready-made shapes and curves on GraphicsPath, and flips paths. Most shapes come as a
 * pair: an append function that adds to an existing path, and a function that runs it on an empty
 * path through newPath. Some outlines are made by ZVBezierPath and copied over element by element;
 * others are computed here from a Box of the rect's edges and centre. The functions that append a
 * curve start from the path's current point, so the path must already have one. Several steps
 * narrow to float on purpose of the arithmetic, so changing a type can shift the resulting points.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Paths/GraphicsPathZVAdditions.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"
#include "Platform/Graphics/RectFunctions.h"

namespace vg {

namespace {

// Appends the kit path's elements one by one.
void appendElements(GraphicsPath& path, const ZVBezierPath& shape) {
  const ZVBezierPathElementStruct* elements = shape.elements();
  for (int64_t i = 0; i < shape.elementCount(); ++i) {
    const ZVBezierPathElementStruct& e = elements[i];
    switch (e.type) {
      case ZVMoveToBezierPathElement: path.moveToPoint(e.points[0]); break;
      case ZVLineToBezierPathElement: path.addLineToPoint(e.points[0]); break;
      case ZVCurveToBezierPathElement: path.addCurveToPoint(e.points[0], e.points[1], e.points[2]); break;
      // Every type other than move, line and curve is taken as a close, and no points are read for
      // it.
      default: path.closeSubpath(); break;
    }
  }
}

// The shape is built in a fresh kit path and then copied, so the building code cannot depend on
// the current point of the path it ends up in.
template <class Build>
void appendShape(GraphicsPath& path, Build build) {
  Ref<ZVBezierPath> shape = ZVBezierPath::bezierPath();
  build(*shape);
  appendElements(path, *shape);
}

template <class Append>
GraphicsPath newPath(Append append) {
  GraphicsPath path;
  append(path);
  return path;
}

struct Box {
  double minX, minY, maxX, maxY, midX, midY, w, h;
  explicit Box(const Rect& r)
      : minX(RectGetMinX(r)), minY(RectGetMinY(r)), maxX(RectGetMaxX(r)), maxY(RectGetMaxY(r)),
        midX(RectGetMidX(r)), midY(RectGetMidY(r)), w(maxX - minX), h(maxY - minY) {}
};

double radians(double degrees) { return degrees * std::numbers::pi / 180; }

// Keeps the radius at least 2 below half of each side: in a 100 by 40 box a radius of 30 passes
// the width limit of 48 but is cut to 18 by the height. The negated test also replaces a NaN
// radius.
float clampRadius(const Box& b, float r) {
  if (!(b.w / 2 - 2 > double(r))) r = float(b.w / 2 - 2);
  if (!(b.h / 2 - 2 > double(r))) r = float(b.h / 2 - 2);
  return r;
}

// The inner size of the star and cog; never null, so it turns negative past 100 percent.
Size offsetInnerSize(const Box& b, float offset) {
  // The offset is a percentage of the half side, taken off at both ends: width 200 with offset 25
  // gives dx = 25 and an inner width of 150. At 100 percent the inner size is zero.
  float dx = float(b.w * 0.5 / 100 * double(offset));
  float dy = float(b.h * 0.5 / 100 * double(offset));
  return {b.w - 2 * double(dx), b.h - 2 * double(dy)};
}

// (0, -1) turned by the degrees, scaled to the half size about the centre.
Point radialPoint(const Box& b, double degrees, Size size) {
  // 0 degrees points at the middle of the minY edge and 90 degrees at the middle of the maxX edge.
  // Width and height scale separately, so in an oblong rect the points lie on an ellipse.
  AffineTransform rotation = AffineTransformMakeRotation(radians(degrees));
  Point v = PointApplyAffineTransform({0, -1}, rotation);
  return {b.midX + size.width / 2 * v.x, b.midY + size.height / 2 * v.y};
}

}  // namespace

// ---- Shapes ------------------------------------------------------------------------

#define VG_KIT_TWIN(Name, Params, Args)                                                                      \
  void appendBezierPathWith##Name(GraphicsPath& path, VG_UNPAREN Params) {                                  \
    appendShape(path, [&](ZVBezierPath& shape) { shape.appendBezierPathWith##Name Args; });                  \
  }                                                                                                         \
  GraphicsPath bezierPathWith##Name(VG_UNPAREN Params) {                                                    \
    return newPath([&](GraphicsPath& path) { appendBezierPathWith##Name(path, VG_UNPAREN Args); });          \
  }
// Strips the parentheses from a macro argument. They are needed in the table below so that a list
// with commas counts as one argument. Defining it after VG_KIT_TWIN works because macros expand
// where they are used.
#define VG_UNPAREN(...) __VA_ARGS__

// Each row defines two functions, here appendBezierPathWithInsetRoundedRectRadius and
// bezierPathWithInsetRoundedRectRadius. The parenthesised names in the last column serve directly
// as the argument list of the kit call, so they must match the parameters in order.
VG_KIT_TWIN(InsetRoundedRectRadius, (const Rect& rect, float radius), (rect, radius))
VG_KIT_TWIN(SkewedRectRadius, (const Rect& rect, float radius), (rect, radius))
VG_KIT_TWIN(TwistedRectRadius, (const Rect& rect, float radius), (rect, radius))
VG_KIT_TWIN(InsetSquareRectRadius, (const Rect& rect, float radius), (rect, radius))
VG_KIT_TWIN(DiamondInRect, (const Rect& rect), (rect))
VG_KIT_TWIN(TriangleInRect, (const Rect& rect), (rect))
VG_KIT_TWIN(RightTriangleInRect, (const Rect& rect), (rect))
VG_KIT_TWIN(ArrowInRectInset, (const Rect& rect, Point inset), (rect, inset))
VG_KIT_TWIN(ArrowheadInRectInset, (const Rect& rect, float inset), (rect, inset))
VG_KIT_TWIN(DoubleArrowInRectInset, (const Rect& rect, Point inset), (rect, inset))
VG_KIT_TWIN(PolygonInRectCount, (const Rect& rect, int count), (rect, count))
VG_KIT_TWIN(ArcInRect, (const Rect& rect), (rect))
VG_KIT_TWIN(SemiOvalInRect, (const Rect& rect), (rect))
VG_KIT_TWIN(BulgingRectBulge, (const Rect& rect, float bulge), (rect, bulge))

#undef VG_KIT_TWIN

void appendBezierPathWithBeveledRectRadius(GraphicsPath& path, const Rect& rect, float radius) {
  Box b(rect);
  double r = clampRadius(b, radius);
  // Starts in the middle of an edge, not at a corner. With a 100 by 60 rect at the origin and r =
  // 10 the path runs (50, 0), (90, 0), (100, 10) and so on to (10, 0), and closing it completes
  // that first edge.
  path.moveToPoint({b.midX, b.minY});
  for (Point p : {Point{b.maxX - r, b.minY}, Point{b.maxX, b.minY + r}, Point{b.maxX, b.maxY - r},
                  Point{b.maxX - r, b.maxY}, Point{b.minX + r, b.maxY}, Point{b.minX, b.maxY - r},
                  Point{b.minX, b.minY + r}, Point{b.minX + r, b.minY}}) {
    path.addLineToPoint(p);
  }
  path.closeSubpath();
}

GraphicsPath bezierPathWithBeveledRectRadius(const Rect& rect, float radius) {
  return newPath([&](GraphicsPath& path) { appendBezierPathWithBeveledRectRadius(path, rect, radius); });
}

void appendBezierPathWithStarInRectOffsetCount(GraphicsPath& path, const Rect& rect, float offset, int count) {
  Box b(rect);
  Size full{b.w, b.h};
  Size inner = offsetInnerSize(b, offset);
  path.moveToPoint(radialPoint(b, 0, full));
  if (count > 0) {
    // Tips and notches alternate, so a full turn has twice count steps. With count 5 the step is
    // 36 degrees and k runs from 1 to 9, odd k giving the inner points. The 64-bit product keeps a
    // large count from overflowing.
    float step = 360.0f / float(2 * int64_t(count));
    float angle = 0;
    int64_t corners = std::max<int64_t>(2 * int64_t(count), 2);
    for (int64_t k = 1; k < corners; ++k) {
      angle = angle + step;
      path.addLineToPoint(radialPoint(b, angle, k % 2 ? inner : full));
    }
  }
  path.closeSubpath();
}

GraphicsPath bezierPathWithStarInRectOffsetCount(const Rect& rect, float offset, int count) {
  return newPath([&](GraphicsPath& path) { appendBezierPathWithStarInRectOffsetCount(path, rect, offset, count); });
}

void appendBezierPathWithCogInRectOffsetCount(GraphicsPath& path, const Rect& rect, float offset, int count) {
  Box b(rect);
  if (count > 0) {
    Size full{b.w, b.h};
    Size inner = offsetInnerSize(b, offset);
    float s = 360.0f / float(2 * int64_t(count));
    // Half the width of a tooth, as a share of the half size. With count 8 and a width of 200, the
    // ends lie 12.5 to each side of the tooth's axis, so the tooth is 25 wide.
    float a = -1.0f / float(count), c = 1.0f / float(count);
    auto tooth = [&](double degrees, float factor, Size size) -> Point {
      Point v = PointApplyAffineTransform({factor, -1}, AffineTransformMakeRotation(radians(degrees)));
      return {b.midX + size.width / 2 * v.x, b.midY + size.height / 2 * v.y};
    };
    // Begins on the second tooth; any even multiple of s is a tooth, which keeps odd k on the
    // inner size. With count 8, s is 22.5, so theta runs from 45 to 382.5 and closing the path
    // joins that last notch to the first tooth.
    float theta = 2 * s;
    path.moveToPoint(tooth(theta, a, full));
    path.addLineToPoint(tooth(theta, c, full));
    for (int64_t k = 1; k < 2 * int64_t(count); ++k) {
      theta = theta + s;
      Size size = k % 2 ? inner : full;
      path.addLineToPoint(tooth(theta, a, size));
      path.addLineToPoint(tooth(theta, c, size));
    }
  }
  path.closeSubpath();
}

GraphicsPath bezierPathWithCogInRectOffsetCount(const Rect& rect, float offset, int count) {
  return newPath([&](GraphicsPath& path) { appendBezierPathWithCogInRectOffsetCount(path, rect, offset, count); });
}

void appendBezierPathWithRoundedRectRadius(GraphicsPath& path, const Rect& rect, float radius) {
  Box b(rect);
  // The radius is used as given, so the caller keeps it within half of the shorter side.
  double r = radius;
  path.moveToPoint({b.minX + r, b.minY});
  // addArcToPoint first draws a straight line to where the arc begins, so the edges need no line
  // calls of their own. The fourth arc ends at the starting point.
  path.addArcToPoint({b.maxX, b.minY}, {b.maxX, b.maxY - r}, r);
  path.addArcToPoint({b.maxX, b.maxY}, {b.minX + r, b.maxY}, r);
  path.addArcToPoint({b.minX, b.maxY}, {b.minX, b.minY + r}, r);
  path.addArcToPoint({b.minX, b.minY}, {b.minX + r, b.minY}, r);
  path.closeSubpath();
}

GraphicsPath bezierPathWithRoundedRectRadius(const Rect& rect, float radius) {
  return newPath([&](GraphicsPath& path) { appendBezierPathWithRoundedRectRadius(path, rect, radius); });
}

// ---- Rounded rect with chosen corners ------------------------------------------------

GraphicsPath bezierPathWithRoundedRectCornerRadiusInCorners(const Rect& rect, float radius, int corners) {
  Box b(rect);
  float half = float(std::min(b.w, b.h) / 2);
  // A 100 by 40 rect with radius 30 gets 20. The inset rect is then 60 wide and 0 high, so the arc
  // centres meet in pairs and the short ends become half circles. A larger radius would inset the
  // rect past its own middle.
  double r = std::min(radius, half);
  Rect inner = RectInset(rect, r, r);
  double ix0 = RectGetMinX(inner), iy0 = RectGetMinY(inner), ix1 = RectGetMaxX(inner), iy1 = RectGetMaxY(inner);
  GraphicsPath path;
  // A rounded corner adds an arc, which joins itself to the current point with a line. A square
  // corner adds just its point, as a move when it is the first thing in the path.
  auto corner = [&](int bit, Point center, double start, double end, Point point) {
    if (corners & bit) {
      path.addArc(center, r, radians(start), radians(end), false);
    } else if (path.isEmpty()) {
      path.moveToPoint(point);
    } else {
      path.addLineToPoint(point);
    }
  };
  // The bits are 2 for minX minY, 8 for maxX minY, 4 for maxX maxY and 1 for minX maxY. The calls
  // go round the rect by rising angle, each arc ending where the next edge starts, so their order
  // must stay.
  corner(2, {ix0, iy0}, 180, 270, {b.minX, b.minY});
  corner(8, {ix1, iy0}, 270, 360, {b.maxX, b.minY});
  corner(4, {ix1, iy1}, 0, 90, {b.maxX, b.maxY});
  corner(1, {ix0, iy1}, 90, 180, {b.minX, b.maxY});
  path.closeSubpath();
  return path;
}

GraphicsPath bezierPathWithRoundedRectCornerRadius(const Rect& rect, float radius) {
  // 15 is 1 + 2 + 4 + 8, all four corners.
  return bezierPathWithRoundedRectCornerRadiusInCorners(rect, radius, 15);
}

// ---- Curves and edits --------------------------------------------------------------

GraphicsPath bezierPathWithCurveFromPointToPointMidPoint(Point from, Point to, Point midPoint) {
  GraphicsPath path;
  path.moveToPoint(from);
  appendBezierCurveToPointMidPoint(path, to, midPoint);
  return path;
}

void appendBezierCurveToPointMidPoint(GraphicsPath& path, Point end, Point midPoint) {
  Point start = path.currentPoint();
  // Moving both control points by k moves the middle of a cubic by 0.75 k, so the distance from
  // the chord's middle to midPoint is multiplied by 4/3. From (0, 0) to (100, 0) through (50, 30),
  // ky is 40 and the curve's middle reaches y = 30. Its x is about 49.6, because the control
  // points sit at 0.33 and 0.66 of the chord and not at exact thirds.
  float kx = (float(midPoint.x) - (float(start.x) + float(end.x)) / 2.0f) / 0.375f * 0.5f;
  float ky = (float(midPoint.y) - (float(start.y) + float(end.y)) / 2.0f) / 0.375f * 0.5f;
  const double first = 0.33f, second = 0.66f;
  Point c1{start.x + (end.x - start.x) * first + kx, start.y + (end.y - start.y) * first + ky};
  Point c2{start.x + (end.x - start.x) * second + kx, start.y + (end.y - start.y) * second + ky};
  path.addCurveToPoint(c1, c2, end);
}

void quadraticCurveToPointControlPoint(GraphicsPath& path, Point end, Point control) {
  Point p0 = path.currentPoint();
  // Raises the quadratic to a cubic of the same shape: each control point lies two thirds of the
  // way from its end to the quadratic's control. From (0, 0) to (60, 0) with control (30, 60) they
  // are (20, 40) and (40, 40).
  Point c1{p0.x / 3 + (2 * control.x) / 3, p0.y / 3 + (2 * control.y) / 3};
  Point c2{end.x / 3 + (2 * control.x) / 3, end.y / 3 + (2 * control.y) / 3};
  path.addCurveToPoint(c1, c2, end);
}

bool controlPointsAreQudraticFromToCp1Cp2QuadraticControlPoint(Point from, Point to, Point cp1, Point cp2,
                                                               Point* quadraticControlPoint) {
  // Cleared first, so a caller that gets false reads (0, 0). The pointer may be null when only the
  // answer matters.
  if (quadraticControlPoint) *quadraticControlPoint = {0, 0};
  // Undoes the conversion in quadraticCurveToPointControlPoint from each end. Cubic controls (20,
  // 40) and (40, 40) between (0, 0) and (60, 0) both give (30, 60), so that curve is quadratic.
  Point qa{(3 * cp1.x - from.x) / 2, (3 * cp1.y - from.y) / 2};
  Point qb{(3 * cp2.x - to.x) / 2, (3 * cp2.y - to.y) / 2};
  // The two estimates are compared by their rounded difference, so they need not match to the last
  // digit. The one from the first end is returned.
  Point delta = ZVRoundPoint(ZVDeltaBetweenPoints(qa, qb));
  if (!(delta.x == 0 && delta.y == 0)) return false;
  if (quadraticControlPoint) *quadraticControlPoint = qa;
  return true;
}

void flipWithinRect(GraphicsPath& path, const Rect& rect) {
  // The three steps turn y into minY + maxY - y and leave x alone. In a rect from y = 10 to y =
  // 30, a point at 10 moves to 30 and one at 30 to 10.
  AffineTransform t = AffineTransformMakeTranslation(-rect.origin.x, -rect.origin.y);
  t = AffineTransformConcat(t, AffineTransformMakeScale(1, -1));
  t = AffineTransformConcat(t, AffineTransformMakeTranslation(rect.origin.x, RectGetMaxY(rect)));
  path.applyTransform(t);
}

// The bounds are taken before the path changes, and the path is mirrored about their middle, so it
// stays in the same place.
void flip(GraphicsPath& path) { flipWithinRect(path, ZVBezierPath::bezierPathWithCGPath(path)->bounds()); }

void strokeSharpLineFromPointToPoint(Point from, Point to) {
  if (from.x == to.x) {
    // A line one unit wide centred on a whole coordinate covers half of two pixel columns. Moving
    // x = 10.2 to 10.5 makes it fill the column from 10 to 11, where one unit is one pixel.
    // Slanted lines are drawn unchanged.
    double x = double(std::round(float(to.x))) + 0.5;
    from.x = to.x = x;
  } else if (from.y == to.y) {
    double y = double(std::round(float(to.y))) + 0.5;
    from.y = to.y = y;
  }
  ZVBezierPath::strokeLineFromPointToPoint(from, to);
}

}  // namespace vg
