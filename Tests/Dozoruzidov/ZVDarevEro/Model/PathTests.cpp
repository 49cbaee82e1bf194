/*
 * Covers vector paths made of nodes, and their conversion to and from Bezier form. A node has a
 * location, two control points and a type, and the type decides which control points shape the
 * segments on either side. The path builds its Bezier form on demand and keeps it until the path
 * or one of its nodes changes. Plain and mutable classes exist for both, and copying moves between
 * them. Further tests cover smoothing, archiving, older point arrays and boolean operations.
 */
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVDarevEro/Model/Path.h"
#include "Dozoruzidov/ZVDarevEro/Model/ZVBezierPathLegacyPoints.h"
#include "Dozoruzidov/ZVGraphics2DKit/PathTestSupport.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVAffineTransform.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"
#include "Dozoruzidov/ZVFoundation/ZVXMLArchiver.h"
#include "Dozoruzidov/ZVFoundation/ZVXMLUnarchiver.h"
#include "Platform/Foundation/KeyedArchiver.h"
#include "TestSupport.h"

using namespace vg;
using namespace vg::test;

namespace {

// A corner is left with both control points on its location, as the factory set them. For the
// other types both are stored, even the one that the type ignores, so tests can check that it has
// no effect.
Ref<MutablePathNode> node(Point p, int32_t type = PathNodeCorner, Point cp1 = {}, Point cp2 = {}) {
  Ref<MutablePathNode> n = MutablePathNode::nodeWithPoint(p);
  n->setType(type);
  if (type != PathNodeCorner) {
    n->setControlPoint1(cp1);
    n->setControlPoint2(cp2);
  }
  return n;
}

// The nodes added here are mutable, and later tests rely on that when they cast a path's nodes to
// MutablePathNode.
Ref<MutablePath> pathOfNodes(std::initializer_list<Ref<MutablePathNode>> nodes, bool closed) {
  Ref<MutablePath> path = make<MutablePath>();
  for (const auto& n : nodes) path->addNode(n.get());
  path->setClosed(closed);
  return path;
}

// For results that went through trigonometry or division, where exact comparison would fail on
// rounding.
void expectPoint(Point actual, Point expected, double tolerance = 1e-9) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
}

}  // namespace

TEST(PathNode, NewNodeAndCopyingRules) {
  // A new node is a clean, colinear corner whose handles have no length: both lie on its location.
  Ref<PathNode> plain = PathNode::nodeWithPoint({3, 4});
  EXPECT_EQ(plain->type(), PathNodeCorner);
  EXPECT_TRUE(plain->colinear());
  EXPECT_FALSE(plain->dirty());
  EXPECT_EQ(plain->controlPoint1(), (Point{3, 4}));
  EXPECT_EQ(plain->controlPoint2(), (Point{3, 4}));
  EXPECT_TRUE(plain->isMemberOfClass(PathNode::staticClass()));
  EXPECT_TRUE(MutablePathNode::nodeWithPoint({0, 0})->isMemberOfClass(MutablePathNode::staticClass()));

  // Immutable copy is the node itself; a mutable copy is new; copying a mutable node gives a plain one.
  EXPECT_EQ(plain->copy().get(), plain.get());
  Ref<Object> mutableCopy = plain->mutableCopy();
  EXPECT_NE(mutableCopy.get(), plain.get());
  EXPECT_TRUE(mutableCopy->isMemberOfClass(MutablePathNode::staticClass()));
  // Equality compares the contents, not the class, so plain and mutable nodes can be equal.
  EXPECT_TRUE(mutableCopy->isEqual(plain.get()));
  Ref<MutablePathNode> curve = node({1, 1}, PathNodeSemiCurveIn, {0, 0}, {2, 3});
  Ref<Object> frozen = curve->copy();
  EXPECT_TRUE(frozen->isMemberOfClass(PathNode::staticClass()));
  EXPECT_TRUE(frozen->isEqual(curve.get()));

  // Flipping swaps the two points but leaves the type alone: an incoming semi-curve stays one, now
  // with (2, 3) as its incoming handle.
  Ref<MutablePathNode> flipped = curve->copyWithFlippedControlPoints();
  EXPECT_EQ(flipped->type(), PathNodeSemiCurveIn);
  EXPECT_EQ(flipped->controlPoint1(), (Point{2, 3}));
  EXPECT_EQ(flipped->controlPoint2(), (Point{0, 0}));
}

