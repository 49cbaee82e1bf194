/*
 * Checks how a path is written to and read from a property list, and how paths are compared: by
 * equality, hash, direction of turn and the segments they would stroke. Loading appends to the
 * receiving path, so a round trip starts from an empty one. Equality is strict about class and
 * coordinates, while the hash is coarse and the stroke comparison rounds to five decimals and
 * ignores direction. Equal paths must still share a hash.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "PathTestSupport.h"

using namespace vg;
using namespace vg::test;

namespace {

// Adds nothing to its base, so a difference between the two can come from the class alone.
class SpecialPath : public ZVBezierPath {
  VG_OBJECT(SpecialPath, ZVBezierPath)
};

}  // namespace

// Completes what VG_OBJECT declares in the class body. The unnamed namespace is still visible
// here, so the plain name reaches the class.
VG_DEFINE_CLASS(SpecialPath)

TEST(ZVBezierPathPropertyList, RoundTripAndForm) {
  // Covers all four element kinds plus a trailing move. The 1e-7 shows whether small values
  // survive being written as text.
  Ref<ZVBezierPath> p = pathOf({M(1, 2), L(3.25, -4), C({5, 6}, {7, 8}, {9, 10}), Z(), M(0.1, 1e-7)});
  DictionaryPtr plist = p->propertyListRepresentation();
  ASSERT_TRUE(plist);
  EXPECT_EQ(plist->keys(), QStringList{QStringLiteral("elements")});
  ArrayPtr elements = plist->get(QStringLiteral("elements")).array();
  ASSERT_TRUE(elements);
  // Entries 2 and 3 are indexed below, so a wrong size has to stop the test.
  ASSERT_EQ(elements->size(), 5u);
  DictionaryPtr curve = (*elements)[2].dictionary();
  EXPECT_EQ(curve->get(QStringLiteral("element")).string(), QStringLiteral("CURVETO"));
  EXPECT_EQ(curve->get(QStringLiteral("point")).string(), QStringLiteral("{9, 10}"));
  EXPECT_EQ(curve->get(QStringLiteral("control1")).string(), QStringLiteral("{5, 6}"));
  EXPECT_EQ(curve->get(QStringLiteral("control2")).string(), QStringLiteral("{7, 8}"));
  // A close is written without a point; its position follows from the subpath's start.
  EXPECT_EQ((*elements)[3].dictionary()->keys(), QStringList{QStringLiteral("element")});

  Ref<ZVBezierPath> back = ZVBezierPath::bezierPath();
  back->loadPropertyListRepresentation(plist);
  EXPECT_TRUE(back->isEqual(p.get())) << back->description().toStdString();
  // A null list must be accepted without a crash; there is nothing else to compare.
  ZVBezierPath::bezierPath()->loadPropertyListRepresentation(nullptr);
}

TEST(ZVBezierPathPropertyList, ReadsAHandWrittenFormAndSkipsWhatItCannotUse) {
  auto entry = [](std::initializer_list<std::pair<QString, Value>> items) { return Value(makeDictionary(items)); };
  DictionaryPtr plist = makeDictionary(
      {{QStringLiteral("elements"),
        makeArray({entry({{"element", "MOVETO"}, {"point", "{10, 20}"}}),
                   entry({{"element", "LINETO"}, {"point", "{ 3.5 ,4}"}}),
                   entry({{"element", "CURVETO"}, {"point", "{1, 1}"}, {"control1", "{2, 2}"}}),  // no control2
                   entry({{"element", "LINETO"}}),                                                  // no point
                   entry({{"element", "LINETO"}, {"point", 7}}),                                    // not a string
                   entry({{"element", "ARCTO"}, {"point", "{1, 1}"}}),                              // unknown
                   Value("not a dictionary"), entry({}),
                   entry({{"element", "CURVETO"}, {"point", "{1,2}"}, {"control1", "{3,4}"}, {"control2", "{5,6}"}}),
                   entry({{"element", "CLOSE"}})})}});
  Ref<ZVBezierPath> p = pathOf({M(-1, -1)});  // appended to, not emptied
  p->loadPropertyListRepresentation(plist);
  // Of the ten entries four are usable, and a faulty one is skipped whole: the curve lacking
  // control2 does not become a line. Spaces inside the braces are accepted. The close takes (10,
  // 20), the start of the latest subpath, and not (-1, -1).
  expectElements(*p, {M(-1, -1), M(10, 20), L(3.5, 4), C({3, 4}, {5, 6}, {1, 2}), Z(10, 20)});
}

TEST(ZVBezierPathPropertyList, EqualityIgnoresStyleButNotClass) {
  Ref<ZVBezierPath> p = pathOf({M(0, 0), L(1, 1), C({2, 2}, {3, 3}, {4, 4}), Z()});
  Ref<ZVBezierPath> copy = p->copyPath();
  copy->setLineWidth(7);
  EXPECT_TRUE(p->isEqual(copy.get()));
  EXPECT_EQ(p->hash(), copy->hash());
  Ref<SpecialPath> special = make<SpecialPath>();
  special->appendBezierPath(p.get());
  // Both directions are asked, because an equality that let a subclass pass one way would not be
  // symmetric.
  EXPECT_FALSE(p->isEqual(special.get()));
  EXPECT_FALSE(special->isEqual(p.get()));
  EXPECT_TRUE(dynamicCast<SpecialPath>(special->copy()));  // copies keep the class
  // One control coordinate is off by 1e-7, which is enough: equality has no tolerance.
  EXPECT_FALSE(p->isEqual(pathOf({M(0, 0), L(1, 1), C({2, 2}, {3, 3.0000001}, {4, 4}), Z()}).get()));
  EXPECT_FALSE(p->isEqual(pathOf({M(0, 0), L(1, 1), L(4, 4), Z()}).get()));
  // The shorter path matches the start of the longer one, so the element count has to matter.
  EXPECT_FALSE(p->isEqual(pathOf({M(0, 0), L(1, 1)}).get()));
  EXPECT_FALSE(p->isEqual(nullptr));
  // The stored point of a close plays no part.
  Point elsewhere[3] = {{9, 9}};
  // Index 3 is the close. The array has room for three points, with those after the first set to
  // zero.
  copy->setAssociatedPointsAtIndex(elsewhere, 3);
  EXPECT_TRUE(p->isEqual(copy.get()));
}

TEST(ZVBezierPathPropertyList, HashFoldsKindsAndLeadingDigits) {
  EXPECT_EQ(ZVBezierPath::bezierPath()->hash(), 0u);
  // move: digit(1 + 1) = 2; line: rotl(rotl(2, 2) ^ 1, 3) ^ digit(30) = 72 ^ 3; close: rotl(75, 2) ^ 3.
  EXPECT_EQ(pathOf({M(1, 1), L(30, 0), Z()})->hash(), 303u);
  EXPECT_EQ(pathOf({M(5, 4)})->hash(), 1u);  // digit 9 keeps its lowest three bits
  EXPECT_EQ(pathOf({M(0, 0)})->hash(), 0u);
  // The sums 3.00001 and 3.00002 share the leading digit 3. Unequal paths may therefore collide,
  // and equality has to decide.
  EXPECT_EQ(pathOf({M(1.00001, 2)})->hash(), pathOf({M(1.00002, 2)})->hash());
  // Infinity plus NaN has no leading digit and adds nothing, so the hash matches that of an empty
  // path.
  EXPECT_EQ(pathOf({M(INFINITY, NAN)})->hash(), 0u);
  QSet<size_t> seen;
  for (const Ref<ZVBezierPath>& p : {pathOf({M(1, 1), L(2, 2)}), pathOf({M(1, 1), C({2, 2}, {3, 3}, {4, 4})}),
                                     pathOf({M(1, 1), Z()})})
    seen.insert(p->hash());
  EXPECT_EQ(seen.size(), 3u);
}

TEST(ZVBezierPathPropertyList, Orientation) {
  // Runs up the left side and then right, which is clockwise with y pointing up.
  Ref<ZVBezierPath> clockwise = pathOf({M(0, 0), L(0, 10), L(10, 10), L(10, 0), Z()});
  EXPECT_TRUE(clockwise->isClockwise());
  EXPECT_FALSE(clockwise->bezierPathByReversingPath()->isClockwise());
  Ref<ZVBezierPath> oval = ZVBezierPath::bezierPathWithOvalInRect(makeRect(0, 0, 40, 20));  // counter-clockwise
  EXPECT_FALSE(oval->isClockwise());
  EXPECT_TRUE(oval->bezierPathByReversingPath()->isClockwise());
  EXPECT_TRUE(ZVBezierPath::bezierPath()->isClockwise());
  // Nodes on one level enclose nothing, so there is no turn to judge; this answers clockwise, as
  // the empty path and the lone point do.
  EXPECT_TRUE(pathOf({M(0, 5), L(10, 5), L(20, 5)})->isClockwise());  // all nodes on one level
  EXPECT_TRUE(pathOf({M(0, 5)})->isClockwise());
  // Only the first subpath is judged.
  Ref<ZVBezierPath> two = ZVBezierPath::bezierPathWithRect(makeRect(0, 0, 10, 10));  // counter-clockwise
  two->appendBezierPath(clockwise.get());
  EXPECT_FALSE(two->isClockwise());

  float values[][2] = {{1, 2}, {2, 1}, {3, 3}};
  // Takes pointers and returns -1, 0 or 1, the form a qsort-style comparator needs.
  EXPECT_EQ(compareFloat(&values[0][0], &values[0][1]), -1);
  EXPECT_EQ(compareFloat(&values[1][0], &values[1][1]), 1);
  EXPECT_EQ(compareFloat(&values[2][0], &values[2][1]), 0);
}

TEST(ZVBezierPathPropertyList, StrokeSimilarityIgnoresDirection) {
  Ref<ZVBezierPath> square = pathOf({M(0, 0), L(10, 0), L(10, 10), L(0, 10), Z()});
  EXPECT_TRUE(square->strokesSimilarlyIgnoringEndcapsToPath(square->bezierPathByReversingPath().get()));
  // Coordinates are rounded to five decimals first: 10.000004 becomes 10.00000 and matches, while
  // 10.00001 below stays distinct.
  EXPECT_TRUE(square->strokesSimilarlyIgnoringEndcapsToPath(
      pathOf({M(0, 0), L(10, 0), L(10.000004, 10), L(0, 10), Z()}).get()));
  EXPECT_FALSE(square->strokesSimilarlyIgnoringEndcapsToPath(
      pathOf({M(0, 0), L(10, 0), L(10.00001, 10), L(0, 10), Z()}).get()));
  EXPECT_FALSE(square->strokesSimilarlyIgnoringEndcapsToPath(nullptr));
  // Segments count: the same line twice is not the same as once.
  EXPECT_FALSE(pathOf({M(0, 0), L(1, 0)})->strokesSimilarlyIgnoringEndcapsToPath(
      pathOf({M(0, 0), L(1, 0), L(0, 0)}).get()));
  Ref<ZVBezierPath> curve = pathOf({M(0, 0), C({1, 5}, {4, 5}, {5, 0})});
  // Reversal swaps the control points as well as the ends, so the encoding has to treat both
  // orders as one segment.
  EXPECT_TRUE(curve->strokesSimilarlyIgnoringEndcapsToPath(curve->bezierPathByReversingPath().get()));
  QHash<QString, int> set = square->countedSetOfEncodedStrokeSegments();
  // Three drawn lines plus the side supplied by the close.
  EXPECT_EQ(set.size(), 4);
  // The key joins the rounded end points and the value counts how often that segment occurs.
  EXPECT_EQ(set.value(QStringLiteral("{0.00000,0.00000}{10.00000,0.00000}")), 1);
  EXPECT_EQ(ZVBezierPath::_roundedStringForPoint({-1.5, 2.123456}), QStringLiteral("{-1.50000,2.12346}"));
  // Neither the line back to its own start nor the close has any length, so no segment is
  // recorded.
  EXPECT_TRUE(pathOf({M(3, 3), L(3, 3), Z()})->countedSetOfEncodedStrokeSegments().isEmpty());  // zero lengths
}
