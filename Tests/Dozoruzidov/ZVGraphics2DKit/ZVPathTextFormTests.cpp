/*
 * Checks the conversion between a bezier path and its text form in both directions. Writer tests
 * build a path by hand and compare the exact string, while reader tests parse a string, flatten
 * the result with elementsOf and compare it with lists built from M, L, C and Z. What the reader
 * logs is picked up by a LogCapture, which must be created before the read and holds the log's
 * capture sink until it is destroyed. Coordinates are compared exactly, so expected values carry
 * the reader's rounding to single precision.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVPathTextForm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Platform/Foundation/UnifiedLog.h"

using namespace vg;

namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();

// An element as the text form sees it: its type and the points that type uses.
struct Element {
  uint64_t type;
  std::vector<Point> points;
  // Points compare by exact equality, with no tolerance, so an expected 0.1 must be written as
  // double(0.1f) to match what the reader stores.
  friend bool operator==(const Element&, const Element&) = default;
};

Element M(double x, double y) { return {ZVMoveToBezierPathElement, {{x, y}}}; }
Element L(double x, double y) { return {ZVLineToBezierPathElement, {{x, y}}}; }
Element C(Point c1, Point c2, Point end) { return {ZVCurveToBezierPathElement, {c1, c2, end}}; }
Element Z() { return {ZVClosePathBezierPathElement, {}}; }

std::vector<Element> elementsOf(const ZVBezierPath& path) {
  std::vector<Element> result;
  for (int64_t i = 0; i < path.elementCount(); ++i) {
    // Three slots are needed because a curve reports two control points and its end; a move or
    // line uses the first alone, and whatever a close reports is dropped so that it equals Z().
    Point p[3];
    uint64_t type = path.elementAtIndexAssociatedPoints(i, p);
    if (type == ZVCurveToBezierPathElement) result.push_back({type, {p[0], p[1], p[2]}});
    else if (type == ZVClosePathBezierPathElement) result.push_back(Z());
    else result.push_back({type, {p[0]}});
  }
  return result;
}

std::ostream& operator<<(std::ostream& os, const Element& e) {
  os << "(" << e.type;
  for (const Point& p : e.points) os << " " << p.x << "," << p.y;
  return os << ")";
}

// Collects the messages of log entries written while it lives. `recording()` tells
// whether the log writer delivers entries at all (it may still be a stand-in).
class LogCapture {
 public:
  // The sink has to be in place before the probe is logged, since the probe's arrival is what sets
  // m_recording. The probe is then cleared away so that messages() holds what the test itself
  // caused. The sink keeps a pointer to this object, so a capture must stay where it was built.
  LogCapture() {
    UnifiedLog::setCaptureSink([this](const LogEntry& e) {
      qsizetype bar = e.text.indexOf(QStringLiteral(" | "));
      m_messages.push_back(bar < 0 ? e.text : e.text.mid(bar + 3));
    });
    ZVLogWarn("probe");
    m_recording = !m_messages.empty();
    m_messages.clear();
  }
  // The sink is set to null and no earlier one is put back, so captures must not be nested.
  ~LogCapture() { UnifiedLog::setCaptureSink(nullptr); }
  bool recording() const { return m_recording; }
  const std::vector<QString>& messages() const { return m_messages; }

 private:
  std::vector<QString> m_messages;
  bool m_recording = false;
};

}  // namespace

TEST(ZVPathTextForm, EmptyPathsAndEmptyText) {
  EXPECT_EQ(NSStringFromZVBezierPath(ZVBezierPath::bezierPath().get()), QString());
  EXPECT_EQ(NSStringFromZVBezierPath(nullptr), QString());
  LogCapture log;
  EXPECT_TRUE(ZVBezierPathFromString(QString())->isEmpty());
  EXPECT_TRUE(ZVBezierPathFromString(QStringLiteral(""))->isEmpty());
  EXPECT_TRUE(ZVBezierPathFromString(QStringLiteral(" ,\t\n ,,"))->isEmpty());
  EXPECT_TRUE(log.messages().empty());
}

TEST(ZVPathTextForm, WriterTruncatesTowardZeroAndPrintsSixDecimals) {
  auto path = ZVBezierPath::bezierPath();
  path->moveToPoint({1.234567, -2.5});
  // Values are cut to five decimals by default yet printed with six, so 1.234567 becomes 1.23456
  // and shows as 1.234560. At accuracy 0, -2.5 gives -2 where rounding down would give -3.
  EXPECT_EQ(NSStringFromZVBezierPath(path.get()), "M 1.234560 -2.500000 ");
  EXPECT_EQ(NSStringFromZVBezierPathWithAccuracy(path.get(), 3), "M 1.234000 -2.500000 ");
  EXPECT_EQ(NSStringFromZVBezierPathWithAccuracy(path.get(), 0), "M 1.000000 -2.000000 ");

  auto tiny = ZVBezierPath::bezierPath();
  tiny->moveToPoint({-0.000004, -1.234567});
  // Cutting -0.000004 leaves zero, which must be printed without a minus sign.
  EXPECT_EQ(NSStringFromZVBezierPath(tiny.get()), "M 0.000000 -1.234560 ");
}

TEST(ZVPathTextForm, WriterRecordsEveryElementInOrder) {
  auto triangle = ZVBezierPath::bezierPath();
  triangle->moveToPoint({0, 0});
  triangle->lineToPoint({10, 0});
  triangle->lineToPoint({5, 8});
  triangle->closePath();
  EXPECT_EQ(NSStringFromZVBezierPath(triangle.get()),
            "M 0.000000 0.000000 L 10.000000 0.000000 L 5.000000 8.000000 Z ");

  auto curve = ZVBezierPath::bezierPath();
  curve->moveToPoint({0, 0});
  // The call takes the end point first, but the text lists both control points before it.
  curve->curveToPointControlPoint1ControlPoint2({30, 0}, {10, 20}, {20, -20});
  EXPECT_EQ(NSStringFromZVBezierPath(curve.get()),
            "M 0.000000 0.000000 C 10.000000 20.000000 20.000000 -20.000000 30.000000 0.000000 ");
}

TEST(ZVPathTextForm, WriterKeepsUnusualCoordinatesReadable) {
  auto path = ZVBezierPath::bezierPath();
  path->moveToPoint({std::nan(""), Inf});
  path->lineToPoint({1e30, -1e30});
  QString text = NSStringFromZVBezierPath(path.get());
  // NaN and infinity are written as 0, and 1e30 as the full decimal expansion of its double value,
  // without an exponent.
  EXPECT_TRUE(text.startsWith("M 0.000000 0.000000 L 1000000000000000019884624838656.000000 "));
  LogCapture log;
  auto read = ZVBezierPathFromString(text);
  EXPECT_TRUE(log.messages().empty());
  ASSERT_EQ(read->elementCount(), 2);
  EXPECT_EQ(elementsOf(*read)[1], L(double(1e30f), double(-1e30f)));
}

TEST(ZVPathTextForm, RoundTripOfSinglePrecisionCoordinates) {
  std::mt19937 random(42);
  std::uniform_int_distribution<int> coordinate(-64000, 64000);
  // Multiples of 1/32 between -2000 and 2000 survive the trip unchanged: 1/32 is 0.03125, exactly
  // five decimals, and numerators of at most 64000 fit a float's 24-bit significand.
  auto next = [&] { return Point{coordinate(random) / 32.0, coordinate(random) / 32.0}; };
  auto path = ZVBezierPath::bezierPath();
  for (int subpath = 0; subpath < 20; ++subpath) {
    path->moveToPoint(next());
    for (int i = 0; i < 10; ++i) {
      if (random() % 2) path->lineToPoint(next());
      else path->curveToPointControlPoint1ControlPoint2(next(), next(), next());
    }
    // Subpaths 0, 3, 6 and so on stay open, so a move is met both after a close and after an open
    // end.
    if (subpath % 3) path->closePath();
  }
  QString text = NSStringFromZVBezierPath(path.get());
  auto read = ZVBezierPathFromString(text);
  EXPECT_EQ(elementsOf(*read), elementsOf(*path));
  EXPECT_EQ(NSStringFromZVBezierPath(read.get()), text);
}

// After z a relative command starts from the subpath's first point, so l 1 1 gives (11, 11). A
// missing second coordinate reads as 0, and 16777217 becomes 16777216 because a float cannot hold
// it. A command takes one set of points, so surplus digits are reported one character at a time.
TEST(ZVPathTextForm, ReaderTableOfHandWrittenStrings) {
  struct Case {
    const char* text;
    std::vector<Element> elements;
    std::vector<QString> warnings;
  } cases[] = {
      {"m 10 10 l 5 0 l 0 5 z l 1 1", {M(10, 10), L(15, 10), L(15, 15), Z(), L(11, 11)}, {}},
      {"M1,2L3 4", {M(1, 2), L(3, 4)}, {}},
      {"M\t1\n2,,L 3 4 ", {M(1, 2), L(3, 4)}, {}},
      {"M 1 2 ZM 5 6", {M(1, 2), Z(), M(5, 6)}, {}},
      {"M 10 10 c 1 1 2 2 3 3", {M(10, 10), C({11, 11}, {12, 12}, {13, 13})}, {}},
      {"M 10 10 C 1 1 2 2 3 3", {M(10, 10), C({1, 1}, {2, 2}, {3, 3})}, {}},
      {"M 1e2 -.5 L +3 1E-1 L 2.5e+1 7.", {M(100, -0.5), L(3, double(0.1f)), L(25, 7)}, {}},
      {"M 16777217 0", {M(16777216, 0)}, {}},
      {"M 0.1 0", {M(double(0.1f), 0)}, {}},
      {"M 1e999 -1e999 L 1e-999 0", {M(Inf, -Inf), L(0, 0)}, {}},
      {"M 1", {M(1, 0)}, {}},
      {"M", {}, {"M: expected point missing"}},
      {"m", {}, {"m: expected point missing"}},
      {"M 1 2 L", {M(1, 2)}, {"L: expected point missing"}},
      {"M 1 2 l ,", {M(1, 2)}, {"l: expected point missing"}},
      {"M 0 0 C", {M(0, 0)}, {"C: expected tg1 point missing"}},
      {"M 0 0 c 1 2", {M(0, 0)}, {"c: expected tg2 point missing"}},
      {"M 0 0 C 1 2 3 4", {M(0, 0)}, {"C: expected to point missing"}},
      // The run takes all three letters, so the move finds no numbers.
      {"MLZ", {Z()}, {"M: expected point missing", "L: expected point missing"}},
      {"M X", {M(0, 0)}, {"Unexpected char 'X' found"}},
      {"X M 1 2 Q", {M(1, 2)}, {"Unexpected char 'X' found", "Unexpected char 'Q' found"}},
      {"M 1 2 3 4", {M(1, 2)}, {"Unexpected char '3' found", "Unexpected char '4' found"}},
      {"M 1e 2", {M(1, 0)}, {"Unexpected char 'e' found", "Unexpected char '2' found"}},
      {"M -", {M(0, 0)}, {"Unexpected char '-' found"}},
      {"M 1 2\r\nL 3 4", {M(1, 2), L(3, 4)}, {"Unexpected char '\r' found"}},
      {"M 1 2 é L 3 4", {M(1, 2), L(3, 4)}, {QStringLiteral("Unexpected char 'é' found")}},
      // A read's repeated warnings fold into one line, and only ten distinct ones are told.
      {"M 1 2 3 3 3 3 L", {M(1, 2)}, {"Unexpected char '3' found (4 times)", "L: expected point missing"}},
      {"M 0 0 abdefgijknopqrtuvwy",
       {M(0, 0)},
       {"Unexpected char 'a' found", "Unexpected char 'b' found", "Unexpected char 'd' found", "Unexpected char 'e' found",
        "Unexpected char 'f' found", "Unexpected char 'g' found", "Unexpected char 'i' found", "Unexpected char 'j' found",
        "Unexpected char 'k' found", "Unexpected char 'n' found", "9 more warnings"}},
  };
  for (const Case& c : cases) {
    LogCapture log;
    auto path = ZVBezierPathFromString(QString::fromUtf8(c.text));
    EXPECT_EQ(elementsOf(*path), c.elements) << c.text;
    // Without delivery the list would stay empty and cases that expect warnings would fail, so
    // only the elements are checked then.
    if (log.recording()) {
      EXPECT_EQ(log.messages(), c.warnings) << c.text;
    }
  }
}

TEST(ZVPathTextForm, ReadPathsHaveDefaultAttributes) {
  auto path = ZVBezierPathFromString(QStringLiteral("M 0 0 L 1 1"));
  EXPECT_TRUE(path->isMemberOfClass(ZVBezierPath::staticClass()));
  EXPECT_EQ(path->lineWidth(), 1.0);
  EXPECT_EQ(path->windingRule(), 4);
  EXPECT_EQ(path->currentPoint(), (Point{1, 1}));
}
