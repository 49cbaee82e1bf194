/*
 * Builds vector paths as a flat list of elements and answers questions about them: bounds,
 * equality and whether a point lies in the fill. Rects, ellipses, arcs and appended paths are
 * reduced to the five basic builder calls, which keep the current point, the subpath start and the
 * after-close flag in step with the list. The hit test walks that list, hands lines and curves to
 * a counter of ray crossings, and lets the fill rule decide from the totals. Building has to begin
 * with a call that makes a move, because segments without a current point are dropped.
 */
#include "Platform/Graphics/GraphicsPath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Platform/Graphics/RectFunctions.h"

namespace vg {

namespace {

constexpr double kHalfPi = std::numbers::pi / 2;
constexpr double kTwoPi = 2 * std::numbers::pi;
// Control-point distance of a quarter circle of radius 1: 4/3 · tan(π/8).
constexpr double kQuarterCircleFactor = 0.55228474983079339840;

// Cosine and sine, exact at multiples of 90 degrees so that quarter arcs meet
// axis-aligned lines without rounding noise.
void cosSin(double angle, double& c, double& s) {
  double quarters = angle / kHalfPi, nearest = std::round(quarters);
  if (std::fabs(quarters - nearest) < 1e-12 && std::fabs(nearest) < 1e9) {
    static constexpr double kCos[4] = {1, 0, -1, 0}, kSin[4] = {0, 1, 0, -1};
    // fmod keeps the sign of its argument, so negative angles need the shift by 4 to index the
    // tables. For -450 degrees, nearest is -5, fmod gives -1 and q becomes 3: cosine 0, sine -1.
    int q = int(std::fmod(nearest, 4.0));
    if (q < 0) q += 4;
    c = kCos[q];
    s = kSin[q];
    return;
  }
  c = std::cos(angle);
  s = std::sin(angle);
}

Point pointOnCircle(Point center, double r, double angle) {
  double c, s;
  cosSin(angle, c, s);
  return {center.x + r * c, center.y + r * s};
}

}  // namespace

void GraphicsPath::append(GraphicsPathElementType type, Point p0, Point p1, Point p2) {
  GraphicsPathElement e;
  e.type = type;
  e.points[0] = p0;
  e.points[1] = p1;
  e.points[2] = p2;
  m_elements.push_back(e);
}

// Returns false when there is no current point, and the caller then drops its segment. After a
// close it first stores an explicit move to the subpath start, so readers of the list find a move
// at the head of the new subpath: move (0,0), line (4,0), close, line (4,4) is stored as move,
// line, close, move (0,0), line (4,4).
bool GraphicsPath::prepareSegment() {
  if (!m_hasCurrentPoint) return false;
  if (m_afterClose) {
    append(GraphicsPathElementType::MoveToPoint, m_subpathStart);
    m_afterClose = false;
  }
  return true;
}

void GraphicsPath::moveToPoint(Point p) {
  append(GraphicsPathElementType::MoveToPoint, p);
  m_current = m_subpathStart = p;
  m_hasCurrentPoint = true;
  m_afterClose = false;
}

void GraphicsPath::addLineToPoint(Point p) {
  if (!prepareSegment()) return;
  append(GraphicsPathElementType::AddLineToPoint, p);
  m_current = p;
}

void GraphicsPath::addQuadCurveToPoint(Point control, Point end) {
  if (!prepareSegment()) return;
  append(GraphicsPathElementType::AddQuadCurveToPoint, control, end);
  m_current = end;
}

void GraphicsPath::addCurveToPoint(Point control1, Point control2, Point end) {
  if (!prepareSegment()) return;
  append(GraphicsPathElementType::AddCurveToPoint, control1, control2, end);
  m_current = end;
}

// Keeps the current point alive at the subpath's start, so drawing can go on from there. The move
// for a new subpath is left to prepareSegment, which avoids a stray move when nothing follows. A
// second close in a row does nothing.
void GraphicsPath::closeSubpath() {
  if (!m_hasCurrentPoint || m_afterClose) return;
  append(GraphicsPathElementType::CloseSubpath, {});
  m_current = m_subpathStart;
  m_afterClose = true;
}

void GraphicsPath::addRect(const Rect& rect) {
  Rect r = RectStandardize(rect);
  moveToPoint({r.minX(), r.minY()});
  addLineToPoint({r.maxX(), r.minY()});
  addLineToPoint({r.maxX(), r.maxY()});
  addLineToPoint({r.minX(), r.maxY()});
  closeSubpath();
}

// Control points lie on the tangents at the four extremes, so they stay within the rectangle and
// do not enlarge boundingBox. For a 200 by 100 rect at the origin, kx is about 55.2 and ky about
// 27.6: the first curve leaves (200, 50) with controls (200, 77.6) and (155.2, 100) and ends at
// (100, 100).
void GraphicsPath::addEllipseInRect(const Rect& rect) {
  Rect r = RectStandardize(rect);
  double rx = r.size.width / 2, ry = r.size.height / 2;
  double cx = r.minX() + rx, cy = r.minY() + ry;
  double kx = rx * kQuarterCircleFactor, ky = ry * kQuarterCircleFactor;
  double x0 = r.minX(), x1 = r.maxX(), y0 = r.minY(), y1 = r.maxY();
  moveToPoint({x1, cy});
  addCurveToPoint({x1, cy + ky}, {cx + kx, y1}, {cx, y1});
  addCurveToPoint({cx - kx, y1}, {x0, cy + ky}, {x0, cy});
  addCurveToPoint({x0, cy - ky}, {cx - kx, y0}, {cx, y0});
  addCurveToPoint({cx + kx, y0}, {x1, cy - ky}, {x1, cy});
  closeSubpath();
}

// Adds the arc from `start` sweeping `sweep` radians in equal pieces of at most
// 90 degrees; the last end point is `end` when given.
static void addArcPieces(GraphicsPath& path, Point c, double r, double start, double sweep, const Point* end) {
  if (sweep == 0) return;
  // The small subtraction keeps a sweep that rounding pushed just above a multiple of 90 degrees
  // from gaining an extra piece. A sweep of 3π/2 gives 3 pieces; the clamp relies on callers
  // passing at most one full turn.
  int pieces = int(std::ceil(std::fabs(sweep) / kHalfPi - 1e-12));
  pieces = std::clamp(pieces, 1, 4);
  double step = sweep / pieces;
  // Takes the sign of the sweep, so the same control-point formulas serve clockwise arcs. For a
  // 90-degree step it is about 0.5523 · r.
  double k = 4.0 / 3.0 * std::tan(step / 4) * r;
  double a0 = start;
  Point p0 = pointOnCircle(c, r, a0);
  for (int i = 0; i < pieces; ++i) {
    double a1 = (i == pieces - 1) ? start + sweep : start + step * (i + 1);
    Point p3 = (i == pieces - 1 && end) ? *end : pointOnCircle(c, r, a1);
    double cos0, sin0, cos1, sin1;
    cosSin(a0, cos0, sin0);
    cosSin(a1, cos1, sin1);
    Point c1{p0.x - k * sin0, p0.y + k * cos0};
    Point c2{p3.x + k * sin1, p3.y - k * cos1};
    path.addCurveToPoint(c1, c2, p3);
    a0 = a1;
    p0 = p3;
  }
}

// Brings the sweep into the requested direction, at most one full turn, before drawing. From 0 to
// -π/2 counter-clockwise, the sweep of -π/2 becomes 3π/2 and is drawn as three pieces. Angles or
// radii that give a non-finite value leave the path untouched.
void GraphicsPath::addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise) {
  double sweep = endAngle - startAngle;
  if (!std::isfinite(sweep) || !std::isfinite(radius)) return;
  if (!clockwise) {
    if (sweep >= kTwoPi) sweep = kTwoPi;
    else if (sweep < 0) {
      sweep = std::fmod(sweep, kTwoPi);
      if (sweep < 0) sweep += kTwoPi;
    }
  } else {
    if (sweep <= -kTwoPi) sweep = -kTwoPi;
    else if (sweep > 0) {
      sweep = std::fmod(sweep, kTwoPi);
      if (sweep > 0) sweep -= kTwoPi;
    }
  }
  Point start = pointOnCircle(center, radius, startAngle);
  if (!m_hasCurrentPoint) moveToPoint(start);
  else if (!(m_current == start) || m_afterClose) addLineToPoint(start);
  addArcPieces(*this, center, radius, startAngle, sweep, nullptr);
}