TEST(PathNode, EqualityToleranceAndDescription) {
  Ref<MutablePathNode> a = node({1, 1}, PathNodeFullCurve, {0, 0}, {2, 2});
  // Differences of 0.0009 are within tolerance, while the 0.002 set below is not. Nodes that
  // compare equal must also share a hash, so the hash cannot depend on such small differences.
  Ref<MutablePathNode> b = node({1.0009, 1}, PathNodeFullCurve, {0, 0.0009}, {2, 2});
  EXPECT_TRUE(a->isEqual(b.get()));
  EXPECT_EQ(a->hash(), b->hash());
  b->setLocation({1.002, 1});
  EXPECT_FALSE(a->isEqual(b.get()));
  b->setLocation({1, 1});
  // With the location matching again, the colinear flag alone makes the nodes unequal.
  b->setColinear(false);
  EXPECT_FALSE(a->isEqual(b.get()));
  EXPECT_FALSE(a->isEqualToPathNode(nullptr));
  // Only the end is compared, leaving the start of the text open.
  EXPECT_TRUE(a->description().endsWith(QStringLiteral("\n\ttype: FullCurve\n\tlocation: {1, 1}\n\tcp1: {0, 0}\n\tcp2: {2, 2}")))
      << a->description().toStdString();
  // A type number outside the known ones gives an empty name.
  EXPECT_EQ(PathNodeTypeName(4), QString());
}

TEST(PathNode, SettersMarkDirtyOnlyOnChange) {
  Ref<MutablePathNode> n = MutablePathNode::nodeWithPoint({5, 5});
  // Each of these three stores the value already present, which must not force the path to rebuild
  // its Bezier form.
  n->setLocation({5, 5});
  n->setColinear(true);
  n->setType(PathNodeCorner);
  EXPECT_FALSE(n->dirty());
  n->setControlPoint2({6, 5});
  EXPECT_TRUE(n->dirty());
}

TEST(PathNode, ColinearHandlesFollow) {
  // Turning colinear on mirrors control point 2 through the node.
  Ref<MutablePathNode> n = node({10, 10}, PathNodeFullCurve, {0, 10}, {10, 30});
  n->setColinear(false);
  // Unlike the plain setter, this one moves a handle. Control point 1 is 10 to the left of the
  // node, so control point 2 lands 10 to the right, at (20, 10), whatever its former length.
  n->changeColinear(true);
  EXPECT_EQ(n->controlPoint2(), (Point{20, 10}));

  // Not symmetric: control point 2 turns by the same angle and keeps its length.
  n->setControlPoint2({30, 10});
  // Seen from the node, control point 1 goes from (-10, 0) to (0, -10). The same quarter turn
  // takes the other handle from (20, 0) to (0, 20), which is (10, 30) on the page.
  n->changeControlPoint1KeepingControlPoint2Symmetric({10, 0}, false);  // turned by 90 degrees
  expectPoint(n->controlPoint2(), {10, 30});
  EXPECT_NEAR(ZVDistanceBetweenPoints(n->controlPoint2(), n->location()), 20, 1e-9);
  // Symmetric means mirrored in length as well: (10, 40) is 30 beyond the node, so the other
  // handle goes 30 the opposite way, to y = -20.
  n->changeControlPoint2KeepingControlPoint1Symmetric({10, 40}, true);
  EXPECT_EQ(n->controlPoint1(), (Point{10, -20}));

  // A node that is not colinear moves one handle only.
  n->setColinear(false);
  n->changeControlPoint1KeepingControlPoint2Symmetric({0, 0}, false);
  EXPECT_EQ(n->controlPoint2(), (Point{10, 40}));

  // A change to a full curve turns colinear on.
  Ref<MutablePathNode> corner = node({0, 0});
  corner->setColinear(false);
  corner->setControlPoint1({-1, -2});
  // The type change mirrors control point 1 through the node at the origin, so (-1, -2) gives (1,
  // 2).
  corner->changeType(PathNodeFullCurve);
  EXPECT_TRUE(corner->colinear());
  EXPECT_EQ(corner->controlPoint2(), (Point{1, 2}));
}

