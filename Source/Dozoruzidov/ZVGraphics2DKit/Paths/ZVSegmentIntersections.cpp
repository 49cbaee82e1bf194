/*
 * Finds where a straight segment meets another straight segment or a cubic curve, writing each
 * meeting into the caller's array. Two lines are solved by cross products, with projections taking
 * over when they are parallel. For a curve, its signed offset from the line becomes a cubic
 * polynomial in t; _solveCubic finds the roots, which are then sorted, filtered by both parameters
 * and given their aspects. Nothing is kept between calls.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVSegmentIntersections.h"

#include <cmath>
#include <utility>

namespace vg {

namespace {

double cross(Point a, Point b) { return a.x * b.y - a.y * b.x; }
double dot(Point a, Point b) { return a.x * b.x + a.y * b.y; }
Point sub(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
Point toFloat(Point p) { return {double(float(p.x)), double(float(p.y))}; }
int sign(double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// Whether num / den falls outside [0, 1], decided without dividing.
bool ratioOutsideUnit(double num, double den) {
  if (den > 0) return num < 0 || num > den;
  if (den < 0) return num > 0 || num < den;
  return num != 0;
}

// num / den, with a numerator at least as large as the denominator counting as 1.
double clampedRatio(double num, double den) { return std::fabs(num) >= std::fabs(den) ? 1 : num / den; }

// Accepted parameters are stored unclamped, so a caller can receive a value slightly outside [0,
// 1].
constexpr double ParameterSlack = 1e-4;
bool parameterAcceptable(double t) { return t >= -ParameterSlack && t <= 1 + ParameterSlack; }

}  // namespace

Point ZVPowerFormPoint(const ZVCurvePowerForm& f, double t) {
  return {((f.a.x * t + f.b.x) * t + f.c.x) * t + f.p0.x, ((f.a.y * t + f.b.y) * t + f.c.y) * t + f.p0.y};
}

Point ZVPowerFormDerivative(const ZVCurvePowerForm& f, double t) {
  return {(3 * f.a.x * t + 2 * f.b.x) * t + f.c.x, (3 * f.a.y * t + 2 * f.b.y) * t + f.c.y};
}

int _solveCubic(const double k[4], double roots[3], int32_t multiplicities[3]) {
  if (k[3] != 0) {
    const double third = 0.3333333333333333;
    double A = k[2] / k[3];
    double B = k[1] / k[3];
    double C = k[0] / k[3];
    // Substituting t = (y - A) / 3 gives y³ + 3p·y + 2q = 0, and the sign of r tells how many real
    // roots exist. For t³ - 3t + 2, p = -9, q = 27 and r = 0, so u = -3 and the roots are -2 once
    // and 1 twice.
    double p = 3 * B - A * A;
    double q = (27 * C + 2 * A * A * A - 9 * A * B) / 2;
    double r = q * q + p * p * p;
    int count;
    if (std::fabs(r) < 1e-9) {
      if (q != 0) {
        double u = std::cbrt(-q);
        roots[0] = 2 * u / 3;
        multiplicities[0] = 1;
        roots[1] = -u / 3;
        multiplicities[1] = 2;
        count = 2;
      } else {
        roots[0] = 0;
        multiplicities[0] = 3;
        count = 1;
      }
    } else if (r < 0) {
      // r < 0 forces p < 0, so both square roots are real. For t³ - t the roots come out as 1, 0,
      // -1: the order is not ascending, and the caller must sort.
      double phi = std::acos(-q / std::sqrt(-p * p * p)) * third;
      double s = 2 * std::sqrt(-p) / 3;
      roots[0] = s * std::cos(phi);
      roots[1] = -s * std::cos(phi + 1.0471975511965976);
      roots[2] = -s * std::cos(phi - 1.0471975511965976);
      multiplicities[0] = multiplicities[1] = multiplicities[2] = 1;
      count = 3;
    } else {
      double root = std::sqrt(r);
      roots[0] = (std::cbrt(root - q) - std::cbrt(q + root)) / 3;
      multiplicities[0] = 1;
      count = 1;
    }
    for (int i = 0; i < count; ++i) roots[i] -= A * third;
    return count;
  }
  if (k[2] != 0) {
    double d = k[1] * k[1] - 4 * k[2] * k[0];
    if (std::fabs(d) < 1e-9) {
      roots[0] = -k[1] / (2 * k[2]);
      multiplicities[0] = 2;
      return 1;
    }
    if (d > 0) {
      double root = std::sqrt(d);
      roots[0] = (-k[1] - root) / (2 * k[2]);
      roots[1] = (root - k[1]) / (2 * k[2]);
      multiplicities[0] = multiplicities[1] = 1;
      return 2;
    }
    return 0;
  }
  if (k[1] != 0) {
    roots[0] = -k[0] / k[1];
    multiplicities[0] = 1;
    return 1;
  }
  return 0;
}

int intersectionsBetweenLineAndLine(const ZVLineForm& first, const ZVLineForm& second, intersectionInfo* out) {
  const Point S1 = first.start, D1 = first.delta, S2 = second.start, D2 = second.delta;
  const Point W = sub(S2, S1);
  const double den = cross(D1, D2);
  // For parallel segments den is 0, and only a zero numerator, meaning collinear, gets past this
  // test.
  if (ratioOutsideUnit(cross(W, D2), den) || ratioOutsideUnit(cross(W, D1), den)) return 0;

  if (std::fabs(den) > 1e-9) {
    int aspect = den > 0 ? 1 : -1;
    *out = {cross(W, D2) / den, cross(W, D1) / den, 0, 0, aspect, aspect};
    return 1;
  }

  // Parallel: the segments are collinear or do not meet.
  const Point start1 = toFloat(S1);
  const Point end1 = toFloat({S1.x + D1.x, S1.y + D1.y});
  // fs and fe place the first segment's ends along the second, where 0 is its start and L2 its
  // end.
  const double L2 = dot(D2, D2), K = dot(D1, D1);
  const double fs = dot(sub(start1, S2), D2), fe = dot(sub(end1, S2), D2);
  if ((fs < 0 && fe < 0) || (fs > L2 && fe > L2)) return 0;

  if (L2 <= 1e-18 && K <= 1e-18) {
    if (S1 != S2) return 0;
    *out = {0, 0, 1, 1, 0, 0};
    return 1;
  }
  if (L2 <= 1e-18) {
    double j = dot(sub(toFloat(S2), S1), D1);
    if (j < 0 || j > K) return 0;
    *out = {j / K, 0, 0, 1, 0, 0};
    return 1;
  }

  // g and h place the second segment's ends along the first, with K as full length. For x from 0
  // to 4 against 2 to 6, fs = -8 gives u0 = 0 and t0 = 8/16, and fe = 8 gives u1 = 0.5 and t1 = 1,
  // so the record is {0.5, 0, 0.5, 0.5}.
  const double g = dot(sub(toFloat(S2), S1), D1);
  const double h = dot(sub(toFloat({S2.x + D2.x, S2.y + D2.y}), S1), D1);
  double t0, u0, t1, u1;
  if (fs > L2) {
    u0 = 1;
    t0 = clampedRatio(h, K);
  } else if (fs >= 0) {
    u0 = clampedRatio(fs, L2);
    t0 = 0;
  } else {
    u0 = 0;
    t0 = clampedRatio(g, K);
  }
  if (fe >= L2) {
    u1 = 1;
    t1 = clampedRatio(h, K);
  } else if (fe >= 0) {
    u1 = clampedRatio(fe, L2);
    t1 = 1;
  } else {
    u1 = 0;
    t1 = clampedRatio(g, K);
  }
  *out = {t0, u0, t1 - t0, u1 - u0, 0, 0};
  return 1;
}

int intersectionsBetweenCurveAndLine(const ZVCurvePowerForm& curve, const ZVLineForm& line, intersectionInfo* out) {
  const Point D = line.delta, S = line.start;
  const double lengthSquared = dot(D, D);
  if (lengthSquared < 1e-18) return 0;

  double k[4] = {cross(D, sub(curve.p0, S)), cross(D, curve.c), cross(D, curve.b), cross(D, curve.a)};
  // Dropping tiny coefficients lowers the degree, which keeps the solver from dividing by a
  // near-zero leading term.
  for (double& coefficient : k)
    if (std::fabs(coefficient) < 1e-6) coefficient = 0;

  double roots[3];
  int32_t multiplicities[3];
  int count = _solveCubic(k, roots, multiplicities);
  // Ascending, multiplicities alongside; insertion keeps a not-a-number root harmless.
  for (int i = 1; i < count; ++i)
    for (int j = i; j > 0 && roots[j] < roots[j - 1]; --j) {
      std::swap(roots[j], roots[j - 1]);
      std::swap(multiplicities[j], multiplicities[j - 1]);
    }

  int found = 0;
  for (int i = 0; i < count; ++i) {
    double t = float(roots[i]);
    if (std::isnan(t) || !parameterAcceptable(t)) continue;
    double s = dot(sub(ZVPowerFormPoint(curve, t), S), D) / lengthSquared;
    if (!parameterAcceptable(s)) continue;
    int32_t entry, exit;
    // A simple root crosses the line, so both aspects agree. A double root touches it and turns
    // back, so they are opposite, and the second derivative tells the side. At a triple root both
    // derivatives vanish and k[3] decides.
    if (multiplicities[i] == 1) {
      double slope = k[1] + (2 * k[2] + 3 * k[3] * t) * t;
      entry = exit = -sign(slope);
    } else if (multiplicities[i] == 2) {
      double bend = 2 * k[2] + 6 * k[3] * t;
      entry = bend < 0 ? -1 : 1;
      exit = -entry;
    } else {
      entry = exit = -sign(k[3]);
    }
    out[found++] = {t, s, 0, 0, entry, exit};
  }
  return found;
}

}  // namespace vg
