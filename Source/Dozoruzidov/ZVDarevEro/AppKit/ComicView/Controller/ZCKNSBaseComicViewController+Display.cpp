// Page drawing through the element cache layers, the bounded layer table, and the model
// notifications that decide which layers re-render, re-position or only redisplay.
#include <algorithm>
#include <cmath>

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKCanvasInterface.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKNSBaseComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Layers/ZCKElementLayer.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Layers/ZCKElementLayerCache.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Balloon.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Bubble.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/ViewSettings.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleDef.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/TextElement.h"
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVColorStop.h"
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVGradient.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVFoundation/ZVNotificationCenter.h"
#include "Platform/Foundation/OperationQueue.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

namespace {

// A sub-element, such as a bubble in a balloon, resolves to the element that carries the cache
// layer. A null element gives null, so callers test the result and not the argument.
Element* mainElementOf(Element* element) { return element ? element->mainElement() : nullptr; }

// The paper of a page: the comic's page rectangle, or the page's frame without a comic.
Rect paperRectOf(Comic* comic, Page& page) { return comic ? comic->pageRect() : page.frame(); }

// Whether the element's fill paints every point of its path opaquely: one opaque colour
// at full fill opacity.
bool fillCoversElement(const Element& element) {
  // Doubt counts as not covering: a false answer costs just one white fill under the page, while a
  // wrong true would leave unpainted canvas showing through.
  if (!element.effectiveStyleValue(StyleFillEnabled).toBool() || element.effectiveStyleValue(StyleFillType).toInt() != 1)
    return false;
  // Written as a negated comparison so that a NaN opacity also counts as not opaque; a plain "less
  // than 1" test would let it pass.
  if (!(element.effectiveStyleValue(StyleFillOpacity).toDouble() >= 1)) return false;
  Ref<ZVGradient> gradient = element.effectiveStyleValue(StyleFillGradient).asRef<ZVGradient>();
  if (!gradient || !gradient->isSingleColorGradient()) return false;
  const Ref<Color>& color = gradient->colorStops().front()->color();
  return color && color->alpha() >= 1;
}

}  // namespace

// The order matters. The tools and the snapper lose their pointer to the controller first, then
// notifications stop, then the rendering queue drains, and the layers go last, since running
// operations may still work for them. A tool whose delegate is by now another object keeps that
// delegate.
ZCKNSBaseComicViewController::~ZCKNSBaseComicViewController() {
  // The tools ask the controller as their delegate: they let go of it first.
  for (ZCKTool* tool : {m_activeTool.get(), static_cast<ZCKTool*>(m_selectionTool.get())})
    if (tool && tool->delegate() == this) tool->setDelegate(nullptr);
  m_activeTool = nullptr;
  m_selectionTool = nullptr;
  if (m_smartGridSnapper && m_smartGridSnapper->delegate() == this) m_smartGridSnapper->setDelegate(nullptr);
  setSmartGuideLiner(nullptr);
  if (m_observing) ZVNotificationCenter::defaultCenter().removeObserver(this);
  // Background renderings end before their layers forget the controller.
  if (m_imageProcessingQueue) {
    // Cancelling does not interrupt an operation that has already started, so the wait is needed
    // as well. It blocks the calling thread until the running operations have returned.
    m_imageProcessingQueue->cancelAllOperations();
    m_imageProcessingQueue->waitUntilAllOperationsAreFinished();
  }
  if (m_elementLayers) m_elementLayers->clear();
}

// Made on first use. The destructor and dropLayerOfElement test the member directly instead, so
// that they do not create a table just to empty it.
ZCKElementLayerCache* ZCKNSBaseComicViewController::elementLayers() {
  if (!m_elementLayers) m_elementLayers = std::make_unique<ZCKElementLayerCache>();
  return m_elementLayers.get();
}

