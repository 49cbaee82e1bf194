/*
 * Cuts the panels of the edited page in two along a line dragged by the user. mouseDown runs its
 * own event loop and feeds hit, drag and endDrag, which take the state from Idle through Pressed
 * to Dragging and back; endDrag hands a long enough line to splitPanels. That asks
 * ZCKSplitPanelOutline for a panel's two new outlines, gives one to a copy and the other to the
 * panel itself. Both ends of the line are kept in page coordinates, so the press handlers convert
 * from the view first, while extent and drawRect convert back.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Tools/ZCKSplitPanelTool.h"

#include <cmath>

#include "Dozoruzidov/ZVAppKit/Additions/ZVAppKitAdditions.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/View/ZCKComicView.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVPathIntersections.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/UI/Cursors/Cursor.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Events/EventSource.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

VG_DEFINE_CLASS(ZCKSplitPanelTool)

namespace {

// Lines shorter than this cut nothing.
constexpr double MinimumCutLength = 5;
// The line locks to a multiple of 45 degrees within this many.
constexpr double SnapDegrees = 3;

constexpr double Pi = 3.14159265358979323846;

// Positions along the outline (element index + parameter) of a cut line's two
// meetings with it; none unless there are exactly two.
std::optional<std::pair<double, double>> crossings(const ZVBezierPath& outline, const ZVBezierPath& cut) {
  const OABezierPathIntersectionList list = outline.allIntersectionsWithPath(&cut);
  // A line that ends inside the panel meets the outline once, and one across a concave outline can
  // meet it four times; both leave the panel whole.
  if (list.count != 2) return std::nullopt;
  const OABezierPathIntersectionHalf& a = list.intersections[0].left;
  const OABezierPathIntersectionHalf& b = list.intersections[1].left;
  // Segment 2 at parameter 0.25 becomes 2.25. The two positions are not sorted, so the first can
  // be the larger; farPiece copes with that.
  return std::make_pair(a.segment + a.parameter, b.segment + b.parameter);
}

// The part of the outline running forward from `from` to `to` (wrapping past its end)
// that lies on the side of the line through `origin` that `normal` points to, closed
// along the line; none when it is empty or too short to be a shape.
Ref<ZVBezierPath> farPiece(const ZVBezierPath& outline, std::pair<double, double> at, Point origin, Point normal) {
  const auto [p0, p1] = at;
  if (p0 == p1) return nullptr;
  const double n = double(outline.elementCount());
  // A point inside the forward part from p0 to p1 tells its side: the two parts meet
  // the line only at their ends.
  double middle = (p0 + p1 + (p0 > p1 ? n : 0)) / 2;
  // With 5 elements, p0 = 3.5 and p1 = 1.5 the forward part wraps: (3.5 + 1.5 + 5) / 2 = 5, which
  // is brought back to 0.
  if (middle >= n) middle -= n;
  const Point inside = outline.bezierPathFromTo(float(p0), float(middle))->currentPoint();
  // The dot product with the normal is positive on the wanted side. Otherwise the wanted piece is
  // the other way round the outline, from p1 to p0.
  const double side = (inside.x - origin.x) * normal.x + (inside.y - origin.y) * normal.y;
  Ref<ZVBezierPath> piece = side > 0 ? outline.bezierPathFromTo(float(p0), float(p1))
                                     : outline.bezierPathFromTo(float(p1), float(p0));
  if (!piece || piece->isEmpty()) return nullptr;
  if (!piece->isClosed()) piece->closePath();
  return piece->elementCount() < 2 ? nullptr : piece;
}

}  // namespace

// Shifts the drawn line by the gutter to both sides and keeps what lies beyond each shifted line,
// so the gap is twice the gutter wide. A drag from (0, 0) to (10, 0) has the normal (0, -1); with
// a gutter of 5 the cuts run at y = -5 and y = 5, pieceA lying beyond the first and pieceB beyond
// the second.
ZCKPanelSplit ZCKSplitPanelOutline(const Panel& panel, Point start, Point end, double gutter) {
  ZCKPanelSplit split;
  const Point s = panel.convertPointToElement(start), e = panel.convertPointToElement(end);
  const Point d{e.x - s.x, e.y - s.y};
  Point n{d.y, -d.x};
  if (const double length = std::hypot(n.x, n.y); length > 0) n = {n.x / length, n.y / length};
  const Point o{n.x * gutter, n.y * gutter};
  Ref<ZVBezierPath> outline = panel.outlinePath();
  if (!outline || outline->isEmpty()) return split;
  Ref<ZVBezierPath> line1 = ZVBezierPath::bezierPathWithLineFromTo({s.x + o.x, s.y + o.y}, {e.x + o.x, e.y + o.y});
  Ref<ZVBezierPath> line2 = ZVBezierPath::bezierPathWithLineFromTo({s.x - o.x, s.y - o.y}, {e.x - o.x, e.y - o.y});
  const auto at1 = crossings(*outline, *line1), at2 = crossings(*outline, *line2);
  // Both shifted lines must cross the outline. If one misses, as near a panel's edge, neither
  // piece is set and splitPanels leaves the panel alone.
  if (!at1 || !at2) return split;
  split.pieceA = farPiece(*outline, *at1, {s.x + o.x, s.y + o.y}, n);
  split.pieceB = farPiece(*outline, *at2, {s.x - o.x, s.y - o.y}, {-n.x, -n.y});
  return split;
}

Ref<ZCKSplitPanelTool> ZCKSplitPanelTool::create(ZCKComicViewController* controller) {
  auto tool = make<ZCKSplitPanelTool>();
  tool->initWithComicViewController(controller);
  return tool;
}

void ZCKSplitPanelTool::initWithComicViewController(ZCKComicViewController* controller) {
  m_comicViewController = controller;
  setDelegate(controller);
}

Page* ZCKSplitPanelTool::editingPage() const {
  ZCKToolDelegate* d = toolDelegate();
  return d ? d->editingPageForTool(const_cast<ZCKSplitPanelTool*>(this)) : nullptr;
}

// Null unless dragging, since the second point belongs to the current press only after the first
// drag step.
Rect ZCKSplitPanelTool::currentFrame() const {
  return m_drawingState == Dragging ? ZVMakeRectFromPoints(m_firstPoint, secondPoint()) : RectNull;
}

void ZCKSplitPanelTool::findStart(Point* start, Point* end) const {
  if (start) *start = m_firstPoint;
  if (end) *end = secondPoint();
}

bool ZCKSplitPanelTool::hit(Point point) {
  if (m_drawingState != Idle) return false;
  m_firstPoint = convertPointToPage(point, editingPage());
  m_drawingState = Pressed;
  setNeedsDisplay();
  return true;
}

bool ZCKSplitPanelTool::drag(Point point) {
  // Requested before and after the change, because extent depends on the state and the second
  // point: the old area needs redrawing as well as the new one.
  setNeedsDisplay();
  setSecondPoint(snapSecondPoint(convertPointToPage(point, editingPage())));
  m_drawingState = Dragging;
  setNeedsDisplay();
  return true;
}

bool ZCKSplitPanelTool::endDrag(Point point) {
  setNeedsDisplay();
  // A press released without a drag step is still Pressed and cuts nothing.
  if (m_drawingState == Dragging) {
    setSecondPoint(snapSecondPoint(convertPointToPage(point, editingPage())));
    if (ZVDistanceBetweenPoints(m_firstPoint, secondPoint()) > MinimumCutLength) splitPanels();
  }
  m_drawingState = Idle;
  setNeedsDisplay();
  return true;
}

bool ZCKSplitPanelTool::cancelDrag(Point) {
  setNeedsDisplay();
  m_drawingState = Idle;
  return true;
}

Point ZCKSplitPanelTool::snapSecondPoint(Point point) const {
  // Two equal points have no direction to lock.
  if (point == m_firstPoint) return point;
  const double a = ZVAngleBetweenPoints(m_firstPoint, point) - 90;
  const double o = std::round(a / 45) * 45;
  if (!(std::abs(a - o) < SnapDegrees)) return point;
  const double distance = ZVDistanceBetweenPoints(m_firstPoint, point);
  const double radians = o * Pi / 180;
  return {m_firstPoint.x + distance * std::cos(radians), m_firstPoint.y + distance * std::sin(radians)};
}

Rect ZCKSplitPanelTool::hitRectForPoint(Point point) const {
  ZCKToolDelegate* d = toolDelegate();
  const double s = d ? d->drawingScaleForTool(const_cast<ZCKSplitPanelTool*>(this)) : 1;
  // Divided by the zoom to keep its size on screen: at scale 2 the side is 10 page units. A scale
  // of zero or less counts as 1.
  const double side = 20 / (s > 0 ? s : 1);
  return ZVMakeRectFromCenterAndSize(point, {side, side});
}

Rect ZCKSplitPanelTool::extent() const {
  Rect r = RectNull;
  // The negative inset grows the frame by 10 on each side, so a level or upright line, whose frame
  // has no height or width, still gets an area that covers its stroke.
  if (m_drawingState == Dragging) r = RectInset(currentFrame(), -10, -10);
  else if (ZVPointIsValid(m_firstPoint)) r = hitRectForPoint(m_firstPoint);
  if (RectIsNull(r)) return r;
  // Only the origin is converted, matching drawRect, which shifts to the page's origin without
  // scaling.
  r.origin = convertPointFromPage(r.origin, editingPage());
  return r;
}

void ZCKSplitPanelTool::splitPanels() {
  Page* page = editingPage();
  Comic* comic = page ? dynamic_cast<Comic*>(page->comic()) : nullptr;
  if (!page || !comic) return;
  Point start, end;
  findStart(&start, &end);
  const double gutter = panelGutter();
  // The panels as they are now: the new parts are not cut again.
  const std::vector<Panel*> panels = page->panels();
  for (Panel* panel : panels) {
    // Keeps the panel alive while the comic's elements are changed around it.
    Ref<Panel> hold(panel);
    const ZCKPanelSplit split = ZCKSplitPanelOutline(*panel, start, end, gutter);
    if (split.pieceA) {
      // The copy is made and placed before the panel takes pieceB, because both the copy and the
      // conversion of pieceA's centre need the panel's old outline and position.
      Ref<Panel> part = dynamicCast<Panel>(panel->copy());
      Assembly* owner = panel->owner();
      if (part && owner) {
        part->replacePath(split.pieceA.get());
        part->updateGeometry();
        part->moveToPointWithSubElements(panel->convertPointFromElement(ZVCenterOfRect(split.pieceA->bounds())), false);
        // The copy goes in at the panel's own index to stay next to it in the stacking order; a
        // panel its owner does not find puts the copy at 0.
        const size_t index = owner->zOrderIndexOfElement(panel);
        comic->addElementToAssemblyAtIndex(part.get(), owner, index == Assembly::NotFound ? 0 : index);
      }
    }
    if (split.pieceB) {
      // Worked out before replacePath and updateGeometry, since the piece is still in the
      // coordinates of the panel as it was. Moving to this centre afterwards keeps the piece where
      // it was cut.
      const Point centre = panel->convertPointFromElement(ZVCenterOfRect(split.pieceB->bounds()));
      panel->replacePath(split.pieceB.get());
      panel->updateGeometry();
      panel->moveToPointWithSubElements(centre, false);
    }
  }
}

void ZCKSplitPanelTool::drawRect(const Rect&) {
  GraphicsContext* gc = GraphicsContext::current();
  ZCKToolDelegate* d = toolDelegate();
  if (!gc || !d || m_drawingState != Dragging) return;
  const double s = d->drawingScaleForTool(this) > 0 ? d->drawingScaleForTool(this) : 1;
  const Point origin = convertPointFromPage({0, 0}, editingPage());
  gc->saveGState();
  gc->translateCTM(origin.x, origin.y);
  // Width and dashes are divided by the zoom, so at scale 2 the line is 0.5 wide with dashes of
  // 2.5 and looks the same on screen.
  gc->setLineWidth(1 / s);
  const auto stroke = [&] {
    gc->beginPath();
    gc->moveToPoint(m_firstPoint);
    gc->addLineToPoint(secondPoint());
    gc->strokePath();
  };
  // A solid white line goes under the black dashes, so the cut shows on dark and light artwork
  // alike.
  gc->setStrokeColor({1, 1, 1, 1});
  stroke();
  const double dash[2] = {5 / s, 5 / s};
  gc->setLineDash(0, dash, 2);
  gc->setStrokeColor({0, 0, 0, 1});
  stroke();
  gc->restoreGState();
}

// On the canvas.

void ZCKSplitPanelTool::mouseDown(Event& event) {
  // finish switches the controller away from this tool, and the nested event loop can run other
  // code; this reference keeps the tool alive until the method returns.
  Ref<ZCKSplitPanelTool> hold(this);
  ZCKComicViewController* c = m_comicViewController;
  ZCKComicView* canvas = c ? c->comicView() : nullptr;
  if (!canvas) return;
  Ref<ZCKComicView> holdCanvas(canvas);
  const Point down = locationInView(event, canvas);
  Page* page = c->pageAtPoint(down);
  if (!page) return finish();
  // Must come before hit, which converts the point with the editing page.
  c->switchEditingPage(page);
  if (!hit(down)) return;
  Ref<Event> last;
  // Takes over drags and releases until the button goes up. The last event is kept because its
  // position ends the cut. The tool stays selected afterwards, so another cut can follow.
  for (;;) {
    Ref<Event> next = EventSource::shared().nextEvent(eventMaskFor(EventType::LeftMouseDragged) |
                                                      eventMaskFor(EventType::LeftMouseUp));
    if (!next) break;
    last = next;
    if (next->type() == EventType::LeftMouseUp) break;
    drag(locationInView(*next, canvas));
  }
  // A window closed during the drag (its loop ends with a made-up release) cuts nothing.
  if (!last || last->isSynthetic() || !canvas->window()) cancelDrag(down);
  else endDrag(locationInView(*last, canvas));
}

void ZCKSplitPanelTool::keyDown(Event& event) {
  const QString keys = event.charactersIgnoringModifiers();
  // Character 27 is Escape; other keys go on to the base class.
  if (!keys.isEmpty() && keys.front() == QChar(27)) return cancelOperation(this);
  ZCKCoreGraphicsTool::keyDown(event);
}

void ZCKSplitPanelTool::cancelOperation(Object*) {
  // Resets the press before the tool is switched away. cancelDrag ignores its point, so an invalid
  // one will do.
  cancelDrag(ZVPointInvalid);
  finish();
}

void ZCKSplitPanelTool::finish() {
  if (m_comicViewController) m_comicViewController->switchTool(nullptr);
}

void ZCKSplitPanelTool::resetCursorRects() {
  ZCKComicView* canvas = m_comicViewController ? m_comicViewController->comicView() : nullptr;
  if (canvas) canvas->addCursorRect(canvas->visibleRect(), Cursor::crosshairCursor().get());
}

void ZCKSplitPanelTool::willBeSelected() {
  ZCKCoreGraphicsTool::willBeSelected();
  ZCKComicView* canvas = m_comicViewController ? m_comicViewController->comicView() : nullptr;
  if (!canvas) return;
  // Puts the tool in the canvas's responder chain, so that keys such as Escape can reach keyDown.
  canvas->insertNextResponder(this);
  // Makes the window ask for cursor areas again, which brings in the crosshair; willBeDeselected
  // does the same to drop it.
  if (canvas->window()) canvas->window()->invalidateCursorRectsForView(canvas);
}

void ZCKSplitPanelTool::willBeDeselected() {
  ZCKComicView* canvas = m_comicViewController ? m_comicViewController->comicView() : nullptr;
  if (canvas) {
    // Taken out of the chain only if it has a next responder, that is, if it was put in. The base
    // class is told last, the reverse of willBeSelected.
    if (nextResponder()) canvas->resetNextResponder();
    if (canvas->window()) canvas->window()->invalidateCursorRectsForView(canvas);
  }
  ZCKCoreGraphicsTool::willBeDeselected();
}

}  // namespace vg
