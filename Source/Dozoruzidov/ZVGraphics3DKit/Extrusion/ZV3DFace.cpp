/*
 * Makes the shared records that ZV3DPathRenderer fills: a line with two end points, and a face
 * that starts without path, colour or lines and receives them through its setters while its wall
 * is built.
 */
#include "Dozoruzidov/ZVGraphics3DKit/Extrusion/ZV3DFace.h"

#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Platform/Foundation/Value.h"

namespace vg {

VG_DEFINE_CLASS(ZVLine)
VG_DEFINE_CLASS(ZV3DFace)

ZVLine::ZVLine() = default;
ZVLine::~ZVLine() = default;

Ref<ZVLine> ZVLine::create(Point from, Point to) {
  Ref<ZVLine> line = make<ZVLine>();
  line->m_from = from;
  line->m_to = to;
  return line;
}

QString ZVLine::description() const {
  return QStringLiteral("%1:%2 %3").arg(Object::description(), Value(m_from).description(), Value(m_to).description());
}

ZV3DFace::ZV3DFace() = default;
ZV3DFace::~ZV3DFace() = default;

Ref<ZV3DFace> ZV3DFace::create() { return make<ZV3DFace>(); }

void ZV3DFace::setPath(const Ref<ZVBezierPath>& path) { m_path = path; }

}  // namespace vg
