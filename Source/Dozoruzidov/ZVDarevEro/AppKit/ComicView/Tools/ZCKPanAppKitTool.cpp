/*
 * Scrolls the canvas by dragging: mouseDown runs its own event loop until the button comes up and
 * shifts the visible rect against each pointer delta. Presses arrive through the canvas's
 * responder chain, so willBeSelected has to run before the first press, and willBeDeselected takes
 * the tool out again. Both also make the window rebuild the canvas's cursor rects, which brings
 * the open hand in and out.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Tools/ZCKPanAppKitTool.h"

#include "Dozoruzidov/ZVAppKit/Additions/ZVAppKitAdditions.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/View/ZCKComicView.h"
#include "Platform/UI/Cursors/Cursor.h"
#include "Platform/UI/Events/EventSource.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

VG_DEFINE_CLASS(ZCKPanAppKitTool)

Ref<ZCKPanAppKitTool> ZCKPanAppKitTool::create(ZCKComicViewController* controller) {
  auto tool = make<ZCKPanAppKitTool>();
  tool->initWithComicViewController(controller);
  return tool;
}

void ZCKPanAppKitTool::initWithComicViewController(ZCKComicViewController* controller) {
  m_comicViewController = controller;
  setDelegate(controller);
}

void ZCKPanAppKitTool::mouseDown(Event&) {
  ZCKComicView* canvas = m_comicViewController ? m_comicViewController->comicView() : nullptr;
  if (!canvas) return;
  // The loop below pulls events until the release, so the canvas is held for that long.
  Ref<ZCKComicView> hold(canvas);
  Ref<Cursor> closed = zvCursorWithImageNamed(QStringLiteral("CursorClosedHand"), {8, 8});
  (closed ? closed : Cursor::closedHandCursor())->push();
  for (;;) {
    Ref<Event> next = EventSource::shared().nextEvent(EventMaskMouseTracking);
    if (!next || next->type() == EventType::LeftMouseUp) break;
    // Window deltas become canvas units: at a scale of 2, a drag of 10 points scrolls by 5. A
    // scale of zero or less counts as 1.
    const double s = canvas->currentScale() > 0 ? canvas->currentScale() : 1.0;
    Rect r = canvas->visibleRect();
    // Window deltas grow downwards in y, like the flipped canvas.
    r.origin.x -= double(float(next->deltaX() / s));
    r.origin.y -= double(float(next->deltaY() / s));
    canvas->scrollRectToVisible(r);
    canvas->setNeedsDisplay(true);
  }
  Cursor::pop();
}

void ZCKPanAppKitTool::resetCursorRects() {
  ZCKComicView* canvas = m_comicViewController ? m_comicViewController->comicView() : nullptr;
  Ref<Cursor> open = zvCursorWithImageNamed(QStringLiteral("CursorOpenHand"), {8, 8});
  if (canvas) canvas->addCursorRect(canvas->visibleRect(), (open ? open : Cursor::openHandCursor()).get());
}

// The tool splices itself into the canvas's chain, as the other canvas tools do, so
// that the canvas's presses reach it.
void ZCKPanAppKitTool::willBeSelected() {
  ZCKComicView* canvas = m_comicViewController ? m_comicViewController->comicView() : nullptr;
  if (!canvas) return;
  canvas->insertNextResponder(this);
  if (canvas->window()) canvas->window()->invalidateCursorRectsForView(canvas);
}

void ZCKPanAppKitTool::willBeDeselected() {
  ZCKComicView* canvas = m_comicViewController ? m_comicViewController->comicView() : nullptr;
  if (!canvas) return;
  // With no next responder the tool is not linked in, and the canvas's chain is left alone.
  if (nextResponder()) canvas->resetNextResponder();
  if (canvas->window()) canvas->window()->invalidateCursorRectsForView(canvas);
}

}  // namespace vg
