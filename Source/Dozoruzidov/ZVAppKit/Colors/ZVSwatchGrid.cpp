/*
 * Gives swatch views their drawing and mouse tracking as free functions without state of their
 * own. The two drawing functions stroke into the current context and do nothing when there is
 * none. The tracking function runs its own event loop and returns when the press is over.
 */
#include "Dozoruzidov/ZVAppKit/Colors/ZVSwatchGrid.h"

#include <cmath>

#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Events/EventSource.h"

namespace vg {

void zvStrokeSwatchGrid(const Rect& bounds, double cellWidth, double cellHeight, int columns, int rows) {
  GraphicsContext* g = GraphicsContext::current();
  if (!g) return;
  g->beginPath();
  g->addRect(bounds);
  for (int i = 0; i < columns; ++i) {
    const double x = std::round(i * cellWidth) + 0.5;
    g->moveToPoint(makePoint(x, 0));
    g->addLineToPoint(makePoint(x, bounds.size.height));
  }
  for (int j = 0; j < rows; ++j) {
    const double y = std::round(j * cellHeight) + 0.5;
    g->moveToPoint(makePoint(0, y));
    g->addLineToPoint(makePoint(bounds.size.width, y));
  }
  g->setLineWidth(1);
  g->setStrokeColor({0, 0, 0, 1});
  g->strokePath();
}

void zvFrameSelectedSwatch(const Rect& cell) {
  GraphicsContext* g = GraphicsContext::current();
  if (!g) return;
  g->setLineWidth(1);
  g->setStrokeColor({0, 0, 0, 1});
  // A line of width 1 at inset 1.5 covers 1 to 2 from the cell's edge; the white one at 2.5 covers
  // 2 to 3, so they touch without overlapping.
  g->strokeRect(RectInset(cell, 1.5, 1.5));
  g->setStrokeColor({1, 1, 1, 1});
  g->strokeRect(RectInset(cell, 2.5, 2.5));
}

void zvTrackSwatchPress(const Event& press, const std::function<void(const Event&)>& each) {
  each(press);
  const EventMask mask = eventMaskFor(EventType::LeftMouseDragged) | eventMaskFor(EventType::LeftMouseUp);
  for (;;) {
    Ref<Event> next = EventSource::shared().nextEvent(mask);
    // The release ends the loop and is not passed to the callback.
    if (!next || next->type() == EventType::LeftMouseUp) break;
    each(*next);
  }
}

}  // namespace vg
