/*
 * Turns three vanishing points into a camera: a centre, a field of view, three angles and an
 * offset from the frame's centre. The points are set by the caller or intersected from hint lines,
 * and must be in place before calibrate() runs the chain of orthocentre, axis choice, focal
 * length, matrix and angles. Axes are chosen by distances in picture units, while focal length and
 * rotation use points relative to the frame's width.
 */
#include "Dozoruzidov/ZVGraphics3DKit/Perspective/ZVCameraCalibration.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"

namespace vg {

VG_DEFINE_CLASS(ZVCameraCalibrationHintLine)
VG_DEFINE_CLASS(ZVCameraCalibration)

ZVCameraCalibrationHintLine::ZVCameraCalibrationHintLine() = default;
ZVCameraCalibrationHintLine::~ZVCameraCalibrationHintLine() = default;

Ref<ZVCameraCalibrationHintLine> ZVCameraCalibrationHintLine::create(Point from, Point to) {
  Ref<ZVCameraCalibrationHintLine> line = make<ZVCameraCalibrationHintLine>();
  line->m_from = from;
  line->m_to = to;
  return line;
}

ZVCameraCalibration::ZVCameraCalibration() = default;
ZVCameraCalibration::~ZVCameraCalibration() = default;

Ref<ZVCameraCalibration> ZVCameraCalibration::create(const Rect& imageFrame) {
  return make<ZVCameraCalibration>()->initWithImageFrame(imageFrame);
}

Ref<ZVCameraCalibration> ZVCameraCalibration::initWithImageFrame(const Rect& imageFrame) {
  m_frame = imageFrame;
  m_hints = {};
  return Ref<ZVCameraCalibration>(this);
}

namespace {

bool isAxis(int axis) { return axis >= 0 && axis < 3; }

struct Vec2f {
  float x, y;
};
Vec2f sub(Point a, Point b) { return {float(a.x - b.x), float(a.y - b.y)}; }
float length(Vec2f v) { return std::sqrt(v.x * v.x + v.y * v.y); }
float distance(Point a, Point b) { return length(sub(a, b)); }

constexpr double DegreesPerRadian = 180 / std::numbers::pi;

}  // namespace

void ZVCameraCalibration::addAxisHintForAxisFromTo(int axis, Point from, Point to) {
  if (isAxis(axis)) m_hints[size_t(axis)].push_back(ZVCameraCalibrationHintLine::create(from, to));
}

ZVHintLineArray ZVCameraCalibration::axisHintsForAxis(int axis) const {
  return isAxis(axis) ? m_hints[size_t(axis)] : ZVHintLineArray{};
}

// An invalid point clears the axis's flag, and one cleared flag makes calibrate() compute all
// three points from the hints.
void ZVCameraCalibration::setVanishingPointForAxis(Point p, int axis) {
  if (!isAxis(axis)) return;
  m_vp[size_t(axis)] = p;
  m_vpIsValid[size_t(axis)] = ZVPointIsValid(p);
}

Point ZVCameraCalibration::vanishingPointForAxis(int axis) const {
  return isAxis(axis) ? m_vp[size_t(axis)] : ZVPointInvalid;
}

void ZVCameraCalibration::useAxisUAxisVAxisW(int32_t u, int32_t v, int32_t w) {
  m_forcedAxisU = u;
  m_forcedAxisV = v;
  m_forcedAxisW = w;
}

// Intersects the first two hint lines of each axis; further lines play no part. Counts are checked
// up front, so a failure leaves m_vp untouched. Success replaces all three points, including those
// set by the caller, but leaves the validity flags alone.
bool ZVCameraCalibration::_computeVanishingPoints() {
  for (const ZVHintLineArray& lines : m_hints)
    if (lines.size() < 2) return false;
  for (size_t axis = 0; axis < 3; ++axis) {
    Point a0 = m_hints[axis][0]->from(), a1 = m_hints[axis][0]->to();
    Point b0 = m_hints[axis][1]->from(), b1 = m_hints[axis][1]->to();
    Vec2f dA = sub(a1, a0), dB = sub(b1, b0), ab = sub(b0, a0);
    float denominator = dA.x * dB.y - dA.y * dB.x;
    if (denominator != 0) {
      // Solves a0 + t * dA = b0 + s * dB for t. For (0, 0) to (2, 0) and (0, 2) to (2, 1), the
      // denominator is -2, t is 2 and the lines meet at (4, 0).
      float t = (ab.x * dB.y - ab.y * dB.x) / denominator;
      m_vp[axis] = {a0.x + t * dA.x, a0.y + t * dA.y};
    } else {
      // Parallel lines have no crossing, so the point goes a million units along the first line,
      // where calibrate() can count it as far.
      float len = length(dA);
      // A line of no length has no direction: its vanishing point stays at its start.
      float k = len > 0 ? 1000000.0f / len : 0;
      m_vp[axis] = {a0.x + dA.x * k, a0.y + dA.y * k};
    }
  }
  return true;
}

Point ZVCameraCalibration::_computeTriangleOrthocenter(const std::array<Point, 3>& p) {
  Point d1{p[1].x - p[0].x, p[1].y - p[0].y}, d2{p[2].x - p[0].x, p[2].y - p[0].y};
  // Twice the signed area: near 0 the points are collinear and have no orthocentre, and the
  // negated test also catches NaN. For (0, 0), (4, 0), (1, 3), det is 12, m is 1/3 and the answer
  // is (1, 1).
  double det = d1.x * d2.y - d2.x * d1.y;
  if (!(std::fabs(det) >= 0.00001)) return ZVPointInvalid;
  double m = (d1.x * d2.x + d1.y * d2.y) / det;
  return {p[0].x + m * (d2.y - d1.y), p[0].y + m * (d1.x - d2.x)};
}

Point ZVCameraCalibration::convertPointToRelative(Point p) const {
  double width = m_frame.size.width;
  // Dividing both axes by the width keeps proportions: in a 200 by 100 frame at the origin, (200,
  // 100) becomes (0.5, 0.25).
  return {(p.x - (m_frame.origin.x + width / 2)) / width, (p.y - (m_frame.origin.y + m_frame.size.height / 2)) / width};
}

// Drops p onto the line through fu and fv, then takes the product of the foot's distances to both,
// less the squared distance from p. For (-1, 0), (1, 0) and p (0, 0.6) that is 1 - 0.36, so the
// focal length is 0.8. Coinciding points and a negative or non-finite square answer 0, which
// calibrate() treats as failure.
float ZVCameraCalibration::computeFocalFromFuFvP(Point fu, Point fv, Point p) {
  Vec2f uv = sub(fv, fu);
  float len = length(uv);
  if (!(len > 0)) return 0;
  Vec2f u{uv.x / len, uv.y / len};
  Vec2f pf = sub(p, fu);
  float along = pf.x * u.x + pf.y * u.y;
  Point puv{fu.x + along * u.x, fu.y + along * u.y};
  float pd = distance(p, puv);
  float f2 = distance(fu, puv) * distance(fv, puv) - pd * pd;
  if (!(f2 >= 0) || !std::isfinite(f2)) return 0;
  return std::sqrt(f2);
}

_ZV3DMatrix3 ZVCameraCalibration::computeCameraRotationMatrixFromFuFvFocalP(Point fu, Point fv, float focal, Point p) {
  auto normalised = [](float x, float y, float z) {
    float len = std::sqrt(x * x + y * y + z * z);
    return std::array<float, 3>{x / len, y / len, z / len};
  };
  std::array<float, 3> a = normalised(float(fu.x - p.x), float(fu.y - p.y), focal);
  std::array<float, 3> b = normalised(float(fv.x - p.x), float(fv.y - p.y), focal);
  // The cross product is not normalised: it has unit length only when the two rays are
  // perpendicular. A non-zero focal keeps both ray lengths above 0 even when fu or fv equals p.
  std::array<float, 3> c{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  return {{a[0], a[1], a[2], -b[0], -b[1], -b[2], c[0], c[1], c[2]}};
}

_ZV3DMatrix4 ZVCameraCalibration::fixAxisAxisFuAxisFvAxisFw(const _ZV3DMatrix3& rotation, int u, int v, int w) {
  _ZV3DMatrix4 m = ZV3DMatrix4Identity;
  if (!isAxis(u) || !isAxis(v) || !isAxis(w)) return m;
  const int groups[3] = {u, v, w};
  for (int source = 0; source < 3; ++source)
    for (int k = 0; k < 4; ++k) m.m[size_t(groups[source] * 4 + k)] = k < 3 ? rotation.m[size_t(source * 3 + k)] : 0;
  auto negate = [&m](int group) {
    for (int k = 0; k < 4; ++k) m.m[size_t(group * 4 + k)] = -m.m[size_t(group * 4 + k)];
  };
  // The digits spell u, v, w, so 21 is u = 0, v = 2, w = 1. Odd permutations would flip the
  // handedness and get one or three negated rows; even ones get two or none. Three different axes
  // thus always keep the handedness of the source rows.
  switch (100 * u + 10 * v + w) {
    case 21: negate(0), negate(1), negate(2); break;
    case 102: negate(2); break;
    case 120: negate(0), negate(2); break;
    case 210: negate(0); break;
    default: break;
  }
  return m;
}

bool ZVCameraCalibration::calibrate() {
  bool forced = m_forcedAxisU != 0 || m_forcedAxisV != 0 || m_forcedAxisW != 0;
  if (forced && (!isAxis(m_forcedAxisU) || !isAxis(m_forcedAxisV) || !isAxis(m_forcedAxisW))) return false;
  if (!(m_vpIsValid[0] && m_vpIsValid[1] && m_vpIsValid[2]) && !_computeVanishingPoints()) return false;

  Point h = _computeTriangleOrthocenter(m_vp);
  if (!ZVPointIsValid(h)) return false;
  std::array<float, 3> d{};
  for (size_t i = 0; i < 3; ++i) d[i] = distance(m_vp[i], h);
  // An orthocentre this close to a vanishing point gives way to the frame's centre, while d keeps
  // the distances to the orthocentre for the choices below.
  if (d[0] < 10 || d[1] < 10 || d[2] < 10)
    h = {m_frame.origin.x + m_frame.size.width / 2, m_frame.origin.y + m_frame.size.height / 2};

  // The two axes other than w, nearer first.
  auto others = [&d](int w, int* u, int* v) {
    int a = (w + 1) % 3, b = (w + 2) % 3;
    if (d[size_t(b)] < d[size_t(a)]) std::swap(a, b);
    *u = a, *v = b;
  };
  int u = m_forcedAxisU, v = m_forcedAxisV, w = m_forcedAxisW;
  int far = int(d[0] > 100000) + int(d[1] > 100000) + int(d[2] > 100000);
  _ZV3DMatrix4 fixed;
  float fov;
  bool onePoint = far >= 2;
  if (onePoint) {
    // With two points far away, the nearest one becomes the centre and the focal length is taken
    // as 1 frame width, about 53.13 degrees.
    int k = 0;
    for (int i = 1; i < 3; ++i)
      if (d[size_t(i)] < d[size_t(k)]) k = i;
    m_center = m_vp[size_t(k)];
    if (!forced) w = k, others(w, &u, &v);
    fov = float(2 * std::atan(0.5) * DegreesPerRadian);
    _ZV3DMatrix3 r = computeCameraRotationMatrixFromFuFvFocalP(
        convertPointToRelative(m_vp[size_t(u)]), convertPointToRelative(m_vp[size_t(v)]), 1, convertPointToRelative(m_center));
    fixed = fixAxisAxisFuAxisFvAxisFw(r, u, v, w);
  } else {
    m_center = h;
    if (!forced) {
      w = 0;
      for (int i = 1; i < 3; ++i)
        if (d[size_t(i)] > d[size_t(w)]) w = i;
      others(w, &u, &v);
    }
    Point fu = convertPointToRelative(m_vp[size_t(u)]), fv = convertPointToRelative(m_vp[size_t(v)]);
    Point p = convertPointToRelative(h);
    float f = computeFocalFromFuFvP(fu, fv, p);
    if (f == 0) return false;
    fov = float(2 * std::atan(0.5 / f) * DegreesPerRadian);
    fixed = fixAxisAxisFuAxisFvAxisFw(computeCameraRotationMatrixFromFuFvFocalP(fu, fv, f, p), u, v, w);
  }
  m_fov = std::clamp(fov, 10.0f, 200.0f);
  const auto& m = fixed.m;
  float rx = std::atan2(m[9], m[10]);
  float ry = std::atan2(-m[8], std::sqrt(m[9] * m[9] + m[10] * m[10]));
  float rz = std::atan2(m[4], m[0]);
  constexpr float pi = std::numbers::pi_v<float>;
  // Folds rz into the half turn around 0. fmod takes the sign of its dividend, so 2 * pi is added
  // to keep that positive; an angle of 3 becomes about -0.14.
  rz = std::fmod(rz + pi / 2 + 2 * pi, pi) - pi / 2;
  m_rotation = {rx, ry, rz};
  // A one-point view keeps only its turn about w.
  if (onePoint) m_rotation[size_t(u)] = m_rotation[size_t(v)] = 0;
  m_translation = {m_center.x - (m_frame.origin.x + m_frame.size.width / 2),
                   m_center.y - (m_frame.origin.y + m_frame.size.height / 2)};
  return true;
}

}  // namespace vg
