/*
 * Splits the outlines into lines and cubics, cuts these wherever another one ends on them, strikes
 * out pairs that run back over each other, and chains the rest into closed outlines. Cheap tests
 * come first: fewer than two subpaths, or no two subpath boxes within tolerance, return the given
 * path at once. Cutting has to precede pairing, because pairs are matched end to end as whole
 * pieces. The flags in each piece carry the state from pairing to chaining, and coordinates are
 * rounded only as the result is written.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVSharedEdges.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vg {

namespace {

// Points closer than this are one point: results of the boolean operations lie on
// ten-thousandths.
constexpr double kTolerance = 1e-3;

// For a line, p[0] and p[3] alone define the shape; for a cubic all four are control points.
// removeSharedPairs sets removed, relink sets used, and a piece with either flag is not linked
// again.
struct Piece {
  Point p[4];
  bool straight = false;
  bool removed = false;
  bool used = false;
};

// Compares each axis on its own, and is not transitive: 0 matches 0.0008 and 0.0008 matches
// 0.0016, but 0 does not match 0.0016.
bool samePoint(Point a, Point b) { return std::fabs(a.x - b.x) <= kTolerance && std::fabs(a.y - b.y) <= kTolerance; }

Point lerp(Point a, Point b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

Point evaluate(const Piece& piece, double t) {
  if (piece.straight) return lerp(piece.p[0], piece.p[3], t);
  const Point a = lerp(piece.p[0], piece.p[1], t), b = lerp(piece.p[1], piece.p[2], t), c = lerp(piece.p[2], piece.p[3], t);
  return lerp(lerp(a, b, t), lerp(b, c, t), t);
}

// The two halves of a piece at t (de Casteljau).
void split(const Piece& piece, double t, Piece& first, Piece& second) {
  first = second = piece;
  if (piece.straight) {
    const Point m = lerp(piece.p[0], piece.p[3], t);
    first.p[3] = second.p[0] = m;
    first.p[1] = first.p[0], first.p[2] = m, second.p[1] = m, second.p[2] = piece.p[3];
    return;
  }
  const Point a = lerp(piece.p[0], piece.p[1], t), b = lerp(piece.p[1], piece.p[2], t), c = lerp(piece.p[2], piece.p[3], t);
  const Point ab = lerp(a, b, t), bc = lerp(b, c, t), m = lerp(ab, bc, t);
  first.p[1] = a, first.p[2] = ab, first.p[3] = m;
  second.p[0] = m, second.p[1] = bc, second.p[2] = c;
}

double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// A cubic stays inside the box of its control points, so a point outside the widened box can be
// dropped without sampling the curve.
bool nearBox(const Piece& piece, Point q) {
  double minX = piece.p[0].x, maxX = minX, minY = piece.p[0].y, maxY = minY;
  for (int k = 1; k < 4; ++k) {
    minX = std::min(minX, piece.p[k].x), maxX = std::max(maxX, piece.p[k].x);
    minY = std::min(minY, piece.p[k].y), maxY = std::max(maxY, piece.p[k].y);
  }
  return q.x >= minX - kTolerance && q.x <= maxX + kTolerance && q.y >= minY - kTolerance && q.y <= maxY + kTolerance;
}

// The parameter strictly inside the piece where it passes through q, or -1.
double parameterThrough(const Piece& piece, Point q) {
  if (!nearBox(piece, q) || samePoint(q, piece.p[0]) || samePoint(q, piece.p[3])) return -1;
  double best = 0, bestDistance = INFINITY;
  if (piece.straight) {
    const Point d{piece.p[3].x - piece.p[0].x, piece.p[3].y - piece.p[0].y};
    const double length2 = d.x * d.x + d.y * d.y;
    // Projects q onto the line; for (0, 0) to (10, 0) and q = (4, 0) this is 40 / 100 = 0.4. The
    // divisor is not zero because addLine drops lines whose ends coincide.
    best = std::clamp(((q.x - piece.p[0].x) * d.x + (q.y - piece.p[0].y) * d.y) / length2, 0.0, 1.0);
    bestDistance = distance(evaluate(piece, best), q);
  } else {
    constexpr int kSamples = 32;
    for (int i = 0; i <= kSamples; ++i) {
      const double t = double(i) / kSamples, d = distance(evaluate(piece, t), q);
      if (d < bestDistance) best = t, bestDistance = d;
    }
    // Narrow the bracket round the best sample.
    double step = 1.0 / kSamples;
    // Each round halves the step and tries both sides of the best parameter so far. From 1/32 the
    // step falls below 1e-12 after 35 rounds, which ends the loop before the count of 40 does.
    for (int i = 0; i < 40 && step > 1e-12; ++i) {
      step /= 2;
      for (double t : {best - step, best + step}) {
        if (t < 0 || t > 1) continue;
        const double d = distance(evaluate(piece, t), q);
        if (d < bestDistance) best = t, bestDistance = d;
      }
    }
  }
  return bestDistance <= kTolerance && best > 1e-9 && best < 1 - 1e-9 ? best : -1;
}

// Closes each subpath with a line back to its start, whether or not the path says so, as the
// chaining needs closed outlines. addLine leaves current alone, so the cases below move it
// themselves.
std::vector<Piece> piecesOf(const ZVBezierPath& path) {
  std::vector<Piece> pieces;
  Point start{}, current{};
  auto addLine = [&](Point to) {
    if (samePoint(current, to)) return;
    Piece piece;
    piece.straight = true;
    piece.p[0] = piece.p[1] = current;
    piece.p[2] = piece.p[3] = to;
    pieces.push_back(piece);
  };
  for (int64_t i = 0; i < path.elementCount(); ++i) {
    Point pts[3];
    switch (path.elementAtIndexAssociatedPoints(i, pts)) {
      case ZVMoveToBezierPathElement:
        addLine(start);
        start = current = pts[0];
        break;
      case ZVLineToBezierPathElement:
        addLine(pts[0]);
        current = pts[0];
        break;
      case ZVCurveToBezierPathElement: {
        Piece piece;
        piece.p[0] = current, piece.p[1] = pts[0], piece.p[2] = pts[1], piece.p[3] = pts[2];
        // A curve that returns to its start is kept as long as a control point lies away from it;
        // only one collapsed to a point is dropped.
        if (!samePoint(current, pts[2]) || !samePoint(current, pts[0]) || !samePoint(current, pts[1]))
          pieces.push_back(piece);
        current = pts[2];
        break;
      }
      default:
        addLine(start);
        current = start;
        break;
    }
  }
  addLine(start);
  return pieces;
}

// Cuts every piece where another piece's end lies on it, so that shared stretches
// become whole pieces.
std::vector<Piece> cutAtEnds(const std::vector<Piece>& pieces) {
  std::vector<Point> ends;
  for (const Piece& piece : pieces) {
    for (Point q : {piece.p[0], piece.p[3]})
      if (std::none_of(ends.begin(), ends.end(), [&](Point e) { return samePoint(e, q); })) ends.push_back(q);
  }
  std::vector<Piece> cut;
  for (const Piece& piece : pieces) {
    std::vector<std::pair<double, Point>> at;
    for (Point q : ends) {
      const double t = parameterThrough(piece, q);
      if (t > 0) at.push_back({t, q});
    }
    std::sort(at.begin(), at.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    Piece rest = piece;
    double done = 0;
    for (const auto& [t, q] : at) {
      Piece first, second;
      // t refers to the whole piece but rest covers only [done, 1], so it is rescaled: with cuts
      // at 0.25 and 0.5 the second one falls at 0.25 / 0.75 = 1/3 of the rest. This needs the cuts
      // in ascending order.
      split(rest, (t - done) / (1 - done), first, second);
      first.p[3] = second.p[0] = q;  // exactly the other piece's end
      if (!samePoint(first.p[0], first.p[3])) cut.push_back(first);
      rest = second;
      done = t;
    }
    cut.push_back(rest);
  }
  return cut;
}

// Running a cubic backwards turns t into 1 - t, so a at 0.25 has to meet b at 0.75. The ends alone
// would also match two different curves between the same corners.
bool runOppositeWays(const Piece& a, const Piece& b) {
  return samePoint(a.p[0], b.p[3]) && samePoint(a.p[3], b.p[0]) && samePoint(evaluate(a, 0.5), evaluate(b, 0.5)) &&
         samePoint(evaluate(a, 0.25), evaluate(b, 0.75));
}

// Marks the pairs of pieces running along each other in opposite directions;
// answers whether there was any.
bool removeSharedPairs(std::vector<Piece>& pieces) {
  bool any = false;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (pieces[i].removed) continue;
    for (size_t j = i + 1; j < pieces.size(); ++j) {
      if (pieces[j].removed || !runOppositeWays(pieces[i], pieces[j])) continue;
      pieces[i].removed = pieces[j].removed = true;
      any = true;
      // A piece takes one partner at most, so of three pieces on the same stretch one remains.
      break;
    }
  }
  return any;
}

// On ten-thousandths, as the boolean operations answer.
Point rounded(Point p) { return {std::round(p.x * 10000.0) / 10000.0, std::round(p.y * 10000.0) / 10000.0}; }

void addPiece(ZVBezierPath& path, const Piece& piece) {
  if (piece.straight)
    path.lineToPoint(rounded(piece.p[3]));
  else
    path.curveToPointControlPoint1ControlPoint2(rounded(piece.p[3]), rounded(piece.p[1]), rounded(piece.p[2]));
}

// The pieces left, chained end to start into closed outlines; none when a chain
// does not close.
Ref<ZVBezierPath> relink(std::vector<Piece>& pieces, int windingRule) {
  Ref<ZVBezierPath> result = ZVBezierPath::bezierPath();
  result->setWindingRule(windingRule);
  for (Piece& first : pieces) {
    if (first.removed || first.used) continue;
    first.used = true;
    result->moveToPoint(rounded(first.p[0]));
    addPiece(*result, first);
    Point end = first.p[3];
    while (!samePoint(end, first.p[0])) {
      // Takes the first free piece in list order that starts here. The unrounded ends are
      // compared, so rounding does not add to the tolerance.
      auto next = std::find_if(pieces.begin(), pieces.end(),
                               [&](const Piece& p) { return !p.removed && !p.used && samePoint(p.p[0], end); });
      if (next == pieces.end()) return nullptr;
      next->used = true;
      addPiece(*result, *next);
      end = next->p[3];
    }
    result->closePath();
  }
  return result;
}

}  // namespace

Ref<ZVBezierPath> pathDissolvingSharedEdges(const Ref<ZVBezierPath>& path) {
  if (!path || path->isEmpty()) return path;
  // A lone outline shares nothing worth dissolving.
  int subpaths = 0;
  for (int64_t i = 0; i < path->elementCount() && subpaths < 2; ++i)
    if (path->elementAtIndex(i) == ZVMoveToBezierPathElement) ++subpaths;
  if (subpaths < 2) return path;
  // Outlines whose boxes (of all their points) do not meet share no stretch.
  std::vector<Rect> boxes;
  for (int64_t i = 0; i < path->elementCount(); ++i) {
    Point pts[3];
    const uint64_t kind = path->elementAtIndexAssociatedPoints(i, pts);
    const int count = kind == ZVCurveToBezierPathElement ? 3 : kind == ZVClosePathBezierPathElement ? 0 : 1;
    if (kind == ZVMoveToBezierPathElement || boxes.empty()) boxes.push_back(RectNull);
    for (int k = 0; k < count; ++k) boxes.back() = RectUnion(boxes.back(), Rect{pts[k], {0, 0}});
  }
  bool meet = false;
  for (size_t i = 0; i < boxes.size() && !meet; ++i)
    for (size_t j = i + 1; j < boxes.size() && !meet; ++j)
      meet = boxes[i].minX() <= boxes[j].maxX() + kTolerance && boxes[j].minX() <= boxes[i].maxX() + kTolerance &&
             boxes[i].minY() <= boxes[j].maxY() + kTolerance && boxes[j].minY() <= boxes[i].maxY() + kTolerance;
  if (!meet) return path;
  std::vector<Piece> pieces = cutAtEnds(piecesOf(*path));
  // Without a pair the cuts are thrown away too, and the path comes back unrounded.
  if (!removeSharedPairs(pieces)) return path;
  Ref<ZVBezierPath> relinked = relink(pieces, path->windingRule());
  // If every piece was struck out, relink answers an empty path, which counts as a result; only a
  // null one brings back the original.
  return relinked ? relinked : path;
}

}  // namespace vg