OperationQueue* ZCKNSBaseComicViewController::imageProcessingQueue() {
  if (!m_imageProcessingQueue) {
    m_imageProcessingQueue = make<OperationQueue>();
    // At most five renderings run at once; further ones queue up.
    m_imageProcessingQueue->setMaxConcurrentOperationCount(5);
  }
  return m_imageProcessingQueue.get();
}

// The table is keyed by main element and page, so asking for a bubble answers its balloon's layer.
// With createIfNeeded false a missing layer gives null, which the change handlers want: what has
// no layer has no outdated bitmap either. The answer is a plain pointer kept alive by the table,
// so it must not be held across a trim, a removal or a clear.
ZCKElementLayer* ZCKNSBaseComicViewController::layerForElement(Element* element, bool createIfNeeded) {
  Element* main = mainElementOf(element);
  if (!main) return nullptr;
  ZCKElementLayerCache* cache = elementLayers();
  Page* page = main->page();
  if (ZCKElementLayer* layer = cache->layerFor(main, page)) {
    // A key match is not enough: the layer must also still name this page, otherwise it is
    // discarded and handled as missing.
    if (layer->page() == page) return layer;
    cache->remove(main, page);  // made for a page since deleted
  }
  ZVLogDebug("unable to find layer for element: %@ on page: %@", main->objectClass().name(), quintptr(page));
  if (!createIfNeeded) return nullptr;
  Ref<ZCKElementLayer> layer = ZCKElementLayer::layerForElement(main, this);
  cache->insert(main, page, layer);
  ZVLogDebug("created layer for element: %@ on page: %@", main->objectClass().name(), quintptr(page));
  return layer.get();
}

// Ignores sub-elements, whose picture is part of the main element's layer. The key uses the
// element's current page, so this has to run before the element changes page or leaves it.
void ZCKNSBaseComicViewController::dropLayerOfElement(Element* element) {
  if (m_elementLayers && element && element->isMainElement()) m_elementLayers->remove(element, element->page());
}

// Bitmaps grow with the square of the zoom; the cache's budget is in bytes, so the
// layers out of view leave first as they grow.
void ZCKNSBaseComicViewController::updateElementLayersCacheSizeForZoom(float zoom) {
  ZVLogDebug("zoom changed to: %@", double(zoom));
  elementLayers()->trimToBudget();
}

// Opens a frame that endDrawingFrame closes. drawElement marks the layers it uses in between, and
// the trimming waits for the end so that it comes after those marks.
void ZCKNSBaseComicViewController::beginDrawingFrame() { elementLayers()->beginFrame(); }

void ZCKNSBaseComicViewController::endDrawingFrame() { elementLayers()->trimToBudget(); }

// Drawing.

void ZCKNSBaseComicViewController::drawPage(GraphicsContext& gc, Page* page, const Rect& rect) {
  if (!page) return;
  // While this is set, drawElement culls against the dirty areas and shouldRedrawRectFromPage uses
  // the origin computed below instead of converting each rectangle.
  m_drawingPage = page;
  m_drawingPageOrigin = convertPointFromPage({0, 0}, page);
  // The walk every renderer of pages takes, its steps answered below.
  page->drawPageInRectWithContext(gc, rect, *this);
  // The grid comes after the page's own drawing, so it lies over the elements, and the clip keeps
  // it on the paper.
  gc.saveGState();
  gc.clipToRect(paperRectOf(comic(), *page));
  if (ViewSettings* s = settings(); s && s->showGrid())
    if (ZCKSmartGridSnapper* snapper = smartGridSnapper()) snapper->drawGridOnPage(gc, page);
  gc.restoreGState();
  // Later questions about this page must convert afresh, because the stored origin is stale once
  // the canvas is laid out again.
  m_drawingPage = nullptr;
}