void GraphicsPath::addArcToPoint(Point p1, Point p2, double radius) {
  if (!m_hasCurrentPoint) return;
  Point p0 = m_current;
  double ux = p0.x - p1.x, uy = p0.y - p1.y, vx = p2.x - p1.x, vy = p2.y - p1.y;
  double lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
  double cross = ux * vy - uy * vx;
  // A zero cross product means the two lines are parallel. The formulas below would then divide by
  // zero: tan and sin vanish when the lines fold back, and bx, by vanish when they run straight
  // on.
  if (radius == 0 || lu == 0 || lv == 0 || cross == 0 || !std::isfinite(radius) || !std::isfinite(cross)) {
    addLineToPoint(p1);
    return;
  }
  ux /= lu, uy /= lu, vx /= lv, vy /= lv;
  // The angle at p1 between the two lines.
  double theta = std::acos(std::clamp(ux * vx + uy * vy, -1.0, 1.0));
  // Tangent points lie this far from p1 along both lines, and the centre lies on their bisector.
  // From (0,0) with p1 (10,0), p2 (10,10) and radius 2, theta is π/2 and the distance 2, so t1 is
  // (8,0), t2 is (10,2), the centre is (8,2), and the arc sweeps π/2 from -π/2.
  double tangentDistance = radius / std::tan(theta / 2);
  Point t1{p1.x + ux * tangentDistance, p1.y + uy * tangentDistance};
  Point t2{p1.x + vx * tangentDistance, p1.y + vy * tangentDistance};
  double bx = ux + vx, by = uy + vy, lb = std::hypot(bx, by);
  double centerDistance = radius / std::sin(theta / 2);
  Point c{p1.x + bx / lb * centerDistance, p1.y + by / lb * centerDistance};
  // A left turn at p1 (y up) rounds counter-clockwise.
  double turn = (p1.x - p0.x) * (p2.y - p1.y) - (p1.y - p0.y) * (p2.x - p1.x);
  double sweep = std::numbers::pi - theta;
  if (turn < 0) sweep = -sweep;
  if (!(m_current == t1) || m_afterClose) addLineToPoint(t1);
  double start = std::atan2(t1.y - c.y, t1.x - c.x);
  addArcPieces(*this, c, std::fabs(radius), start, sweep, &t2);
}

