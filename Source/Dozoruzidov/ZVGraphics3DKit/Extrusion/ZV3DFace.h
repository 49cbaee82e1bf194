// One quadrilateral piece of an extruded side wall, and the edge lines drawn with it.
#pragma once
#include <vector>

#include "Platform/Foundation/Runtime.h"
#include "Platform/Graphics/Color.h"

namespace vg {

class ZVBezierPath;

struct Point3D {
  float x = 0, y = 0, z = 0;
  friend bool operator==(const Point3D&, const Point3D&) = default;
};

// a and b on the front (z = 0), c and d on the far end.
struct ZVFlatQuad {
  Point3D a, b, c, d;
};

class ZVLine : public Object {
  VG_OBJECT(ZVLine, Object)

 public:
  ZVLine();
  ~ZVLine() override;
  static Ref<ZVLine> create(Point from, Point to);
  Point from() const { return m_from; }
  void setFrom(Point p) { m_from = p; }
  Point to() const { return m_to; }
  void setTo(Point p) { m_to = p; }
  QString description() const override;

 private:
  Point m_from, m_to;
};

class ZV3DFace : public Object {
  VG_OBJECT(ZV3DFace, Object)

 public:
  ZV3DFace();
  ~ZV3DFace() override;
  static Ref<ZV3DFace> create();

  const Ref<Color>& color() const { return m_color; }
  void setColor(const Ref<Color>& color) { m_color = color; }
  const Ref<ZVBezierPath>& path() const { return m_path; }
  void setPath(const Ref<ZVBezierPath>& path);
  // Empty until the first addLine.
  const std::vector<Ref<ZVLine>>& lines() const { return m_lines; }
  void addLine(const Ref<ZVLine>& line) { m_lines.push_back(line); }
  const ZVFlatQuad& quad() const { return m_quad; }
  void setQuad(const ZVFlatQuad& quad) { m_quad = quad; }
  bool done() const { return m_done; }
  void setDone(bool done) { m_done = done; }

 private:
  Ref<Color> m_color;
  Ref<ZVBezierPath> m_path;
  std::vector<Ref<ZVLine>> m_lines;
  ZVFlatQuad m_quad;
  bool m_done = false;
};

}  // namespace vg