void ZCKNSBaseComicViewController::drawPageBackground(GraphicsContext& gc, Page* page, const Rect& rect) {
  const Rect pageRect = paperRectOf(comic(), *page);
  const bool halftone = page->effectiveStyleValue(StyleFillEnabled).toBool() && page->effectiveStyleValue(StyleFillType).toInt() == 5;
  // The white paper shows only where the page's own fill lets it through.
  const bool paperShows = halftone || page->frame() != pageRect || !fillCoversElement(*page);
  // The union equals the page rectangle exactly when the dirty rectangle lies inside the paper.
  // For a page of 600 by 800 at the origin, a dirty 50 by 50 at (100, 100) leaves the union
  // unchanged and a plain fill will do; one starting at x = -5 widens it, so the shadow around the
  // page has to be drawn too.
  if (RectUnion(pageRect, rect) == pageRect) {
    if (paperShows) {
      gc.saveGState();
      gc.setFillColor({1, 1, 1, 1});
      gc.fillRect(rect);
      gc.restoreGState();
    }
  } else {
    drawPageWithShadow(gc, pageRect, paperShows);
  }
  // This kind of fill is drawn from the page's own cache layer, with its geometry brought up to
  // date first; other fills are painted directly on each redraw.
  if (halftone) {
    ZCKElementLayer* layer = layerForElement(page);
    if (layer->shouldUpdateGeometry()) layer->updateLayerGeometry();
    layer->draw(gc);
    // The master page's copies still come from their own layers.
    if (page->useMasterPage() && comic() && comic()->masterPage() != page)
      page->drawElementsInRectWithContext(gc, page->masterElementsToDraw(), rect, *this);
  } else {
    page->drawBackgroundInRectWithContext(gc, rect, *this);
  }
}

void ZCKNSBaseComicViewController::drawPageWithShadow(GraphicsContext& gc, const Rect& pageRect, bool whiteInside) {
  m_pageShadow.draw(gc, pageRect, zoom(), scale(), whiteInside);
}

void ZCKNSBaseComicViewController::redrawLayersIfNeededForPage(GraphicsContext& gc, Page* page, const Rect& rect) {
  ZVLogDebug("redrawingLayersForPage: %@", quintptr(page));
  // The same walk as every other renderer of pages: culling, hidden elements and panel
  // borders over what they clip; drawElement takes each element from its layer.
  page->drawElementsInRectWithContext(gc, rect, *this);
}

// What lies off the page shows on no picture of it: it is not drawn over the canvas or
// over the pages beside it either.
void ZCKNSBaseComicViewController::drawElementsForPage(GraphicsContext& gc, Page* page, const Rect& rect) {
  gc.saveGState();
  gc.clipToRect(paperRectOf(comic(), *page));
  // The elements come first, so that the clip indicators below end up on top of them.
  redrawLayersIfNeededForPage(gc, page, rect);
  // Text that does not fit shows its clip indicator: a caption's, each bubble's of a balloon.
  for (const Ref<Element>& element : page->elements()) {
    // The test is made once per top-level element: a balloon outside the dirty areas skips the
    // indicators of its bubbles as well.
    if (!shouldRedrawRectFromPage(element->styledExtent(), page)) continue;
    if (auto* text = dynamic_cast<TextElement*>(element.get())) {
      text->drawClipIndicatorIfNeededAtScale(gc, zoom());
    } else if (auto* balloon = dynamic_cast<Balloon*>(element.get())) {
      // Bubbles are parts of a balloon and not entries of the page's own list, so they are reached
      // through it.
      for (const Ref<Element>& part : balloon->elements())
        if (auto* bubble = dynamic_cast<TextElement*>(part.get())) bubble->drawClipIndicatorIfNeededAtScale(gc, zoom());
    }
  }
  gc.restoreGState();
}

void ZCKNSBaseComicViewController::drawPageForeground(GraphicsContext& gc, Page* page, const Rect& rect) {
  gc.saveGState();
  gc.clipToRect(paperRectOf(comic(), *page));
  page->drawForegroundInRectWithContext(gc, rect, *this);
  gc.restoreGState();
}