TEST(PathNode, MovingAndTransforming) {
  Ref<MutablePathNode> n = node({1, 2}, PathNodeFullCurve, {0, 2}, {2, 2});
  // The handles travel with the node: it moves by (10, 10), and so do they.
  n->changeLocation({11, 12});
  EXPECT_EQ(n->controlPoint1(), (Point{10, 12}));
  EXPECT_EQ(n->controlPoint2(), (Point{12, 12}));
  n->offsetByDelta({-10, -10});
  EXPECT_EQ(n->location(), (Point{1, 2}));
  Ref<ZVAffineTransform> t = ZVAffineTransform::transform();
  // Scaling is about the origin and applies to location and handles alike, so (1, 2) becomes (2,
  // 4) and control point 2 goes from (2, 2) to (4, 4).
  t->scaleBy(2);
  n->transformUsingAffineTransform(t.get());
  EXPECT_EQ(n->location(), (Point{2, 4}));
  EXPECT_EQ(n->controlPoint2(), (Point{4, 4}));
  // A null transform leaves the node as it is.
  n->transformUsingAffineTransform(nullptr);
  EXPECT_EQ(n->location(), (Point{2, 4}));
}

TEST(Path, BezierFormFromNodeTypes) {
  // Each pairing of an outgoing and an incoming handle.
  Ref<MutablePath> path = pathOfNodes({node({0, 0}),
                                       node({10, 0}, PathNodeSemiCurveIn, {8, 2}, {0, 0}),
                                       node({20, 0}, PathNodeSemiCurveOut, {0, 0}, {22, 2}),
                                       node({30, 0}, PathNodeFullCurve, {28, -2}, {32, 2}),
                                       node({40, 0})},
                                      false);
  // A segment is a curve if either end offers a handle, and a missing handle is replaced by that
  // end's own location. So the first curve starts with (0, 0) and the last ends with (40, 0)
  // twice. Between the second and third nodes neither side offers one, which gives a line,
  // although both have a stored point at (0, 0).
  expectElements(*path->bezierPath(), {M(0, 0), C({0, 0}, {8, 2}, {10, 0}), L(20, 0), C({22, 2}, {28, -2}, {30, 0}),
                                       C({32, 2}, {40, 0}, {40, 0})});

  // Closed: a segment back to the first node, then the close; the cache is the same object until a change.
  path->setClosed(true);
  // One move, four segments, the segment back to the start and the close make 7, so the close is
  // at index 6.
  Ref<ZVBezierPath> closed = path->bezierPath();
  EXPECT_EQ(closed->elementCount(), 7);
  EXPECT_EQ(closed->elementAtIndex(6), uint64_t(ZVClosePathBezierPathElement));
  EXPECT_EQ(path->bezierPath().get(), closed.get());
  // The node is changed directly, without telling the path; its dirty flag is how the path
  // notices. Rebuilding clears the flag. The old form is still held by the variable, so a
  // different pointer really means a new object.
  static_cast<MutablePathNode*>(path->nodes()[4].get())->setLocation({40, 5});
  EXPECT_NE(path->bezierPath().get(), closed.get());
  EXPECT_FALSE(path->nodes()[4]->dirty());

  // A node of unknown type adds no segment.
  Ref<MutablePath> odd = pathOfNodes({node({0, 0}), node({5, 5}), node({9, 0})}, false);
  // Both the segment into the odd node and the one out of it vanish, leaving only the move.
  static_cast<MutablePathNode*>(odd->nodes()[1].get())->setType(7);
  expectElements(*odd->bezierPath(), {M(0, 0)});
}

TEST(Path, SingleNodeAndEmptyPaths) {
  Ref<MutablePath> one = pathOfNodes({node({3, 3})}, false);
  expectElements(*one->bezierPath(), {M(3, 3)});
  // Closing a single node adds a line of no length back to itself before the close, and the node
  // becomes its own successor.
  one->setClosed(true);
  expectElements(*one->bezierPath(), {M(3, 3), L(3, 3), Z(3, 3)});
  EXPECT_EQ(one->nodeAfterNode(one->nodes()[0].get()), one->nodes()[0].get());
  // Empty input gives empty output in both directions: no elements, zero bounds, no nodes and an
  // open path.
  EXPECT_EQ(make<Path>()->bezierPath()->elementCount(), 0);
  EXPECT_EQ(make<Path>()->bounds(), RectZero);
  EXPECT_EQ(Path::pathFromBezierPath(ZVBezierPath::bezierPath().get())->nodes().size(), 0u);
  EXPECT_FALSE(Path::pathFromBezierPath(ZVBezierPath::bezierPath().get())->closed());
}

