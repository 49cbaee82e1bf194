/*
 * Turns exclusion outlines into polygons and works out which horizontal stretches of a band they
 * leave free. Setting the paths flattens their curves once, and the band queries read only that
 * flattened copy, so both must be replaced together. A line fragment query clips the free segments
 * to the proposed rect and takes the first one wider than the padding on both sides. Geometry
 * setters store the new state before telling the layout manager.
 */
#include "Platform/Text/TextContainer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Platform/Text/LayoutManager.h"

namespace vg {

VG_DEFINE_CLASS(TextContainer)

namespace {

constexpr double ContainerFlatness = 2;

// Appends the end of each flat piece but not p0, so two halves don't repeat the point they share.
void flattenCubic(std::vector<Point>& out, Point p0, Point p1, Point p2, Point p3, double tolerance, int depth) {
  // Distance of the control points from the chord bounds the curve's deviation.
  double dx = p3.x - p0.x, dy = p3.y - p0.y;
  double length = std::hypot(dx, dy);
  auto distance = [&](Point p) {
    // With start and end together the chord has no direction and the division below would be by
    // zero, so distance from p0 stands in.
    if (length < 1e-12) return std::hypot(p.x - p0.x, p.y - p0.y);
    return std::abs((p.x - p0.x) * dy - (p.y - p0.y) * dx) / length;
  };
  // The depth limit bounds one curve to 65536 pieces, however small the tolerance.
  if (depth >= 16 || std::max(distance(p1), distance(p2)) <= tolerance) {
    out.push_back(p3);
    return;
  }
  // Halves the curve by repeated midpoints; m lies on the curve and joins both halves.
  Point a{(p0.x + p1.x) / 2, (p0.y + p1.y) / 2}, b{(p1.x + p2.x) / 2, (p1.y + p2.y) / 2},
      c{(p2.x + p3.x) / 2, (p2.y + p3.y) / 2};
  Point d{(a.x + b.x) / 2, (a.y + b.y) / 2}, e{(b.x + c.x) / 2, (b.y + c.y) / 2};
  Point m{(d.x + e.x) / 2, (d.y + e.y) / 2};
  flattenCubic(out, p0, a, d, m, tolerance, depth + 1);
  flattenCubic(out, m, e, c, p3, tolerance, depth + 1);
}

}  // namespace

std::vector<std::vector<Point>> flattenPath(const GraphicsPath& path, double tolerance) {
  std::vector<std::vector<Point>> polygons;
  std::vector<Point> current;
  Point last;
  auto finish = [&] {
    // Fewer than three points enclose no area, so such a subpath is dropped.
    if (current.size() >= 3) polygons.push_back(std::move(current));
    current.clear();
  };
  for (const GraphicsPathElement& e : path.elements()) {
    switch (e.type) {
      case GraphicsPathElementType::MoveToPoint:
        finish();
        current.push_back(e.points[0]);
        last = e.points[0];
        break;
      case GraphicsPathElementType::AddLineToPoint:
        current.push_back(e.points[0]);
        last = e.points[0];
        break;
      case GraphicsPathElementType::AddQuadCurveToPoint: {
        // Rewrites the quadratic as an equal cubic: from x 0 with control 3 and end 6, the cubic's
        // controls are at 2 and 4.
        Point c1{last.x + 2.0 / 3 * (e.points[0].x - last.x), last.y + 2.0 / 3 * (e.points[0].y - last.y)};
        Point c2{e.points[1].x + 2.0 / 3 * (e.points[0].x - e.points[1].x),
                 e.points[1].y + 2.0 / 3 * (e.points[0].y - e.points[1].y)};
        flattenCubic(current, last, c1, c2, e.points[1], tolerance, 0);
        last = e.points[1];
        break;
      }
      case GraphicsPathElementType::AddCurveToPoint:
        flattenCubic(current, last, e.points[0], e.points[1], e.points[2], tolerance, 0);
        last = e.points[2];
        break;
      case GraphicsPathElementType::CloseSubpath:
        // Drawing resumes from the subpath's start, which must be read before finish() empties the
        // points.
        if (!current.empty()) last = current.front();
        finish();
        break;
    }
  }
  finish();
  return polygons;
}

Ref<TextContainer> TextContainer::withSize(Size size) {
  Ref<TextContainer> container = make<TextContainer>();
  container->m_size = size;
  return container;
}

void TextContainer::geometryChanged() {
  if (m_layoutManager) m_layoutManager->textContainerChangedGeometry(this);
}

void TextContainer::setContainerSize(Size size) {
  if (size == m_size) return;
  m_size = size;
  geometryChanged();
}

void TextContainer::setLineFragmentPadding(double padding) {
  if (padding == m_padding) return;
  m_padding = padding;
  geometryChanged();
}

void TextContainer::setExclusionPaths(std::vector<GraphicsPath> paths) {
  m_exclusionPaths = std::move(paths);
  m_flattened.clear();
  for (const GraphicsPath& path : m_exclusionPaths) {
    std::vector<Polygon> polygons;
    for (auto& points : flattenPath(path, ContainerFlatness)) polygons.push_back({std::move(points)});
    // Polygons stay grouped by path because even-odd counting runs within one path; areas of
    // separate paths add up instead of cancelling.
    m_flattened.push_back(std::move(polygons));
  }
  geometryChanged();
}

std::vector<Segment> TextContainer::freeSegmentsInBand(double y, double height) const {
  double width = std::min(m_size.width, 1e7);
  std::vector<Segment> excluded;
  double y0 = y, y1 = y + std::max(height, 0.0);
  for (const std::vector<Polygon>& polygons : m_flattened) {
    // Slab boundaries: the band's edges and every vertex inside it.
    std::vector<double> ys{y0, y1};
    for (const Polygon& polygon : polygons)
      for (const Point& p : polygon.points)
        if (p.y > y0 && p.y < y1) ys.push_back(p.y);
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    // A band of zero height leaves one boundary; repeating it makes the loop run once, with lo
    // equal to hi.
    if (ys.size() == 1) ys.push_back(ys[0]);
    for (size_t s = 0; s + 1 < ys.size(); ++s) {
      double lo = ys[s], hi = ys[s + 1], mid = (lo + hi) / 2;
      // Edges crossing the slab, with their x at both ends; even-odd pairs by x at the middle.
      struct Crossing {
        double atMid, atLo, atHi;
      };
      std::vector<Crossing> crossings;
      for (const Polygon& polygon : polygons) {
        size_t count = polygon.points.size();
        for (size_t i = 0; i < count; ++i) {
          Point a = polygon.points[i], b = polygon.points[(i + 1) % count];
          if (a.y == b.y) continue;
          double minY = std::min(a.y, b.y), maxY = std::max(a.y, b.y);
          // At a single y the lower end is left out, so a vertex joining edges 0 to 10 and 10 to
          // 20 counts once at y 10.
          bool spans = lo == hi ? (minY <= lo && lo < maxY) : (minY <= lo && hi <= maxY);
          if (!spans) continue;
          auto xAt = [&](double yy) { return a.x + (b.x - a.x) * (yy - a.y) / (b.y - a.y); };
          crossings.push_back({xAt(lo == hi ? lo : mid), xAt(lo), xAt(hi)});
        }
      }
      std::sort(crossings.begin(), crossings.end(),
                [](const Crossing& p, const Crossing& q) { return p.atMid < q.atMid; });
      // Takes the widest extent over the slab: a left edge running from 10 to 20 and a right edge
      // from 50 to 40 exclude 10 to 50.
      for (size_t i = 0; i + 1 < crossings.size(); i += 2)
        excluded.push_back({std::min(crossings[i].atLo, crossings[i].atHi),
                            std::max(crossings[i + 1].atLo, crossings[i + 1].atHi)});
    }
  }
  std::sort(excluded.begin(), excluded.end(), [](const Segment& a, const Segment& b) { return a.start < b.start; });
  std::vector<Segment> free;
  // x is the furthest right covered so far. With width 100 and exclusions 10–50, 20–30 and 60–120,
  // the free parts are 0–10 and 50–60.
  double x = 0;
  for (const Segment& e : excluded) {
    if (e.start > x) free.push_back({x, std::min(e.start, width)});
    x = std::max(x, e.end);
    if (x >= width) break;
  }
  if (x < width) free.push_back({x, width});
  std::erase_if(free, [](const Segment& s) { return s.width() <= 0; });
  return free;
}

// The small margin skips a vertex at y itself, so passing the result back in always moves down.
double TextContainer::nextExclusionVertexBelow(double y) const {
  double next = std::numeric_limits<double>::infinity();
  for (const std::vector<Polygon>& polygons : m_flattened)
    for (const Polygon& polygon : polygons)
      for (const Point& p : polygon.points)
        if (p.y > y + 1e-9 && p.y < next) next = p.y;
  return next;
}

Rect TextContainer::lineFragmentRectForProposedRect(Rect proposed, Rect* remaining) const {
  if (remaining) *remaining = {};
  for (const Segment& segment : freeSegmentsInBand(proposed.minY(), proposed.size.height)) {
    double start = std::max(segment.start, proposed.minX()), end = std::min(segment.end, proposed.maxX());
    // Padding only sets the minimum width here, and the returned rect still includes it: at
    // padding 5, a part 10 wide is skipped.
    if (end - start <= 2 * m_padding) continue;
    // The remainder can still contain exclusions, and stays zero when the free part reaches the
    // proposed right edge.
    if (remaining && end < proposed.maxX())
      *remaining = {{end, proposed.minY()}, {proposed.maxX() - end, proposed.size.height}};
    return {{start, proposed.minY()}, {end - start, proposed.size.height}};
  }
  return {};
}

}  // namespace vg
