/*
 * Checks the vertices and edges from which polygons are built in the path boolean code. Vertices
 * hold a segment and parameter position, links to neighbours and a connected vertex; edges hold
 * end points, control points, a type and two parenthood values. The tests first fix how single
 * objects normalise, compare, copy and own each other, then how an edge's type turns into
 * parenthood and how a polygon summarises it. The last test labels edges by the side of a corner
 * they leave on, which needs linked vertices.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierPathEdge.h"
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierPathVertex.h"
#include "PathTestSupport.h"

using namespace vg;
using namespace vg::test;

namespace {

Ref<ZVBezierPathVertex> vertexAt(Point location, int32_t segment = 0, float parameter = 0) {
  Ref<ZVBezierPathVertex> v = ZVBezierPathVertex::vertex();
  v->setLocation(location);
  v->updateSegmentParameter(segment, parameter);
  return v;
}

Ref<ZVBezierPathEdge> lineEdge(Point from, Point to) {
  Ref<ZVBezierPathEdge> e = ZVBezierPathEdge::edge();
  e->setFrom(from);
  e->setTo(to);
  return e;
}

// Joins each corner to the next, and the modulo joins the last one back to the first, so the edge
// count equals the corner count.
ZVBezierPathEdgeList polygonOf(std::initializer_list<Point> corners) {
  std::vector<Point> pts(corners);
  ZVBezierPathEdgeList polygon;
  for (size_t i = 0; i < pts.size(); ++i) polygon.push_back(lineEdge(pts[i], pts[(i + 1) % pts.size()]));
  return polygon;
}

}  // namespace

TEST(ZVBezierPathVertex, PositionsAreNormalised) {
  struct Case {
    int32_t segment;
    float parameter;
    int32_t wantSegment;
    float wantParameter;
  };
  // The parameter is brought into the range from 0 up to but not including 1, and the segment
  // takes up the difference: 3 with -0.25 becomes 2 with 0.75, and 3 with 1.0 becomes 4 with 0.
  // Segments are not held at zero, since 0 with -1.0 gives segment -1.
  for (const Case& c : {Case{3, -0.25f, 2, 0.75f}, Case{3, 1.0f, 4, 0.0f}, Case{3, 0.5f, 3, 0.5f},
                        Case{0, -1.0f, -1, 0.0f}, Case{1, 0.0f, 1, 0.0f}}) {
    Ref<ZVBezierPathVertex> v = ZVBezierPathVertex::vertex();
    v->updateSegmentParameter(c.segment, c.parameter);
    v->updateOtherSegmentOtherParameter(c.segment, c.parameter);
    EXPECT_EQ(v->segment(), c.wantSegment) << c.segment << " " << c.parameter;
    EXPECT_FLOAT_EQ(v->parameter(), c.wantParameter);
    EXPECT_EQ(v->otherSegment(), c.wantSegment);
    EXPECT_FLOAT_EQ(v->otherParameter(), c.wantParameter);
  }
  EXPECT_EQ(ZVBezierPathVertex::vertex()->intersectionID(), -1);
  EXPECT_FALSE(ZVBezierPathVertex::vertex()->isConnected());
}

TEST(ZVBezierPathVertex, EqualityOrderAndCopies) {
  Ref<ZVBezierPath> path = pathOf({M(0, 0), L(10, 0), L(10, 10), Z()});
  // Both vertices have the same segment and parameter but different locations, so at first nothing
  // makes them equal. Once they share a path, the position alone is enough.
  Ref<ZVBezierPathVertex> a = vertexAt({1, 0}, 1, 0.1f), b = vertexAt({5, 5}, 1, 0.1f);
  a->setPath(path);
  EXPECT_FALSE(a->isEqual(b.get()));  // no path in common, far apart
  b->setPath(path);
  EXPECT_TRUE(a->isEqual(b.get()));  // the same place on the same path
  // Neither vertex has a path, so location decides. An offset of 1e-10 counts as the same place
  // and 1e-8 does not.
  Ref<ZVBezierPathVertex> near = vertexAt({1, 1e-10}, 2, 0.5f), far = vertexAt({1, 1e-8}, 2, 0.5f);
  EXPECT_TRUE(a->isEqual(near.get()));
  EXPECT_FALSE(a->isEqual(far.get()));
  // The link is set on far alone, and equality is then asked from far. The earlier refusal, asked
  // from a, came before any link existed.
  far->setConnected(a.get());
  EXPECT_TRUE(far->isEqual(a.get()));  // its connected vertex
  EXPECT_FALSE(a->isEqual(path.get()));
  EXPECT_FALSE(a->isEqual(nullptr));

  // Order goes by segment first and parameter second: (1, 0.1) comes before (2, 0.5), which comes
  // after (2, 0.25). Locations play no part, as a and b lie apart and compare as 0.
  EXPECT_EQ(a->compare(b.get()), 0);
  EXPECT_EQ(a->compare(near.get()), -1);
  EXPECT_EQ(near->compare(vertexAt({}, 2, 0.25f).get()), 1);

  a->setIntersectionID(4);
  a->setPrev(b.get());
  a->setConnected(far.get());
  // A copy keeps the intersection number, the neighbour link and the path, but starts without a
  // connected vertex.
  Ref<ZVBezierPathVertex> copy = dynamicCast<ZVBezierPathVertex>(a->copy());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->intersectionID(), 4);
  EXPECT_EQ(copy->prev().get(), b.get());
  EXPECT_FALSE(copy->connected());
  EXPECT_EQ(copy->path().get(), path.get());
  EXPECT_TRUE(a->description().startsWith("<ZVBezierPathVertex:"));
  EXPECT_TRUE(a->description().contains(" #4 otherloc:("));

  // Neighbours are not owned, and hashing a place off the path is harmless.
  {
    Ref<ZVBezierPathVertex> gone = vertexAt({});
    a->setNext(gone.get());
  }
  EXPECT_FALSE(a->next());
  // The path has four elements, so segment 40 lies well past its end when the hash is taken.
  a->updateSegmentParameter(40, 0.5f);
  (void)a->hash();
}

TEST(ZVBezierPathEdge, TwinsAndEquality) {
  Ref<ZVBezierPathEdge> e = lineEdge({0, 0}, {10, 0});
  e->setC1({3, 1});
  e->setC2({6, 1});
  e->setIsBezier(true);
  e->setOriginal(true);
  e->setType(ZVBezierPathEdgeInside);
  // The twin is made once and kept, so a second call returns the same object and the twin's own
  // reverse is e again. Reversing swaps the ends and the control points: the twin starts at (10,
  // 0) and its c1 is e's c2.
  Ref<ZVBezierPathEdge> twin = e->reversedEdge();
  EXPECT_EQ(e->reversedEdge().get(), twin.get());
  EXPECT_EQ(twin->reversedEdge().get(), e.get());
  EXPECT_TRUE(twin->reversed());
  EXPECT_EQ(twin->from(), (Point{10, 0}));
  EXPECT_EQ(twin->c1(), (Point{6, 1}));
  EXPECT_EQ(twin->type(), ZVBezierPathEdgeInside);
  EXPECT_TRUE(twin->original());
  EXPECT_FALSE(e->isEqual(twin.get()));
  // This edge gets only the end points. With the curve flag set it equals e, although only e was
  // given control points, a type and the original mark. Direction does matter, since e differs
  // from its twin.
  Ref<ZVBezierPathEdge> same = lineEdge({0, 0}, {10, 0});
  EXPECT_FALSE(e->isEqual(same.get()));  // a straight edge is not a curve piece
  same->setIsBezier(true);
  EXPECT_TRUE(e->isEqual(same.get()));
  EXPECT_EQ(e->hash(), same->hash());

  // The edge owns its twin; the twin does not own the edge.
  WeakRef<ZVBezierPathEdge> weakTwin(twin);
  // Dropping the local reference leaves e as the only owner of the twin. If the twin also owned e,
  // the two would keep each other alive and the last check would fail.
  twin = nullptr;
  EXPECT_TRUE(weakTwin.lock());
  e = nullptr;
  EXPECT_FALSE(weakTwin.lock());
}

TEST(ZVBezierPathEdge, DegenerateEdgesAreNotFiled) {
  // Each edge passed here is a temporary that dies at the end of its statement, so the list must
  // hold its own reference. A zero-length edge and one with a NaN coordinate add nothing; a proper
  // edge adds itself and then its reversed twin.
  ZVBezierPathEdgeList list;
  ZVBezierPathEdge::addEdgeToEdgesList(lineEdge({5, 5}, {5, 5}).get(), list);
  ZVBezierPathEdge::addEdgeToEdgesList(lineEdge({NAN, 0}, {5, 5}).get(), list);
  EXPECT_TRUE(list.empty());
  ZVBezierPathEdge::addEdgeToEdgesList(lineEdge({0, 0}, {5, 5}).get(), list);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_TRUE(list[1]->reversed());
}

TEST(ZVBezierPathEdge, LabelNamesAndParentage) {
  EXPECT_EQ(ZVBezierPathEdgeTypeToString(0), "unknown");
  EXPECT_EQ(ZVBezierPathEdgeTypeToString(1), "inside ");
  EXPECT_EQ(ZVBezierPathEdgeTypeToString(2), "outside");
  EXPECT_EQ(ZVBezierPathEdgeTypeToString(3), "shared ");
  EXPECT_EQ(ZVBezierPathEdgeTypeToString(7), "????");

  struct Parenthood {
    int32_t type;
    bool original;
    int32_t p1, p2;
  };
  // For types 1 and 2 the original flag decides which parent gets which value: type 1 gives 3 and
  // 1 when original, and 1 and 3 otherwise. Types 0 and 3 give 3 for both. Type 5 matches no rule,
  // so the 7s set beforehand must survive.
  for (const Parenthood& c : {Parenthood{0, true, 3, 3}, Parenthood{3, false, 3, 3}, Parenthood{1, true, 3, 1},
                              Parenthood{1, false, 1, 3}, Parenthood{2, true, 1, 0}, Parenthood{2, false, 0, 1},
                              Parenthood{5, true, 7, 7}}) {
    Ref<ZVBezierPathEdge> e = ZVBezierPathEdge::edge();
    e->setParenthood1(7);
    e->setParenthood2(7);
    e->setType(c.type);
    e->setOriginal(c.original);
    e->updateParenthood();
    EXPECT_EQ(e->parenthood1(), c.p1) << c.type << " " << c.original;
    EXPECT_EQ(e->parenthood2(), c.p2) << c.type << " " << c.original;
  }

  // p1, p2 -> kind
  const int32_t kinds[4][4] = {{3, 0, 3, 3}, {1, 2, 3, 2}, {3, 3, 2, 3}, {3, 2, 3, 2}};
  // Swapping the parents changes the answer for one pair only: 0 with 1 gives 0, and 1 with 0
  // gives 1.
  for (int32_t p1 = 0; p1 < 4; ++p1)
    for (int32_t p2 = 0; p2 < 4; ++p2)
      EXPECT_EQ(ZVBezierPathEdge::determineParenthoodTypeForParent1Parent2(p1, p2), kinds[p1][p2]) << p1 << p2;

  // Both parenthoods get the same value on each edge, so one expected kind serves the summaries of
  // the first and second parent.
  auto polygonWith = [](std::initializer_list<int32_t> values) {
    ZVBezierPathEdgeList polygon;
    for (int32_t v : values) {
      polygon.push_back(ZVBezierPathEdge::edge());
      polygon.back()->setParenthood1(v);
      polygon.back()->setParenthood2(v);
    }
    return polygon;
  };
  struct Summary {
    std::initializer_list<int32_t> values;
    int32_t kind;
  };
  // A 3 is ignored next to other values: 1, 1, 3 gives 1. A mix of 0 and 1 gives 2, and a polygon
  // with nothing but 3s, or no edges, gives 3.
  for (const Summary& s : {Summary{{1, 1, 3}, 1}, Summary{{0, 3}, 0}, Summary{{0, 1, 3}, 2}, Summary{{3, 3}, 3},
                           Summary{{}, 3}}) {
    EXPECT_EQ(ZVBezierPathEdge::polygonParenthoodType1(polygonWith(s.values)), s.kind);
    EXPECT_EQ(ZVBezierPathEdge::polygonParenthoodType2(polygonWith(s.values)), s.kind);
  }
}

TEST(ZVBezierPathEdge, PolygonAreaAndPath) {
  // The sign follows the direction of travel: this corner order gives +100 and the reverse order
  // gives -100.
  ZVBezierPathEdgeList ccw = polygonOf({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  EXPECT_FLOAT_EQ(ZVBezierPathEdge::area(ccw), 100);
  EXPECT_FLOAT_EQ(ZVBezierPathEdge::area(polygonOf({{0, 0}, {0, 10}, {10, 10}, {10, 0}})), -100);
  // The edge now bulges out past x = 10, which would add 10.2 to the area if the curve itself were
  // measured.
  ccw[1]->setIsBezier(true);
  ccw[1]->setC1({12, 3});
  ccw[1]->setC2({12, 7});
  EXPECT_FLOAT_EQ(ZVBezierPathEdge::area(ccw), 100);  // curves count as chords
  // The last straight edge is left to the close.
  expectElements(*ZVBezierPathEdge::bezierPathFromPolygon(ccw),
                 {M(0, 0), L(10, 0), C({12, 3}, {12, 7}, {10, 10}), L(0, 10), Z()});
}

TEST(ZVBezierPathEdge, LabelsAgainstTheTurnOfAClockwiseOutline) {
  // The other outline runs up to w and turns right (a corner of a clockwise outline,
  // inside towards x > 0, y < 10) or left (inside x > 0 or y > 10).
  struct Case {
    Point next;
    Point far;
    int32_t label;
  };
  // For the right turn, (5, 5) is inside because x > 0 and y < 10, while (5, 20) fails on y. For
  // the left turn either condition is enough, so (-5, 20) is inside by y alone and (5, 5) by x
  // alone.
  const Case cases[] = {
      {{10, 10}, {5, 5}, ZVBezierPathEdgeInside},    {{10, 10}, {5, 20}, ZVBezierPathEdgeOutside},
      {{10, 10}, {-5, 5}, ZVBezierPathEdgeOutside},  {{10, 10}, {-5, 20}, ZVBezierPathEdgeOutside},
      {{-10, 10}, {-5, 20}, ZVBezierPathEdgeInside}, {{-10, 10}, {5, 5}, ZVBezierPathEdgeInside},
      {{-10, 10}, {-5, 5}, ZVBezierPathEdgeOutside},
  };
  for (const Case& c : cases) {
    // The locals keep the neighbours alive, because w does not own what setPrev and setNext give
    // it.
    Ref<ZVBezierPathVertex> prev = vertexAt({0, 0}), w = vertexAt({0, 10}), next = vertexAt(c.next);
    w->setPrev(prev.get());
    w->setNext(next.get());
    // The flag says which end of the edge sits at w. Drawing the same edge towards w or away from
    // it must not change the label.
    for (bool first : {true, false}) {
      Ref<ZVBezierPathEdge> e = first ? lineEdge({0, 10}, c.far) : lineEdge(c.far, {0, 10});
      ZVBezierPathEdge::_labelAngleVertexFirst(e.get(), w.get(), first);
      EXPECT_EQ(e->type(), c.label) << c.next.x << " " << c.far.x << "," << c.far.y << " " << first;
    }
  }
}
