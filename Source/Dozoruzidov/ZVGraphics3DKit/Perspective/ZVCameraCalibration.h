// Recovers a camera (principal point, field of view, rotation) from the vanishing
// points of hint lines drawn along the three axes of a scene in a picture.
#pragma once
#include <array>
#include <vector>

#include "Dozoruzidov/ZVGraphics3DKit/Perspective/ZV3DMath.h"
#include "Platform/Foundation/Runtime.h"

namespace vg {

// One line drawn along an axis.
class ZVCameraCalibrationHintLine : public Object {
  VG_OBJECT(ZVCameraCalibrationHintLine, Object)

 public:
  ZVCameraCalibrationHintLine();
  ~ZVCameraCalibrationHintLine() override;
  static Ref<ZVCameraCalibrationHintLine> create(Point from, Point to);
  Point from() const { return m_from; }
  void setFrom(Point p) { m_from = p; }
  Point to() const { return m_to; }
  void setTo(Point p) { m_to = p; }

 private:
  Point m_from, m_to;
};

using ZVHintLineArray = std::vector<Ref<ZVCameraCalibrationHintLine>>;

class ZVCameraCalibration : public Object {
  VG_OBJECT(ZVCameraCalibration, Object)

 public:
  ZVCameraCalibration();
  ~ZVCameraCalibration() override;
  static Ref<ZVCameraCalibration> create(const Rect& imageFrame);
  Ref<ZVCameraCalibration> initWithImageFrame(const Rect& imageFrame);

  // Axes 0 to 2; other axes are ignored (no hints, the invalid point).
  void addAxisHintForAxisFromTo(int axis, Point from, Point to);
  ZVHintLineArray axisHintsForAxis(int axis) const;
  // Stores the point; it counts as set only when it is a valid point.
  void setVanishingPointForAxis(Point p, int axis);
  Point vanishingPointForAxis(int axis) const;
  // Forces the axis assignment; all 0 means automatic.
  void useAxisUAxisVAxisW(int32_t u, int32_t v, int32_t w);

  // Answers true on success. Fails when the vanishing points are collinear, the focal
  // length comes out 0, an axis whose vanishing point must be computed has fewer than
  // two hint lines, or a forced axis lies outside 0 to 2.
  bool calibrate();

  Point cameraCenter() const { return m_center; }
  std::array<float, 3> rotation() const { return m_rotation; }
  Point translation() const { return m_translation; }
  float fov() const { return m_fov; }
  Rect frame() const { return m_frame; }
  void setFrame(const Rect& frame) { m_frame = frame; }
  const std::array<ZVHintLineArray, 3>& hints() const { return m_hints; }
  void setHints(const std::array<ZVHintLineArray, 3>& hints) { m_hints = hints; }

  // The steps of the calibration.
  bool _computeVanishingPoints();
  static Point _computeTriangleOrthocenter(const std::array<Point, 3>& points);
  static float computeFocalFromFuFvP(Point fu, Point fv, Point p);
  static _ZV3DMatrix3 computeCameraRotationMatrixFromFuFvFocalP(Point fu, Point fv, float focal, Point p);
  static _ZV3DMatrix4 fixAxisAxisFuAxisFvAxisFw(const _ZV3DMatrix3& rotation, int u, int v, int w);
  Point convertPointToRelative(Point p) const;

 private:
  std::array<Point, 3> m_vp{};
  std::array<bool, 3> m_vpIsValid{};
  Point m_center;
  float m_fov = 0;
  std::array<float, 3> m_rotation{};
  Point m_translation;
  int32_t m_forcedAxisU = 0, m_forcedAxisV = 0, m_forcedAxisW = 0;
  std::array<ZVHintLineArray, 3> m_hints;
  Rect m_frame;
};

}  // namespace vg