TEST(Path, NeighboursAndNodeEditing) {
  Ref<MutablePath> path = pathOfNodes({node({0, 0}), node({1, 0}), node({1, 1})}, false);
  PathNode* first = path->nodes()[0].get();
  PathNode* last = path->nodes()[2].get();
  EXPECT_EQ(path->nodeAfterNode(first), path->nodes()[1].get());
  // An open path has no neighbour beyond its ends; once closed, the ends become each other's
  // neighbours.
  EXPECT_EQ(path->nodeAfterNode(last), nullptr);
  EXPECT_EQ(path->nodeBeforeNode(first), nullptr);
  path->setClosed(true);
  EXPECT_EQ(path->nodeAfterNode(last), first);
  EXPECT_EQ(path->nodeBeforeNode(first), last);
  // It equals the middle node in value but is another object. Nodes are looked up by identity, so
  // it has no neighbours and cannot cause the middle one to be deleted.
  Ref<MutablePathNode> stranger = node({1, 0});
  EXPECT_EQ(path->nodeAfterNode(stranger.get()), nullptr);
  EXPECT_EQ(path->nodeBeforeNode(stranger.get()), nullptr);

  EXPECT_TRUE(path->canDeleteNode(first));
  path->deleteNode(stranger.get());  // equal but not identical: stays
  EXPECT_EQ(path->nodes().size(), 3u);
  path->deleteNode(path->nodes()[1].get());
  EXPECT_EQ(path->nodes().size(), 2u);
  // Two nodes are the minimum, so neither may go. Such a path still counts as a straight line
  // although it is closed.
  EXPECT_FALSE(path->canDeleteNode(first));
  EXPECT_TRUE(path->isStraightLine());
  path->insertNodeAtIndex(stranger.get(), 1);
  // An index past the end changes nothing, for inserting as for removing, so the count stays at 3.
  path->insertNodeAtIndex(stranger.get(), 9);  // refused
  path->removeObjectFromNodesAtIndex(9);       // refused
  EXPECT_EQ(path->nodes().size(), 3u);
  EXPECT_EQ(path->nodes()[1].get(), stranger.get());
  expectElements(*path->bezierPath(), {M(0, 0), L(1, 0), L(1, 1), L(0, 0), Z()});
}

TEST(Path, InitialisersAndCopies) {
  Ref<MutablePath> rect = make<MutablePath>();
  rect->initWithRect({{1, 2}, {10, 20}});
  EXPECT_TRUE(rect->closed());
  ASSERT_EQ(rect->nodes().size(), 4u);
  // The corners run around the rectangle, so index 2 is the one opposite the origin: (1 + 10, 2 +
  // 20).
  EXPECT_EQ(rect->nodes()[2]->location(), (Point{11, 22}));
  // The nodes are plain even though the path is mutable, so they must not be cast to the mutable
  // class, unlike those of the line below.
  EXPECT_TRUE(rect->nodes()[0]->isMemberOfClass(PathNode::staticClass()));

  Ref<MutablePath> line = make<MutablePath>();
  line->initWithStartPointEndPoint({0, 0}, {5, 0});
  // Here the node class follows the class of the path, and the two lines are still equal.
  EXPECT_TRUE(line->nodes()[1]->isMemberOfClass(MutablePathNode::staticClass()));
  Ref<Path> plainLine = make<Path>();
  plainLine->initWithStartPointEndPoint({0, 0}, {5, 0});
  EXPECT_TRUE(plainLine->nodes()[1]->isMemberOfClass(PathNode::staticClass()));
  EXPECT_TRUE(plainLine->isEqual(line.get()));

  line->setEditable(true);
  // Copying a mutable path freezes its nodes too and carries the editable flag over. Copying the
  // frozen one returns the same object.
  Ref<Path> frozen = dynamicCast<Path>(line->copy());
  EXPECT_TRUE(frozen->isMemberOfClass(Path::staticClass()));
  EXPECT_TRUE(frozen->editable());
  EXPECT_TRUE(frozen->nodes()[0]->isMemberOfClass(PathNode::staticClass()));
  EXPECT_EQ(frozen->copy().get(), frozen.get());
  // Thawing makes new nodes, so edits to them cannot reach the frozen path.
  Ref<MutablePath> thawed = frozen->mutableCopyPath();
  EXPECT_TRUE(thawed->nodes()[0]->isMemberOfClass(MutablePathNode::staticClass()));
  EXPECT_NE(thawed->nodes()[0].get(), frozen->nodes()[0].get());
  // editable does not count for equality
  thawed->setEditable(false);
  EXPECT_TRUE(thawed->isEqual(frozen.get()));
  // The closed flag, in contrast, does count.
  thawed->setClosed(true);
  EXPECT_FALSE(thawed->isEqual(frozen.get()));
  EXPECT_FALSE(frozen->isEqualToPath(nullptr));
  EXPECT_TRUE(line->description().endsWith(QStringLiteral(" nodes: 2 closed: NO"))) << line->description().toStdString();
}

