// Boolean results against the regions they stand for: the area each operation leaves,
// measured on scan lines of the two operands themselves (inside each by the even-odd
// rule), and lib2geom's result for the same pair when the tests are built with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "../../../Benchmarks/BalloonShapes.h"
#include "BooleanTestSupport.h"
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierPath+Merge.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"

#ifdef VG_HAVE_LIB2GEOM
#include "../../../Benchmarks/Lib2geomPaths.h"
#endif

namespace vg::test {
namespace {

enum Operation { Union, Intersection, Subtraction, ExclusiveOr };
const char* const kNames[] = {"union", "intersection", "subtraction", "exclusive or"};

constexpr int kLines = 1500;

// The scan lines of a pair: every area of one test is measured on the same lines, so
// that a boundary along one of them counts alike for each.
double lineAt(const Rect& bounds, int i) { return bounds.origin.y + (i + 0.5) * bounds.size.height / kLines; }

double areaOnLines(const ZVBezierPath& path, const Rect& bounds) {
  const std::vector<Polygon> polygons = flatten(path);
  double area = 0;
  for (int i = 0; i < kLines; ++i) {
    const std::vector<double> xs = crossingsAt(polygons, lineAt(bounds, i));
    for (size_t k = 0; k + 1 < xs.size(); k += 2) area += xs[k + 1] - xs[k];
  }
  return area * bounds.size.height / kLines;
}

// The areas of A ∪ B, A ∩ B, A − B and A xor B, from the scan lines of the operands.
std::array<double, 4> regionAreas(const ZVBezierPath& a, const ZVBezierPath& b) {
  const std::vector<Polygon> pa = flatten(a), pb = flatten(b);
  const Rect bounds = RectUnion(a.bounds(), b.bounds());
  const double dy = bounds.size.height / kLines;
  std::array<double, 4> areas{};
  for (int i = 0; i < kLines; ++i) {
    const double y = lineAt(bounds, i);
    std::vector<std::pair<double, int>> events;
    for (double x : crossingsAt(pa, y)) events.push_back({x, 0});
    for (double x : crossingsAt(pb, y)) events.push_back({x, 1});
    std::sort(events.begin(), events.end());
    bool inA = false, inB = false;
    double last = 0;
    for (const auto& [x, which] : events) {
      const double width = (x - last) * dy;
      if (inA || inB) areas[Union] += width;
      if (inA && inB) areas[Intersection] += width;
      if (inA && !inB) areas[Subtraction] += width;
      if (inA != inB) areas[ExclusiveOr] += width;
      (which == 0 ? inA : inB) = !(which == 0 ? inA : inB);
      last = x;
    }
  }
  return areas;
}

Ref<ZVBezierPath> graphResult(const ZVBezierPath& a, const ZVBezierPath& b, int operation) {
  switch (operation) {
    case Union: return a.unionWith(&b);
    case Intersection: return a.intersectWith(&b);
    case Subtraction: return a.subtractWith(&b);
    default: return a.differenceWith(&b);
  }
}

#ifdef VG_HAVE_LIB2GEOM
Ref<ZVBezierPath> lib2geomResult(const ZVBezierPath& a, const ZVBezierPath& b, int operation) {
  Geom::PathIntersectionGraph graph(toGeom(a), toGeom(b));
  switch (operation) {
    case Union: return fromGeom(graph.getUnion());
    case Intersection: return fromGeom(graph.getIntersection());
    case Subtraction: return fromGeom(graph.getAminusB());
    default: return fromGeom(graph.getXOR());
  }
}
#endif

// Every operation of the contour graph on the pair leaves the region's area, within a
// ten-thousandth of the operands' (and agrees with lib2geom as closely, where asked:
// lib2geom misses stretches that two outlines share exactly).
void expectRegions(const std::string& name, const Ref<ZVBezierPath>& a, const Ref<ZVBezierPath>& b,
                   bool besideLib2geom = true) {
  const std::array<double, 4> truth = regionAreas(*a, *b);
  const Rect bounds = RectUnion(a->bounds(), b->bounds());
  const double tolerance = 1e-4 * (truth[Union] + truth[Intersection]) + 0.05;
  for (int operation : {Union, Intersection, Subtraction, ExclusiveOr}) {
    const double ours = areaOnLines(*graphResult(*a, *b, operation), bounds);
    EXPECT_NEAR(ours, truth[operation], tolerance) << name << ": " << kNames[operation];
#ifdef VG_HAVE_LIB2GEOM
    if (besideLib2geom) {
      EXPECT_NEAR(ours, areaOnLines(*lib2geomResult(*a, *b, operation), bounds), tolerance)
          << name << ": " << kNames[operation] << " beside lib2geom";
    }
#else
    (void)besideLib2geom;
#endif
  }
}

Ref<ZVBezierPath> reversed(const Ref<ZVBezierPath>& path) { return path->bezierPathByReversingPath(); }

// Blobs turning opposite ways whose exclusive or came out as the union less less than
// the intersection (or as nothing at all).
TEST(ZVBezierPathRegionTruth, BlobsOfOppositeTurn) {
  using balloons::blob;
  expectRegions("4 and 7 lobes", blob(0, 0, 90, 4, 0.2), reversed(blob(65, 0, 80, 7, 0.2)));
  expectRegions("4 and 7 lobes, apart", blob(0, 0, 85.749146342277527, 4, 0.2, 0.8131263256072998),
                reversed(blob(-47.786181761084819, 14.885607061142965, 46.830241680145264, 7, 0.2, 0.3766053318977356)));
  expectRegions("8 and 6 lobes", blob(0, 0, 76.958250999450684, 8, 0.2, 0.026232302188873291),
                reversed(blob(-36.016096961893581, -36.078403856741922, 92.476075291633606, 6, 0.2, 0.60537517070770264)));
}

// Seeded pairs of blobs, each turning either way, overlapping, apart or one inside the other.
TEST(ZVBezierPathRegionTruth, RandomBlobPairs) {
  uint32_t state = 2024;
  auto next = [&](double low, double high) {
    state = state * 1664525u + 1013904223u;
    return low + (high - low) * double(state >> 8) / double(1u << 24);
  };
  for (int round = 0; round < 12; ++round) {
    const int lobesA = 2 + int(next(0, 7)), lobesB = 2 + int(next(0, 7));
    const double radiusA = next(50, 100), radiusB = next(30, 100), distance = next(0, 120), angle = next(0, 6.283);
    Ref<ZVBezierPath> a = balloons::blob(0, 0, radiusA, lobesA, 0.2, next(0, 1));
    Ref<ZVBezierPath> b =
        balloons::blob(distance * std::cos(angle), distance * std::sin(angle), radiusB, lobesB, 0.2, next(0, 1));
    if (next(0, 1) < 0.5) a = reversed(a);
    if (next(0, 1) < 0.5) b = reversed(b);
    expectRegions("round " + std::to_string(round), a, b);
  }
}

Ref<ZVBezierPath> polygon(std::initializer_list<Point> points) {
  Ref<ZVBezierPath> p = ZVBezierPath::bezierPath();
  for (Point q : points) p->isEmpty() ? p->moveToPoint(q) : p->lineToPoint(q);
  p->closePath();
  return p;
}

// Polygons sharing part of an edge, whole edges and longer ones, turning alike and
// opposite: the merge and the outline give the union, as the contour graph does.
TEST(ZVBezierPathRegionTruth, ShapesSharingAnEdgeMergeToTheirUnion) {
  struct Case {
    const char* name;
    Ref<ZVBezierPath> a, b;
  };
  const Ref<ZVBezierPath> tilted = polygon({{0, 0}, {20, -80}, {65, -50}, {40, -40}, {67, -15}, {24, 2}});
  const Case cases[] = {
      {"inside an upright edge", polygon({{0, 0}, {0, -90}, {32, -88}, {28, -51}, {64, -36}, {76, -19}}),
       polygon({{0, -66}, {0, -21}, {-78, -33}, {-21, -55}})},
      {"inside a tilted edge", tilted, polygon({{10, -40}, {2.5, -10}, {-47, -30}, {-51, -60}})},
      {"a whole edge", polygon({{0, 0}, {100, 0}, {90, 80}, {10, 90}}), polygon({{100, 0}, {0, 0}, {0, -70}, {110, -60}})},
      {"past both ends", polygon({{20, 0}, {80, 0}, {90, 80}, {10, 90}}), polygon({{100, 0}, {0, 0}, {0, -70}, {110, -60}})},
  };
  for (const Case& c : cases)
    for (bool opposite : {false, true}) {
      const Ref<ZVBezierPath> b = opposite ? reversed(c.b) : c.b;
      const double truth = regionAreas(*c.a, *b)[Union];
      const Rect bounds = RectUnion(c.a->bounds(), b->bounds());
      const std::string name = std::string(c.name) + (opposite ? ", opposite turn" : "");
      EXPECT_NEAR(areaOnLines(*combineBezierPaths({c.a, b}), bounds), truth, 1e-4 * truth + 0.05) << name << ": combine";
      EXPECT_NEAR(areaOnLines(*outlineBezierPaths({c.a, b}), bounds), truth, 1e-4 * truth + 0.05) << name << ": outline";
      expectRegions(name, c.a, b, false);
    }
}

}  // namespace
}  // namespace vg::test
