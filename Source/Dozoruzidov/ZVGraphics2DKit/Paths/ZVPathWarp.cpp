/*
 * Maps art paths onto spine curves and rebuilds them as lines and cubics. The short entry points
 * derive the reference sizes and lead to the method working on spine subpaths, which runs through
 * the whole art once for each subpath that has curves. Each drawn element is loaded into a scratch
 * curve, scaled in y, sampled by arc length, moved through mapPoint, tested for folds and fitted
 * again. The pieces go to a single output path, whose current point joins each to the one before,
 * so elements must arrive in order. One lookup per spine subpath serves all its samples.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVPathWarp.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Dozoruzidov/ZVGraphics2DKit/Curves/ZVBezierCurve.h"
#include "Dozoruzidov/ZVGraphics2DKit/Curves/ZVBezierPath+BezierCurve.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Dozoruzidov/ZVGraphics2DKit/Curves/ZVCurveFitting.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVVector2.h"

namespace vg {

namespace {

// More samples than this per art curve are never taken.
constexpr int MaximumSamples = 999;
// Kept samples are thinned to one per this much travel.
constexpr float KeepSpacing = 2;
// Fold checks are due after this much movement, for offsets beyond FoldOffset.
constexpr float CheckSpacing = 1;
constexpr float FoldOffset = 2;
// Fitted curves shorter than this are drawn as lines.
constexpr double ShortestCurve = 3;

float distanceBetween(Point a, Point b) { return float(ZVDistanceBetweenPoints(a, b)); }

// Art x moved by the offset along a closed spine and wrapped into [0, R].
double offsetX(double x, float offset, float referenceLength) {
  if (offset > 0) {
    x += offset;
    if (referenceLength < x) x -= referenceLength;
    if (x < 0) x += referenceLength;
  }
  return x;
}

Point offsetPoint(Point p, float offset, float referenceLength) { return {offsetX(p.x, offset, referenceLength), p.y}; }

Point unitFromTo(Point from, Point to) {
  Point v = ZVSubtractPoint(to, from);
  return *V2Normalize(&v);
}

// Neighbours in the list therefore differ, which the fit relies on when it takes its end tangents
// from the first two and last two points.
void appendUnlessLast(std::vector<Point>& points, Point p) {
  if (points.empty() || points.back() != p) points.push_back(p);
}

// What the warp asks of a spine on every sample, worked out once: where each curve ends
// along it (summed in the order the mapping sums them) and each curve's control box.
struct SpineLookup {
  const ZVBezierCurveArray& curves;
  std::vector<float> ends;
  std::vector<Rect> boxes;

  explicit SpineLookup(const ZVBezierCurveArray& c) : curves(c) {
    ends.reserve(c.size());
    boxes.reserve(c.size());
    float sum = 0;
    for (const Ref<ZVBezierCurve>& curve : c) {
      // Rounded to single precision after each curve, just as the warp sums its spine length, so
      // the last end agrees with that length.
      sum = float(sum + curve->arcLength());
      ends.push_back(sum);
      boxes.push_back(curve->controlBounds());
    }
  }
};

Point mapPoint(Point art, const SpineLookup& spine, float length, float ratio, bool closed) {
  const ZVBezierCurveArray& curves = spine.curves;
  float d = float(ratio * art.x);
  if (closed) {
    // On a closed spine of length 200, both 0 and 200 come out as 200, so art at either side of
    // the seam lands on the end of the last curve; 250 becomes 50.
    if (d >= length) d -= length;
    if (d <= 0) d += length;
  }
  ZVBezierCurve* chosen = nullptr;
  if (!curves.empty() && d <= 0) {
    chosen = curves.front().get();
  } else if (!curves.empty()) {
    // The first curve ending at or past d, else the last.
    const auto end = std::isnan(d) ? spine.ends.end() : std::lower_bound(spine.ends.begin(), spine.ends.end(), d);
    const size_t i = end == spine.ends.end() ? curves.size() - 1 : size_t(end - spine.ends.begin());
    chosen = curves[i].get();
    // Makes the distance local to the chosen curve: with ends 50 and 120, a distance of 50 stays
    // 50 on the first curve, 70 becomes 20 on the second, and 130 becomes 80, which is 10 past its
    // end.
    d -= i == 0 ? 0.0f : spine.ends[i - 1];
  } else {
    d = 0;
  }
  Point normal;
  const Point p = chosen ? chosen->pointAtArcLengthNormalParameter(d, &normal, nullptr) : Point{};
  const float y = float(art.y);
  if (normal.x == 0 && normal.y == 0) return {p.x, p.y + y};
  // Going through the angle takes only the normal's direction, so its length does not scale the
  // offset.
  const float angle = std::atan2(float(normal.y), float(normal.x));
  return {p.x + double(y * std::cos(angle)), p.y + double(y * std::sin(angle))};
}

bool distanceIsRespected(const SpineLookup& spine, Point spinePoint, float distance) {
  const float d = std::fabs(distance);
  if (d <= 1) return true;
  // The point was placed about d away from its own spot on the spine, so half a unit of slack
  // keeps rounding from counting as a fold: at d 10, only a curve nearer than 9.5 fails it.
  const float reach = d - 0.5f;
  for (size_t i = 0; i < spine.curves.size(); ++i) {
    // The curve lies within its control box: a point farther from the box is not closer.
    const Rect& box = spine.boxes[i];
    if (spinePoint.x < box.origin.x - reach || spinePoint.x > box.origin.x + box.size.width + reach ||
        spinePoint.y < box.origin.y - reach || spinePoint.y > box.origin.y + box.size.height + reach)
      continue;
    if (spine.curves[i]->pointIsCloserThan(spinePoint, reach)) return false;
  }
  return true;
}

void addMove(Point art, const SpineLookup& spine, float length, float referenceLength, float offset,
             ZVBezierPath* out, bool closed) {
  const float ratio = length / referenceLength;
  out->moveToPoint(mapPoint(offsetPoint(art, offset, referenceLength), spine, length, ratio, closed));
}

void addBezierCurve(ZVBezierCurve* art, const SpineLookup& spine, float length, float referenceLength, float offset,
                    ZVBezierPath* out, float error, bool closed);

}  // namespace

Point mapPointOnBezier(Point art, const ZVBezierCurveArray& curves, float length, float ratio,
                       bool closed) {
  return mapPoint(art, SpineLookup(curves), length, ratio, closed);
}

bool checkDistanceIsRespected(const ZVBezierCurveArray& curves, Point spinePoint, float distance) {
  return distanceIsRespected(SpineLookup(curves), spinePoint, distance);
}

void ZVWarpAddMove(Point art, const ZVBezierCurveArray& curves, float length, float referenceLength,
                   float offset, ZVBezierPath* out, float, bool closed) {
  addMove(art, SpineLookup(curves), length, referenceLength, offset, out, closed);
}

void ZVWarpAddBezierCurve(ZVBezierCurve* art, const ZVBezierCurveArray& curves, float length,
                          float referenceLength, float offset, ZVBezierPath* out, float error, bool closed) {
  addBezierCurve(art, SpineLookup(curves), length, referenceLength, offset, out, error, closed);
}

namespace {

void addBezierCurve(ZVBezierCurve* art, const SpineLookup& spine, float length, float referenceLength, float offset,
                    ZVBezierPath* out, float error, bool closed) {
  const float len = float(art->arcLength());
  if (!(len > 0)) return;
  const float ratio = length / referenceLength;
  const float mapped = float(len * length / referenceLength);
  if (!std::isfinite(mapped)) return;
  // One sample per unit of length on the spine: art 50 long, with a spine of 300 and a reference
  // length of 100, maps to 150 and gets 150 samples. The cap comes before the cast, so a huge
  // length cannot overflow int.
  const int samples = int(std::min(std::ceil(double(mapped)), double(MaximumSamples)));
  auto mapArt = [&](Point p) { return mapPoint(offsetPoint(p, offset, referenceLength), spine, length, ratio, closed); };
  auto artAt = [&](int i) { return art->pointAtArcLengthNormalParameter(std::min(len, float(i) * len / float(samples)), nullptr, nullptr); };

  std::vector<Point> points;
  points.reserve(size_t(std::max(samples, 0)) + 2);
  // The output's current point leads the list, so the new curves start where the last piece ended,
  // and the gap left by a skipped fold is bridged as well.
  if (!out->isEmpty()) points.push_back(out->currentPoint());

  const Point m0 = mapArt(art->from());
  const bool foldChecks = mapped > 0.5f;
  const Point far{1e6, 1e6};
  float due = 0;
  Point checkpoint = far;
  // The fold, when there is one: the sample it was found at (0 for the start).
  int foldAt = -1;
  Point foldPoint, previous = m0;
  if (foldChecks) {
    // Starts the total so large that, when the start itself goes unchecked, the first sample
    // beyond FoldOffset is checked at once.
    due = distanceBetween(m0, far) + FLT_MAX;
    if (std::fabs(art->from().y) > FoldOffset) {
      if (!distanceIsRespected(spine, m0, float(art->from().y))) {
        foldAt = 0;
        foldPoint = m0;
      } else {
        due = 0;
        checkpoint = m0;
      }
    }
  }
  if (foldAt < 0) appendUnlessLast(points, m0);

  float travel = 0;
  for (int i = 1; foldAt < 0 && i <= samples; ++i) {
    // The last sample is the curve's own end point, free of arc length rounding, so the next
    // element can join on exactly.
    const Point sample = i == samples ? art->to() : artAt(i);
    const Point m = mapArt(sample);
    if (foldChecks) {
      // Adds the distance from the checkpoint, not from the previous sample, so the total outgrows
      // the travel: on a straight run with steps of 0.3 it goes 0.3, 0.9, 1.8, and the third
      // sample is checked.
      due += distanceBetween(checkpoint, m);
      if (due > CheckSpacing && std::fabs(sample.y) > FoldOffset) {
        if (!distanceIsRespected(spine, m, float(sample.y))) {
          foldAt = i;
          foldPoint = m;
          break;
        }
        due = 0;
        checkpoint = m;
      }
    }
    // The last sample is kept whatever the travel. The others wait until the travel exceeds the
    // spacing: with steps of exactly 1, a travel of 2 is not enough and every third sample stays.
    if (i < samples && !points.empty()) {
      travel += distanceBetween(previous, m);
      if (travel > KeepSpacing) {
        travel = 0;
        appendUnlessLast(points, m);
      }
    } else {
      travel = 0;
      appendUnlessLast(points, m);
    }
    previous = m;
  }

  Ref<ZVBezierCurve> rest;
  if (foldAt >= 0) {
    // The last good sample may have been thinned out, so it is put back before the fold point is
    // added.
    if (foldAt > 0) appendUnlessLast(points, previous);
    appendUnlessLast(points, foldPoint);
    for (int k = foldAt + 1; k < samples; ++k) {
      const Point sample = artAt(k);
      if (!distanceIsRespected(spine, mapArt(sample), float(sample.y))) continue;
      // Restarts one sample before the first respected one, unless that would be the fold sample
      // itself: a fold at 10 with 14 respected restarts at 13, with 11 respected at 11.
      const float restart = std::min(len, float(k == foldAt + 1 ? k : k - 1) * len / float(samples));
      float t = 0;
      art->pointAtArcLengthNormalParameter(restart, nullptr, &t);
      // Only a rest that is shorter than the curve is carried on, so the carrying ends.
      if (t > 0 && t < 1) rest = art->bezierCurveFromParameter(t);
      break;
    }
  }

  const size_t n = points.size();
  if (n > 1) {
    ZVBezierCurveArray fitted;
    fitted.reserve(50);
    FitCubic(points.data(), 0, int(n - 1), unitFromTo(points[0], points[1]), unitFromTo(points[n - 1], points[n - 2]),
             error, fitted);
    if (!fitted.empty() && !ZVEqualPoints(out->currentPoint(), fitted.front()->from(), 1.0))
      out->lineToPoint(fitted.front()->from());
    for (const Ref<ZVBezierCurve>& c : fitted) {
      if (c->isStraight() || c->arcLength() < ShortestCurve)
        out->lineToPoint(c->to());
      else
        out->curveToPointControlPoint1ControlPoint2(c->to(), c->tanFrom(), c->tanTo());
    }
  } else if (n == 1) {
    out->lineToPoint(points.front());
  }
  // Comes after the fitted pieces are written, because the rest takes its first point from the
  // output's current point.
  if (rest) addBezierCurve(rest.get(), spine, length, referenceLength, offset, out, error, closed);
}

}  // namespace

Ref<ZVBezierPath> ZVBezierPath::bezierPathWarpedOnSubPathsReferenceLengthReferenceWidthWidthOffset(
    const std::vector<ZVBezierSubpathRecord>& spines, float referenceLength, float referenceWidth, float width,
    float offset) const {
  const ZVBezierPath* art = this;
  Ref<ZVBezierPath> result = ZVBezierPath::bezierPath();
  // Without a reference length art x has no place along the spine.
  if (!(referenceLength > 0) || !std::isfinite(referenceLength)) return result;
  constexpr float error = 0.01f;
  Ref<ZVBezierCurve> scratch = ZVBezierCurve::bezierCurve();
  // Art without a height of reference keeps its y as it is.
  const float yScale = referenceWidth != 0 ? width / referenceWidth : 1;
  const float artOffset = offset * referenceLength;
  const int64_t count = art->elementCount();
  Point current, subpathStart;

  for (const ZVBezierSubpathRecord& spine : spines) {
    if (spine.beziers.empty()) continue;
    const bool closed = spine.isClosed;
    float length = 0;
    for (const Ref<ZVBezierCurve>& c : spine.beziers) length = float(length + c->arcLength());
    const float o = closed ? artOffset : 0;

    const SpineLookup lookup(spine.beziers);
    auto carry = [&](float curveOffset, bool curveClosed) {
      // Scaling changes the scratch curve in place, so it has to be loaded afresh before each
      // call; current and subpathStart stay in unscaled art coordinates.
      scratch->scale({1, yScale});
      addBezierCurve(scratch.get(), lookup, length, referenceLength, curveOffset, result.get(), error, curveClosed);
    };
    // An art subpath that spans the whole reference length is closed round the spine.
    auto seam = [&] {
      // On a closed spine, x 0 and x at the reference length fall on the same place, so such a
      // subpath needs just a short link from its end height to its start height. The 0.001 in x
      // gives the link some length even when both heights are equal.
      if (std::fabs(float(std::fabs(current.x - subpathStart.x)) - referenceLength) < 0.1f) {
        scratch->setToStraightLineFromTo(current, {current.x + 0.001, subpathStart.y});
        carry(artOffset, true);
        result->closePath();
      }
    };

    uint64_t previousType = ZVMoveToBezierPathElement;
    for (int64_t i = 0; i < count; ++i) {
      Point p[3];
      const uint64_t type = art->elementAtIndexAssociatedPoints(i, p);
      switch (type) {
        case ZVMoveToBezierPathElement:
          // The subpath that just ended needs its seam now, before current and subpathStart are
          // overwritten.
          if (closed && i > 1 && previousType != ZVClosePathBezierPathElement) seam();
          subpathStart = current = p[0];
          addMove({p[0].x, p[0].y * yScale}, lookup, length, referenceLength, o, result.get(), closed);
          break;
        case ZVLineToBezierPathElement:
          scratch->setToStraightLineFromTo(current, p[0]);
          current = p[0];
          break;
        case ZVCurveToBezierPathElement:
          scratch->setPointFromTanFromTanToTo(current, p[0], p[1], p[2]);
          current = p[2];
          break;
        default:
          scratch->setToStraightLineFromTo(current, subpathStart);
          current = subpathStart;
          break;
      }
      if (type != ZVMoveToBezierPathElement) {
        if (!scratch->hasZeroLength()) carry(o, closed);
        if (type == ZVClosePathBezierPathElement) result->closePath();
      }
      previousType = type;
    }
    if (closed && count > 1 && previousType != ZVClosePathBezierPathElement) {
      seam();
      subpathStart.x = current.x + 0.001;
    }
    // After a close, current is back on subpathStart and the rule stays untouched; the nudge of
    // subpathStart above makes them differ when the last subpath was left open.
    if (closed && current != subpathStart) result->setWindingRule(1);
  }
  result->setLineCapStyle(0);
  return result;
}

Ref<ZVBezierPath> ZVBezierPath::bezierPathWarpedOnPathReferenceLengthReferenceWidthWidthOffset(
    const ZVBezierPath* spine, float referenceLength, float referenceWidth, float width, float offset) const {
  return bezierPathWarpedOnSubPathsReferenceLengthReferenceWidthWidthOffset(bezierSubpaths(spine), referenceLength,
                                                                            referenceWidth, width, offset);
}

Ref<ZVBezierPath> ZVBezierPath::bezierPathWarpedOnPathWidth(const ZVBezierPath* spine, float width) const {
  // Only the size of the bounds is used, not the origin: on an open spine, art 100 wide that
  // starts at x 10 begins a tenth of the spine's length along. Art without width yields an empty
  // path.
  const Rect b = bounds();
  return bezierPathWarpedOnPathReferenceLengthReferenceWidthWidthOffset(spine, float(b.size.width),
                                                                        float(b.size.height), width, 0);
}

Ref<ZVBezierPath> ZVBezierPath::bezierPathWarpedOnPath(const ZVBezierPath* spine) const {
  // Passing the art's own height as the width makes the y scale 1.
  return bezierPathWarpedOnPathWidth(spine, float(bounds().size.height));
}

}  // namespace vg
