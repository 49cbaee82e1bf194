/*
 * Fills just the part of the view being redrawn with the stored colour; setting a colour asks for
 * a redraw.
 */
#include "Dozoruzidov/ZVAppKit/Views/ZVColorView.h"

#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/GraphicsContext.h"

namespace vg {

VG_DEFINE_CLASS(ZVColorView)

Ref<ZVColorView> ZVColorView::create(const Rect& frame) {
  auto view = make<ZVColorView>();
  view->initWithFrame(frame);
  return view;
}

void ZVColorView::setColor(const Ref<Color>& color) {
  m_color = color;
  setNeedsDisplay(true);
}

void ZVColorView::drawRect(const Rect& dirtyRect) {
  GraphicsContext* gc = GraphicsContext::current();
  if (!gc || !m_color) return;
  // Saved and restored so that the fill colour does not carry over into later drawing.
  gc->saveGState();
  gc->setFillColor(m_color->rgba());
  gc->fillRect(dirtyRect);
  gc->restoreGState();
}

}  // namespace vg
