// The outline of a stroked path and its bounds. Cairo, under our drawing layer,
// measures strokes but cannot hand back their outline, so the outline comes from
// Qt's path stroker; its miter limit and dashes are rescaled to Qt's units.
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QVector>
#include <cmath>
#include <vector>

#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"

namespace vg {

namespace {

QPainterPath toPainterPath(const GraphicsPath& path) {
  QPainterPath result;
  for (const GraphicsPathElement& e : path.elements()) {
    const Point* p = e.points;
    switch (e.type) {
      case GraphicsPathElementType::MoveToPoint: result.moveTo(p[0].x, p[0].y); break;
      case GraphicsPathElementType::AddLineToPoint: result.lineTo(p[0].x, p[0].y); break;
      case GraphicsPathElementType::AddQuadCurveToPoint: result.quadTo(p[0].x, p[0].y, p[1].x, p[1].y); break;
      case GraphicsPathElementType::AddCurveToPoint:
        result.cubicTo(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
        break;
      case GraphicsPathElementType::CloseSubpath: result.closeSubpath(); break;
    }
  }
  return result;
}

// The stroker's outline: closed subpaths of lines and cubics.
GraphicsPath fromPainterPath(const QPainterPath& outline) {
  GraphicsPath result;
  Point subpathStart;
  bool open = false;
  auto closeOpenSubpath = [&] {
    if (open) result.closeSubpath();
    open = false;
  };
  for (int i = 0; i < outline.elementCount(); ++i) {
    const QPainterPath::Element e = outline.elementAt(i);
    switch (e.type) {
      case QPainterPath::MoveToElement:
        closeOpenSubpath();
        subpathStart = {e.x, e.y};
        result.moveToPoint(subpathStart);
        open = true;
        break;
      case QPainterPath::LineToElement: {
        // The line back to the start is the close itself.
        const bool closing = Point{e.x, e.y} == subpathStart &&
                             (i + 1 == outline.elementCount() ||
                              outline.elementAt(i + 1).type == QPainterPath::MoveToElement);
        if (!closing) result.addLineToPoint({e.x, e.y});
        break;
      }
      case QPainterPath::CurveToElement: {
        if (i + 2 >= outline.elementCount()) return result;
        const QPainterPath::Element c2 = outline.elementAt(i + 1), end = outline.elementAt(i + 2);
        result.addCurveToPoint({e.x, e.y}, {c2.x, c2.y}, {end.x, end.y});
        i += 2;
        break;
      }
      case QPainterPath::CurveToDataElement: break;
    }
  }
  closeOpenSubpath();
  return result;
}

Qt::PenCapStyle capStyle(int style) {
  switch (style) {
    case 1: return Qt::RoundCap;
    case 2: return Qt::SquareCap;
    default: return Qt::FlatCap;
  }
}

Qt::PenJoinStyle joinStyle(int style) {
  switch (style) {
    case 1: return Qt::RoundJoin;
    case 2: return Qt::BevelJoin;
    default: return Qt::SvgMiterJoin;  // a miter beyond the limit is bevelled
  }
}

// The stroke outline of the path with its own attributes; empty for an empty path.
GraphicsPath strokeOutline(const ZVBezierPath& path, bool* hasPath) {
  const std::shared_ptr<const GraphicsPath> source = path.quartzPath();
  *hasPath = source != nullptr;
  if (!source) return {};
  const float rounded = float(path.lineWidth());
  const double width = rounded > 0 ? double(rounded) : 0.01;
  QPainterPathStroker stroker;
  stroker.setWidth(width);
  stroker.setCapStyle(capStyle(path.lineCapStyle()));
  stroker.setJoinStyle(joinStyle(path.lineJoinStyle()));
  // Both measure the miter against the line width.
  stroker.setMiterLimit(path.miterLimit());

  int64_t count = 0;
  double phase = 0;
  path.getLineDashCountPhase(nullptr, &count, &phase);
  if (count > 0) {
    std::vector<double> dashes(static_cast<size_t>(count));
    path.getLineDashCountPhase(dashes.data(), &count, &phase);
    // Qt counts dashes in line widths and wants them in on/off pairs: an odd
    // pattern is repeated, as the platform does. A pattern with nothing to draw
    // or a negative length strokes solid.
    double total = 0;
    bool valid = true;
    for (double d : dashes) {
      valid = valid && std::isfinite(d) && d >= 0;
      total += d;
    }
    if (valid && total > 0 && std::isfinite(phase)) {
      QVector<qreal> pattern;
      for (int repeat = 0; repeat < (count % 2 ? 2 : 1); ++repeat)
        for (double d : dashes) pattern.append(d / width);
      stroker.setDashPattern(pattern);
      stroker.setDashOffset(phase / width);
    }
  }
  return fromPainterPath(stroker.createStroke(toPainterPath(*source)));
}

}  // namespace

Ref<ZVBezierPath> ZVBezierPath::strokedPath() const {
  bool hasPath = false;
  const GraphicsPath outline = strokeOutline(*this, &hasPath);
  if (!hasPath) return {};
  return bezierPathWithCGPath(outline);
}

Rect ZVBezierPath::strokedBounds() const {
  bool hasPath = false;
  const GraphicsPath outline = strokeOutline(*this, &hasPath);
  if (!hasPath) return RectZero;
  return outline.boundingBox();
}

}  // namespace vg