void ZCKNSBaseComicViewController::drawElement(GraphicsContext& gc, Element& element) {
  // The page culls against the bounds of what is redrawn; an element outside each of the
  // rects being drawn (a rubber band's edges, the handles that changed) neither draws nor
  // takes a place in the layer table.
  if (m_drawingPage && !shouldRedrawRectFromPage(element.styledExtent(), m_drawingPage)) return;
  // For a sub-element this answers the main element's layer, which holds the picture of the whole;
  // drawing that would paint the entire balloon in place of one part. Hence the comparison with
  // the layer's own element below.
  ZCKElementLayer* layer = layerForElement(&element);
  if (!layer || layer->element() != &element) {
    element.drawWithContext(gc, *this);  // a sub-element drawn on its own
    return;
  }
  // Uses the same element and page as the lookup above, which also guarantees that the table
  // exists by now.
  m_elementLayers->markDrawn(&element, element.page());
  if (layer->shouldUpdateGeometry()) layer->updateLayerGeometry();
  // shouldRedraw is a postponed request and needsDisplay an immediate one. During user input the
  // existing bitmap keeps being drawn and the request stays pending; the first draw after the
  // input ends turns it into a real re-rendering and clears it.
  if (!isRespondingToUserInput() && layer->shouldRedraw()) {
    layer->setNeedsDisplay(true);
    layer->setShouldRedraw(false);
  }
  layer->draw(gc);
}

// Without a canvas the answer is yes, so everything is drawn. A null page means that the rectangle
// is already in canvas coordinates.
bool ZCKNSBaseComicViewController::shouldRedrawRectFromPage(const Rect& rect, const Page* page) const {
  if (!m_canvas) return true;
  if (page && page == m_drawingPage)  // asked for every element of the page being drawn
    return m_canvas->needsToDrawRect({{rect.origin.x + m_drawingPageOrigin.x, rect.origin.y + m_drawingPageOrigin.y}, rect.size});
  return m_canvas->needsToDrawRect(page ? convertRectFromPage(rect, page) : rect);
}

void ZCKNSBaseComicViewController::redisplayElement(Element* element) {
  if (element) redisplayElementOnPage(element, element->page());
}

void ZCKNSBaseComicViewController::redisplayElements(const std::vector<Element*>& elements) {
  for (Element* element : elements) redisplayElement(element);
}

// Empty in the base. ZCKComicViewController overrides it, and redisplayElement and dirtyElement
// reach the canvas through it.
void ZCKNSBaseComicViewController::redisplayElementOnPage(Element*, Page*) {}

void ZCKNSBaseComicViewController::invalidateCursorRects() {
  View* view = platformComicView();
  if (Window* window = view ? view->window() : nullptr) window->invalidateCursorRectsForView(view);
}

// Marks the area where the element shows at this moment, so a change needs one call before it and
// one after it. An element without a page is ignored, and so is one on an ordinary page while the
// master page is being edited.
void ZCKNSBaseComicViewController::dirtyElement(Element* element) {
  Page* page = element ? element->page() : nullptr;
  if (!page || !comic()) return;
  if (page == comic()->masterPage()) {
    if (editingMasterPage()) {
      redisplayElementOnPage(element, page);
    } else if (m_canvas) {
      // A master element appears at the same place on the pages that use the master. If pages 1
      // and 3 use it and page 2 does not, its extent is marked on pages 1 and 3.
      for (Page* other : pages())
        if (other->useMasterPage()) m_canvas->setNeedsDisplayInRect(convertRectFromPage(element->styledExtent(), other));
    }
    return;
  }
  // The main element is marked, so a change in a bubble redisplays the whole balloon.
  if (!editingMasterPage()) redisplayElementOnPage(mainElementOf(element), page);
}

// Notifications.

