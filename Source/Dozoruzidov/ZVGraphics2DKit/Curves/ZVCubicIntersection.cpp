// Intersection of two cubics: both are cut into pieces monotone in x and y, whose end
// points bound them; pairs of pieces whose boxes meet are halved until both parameter
// intervals are narrower than 1e-5, and the survivors are polished by Newton-Raphson.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphics2DKit/Curves/ZVCurveSolvers.h"

namespace vg {

namespace {

constexpr double MinimumWidth = 1e-5;
// Halving an interval of width 1 takes 17 rounds to pass under MinimumWidth (1/2^17 is about
// 7.6e-6). Each round pops one entry and pushes at most four, a net gain of three, so the stack
// peaks at 1 + 17 * 3 = 52 entries.
constexpr int StackSize = 80;
// Nine is the Bezout bound for two cubics (3 * 3). It also caps what cubicBezierIntersectInter
// writes, so aParams, bParams and any non-null xs and ys need room for nine values.
constexpr int MaxCandidates = 9;

struct Point2 {
  double x, y;
};

// One pair of pieces: the parameter interval of each (start, end) and the points there.
struct Entry {
  // a0 may be greater than a1, and b0 greater than b1: the ends are swapped where that makes x
  // grow from the first point to the second. Each point stays matched with its own parameter.
  double a0, a1, b0, b1;
  Point2 pa0, pa1, pb0, pb1;
};

void monomial(const double p[4], double c[4]) {
  c[0] = p[0];
  c[1] = 3 * (p[1] - p[0]);
  c[2] = 3 * (p[0] - 2 * p[1] + p[2]);
  c[3] = p[3] - p[0] + 3 * (p[1] - p[2]);
}

double evaluate(const double c[4], double t) { return ((c[3] * t + c[2]) * t + c[1]) * t + c[0]; }
double derivativeAt(const double c[4], double t) { return (3 * c[3] * t + 2 * c[2]) * t + c[1]; }

// Appends the real parameters where one coordinate stops growing or shrinking, at most two per
// call and not limited to 0..1. When the quadratic term vanishes the derivative is linear, and
// when both terms vanish it is constant and adds nothing.
void addDerivativeRoots(const double c[4], double* roots, int* count) {
  double a = 3 * c[3], b = 2 * c[2], cc = c[1];
  if (a != 0) {
    double d = b * b - 4 * a * cc;
    if (d < 0) return;
    if (d == 0) {
      roots[(*count)++] = -b / (2 * a);
      return;
    }
    double root = std::sqrt(d);
    roots[(*count)++] = (-b - root) / (2 * a);
    roots[(*count)++] = (-b + root) / (2 * a);
  } else if (b != 0) {
    roots[(*count)++] = -cc / b;
  }
}

// Relies on both pieces being monotone, so that their end points are the corners of their bounding
// boxes. The comparisons are strict: boxes that only touch still count as overlapping, which keeps
// a crossing that lies exactly on a shared edge.
bool boxesOverlap(const Entry& e) {
  // The first piece grows in x and y; the second grows in x.
  double bMinY = std::min(e.pb0.y, e.pb1.y), bMaxY = std::max(e.pb0.y, e.pb1.y);
  return !(e.pa1.x < e.pb0.x || e.pb1.x < e.pa0.x || e.pa1.y < bMinY || bMaxY < e.pa0.y);
}

// Where the chords of the two pieces cross: u along the first, v along the second.
void chordCrossing(const Entry& e, double* u, double* v) {
  double ax = e.pa1.x - e.pa0.x, ay = e.pa1.y - e.pa0.y;
  double bx = e.pb1.x - e.pb0.x, by = e.pb1.y - e.pb0.y;
  *u = *v = 0.5;
  // The 0.5 defaults stand when the chords are parallel or one has no length. They pass the
  // caller's 0..1 test, so such a pair is kept on the strength of its overlapping boxes.
  if (bx == 0) {
    if (ax == 0 || by == 0) return;
    *u = (e.pb0.x - e.pa0.x) / ax;
    *v = (e.pa0.y + *u * ay - e.pb0.y) / by;
  } else if (by == 0) {
    if (ay == 0) return;
    *u = (e.pb0.y - e.pa0.y) / ay;
    *v = (e.pa0.x + *u * ax - e.pb0.x) / bx;
  } else {
    // With A from (0,0) to (2,2) and B from (0,2) to (2,0), cross is -8, dx is 0 and dy is 2, so u
    // = -4 / -8 = 0.5 and v = 0.5.
    double cross = ax * by - ay * bx;
    if (cross == 0) return;
    double dx = e.pb0.x - e.pa0.x, dy = e.pb0.y - e.pa0.y;
    *u = (dx * by - dy * bx) / cross;
    *v = (dx * ay - dy * ax) / cross;
  }
}

// Refines ra and rb in place so that A(ra) - B(rb) goes to zero in x and y, solving the 2 by 2
// linear system by Cramer's rule at each of at most five steps. It stops early once both residuals
// repeat exactly, or on a zero determinant (parallel tangents), leaving the estimate reached so
// far. Nothing keeps the parameters inside 0..1 here; the caller checks that afterwards.
void _newtonPolishSolution(const double ax[4], const double ay[4], const double bx[4], const double by[4], double* ra,
                           double* rb) {
  double previous0 = FLT_MAX, previous1 = FLT_MAX;
  for (int step = 0; step < 5; ++step) {
    double f0 = evaluate(ax, *ra) - evaluate(bx, *rb);
    double f1 = evaluate(ay, *ra) - evaluate(by, *rb);
    if (f0 == previous0 && f1 == previous1) {
      ZVLogTrace("Stopping Newton Raphson at iteration %d", step);
      return;
    }
    previous0 = f0;
    previous1 = f1;
    ZVLogTrace("Newton f0(x,y), f1(x,y): %f, %f", f0, f1);
    double fx0dra = derivativeAt(ax, *ra), fx0drb = -derivativeAt(bx, *rb);
    double fx1dra = derivativeAt(ay, *ra), fx1drb = -derivativeAt(by, *rb);
    ZVLogTrace("Derivatives: fx0dra %f fx0drb %f fx1dra %f fx1drb %f", fx0dra, fx0drb, fx1dra, fx1drb);
    double det = fx0dra * fx1drb - fx0drb * fx1dra;
    if (det == 0) {
      ZVLogTrace("newton aborted, determinant was 0");
      return;
    }
    *ra -= (fx1drb * f0 - fx0drb * f1) / det;
    *rb -= (fx0dra * f1 - fx1dra * f0) / det;
  }
}

// Snaps to multiples of 1e-7, so solutions that differ only by rounding noise become equal and can
// be compared with ==. For example 0.33333334 becomes 0.3333333.
double roundToStep(double t) { return std::round(t * 1e7) / 1e7; }

}  // namespace

// Writes the ascending parameters that cut a cubic into pieces monotone in both x and y, and
// returns their number. The list starts with 0 and ends with 1, so out needs six slots for four
// inner roots. Roots of 0.5 in x and of 0.25 and 0.5 in y give 0, 0.25, 0.5, 1 and a count of 4.
int _findSplittingPoints(const double xCoefficients[4], const double yCoefficients[4], double* out) {
  double roots[4];
  int count = 0;
  addDerivativeRoots(xCoefficients, roots, &count);
  addDerivativeRoots(yCoefficients, roots, &count);
  for (int i = 1; i < count; ++i) {  // at most four roots
    for (int j = i; j > 0 && roots[j] < roots[j - 1]; --j) std::swap(roots[j], roots[j - 1]);
  }
  int written = 0;
  out[written++] = 0;
  for (int i = 0; i < count; ++i) {
    if (!(roots[i] > 0)) continue;
    if (roots[i] >= 1) break;
    if (written > 1 && roots[i] == out[written - 1]) continue;
    out[written++] = roots[i];
  }
  out[written++] = 1;
  return written;
}

// Returns the number of crossings written, each as a parameter on A and one on B, with the point
// itself when xs or ys is given. Crossings come in the order the search finds them, not sorted by
// parameter.
int cubicBezierIntersectInter(const double axIn[4], const double ayIn[4], const double bxIn[4], const double byIn[4],
                              double* aParams, double* bParams, double* xs, double* ys) {
  double ax[4], ay[4], bx[4], by[4];
  monomial(axIn, ax);
  monomial(ayIn, ay);
  monomial(bxIn, bx);
  monomial(byIn, by);
  ZVLogTrace("Bezier A monomial");
  ZVLogTrace("x(t) = %f *t^3 + %f *t^2 + %f *t + %f", ax[3], ax[2], ax[1], ax[0]);
  ZVLogTrace("y(t) = %f *t^3 + %f *t^2 + %f *t + %f", ay[3], ay[2], ay[1], ay[0]);
  ZVLogTrace("Bezier B monomial");
  ZVLogTrace("x(t) = %f *t^3 + %f *t^2 + %f *t + %f", bx[3], bx[2], bx[1], bx[0]);
  ZVLogTrace("y(t) = %f *t^3 + %f *t^2 + %f *t + %f", by[3], by[2], by[1], by[0]);

  double sa[6], sb[6];
  int na = _findSplittingPoints(ax, ay, sa);
  int nb = _findSplittingPoints(bx, by, sb);
  Point2 pa[6], pb[6];
  for (int i = 0; i < na; ++i) pa[i] = {evaluate(ax, sa[i]), evaluate(ay, sa[i])};
  for (int i = 0; i < nb; ++i) pb[i] = {evaluate(bx, sb[i]), evaluate(by, sb[i])};

  double candidates[MaxCandidates][2];
  int candidateCount = 0;
  Entry stack[StackSize];
  bool mirrored = false;
  // Flips the sign of y for everything in use at once: the coefficients, the piece end points and
  // the current entry. Midpoints evaluated later must lie in the same mirrored plane as the
  // entry's corners, and later pairs start from the flipped points, so no part may be left out.
  auto mirror = [&](Entry& e) {
    for (int i = 0; i < 4; ++i) {
      ay[i] = -ay[i];
      by[i] = -by[i];
    }
    for (int i = 0; i < na; ++i) pa[i].y = -pa[i].y;
    for (int i = 0; i < nb; ++i) pb[i].y = -pb[i].y;
    e.pa0.y = -e.pa0.y;
    e.pa1.y = -e.pa1.y;
    e.pb0.y = -e.pb0.y;
    e.pb1.y = -e.pb1.y;
    mirrored = !mirrored;
  };

  for (int i = 0; i + 1 < na; ++i) {
    for (int j = 0; j + 1 < nb; ++j) {
      if (sb[j + 1] - sb[j] < MinimumWidth) continue;
      Entry e{sa[i], sa[i + 1], sb[j], sb[j + 1], pa[i], pa[i + 1], pb[j], pb[j + 1]};
      // Orients both pieces to grow in x, the order boxesOverlap assumes. The parameters may then
      // run backwards, hence the fabs in the width tests below.
      if (e.pa1.x < e.pa0.x) {
        std::swap(e.a0, e.a1);
        std::swap(e.pa0, e.pa1);
      }
      if (e.pb1.x < e.pb0.x) {
        std::swap(e.b0, e.b1);
        std::swap(e.pb0, e.pb1);
      }
      // Mirroring makes the first piece grow in y as well; the second may still fall, which
      // boxesOverlap covers with its min and max.
      if (e.pa1.y < e.pa0.y) mirror(e);

      int top = 0;
      stack[top++] = e;
      while (top > 0) {
        Entry entry = stack[--top];
        if (!boxesOverlap(entry)) continue;
        bool splitA = std::fabs(entry.a1 - entry.a0) >= MinimumWidth;
        bool splitB = std::fabs(entry.b1 - entry.b0) >= MinimumWidth;
        if (!splitA && !splitB) {
          double u, v;
          chordCrossing(entry, &u, &v);
          // Boxes can overlap without the curves meeting, so the chords must cross within both
          // pieces. Written as a negated inside test, it also rejects values that are not numbers.
          if (!(u >= 0 && u <= 1 && v >= 0 && v <= 1)) continue;
          // More candidates than two cubics can have: the curves run along each other.
          if (candidateCount == MaxCandidates) return 0;
          // The interval middles, less than 5e-6 from either end, serve as Newton's starting
          // point; the chord crossing only decides whether the pair is kept.
          candidates[candidateCount][0] = (entry.a0 + entry.a1) / 2;
          candidates[candidateCount][1] = (entry.b0 + entry.b1) / 2;
          ++candidateCount;
          continue;
        }
        // The halves, start half first: the end half is pushed last and processed first.
        Entry aHalves[2] = {entry, entry}, bHalves[2] = {entry, entry};
        int aCount = 1, bCount = 1;
        if (splitA) {
          double mid = (entry.a0 + entry.a1) / 2;
          Point2 m{evaluate(ax, mid), evaluate(ay, mid)};
          aHalves[0].a1 = mid;
          aHalves[0].pa1 = m;
          aHalves[1].a0 = mid;
          aHalves[1].pa0 = m;
          aCount = 2;
        }
        if (splitB) {
          double mid = (entry.b0 + entry.b1) / 2;
          Point2 m{evaluate(bx, mid), evaluate(by, mid)};
          bHalves[0].b1 = mid;
          bHalves[0].pb1 = m;
          bHalves[1].b0 = mid;
          bHalves[1].pb0 = m;
          bCount = 2;
        }
        // A curve that is already narrow keeps its whole interval as its single half, so an entry
        // yields four pairs when both are wide and two when one is.
        for (int bi = 0; bi < bCount; ++bi) {
          for (int ai = 0; ai < aCount; ++ai) {
            if (top == StackSize) continue;  // cannot happen within the width rule
            Entry piece = entry;
            piece.a0 = aHalves[ai].a0;
            piece.a1 = aHalves[ai].a1;
            piece.pa0 = aHalves[ai].pa0;
            piece.pa1 = aHalves[ai].pa1;
            piece.b0 = bHalves[bi].b0;
            piece.b1 = bHalves[bi].b1;
            piece.pb0 = bHalves[bi].pb0;
            piece.pb1 = bHalves[bi].pb1;
            stack[top++] = piece;
          }
        }
      }
    }
  }
  // An odd number of flips leaves y negated; without this the values written to ys would have the
  // wrong sign.
  if (mirrored) {
    for (int i = 0; i < 4; ++i) {
      ay[i] = -ay[i];
      by[i] = -by[i];
    }
  }

  int written = 0;
  for (int c = 0; c < candidateCount; ++c) {
    double ra = candidates[c][0], rb = candidates[c][1];
    _newtonPolishSolution(ax, ay, bx, by, &ra, &rb);
    ra = roundToStep(ra);
    rb = roundToStep(rb);
    // The range is half-open: a crossing at parameter 0 is kept and one at 1 is dropped. The test
    // follows the rounding, so 0.99999996 counts as 1 and is dropped too.
    if (!(ra >= 0 && ra < 1 && rb >= 0 && rb < 1)) continue;
    // Neighbouring boxes that share a corner can both survive around one crossing, and Newton then
    // brings them to the same rounded pair.
    bool duplicate = false;
    for (int w = 0; w < written && !duplicate; ++w) duplicate = aParams[w] == ra && bParams[w] == rb;
    if (duplicate) continue;
    aParams[written] = ra;
    bParams[written] = rb;
    if (xs) xs[written] = evaluate(ax, ra);
    if (ys) ys[written] = evaluate(ay, ra);
    ++written;
  }
  return written;
}

}  // namespace vg
