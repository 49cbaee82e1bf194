// A mutable affine transform object over one six-number matrix: translate, scale,
// rotate and shear it, compose it with others, and map points, sizes and rects.
// Translate, scale and rotate apply before the existing transform; shear after it.
#pragma once
#include "Platform/Foundation/Runtime.h"
#include "Platform/Graphics/AffineTransform.h"

namespace vg {

class ZVBezierPath;

class ZVAffineTransform : public Object {
  VG_OBJECT(ZVAffineTransform, Object)

 public:
  // The identity.
  ZVAffineTransform() = default;
  explicit ZVAffineTransform(const AffineTransform& matrix) : m_transformStruct(matrix) {}

  static Ref<ZVAffineTransform> transform();
  // A new transform with the other's matrix; none gives the all-zero matrix.
  static Ref<ZVAffineTransform> createWithTransform(const ZVAffineTransform* other);
  ZVAffineTransform& initWithTransform(const ZVAffineTransform* other);

  const AffineTransform& transformStruct() const { return m_transformStruct; }
  void setTransformStruct(const AffineTransform& matrix) { m_transformStruct = matrix; }

  void translateXByYBy(double dx, double dy);
  void scaleXByYBy(double sx, double sy);
  void scaleBy(double scale);
  // Positive angles turn +x toward +y.
  void rotateByRadians(double radians);
  void rotateByDegrees(double degrees);
  // x' = x + s·y, applied after the existing transform.
  void shearXBy(double s);
  // A singular matrix is left as it is.
  void invert();
  // This transform first, then the other (none composes as the all-zero matrix).
  void appendTransform(const ZVAffineTransform* other);
  // The other first, then this transform.
  void prependTransform(const ZVAffineTransform* other);

  Point transformPoint(Point p) const;
  // Without the translation.
  Size transformSize(Size s) const;
  // The box of the images of the rect's four edge midpoints, in single precision.
  Rect transformRect(const Rect& r) const;
  // A transformed copy of the path (without its dash pattern and current point, as
  // any copy); the argument is not changed. None gives none.
  Ref<ZVBezierPath> transformBezierPath(const ZVBezierPath* path) const;
  // Concatenates the matrix onto the current context's transform; nothing without one.
  void concat() const;
  // Writes the matrix to the console log in four lines.
  void dump() const;

  // Identity, then translation by -p, the operation, translation by p.
  static Ref<ZVAffineTransform> transformToScaleXByYByAroundPoint(double sx, double sy, Point p);
  static Ref<ZVAffineTransform> transformToRotateByDegreesAroundPoint(double degrees, Point p);
  // Maps r onto s: centre to centre, raw sizes scaled.
  static Ref<ZVAffineTransform> transformFromRectToRect(const Rect& r, const Rect& s);

  bool isEqual(const Object* other) const override;
  size_t hash() const override;
  Ref<Object> copy() const override;

 private:
  AffineTransform m_transformStruct;
};

namespace zvdetail {
// Identity, then translation by -p, the rotation by the degrees, translation by p.
AffineTransform rotationAroundPoint(double degrees, Point p);
}  // namespace zvdetail

// The box of the rect's four corners rotated by the degrees around the point.
Rect ZVBoundsOfRotatedRectAroundPoint(double degrees, Point center, const Rect& r);
// The same around the rect's own centre.
Rect ZVBoundsOfRotatedRect(double degrees, const Rect& r);

}  // namespace vg