void ZCKNSBaseComicViewController::prepareForEditing() {
  // A second registration would run the handlers twice per change. The flag also tells the
  // destructor that there is something to remove.
  if (m_observing) return;
  m_observing = true;
  ZVNotificationCenter& center = ZVNotificationCenter::defaultCenter();
  // The null object subscribes to changes from any sender, other open comics included, which is
  // why the handlers first check that the element or style belongs to this comic.
  center.addObserverSelectorNameCategoryObject(this, &ZCKNSBaseComicViewController::elementWillChange,
                                               ElementWillChangeNotification, ZCKComicViewCategory, nullptr);
  center.addObserverSelectorNameCategoryObject(this, &ZCKNSBaseComicViewController::elementDidChange,
                                               ElementDidChangeNotification, ZCKComicViewCategory, nullptr);
  center.addObserverSelectorNameCategoryObject(this, &ZCKNSBaseComicViewController::styleWillChange,
                                               StyleValueWillChangeNotification, ZCKComicViewCategory, nullptr);
  center.addObserverSelectorNameCategoryObject(this, &ZCKNSBaseComicViewController::styleChanged,
                                               StyleValueChangedNotification, ZCKComicViewCategory, nullptr);
  center.addObserverSelectorNameCategoryObject(this, &ZCKNSBaseComicViewController::elementWillBeDeleted,
                                               ComicElementWillBeDeletedNotification, ZCKComicViewCategory, nullptr);
  resetInsertPoint();
}

void ZCKNSBaseComicViewController::elementWillBeDeleted(const Notification& notification) {
  auto* element = dynamic_cast<Element*>(notification.object());
  Page* page = element ? element->page() : nullptr;
  Comic* c = comic();
  // Accepts elements on the master page or on one of the comic's listed pages; others are not
  // shown here and have nothing to redraw.
  if (!page || !c || (page != c->masterPage() && c->indexOfPage(page) == Assembly::NotFound)) return;
  // Its area is redrawn without it, and its layer no longer keeps it.
  dirtyElement(element);
  dropLayerOfElement(element);
}

namespace {

// Without details the key is empty and matches none of the names the handlers compare with, so
// elementDidChange takes it as a general change and not as a move, unless a moving tool is active.
QString detailKey(const Notification& notification) {
  const DictionaryPtr& info = notification.userInfo();
  return info ? info->get(ElementChangedNotificationDetails).string() : QString();
}

// True when the panel would clip nothing once this element is gone. For element A, the lists {A}
// and {} give true, while {A, B} and {B} give false.
bool onlyElementClippedBy(Element* element) {
  Panel* panel = element->panel();
  Page* page = element->page();
  if (!panel || !page) return false;
  const std::vector<Element*> clipped = page->elementsClippedByPanel(panel);
  return clipped.size() <= 1 && (clipped.empty() || clipped.front() == element);
}

}  // namespace

// Runs while the old state still stands and marks the area the element is about to leave;
// elementDidChange marks the new one. Without this half, a moved element would leave its old
// picture on the canvas.
void ZCKNSBaseComicViewController::elementWillChange(const Notification& notification) {
  auto* element = dynamic_cast<Element*>(notification.object());
  if (!element || !comic() || element->comic() != comic()) return;
  const QString key = detailKey(notification);
  if (dynamic_cast<Page*>(element)) {
    if (ZCKElementLayer* layer = layerForElement(element, false)) layer->setNeedsDisplay(true);
    return;
  }
  Element* main = mainElementOf(element);
  // Inside a transaction single changes do not mark the canvas, but the layer bookkeeping below
  // still runs.
  if (!(main && main->isInTransaction())) dirtyElement(element);
  // A layer draws its element on one page: moving to another takes a new one.
  if (key == QLatin1String("page")) dropLayerOfElement(element);
  // A part joining or leaving the comic changes the picture of the whole, so the main element's
  // bitmap is rendered again.
  if (main && main != element && key == QLatin1String("comic"))
    if (ZCKElementLayer* layer = layerForElement(main, false)) layer->setNeedsDisplay(true);
  if (element->isClipped() && (key == QLatin1String("panel") || key == QLatin1String("comic")) &&
      onlyElementClippedBy(element)) {
    // The last clipped element may be leaving its panel, which alters how the panel itself is
    // drawn, so the panel's bitmap and area are refreshed along with the element's.
    if (ZCKElementLayer* layer = layerForElement(element->panel(), false)) layer->setNeedsDisplay(true);
    dirtyElement(element->panel());
  }
}

