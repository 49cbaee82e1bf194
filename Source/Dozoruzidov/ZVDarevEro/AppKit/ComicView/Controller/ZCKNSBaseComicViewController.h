// The platform-neutral controller of a comic's canvas: where every page sits (one or
// two columns), conversions between canvas and page coordinates, the per-element cache
// layers and the page drawing through them, and the model notifications that decide
// which layers re-render, re-position or only redisplay.
#pragma once
#include <QString>
#include <vector>

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Guides/ZCKSmartGridSnapper.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Guides/ZCKSmartGuideLiner.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Layers/ZCKPageShadow.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Tools/ZCKSelectionTool.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentWindow/Controllers/ZCKBaseViewController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Drawing/OffscreenDrawingContext.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"
#include "Platform/Foundation/Geometry.h"

namespace vg {

class Balloon;
class Caption;
class Comic;
class Element;
class Image;
class ImageHandle;
class Lettering;
class Panel;
class Shape;
class Stamp;
class Notification;
class OperationQueue;
class Page;
class View;
class ViewSettings;
class ZCKBaseDocumentViewController;
class ZCKCanvasInterface;
class ZCKElementLayer;
class ZVLRUTable;

class ZCKNSBaseComicViewController : public ZCKBaseViewController,
                                     public OffscreenDrawingContext,
                                     public CKSmartGridSnapperDelegate,
                                     public ZCKSmartGuideLinerDataSource,
                                     public ZCKSmartGuideLinerDelegate,
                                     public ZCKSelectionToolDelegate {
  VG_OBJECT(ZCKNSBaseComicViewController, ZCKBaseViewController)

 public:
  ZCKNSBaseComicViewController() = default;
  ~ZCKNSBaseComicViewController() override;
  static Ref<ZCKNSBaseComicViewController> createWithComic(Comic* comic);
  virtual void initWithComic(Comic* comic);
  // The document view controller the comic, the pages, the editing page and master-page
  // editing come from; without one (a canvas of its own) they are the controller's.
  static Ref<ZCKNSBaseComicViewController> createWithDocumentViewController(ZCKBaseDocumentViewController* controller);
  virtual void initWithDocumentViewController(ZCKBaseDocumentViewController* controller);
  ZCKBaseDocumentViewController* documentViewController() const;
  // The document view controller's document changed (a revert): nothing of the old comic
  // is kept.
  virtual void documentDidChange();

  Comic* comic() const;
  ViewSettings* settings() const;
  // The pages on the canvas: the master page alone while it is edited, else the comic's.
  std::vector<Page*> pages() const;
  size_t pageCount() const { return pages().size(); }
  // The page being edited: the document view controller's selected page.
  Page* editingPage() const;
  void setEditingPage(Page* page) { switchEditingPage(page); }
  void switchEditingPage(Page* page);
  bool editingMasterPage() const;
  void setEditingMasterPage(bool on);
  ZCKCanvasInterface* canvas() const { return m_canvas; }
  void setCanvas(ZCKCanvasInterface* canvas) { m_canvas = canvas; }
  // Set while a tool tracks the mouse or keys; slow layers then wait.
  bool isRespondingToUserInput() const override;
  void setRespondingToUserInput(bool on);
  // What the active tool is doing, for the redisplay of changed elements.
  bool activeToolIsMoving() const;
  bool activeToolIsReshapingOrDrawing() const;

  // Tools. The selection tool is made once by the platform controller
  // (platformSelectionTool) and is the default; other tools are temporary modes.
  ZCKTool* activeTool() const { return m_activeTool.get(); }
  ZCKSelectionTool* selectionTool() const { return m_selectionTool.get(); }
  void setSelectionTool(ZCKSelectionTool* tool) { m_selectionTool = Ref<ZCKSelectionTool>(tool); }
  bool selectionToolIsActive() const { return m_activeTool && m_activeTool == m_selectionTool; }
  virtual Ref<ZCKSelectionTool> platformSelectionTool() { return nullptr; }
  // Nothing for the active tool; nil means the selection tool. The old tool is
  // deselected while no tool is active, then the new one is selected.
  void switchTool(ZCKTool* tool);
  // No tool is active afterwards: the active one is deselected (the window goes).
  void deactivateTools();

  // Layout.
  Size pageSizeInPoints() const;
  Point pageOrigin() const { return {0, 0}; }
  int pageColumns() const;
  int pageRows() const;
  double pageHorizontalGutterInPoints() const { return 10; }
  double pageVerticalGutterInPoints() const { return 10; }
  double leftEdgeOfPageAtIndex(size_t index) const;
  double topEdgeOfPageAtIndex(size_t index) const;
  Rect drawableRectForPageAtIndex(size_t index) const;
  // The union of every page's rect.
  Rect drawableRectOfAllPages() const;
  Page* pageAtPoint(Point point) const;
  // -1 when the page is not on the canvas.
  long indexOfPage(const Page* page) const;
  Point convertPointFromPageAtIndex(Point point, size_t index) const;
  Point convertPointToPageAtIndex(Point point, size_t index) const;
  Rect convertRectFromPageAtIndex(const Rect& rect, size_t index) const;
  Rect convertRectToPageAtIndex(const Rect& rect, size_t index) const;
  Point convertPointFromPage(Point point, const Page* page) const override;
  Point convertPointToPage(Point point, const Page* page) const override;
  Rect convertRectFromPage(const Rect& rect, const Page* page) const;
  Rect convertRectToPage(const Rect& rect, const Page* page) const;

  // Platform hooks; the window's controller answers them with its canvas.
  virtual View* platformComicView() const { return nullptr; }
  virtual void revealElement(Element*) {}
  virtual void beginInstantAlphaProcessing() {}
  virtual bool canBecomeFirstResponder() const { return true; }

  // Where the insert actions put new elements, in the editing page's coordinates;
  // ZVPointInvalid when none is set. Another editing page resets it.
  Point insertPoint() const { return m_insertPoint; }
  void changeInsertPoint(Point point) { m_insertPoint = point; }
  void resetInsertPoint();
  // Called whenever the editing page may have changed; when it did, the insert point
  // goes and editingPageDidChange tells of the change.
  void editingPageMayHaveChanged();
  virtual void editingPageDidChange(Page* /*previous*/, Page* /*current*/) {}
  // The element, clipped as the clipping preference says, on top of the editing page,
  // in the panel under its centre, and selected alone.
  void insertElement(Element* element);
  static bool insertedElementsShouldClip();

  // The insert actions (+Insert.cpp): new elements of the comic's default styles, made
  // centred on a point of the editing page, and the commands that insert them at the
  // insert point. A command's sender carries the balloon, shape or line kind in its tag.
  // The editing page's frame, in canvas coordinates.
  Rect visibleRect() const;
  // The insert point on the editing page, else a random point near the page's middle;
  // whole numbers.
  Point currentInsertPoint() const;
  static QString defaultString();
  Ref<Caption> defaultCaptionAtLocation(Point location) const;
  Ref<Balloon> defaultBalloonWithTypeAtLocation(int type, Point location) const;
  Ref<Panel> defaultPanelAtLocation(Point location) const;
  Ref<Lettering> defaultLetteringAtLocation(Point location) const;
  Ref<Shape> defaultShapeWithTypeAtLocation(int type, Point location) const;
  Ref<Shape> defaultLineShapeAtLocation(Point location) const;
  Ref<Image> defaultImageWithHandleAtLocationResizeImageToFit(ImageHandle* handle, Point location, bool resize) const;
  Ref<Stamp> defaultStampWithNameAtLocation(const QString& name, Point location) const;
  void insertCaption(Object* sender);
  void insertPanel(Object* sender);
  void insertLettering(Object* sender);
  void insertBalloon(Object* sender);
  void insertBalloonWithType(int type);
  void extendBalloonWithType(Balloon* balloon, int type);
  void extendBalloonAtLocation(Point location);
  void insertBalloonTail(Object* sender);
  void insertShape(Object* sender);
  void insertLineShape(Object* sender);
  // False, with a beep and nothing changed, when the file or data gives no picture.
  bool insertImageWithURL(const QString& url);
  bool insertImageWithData(const QByteArray& data, const QString& type);
  // No stamp is picked here; the stamp browser drops its stamps instead.
  virtual void insertStamp(Object*) {}

  // Answers to the tools, their editors and the smart guides (+ToolAnswers.cpp).
  Page* editingPageForTool(ZCKTool*) const override { return editingPage(); }
  Page* toolPageUnderPoint(ZCKTool*, Point point) const override { return pageAtPoint(point); }
  float drawingScaleForTool(ZCKTool*) const override { return scale(); }
  Rect pageRectForTool(ZCKTool*) const override;
  std::vector<Element*> selectedElementsForTool(ZCKTool*) const override;
  std::vector<Element*> selectedElementsForSelectionTool(ZCKSelectionTool*) const override;
  std::vector<Element*> selectedMainElementsForSelectionTool(ZCKSelectionTool*) const override;
  std::vector<Page*> pagesForSelectionTool(ZCKSelectionTool*) const override { return pages(); }
  std::vector<Element*> unlockedSelectedElementsForSelectionTool(ZCKSelectionTool*, Page* page) const override;
  // A new element made by a tool goes onto the editing page and becomes the selection.
  void toolDidCreateElement(ZCKTool*, Element* element) override;
  // The platform controller redisplays the canvas there.
  void toolNeedsRedisplayInRect(ZCKTool*, const Rect&) override {}
  void selectionToolDidClearSelection(ZCKSelectionTool*) override;
  void selectionToolSelectedElement(ZCKSelectionTool*, Element* element) override;
  void selectionToolExtendedSelectionWithElement(ZCKSelectionTool*, Element* element) override;
  void selectionToolDeselectedElement(ZCKSelectionTool*, Element* element) override;
  void selectionToolDidRemoveHorizontalGuideAtIndex(ZCKSelectionTool*, size_t index) override;
  void selectionToolDidRemoveVerticalGuideAtIndex(ZCKSelectionTool*, size_t index) override;
  bool selectionToolShouldPresentVarietyAffordanceForElement(ZCKSelectionTool*, Element*) const override { return false; }
  bool operatorShouldProvideAffordanceOfClass(ZCKOperator*, const Class&) override { return true; }
  bool operatorShouldProvideDecorationOfClass(ZCKOperator*, const Class&) override { return true; }
  bool operatorShouldProvideExtendedAction(ZCKOperator*, const QString&) override { return true; }
  void beginUndoGroupingForOperator(ZCKOperator*) override;
  void endUndoGroupingForOperator(ZCKOperator*) override;
  ZCKSmartGuideLiner* smartGuideLinerForOperator(ZCKOperator*) const override { return nullptr; }
  ZCKSmartGridSnapper* smartGridSnapperForOperator(ZCKOperator*) const override { return nullptr; }
  float scaleForOperator(ZCKOperator*) const override { return 1; }
  bool isOperatorRespondingToUserInput(ZCKOperator*) const override { return false; }
  View* comicViewForOperator(ZCKOperator*) const override { return nullptr; }
  void controllerChanged() {}
  Page* pageForSmartGuideLiner(ZCKSmartGuideLiner*) const override { return editingPage(); }
  Page* pageForSmartGridSnapper(ZCKSmartGridSnapper*) const override { return editingPage(); }
  // The elements a drag on the editing page aligns against: all but the dragged ones,
  // a balloon's other parts when one of its parts is dragged, and nothing a dragged
  // panel clips.
  std::vector<Element*> unselectedElementsForSmartGuideLiner(ZCKSmartGuideLiner*) const override;
  // The guides' area on the editing page is redisplayed.
  void smartGuideLinerDidDirtyRect(ZCKSmartGuideLiner*, const Rect& rect) override;
  bool smartGridSnapperShouldCenterGridOnPage(ZCKSmartGridSnapper*) const override { return false; }
  // The page grid of the comic's view settings; one handed over is kept while it
  // shows the comic's settings, else one is made for them.
  ZCKSmartGridSnapper* smartGridSnapper();
  void setSmartGridSnapper(ZCKSmartGridSnapper* snapper);
  ZCKSmartGridSnapper* smartGridSnapperForTool(ZCKTool*) override { return smartGridSnapper(); }
  // The smart guides over the comic's view settings, kept like the grid; the controller
  // is their data source and delegate.
  ZCKSmartGuideLiner* smartGuideLiner();
  void setSmartGuideLiner(ZCKSmartGuideLiner* liner);
  ZCKSmartGuideLiner* smartGuideLinerForTool(ZCKTool*) override { return smartGuideLiner(); }

  // Turns the unlocked selected shapes into editable contours and selects them (a
  // balloon gives its last selected part).
  void makeEditable(Object* sender);
  // Whether a comic action can run now.
  virtual bool validateAction(const QString& action) const;

  // The zoom of the view settings, and device pixels per page point.
  float zoom() const;
  float scale() const override;
  double backingScaleFactor() const;

  // Cache layers.
  ZVLRUTable* elementLayers();
  OperationQueue* imageProcessingQueue();
  ZCKElementLayer* layerForElement(Element* element, bool createIfNeeded = true);
  void updateElementLayersCacheSizeForZoom(float zoom);

  // Drawing one page; `gc`'s user space is the page's. The page's walk runs the three
  // steps below, then the grid is drawn over it.
  void drawPage(GraphicsContext& gc, Page* page, const Rect& rect);
  void drawPageBackground(GraphicsContext& gc, Page* page, const Rect& rect);
  void drawElementsForPage(GraphicsContext& gc, Page* page, const Rect& rect);
  void drawPageForeground(GraphicsContext& gc, Page* page, const Rect& rect);
  bool shouldRedrawRectFromPage(const Rect& rect, const Page* page) const;
  void redisplayElement(Element* element);
  void redisplayElements(const std::vector<Element*>& elements);
  virtual void redisplayElementOnPage(Element* element, Page* page);
  // Every element of the page (the master page's first) from its cache layer, where
  // the area being drawn needs it.
  void redrawLayersIfNeededForPage(GraphicsContext& gc, Page* page, const Rect& rect);

  // Drawing-context answers of the page walk: as the headless imager, but each
  // element comes from its cache layer.
  bool highQuality() const override { return false; }
  Page* currentPage() const override { return m_drawingPage; }
  bool shouldEmitPictavo2Mask() const override { return false; }
  void drawElement(GraphicsContext& gc, Element& element) override;
  void drawBackgroundOfPage(GraphicsContext& gc, Page& page, const Rect& rect) override {
    drawPageBackground(gc, &page, rect);
  }
  void drawElementsOfPage(GraphicsContext& gc, Page& page, const Rect& rect) override {
    drawElementsForPage(gc, &page, rect);
  }
  void drawForegroundOfPage(GraphicsContext& gc, Page& page, const Rect& rect) override {
    drawPageForeground(gc, &page, rect);
  }

  // Model notifications (registered by prepareForEditing).
  void prepareForEditing();
  void elementWillChange(const Notification& notification);
  void elementDidChange(const Notification& notification);
  void styleWillChange(const Notification& notification);
  void styleChanged(const Notification& notification);

 protected:
  // The white page with its soft shadow below; without `whiteInside` only the shadow and
  // the page's rim.
  void drawPageWithShadow(GraphicsContext& gc, const Rect& pageRect, bool whiteInside = true);
  void dirtyElement(Element* element);
  void commonOnStyleChange(const Notification& notification, bool after);
  std::vector<Element*> styleCandidates(const Notification& notification) const;

 private:
  Ref<Comic> m_comic;
  WeakRef<Page> m_editingPage;
  Page* m_drawingPage = nullptr;
  Point m_drawingPageOrigin{};  // the drawing page's origin on the canvas
  bool m_editingMasterPage = false;
  bool m_respondingToUserInput = false;
  bool m_observing = false;
  ZCKCanvasInterface* m_canvas = nullptr;
  Ref<ZCKTool> m_activeTool;
  Ref<ZCKSelectionTool> m_selectionTool;
  Point m_insertPoint = ZVPointInvalid;
  WeakRef<Page> m_knownEditingPage;  // the editing page editingPageMayHaveChanged last saw
  Ref<ZCKSmartGridSnapper> m_smartGridSnapper;
  Ref<ZCKSmartGuideLiner> m_smartGuideLiner;
  Ref<ZVLRUTable> m_elementLayers;
  Ref<Object> m_elementLayersDelegate;  // the table holds its delegate weakly
  ZCKPageShadow m_pageShadow;
  Ref<OperationQueue> m_imageProcessingQueue;
};

// The category of the controller's model observers.
extern const QString ZCKComicViewCategory;

}  // namespace vg