void GraphicsPath::addPath(const GraphicsPath& other) {
  // Appending grows the very vector the loop below iterates over, which would invalidate its
  // iterators, so a path added to itself is copied first.
  if (&other == this) {
    GraphicsPath copy = other;
    addPath(copy);
    return;
  }
  // Replaying through the builders, rather than copying elements, also updates the current point,
  // subpath start and after-close flag. The other path's winding rule is not taken over.
  for (const GraphicsPathElement& e : other.m_elements) {
    switch (e.type) {
      case GraphicsPathElementType::MoveToPoint: moveToPoint(e.points[0]); break;
      case GraphicsPathElementType::AddLineToPoint: addLineToPoint(e.points[0]); break;
      case GraphicsPathElementType::AddQuadCurveToPoint: addQuadCurveToPoint(e.points[0], e.points[1]); break;
      case GraphicsPathElementType::AddCurveToPoint: addCurveToPoint(e.points[0], e.points[1], e.points[2]); break;
      case GraphicsPathElementType::CloseSubpath: closeSubpath(); break;
    }
  }
}

// The current point and subpath start are mapped along with the elements, so later segments
// continue from the transformed outline. Unused point slots are mapped too and may stop being
// zero, which is why readers go by pointCount.
void GraphicsPath::applyTransform(const AffineTransform& t) {
  for (GraphicsPathElement& e : m_elements)
    for (Point& p : e.points) p = PointApplyAffineTransform(p, t);
  m_current = PointApplyAffineTransform(m_current, t);
  m_subpathStart = PointApplyAffineTransform(m_subpathStart, t);
}

// The winding rule survives; the list and the building state are reset.
void GraphicsPath::removeAllElements() {
  m_elements.clear();
  m_current = m_subpathStart = {};
  m_hasCurrentPoint = m_afterClose = false;
}

static int pointCount(GraphicsPathElementType type) {
  switch (type) {
    case GraphicsPathElementType::MoveToPoint:
    case GraphicsPathElementType::AddLineToPoint: return 1;
    case GraphicsPathElementType::AddQuadCurveToPoint: return 2;
    case GraphicsPathElementType::AddCurveToPoint: return 3;
    case GraphicsPathElementType::CloseSubpath: return 0;
  }
  return 0;
}

