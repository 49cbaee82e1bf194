/*
 * Computes the adjusted move for a dragged rectangle or point, and the shapes that show why it was
 * adjusted. Nothing is kept between calls: the alignment and gap tests answer whether they matched
 * and write their output arguments only on a match, so a caller can try one test after another
 * with the same delta. The grid functions return a delta instead, and the rectangle version is
 * built on the point version, which is built on the single-coordinate one. The remaining functions
 * turn a match into rectangles and strokes to draw.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Guides/ZCKSnapGeometry.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"
#include "Platform/Graphics/RectFunctions.h"

namespace vg {

// The order matters to detectAlignmentOfEdges: the middle comes first and so wins over the edges,
// and pairing by position compares middle with middle, min with min and max with max.
std::array<double, 3> edgesOfRect(const Rect& r, ZCKGuideAxis axis) {
  if (axis == ZCKGuideAxis::Vertical) return {r.minY() + r.size.height / 2, r.minY(), r.maxY()};
  return {r.minX() + r.size.width / 2, r.minX(), r.maxX()};
}

double coordinateOfPoint(Point p, ZCKGuideAxis axis) { return axis == ZCKGuideAxis::Vertical ? p.y : p.x; }
double& mutableCoordinateOfPoint(Point& p, ZCKGuideAxis axis) { return axis == ZCKGuideAxis::Vertical ? p.y : p.x; }

bool detectAlignmentOfEdges(const double* s, int n, const double* t, int m, bool allCombinations, double tolerance,
                            double* delta, double* matched) {
  if (n <= 0 || m <= 0) return false;
  const auto match = [&](int i, int j) {
    // The first pair within tolerance wins, not the closest. With tolerance 5 and delta 0, a
    // middle at 50 against a target at 54 gives delta 4 even if a later edge already lines up
    // exactly.
    if (!(std::fabs(s[i] + *delta - t[j]) < tolerance)) return false;
    *delta = t[j] - s[i];
    if (matched) *matched = t[j];
    return true;
  };
  if (!allCombinations) {
    for (int i = 0; i < std::min(n, m); ++i)
      if (match(i, i)) return true;
    return false;
  }
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < m; ++j)
      if (match(i, j)) return true;
  return false;
}

// The search stops at the limit in list order, so the results are the nearest rectangles only if
// the list is already sorted by proximity.
std::vector<size_t> subsetNearRect(const std::vector<Rect>& rects, const Rect& rect, unsigned direction, unsigned limit) {
  std::vector<size_t> found;
  if (limit == 0 || direction > ZCKNeighbourRight) return found;
  for (size_t i = 0; i < rects.size(); ++i) {
    const Rect& e = rects[i];
    bool taken = false;
    if (direction == ZCKNeighbourAbove || direction == ZCKNeighbourBelow) {
      // Across the direction, shared edges count as overlap, while the side tests below are
      // strict.
      if (!(e.maxX() >= rect.minX() && e.minX() <= rect.maxX())) continue;
      taken = direction == ZCKNeighbourAbove ? rect.minY() > e.maxY() : rect.maxY() < e.minY();
    } else {
      if (!(rect.minY() <= e.maxY() && rect.maxY() >= e.minY())) continue;
      taken = direction == ZCKNeighbourLeft ? rect.minX() > e.maxX() : rect.maxX() < e.minX();
    }
    if (!taken) continue;
    found.push_back(i);
    if (found.size() >= limit) break;
  }
  return found;
}

bool testGapBetweenRects(const Rect& first, const Rect& middle, const Rect& last, ZCKGuideAxis axis, double tolerance,
                         bool draggingMiddle, double* delta, ZCKDistanceGuide* guide) {
  const bool vertical = axis == ZCKGuideAxis::Vertical;
  const double g1 = ZVDistanceBetweenRects(first, middle, vertical);
  const double g2 = ZVDistanceBetweenRects(middle, last, vertical);
  // Two overlaps would differ by nothing: no gap is no match.
  if (g1 >= FLT_MAX || g2 >= FLT_MAX) return false;
  const double diff = g1 - g2;
  // The middle moves by only half the difference, so the doubled limit still keeps its correction
  // under one tolerance. With gaps 30 and 26, the middle moves by -2 and both become 28; a dragged
  // first rectangle moves by +4 and both become 26, a dragged last one by +4 and both become 30.
  const double allowed = draggingMiddle ? 2 * tolerance : tolerance;
  if (!(std::fabs(diff) < allowed)) return false;
  *delta += draggingMiddle ? -diff / 2 : diff;
  if (!guide) return true;
  if (vertical) {
    const double x = std::max({first.maxX(), middle.maxX(), last.maxX()}) + 20;
    guide->guide1 = {{x, first.maxY()}, {10, g1}};
    guide->guide2 = {{x, middle.maxY()}, {10, g2}};
    guide->anchors = {first.maxX() + 5, middle.maxX() + 5, last.maxX() + 5};
    // The extension lines start at the anchors, so the redraw area must reach back to the leftmost
    // one. Right edges 100, 120 and 110 put the guides at 140 to 150 and the area at 105 to 150,
    // grown by one unit on each side.
    const double left = *std::min_element(guide->anchors.begin(), guide->anchors.end());
    guide->redrawRect = RectInset({{left, guide->guide1.minY()}, {guide->guide1.maxX() - left, guide->guide2.maxY() - guide->guide1.minY()}}, -1, -1);
  } else {
    const double y = std::max({first.maxY(), middle.maxY(), last.maxY()}) + 10;
    guide->guide1 = {{first.maxX(), y}, {g1, 10}};
    guide->guide2 = {{middle.maxX(), y}, {g2, 10}};
    guide->anchors = {first.maxY() + 5, middle.maxY() + 5, last.maxY() + 5};
    const double top = *std::min_element(guide->anchors.begin(), guide->anchors.end());
    guide->redrawRect = RectInset({{guide->guide1.minX(), top}, {guide->guide2.maxX() - guide->guide1.minX(), guide->guide1.maxY() - top}}, -1, -1);
  }
  return true;
}

// With centres 100 and 200 the pieces are a line up to 80, a mark from 90 to 110, a line from 120
// to 180, a mark from 190 to 210 and a line from 220 on. The middle line has positive length only
// when the centres are more than 40 apart.
std::array<Rect, 5> linesForElementGuide(const Rect& g, const double centers[2], ZCKGuideAxis axis) {
  const double c0 = centers[0], c1 = centers[1];
  if (axis == ZCKGuideAxis::Vertical) {
    const double y = g.minY(), h = g.size.height;
    return {Rect{{g.minX(), y}, {c0 - 20 - g.minX(), h}}, Rect{{c0 - 10, y}, {20, h}}, Rect{{c0 + 20, y}, {c1 - (c0 + 40), h}},
            Rect{{c1 - 10, y}, {20, h}}, Rect{{c1 + 20, y}, {g.maxX() - (20 + c1), h}}};
  }
  const double x = g.minX(), w = g.size.width;
  return {Rect{{x, g.minY()}, {w, c0 - 20 - g.minY()}}, Rect{{x, c0 - 10}, {w, 20}}, Rect{{x, c0 + 20}, {w, c1 - (c0 + 40)}},
          Rect{{x, c1 - 10}, {w, 20}}, Rect{{x, c1 + 20}, {w, g.maxY() - (20 + c1)}}};
}

std::vector<std::vector<Point>> distanceGuideStrokes(const Rect& r, double a, double b, ZCKGuideAxis axis) {
  // The arrowheads have their tips on the ends of the gap and open inwards, 5 deep and 6 wide,
  // centred on the guide.
  const double midX = r.minX() + r.size.width / 2, midY = r.minY() + r.size.height / 2;
  if (axis == ZCKGuideAxis::Vertical)
    return {{{a, r.minY()}, {r.maxX(), r.minY()}},
            {{midX + 3, r.minY() + 5}, {midX, r.minY()}, {midX - 3, r.minY() + 5}},
            {{midX, r.minY()}, {midX, r.maxY()}},
            {{b, r.maxY()}, {r.maxX(), r.maxY()}},
            {{midX + 3, r.maxY() - 5}, {midX, r.maxY()}, {midX - 3, r.maxY() - 5}}};
  return {{{r.minX(), a}, {r.minX(), r.maxY()}},
          {{r.minX() + 5, midY + 3}, {r.minX(), midY}, {r.minX() + 5, midY - 3}},
          {{r.minX(), midY}, {r.maxX(), midY}},
          {{r.maxX(), b}, {r.maxX(), r.maxY()}},
          {{r.maxX() - 5, midY + 3}, {r.maxX(), midY}, {r.maxX() - 5, midY - 3}}};
}

Rect boundsOfStrokes(const std::vector<std::vector<Point>>& strokes) {
  double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (const auto& stroke : strokes)
    for (const Point& p : stroke) {
      x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
      x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
  // The bounds are still inverted only when there was no point at all; a single point gives an
  // empty rectangle at its position.
  if (x0 > x1) return RectNull;
  return {{x0, y0}, {x1 - x0, y1 - y0}};
}

namespace {

bool usableInterval(double s) { return s > 0 && std::isfinite(s); }

// The grid line at or towards the offset from t, as a count of whole intervals cut
// towards zero; false when that count does not fit 32 bits.
bool lineTowardsOrigin(double t, double s, double o, double* line) {
  const double q = std::trunc((t - o) / s);
  // The check must come before the cast, because converting an out-of-range double to int32_t is
  // undefined.
  if (!std::isfinite(q) || std::fabs(q) > double(INT32_MAX)) return false;
  *line = double(int32_t(q)) * s + o;
  return true;
}

double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

double snapCoordinateToGrid(double p, double d, double s, double o) {
  if (!usableInterval(s)) return d;
  const double t = p + d, half = 0.5 * s;
  double a = 0;
  if (!lineTowardsOrigin(t, s, o, &a)) return d;
  if (std::fabs(t - a) < half) return a - p;
  if (std::fabs(a + s - t) < half) return a + s - p;
  return d;
}

Point snapPointToGrid(Point p, Point d, double s, Point o) {
  return {snapCoordinateToGrid(p.x, d.x, s, o.x), snapCoordinateToGrid(p.y, d.y, s, o.y)};
}

Point snapRectToGrid(const Rect& r, Point d, double s, Point o) {
  const Point corners[] = {{r.minX(), r.minY()}, {r.maxX(), r.minY()}, {r.minX(), r.maxY()}, {r.maxX(), r.maxY()}};
  Point kept = snapPointToGrid(corners[0], d, s, o);
  for (int i = 1; i < 4; ++i) {
    const Point next = snapPointToGrid(corners[i], d, s, o);
    // The axes are settled separately, so x and y may come from different corners. A corner that
    // found no line competes with the unchanged d.
    if (!(std::fabs(kept.x) < std::fabs(next.x))) kept.x = next.x;
    if (!(std::fabs(kept.y) < std::fabs(next.y))) kept.y = next.y;
  }
  return kept;
}

Point snapPointToGridAlongVector(Point p, Point d, Point v, double s, Point o) {
  // The slope and its inverse are both needed below, so neither component may be zero.
  if (v.x == 0 || v.y == 0) return snapPointToGrid(p, d, s, o);
  if (!usableInterval(s)) return d;
  const Point t{p.x + d.x, p.y + d.y};
  // The line runs through the starting point, not the moved one, so the result stays on it even
  // when the drag strays.
  const double k = v.y / v.x, b = p.y - k * p.x;
  double a = 0, c = 0;
  if (!lineTowardsOrigin(t.x, s, o.x, &a) || !lineTowardsOrigin(t.y, s, o.y, &c)) return d;
  const Point x1{a, k * a + b}, x2{a + s, k * (a + s) + b};
  const Point byX = distance(x2, t) < distance(x1, t) ? x2 : x1;
  const Point y1{(c - b) / k, c}, y2{(c + s - b) / k, c + s};
  const Point byY = distance(y2, t) < distance(y1, t) ? y2 : y1;
  // There is no half-interval limit here. From (0, 0) along (1, 2) with interval 10 and delta (4,
  // 7), the candidates are (0, 0) and (5, 10); the second is nearer to (4, 7) and becomes the
  // delta.
  const Point q = distance(byX, t) < distance(byY, t) ? byX : byY;
  return {q.x - p.x, q.y - p.y};
}

}  // namespace vg
