// The plane mapping (homography) that takes four source corners onto four destination
// corners, for points and for paths.
#pragma once
#include <array>

#include "Platform/Foundation/Runtime.h"

namespace vg {

class ZVBezierPath;

class ZVProjectiveTransform : public Object {
  VG_OBJECT(ZVProjectiveTransform, Object)

 public:
  ZVProjectiveTransform();
  ~ZVProjectiveTransform() override;
  static Ref<ZVProjectiveTransform> projectiveTransformFromCornersToCorners(const std::array<Point, 4>& source,
                                                                            const std::array<Point, 4>& dest);
  Ref<ZVProjectiveTransform> initWithTransformFromCornersToCorners(const std::array<Point, 4>& source,
                                                                   const std::array<Point, 4>& dest);

  // Corners by index 0 to 3; (0, 0) outside.
  Point sourcePointAtIndex(int index) const;
  Point destPointAtIndex(int index) const;
  // The mapped point; the point unchanged while the transform is not valid.
  Point mapSourcePoint(Point p) const;
  // A new path of mapped points, or the path itself while not valid.
  Ref<ZVBezierPath> mapBezierPath(const Ref<ZVBezierPath>& path) const;
  bool isValid() const { return m_isValid; }

 private:
  bool computeCoefficients();

  std::array<Point, 4> m_sourcePoints{};
  std::array<Point, 4> m_destPoints{};
  std::array<double, 8> m_vc{};
  bool m_isValid = false;
};

}  // namespace vg