TEST(Path, FromBezierPath) {
  // A closed path ending exactly on its start keeps one node per corner; handles become node types.
  Ref<ZVBezierPath> bezier = pathOf({M(0, 0), C({0, 0}, {8, 2}, {10, 0}), C({12, 0}, {20, 8}, {20, 10}),
                                     C({20, 12}, {0, 0}, {0, 0}), Z()});
  // Three curves would give four nodes, but the last ends exactly on the first and is merged with
  // it, leaving 3.
  Ref<MutablePath> path = Path::pathFromBezierPath(bezier.get());
  EXPECT_TRUE(path->closed());
  ASSERT_EQ(path->nodes().size(), 3u);
  const auto& n = path->nodes();
  EXPECT_TRUE(n[0]->isMemberOfClass(MutablePathNode::staticClass()));
  // First curve: control 1 on its start node, so the end node still gets its incoming handle.
  EXPECT_EQ(n[0]->type(), PathNodeCorner);
  EXPECT_EQ(n[1]->type(), PathNodeFullCurve);
  EXPECT_EQ(n[1]->controlPoint1(), (Point{8, 2}));
  EXPECT_EQ(n[1]->controlPoint2(), (Point{12, 0}));
  // The colinear flag is derived from the geometry. The third node's points (20, 8), (20, 10) and
  // (20, 12) share a vertical line, so there it is on.
  EXPECT_FALSE(n[1]->colinear());  // (8, 2), (10, 0), (12, 0) do not lie on a line
  // Last curve: control 2 on its end node (the first node): no incoming handle.
  EXPECT_EQ(n[2]->type(), PathNodeFullCurve);
  EXPECT_EQ(n[2]->controlPoint2(), (Point{20, 12}));
  EXPECT_TRUE(n[2]->colinear());
  // Round trip to the same Bezier form.
  expectElements(*path->bezierPath(), {M(0, 0), C({0, 0}, {8, 2}, {10, 0}), C({12, 0}, {20, 8}, {20, 10}),
                                       C({20, 12}, {0, 0}, {0, 0}), Z()});

  // Ending a little away from the start keeps the extra node.
  Ref<MutablePath> near = Path::pathFromBezierPath(pathOf({M(0, 0), L(5, 0), L(5, 5), L(0, 0.01), Z()}).get());
  // The gap of 0.01 is enough to keep the end as a node of its own, so the path has 4 instead of
  // 3.
  EXPECT_EQ(near->nodes().size(), 4u);

  // Only the first subpath; pathsFromBezierPath gives one path per subpath.
  Ref<ZVBezierPath> two = pathOf({M(0, 0), L(1, 0), M(5, 5), L(6, 5), L(6, 6)});
  // The second move ends the first subpath, so (0, 0) and (1, 0) are all that is taken.
  EXPECT_EQ(Path::pathFromBezierPath(two.get())->nodes().size(), 2u);
  auto all = Path::pathsFromBezierPath(two.get());
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1]->nodes().size(), 3u);

  // A lone move closed is not emptied.
  Ref<MutablePath> dot = Path::pathFromBezierPath(pathOf({M(2, 2), Z()}).get());
  EXPECT_EQ(dot->nodes().size(), 1u);
}

