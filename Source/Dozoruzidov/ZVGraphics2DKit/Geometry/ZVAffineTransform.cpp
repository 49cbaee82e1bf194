/*
 * Wraps one matrix in a mutable object whose operations replace it with a composed one, and uses
 * that matrix to map points, rects and paths or to change the current context. Since each call
 * builds on the stored result, the order of calls matters. The factories and the rotated-bounds
 * functions work on separate matrices, moving a pivot to the origin, applying the operation and
 * moving back.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVAffineTransform.h"

#include <cmath>
#include <numbers>

#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGraphicsContextQueries.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVRectEdges.h"
#include "Platform/Foundation/StringFormat.h"
#include "Platform/Foundation/UnifiedLog.h"

namespace vg {

VG_DEFINE_CLASS(ZVAffineTransform)

namespace {
constexpr AffineTransform ZeroTransform{0, 0, 0, 0, 0, 0};
// A missing transform reads as all zeros, not as the identity. Appending one therefore sends every
// point to (0, 0), while prepending one sends every point to the existing translation.
const AffineTransform& matrixOf(const ZVAffineTransform* t) { return t ? t->transformStruct() : ZeroTransform; }
}  // namespace

Ref<ZVAffineTransform> ZVAffineTransform::transform() { return make<ZVAffineTransform>(); }

Ref<ZVAffineTransform> ZVAffineTransform::createWithTransform(const ZVAffineTransform* other) {
  auto result = make<ZVAffineTransform>();
  result->initWithTransform(other);
  return result;
}

ZVAffineTransform& ZVAffineTransform::initWithTransform(const ZVAffineTransform* other) {
  m_transformStruct = matrixOf(other);
  return *this;
}

// The offset passes through the existing matrix: after scaleBy(2), moving by (10, 0) shifts the
// result by 20.
void ZVAffineTransform::translateXByYBy(double dx, double dy) {
  m_transformStruct = AffineTransformTranslate(m_transformStruct, dx, dy);
}

void ZVAffineTransform::scaleXByYBy(double sx, double sy) {
  m_transformStruct = AffineTransformScale(m_transformStruct, sx, sy);
}

void ZVAffineTransform::scaleBy(double scale) { scaleXByYBy(scale, scale); }

void ZVAffineTransform::rotateByRadians(double radians) {
  m_transformStruct = AffineTransformRotate(m_transformStruct, radians);
}

void ZVAffineTransform::rotateByDegrees(double degrees) { rotateByRadians(degrees * std::numbers::pi / 180); }

// Because the shear comes last, it also acts on the stored translation: with ty = 10, a shear of
// 0.5 adds 5 to tx.
void ZVAffineTransform::shearXBy(double s) {
  m_transformStruct = AffineTransformConcat(m_transformStruct, {1, 0, s, 1, 0, 0});
}

void ZVAffineTransform::invert() { m_transformStruct = AffineTransformInvert(m_transformStruct); }

void ZVAffineTransform::appendTransform(const ZVAffineTransform* other) {
  m_transformStruct = AffineTransformConcat(m_transformStruct, matrixOf(other));
}

void ZVAffineTransform::prependTransform(const ZVAffineTransform* other) {
  m_transformStruct = AffineTransformConcat(matrixOf(other), m_transformStruct);
}

Point ZVAffineTransform::transformPoint(Point p) const { return PointApplyAffineTransform(p, m_transformStruct); }

Size ZVAffineTransform::transformSize(Size s) const { return SizeApplyAffineTransform(s, m_transformStruct); }

Rect ZVAffineTransform::transformRect(const Rect& r) const {
  using namespace zvdetail;
  const Point midpoints[4] = {{minX(r), midY(r)}, {maxX(r), midY(r)}, {midX(r), maxY(r)}, {midX(r), minY(r)}};
  // Seeding the box with the first mapped point, not with zero, keeps the origin out of it unless
  // a midpoint lands there.
  Point lo = transformPoint(midpoints[0]);
  Point hi = lo;
  for (int i = 1; i < 4; ++i) {
    Point p = transformPoint(midpoints[i]);
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  float x = float(lo.x), y = float(lo.y);
  // The width is taken from the already rounded x, so it matches the origin that is returned.
  float width = float(hi.x) - x, height = float(hi.y) - y;
  return {{x, y}, {width, height}};
}

Ref<ZVBezierPath> ZVAffineTransform::transformBezierPath(const ZVBezierPath* path) const {
  if (!path) return nullptr;
  Ref<ZVBezierPath> result = path->copyPath();
  result->transformUsingAffineTransform(m_transformStruct);
  return result;
}

void ZVAffineTransform::concat() const {
  if (GraphicsContext* context = ZVGetCurrentGraphicsContext()) context->concatCTM(m_transformStruct);
}

void ZVAffineTransform::dump() const {
  const AffineTransform& m = m_transformStruct;
  const UnifiedLog& log = runtimeLog();
  log.write(LogType::Default, QStringLiteral("transform dump:"));
  log.write(LogType::Default, stringWithFormat("m11: %f m12: %f", m.a, m.b));
  log.write(LogType::Default, stringWithFormat("m21: %f m22: %f", m.c, m.d));
  log.write(LogType::Default, stringWithFormat("tX: %f tY: %f", m.tx, m.ty));
}

// The point p stays fixed. Scaling by 2 around (10, 10) takes (15, 10) to (5, 0), then (10, 0),
// then (20, 10).
Ref<ZVAffineTransform> ZVAffineTransform::transformToScaleXByYByAroundPoint(double sx, double sy, Point p) {
  AffineTransform m = AffineTransformConcat(AffineTransformIdentity, AffineTransformMakeTranslation(-p.x, -p.y));
  m = AffineTransformConcat(m, AffineTransformMakeScale(sx, sy));
  m = AffineTransformConcat(m, AffineTransformMakeTranslation(p.x, p.y));
  return make<ZVAffineTransform>(m);
}

Ref<ZVAffineTransform> ZVAffineTransform::transformToRotateByDegreesAroundPoint(double degrees, Point p) {
  return make<ZVAffineTransform>(zvdetail::rotationAroundPoint(degrees, p));
}

Ref<ZVAffineTransform> ZVAffineTransform::transformFromRectToRect(const Rect& r, const Rect& s) {
  Point from = ZVCenterOfRect(r), to = ZVCenterOfRect(s);
  AffineTransform m = AffineTransformConcat(AffineTransformIdentity, AffineTransformMakeTranslation(-from.x, -from.y));
  // The scale runs while r's centre sits at the origin, so the centres still coincide afterwards.
  // Mapping {0, 0, 10, 10} to {100, 0, 20, 40} takes the corner (0, 0) to (-5, -5), (-10, -20) and
  // finally (100, 0). Neither side of r may be zero, as both are divisors.
  m = AffineTransformConcat(m, AffineTransformMakeScale(s.size.width / r.size.width, s.size.height / r.size.height));
  m = AffineTransformConcat(m, AffineTransformMakeTranslation(to.x, to.y));
  return make<ZVAffineTransform>(m);
}

bool ZVAffineTransform::isEqual(const Object* other) const {
  if (other == this) return true;
  // The cast gives null for a null argument or another class, and both then compare as unequal.
  auto* transform = dynamic_cast<const ZVAffineTransform*>(other);
  return transform && transform->m_transformStruct == m_transformStruct;
}

size_t ZVAffineTransform::hash() const {
  const AffineTransform& m = m_transformStruct;
  size_t h = 0;
  // Zero and negative zero compare equal, so both are hashed as 0.0 to give equal transforms equal
  // hashes. The hash follows the current matrix, so changing a transform while it is a key in a
  // hashed container would lose it.
  for (double v : {m.a, m.b, m.c, m.d, m.tx, m.ty}) h = h * 31 + std::hash<double>()(v == 0 ? 0.0 : v);
  return h;
}

// The copy holds its own matrix, so later changes to either object leave the other alone.
Ref<Object> ZVAffineTransform::copy() const { return make<ZVAffineTransform>(m_transformStruct); }

AffineTransform zvdetail::rotationAroundPoint(double degrees, Point p) {
  AffineTransform m = AffineTransformConcat(AffineTransformIdentity, AffineTransformMakeTranslation(-p.x, -p.y));
  m = AffineTransformConcat(m, AffineTransformMakeRotation(degrees * std::numbers::pi / 180));
  return AffineTransformConcat(m, AffineTransformMakeTranslation(p.x, p.y));
}

// Takes the extremes of all four mapped corners, so their order does not matter, and stays in
// double precision. A 2 by 2 square turned 45 degrees about its centre gives a box about 2.83 on
// each side.
Rect ZVBoundsOfRotatedRectAroundPoint(double degrees, Point center, const Rect& r) {
  AffineTransform rotation = zvdetail::rotationAroundPoint(degrees, center);
  Point corners[4];
  ZVRectCornersAsPoints(r, &corners[0], &corners[1], &corners[2], &corners[3]);
  Point lo = PointApplyAffineTransform(corners[0], rotation);
  Point hi = lo;
  for (int i = 1; i < 4; ++i) {
    Point p = PointApplyAffineTransform(corners[i], rotation);
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  return {lo, {hi.x - lo.x, hi.y - lo.y}};
}

Rect ZVBoundsOfRotatedRect(double degrees, const Rect& r) {
  return ZVBoundsOfRotatedRectAroundPoint(degrees, ZVCenterOfRect(r), r);
}

}  // namespace vg