// Chooses the cheapest refresh that still shows the change: new geometry for a move, a postponed
// re-rendering for a slow layer, an immediate one otherwise. Elements on template pages are
// ignored.
void ZCKNSBaseComicViewController::elementDidChange(const Notification& notification) {
  auto* element = dynamic_cast<Element*>(notification.object());
  if (!element || !comic() || element->comic() != comic()) return;
  Page* page = element->page();
  if (page) {
    const auto& templates = comic()->templatePages();
    if (std::any_of(templates.begin(), templates.end(), [page](const auto& t) { return t.get() == page; })) return;
  }
  const QString key = detailKey(notification);
  Element* main = mainElementOf(element);
  invalidateCursorRects();
  if (!(main && main->isInTransaction())) dirtyElement(element);
  ZCKElementLayer* layer = layerForElement(element, false);
  if (dynamic_cast<Page*>(element)) {
    if (layer) {
      layer->setNeedsDisplay(true);
      layer->setShouldUpdateGeometry(true);
    }
    return;
  }
  // Nothing is cached, so there is nothing to refresh; the next draw makes a layer from the
  // current state.
  if (!layer) return;
  if (main == element) {
    layer->invalidateContents();
    layer->setShouldUpdateGeometry(true);
    // Clipped elements depend on the panel's shape and place, so their layers recompute their
    // geometry although they did not change themselves.
    if (auto* panel = dynamic_cast<Panel*>(element); panel && page)
      for (Element* clipped : page->elementsClippedByPanel(panel))
        if (ZCKElementLayer* clippedLayer = layerForElement(clipped, false)) clippedLayer->setShouldUpdateGeometry(true);
    ZVLogDebug("'%@' changed for Main Element %@", key, element->objectClass().name());
    // A layer that is already due for rendering will pick up this change too, so no further choice
    // is needed.
    if (key == QLatin1String("comic") || layer->needsDisplay()) return;
    if (isRespondingToUserInput() && activeToolIsReshapingOrDrawing()) {
      ZVLogDebug("Element reshaping : cache needs a redisplay");
      layer->setNeedsDisplay(true);
      return;
    }
    // The key "center" counts as a move, and so does another key while a moving tool is active,
    // except "size". A "size" change therefore takes the first branch below even during a drag,
    // and an "angle" change does so unless a moving tool is active.
    const bool pureMove = (activeToolIsMoving() || key == QLatin1String("center")) && key != QLatin1String("size");
    if (!pureMove && key != QLatin1String("panel")) {
      // A slow layer at angle 0 keeps its old bitmap until the input ends; rotated or quickly
      // drawn elements are rendered at once.
      if (layer->hasSlowRedraw() && element->angle() == 0) {
        layer->setShouldRedraw(true);
      } else {
        ZVLogDebug("Rotated element change : cache needs a redisplay");
        layer->setNeedsDisplay(true);
      }
    } else if (element->isClipped() && (dynamic_cast<TextElement*>(element) || dynamic_cast<Balloon*>(element))) {
      ZVLogDebug("Clipped element change : cache needs a redisplay");
      // Moving changes which part the panel cuts off, so for clipped text and balloons a new
      // position alone is not enough.
      layer->setNeedsDisplay(true);
    } else if (element->panel() && key == QLatin1String("shouldClip")) {
      if (ZCKElementLayer* panelLayer = layerForElement(element->panel(), false)) panelLayer->setNeedsDisplay(true);
      dirtyElement(element->panel());
    } else if (key == QLatin1String("angle")) {
      ZVLogDebug("Angle element change : cache needs a redisplay");
      layer->setNeedsDisplay(true);
    } else if (isRespondingToUserInput() && !activeToolIsMoving() && !layer->shouldRedraw() &&
               dynamic_cast<Image*>(element)) {
      ZVLogDebug("Image interactive change : cache will need a full redraw");
      // Postponed, so that the picture is not rendered again for each step of the interaction. The
      // test above skips layers that already carry the request.
      layer->setShouldRedraw(true);
    }
    return;
  }
  ZVLogDebug("Subelement '%@' changed", element->objectClass().name());
  if (auto* balloon = dynamic_cast<Balloon*>(main); balloon && page) {
    if (ZCKElementLayer* balloonLayer = layerForElement(balloon, false)) {
      // A bubble or tail can change the area its balloon covers, so the balloon's layer is
      // measured again; while the selection tool moves a bubble inside it, the bitmap is rendered
      // again too.
      balloonLayer->setShouldUpdateGeometry(true);
      if (selectionToolIsActive() && m_selectionTool->isMovingBubbleForBalloon(balloon)) {
        ZVLogDebug("Balloon content change : cache needs a redisplay");
        balloonLayer->setNeedsDisplay(true);
      }
    }
  }
}