TEST(Path, SmoothAndSharpen) {
  Ref<MutablePath> path = pathOfNodes({node({0, 0}), node({10, 10}), node({20, 0})}, true);
  // Working on a copy keeps the original all corners for the smoothing test further down.
  Ref<MutablePath> copy = path->mutableCopyPath();
  copy->convertNodeToFullCurve(copy->nodes()[1].get());
  const PathNode& middle = *copy->nodes()[1];
  EXPECT_EQ(middle.type(), PathNodeFullCurve);
  // Parallel to the line from the previous to the next node, about half the neighbour distance.
  expectPoint(middle.controlPoint1(), {5, 10}, 1e-6);
  expectPoint(middle.controlPoint2(), {15, 10}, 1e-6);

  path->smooth();
  for (const auto& n : path->nodes()) EXPECT_EQ(n->type(), PathNodeFullCurve);
  Ref<ZVBezierPath> smooth = path->bezierPath();
  // The third curve is the one back to the first node, so smoothing covers the closing segment
  // too.
  for (int64_t i = 1; i <= 3; ++i) EXPECT_EQ(smooth->elementAtIndex(i), uint64_t(ZVCurveToBezierPathElement));
  Point kept = path->nodes()[1]->controlPoint1();
  // Sharpening changes the types but leaves the control points stored, so the segments become
  // lines while the old handle is still there.
  path->sharpen();
  expectElements(*path->bezierPath(), {M(0, 0), L(10, 10), L(20, 0), L(0, 0), Z()});
  EXPECT_EQ(path->nodes()[1]->controlPoint1(), kept);

  // The end of an open path uses itself for its missing neighbour: its outer handle is empty.
  Ref<MutablePath> open = pathOfNodes({node({0, 0}), node({10, 0})}, false);
  open->smooth();
  // The node's neighbours are itself and (10, 0), so a quarter of the distance gives 2.5. The
  // outer handle is checked only loosely, as it need not be exactly zero.
  expectPoint(open->nodes()[0]->controlPoint2(), {2.5, 0}, 1e-6);
  EXPECT_LT(ZVDistanceBetweenPoints(open->nodes()[0]->controlPoint1(), {0, 0}), 0.2);
}

TEST(Path, QueriesAndAngles) {
  Ref<MutablePath> path = pathOfNodes({node({0, 0}), node({10, 0}, PathNodeSemiCurveIn, {5, 5}, {20, 20})}, false);
  // An open path ending in a node with an incoming handle adds its control point 2.
  EXPECT_EQ(path->controlPointBounds(), (Rect{{0, 0}, {20, 20}}));
  static_cast<MutablePathNode*>(path->nodes()[1].get())->setType(PathNodeSemiCurveOut);
  // With the handle now outgoing, the segment is a plain line and neither stored point counts, so
  // the box has no height.
  EXPECT_EQ(path->controlPointBounds(), (Rect{{0, 0}, {10, 0}}));
  // A point counts as hit a little off the line: 0.2 away is near enough, 10 is not.
  EXPECT_TRUE(path->isUnderPoint({5, 0.2}));
  EXPECT_FALSE(path->isUnderPoint({5, 10}));

  Ref<ZVAffineTransform> shift = ZVAffineTransform::transform();
  shift->translateXByYBy(0, 7);
  // The transform is applied to a new path and the original keeps its nodes.
  Ref<MutablePath> moved = path->applyTransform(shift.get());
  EXPECT_EQ(moved->nodes()[1]->location(), (Point{10, 7}));
  EXPECT_EQ(path->nodes()[1]->location(), (Point{10, 0}));

  Ref<MutablePath> corner = pathOfNodes({node({0, 0}), node({10, 0}), node({10, 10})}, false);
  const PathNode* mid = corner->nodes()[1].get();
  // Both angles are measured from the node outwards, the leading one towards the next node and the
  // other towards the previous one.
  EXPECT_FLOAT_EQ(corner->angleLeadingFromNode(mid), float(ZVAngleBetweenPoints({10, 0}, {10, 10})));
  EXPECT_FLOAT_EQ(corner->angleLeadingToNode(mid), float(ZVAngleBetweenPoints({10, 0}, {0, 0})));
  static_cast<MutablePathNode*>(corner->nodes()[1].get())->setType(PathNodeFullCurve);
  // Once the node has an outgoing handle, the angle follows that handle, pointing along x to (20,
  // 0), instead of the next node at (10, 10).
  static_cast<MutablePathNode*>(corner->nodes()[1].get())->setControlPoint2({20, 0});
  EXPECT_FLOAT_EQ(corner->angleLeadingFromNode(mid), float(ZVAngleBetweenPoints({10, 0}, {20, 0})));
}

