/*
 * Draws the smart handle with its cursor and, for a single star or polygon, runs a floating
 * palette whose slider is bound to the shape's point count. The palette appears when the
 * affordance gets its operator and goes when the affordance is removed or destroyed. While it is
 * open, m_palette and m_smartView are both held, and the slider's binding must be taken off before
 * they are released. A drag on the handle is left to the base class, after which the cursor
 * rectangles are invalidated.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKEditorAppKitSmartShapeAffordance.h"

#include "Dozoruzidov/ZVAppKit/Additions/ZVAppKitAdditions.h"
#include "Dozoruzidov/ZVAppKit/Windows/ZVFloatingWindow.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKTailHandleGeometry.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKElementEditor.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKElementEditorAppKitInterface.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Shape.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVAffineTransform.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/GraphicsPath.h"
#include "Platform/UI/Controls/Slider.h"
#include "Platform/UI/Controls/TextField.h"
#include "Platform/UI/Cursors/Cursor.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

VG_DEFINE_CLASS(ZCKEditorAppKitSmartShapeAffordance)

ZCKEditorAppKitSmartShapeAffordance::~ZCKEditorAppKitSmartShapeAffordance() { hidePaletteIfVisible(); }

void ZCKEditorAppKitSmartShapeAffordance::initWithOperator(ZCKOperator* op) {
  ZCKEditorSmartShapeAffordance::initWithOperator(op);
  // Runs after the base class has received the operator, because the palette is chosen from the
  // editor and its shape.
  displayPaletteIfNeeded();
}

void ZCKEditorAppKitSmartShapeAffordance::willBeRemoved() {
  // The destructor calls this again; with m_palette already null the second call returns at once.
  hidePaletteIfVisible();
  ZCKEditorSmartShapeAffordance::willBeRemoved();
}

void ZCKEditorAppKitSmartShapeAffordance::draw() {
  GraphicsContext* gc = GraphicsContext::current();
  const Rect r = rectForSmartShapeHandle(0);
  // An empty rectangle means there is no handle to show. The cursor code makes the same test, so
  // no crosshair appears where nothing is drawn.
  if (!gc || r.size.width <= 0) return;
  GraphicsPath oval;
  oval.addEllipseInRect(r);
  gc->saveGState();
  gc->setLineWidth(1 / ZCKAffordanceSupport::zoomForOperator(operatorObject()));
  gc->setFillColor({1, 1, 1, 1});
  gc->beginPath();
  gc->addPath(oval);
  gc->fillPath();
  gc->setStrokeColor({0, 0, 0, 1});
  gc->beginPath();
  gc->addPath(oval);
  gc->strokePath();
  gc->restoreGState();
}

void ZCKEditorAppKitSmartShapeAffordance::resetCursorRects() {
  ZCKOperator* op = operatorObject();
  ZCKElementEditorAppKitInterface* iface = ZCKAffordanceSupport::appKitInterface(op);
  Rect r = rectForSmartShapeHandle(0);
  if (!op || !iface || r.size.width <= 0) return;
  if (op->editingAngle() != 0) r = ZVBoundsOfRotatedRectAroundPoint(op->editingAngle(), op->editingCenter(), r);
  iface->addCursorRect(r, Cursor::crosshairCursor().get());
}

// ---- Palette ----------------------------------------------------------------------------

Shape* ZCKEditorAppKitSmartShapeAffordance::selectedShape() const { return m_palette ? shape() : nullptr; }

void ZCKEditorAppKitSmartShapeAffordance::displayPaletteIfNeeded() {
  ZCKElementEditor* e = editor();
  ZCKElementEditorDelegate* d = e ? e->elementEditorDelegate() : nullptr;
  // No palette for a multiple or a temporary selection, nor without a delegate to ask. An open
  // palette also stops here, so repeated calls don't build a second one.
  if (!d || d->isMultipleSelectionForElementEditor(e) || d->isSelectionTemporaryForElementEditor(e) || m_palette) return;
  Shape* s = shape();
  if (s && (s->type() == Shape::Star || s->type() == Shape::Polygon)) displayPaletteNamed(QStringLiteral("ZCKShapePalette"));
}

void ZCKEditorAppKitSmartShapeAffordance::displayPaletteNamed(const QString&) {
  ZCKElementEditor* e = editor();
  ZCKElementEditorAppKitInterface* iface = ZCKAffordanceSupport::appKitInterface(e);
  View* canvas = iface ? iface->comicView() : nullptr;
  Window* above = canvas ? canvas->window() : nullptr;
  Shape* s = shape();
  // A window can only have come through the interface and its canvas, so this test covers the
  // later uses of both.
  if (!e || !above || !s) return;
  // The palette's content: the number of points of the shape, bound to it.
  m_smartView = View::create(makeRect(0, 0, 200, 34));
  Ref<TextField> label = TextField::labelWithString(Bundle::localizedString(QStringLiteral("Points")));
  label->setFrame(makeRect(8, 8, 50, 18));
  m_smartView->addSubview(label.get());
  Ref<Slider> count = Slider::create(makeRect(60, 6, 132, 22), 3, 20, s->count());
  // One tick for each whole value from 3 to 20, which makes 18. As only tick values are allowed,
  // the slider can't give a fraction of a point. A change of the range needs a new tick count.
  count->setNumberOfTickMarks(18);
  count->setAllowsTickMarkValuesOnly(true);
  count->setContinuous(true);
  // Ties the slider to the shape's count while the palette is open; with continuous set, the shape
  // follows during the slide. hidePaletteIfVisible takes the binding off.
  count->bind(QStringLiteral("value"), s, QStringLiteral("count"));
  m_smartView->addSubview(count.get());
  m_palette = ZVFloatingWindow::create(m_smartView->bounds(), above);
  m_palette->setContentView(m_smartView.get());
  // Under the shape: the bottom centre of the handles' extent, page to view to window
  // to screen; the palette's lower edge 40 points lower.
  const Rect x = extent();
  // Page y runs downwards, so adding the height gives the lower edge: an extent at (100, 50) sized
  // 80 by 60 gives (140, 110).
  const Point bottom{x.origin.x + x.size.width / 2, x.origin.y + x.size.height};
  const Point inWindow = canvas->convertPointToView(iface->convertPointFromPage(bottom, e->page()), nullptr);
  const Point onScreen = zvConvertBaseToScreen(above, inWindow);
  const Rect frame = m_palette->frame();
  // Half the width is taken off to centre the palette under that point. Screen y runs upwards, so
  // subtracting moves it down: with a frame 34 high, the top edge lies 6 points below the shape.
  m_palette->setFrameOrigin({onScreen.x - frame.size.width / 2, onScreen.y - 40});
  m_palette->orderFront();
}

// The member is cleared first, so a call that comes back here during the close finds nothing to
// do, while the local reference keeps the window alive until the end. The bindings go before the
// window closes, so the slider is no longer tied to the shape while it is taken down.
void ZCKEditorAppKitSmartShapeAffordance::hidePaletteIfVisible() {
  if (!m_palette) return;
  Ref<ZVFloatingWindow> palette = m_palette;
  m_palette = nullptr;
  if (m_smartView) removeSubviewBindings(m_smartView.get());
  palette->close();
  m_smartView = nullptr;
}

void ZCKEditorAppKitSmartShapeAffordance::endDrag(Point p) {
  ZCKEditorSmartShapeAffordance::endDrag(p);
  // The smart handle may have moved with the drag, so its crosshair rectangle is out of date.
  ZCKAffordanceSupport::invalidateCursorRects(operatorObject());
}

}  // namespace vg