// Finds the elements that use this very style object; an equal copy does not count. A style
// unknown to this comic's stylesheet gives an empty list, which filters out changes made in other
// comics. Pages are searched in their own list.
std::vector<Element*> ZCKNSBaseComicViewController::styleCandidates(const Notification& notification) const {
  std::vector<Element*> out;
  auto* style = dynamic_cast<StyleDef*>(notification.object());
  Stylesheet* sheet = comic() ? comic()->stylesheet() : nullptr;
  if (!style || !sheet) return out;
  const QString type = sheet->typeOfStyle(style);
  if (type.isEmpty()) return out;
  if (type == QLatin1String("Page")) {
    for (const auto& page : comic()->pages())
      if (page->styleDef() == style) out.push_back(page.get());
  } else {
    for (const auto& element : comic()->elements())
      if (element->styleDef() == style) out.push_back(element.get());
  }
  return out;
}

// Runs once before and once after the change. For fonts and text, the element's own override of
// the key is cleaned before the element is told. The remaining overrides are cleaned in the second
// pass, which also hands over the change's details, or an empty dictionary when there are none.
void ZCKNSBaseComicViewController::commonOnStyleChange(const Notification& notification, bool after) {
  const DictionaryPtr& info = notification.userInfo();
  const QString key = info ? info->get(StyleValueChangedNotificationKeyPathKey).string() : QString();
  const QString fragment = fragmentOfKey(key);
  for (Element* candidate : styleCandidates(notification)) {
    if (fragment == QLatin1String("font")) {
      candidate->cleanOverrideForKey(key);
      candidate->fontStyleChangedForKey(key);
    } else if (fragment == QLatin1String("text")) {
      candidate->cleanOverrideForKey(key);
      candidate->textStyleDidChangeForKey(key);
    }
    candidate->styleChanged();
    if (after) {
      candidate->cleanOverrides();
      candidate->styleChangedWithInfo(info ? *info : Dictionary());
    }
  }
}

void ZCKNSBaseComicViewController::styleWillChange(const Notification& notification) {
  commonOnStyleChange(notification, false);
}

void ZCKNSBaseComicViewController::styleChanged(const Notification& notification) {
  commonOnStyleChange(notification, true);
  for (Element* candidate : styleCandidates(notification)) {
    if (dynamic_cast<Bubble*>(candidate) || candidate->objectClass().name() == QLatin1String("Tail")) break;
    // A postponed request: during user input, as when a slider is dragged, the old bitmap stays
    // until drawElement finds the input over.
    if (ZCKElementLayer* layer = layerForElement(candidate)) layer->setShouldRedraw(true);
  }
}

}  // namespace vg
