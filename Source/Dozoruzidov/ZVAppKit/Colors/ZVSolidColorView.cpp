/*
 * Fills the dirty area with one stored colour, and tells key-value observers and the display when
 * that colour changes.
 */
#include "Dozoruzidov/ZVAppKit/Colors/ZVSolidColorView.h"

#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/GraphicsContext.h"

namespace vg {

VG_DEFINE_CLASS(ZVSolidColorView)

void ZVSolidColorView::describe(ClassBuilder<ZVSolidColorView>& b) {
  // zvEnclosingViewColor finds this view through the key "color", so renaming the property would
  // send wells inside it to a farther view or their fallback.
  b.property("color", &ZVSolidColorView::color, &ZVSolidColorView::setColor);
}

// The system red.
ZVSolidColorView::ZVSolidColorView() : m_color(Color::calibratedRGB(1, 0, 0, 1)) {}
ZVSolidColorView::~ZVSolidColorView() = default;

Ref<ZVSolidColorView> ZVSolidColorView::create(const Rect& frame) {
  auto view = make<ZVSolidColorView>();
  view->initWithFrame(frame);
  return view;
}

void ZVSolidColorView::setColor(const Ref<Color>& color) {
  // The will and did calls must bracket the assignment so that observers can see both the old and
  // the new value.
  willChangeValueForKey(QStringLiteral("color"));
  m_color = color;
  didChangeValueForKey(QStringLiteral("color"));
  setNeedsDisplay(true);
}

void ZVSolidColorView::drawRect(const Rect& dirtyRect) {
  GraphicsContext* g = GraphicsContext::current();
  // A null colour may be set; the view then paints nothing.
  if (!g || !m_color) return;
  g->setFillColor(m_color->rgba());
  g->fillRect(dirtyRect);
}

}  // namespace vg
