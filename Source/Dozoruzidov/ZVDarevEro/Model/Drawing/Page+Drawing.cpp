// Page drawing: background (fill and master-page copies), the elements in z order
// with culling, hidden elements and panel outlines drawn over what they clip, and
// the foreground texture.
#include <algorithm>

#include "Dozoruzidov/ZVDarevEro/Model/Drawing/ComicDrawingContext.h"
#include "Dozoruzidov/ZVDarevEro/Model/Drawing/DrawingSupport.h"
#include "Dozoruzidov/ZVDarevEro/Model/Drawing/PanelOutlines.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/ComicBase.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/GroupElement.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/AffineTransformZVAdditions.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Platform/Graphics/RectFunctions.h"

namespace vg {

namespace {

// Used where nothing should be culled: it is finite, but far larger than page coordinates.
constexpr Rect EverywhereRect{{-1e15, -1e15}, {2e15, 2e15}};

// The copies of the master page's elements this page keeps; empty without a cache.
std::vector<Element*> masterPageElementCacheOf(const Page& page) {
  std::vector<Element*> cache;
  if (const ElementList* copies = page.masterPageElementCache())
    for (const auto& e : *copies) cache.push_back(e.get());
  return cache;
}

// Flattens groups depth first, so the members take the group's place in the order and the group
// itself is left out. A page with A, a group of B and C, then D gives A, B, C, D. Null entries
// fail both tests and are dropped.
void gatherElementsToDraw(std::vector<Element*>& target, const std::vector<Element*>& elements) {
  for (Element* e : elements) {
    if (auto* group = dynamic_cast<GroupElement*>(e)) {
      std::vector<Element*> members;
      for (const Ref<Element>& m : group->elements()) members.push_back(m.get());
      gatherElementsToDraw(target, members);
    } else if (e) {
      target.push_back(e);
    }
  }
}

// The pointers do not own the elements; the list they came from must outlive the result.
std::vector<Element*> rawElements(const ElementList& list) {
  std::vector<Element*> out;
  out.reserve(list.size());
  for (const Ref<Element>& e : list) out.push_back(e.get());
  return out;
}

}  // namespace

void ComicDrawingContext::drawElement(GraphicsContext& gc, Element& element) { element.drawWithContext(gc, *this); }

// drawPageInRectWithContext reaches the page's stages through the context: the page calls these
// functions and they call back into the page. Calling the page's own stage directly skips the
// context's part.
void ComicDrawingContext::drawBackgroundOfPage(GraphicsContext& gc, Page& page, const Rect& rect) {
  page.drawBackgroundInRectWithContext(gc, rect, *this);
}

void ComicDrawingContext::drawElementsOfPage(GraphicsContext& gc, Page& page, const Rect& rect) {
  page.drawElementsInRectWithContext(gc, rect, *this);
}

void ComicDrawingContext::drawForegroundOfPage(GraphicsContext& gc, Page& page, const Rect& rect) {
  page.drawForegroundInRectWithContext(gc, rect, *this);
}

// The fill covers the whole frame whatever rect is; only the master-page copies are culled against
// rect.
void Page::drawBackgroundInRectWithContext(GraphicsContext& gc, const Rect& rect, ComicDrawingContext& context) {
  CurrentContextForDrawing current(gc);
  Ref<ZVBezierPath> framePath = ZVBezierPath::bezierPathWithRect(frame());
  fillPathWithContext(gc, framePath.get(), context);
  if (!context.shouldDrawMasterPage()) return;
  if (!useMasterPage()) return;
  // The master page itself stops here, since its own elements are drawn in the element pass and
  // copies beneath them would double them.
  if (ComicBase* c = comic(); c && c->masterPage() == this) return;
  // A page read from a file, or made since, has no copies until someone builds them.
  if (!masterPageElementCache()) updateMasterPageElementCache();
  std::vector<Element*> cache = masterPageElementCacheOf(*this);
  if (!cache.empty()) drawElementsInRectWithContext(gc, cache, rect, context);
}

void Page::drawElementsInRectWithContext(GraphicsContext& gc, const std::vector<Element*>& elements, const Rect& rect,
                                         ComicDrawingContext& context) {
  CurrentContextForDrawing current(gc);
  // The loop runs over its own copy of the vector, so changing the caller's vector while drawing
  // does not disturb the iteration.
  const std::vector<Element*> list = elements;
  gc.saveGState();
  bool skipHidden = !context.shouldDrawHiddenElements();
  // The page's panels, and the master-page copies of panels when the list holds them.
  std::vector<Panel*> outlined = panels();
  // When the list holds the master-page copies, their panels are not among the page's own, yet
  // they leave out their outlines in the same way, so they must be added here to get them back.
  // The search keeps a panel from being entered twice.
  for (Panel* panel : Panel::findPanelsInElementArray(list))
    if (std::find(outlined.begin(), outlined.end(), panel) == outlined.end()) outlined.push_back(panel);
  PanelOutlines outlines(outlined);
  for (Element* e : list) {
    Rect extent = e ? e->styledExtent() : RectZero;
    if (!RectIntersectsRect(extent, rect)) continue;
    if (!(skipHidden && e->hidden())) context.drawElement(gc, *e);
    // This runs for a hidden element too. A panel that clips something does not stroke itself, so
    // if its topmost clipped element is hidden, this is still the moment its outline has to be
    // drawn.
    outlines.restrokeAfter(e, gc, context, skipHidden);
  }
  gc.restoreGState();
}

void Page::drawElementsInRectWithContext(GraphicsContext& gc, const Rect& rect, ComicDrawingContext& context) {
  drawElementsInRectWithContext(gc, rawElements(elements()), rect, context);
}

// Draws the elements only, culled to the page frame; the background and the texture overlay are
// separate stages.
void Page::drawCachableAspectsWithContext(GraphicsContext& gc, ComicDrawingContext& context) {
  gc.saveGState();
  drawElementsInRectWithContext(gc, rawElements(elements()), frame(), context);
  gc.restoreGState();
}

void Page::drawForegroundInRectWithContext(GraphicsContext& gc, const Rect&, ComicDrawingContext& context) {
  if (!context.shouldEmitPictavo2Mask()) composeTextureOverlayWithContext(gc, context);
}

// The order is the stacking order: fill and master-page copies lowest, then the page's elements,
// then the texture.
void Page::drawPageInRectWithContext(GraphicsContext& gc, const Rect& rect, ComicDrawingContext& context) {
  context.drawBackgroundOfPage(gc, *this, rect);
  context.drawElementsOfPage(gc, *this, rect);
  // The texture overlay is the foreground, composed once over everything.
  context.drawForegroundOfPage(gc, *this, rect);
}

void Page::drawPageWithContext(GraphicsContext& gc, ComicDrawingContext& context) {
  drawPageInRectWithContext(gc, frame(), context);
}

std::vector<Element*> Page::elementsToDraw() const {
  std::vector<Element*> out;
  gatherElementsToDraw(out, rawElements(elements()));
  return out;
}

// The result is empty until the master-page cache has been built; unlike the background pass, this
// does not build it.
std::vector<Element*> Page::masterElementsToDraw() const {
  std::vector<Element*> out;
  gatherElementsToDraw(out, masterPageElementCacheOf(*this));
  return out;
}

// Looks only at the top level of the cache, so a panel inside a group is not found.
std::vector<Panel*> Page::masterPagePanels() const {
  std::vector<Panel*> out;
  for (Element* e : masterPageElementCacheOf(*this))
    if (auto* panel = dynamic_cast<Panel*>(e)) out.push_back(panel);
  return out;
}

// Renders the given elements, without the page background, into a new image just large enough for
// them. Returns null when there is nothing to draw or the image cannot be made, and in those cases
// extent is left untouched.
Ref<ZVImage> Page::imageFromElementsWithContextExtent(const std::vector<Element*>& elements,
                                                      ComicDrawingContext& context, Rect* extent) {
  std::vector<Element*> mains;
  for (Element* e : elements) {
    // Each element is replaced by its main element, and a main element shared by several is drawn
    // once. The order follows the first appearance in the list, not the z order.
    Element* m = e ? e->mainElement() : nullptr;
    if (m && std::find(mains.begin(), mains.end(), m) == mains.end()) mains.push_back(m);
  }
  Rect x = RectNull;
  // RectNull is the neutral start for a union; starting from a zero rect would pull the page
  // origin into the extent.
  for (Element* m : mains) x = RectUnion(x, m->styledExtent());
  if (RectIsNull(x) || RectIsEmpty(x)) return nullptr;
  double s = context.scale();
  // Rounding comes before the scaling, so the extent handed back is the very rect that is mapped
  // onto the pixels.
  x = ZVRoundRectWithDPIFactor(x, s);
  // At scale 2 an extent of 100 by 50 points becomes 200 by 100 pixels. The origin is then cleared
  // because the image starts at zero wherever the elements lie on the page.
  Rect pixels = ZVScaleRect(x, s, s);
  pixels.origin = {0, 0};
  Ref<ZVImage> image = ZVImage::createWithCGSize(pixels.size);
  if (!image) return nullptr;
  image->setFlipped(true);
  image->lockFocus();
  if (GraphicsContext* gc = GraphicsContext::current()) {
    // The three calls mirror the drawing vertically about the middle of the image, to go with the
    // flipped flag set above. With a height of 100, midY is 50 and y 10 lands at 90. The mapping
    // from x to pixels is concatenated last, so it acts on the coordinates first and the mirror
    // works in pixels.
    double midY = RectGetMidY(pixels);
    gc->translateCTM(0, midY);
    gc->scaleCTM(1, -1);
    gc->translateCTM(0, -midY);
    gc->concatCTM(transformFromRectToRect(x, pixels));
    drawElementsInRectWithContext(*gc, mains, EverywhereRect, context);
  }
  // Stands outside the test for a context, so that each lockFocus is matched even when nothing was
  // drawn.
  image->unlockFocus();
  if (extent) *extent = x;
  return image;
}

}  // namespace vg
