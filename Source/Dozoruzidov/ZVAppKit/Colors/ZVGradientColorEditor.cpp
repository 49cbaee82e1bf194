/*
 * Edits the colour stops of a gradient in place and tells the delegate afterwards. The selected
 * index ties the parts together: mouseDown picks it, processEvent moves that stop,
 * setColorFromSender recolours it and deleteSelectedColorStop removes it, the last three checking
 * it with validSelection first. A press runs its own event loop until the button is released,
 * while m_draggedOff records whether the pointer is above or below the view.
 */
#include "Dozoruzidov/ZVAppKit/Colors/ZVGradientColorEditor.h"

#include <algorithm>

#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVColorAdditions.h"
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVGradient.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/UI/Colors/ColorWell.h"
#include "Platform/UI/Cursors/Cursor.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Events/EventSource.h"

namespace vg {

VG_DEFINE_CLASS(ZVGradientColorEditor)

void ZVGradientColorEditor::describe(ClassBuilder<ZVGradientColorEditor>& b) {
  b.action("setColor:", &ZVGradientColorEditor::setColorFromSender);
}

ZVGradientColorEditor::~ZVGradientColorEditor() = default;

ColorWell* ZVGradientColorEditor::colorWell() const { return m_colorWell.lock().get(); }
void ZVGradientColorEditor::setColorWell(ColorWell* well) { m_colorWell = WeakRef<ColorWell>(well); }

Ref<ZVGradientColorEditor> ZVGradientColorEditor::create(const Rect& frame) {
  auto editor = make<ZVGradientColorEditor>();
  editor->initWithFrame(frame);
  return editor;
}

void ZVGradientColorEditor::setGradient(ZVGradient* gradient) {
  // Setting the gradient already shown keeps the selection; a different one goes back to stop 0.
  // After null the index is 0 as well, but validSelection rejects it because there is no gradient.
  if (gradient == m_gradient.get()) return;
  m_gradient = Ref<ZVGradient>(gradient);
  m_selectedColorStop = 0;
  showSelectedColorInWell();
  setNeedsDisplay(true);
}

bool ZVGradientColorEditor::validSelection() const {
  // NotFound is the largest size_t, so this one comparison rejects both "nothing selected" and an
  // index left past the end by a removal.
  return m_gradient && m_selectedColorStop < m_gradient->countOfColorStops();
}

void ZVGradientColorEditor::showSelectedColorInWell() {
  ColorWell* well = colorWell();
  if (!well || !validSelection()) return;
  // A stop without a colour leaves the well showing its previous one.
  if (const Ref<Color>& color = m_gradient->colorStops()[m_selectedColorStop]->color()) well->setColor(color.get());
}

void ZVGradientColorEditor::tellDelegate() {
  Ref<Object> d(delegate());
  if (auto* delegate = dynamic_cast<ZVGradientColorEditorDelegate*>(d.get()))
    delegate->gradientColorEditorDidChangeGradient(*this);
}

Rect ZVGradientColorEditor::rectForColorStop(const ZVColorStop& stop) const {
  const Rect b = bounds();
  const double x = b.origin.x + Margin, w = b.size.width - 2 * Margin;
  // The handle is 12 wide and centred on the stop. In bounds 230 by 44 starting at 0, w is 206, so
  // a stop at 0.5 gets x = 12 + 103 - 6 = 109 and its handle spans 109 to 121, 22 high. The margin
  // keeps the handles at offsets 0 and 1 inside the view.
  return makeRect(x + stop.offset() * w - 6, 0, 12, b.size.height / 2);
}

void ZVGradientColorEditor::drawColorStop(const ZVColorStop& stop, bool selected) {
  GraphicsContext* g = GraphicsContext::current();
  if (!g) return;
  Rect r = rectForColorStop(stop);
  // The half-unit shift lets the one-unit outline cover whole units instead of straddling two.
  r.origin.x += 0.5, r.origin.y += 0.5;
  const double h = r.size.height, minX = r.origin.x, maxX = r.origin.x + r.size.width, y = r.origin.y;
  g->beginPath();
  // A pentagon whose tip points at the strip; the straight-sided part below it, 60 percent of the
  // height, carries the colour swatch.
  g->moveToPoint(makePoint(minX + r.size.width / 2, y + h));
  g->addLineToPoint(makePoint(maxX, y + 0.6 * h));
  g->addLineToPoint(makePoint(maxX, y));
  g->addLineToPoint(makePoint(minX, y));
  g->addLineToPoint(makePoint(minX, y + 0.6 * h));
  g->closePath();
  // Filling uses up the current path, so a copy is kept for the stroke.
  const GraphicsPath outline = g->copyPath();
  const RGBAColor darkGray{1.0 / 3, 1.0 / 3, 1.0 / 3, 1};
  g->setFillColor(selected ? darkGray : RGBAColor{1, 1, 1, 1});
  g->fillPath();
  g->addPath(outline);
  g->setLineWidth(1);
  g->setStrokeColor(darkGray);
  g->strokePath();
  const Rect swatch = makeRect(minX, y, r.size.width, 0.6 * h);
  g->setFillColor({1, 1, 1, 1});
  // The white ring keeps the stop's colour apart from the dark fill of a selected handle.
  g->fillRect(RectInset(swatch, 1, 1));
  g->setFillColor(stop.color() ? stop.color()->rgba() : RGBAColor{0, 0, 0, 1});
  g->fillRect(RectInset(swatch, 2, 2));
}

void ZVGradientColorEditor::drawRect(const Rect&) {
  GraphicsContext* g = GraphicsContext::current();
  if (!g || !m_gradient) return;
  const Rect b = bounds();
  const Rect strip =
      makeRect(b.origin.x + Margin, b.origin.y + b.size.height / 2, b.size.width - 2 * Margin, b.size.height / 2);
  if (Ref<ZVCTGradient> shading = m_gradient->gradient()) shading->fillRectAngle(strip, 0, g);
  g->setLineWidth(1);
  g->setStrokeColor({0.5, 0.5, 0.5, 1});
  g->strokeRect(RectInset(strip, 0.5, 0.5));
  if (m_gradient->isSingleColorGradient()) return;
  const auto& stops = m_gradient->colorStops();
  for (size_t i = 0; i < stops.size(); ++i) {
    // Hiding the handle while it is dragged off previews the removal that a release there would
    // cause.
    if (i == m_selectedColorStop && m_draggedOff) continue;
    drawColorStop(*stops[i], i == m_selectedColorStop);
  }
}

size_t ZVGradientColorEditor::colorStopAtPoint(Point point) const {
  if (!m_gradient) return NotFound;
  const auto& stops = m_gradient->colorStops();
  for (size_t i = 0; i < stops.size(); ++i)
    if (RectContainsPoint(rectForColorStop(*stops[i]), point)) return i;
  return NotFound;
}

float ZVGradientColorEditor::offsetAtPoint(Point point) {
  const Rect b = bounds();
  // Only the vertical position counts as off the strip; going past the left or right end just
  // clamps the offset.
  m_draggedOff = point.y < b.origin.y || point.y > b.origin.y + b.size.height;
  const double w = b.size.width - 2 * Margin;
  if (w <= 0) return 0;
  // With a width of 230, w is 206: x = 115 gives 103 / 206 = 0.5, x = 5 is raised to the margin
  // and gives 0, and x = 300 is cut to 206 and gives 1.
  return float(std::min(w, std::max(Margin, point.x) - Margin) / w);
}

void ZVGradientColorEditor::processEvent(const Event& event) {
  // Must run before the test below, since it also refreshes m_draggedOff. While the pointer is
  // off, the stop keeps its last offset and the delegate hears nothing; coming back resumes the
  // move.
  const float offset = offsetAtPoint(convertPointFromView(event.locationInWindow(), nullptr));
  if (m_draggedOff) {
    Cursor::operationNotAllowedCursor()->set();
  } else {
    Cursor::resizeLeftRightCursor()->set();
    if (validSelection()) {
      m_gradient->colorStops()[m_selectedColorStop]->setOffset(offset);
      tellDelegate();
    }
  }
  setNeedsDisplay(true);
}

void ZVGradientColorEditor::mouseDown(Event& event) {
  if (!m_gradient) return;
  // The nested event loop and the delegate run other code, which could drop the last outside
  // reference to this editor.
  Ref<ZVGradientColorEditor> hold(this);
  const Point p = convertPointFromView(event.locationInWindow(), nullptr);
  m_selectedColorStop = colorStopAtPoint(p);
  if (m_selectedColorStop != NotFound) {
    m_draggedOff = false;
    if (event.modifierFlags() & ModifierOption) {
      Ref<Color> color = m_gradient->colorStops()[m_selectedColorStop]->color();
      const float offset = offsetAtPoint(p);
      m_gradient->addColorStopWithColorAtOffset(color, offset);
      // Relies on a new stop being appended to the list. The drag then moves the copy and the
      // original stays where it was.
      m_selectedColorStop = m_gradient->countOfColorStops() - 1;
    }
    showSelectedColorInWell();
    // Saves the current cursor, so that the pop after the loop undoes the ones processEvent sets.
    Cursor::currentCursor()->push();
    // The press counts as a move too: the stop's centre jumps to the pointer. Pressing 4 units
    // right of the centre on a 206-unit strip adds about 0.019 to the offset, even without a drag.
    processEvent(event);
    const EventMask mask = eventMaskFor(EventType::LeftMouseDragged) | eventMaskFor(EventType::LeftMouseUp);
    for (;;) {
      Ref<Event> next = EventSource::shared().nextEvent(mask);
      if (!next) break;
      // The release is processed before the loop ends, so the pointer's place at that moment
      // decides whether the stop is removed.
      processEvent(*next);
      if (next->type() == EventType::LeftMouseUp) break;
    }
    if (m_draggedOff && m_gradient->countOfColorStops() >= 2) deleteSelectedColorStop();
    Cursor::pop();
    m_draggedOff = false;
    setNeedsDisplay(true);
    return;
  }
  // The miss has already cleared the selection, so a single click on empty space only deselects.
  if (event.clickCount() == 2) {
    ColorWell* well = colorWell();
    Ref<Color> color = well && well->color() ? Ref<Color>(well->color()) : Color::black();
    m_gradient->addColorStopWithColorAtOffset(color, offsetAtPoint(p));
    // offsetAtPoint may have set the flag, which would hide the new stop once it is selected.
    m_draggedOff = false;
    m_selectedColorStop = m_gradient->countOfColorStops() - 1;
    showSelectedColorInWell();
    setNeedsDisplay(true);
    tellDelegate();
    return;
  }
  setNeedsDisplay(true);
}

void ZVGradientColorEditor::deleteSelectedColorStop() {
  if (!m_gradient || m_gradient->isSingleColorGradient() || !validSelection()) return;
  // The index isn't adjusted: removing stop 0 of 3 selects the one that followed it, while
  // removing stop 2 of 3 leaves 2 with a count of 2, which validSelection rejects.
  m_gradient->removeObjectFromColorStopsAtIndex(m_selectedColorStop);
  setNeedsDisplay(true);
  tellDelegate();
}

void ZVGradientColorEditor::setColorFromSender(Object* sender) {
  if (!sender || !validSelection()) return;
  // Read by key, so the sender need not be a colour well; a value that is no colour changes
  // nothing.
  auto* color = sender->valueForKey(QStringLiteral("color")).as<Color>();
  if (!color) return;
  // Device colours become their calibrated counterparts; other spaces stay.
  Ref<Color> calibrated = zvCalibratedColor(*color);
  m_gradient->colorStops()[m_selectedColorStop]->setColor(calibrated);
  setNeedsDisplay(true);
  tellDelegate();
}

}  // namespace vg
