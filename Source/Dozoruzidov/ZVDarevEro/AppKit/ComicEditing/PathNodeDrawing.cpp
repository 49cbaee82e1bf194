/*
 * Draws the handles of one path node into the current graphics context, and does nothing when
 * there is none. Sizes and line widths are divided by the scale, so a context magnified by that
 * scale shows them at constant size. drawWithScale is the whole-node entry: it paints the control
 * handles first and the location handle last, so the node's own circle lies over the line ends.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicEditing/PathNodeDrawing.h"

#include "Dozoruzidov/ZVDarevEro/Model/PathNode.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/GraphicsPath.h"

namespace vg {

namespace {

constexpr RGBAColor kWhite{1, 1, 1, 1};
constexpr RGBAColor kRed{1, 0, 0, 1};
constexpr RGBAColor kBlack{0, 0, 0, 1};
constexpr RGBAColor kGrey{0.5, 0.5, 0.5, 1};

// The caller sets the line width. The oval is added afresh for the stroke, which comes last so the
// edge lies over the fill.
void circle(GraphicsContext& context, const Rect& rect, const RGBAColor& fill, const RGBAColor& stroke) {
  GraphicsPath oval;
  oval.addEllipseInRect(rect);
  context.beginPath();
  context.addPath(oval);
  context.setFillColor(fill);
  context.fillPath();
  context.beginPath();
  context.addPath(oval);
  context.setStrokeColor(stroke);
  context.strokePath();
}

}  // namespace

Size pathNodeHandleSizeWithScale(float scale) {
  // The scale must be above zero. At scale 2 the side is 3.5.
  double side = 7.0 / double(scale);
  return {side, side};
}

Rect pathNodeHandleRectAtPoint(Point p, float scale) {
  return ZVMakeRectFromCenterAndSize(p, pathNodeHandleSizeWithScale(scale));
}

void drawLocationHandleWithScale(const PathNode& node, float scale, bool selected) {
  GraphicsContext* context = GraphicsContext::current();
  if (!context) return;
  context->saveGState();
  context->setLineWidth(0.5 / double(scale));
  circle(*context, pathNodeHandleRectAtPoint(node.location(), scale), selected ? kWhite : kRed,
         selected ? kRed : kBlack);
  context->restoreGState();
}

void drawBezierHandlesWithScale(const PathNode& node, float scale) {
  GraphicsContext* context = GraphicsContext::current();
  if (!context) return;
  bool in = node.type() == PathNodeSemiCurveIn || node.type() == PathNodeFullCurve;
  bool out = node.type() == PathNodeSemiCurveOut || node.type() == PathNodeFullCurve;
  context->saveGState();
  context->setLineWidth(0.5 / double(scale));
  // Pairs each control point with whether the node type uses it: a PathNodeSemiCurveIn node yields
  // only controlPoint1, a PathNodeFullCurve node both.
  for (auto [used, handle] : {std::pair{in, node.controlPoint1()}, std::pair{out, node.controlPoint2()}}) {
    if (!used) continue;
    context->beginPath();
    context->moveToPoint(handle);
    context->addLineToPoint(node.location());
    context->setStrokeColor(kGrey);
    context->strokePath();
    // Painted after the line, so the white fill covers the line's end.
    circle(*context, pathNodeHandleRectAtPoint(handle, scale), kWhite, kGrey);
  }
  context->restoreGState();
}

void drawWithScale(const PathNode& node, float scale, bool selected) {
  GraphicsContext* context = GraphicsContext::current();
  if (!context) return;
  context->saveGState();
  context->setLineWidth(0.5 / double(scale));
  if (selected && node.type() != PathNodeCorner) drawBezierHandlesWithScale(node, scale);
  drawLocationHandleWithScale(node, scale, selected);
  context->restoreGState();
}

}  // namespace vg
