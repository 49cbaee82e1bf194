/*
 * Edits the path that lettering runs along together with its scale points, which share one
 * selection: index paths starting with 0 name path nodes, those starting with 1 name scale points.
 * An Option click does not insert at once; it stores the point and opens a short menu a moment
 * later, whose two actions insert at that stored point. Resetting the cursors also replaces the
 * tracking rectangle, whose events show the pen cursor over the path's stroke. A waiting menu, the
 * tracking rectangle and a showing pen must all be cleared before the object goes.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKEditorAppKitReshapeLetteringPathAffordance.h"

#include "Dozoruzidov/ZVAppKit/Additions/ZVAppKitAdditions.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKTailHandleGeometry.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKElementEditor.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKElementEditorAppKitInterface.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Sound/ZCKLoopedSoundEffectPlayer.h"
#include "Dozoruzidov/ZVDarevEro/Model/Lettering/Lettering.h"
#include "Dozoruzidov/ZVDarevEro/Model/Path.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVAffineTransform.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/GraphicsPath.h"
#include "Platform/UI/Cursors/Cursor.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Menus/MenuItem.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

VG_DEFINE_CLASS(ZCKEditorAppKitReshapeLetteringPathAffordance)

using namespace ZCKAffordanceSupport;

ZCKEditorAppKitReshapeLetteringPathAffordance::~ZCKEditorAppKitReshapeLetteringPathAffordance() {
  // A menu still waiting to open is cancelled, so no timer stays behind for an object that no
  // longer exists.
  if (m_pendingPopup) RunLoop::cancelPerform(m_pendingPopup);
}

void ZCKEditorAppKitReshapeLetteringPathAffordance::initWithOperator(ZCKOperator* op) {
  ZCKEditorReshapeLetteringPathAffordance::initWithOperator(op);
  // The tag -1 stands for no installed rectangle, and removeAllTrackingRects() returns early on
  // it.
  m_trackingRectTag = -1;
}

// The tracking rectangle is removed through the operator's canvas and a showing pen is popped from
// the shared cursor stack, both before the base class does its own removal.
void ZCKEditorAppKitReshapeLetteringPathAffordance::willBeRemoved() {
  removeAllTrackingRects();
  if (m_showingAddCursor) {
    Cursor::pop();
    m_showingAddCursor = false;
  }
  ZCKEditorReshapeLetteringPathAffordance::willBeRemoved();
}

Size ZCKEditorAppKitReshapeLetteringPathAffordance::sizeForHandleType(int64_t) const {
  return ZCKAffordanceSupport::pathNodeHandleSize(operatorObject());
}

bool ZCKEditorAppKitReshapeLetteringPathAffordance::shouldAddNewNode() const { return optionHeld(); }
bool ZCKEditorAppKitReshapeLetteringPathAffordance::keepControlPointsSymmetric() const { return optionHeld(); }
// Colinear is the normal state, and Command switches it off while held, unlike the Option
// questions above, which switch something on.
bool ZCKEditorAppKitReshapeLetteringPathAffordance::keepControlPointsColinear() const { return !commandHeld(); }

// ---- Insertion menu ---------------------------------------------------------------------

bool ZCKEditorAppKitReshapeLetteringPathAffordance::addNewNode(Point p) {
  // Kept in the operator's unrotated coordinates, as the insertion needs it; only the menu's
  // position below is rotated to the page.
  m_insertPoint = p;
  // A second call before the menu opens replaces the first: calls at 0 and 0.05 seconds give one
  // menu, at 0.15 seconds, and the insertion uses the later point.
  if (m_pendingPopup) RunLoop::cancelPerform(m_pendingPopup);
  ZCKOperator* op = operatorObject();
  const Point pagePoint = op ? op->rotatePointFromOperator(p) : p;
  // The delayed call holds only a weak reference, so waiting for the menu does not keep the
  // affordance alive.
  WeakRef<ZCKEditorAppKitReshapeLetteringPathAffordance> weak(this);
  m_pendingPopup = RunLoop::performAfterDelay(0.1, [weak, pagePoint] {
    if (auto self = weak.lock()) {
      // Zero means that nothing is pending. It is cleared before the menu opens, so a later
      // addNewNode() or the destructor does not cancel a call that has already run.
      self->m_pendingPopup = 0;
      self->popupMenuAtPoint(pagePoint);
    }
  });
  // Reports true although no node exists yet; the node comes only if a menu item is chosen.
  return true;
}

void ZCKEditorAppKitReshapeLetteringPathAffordance::popupMenuAtPoint(Point pagePoint) {
  ZCKOperator* op = operatorObject();
  auto* e = dynamic_cast<ZCKElementEditor*>(op);
  ZCKElementEditorAppKitInterface* iface = appKitInterface(op);
  View* canvas = iface ? iface->comicView() : nullptr;
  // Without an editor or a canvas there is no place to open the menu, and the request is dropped.
  if (!e || !canvas) return;
  menu()->popUpAtPointInView(iface->convertPointFromPage(pagePoint, e->page()), canvas);
}

// Builds a new menu each time. The action names must match the selectors under which addPathNode
// and addScaleNode are registered, and this object is the target because it holds the insertion
// point.
Ref<Menu> ZCKEditorAppKitReshapeLetteringPathAffordance::menu() {
  Ref<Menu> m = Menu::create();
  const std::pair<const char*, const char*> items[] = {{"Add Path Node", "addPathNode:"}, {"Add Scale Node", "addScaleNode:"}};
  for (const auto& [title, action] : items) {
    Ref<MenuItem> item = MenuItem::create(Bundle::localizedString(QString::fromLatin1(title)), QString::fromLatin1(action));
    item->setTarget(this);
    item->setRepresentedObject(Value(Ref<Object>(lettering())));
    m->addItem(item.get());
  }
  return m;
}

// Both actions ignore the sender and use the point stored by addNewNode(), not the place where the
// menu item was clicked.
void ZCKEditorAppKitReshapeLetteringPathAffordance::addPathNode(Object*) { addNewPathNode(m_insertPoint); }
void ZCKEditorAppKitReshapeLetteringPathAffordance::addScaleNode(Object*) { addNewScaleNode(m_insertPoint); }

// ---- Drawing ----------------------------------------------------------------------------

void ZCKEditorAppKitReshapeLetteringPathAffordance::strokePath(MutablePath* path) {
  GraphicsContext* gc = GraphicsContext::current();
  if (!gc || !path) return;
  gc->saveGState();
  gc->setStrokeColor({0.5, 0.5, 0.5, 0.5});
  path->bezierPath()->stroke();
  gc->restoreGState();
}

// Fills first and strokes second, so the outline lies on top of the fill. A selected handle is
// teal with a black outline, an unselected one white with a teal outline.
void ZCKEditorAppKitReshapeLetteringPathAffordance::drawHandlePath(const GraphicsPath& path, bool selected) {
  GraphicsContext* gc = GraphicsContext::current();
  if (!gc) return;
  const RGBAColor teal{0.19, 0.69, 0.78, 1};
  gc->setFillColor(selected ? teal : RGBAColor{1, 1, 1, 1});
  gc->beginPath();
  gc->addPath(path);
  gc->fillPath();
  gc->setStrokeColor(selected ? RGBAColor{0, 0, 0, 1} : teal);
  // The path is added again because filling uses up the context's current path; without this the
  // stroke would have nothing to draw.
  gc->beginPath();
  gc->addPath(path);
  gc->strokePath();
}

// Joins the midpoints of the handle rectangle's four sides: a rectangle at 0, 0 of 8 by 8 gives
// the corners (4, 0), (8, 4), (4, 8) and (0, 4).
void ZCKEditorAppKitReshapeLetteringPathAffordance::drawScaleLocationHandleAtPoint(Point p, bool selected) {
  const Rect r = rectForHandleTypeAtPoint(ScaleLocation, p);
  const double midX = r.origin.x + r.size.width / 2, midY = r.origin.y + r.size.height / 2;
  GraphicsPath diamond;
  diamond.moveToPoint({midX, r.origin.y});
  diamond.addLineToPoint({r.origin.x + r.size.width, midY});
  diamond.addLineToPoint({midX, r.origin.y + r.size.height});
  diamond.addLineToPoint({r.origin.x, midY});
  diamond.closeSubpath();
  drawHandlePath(diamond, selected);
}

// The top is the edge with the smaller y, as on a canvas whose y grows downwards. For a 10 by 10
// rectangle at 0, 0, pointing up gives (0, 10), (10, 10), (5, 0), and pointing down gives (0, 0),
// (10, 0), (5, 10).
static GraphicsPath letteringScaleTriangleInRect(const Rect& r, bool pointingUp) {
  GraphicsPath t;
  const double top = r.origin.y, bottom = r.origin.y + r.size.height, midX = r.origin.x + r.size.width / 2;
  t.moveToPoint({r.origin.x, pointingUp ? bottom : top});
  t.addLineToPoint({r.origin.x + r.size.width, pointingUp ? bottom : top});
  t.addLineToPoint({midX, pointingUp ? top : bottom});
  t.closeSubpath();
  return t;
}

void ZCKEditorAppKitReshapeLetteringPathAffordance::drawTopScaleMagnitudeHandleAtPoint(Point p, bool selected) {
  drawHandlePath(letteringScaleTriangleInRect(rectForHandleTypeAtPoint(ScaleMagnitude, p), true), selected);
}

void ZCKEditorAppKitReshapeLetteringPathAffordance::drawBottomScaleMagnitudeHandleAtPoint(Point p, bool selected) {
  drawHandlePath(letteringScaleTriangleInRect(rectForHandleTypeAtPoint(ScaleMagnitude, p), false), selected);
}

void ZCKEditorAppKitReshapeLetteringPathAffordance::drawScaleMagnitudeHandlesForNode(const PathNode* node, bool) {
  GraphicsContext* gc = GraphicsContext::current();
  if (!gc || !node) return;
  // The connecting line is drawn before the triangles, so they cover its ends.
  gc->setStrokeColor({0.33, 0.33, 0.33, 1});
  gc->beginPath();
  gc->moveToPoint(node->controlPoint1());
  gc->addLineToPoint(node->controlPoint2());
  gc->strokePath();
  // The magnitude handles always show in the unselected colours.
  drawTopScaleMagnitudeHandleAtPoint(node->controlPoint1(), false);
  drawBottomScaleMagnitudeHandleAtPoint(node->controlPoint2(), false);
}

void ZCKEditorAppKitReshapeLetteringPathAffordance::drawScaleHandle(Point value, bool selected, bool moveable) {
  // The scale value is turned into a temporary node: its location carries the diamond, and its two
  // control points carry the upper and lower magnitude triangles. The cursor rectangles use the
  // same conversion, so they match what is drawn.
  Ref<MutablePathNode> node = pathNodeForScaleValue(value);
  drawScaleMagnitudeHandlesForNode(node.get(), selected);
  // A scale point that cannot move along the path gets no diamond, only its magnitude handles.
  if (moveable) drawScaleLocationHandleAtPoint(node->location(), selected);
}

void ZCKEditorAppKitReshapeLetteringPathAffordance::drawHandles() {
  GraphicsContext* gc = GraphicsContext::current();
  Lettering* l = lettering();
  if (!gc || !l) return;
  gc->saveGState();
  // Dividing by the zoom keeps lines equally thin on screen: at zoom 2 the width is 0.25, which
  // appears as 0.5.
  gc->setLineWidth(0.5 / zoomForOperator(operatorObject()));
  const auto& scales = l->scalePoints();
  // Scale handles are drawn first, so where the two overlap the path nodes lie on top.
  for (size_t i = 0; i < scales.size(); ++i) drawScaleHandle(scales[i], indexPathIsSelected({1, i}), scaleIndexIsMoveable(i));
  if (Ref<MutablePath> path = reshapingPath()) {
    const auto& nodes = path->nodes();
    for (size_t n = 0; n < nodes.size(); ++n)
      ZCKAffordanceSupport::drawPathNode(operatorObject(), nodes[n].get(), indexPathIsSelected({0, n}));
  }
  gc->restoreGState();
}

// ---- Cursors and tracking ---------------------------------------------------------------

void ZCKEditorAppKitReshapeLetteringPathAffordance::resetCursorRects() {
  resetReshapingCursorRects();
  resetScalePointsCursorRects();
  // Removal has to come before building, since the new tag overwrites the old one and the earlier
  // rectangle could then no longer be removed.
  removeAllTrackingRects();
  buildAllTrackingRects();
}

void ZCKEditorAppKitReshapeLetteringPathAffordance::resetReshapingCursorRects() {
  Ref<MutablePath> path = reshapingPath();
  if (!path) return;
  const auto& nodes = path->nodes();
  for (size_t n = 0; n < nodes.size(); ++n)
    ZCKAffordanceSupport::addCursorRectsForPathNode(operatorObject(), nodes[n].get(), indexPathIsSelected({0, n}));
}

void ZCKEditorAppKitReshapeLetteringPathAffordance::resetScalePointsCursorRects() {
  ZCKOperator* op = operatorObject();
  ZCKElementEditorAppKitInterface* iface = appKitInterface(op);
  Lettering* l = lettering();
  if (!op || !iface || !l) return;
  auto add = [&](Rect r, Ref<Cursor> cursor) {
    if (!cursor) return;
    // Cursor rectangles are upright, so for turned lettering each one becomes the bounds of the
    // rotated handle, somewhat larger than the handle itself at a slant.
    if (op->editingAngle() != 0) r = ZVBoundsOfRotatedRectAroundPoint(op->editingAngle(), op->editingCenter(), r);
    iface->addCursorRect(r, cursor.get());
  };
  const auto& scales = l->scalePoints();
  for (size_t i = 0; i < scales.size(); ++i) {
    Ref<MutablePathNode> node = pathNodeForScaleValue(scales[i]);
    // The first and last scale points get no horizontal cursor: of four points, only indexes 1 and
    // 2 do. Their magnitude handles still get the vertical one.
    if (i != 0 && i + 1 != scales.size()) add(rectForHandleTypeAtPoint(ScaleLocation, node->location()), resizeHorizontalCursor());
    add(rectForHandleTypeAtPoint(ScaleMagnitude, node->controlPoint1()), resizeVerticalCursor());
    add(rectForHandleTypeAtPoint(ScaleMagnitude, node->controlPoint2()), resizeVerticalCursor());
  }
}

void ZCKEditorAppKitReshapeLetteringPathAffordance::buildAllTrackingRects() {
  ZCKOperator* op = operatorObject();
  auto* e = dynamic_cast<ZCKElementEditor*>(op);
  ZCKElementEditorAppKitInterface* iface = appKitInterface(op);
  View* canvas = iface ? iface->comicView() : nullptr;
  Rect r = extent();
  // When there is nothing to track the tag keeps its value of -1 from the removal before.
  if (!e || !canvas || RectIsNull(r)) return;
  // The bounds of the rotated extent enclose the whole turned element, so enter events also come
  // in the corners beside it; mouseMoved() makes the exact test.
  if (op->editingAngle() != 0) r = ZVBoundsOfRotatedRectAroundPoint(op->editingAngle(), op->editingCenter(), r);
  m_trackingRectTag = canvas->addTrackingRect(iface->convertRectFromPage(r, e->page()), this, nullptr, false);
}

void ZCKEditorAppKitReshapeLetteringPathAffordance::removeAllTrackingRects() {
  if (m_trackingRectTag == -1) return;
  ZCKElementEditorAppKitInterface* iface = appKitInterface(operatorObject());
  if (View* canvas = iface ? iface->comicView() : nullptr) canvas->removeTrackingRect(m_trackingRectTag);
  // Reset even when no canvas could be reached, so the old tag is not used again.
  m_trackingRectTag = -1;
}

void ZCKEditorAppKitReshapeLetteringPathAffordance::mouseEntered(Event&) {
  ZVLogDebug("mouseEntered:");
  // The member passed here goes to the restoring call in mouseExited() as well, so that
  // mouse-moved events return to their setting from before the entry.
  startAcceptingMouseMoved(operatorObject(), m_alreadyAcceptingMouseMoved);
}

void ZCKEditorAppKitReshapeLetteringPathAffordance::mouseMoved(Event& event) {
  ZVLogDebug("mouseMoved:");
  ZCKOperator* op = operatorObject();
  auto* e = dynamic_cast<ZCKElementEditor*>(op);
  ZCKElementEditorAppKitInterface* iface = appKitInterface(op);
  View* canvas = iface ? iface->comicView() : nullptr;
  Lettering* l = lettering();
  // Stays false when Option is up or the editor, canvas, lettering or layout path is missing, so
  // each of these cases also takes down a pen that is showing.
  bool over = false;
  if (optionKeyIsDown(event) && e && canvas && l && l->layoutPath()) {
    const Point pagePoint = iface->convertPointToPage(locationInView(event, canvas), e->page());
    // Tests the stroke and not the enclosed area, with the page point first converted to the
    // lettering's own coordinates.
    over = l->layoutPath()->isStrokeHitByPoint(l->convertPointToElement(pagePoint));
  }
  // The flag makes both branches act on a change only: further moves along the stroke do not push
  // the pen again, and moves away from it do not pop twice.
  if (over && !m_showingAddCursor) {
    if (Ref<Cursor> pen = penAddCursor()) pen->push();
    ZVLogDebug("showing the pen cursor");
    m_showingAddCursor = true;
  } else if (!over && m_showingAddCursor) {
    Cursor::pop();
    ZVLogDebug("hiding the pen cursor");
    m_showingAddCursor = false;
  }
}

void ZCKEditorAppKitReshapeLetteringPathAffordance::mouseExited(Event&) {
  ZVLogDebug("mouseExited:");
  Cursor::arrowCursor()->set();
  restoreAcceptingMouseMoved(operatorObject(), m_alreadyAcceptingMouseMoved);
}

// ---- Drag sound -------------------------------------------------------------------------

void ZCKEditorAppKitReshapeLetteringPathAffordance::beginDrag(Point p) {
  ZCKEditorReshapeLetteringPathAffordance::beginDrag(p);
  // The loop started here runs until endDrag(), which must therefore follow every beginDrag().
  startDragSound(ZCKSoundEffectResizing);
}

void ZCKEditorAppKitReshapeLetteringPathAffordance::endDrag(Point p) {
  stopDragSound();
  ZCKEditorReshapeLetteringPathAffordance::endDrag(p);
  // Comes after the base class has ended the drag, so that the rectangles are rebuilt from the
  // final node positions; resetCursorRects() then renews the tracking rectangle too.
  ZCKAffordanceSupport::invalidateCursorRects(operatorObject());
}

}  // namespace vg
