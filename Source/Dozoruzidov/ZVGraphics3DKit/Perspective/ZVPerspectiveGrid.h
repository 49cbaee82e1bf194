// A camera model (rotation, pan, field of view, isometric switch) that projects 3D
// points onto a page and page points back.
#pragma once
#include "Dozoruzidov/ZVGraphics3DKit/Perspective/ZV3DMath.h"
#include "Platform/Foundation/Runtime.h"

namespace vg {

// Holds the camera as plain values: setters store without checking or recomputing, and the
// matrices are derived when a point is projected. The page frame and the frame have to be set
// before that, because resetCamera() does not touch them.
class ZVPerspectiveGrid : public Object {
  VG_OBJECT(ZVPerspectiveGrid, Object)

 public:
  ZVPerspectiveGrid();
  ~ZVPerspectiveGrid() override;
  static Ref<ZVPerspectiveGrid> create();

  // Restores the pan, field of view, angles and matrices. The frames, the canvas size and the
  // flags, isometric among them, keep their values.
  void resetCamera();
  // Stores the chosen projection and answers it placed into the frame.
  _ZV3DMatrix4 projectionToPage();
  _ZV3DMatrix4 transformToPage() const;
  // Not const, because projectionToPage() rewrites m_projection on the way; calls on one grid from
  // several threads are therefore not plain reads.
  Point project3DPointOnPage(_ZV3DVector3 point);
  // success may be none.
  _ZV3DVector3 unprojectPointFromPageSuccess(Point pagePoint, bool* success);

  // The angle belongs strictly between 0 and 180: at 0 the tangent is 0 and the scale becomes
  // infinite.
  static _ZV3DMatrix4 perspectiveMatrix(float fovDegrees);
  static _ZV3DMatrix4 isometricMatrix();

  // Stored for drawing; drawing itself draws nothing.
  static double lineWidth();
  static void setLineWidth(double width);
  static double opacity();
  static void setOpacity(double opacity);
  void drawWithTransformProjection(const _ZV3DMatrix4& transform, const _ZV3DMatrix4& projection) const;

  Size canvasViewSize() const { return m_canvasViewSize; }
  void setCanvasViewSize(Size size) { m_canvasViewSize = size; }
  Rect pageFrame() const { return m_pageFrame; }
  // Only the size matters to the projection, which fits a rectangle of that size at (0, 0) into
  // the frame.
  void setPageFrame(const Rect& r) { m_pageFrame = r; }
  Rect frame() const { return m_frame; }
  void setFrame(const Rect& r) { m_frame = r; }
  const _ZV3DMatrix4& modelTransform() const { return m_modelTransform; }
  void setModelTransform(const _ZV3DMatrix4& m) { m_modelTransform = m; }
  const _ZV3DMatrix4& viewTransform() const { return m_viewTransform; }
  void setViewTransform(const _ZV3DMatrix4& m) { m_viewTransform = m; }
  const _ZV3DMatrix4& projection() const { return m_projection; }
  // Lasts only until the next projectionToPage(), which replaces it by the perspective or
  // isometric matrix.
  void setProjection(const _ZV3DMatrix4& m) { m_projection = m; }
  const _ZV3DMatrix4& rotation() const { return m_rotation; }
  // Independent of the three angles: transformToPage() multiplies in this matrix first and then
  // the X, Y and Z rotations.
  void setRotation(const _ZV3DMatrix4& m) { m_rotation = m; }
  const _ZV3DMatrix4& postRotation() const { return m_postRotation; }
  void setPostRotation(const _ZV3DMatrix4& m) { m_postRotation = m; }
  const _ZV3DMatrix4& translation() const { return m_translation; }
  void setTranslation(const _ZV3DMatrix4& m) { m_translation = m; }
  const _ZV3DMatrix4& scale() const { return m_scale; }
  void setScale(const _ZV3DMatrix4& m) { m_scale = m; }
  float rotationX() const { return m_rotationX; }
  void setRotationX(float r) { m_rotationX = r; }
  float rotationY() const { return m_rotationY; }
  void setRotationY(float r) { m_rotationY = r; }
  float rotationZ() const { return m_rotationZ; }
  void setRotationZ(float r) { m_rotationZ = r; }
  float panX() const { return m_panX; }
  // Pan is applied outside the scaling to the frame, so it is measured in page units and not in
  // those of the scene.
  void setPanX(float p) { m_panX = p; }
  float panY() const { return m_panY; }
  void setPanY(float p) { m_panY = p; }
  float fov() const { return m_fov; }
  void setFov(float fov) { m_fov = fov; }
  bool hidden() const { return m_hidden; }
  // This flag and the three active ones are only stored here; projecting a point ignores them.
  void setHidden(bool b) { m_hidden = b; }
  bool activeX() const { return m_activeX; }
  void setActiveX(bool b) { m_activeX = b; }
  bool activeY() const { return m_activeY; }
  void setActiveY(bool b) { m_activeY = b; }
  bool activeZ() const { return m_activeZ; }
  void setActiveZ(bool b) { m_activeZ = b; }
  bool isometric() const { return m_isometric; }
  // Takes effect at the next projectionToPage(). The field of view is kept meanwhile and applies
  // again once this is off.
  void setIsometric(bool b) { m_isometric = b; }

 private:
  Size m_canvasViewSize;
  Rect m_pageFrame;
  Rect m_frame;
  _ZV3DMatrix4 m_modelTransform, m_viewTransform, m_projection, m_rotation, m_postRotation, m_translation, m_scale;
  float m_rotationX = 0, m_rotationY = 0, m_rotationZ = 0;
  float m_panX = 0, m_panY = 0;
  // The 0 never outlives construction, as the constructor's resetCamera() sets 53.
  float m_fov = 0;
  bool m_hidden = false, m_activeX = false, m_activeY = false, m_activeZ = false, m_isometric = false;
};

}  // namespace vg
