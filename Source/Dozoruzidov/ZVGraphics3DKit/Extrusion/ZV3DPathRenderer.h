// Draws an outline as a solid block receding from the reader with 2D drawing alone:
// the side walls are cut into small quadrilateral faces, turned-away faces are dropped,
// the rest painted back to front, shaded by a light direction; then the front outline.
#pragma once
#include <mutex>
#include <vector>

#include "Dozoruzidov/ZVGraphics3DKit/Extrusion/ZV3DFace.h"
#include "Platform/Foundation/Geometry.h"
#include "Platform/Graphics/AffineTransform.h"

namespace vg {

class ZVBezierCurve;
class ZVBezierPath;

class ZV3DPathRenderer : public Object {
  VG_OBJECT(ZV3DPathRenderer, Object)

 public:
  ZV3DPathRenderer();
  ~ZV3DPathRenderer() override;
  static Ref<ZV3DPathRenderer> create();

  // Changes of these rebuild the faces at the next draw; equal values change nothing.
  const Ref<ZVBezierPath>& path() const { return m_path; }
  void setPath(const Ref<ZVBezierPath>& path);  // kept by reference
  float dX() const { return m_dX; }
  void setDX(float value);
  float dY() const { return m_dY; }
  void setDY(float value);
  float lightAngle() const { return m_lightAngle; }  // degrees
  void setLightAngle(float value);
  float perspective() const { return m_perspective; }
  void setPerspective(float value);
  float depth() const { return m_depth; }
  void setDepth(float value);
  bool useShading() const { return m_useShading; }
  void setUseShading(bool value);
  // Held in calibrated RGB.
  const Ref<Color>& shadingColor() const { return m_shadingColor; }
  void setShadingColor(const Ref<Color>& color);

  // Used at paint time only. Side edge lines are made only while showEdges is set at build time.
  bool showEdges() const { return m_showEdges; }
  void setShowEdges(bool value) { m_showEdges = value; }
  Ref<Color> color() const;
  void setColor(const Ref<Color>& color);
  Ref<Color> edgesColor() const;
  void setEdgesColor(const Ref<Color>& color);

  float normalDirection() const { return m_normalDirection; }
  void setNormalDirection(float value) { m_normalDirection = value; }
  const std::vector<Ref<ZV3DFace>>& faces() const { return m_faces; }
  void setFaces(const std::vector<Ref<ZV3DFace>>& faces) { m_faces = faces; }
  bool hasFaces() const { return m_hasFaces; }

  // Drops the faces, the cached bounds and the orientation.
  void invalidate();
  // The path's bounds moved along the extrusion and grown by 2; cached until invalidate.
  Rect bounds();
  // Paints into the current graphics context.
  void draw();

  // The build steps, for the curious and for tests.
  void _buildFaces();
  void _sortFaces();
  // +1 when the closed subpaths run mostly one way (positive signed sums), else −1.
  static float orientationOfPath(const ZVBezierPath* path);
  // The relation of face g to face f for the painter's order: −1, 0 or +1.
  static int relationOfFaceToFace(const ZV3DFace* g, const ZV3DFace* f);

 private:
  struct Build;
  // The offset and far-end transform of the current settings; needs a path.
  Build makeBuild() const;
  void addLine(Build& build, Point p, Point previousTangent, Point tangent, ZV3DFace* face, ZV3DFace* previousFace);
  Ref<ZV3DFace> addBezierCurve(Build& build, Ref<ZVBezierCurve> curve, Ref<ZV3DFace> face, Ref<ZV3DFace> previousFace,
                               bool split);
  void addFace(const ZVFlatQuad& quad, const Ref<ZVBezierPath>& path, ZV3DFace* face);
  void paintFace(const ZV3DFace& face) const;

  Ref<ZVBezierPath> m_path;
  Ref<Color> m_color;
  Ref<Color> m_edgesColor;
  mutable std::mutex m_colorLock;
  Ref<Color> m_shadingColor;
  float m_dX = 20, m_dY = 20;
  float m_lightAngle = 0;
  float m_perspective = 0;
  float m_depth = 0.5f;
  bool m_useShading = true;
  bool m_showEdges = false;
  Rect m_cachedBounds;
  std::vector<Ref<ZV3DFace>> m_faces;
  bool m_hasFaces = false;
  float m_normalDirection = 0;
  std::recursive_mutex m_faceLock;
};

}  // namespace vg