TEST(Path, KeyedArchiveRoundTrip) {
  Ref<MutablePath> path = pathOfNodes({node({0, 0}), node({10, 0}, PathNodeFullCurve, {8, 1}, {12, -1})}, true);
  // Equality ignores this flag, so it is set here and checked by itself after reading.
  path->setEditable(true);
  Value copy = KeyedUnarchiver::unarchivedRootObject(KeyedArchiver::archivedRootObject(Value(path)));
  Ref<Path> read = copy.asRef<Path>();
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->isEqual(path.get()));
  EXPECT_TRUE(read->editable());
  EXPECT_EQ(read->nodes()[1]->controlPoint2(), (Point{12, -1}));
  expectElements(*read->bezierPath(), {M(0, 0), C({0, 0}, {8, 1}, {10, 0}), C({12, -1}, {0, 0}, {0, 0}), Z()});
}

TEST(Path, LegacyPointArrays) {
  // Each slot holds its own index as both coordinates, so a point read back tells which slot it
  // came from.
  const Point slots[8] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}};
  struct Case {
    unsigned count;
    std::vector<double> order;
  };
  // The even slots 0, 2 and 4 are used even for a count of 0, and slot 6 from 4 on. Each further
  // count lets in one odd slot: 5 adds slot 1, 6 adds 3, 7 adds 5 and 8 adds 7. Larger counts such
  // as 12 still give eight points.
  for (const Case& c : std::vector<Case>{{0, {0, 2, 4}}, {3, {0, 2, 4}}, {4, {0, 2, 4, 6}}, {5, {0, 1, 2, 4, 6}},
                                         {6, {0, 1, 2, 3, 4, 6}}, {7, {0, 1, 2, 3, 4, 5, 6}},
                                         {8, {0, 1, 2, 3, 4, 5, 6, 7}}, {12, {0, 1, 2, 3, 4, 5, 6, 7}}}) {
    Ref<ZVBezierPath> path = pathFromLegacyPointArrayCount(slots, c.count);
    // The two extra elements are the line back to the start and the close, so a count of 5 gives 5
    // + 2 = 7.
    ASSERT_EQ(size_t(path->elementCount()), c.order.size() + 2) << "count " << c.count;
    for (size_t i = 0; i < c.order.size(); ++i) {
      // Room for three points, since an element may be a curve.
      Point pts[3];
      EXPECT_EQ(path->elementAtIndexAssociatedPoints(int64_t(i), pts),
                i == 0 ? uint64_t(ZVMoveToBezierPathElement) : uint64_t(ZVLineToBezierPathElement));
      EXPECT_EQ(pts[0], (Point{c.order[i], c.order[i]})) << "count " << c.count << " element " << i;
    }
    EXPECT_EQ(path->elementAtIndex(int64_t(c.order.size())), uint64_t(ZVLineToBezierPathElement));
    EXPECT_EQ(path->elementAtIndex(int64_t(c.order.size()) + 1), uint64_t(ZVClosePathBezierPathElement));
  }
}

TEST(Path, XMLArchiveRoundTrip) {
  test::TemporaryFolder folder;
  QString file = folder.file(QStringLiteral("path.xml"));
  // A fraction, a negative coordinate and an open path with a handle all have to survive being
  // written as text.
  Ref<MutablePath> path = pathOfNodes({node({1.5, 2}), node({10, -3}, PathNodeSemiCurveOut, {0, 0}, {12, 4})}, false);
  ASSERT_TRUE(ZVXMLArchiver::archiveRootObjectToFile(Value(path), file));
  ArrayPtr warnings = makeArray();
  Ref<Path> read = ZVXMLUnarchiver::unarchiveObjectWithFileWarnings(file, warnings).asRef<Path>();
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->isEqual(path.get()));
  EXPECT_FALSE(read->closed());
  EXPECT_EQ(read->nodes()[1]->controlPoint2(), (Point{12, 4}));
}

