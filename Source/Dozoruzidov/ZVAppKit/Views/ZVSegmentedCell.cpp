/*
 * Fills a rounded rectangle behind a segmented cell, then lets the base cell draw its segments on
 * top. The fill is picked at draw time from the enabled state, so the colour setters only store
 * their colour and ask the owning control, if there is one, to redraw. With no current graphics
 * context the fill is left out, but the base drawing still runs.
 */
#include "Dozoruzidov/ZVAppKit/Views/ZVSegmentedCell.h"

#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/UI/Controls/SegmentedControl.h"

namespace vg {

VG_DEFINE_CLASS(ZVSegmentedCell)

namespace {

constexpr double CornerRadius = 3;

void addRoundedRect(GraphicsContext& gc, const Rect& r, double radius) {
  const double x0 = r.origin.x, y0 = r.origin.y, x1 = x0 + r.size.width, y1 = y0 + r.size.height;
  // No corner may take more than half the shorter side: a rect 20 by 4 gets a radius of 2 even
  // when 3 is asked for.
  radius = std::min({radius, r.size.width / 2, r.size.height / 2});
  gc.moveToPoint({x0 + radius, y0});
  gc.addArcToPoint({x1, y0}, {x1, y1}, radius);
  gc.addArcToPoint({x1, y1}, {x0, y1}, radius);
  gc.addArcToPoint({x0, y1}, {x0, y0}, radius);
  gc.addArcToPoint({x0, y0}, {x1, y0}, radius);
  gc.closePath();
}

}  // namespace

void ZVSegmentedCell::setBackgroundColor(Color* color) {
  m_backgroundColor = Ref<Color>(color);
  redisplay();
}

void ZVSegmentedCell::setDisabledBackgroundColor(Color* color) {
  m_disabledBackgroundColor = Ref<Color>(color);
  redisplay();
}

void ZVSegmentedCell::redisplay() {
  if (SegmentedControl* control = controlView()) control->setNeedsDisplay(true);
}

void ZVSegmentedCell::drawWithFrame(const Rect& frame, View& controlView) {
  if (GraphicsContext* gc = GraphicsContext::current()) {
    const Ref<Color> fill = isEnabled() ? (m_backgroundColor ? m_backgroundColor : Color::white())
                                        : (m_disabledBackgroundColor ? m_disabledBackgroundColor : Color::calibratedWhite(0.5));
    gc->setFillColor(fill->rgba());
    gc->beginPath();
    addRoundedRect(*gc, drawingRectForBounds(frame), CornerRadius);
    gc->fillPath();
  }
  SegmentedCell::drawWithFrame(frame, controlView);
}

}  // namespace vg
