// Guides placed on an art page: a rotated rectangle with a tag, and its grid, radial
// and perspective kinds. Kept, copied and archived; nothing draws them.
#pragma once
#include <cfloat>
#include <mutex>

#include "Platform/Foundation/Runtime.h"

namespace vg {

class ArtGuide : public Object {
  VG_OBJECT(ArtGuide, Object)
 public:
  static void describe(ClassBuilder<ArtGuide>& builder);
  ArtGuide() = default;

  // Centre and size are read and written whole.
  Point center() const;
  void setCenter(Point center);
  Size size() const;
  void setSize(Size size);
  float angle() const { return m_angle; }
  void setAngle(float angle) { m_angle = angle; }
  int32_t tag() const { return m_tag; }
  void setTag(int32_t tag) { m_tag = tag; }
  bool locked() const { return m_locked; }
  void setLocked(bool locked) { m_locked = locked; }
  // The rect of `size` centred on `center`.
  Rect frame() const;
  // Whether the point lies in the frame; the angle does not enter.
  bool containsPoint(Point p) const;
  static QStringList undoableProperties();

  bool supportsCoding() const override { return true; }
  void encodeWithCoder(Coder& coder) const override;
  Ref<Object> initWithCoder(Coder& coder) override;
  // A guide of the same class with the same values.
  Ref<Object> copy() const override;

 protected:
  // Copies the fields of this class and the subclass's own into a fresh guide.
  virtual void copyFieldsTo(ArtGuide& target) const;

 private:
  mutable std::mutex m_geometryLock;
  Point m_center;
  Size m_size;
  float m_angle = 0;
  int32_t m_tag = 0;
  bool m_locked = false;
};

class GridArtGuide : public ArtGuide {
  VG_OBJECT(GridArtGuide, ArtGuide)
 public:
  static void describe(ClassBuilder<GridArtGuide>& builder);
  double majorSpacing() const { return m_majorSpacing; }
  void setMajorSpacing(double spacing) { m_majorSpacing = spacing; }
  int64_t minorDivisions() const { return m_minorDivisions; }
  void setMinorDivisions(int64_t divisions) { m_minorDivisions = divisions; }
  static QStringList undoableProperties();
  void encodeWithCoder(Coder& coder) const override;
  Ref<Object> initWithCoder(Coder& coder) override;

 protected:
  void copyFieldsTo(ArtGuide& target) const override;

 private:
  double m_majorSpacing = 10.0;
  int64_t m_minorDivisions = 2;
};

class RadialArtGuide : public ArtGuide {
  VG_OBJECT(RadialArtGuide, ArtGuide)
 public:
  static void describe(ClassBuilder<RadialArtGuide>& builder);
  // The invalid point (both coordinates the largest float) until set.
  Point focus() const;
  void setFocus(Point focus);
  static QStringList undoableProperties();
  void encodeWithCoder(Coder& coder) const override;
  Ref<Object> initWithCoder(Coder& coder) override;

 protected:
  void copyFieldsTo(ArtGuide& target) const override;

 private:
  mutable std::mutex m_focusLock;
  Point m_focus{FLT_MAX, FLT_MAX};
};

class PerspectiveArtGuide : public ArtGuide {
  VG_OBJECT(PerspectiveArtGuide, ArtGuide)
 public:
  static void describe(ClassBuilder<PerspectiveArtGuide>& builder);
  float xRot() const { return m_xRot; }
  void setXRot(float v) { m_xRot = v; }
  float yRot() const { return m_yRot; }
  void setYRot(float v) { m_yRot = v; }
  float zRot() const { return m_zRot; }
  void setZRot(float v) { m_zRot = v; }
  Point offset() const { return m_offset; }
  void setOffset(Point offset) { m_offset = offset; }
  float fov() const { return m_fov; }
  void setFov(float fov) { m_fov = fov; }
  int32_t type() const { return m_type; }
  void setType(int32_t type) { m_type = type; }
  // The preset of the type: rotations and field of view.
  void reset();
  static QStringList undoableProperties();
  void encodeWithCoder(Coder& coder) const override;
  Ref<Object> initWithCoder(Coder& coder) override;

 protected:
  void copyFieldsTo(ArtGuide& target) const override;

 private:
  float m_xRot = 0;
  float m_yRot = 0;
  float m_zRot = 0;
  Point m_offset;
  float m_fov = 53.0f;
  int32_t m_type = 0;
};

}  // namespace vg
