/*
 * Connects the click-by-click path builder to the canvas. Mouse events become hit and drag calls
 * in canvas coordinates, and the base class turns those into nodes on the page; drawing goes the
 * other way, with the context moved to the page's origin. Selecting the tool puts it in the
 * canvas's responder chain and shows a palette, and deselecting undoes both. Finishing a shape, by
 * a double-click or by closing the path, ends with the tool asking the controller to switch it
 * away.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Tools/ZCKDrawShapeAppKitTool.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Tools/ZCKToolPalettePlacement.h"

#include "Dozoruzidov/ZVAppKit/Additions/ZVAppKitAdditions.h"
#include "Dozoruzidov/ZVAppKit/ScrollViews/ZVScrollView.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicEditing/PathNodeDrawing.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/View/ZCKComicView.h"
#include "Dozoruzidov/ZVDarevEro/Model/Path.h"
#include "Dozoruzidov/ZVDarevEro/Model/PathNode.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Controls/TextField.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/InterfaceFiles/InterfaceBuilder.h"
#include "Platform/UI/Windows/Panel.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

VG_DEFINE_CLASS(ZCKDrawShapeAppKitTool)

namespace {

// The palette: how to draw, and a button that puts it away.
void buildDrawShapePalette(NibContext& c) {
  auto* tool = dynamic_cast<ZCKDrawShapeAppKitTool*>(c.owner());
  constexpr double Width = 300, Height = 92;
  // A panel: it never becomes the main window, so its document window stays main.
  Ref<PanelWindow> palette = PanelWindow::create(makeRect(0, 0, Width, Height), WindowStyleTitled | WindowStyleClosable | WindowStyleUtility);
  // The panel takes the keyboard only for a control that needs it, so key presses keep going to
  // the document window.
  palette->setBecomesKeyOnlyIfNeeded(true);
  c.add(palette);
  palette->setTitle(Bundle::localizedString(QStringLiteral("Draw Shape")));
  fillToolPalette(*palette,
                  Bundle::localizedString(QStringLiteral("Click to add points, drag to curve them. Click the first point "
                                                         "to close the shape, or double-click to end an open line.")),
                  tool, QStringLiteral("closeInfoWindow:"));
  // The tool keeps the palette in m_infoWindow, which showInfo and hideInfo work on.
  if (tool) tool->setInfoWindow(palette.get());
}

}  // namespace

// The name has to match the one showInfo passes to showToolPalette.
VG_REGISTER_INTERFACE("ZCKDrawShapePalette", buildDrawShapePalette);

Ref<ZCKDrawShapeAppKitTool> ZCKDrawShapeAppKitTool::create(ZCKComicViewController* controller) {
  auto tool = make<ZCKDrawShapeAppKitTool>();
  tool->initWithComicViewController(controller);
  return tool;
}

// A tool destroyed while its palette is still up takes the palette away with it.
ZCKDrawShapeAppKitTool::~ZCKDrawShapeAppKitTool() { hideInfo(); }

void ZCKDrawShapeAppKitTool::initWithComicViewController(ZCKComicViewController* controller) {
  m_comicViewController = controller;
  setDelegate(controller);
}

void ZCKDrawShapeAppKitTool::setInfoWindow(Window* window) { m_infoWindow = Ref<Window>(window); }

Rect ZCKDrawShapeAppKitTool::closingSquareInView() const {
  ZCKToolDelegate* d = toolDelegate();
  Rect r = hitRectForPoint(m_firstPoint);
  if (d) r.origin = d->convertPointFromPage(r.origin, d->editingPageForTool(const_cast<ZCKDrawShapeAppKitTool*>(this)));
  return r;
}

void ZCKDrawShapeAppKitTool::mouseDown(Event& event) {
  // Completing the shape switches tools, which may drop the last other reference while this method
  // is still running.
  Ref<ZCKDrawShapeAppKitTool> hold(this);
  // The second press of a double-click adds no node, since the first has already gone through hit
  // as a click of its own. If that was the very first click there is no path yet, so no shape is
  // made and the tool just ends.
  if (event.clickCount() == 2) return shapeCompleted();
  ZCKComicView* canvas = m_comicViewController ? m_comicViewController->comicView() : nullptr;
  if (!canvas) return;
  const Point p = locationInView(event, canvas);
  // hit also returns false for the click that closes the path, so that click goes on to the base
  // class's handler.
  if (hit(p)) {
    if (m_path && canvas->window()) canvas->window()->invalidateCursorRectsForView(canvas);
  } else {
    ZCKDrawShapeTool::mouseDown(event);
  }
}

void ZCKDrawShapeAppKitTool::mouseDragged(Event& event) {
  ZCKComicView* canvas = m_comicViewController ? m_comicViewController->comicView() : nullptr;
  if (canvas) drag(locationInView(event, canvas));
}

void ZCKDrawShapeAppKitTool::resetCursorRects() {
  ZCKComicView* canvas = m_comicViewController ? m_comicViewController->comicView() : nullptr;
  if (!canvas) return;
  // The scroll view's document cursor: the pen over all of the canvas.
  if (Ref<Cursor> pen = penCursor()) canvas->addCursorRect(canvas->visibleRect(), pen.get());
  // Before the first click the point is invalid and there is nothing to close.
  if (ZVPointIsValid(m_firstPoint))
    if (Ref<Cursor> close = penCloseCursor()) canvas->addCursorRect(closingSquareInView(), close.get());
}

Rect ZCKDrawShapeAppKitTool::extent() const {
  ZCKToolDelegate* d = toolDelegate();
  if (!d) return RectNull;
  if (!m_path && !ZVPointIsValid(m_firstPoint)) return RectNull;
  // The negative inset grows the rectangle by 10 on each side: control point bounds of 100 by 50
  // become 120 by 70. With one click made, the closing square stands in for the path.
  Rect r = m_path ? RectInset(m_path->controlPointBounds(), -10, -10) : hitRectForPoint(m_firstPoint);
  r.origin = d->convertPointFromPage(r.origin, d->editingPageForTool(const_cast<ZCKDrawShapeAppKitTool*>(this)));
  return r;
}

void ZCKDrawShapeAppKitTool::drawRect(const Rect& rect) {
  ZCKToolDelegate* d = toolDelegate();
  GraphicsContext* gc = GraphicsContext::current();
  if (!d || !gc || !m_comicViewController) return;
  // Where the page's origin falls on the canvas; moving the context there lets the path and nodes
  // draw in page coordinates.
  const Point o = d->convertPointFromPage({0, 0}, d->editingPageForTool(this));
  gc->saveGState();
  gc->translateCTM(o.x, o.y);
  ZCKDrawShapeTool::drawRect(rect);
  const float scale = m_comicViewController->zoom();
  if (m_path) {
    const auto& nodes = m_path->nodes();
    // The last node alone is passed true; it is also the one that drag bends.
    for (size_t i = 0; i < nodes.size(); ++i) drawWithScale(*nodes[i], scale, i + 1 == nodes.size());
  } else if (ZVPointIsValid(m_firstPoint)) {
    // No path exists until the second click, so a temporary node marks the first point.
    drawWithScale(*PathNode::nodeWithPoint(m_firstPoint), scale, true);
  }
  gc->restoreGState();
}

void ZCKDrawShapeAppKitTool::shapeCompleted() {
  Ref<ZCKDrawShapeAppKitTool> hold(this);
  // The base class makes the shape first; the switch follows even when it made none.
  ZCKDrawShapeTool::shapeCompleted();
  if (m_comicViewController) m_comicViewController->switchTool(nullptr);
}

void ZCKDrawShapeAppKitTool::willBeSelected() {
  ZCKDrawShapeTool::willBeSelected();
  ZCKComicView* canvas = m_comicViewController ? m_comicViewController->comicView() : nullptr;
  if (canvas) {
    canvas->insertNextResponder(this);
    if (canvas->window()) canvas->window()->invalidateCursorRectsForView(canvas);
  }
  showInfo();
}

void ZCKDrawShapeAppKitTool::willBeDeselected() {
  // Takes down what willBeSelected set up, in roughly the opposite order, with the base class last
  // here and first there.
  hideInfo();
  ZCKComicView* canvas = m_comicViewController ? m_comicViewController->comicView() : nullptr;
  if (canvas) {
    if (nextResponder()) canvas->resetNextResponder();
    if (canvas->window()) canvas->window()->invalidateCursorRectsForView(canvas);
  }
  ZCKDrawShapeTool::willBeDeselected();
}

void ZCKDrawShapeAppKitTool::showInfo() {
  // A weak reference, because observers holding the tool strongly would keep it alive and its
  // destructor could not close the palette.
  WeakRef<ZCKDrawShapeAppKitTool> weak(this);
  showToolPalette(
      this, QStringLiteral("ZCKDrawShapePalette"), m_infoWindow, m_observingWindow,
      m_comicViewController ? m_comicViewController->scrollView() : nullptr,
      [weak](const Notification& n) { if (auto t = weak.lock()) t->windowDidBecomeMain(n); },
      [weak](const Notification& n) { if (auto t = weak.lock()) t->windowDidResignMain(n); });
}

void ZCKDrawShapeAppKitTool::hideInfo() { closeToolPalette(this, m_infoWindow, m_observingWindow); }

void ZCKDrawShapeAppKitTool::closeInfoWindow(Object*) { hideInfo(); }

void ZCKDrawShapeAppKitTool::windowDidBecomeMain(const Notification&) {
  if (m_infoWindow) m_infoWindow->orderFront();
}

// Ordered out rather than closed, so that windowDidBecomeMain can bring the same window back.
void ZCKDrawShapeAppKitTool::windowDidResignMain(const Notification&) {
  if (m_infoWindow) m_infoWindow->orderOut();
}

}  // namespace vg
