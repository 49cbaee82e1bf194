/*
 * Draws the swatch grid and turns presses into colours. colorAtXY() is the one source of the
 * swatches: drawing, hit testing and the search for the framed swatch all go through it, so what
 * is shown, chosen and framed agree. A press runs through processEvent() for the events being
 * tracked, and the delegate is told of the choice and then of the release. The view stores no
 * selection; it asks the delegate for the colour each time it draws.
 */
#include "Dozoruzidov/ZVAppKit/Colors/ZVColorView.h"

#include <cmath>

#include "Dozoruzidov/ZVAppKit/Colors/ZVSwatchGrid.h"
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVColorAdditions.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Events/EventSource.h"

namespace vg {

VG_DEFINE_CLASS(ZVColorView)

namespace {

// Calibrated hue, saturation and brightness (each 0…1) in single precision.
Ref<Color> calibratedHSB(float hue, float saturation, float brightness) {
  // Only the fraction of the hue counts, so 1 is the same as 0. Hue 0.6 at full saturation and
  // brightness gives h = 3.6, sector 3 and f = 0.6, hence p = 0, q = 0.4 and the colour (0, 0.4,
  // 1).
  const float h = (hue - std::floor(hue)) * 6;
  const int sector = int(h) % 6;
  const float f = h - std::floor(h);
  const float p = brightness * (1 - saturation), q = brightness * (1 - saturation * f),
              t = brightness * (1 - saturation * (1 - f)), v = brightness;
  float r = v, g = t, b = p;
  switch (sector) {
    case 0:
      r = v, g = t, b = p;
      break;
    case 1:
      r = q, g = v, b = p;
      break;
    case 2:
      r = p, g = v, b = t;
      break;
    case 3:
      r = p, g = q, b = v;
      break;
    case 4:
      r = t, g = p, b = v;
      break;
    default:
      r = v, g = p, b = q;
      break;
  }
  return Color::calibratedRGB(r, g, b, 1);
}

// One hue per column, unevenly spaced, running from cyan through blue and magenta and wrapping
// past 1 to red, yellow and green.
constexpr float Hues[ZVColorView::Columns] = {0.5f, 0.6f,  0.7f, 0.8f,  0.9f, 0.95f,
                                              0.0f, 0.05f, 0.1f, 0.17f, 0.2f, 0.28f};

}  // namespace

Ref<ZVColorView> ZVColorView::create(const Rect& frame) {
  auto view = make<ZVColorView>();
  view->initWithFrame(frame);
  return view;
}

Ref<Color> ZVColorView::colorAtXY(int x, int y) {
  // Positions outside the grid take the nearest swatch: column 12 becomes 11.
  x = std::clamp(x, 0, Columns - 1);
  y = std::clamp(y, 0, Rows - 1);
  // Column 0 is white and column 11 black.
  if (y == 0) return Color::calibratedWhite(1.0f - float(x) / 11.0f, 1);
  // Rows 1 to 4 keep full saturation and raise the brightness from 0.2 to 0.8; rows 5 to 9 keep
  // full brightness and lower the saturation from 1 to 0.2.
  if (y <= 4) return calibratedHSB(Hues[x], 1, float(y) / 5.0f);
  return calibratedHSB(Hues[x], 1.0f - float(y - 5) / 5.0f, 1);
}

bool ZVColorView::colorIsInViewAtXY(const Color* color, int* x, int* y) {
  if (!color) return false;
  for (int cx = 0; cx < Columns; ++cx)
    for (int cy = 0; cy < Rows; ++cy) {
      Ref<Color> swatch = colorAtXY(cx, cy);
      // Compares by value with freshly made swatches, so a colour between two swatches matches
      // none, and x and y then stay untouched.
      if (!isEqualToValueOfObject(*swatch, color)) continue;
      if (x) *x = cx;
      if (y) *y = cy;
      return true;
    }
  return false;
}

// Null when the delegate is gone or does not implement the protocol, so callers test the result.
ZVColorViewDelegate* ZVColorView::colorDelegate() const { return dynamic_cast<ZVColorViewDelegate*>(delegate()); }

void ZVColorView::drawSwatches() {
  GraphicsContext* g = GraphicsContext::current();
  for (int x = 0; x < Columns; ++x)
    for (int y = 0; y < Rows; ++y) {
      g->setFillColor(colorAtXY(x, y)->rgba());
      g->fillRect(makeRect(x * CellSize, y * CellSize, CellSize, CellSize));
    }
}

void ZVColorView::drawGrid() { zvStrokeSwatchGrid(bounds(), CellSize, CellSize, Columns, Rows); }

void ZVColorView::drawSelectedColor() {
  ZVColorViewDelegate* d = colorDelegate();
  if (!d) return;
  Ref<ZVColorView> hold(this);
  Ref<Color> selected = d->selectedColorForColorView(*this);
  int x = 0, y = 0;
  if (!colorIsInViewAtXY(selected.get(), &x, &y)) return;
  zvFrameSelectedSwatch(makeRect(x * CellSize, y * CellSize, CellSize, CellSize));
}

void ZVColorView::drawRect(const Rect&) {
  GraphicsContext* g = GraphicsContext::current();
  if (!g) return;
  // The white ground also covers any part of the bounds beyond the swatches. The selection is
  // framed last so that the grid lines do not cover it.
  g->setFillColor({1, 1, 1, 1});
  g->fillRect(bounds());
  drawSwatches();
  drawGrid();
  drawSelectedColor();
}

void ZVColorView::processEvent(const Event& event) {
  const Point p = convertPointFromView(event.locationInWindow(), nullptr);
  // Dragging outside the view chooses nothing, so the last choice stands.
  if (!RectContainsPoint(bounds(), p)) return;
  // The view is flipped, so row 0 is at the top. The point (50, 70) falls in column 3, row 4: hue
  // 0.8 at brightness 0.8.
  Ref<Color> color = colorAtXY(int(p.x / CellSize), int(p.y / CellSize));
  if (ZVColorViewDelegate* d = colorDelegate()) d->colorViewDidChooseColor(*this, color.get());
  setNeedsDisplay(true);
}

void ZVColorView::mouseDown(Event& event) {
  // The delegate may close the palette during the press or at its end; this keeps the view alive
  // until the method returns.
  Ref<ZVColorView> hold(this);
  zvTrackSwatchPress(event, [this](const Event& e) { processEvent(e); });
  // Sent even when the press ended outside the grid, and the delegate is looked up again because
  // it may have changed during tracking.
  if (ZVColorViewDelegate* d = colorDelegate()) d->colorViewDidMouseUp(*this);
}

}  // namespace vg