TEST(Path, BooleanOperations) {
  Ref<MutablePath> left = make<MutablePath>();
  left->initWithRect({{0, 0}, {20, 20}});
  Ref<MutablePath> right = make<MutablePath>();
  right->initWithRect({{10, 0}, {20, 20}});

  // The squares span 0 to 20 and 10 to 30 in x, so the union reaches from 0 to 30, the difference
  // keeps 0 to 10 and the intersection 10 to 20.
  Ref<MutablePath> both = left->unionWith(right.get());
  EXPECT_TRUE(both->closed());
  Rect b = both->bounds();
  EXPECT_NEAR(RectGetMinX(b), 0, 1e-6);
  EXPECT_NEAR(RectGetMaxX(b), 30, 1e-6);
  // This path less the other: the left part only.
  Ref<MutablePath> rest = left->subtractWith(right.get());
  b = rest->bounds();
  EXPECT_NEAR(RectGetMinX(b), 0, 1e-6);
  EXPECT_NEAR(RectGetMaxX(b), 10, 1e-6);
  // Bounds alone would not show what is filled, so one point in the kept half and one in the
  // removed half are tested as well.
  EXPECT_TRUE(rest->bezierPath()->containsPoint({5, 10}));
  EXPECT_FALSE(rest->bezierPath()->containsPoint({15, 10}));
  Ref<MutablePath> common = left->intersectWith(right.get());
  b = common->bounds();
  EXPECT_NEAR(RectGetMinX(b), 10, 1e-6);
  EXPECT_NEAR(RectGetMaxX(b), 20, 1e-6);
  // The results can be edited: their nodes are mutable, although the rectangles were made of plain
  // ones.
  EXPECT_TRUE(common->nodes()[0]->isMemberOfClass(MutablePathNode::staticClass()));
  // Inputs are unchanged.
  EXPECT_EQ(left->nodes().size(), 4u);
  EXPECT_EQ(left->bounds(), (Rect{{0, 0}, {20, 20}}));
}

TEST(Path, BooleanOperationsWhicheverWayTheOperandsTurn) {
  const Rect leftRect{{0, 0}, {20, 20}}, rightRect{{10, 0}, {20, 20}};
  auto rect = [](const Rect& r, bool reversed) {
    Ref<ZVBezierPath> form = ZVBezierPath::bezierPathWithRect(r);
    // The reversed form is a temporary that lives until the end of this statement, long enough for
    // the conversion to read it through the raw pointer.
    return Path::pathFromBezierPath(reversed ? form->bezierPathByReversingPath().get() : form.get());
  };
  // All four combinations of direction must give the same areas, so that an operand's winding
  // cannot turn a subtraction into a union or the reverse.
  for (bool leftReversed : {false, true}) {
    for (bool rightReversed : {false, true}) {
      Ref<MutablePath> left = rect(leftRect, leftReversed), right = rect(rightRect, rightReversed);
      // Names the failing combination: "01" means that only the right operand was reversed.
      const std::string which = std::to_string(leftReversed) + std::to_string(rightReversed);
      // The expected ranges are those of the previous test, with a looser tolerance of 0.001.
      Rect b = left->subtractWith(right.get())->bounds();
      EXPECT_NEAR(RectGetMinX(b), 0, 1e-3) << which;
      EXPECT_NEAR(RectGetMaxX(b), 10, 1e-3) << which;
      b = left->intersectWith(right.get())->bounds();
      EXPECT_NEAR(RectGetMinX(b), 10, 1e-3) << which;
      EXPECT_NEAR(RectGetMaxX(b), 20, 1e-3) << which;
      b = left->unionWith(right.get())->bounds();
      EXPECT_NEAR(RectGetMinX(b), 0, 1e-3) << which;
      EXPECT_NEAR(RectGetMaxX(b), 30, 1e-3) << which;
    }
  }
}