// Control points can make the box larger than the drawn curve: a quadratic from (0,0) through
// control (5,10) to (10,0) rises to 5, yet the box is 10 high. A lone move yields a rect of zero
// size, not the null rect.
Rect GraphicsPath::boundingBox() const {
  bool any = false;
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  for (const GraphicsPathElement& e : m_elements) {
    for (int i = 0; i < pointCount(e.type); ++i) {
      const Point& p = e.points[i];
      if (!any) {
        minX = maxX = p.x;
        minY = maxY = p.y;
        any = true;
      } else {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
      }
    }
  }
  return any ? makeRect(minX, minY, maxX - minX, maxY - minY) : RectNull;
}

// Compares the points an element type uses and ignores leftover slots. The winding rule counts,
// the building state does not.
bool operator==(const GraphicsPath& a, const GraphicsPath& b) {
  if (a.m_elements.size() != b.m_elements.size() || a.m_windingRule != b.m_windingRule) return false;
  for (size_t i = 0; i < a.m_elements.size(); ++i) {
    const GraphicsPathElement &x = a.m_elements[i], &y = b.m_elements[i];
    if (x.type != y.type) return false;
    for (int k = 0; k < pointCount(x.type); ++k)
      if (!(x.points[k] == y.points[k])) return false;
  }
  return true;
}

// ---- Point in path -------------------------------------------------------------

namespace {

// Counts one monotone piece of a segment, y running from ya to yb, whose x at the
// height py is found by `xAt` (bisection on the piece's parameter range).
struct CrossingCounter {
  Point p;
  int winding = 0;
  int parity = 0;

  void add(int direction) {
    winding += direction;
    parity ^= 1;
  }

  // Heights are half-open, lower end included and upper end excluded, so a vertex shared by two
  // rising edges counts once and horizontal edges not at all. With the strict test on x, a rect
  // from (0,0) to (4,4) contains (0,0) but neither (4,2) nor (2,4).
  void line(Point a, Point b) {
    int direction;
    if (a.y <= p.y && p.y < b.y) direction = 1;
    else if (b.y <= p.y && p.y < a.y) direction = -1;
    else return;
    double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
    if (x > p.x) add(direction);
  }

  // A monotone piece [t0, t1] of a curve with coordinate functions fx, fy.
  template <class FX, class FY>
  void monotonePiece(double t0, double t1, FX fx, FY fy, double minX, double maxX) {
    double y0 = fy(t0), y1 = fy(t1);
    int direction;
    if (y0 <= p.y && p.y < y1) direction = 1;
    else if (y1 <= p.y && p.y < y0) direction = -1;
    else return;
    // The x bounds are those of the whole curve's control points. A curve wholly to the right is
    // counted, and one wholly to the left skipped, without solving for x.
    if (minX > p.x) {
      add(direction);
      return;
    }
    if (maxX <= p.x) return;
    // Bisection to full double precision on the monotone y.
    double lo = t0, hi = t1;
    bool rising = y1 > y0;
    for (int i = 0; i < 80; ++i) {
      double mid = 0.5 * (lo + hi);
      if (mid <= lo || mid >= hi) break;
      double y = fy(mid);
      // Keeps the crossing between lo and hi for falling pieces as well, where a y still above the
      // point means the crossing lies later.
      if ((y < p.y) == rising) lo = mid;
      else hi = mid;
    }
    if (fx(0.5 * (lo + hi)) > p.x) add(direction);
  }

  // Splits the curve at the parameters where dy/dt vanishes and counts each piece.
  template <class FX, class FY>
  void curve(const double* roots, int rootCount, FX fx, FY fy, double minX, double maxX) {
    // Splitting matters because monotonePiece looks at end heights alone. A quadratic with heights
    // 0, 10, 0 peaks at 5 for t = 0.5; at height 3 the unsplit curve would show no crossing, while
    // the halves give one upwards and one downwards. The roots must be ascending.
    double t0 = 0;
    for (int i = 0; i <= rootCount; ++i) {
      double t1 = i < rootCount ? roots[i] : 1.0;
      if (t1 > t0) monotonePiece(t0, t1, fx, fy, minX, maxX);
      t0 = t1;
    }
  }
};

// Roots in (0, 1) of a·t² + b·t + c, ascending.
int unitQuadraticRoots(double a, double b, double c, double* roots) {
  int n = 0;
  auto keep = [&](double t) {
    if (t > 0 && t < 1) roots[n++] = t;
  };
  if (a == 0) {
    if (b != 0) keep(-c / b);
  } else {
    double disc = b * b - 4 * a * c;
    if (disc >= 0) {
      double s = std::sqrt(disc);
      // Adding s with the sign of b avoids cancellation; the other root follows from the product
      // of the roots, c/a. For t² - t + 0.1875, s is 0.5 and q is 0.75, giving 0.75 and 0.25,
      // which are then sorted.
      double q = -0.5 * (b + (b < 0 ? -s : s));
      if (q != 0) {
        keep(q / a);
        keep(c / q);
      } else {
        keep(0);
      }
    }
  }
  if (n == 2 && roots[0] > roots[1]) std::swap(roots[0], roots[1]);
  if (n == 2 && roots[0] == roots[1]) n = 1;
  return n;
}

}  // namespace

