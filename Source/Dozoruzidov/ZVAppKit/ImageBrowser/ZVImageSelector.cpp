/*
 * Maps the pointer's position to an item index and selects that item, both on plain moves and in a
 * press loop that takes events itself until the button is released. Only presses send the action,
 * and the delegate hears of the end of a selection once that loop is over. Label attributes start
 * as copies of the browser's own, are completed on first use and then kept.
 */
#include "Dozoruzidov/ZVAppKit/ImageBrowser/ZVImageSelector.h"

#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/Text/AttributeNames.h"
#include "Platform/Text/ParagraphStyle.h"
#include "Platform/UI/Application/Application.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Events/EventSource.h"

namespace vg {

VG_DEFINE_CLASS(ZVImageSelector)

Ref<ZVImageSelector> ZVImageSelector::create(const Rect& frame) {
  auto selector = make<ZVImageSelector>();
  selector->initWithFrame(frame);
  return selector;
}

void ZVImageSelector::commonSetCellAttribs(Attributes& attributes) {
  // The bold label face where it is installed; the browser's font otherwise.
  if (Ref<Font> bold = Font::fontWithNameSize(QStringLiteral("LucidaGrande-Bold"), 9))
    attributes.set(FontAttributeName, Value(bold));
  auto style = make<MutableParagraphStyle>();
  style->setAlignment(TextAlignment::Center);
  style->setLineBreakMode(LineBreakMode::ByWordWrapping);
  attributes.set(ParagraphStyleAttributeName, Value(style));
}

const Attributes& ZVImageSelector::cellLabelAttributes() {
  const Attributes& base = ZVImageBrowser::cellLabelAttributes();
  if (!m_plainAttributesCompleted) {
    m_plainAttributes = base;
    commonSetCellAttribs(m_plainAttributes);
    m_plainAttributesCompleted = true;
  }
  return m_plainAttributes;
}

const Attributes& ZVImageSelector::selectedCellLabelAttributes() {
  const Attributes& base = ZVImageBrowser::selectedCellLabelAttributes();
  if (!m_selectedAttributesCompleted) {
    m_selectedAttributes = base;
    commonSetCellAttribs(m_selectedAttributes);
    m_selectedAttributesCompleted = true;
  }
  return m_selectedAttributes;
}

Rect ZVImageSelector::rectForLabel(const QString&, const Rect& cell, const Rect& imageRect, size_t) {
  // The view is flipped, so the image's maximum y is its lower edge and the label starts right
  // there. A cell at x 10 with width 100 gives a label at x 12, 96 wide and always 25 high.
  return {{cell.origin.x + 2, RectGetMaxY(imageRect)}, {cell.size.width - 4, 25}};
}

size_t ZVImageSelector::itemUnder(const Event& event) {
  return indexAtPoint(convertPointFromView(event.locationInWindow(), nullptr));
}

void ZVImageSelector::mouseMoved(Event& event) {
  const Point p = convertPointFromView(event.locationInWindow(), nullptr);
  if (RectContainsPoint(visibleRect(), p)) m_mouseOver = true;
  else if (!m_mouseOver) return;
  const size_t index = indexAtPoint(p);
  // Reselecting only on a change keeps small moves inside one cell from selecting it again.
  if (index != selectedItem()) selectItemAtIndex(index);
}

void ZVImageSelector::performClick(Object*) {
  Object* receiver = target();
  // Without a target, an action name or a target that answers it, the click sends nothing.
  if (!receiver || action().isEmpty() || !receiver->objectClass().respondsToAction(action())) return;
  Application::shared().sendAction(action(), receiver, this);
}

void ZVImageSelector::mouseDown(Event& event) {
  // Action and delegate code runs below and may drop the last outside reference, so the selector
  // holds itself until the end.
  Ref<ZVImageSelector> hold(this);
  selectItemAtIndex(itemUnder(event));
  performClick(this);
  // The second press of a double click sends the single action first, then the double action, and
  // returns without tracking the mouse or telling the delegate.
  if (event.clickCount() == 2) {
    Object* receiver = target();
    if (receiver && !doubleAction().isEmpty() && receiver->objectClass().respondsToAction(doubleAction()))
      Application::shared().sendAction(doubleAction(), receiver, this);
    return;
  }
  for (;;) {
    Ref<Event> next = EventSource::shared().nextEvent(EventMaskMouseTracking);
    if (!next || next->type() == EventType::LeftMouseUp) break;
    const size_t index = itemUnder(*next);
    // The action goes out once per change of item: pressing on item 3 and dragging to 4 sends it
    // for 3 and then for 4, while further moves within 4 send nothing.
    if (index != selectedItem()) {
      selectItemAtIndex(index);
      performClick(this);
    }
  }
  Ref<Object> delegateHold(delegate());
  if (ZVImageBrowserDelegate* d = browserDelegate()) d->didEndSelectionForImageBrowser(*this);
}

}  // namespace vg
