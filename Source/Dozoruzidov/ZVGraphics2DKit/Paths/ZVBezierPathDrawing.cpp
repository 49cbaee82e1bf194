// Drawing a path into the current context, and appending glyph outlines.
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/GraphicsContext.h"

namespace vg {

namespace {

// Leaves the context's path as one closed subpath at the origin.
void leaveOriginPath(GraphicsContext& context) {
  // The path must be replaced after drawing, since whatever the caller had in the context's path
  // was already dropped by beginPath in beginDrawing.
  context.beginPath();
  context.moveToPoint({0, 0});
  context.closePath();
}

// Saves the state and sets the path's line attributes on an empty context path.
void beginDrawing(GraphicsContext& context, const ZVBezierPath& path) {
  // Each caller must pair this with restoreGState, so that the width, join, cap and miter limit
  // set below last for one drawing only.
  context.saveGState();
  context.beginPath();
  context.setLineWidth(path.lineWidth());
  context.setLineJoin(LineJoin(path.lineJoinStyle()));
  context.setLineCap(LineCap(path.lineCapStyle()));
  context.setMiterLimit(path.miterLimit());
}

}  // namespace

void ZVBezierPath::strokeLineFromPointToPoint(Point from, Point to) { bezierPathWithLineFromTo(from, to)->stroke(); }

void ZVBezierPath::stroke() const {
  GraphicsContext* context = GraphicsContext::current();
  // Leaving before beginDrawing keeps saves and restores balanced, and the context's path stays as
  // the caller had it.
  if (!context || isEmpty()) return;
  beginDrawing(*context, *this);
  // With no dash entries the call is skipped, and the line keeps whatever dash the context already
  // has.
  if (m_count > 0) context->setLineDash(m_phase, m_dashes.get(), size_t(m_count));
  context->addPath(*quartzPath());
  context->strokePath();
  context->restoreGState();
  leaveOriginPath(*context);
}

void ZVBezierPath::fill() const {
  GraphicsContext* context = GraphicsContext::current();
  if (!context || isEmpty()) return;
  beginDrawing(*context, *this);
  context->addPath(*quartzPath());
  context->fillPath(fillRule());
  context->restoreGState();
  leaveOriginPath(*context);
}

void ZVBezierPath::addClip() const {
  GraphicsContext* context = GraphicsContext::current();
  if (!context || isEmpty()) return;
  // There is no save and no beginPath here: the clip has to outlive the call, and anything already
  // in the context's path becomes part of the clipped shape.
  context->addPath(*quartzPath());
  context->clip(fillRule());
}

void ZVBezierPath::setClip() const { addClip(); }

// Outlines are laid out from the origin, each glyph at the sum of the advances before it, and
// moved to the current point in one step. Advances of 10 and 12 put three glyphs at x 0, 10 and
// 22; with the current point at x 100 they land at 100, 110 and 122.
void ZVBezierPath::appendBezierPathWithCGGlyphsCountInFont(const Glyph* glyphs, int64_t count, const Font* font) {
  if (!glyphs || count <= 0 || !font) return;
  GraphicsPath outlines;
  outlines.moveToPoint({0, 0});
  Point pen{0, 0};
  for (int64_t i = 0; i < count; ++i) {
    font->appendGlyphOutline(outlines, glyphs[i], pen);
    Size advance = font->advanceForGlyph(glyphs[i]);
    pen.x += advance.width;
    pen.y += advance.height;
  }
  outlines.applyTransform(AffineTransformMakeTranslation(m_currentPoint.x, m_currentPoint.y));
  appendNSBezierPath(outlines);
}

void ZVBezierPath::appendBezierPathWithGlyphInFont(Glyph glyph, const Font* font) {
  appendBezierPathWithCGGlyphsCountInFont(&glyph, 1, font);
}

}  // namespace vg