void GraphicsPath::countCrossings(Point p, int& winding, int& parity) const {
  CrossingCounter counter{p};
  Point current{}, start{};
  bool open = false;
  // Counts the implied closing line of a subpath. Running it at moves, closes and the end of the
  // list makes open subpaths fill as if closed.
  auto closeBack = [&] {
    if (open && !(current == start)) counter.line(current, start);
    open = false;
  };
  for (const GraphicsPathElement& e : m_elements) {
    switch (e.type) {
      case GraphicsPathElementType::MoveToPoint:
        closeBack();
        current = start = e.points[0];
        break;
      case GraphicsPathElementType::AddLineToPoint:
        counter.line(current, e.points[0]);
        current = e.points[0];
        open = true;
        break;
      case GraphicsPathElementType::AddQuadCurveToPoint: {
        Point p0 = current, p1 = e.points[0], p2 = e.points[1];
        double minY = std::min({p0.y, p1.y, p2.y}), maxY = std::max({p0.y, p1.y, p2.y});
        // A curve stays within the bounds of its control points, so a height outside them cannot
        // cross it and the root finding is skipped.
        if (p.y >= minY && p.y <= maxY) {
          double roots[2];
          int n = unitQuadraticRoots(0, 2 * (p0.y - 2 * p1.y + p2.y), 2 * (p1.y - p0.y), roots);
          auto fx = [&](double t) { double u = 1 - t; return u * u * p0.x + 2 * u * t * p1.x + t * t * p2.x; };
          auto fy = [&](double t) { double u = 1 - t; return u * u * p0.y + 2 * u * t * p1.y + t * t * p2.y; };
          counter.curve(roots, n, fx, fy, std::min({p0.x, p1.x, p2.x}), std::max({p0.x, p1.x, p2.x}));
        }
        current = p2;
        open = true;
        break;
      }
      case GraphicsPathElementType::AddCurveToPoint: {
        Point p0 = current, p1 = e.points[0], p2 = e.points[1], p3 = e.points[2];
        double minY = std::min({p0.y, p1.y, p2.y, p3.y}), maxY = std::max({p0.y, p1.y, p2.y, p3.y});
        if (p.y >= minY && p.y <= maxY) {
          double roots[2];
          int n = unitQuadraticRoots(-p0.y + 3 * p1.y - 3 * p2.y + p3.y, 2 * (p0.y - 2 * p1.y + p2.y), p1.y - p0.y,
                                     roots);
          auto fx = [&](double t) {
            double u = 1 - t;
            return u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x;
          };
          auto fy = [&](double t) {
            double u = 1 - t;
            return u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y;
          };
          counter.curve(roots, n, fx, fy, std::min({p0.x, p1.x, p2.x, p3.x}), std::max({p0.x, p1.x, p2.x, p3.x}));
        }
        current = p3;
        open = true;
        break;
      }
      case GraphicsPathElementType::CloseSubpath:
        closeBack();
        current = start;
        break;
    }
  }
  closeBack();
  winding = counter.winding;
  parity = counter.parity;
}

bool GraphicsPath::containsPoint(Point p, FillRule rule) const {
  if (m_elements.empty() || !std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  int winding = 0, parity = 0;
  countCrossings(p, winding, parity);
  // The rules differ where outlines overlap: inside two nested rects drawn the same way, winding
  // is 2 and parity 0, so the point is in the fill under Winding and out of it under EvenOdd.
  return rule == FillRule::EvenOdd ? parity != 0 : winding != 0;
}

}  // namespace vg
