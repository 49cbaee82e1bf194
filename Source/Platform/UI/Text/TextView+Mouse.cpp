// Selecting with the mouse: a press places the caret (Shift extends), a double click
// selects words and a triple click paragraphs (or what the subclass says); the drag
// runs in the view's own tracking loop and the selection follows it.
#include <algorithm>

#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Events/EventSource.h"
#include "Platform/UI/Text/TextView.h"

namespace vg {

void TextView::mouseDown(Event& event) {
  if (!isSelectable()) {
    View::mouseDown(event);
    return;
  }
  if (hasMarkedText()) unmarkText();
  breakUndoCoalescing();
  trackMouse(event);
}

void TextView::trackMouse(Event& event) {
  const int clicks = std::max(1, event.clickCount());
  m_granularity = clicks >= 3 ? SelectionGranularity::Paragraph
                  : clicks == 2 ? SelectionGranularity::Word
                                : SelectionGranularity::Character;
  const Range before = m_selection;
  const size_t index = characterIndexForPoint(convertPointFromView(event.locationInWindow(), nullptr));
  const bool extend = event.modifierFlags() & ModifierShift;
  // The fixed part: the click's unit, or the old selection's far end when extending.
  Range anchor = selectionRangeForProposedRange({index, 0}, m_granularity);
  if (extend) {
    size_t fixed = before.length == 0 ? before.location : (m_anchor == before.end() ? before.end() : before.location);
    anchor = {fixed, 0};
  }
  auto selectionTo = [&](size_t at) {
    Range unit = selectionRangeForProposedRange({at, 0}, m_granularity);
    if (m_granularity == SelectionGranularity::Character) unit = {at, 0};
    size_t start = std::min(anchor.location, unit.location), end = std::max(anchor.end(), unit.end());
    return Range{start, end - start};
  };
  Range current = extend ? selectionTo(index) : anchor;
  m_mouseIsDown = true;
  setSelectedRange(current, SelectionAffinity::Downstream, true);
  EventSource& source = EventSource::shared();
  const EventMask mask = eventMaskFor(EventType::LeftMouseDragged) | eventMaskFor(EventType::LeftMouseUp) |
                         eventMaskFor(EventType::Periodic);
  Point last = event.locationInWindow();
  bool periodic = false;
  while (true) {
    Ref<Event> next = source.nextEvent(mask);
    if (!next || next->type() == EventType::LeftMouseUp) break;
    if (next->type() == EventType::LeftMouseDragged) last = next->locationInWindow();
    Point p = convertPointFromView(last, nullptr);
    if (!mouseInRect(p, visibleRect())) {
      if (!periodic) {
        source.startPeriodicEvents(0.1, 0.05);
        periodic = true;
      }
      Ref<Event> scroll = Event::mouseEvent(EventType::LeftMouseDragged, last, 0, window());
      autoscroll(*scroll);
    } else if (periodic) {
      source.stopPeriodicEvents();
      periodic = false;
    }
    current = selectionTo(characterIndexForPoint(p));
    setSelectedRange(current, SelectionAffinity::Downstream, true);
  }
  if (periodic) source.stopPeriodicEvents();
  m_mouseIsDown = false;
  // The anchor for Shift-moves afterwards: the end the press started at.
  m_selection = before;
  setSelectedRange(current, SelectionAffinity::Downstream, false);
  m_anchor = anchor.location == current.location ? current.location : current.end();
  if (anchor.location > current.location) m_anchor = current.end();
  else m_anchor = current.location;
}

}  // namespace vg
