// The comic view controller's work for the canvas and its rulers: manual guides and
// their drag out of a ruler, the echo of a dragged rectangle in the rulers, where
// in-place text views go, and the outlined drop target.
#include <cmath>

#include "Dozoruzidov/ZVAppKit/Rulers/ZVRulerView.h"
#include "Dozoruzidov/ZVAppKit/Theme/ZVAppTheme.h"
#include "Dozoruzidov/ZVAppKit/ScrollViews/ZVScrollView.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Tools/ZCKSelectionAppKitTool.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/View/ZCKComicView.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/ViewSettings.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Element.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVAffineTransform.h"
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVShadow.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/GraphicsPathZVAdditions.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVStringDrawing.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/Text/AttributeNames.h"
#include "Platform/Text/AttributedString.h"
#include "Platform/UI/Application/Application.h"
#include "Platform/UI/Events/Event.h"

namespace vg {

namespace {

// The smallest rectangle of whole units holding `r`.
Rect integralRect(const Rect& r) {
  // Null and empty rectangles both become RectZero, so a rectangle without width or height loses
  // its position here.
  if (RectIsNull(r) || RectIsEmpty(r)) return RectZero;
  const Rect s = RectStandardize(r);
  // The edges are rounded, not the size: x 1.2 with width 2.5 ends at 3.7, giving 1 to 4 and a
  // width of 3.
  const double x0 = std::floor(s.origin.x), y0 = std::floor(s.origin.y);
  const double x1 = std::ceil(s.origin.x + s.size.width), y1 = std::ceil(s.origin.y + s.size.height);
  return {{x0, y0}, {x1 - x0, y1 - y0}};
}

}  // namespace

// Manual guides.

void ZCKComicViewController::showAlignmentGuides(Object*) {
  // Despite the name this is a toggle: a second call hides the guides again. Without settings
  // nothing happens.
  ViewSettings* s = settings();
  if (!s) return;
  s->setShowAlignmentGuides(!s->showAlignmentGuides());
  setNeedsDisplay();
}

void ZCKComicViewController::lockAlignmentGuides(Object*) {
  // Also a toggle. The lock is what rulerViewShouldAllowGuidelineCreation consults before a new
  // guide may leave a ruler.
  if (ViewSettings* s = settings()) s->setManualGuidesLocked(!s->manualGuidesLocked());
}

void ZCKComicViewController::clearAlignmentGuides(Object*) {
  if (ViewSettings* s = settings()) s->clearManualGuides();
  setNeedsDisplay();
}

bool ZCKComicViewController::rulerViewShouldAllowGuidelineCreation(ZVRulerView*) const {
  const ViewSettings* s = settings();
  // Without settings there is nowhere to keep a guide, so creation is refused.
  return s && !s->manualGuidesLocked();
}

// Adds a guide at the pointer, then hands the rest of the drag to the selection tool. It needs
// settings, a ruler, a current event and the comic view, and gives up before changing anything if
// one is missing.
void ZCKComicViewController::rulerViewDidBeginDragOfGuideline(ZVRulerView* ruler) {
  ViewSettings* s = settings();
  Ref<Event> event(haveWidgetApplication() ? Application::shared().currentEvent() : nullptr);
  if (!s || !ruler || !event || !m_comicView) return;
  // Hidden guides are switched on first, or the user would be dragging a guide that can't be seen.
  if (!s->showAlignmentGuides()) s->setShowAlignmentGuides(true);
  // Guides are kept in page coordinates, shared by every page: the page under the
  // pointer gives them.
  const Point p = m_comicView->convertPointFromView(event->locationInWindow(), nullptr);
  Page* page = pageAtPoint(p);
  // Off every page the canvas point is used unconverted.
  const Point q = page ? convertPointToPage(p, page) : p;
  size_t index = 0;
  // A horizontal ruler makes a horizontal guide, which needs only y; a vertical one keeps only x.
  // The index passed on is that of the last guide, so it relies on adding at the end of the list.
  if (ruler->orientation() == ZVRulerOrientation::Horizontal) {
    s->addHorizontalGuide(float(q.y));
    index = s->countOfHorizontalGuides() - 1;
  } else {
    s->addVerticalGuide(float(q.x));
    index = s->countOfVerticalGuides() - 1;
  }
  m_comicView->setNeedsDisplay(true);
  // The selection tool moves the new guide with the pointer, as it moves one pressed on
  // the page.
  if (!selectionToolIsActive() && selectionTool()) switchTool(selectionTool());
  // If the selection tool is of another class the drag ends here, and the guide stays where it was
  // added.
  Ref<ZCKSelectionAppKitTool> tool(dynamic_cast<ZCKSelectionAppKitTool*>(selectionTool()));
  if (!tool) return;
  // The tool gets the event and the pressed point, in canvas coordinates, before the drag call,
  // and is returned to Idle once that call is done.
  tool->setCurrentEvent(event.get());
  tool->hit(p);
  tool->processDragGuidelineInRuler(*event, ruler, index);
  tool->setState(ZCKSelectionTool::Idle);
}

// In-place text.

Rect ZCKComicViewController::textFrameForElement(Element* element) const {
  return element ? convertToViewRectFromElement(element->frame(), element) : RectZero;
}

Rect ZCKComicViewController::convertToViewRectFromElement(const Rect& rect, Element* element) const {
  const long index = element ? indexOfPage(element->page()) : -1;
  // Without an element, or when its page isn't found, the rectangle comes back unconverted.
  if (index < 0) return rect;
  return convertRectFromPageAtIndex(rect, size_t(index));
}

// Echo lines in the rulers.

void ZCKComicViewController::beginEchoingRectToRulers(const Rect& rect) {
  if (!m_scrollView || !m_comicView) return;
  // Lines of an earlier echo are taken away first, so the list holds only this echo's lines.
  stopEchoingRectToRulers();
  const Rect r = integralRect(rect);
  ZVRulerView* rulers[] = {m_scrollView->horizontalRulerView(), m_scrollView->verticalRulerView()};
  for (int axis = 0; axis < 2; ++axis) {
    ZVRulerView* ruler = rulers[axis];
    if (!ruler) continue;
    const Rect inRuler = ruler->convertRectFromView(r, m_comicView.get());
    const double lo = axis == 0 ? inRuler.origin.x : inRuler.origin.y;
    const double length = axis == 0 ? inRuler.size.width : inRuler.size.height;
    // Start, middle and end, in that order: a start of 10 and a length of 20 give 10, 20 and 30.
    // continueEchoingRectToRulers depends on this order and on there being exactly three per
    // ruler.
    for (double at : {lo, lo + length / 2, lo + length}) {
      // A location of -1 stands for no line: moving from it puts a line in, and moving to it, as
      // stopEchoingRectToRulers does, takes one out.
      ruler->moveRulerlineFromLocation(-1, at);
      m_rulerEchoLines.push_back({ruler, at});
    }
  }
  m_rulerEchoedBounds = r;
}

void ZCKComicViewController::continueEchoingRectToRulers(const Rect& rect) {
  if (!m_scrollView || !m_comicView) return;
  const Rect r = integralRect(rect);
  // The lines move from where they were put, even when the canvas scrolled since.
  for (EchoLine& line : m_rulerEchoLines) {
    ZVRulerView* ruler = line.ruler.lock().get();
    // The entry of a vanished ruler is skipped but not erased, since erasing it would shift the
    // positions used below.
    if (!ruler) continue;
    const bool horizontal = ruler->orientation() == ZVRulerOrientation::Horizontal;
    const Rect inRuler = ruler->convertRectFromView(r, m_comicView.get());
    const double lo = horizontal ? inRuler.origin.x : inRuler.origin.y;
    const double length = horizontal ? inRuler.size.width : inRuler.size.height;
    // The place in the list tells which line this is. Entry 4 gives 1, the middle line of the
    // second ruler, so with a start of 10 and a length of 20 it goes to 20.
    const size_t which = size_t(&line - m_rulerEchoLines.data()) % 3;
    const double at = lo + length * 0.5 * double(which);
    ruler->moveRulerlineFromLocation(line.location, at);
    // Remembered as the starting point of the next move, and for the removal at the end.
    line.location = at;
  }
  m_rulerEchoedBounds = r;
  for (ZVRulerView* ruler : {m_scrollView->horizontalRulerView(), m_scrollView->verticalRulerView()})
    if (ruler) ruler->setNeedsDisplay(true);
}

void ZCKComicViewController::stopEchoingRectToRulers() {
  // Each line is removed from its last stored location, so this must run before the list is
  // cleared. Calling it with no echo under way only resets the bounds.
  for (const EchoLine& line : m_rulerEchoLines)
    if (ZVRulerView* ruler = line.ruler.lock().get()) {
      ruler->moveRulerlineFromLocation(line.location, -1);
      ruler->setNeedsDisplay(true);
    }
  m_rulerEchoLines.clear();
  m_rulerEchoedBounds = RectZero;
}

// Read-outs.

namespace {

// The application theme's keys for the read-outs.
const QString DecorationFontKey = QStringLiteral("ZCKComicViewDecorationFont");
const QString DecorationFontColorKey = QStringLiteral("ZCKComicViewDecorationFontColor");
const QString DecorationFillColorKey = QStringLiteral("ZCKComicViewDecorationFillColor");
const QString DecorationShadowKey = QStringLiteral("ZCKComicViewDecorationShadow");

Ref<Font> decorationFont() {
  Font* font = ZVAppTheme::sharedAppTheme().themeObject<Font>(DecorationFontKey);
  // A theme without this font falls back to the system font at 12 points.
  return font ? Ref<Font>(font) : Font::systemFontOfSize(12);
}

// The text's box at the point: its size grown by 8 left and right, 6 above and below.
Rect decorationTextRectWithMargins(const QString& text, Point point, const Font* font) {
  // A text of 40 by 14 at (100, 50) gets a box at (92, 44) of 56 by 26.
  const Size size = sizeWithFont(text, font);
  return {{point.x - 8, point.y - 6}, {size.width + 16, size.height + 12}};
}

// Scaling by `factor` around `point`.
Rect scaledAroundPoint(const Rect& r, double factor, Point point) {
  // With factor 0.5 around (100, 50), a box at (92, 44) of 56 by 26 becomes one at (96, 47) of 28
  // by 13.
  return {{point.x + (r.origin.x - point.x) * factor, point.y + (r.origin.y - point.y) * factor},
          {r.size.width * factor, r.size.height * factor}};
}

}  // namespace

// Gives the canvas area a read-out covers, starting from the same box that displayDecorationText
// fills. Change the margins or the scaling in both together.
Rect ZCKComicViewController::displayRectForDecorationText(const QString& text, Point point) const {
  Rect box = decorationTextRectWithMargins(text, point, decorationFont().get());
  if (ZVShadow* shadow = ZVAppTheme::sharedAppTheme().themeObject<ZVShadow>(DecorationShadowKey)) {
    const double blur = shadow->shadowBlurRadius();
    // The negative inset grows the box on both sides, whichever way the shadow falls. An offset of
    // (0, -2) with blur 3 adds 3 left and right, and 5 above and below.
    box = RectInset(box, -(std::abs(shadow->shadowOffset().width) + blur), -(std::abs(shadow->shadowOffset().height) + blur));
  }
  const float z = zoom();
  // A zoom of zero or less counts as 1, which avoids dividing by zero.
  return scaledAroundPoint(box, 1.0 / (z > 0 ? z : 1), point);
}

void ZCKComicViewController::displayDecorationText(GraphicsContext& gc, const QString& text, Point point) const {
  ZVAppTheme& theme = ZVAppTheme::sharedAppTheme();
  const Ref<Font> font = decorationFont();
  const Rect box = decorationTextRectWithMargins(text, point, font.get());
  const float stored = zoom();
  const double z = stored > 0 ? stored : 1;
  gc.saveGState();
  // Scaled by 1 / zoom around the point: the read-out keeps its size on screen.
  gc.translateCTM(point.x, point.y);
  gc.scaleCTM(1 / z, 1 / z);
  gc.translateCTM(-point.x, -point.y);
  // This inner state confines the shadow and fill colour to the box. Restoring it before the text
  // is drawn leaves the label without a shadow but still scaled.
  gc.saveGState();
  if (ZVShadow* shadow = theme.themeObject<ZVShadow>(DecorationShadowKey)) {
    // A shadow without a colour is drawn in black at one third opacity.
    const RGBAColor color = shadow->shadowColor() ? shadow->shadowColor()->rgba() : RGBAColor{0, 0, 0, 1.0 / 3};
    const Size offset = shadow->shadowOffset();
    gc.setShadowWithColor({offset.width / z, offset.height / z}, shadow->shadowBlurRadius() / z, &color);
  }
  Color* fill = theme.themeObject<Color>(DecorationFillColorKey);
  // Without theme colours the read-out is white text on opaque dark grey.
  gc.setFillColor(fill ? fill->rgba() : RGBAColor{0.1, 0.1, 0.1, 1});
  gc.beginPath();
  gc.addPath(bezierPathWithRoundedRectRadius(box, 4));
  gc.fillPath();
  gc.restoreGState();
  Attributes attributes;
  attributes.set(FontAttributeName, Value(font));
  Color* ink = theme.themeObject<Color>(DecorationFontColorKey);
  attributes.set(ForegroundColorAttributeName, Value(ink ? Ref<Color>(ink) : Color::calibratedWhite(1, 1)));
  Ref<AttributedString> label = AttributedString::withString(text, attributes);
  // The box starts 8 left of the point and 6 from it vertically, so the text begins at point.x + 1
  // and point.y. The width allowed is the whole box, 16 more than the text measured.
  drawInWidth(gc, *label, {box.origin.x + 9, box.origin.y + 6}, box.size.width);
  gc.restoreGState();
}

// The drop target.

void ZCKComicViewController::updateDroppingContext(Element* element) {
  // An unchanged target costs no redraw. Otherwise both the old and the new element are
  // redisplayed, so the former outline goes as the next appears; null just clears the target.
  if (element == m_droppingContext.get()) return;
  if (m_droppingContext) redisplayElement(m_droppingContext.get());
  m_droppingContext = Ref<Element>(element);
  if (element) redisplayElement(element);
}

void ZCKComicViewController::drawDroppingContextOnPage(GraphicsContext& gc, Page* page) {
  Element* target = m_droppingContext.get();
  // Only the page that holds the target draws the outline, and a page that is itself the target
  // gets none.
  if (!target || !page || target == page || target->page() != page) return;
  Ref<ZVBezierPath> outline = target->outlinePath();
  if (!outline) return;
  // The outline is turned by the element's angle about its centre, so that it follows a rotated
  // element.
  outline = ZVAffineTransform::transformToRotateByDegreesAroundPoint(target->angle(), target->center())
                ->transformBezierPath(outline.get());
  gc.saveGState();
  gc.setStrokeColor({1.0, 0.5, 0.0, 0.6});
  // Unlike the read-outs, this width isn't divided by the zoom.
  gc.setLineWidth(5);
  gc.beginPath();
  gc.addPath(outline->nativeBezierPath());
  gc.strokePath();
  gc.restoreGState();
}

bool ZCKComicViewController::shouldReplaceExistingImageInPanel(Element*, uint64_t, bool* cancel, bool) const {
  // Replacement is always agreed to, whatever the arguments. The caller may pass null for cancel;
  // otherwise it is set to false, so it never keeps an old value.
  if (cancel) *cancel = false;
  return true;
}

}  // namespace vg
