// The comic view controller of a window: owns the clip view and the canvas, sizes and
// places the canvas from the page layout, the zoom and the visible area, answers the
// platform questions of its base (device scale, dirty areas, pixel alignment), applies
// the stored zoom when the view appears, and carries the page navigation actions.
#pragma once
#include <QStringList>
#include <functional>

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKCanvasInterface.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKNSBaseComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Find/ZCKComicTextSearcher.h"
#include "Dozoruzidov/ZVAppKit/Find/ZVFindPanel.h"
#include "Dozoruzidov/ZVAppKit/Rulers/ZVRulerView.h"

namespace vg {

class ClipView;
class ViewController;
class Image;
class MenuItem;
class ToolbarItem;
class Window;
class Element;
class Event;
class GraphicsContext;
class ImageHandle;
class ZCKComicView;
class TextElement;
class ZVScrollView;
class ZVZoomView;

class ZCKComicViewController : public ZCKNSBaseComicViewController,
                               public ZCKCanvasInterface,
                               public ZVFindPanelDelegate,
                               public ZCKComicTextSearcherDelegate {
  VG_OBJECT(ZCKComicViewController, ZCKNSBaseComicViewController)

 public:
  // The canvas in a scroll view of the frame, with rulers.
  static Ref<ZCKComicViewController> createWithComic(Comic* comic, const Rect& frame);
  // The same, showing the document view controller's comic, pages and selected page.
  static Ref<ZCKComicViewController> createWithDocumentViewController(ZCKBaseDocumentViewController* controller,
                                                                      const Rect& frame);
  // A new comic (a revert): the canvas, the find searcher and the layers start afresh.
  void documentDidChange() override;
  // The document view controller's page list changed: the canvas is laid out again.
  void observeValueForKeyPath(const QString& keyPath, Object* object, const Change& change, void* context) override;
  // Another page is edited: both pages are redisplayed.
  void editingPageDidChange(Page* previous, Page* current) override;
  ~ZCKComicViewController() override;
  ZVScrollView* scrollView() const { return m_scrollView.get(); }
  ClipView* clipView() const;
  ZCKComicView* comicView() const { return m_comicView.get(); }
  View* platformComicView() const override;
  ZVZoomView* zoomView() const;
  View* comicViewForOperator(ZCKOperator*) const override { return platformComicView(); }
  // Tools: the AppKit selection tool is the default; the active tool is redisplayed on
  // the canvas and installs its cursor rectangles there.
  Ref<ZCKSelectionTool> platformSelectionTool() override;
  ZCKTool* activeAppKitTool() const { return activeTool(); }
  void toolNeedsRedisplayInRect(ZCKTool* tool, const Rect& rect) override;
  void resetCursorRects();
  // Deselects everything and starts drawing a new shape.
  void drawNewShape(Object* sender);
  // The instant alpha tool on the last selected image.
  void instantAlpha(Object* sender);
  void beginInstantAlphaProcessing() override;
  // The split panel tool.
  void splitPanel(Object* sender);
  // The grid passes through the page's centre when the rulers count from it.
  bool smartGridSnapperShouldCenterGridOnPage(ZCKSmartGridSnapper*) const override;
  // Whether in-place text editors check spelling while typing.
  bool spellCheck() const { return m_spellCheck; }
  void setSpellCheck(bool on) { m_spellCheck = on; }

  // Layout on the canvas: margins around the page grid and its centring.
  double leftMargin() const { return 0; }
  double rightMargin() const { return 0; }
  double topMargin() const { return 2 * pageVerticalGutterInPoints(); }
  double bottomMargin() const { return 2 * pageVerticalGutterInPoints(); }
  double leftEdge() const;
  double topEdge() const { return topMargin(); }
  bool centerComic() const { return m_centerComic; }
  void setCenterComic(bool on);
  void adjustBoundsIfNeeded();
  // The bounds grown, where smaller, to the visible area, in whole units.
  Rect realBoundsForBounds(const Rect& bounds) const;
  // The rulers measure in the page format's units, zero at each page's corner or centre.
  void syncRulerUnits();
  void setCenteredRulerOrigin(bool centered);
  // Applies the stored zoom and lays the canvas out; the window's first responder;
  // follows clip view resizes. A new document without a file zooms to fit shortly after.
  void viewDidAppear();
  void viewDidDisappear();
  bool isUntitledDocument() const { return m_untitledDocument; }
  void setUntitledDocument(bool untitled) { m_untitledDocument = untitled; }
  void configureViewsForFirstAppearance();
  // A clip view resize: applied at once unless a tool is busy with the user's input.
  void contentViewContentFrameDidChange();
  bool boundsNeedAdjustment() const { return m_adjustBoundsNeeded; }
  void setBoundsNeedAdjustment(bool needed);
  // From appearance on, an element added to or deleted from the comic redisplays the canvas.
  void elementWasAdded(const Notification& notification);
  void elementWillBeDeleted(const Notification& notification);
  // The page format changed: the current zoom again lays the canvas out for it.
  void formatChanged(const Notification& notification);

  // Page navigation. The editing page is the one shown; numbers count from 1.
  void revealPage(Page* page);
  // Scrolls the element's extent into view.
  void revealElement(Element* element) override;
  void selectPage(Page* page);
  void scrollPageDown(Object* sender);
  void scrollPageUp(Object* sender);
  void gotoNextPage(Object* sender);
  void gotoPreviousPage(Object* sender);
  void gotoFirstPage(Object* sender);
  void gotoLastPage(Object* sender);
  // Selects and reveals the page; false, with nothing changed, outside the pages.
  bool showPageAtIndex(long index);
  // The go-to-page answer: a number counted from 1; false outside 1 ... page count.
  bool gotoPageNumber(long number);
  void showGrid(Object* sender);
  void snapToGrid(Object* sender);
  // The go-to-page and grid settings sheets.
  void gotoPage(Object* sender);
  void setGridSpacing(Object* sender);
  // One sheet at a time on the canvas's window; none without a window.
  void presentViewControllerAsSheet(ViewController* controller);
  void dismissViewController(ViewController* controller);
  ViewController* presentedSheetController() const { return m_sheetController.get(); }
  Window* sheetWindow() const { return m_sheetWindow.get(); }
  // Whether an action can run now (menu and toolbar validation). The camera and the
  // phone import have no counterpart on this system and are always off.
  bool validateAction(const QString& action) const override;
  // Menu items of the grid and guide settings carry a check mark of the setting.
  bool validateMenuItem(MenuItem& item) const;
  bool validateToolbarItem(ToolbarItem& item) const;

  // Manual guides (+Canvas.cpp): shown or hidden, locked, cleared; the View menu's
  // items carry check marks of the first two.
  void showAlignmentGuides(Object* sender);
  void lockAlignmentGuides(Object* sender);
  void clearAlignmentGuides(Object* sender);
  // A press on a ruler drags out a new guide unless the guides are locked: the guide
  // follows the pointer (Shift snaps it to the ruler's finest ticks) and is removed when
  // released over the ruler again; the selection tool moves it.
  bool rulerViewShouldAllowGuidelineCreation(ZVRulerView* ruler) const;
  void rulerViewDidBeginDragOfGuideline(ZVRulerView* ruler);
  // Where an in-place text view over the element goes: its frame on the canvas.
  Rect textFrameForElement(Element* element) const;
  Rect convertToViewRectFromElement(const Rect& rect, Element* element) const;
  // Lines in the rulers at the left, middle and right (top, middle, bottom) of a
  // rectangle on the canvas that a tool drags.
  void beginEchoingRectToRulers(const Rect& rect);
  void continueEchoingRectToRulers(const Rect& rect);
  void stopEchoingRectToRulers();
  Rect rulerEchoedBounds() const { return m_rulerEchoedBounds; }
  // Read-outs beside the pointer (sizes, angles) for tools and handles, in the theme's
  // decoration font on a rounded fill with its shadow, the same size on screen at every
  // zoom: the area to redisplay for one, and its drawing, at a canvas point.
  Rect displayRectForDecorationText(const QString& text, Point point) const;
  void displayDecorationText(GraphicsContext& gc, const QString& text, Point point) const;

  // The element a drag would drop onto, outlined in orange on its page.
  Element* droppingContext() const { return m_droppingContext.get(); }
  void updateDroppingContext(Element* element);
  void drawDroppingContextOnPage(GraphicsContext& gc, Page* page);
  // A picture dropped onto a panel that shows one already replaces it.
  bool shouldReplaceExistingImageInPanel(Element* panel, uint64_t operationMask, bool* cancel, bool imageAlreadyClipped) const;

  // Find and replace over the comic's text through the shared find panel (+Find.cpp).
  // The searcher is made on first use and kept; its match is highlighted on the canvas.
  ZCKComicTextSearcher* comicTextSearcher();
  // Brings the find panel up with the controller as its delegate.
  void findAll(Object* sender);
  // The canvas took the focus: the find panel, when there is one, searches this comic.
  void comicViewDidBecomeFirstResponder();
  bool findPanelFindTextOptions(ZVFindPanel& panel, const QString& text, unsigned options) override;
  void findPanelReplaceOccurrenceWithText(ZVFindPanel& panel, const QString& text) override;
  uint64_t findPanelReplaceAllOccurrencesWithText(ZVFindPanel& panel, const QString& text) override;
  void findPanelDidStopSearching(ZVFindPanel& panel) override;
  void highlightSearchResult();
  void unhighlightSearchResult();
  // Selects the current match's element (its editor shows it) on its page.
  void selectSearchResult(Element* element);

  template <class B> static void describe(B& b) {
    b.action("scrollPageDown:", &ZCKComicViewController::scrollPageDown);
    b.action("scrollPageUp:", &ZCKComicViewController::scrollPageUp);
    b.action("gotoNextPage:", &ZCKComicViewController::gotoNextPage);
    b.action("gotoPreviousPage:", &ZCKComicViewController::gotoPreviousPage);
    b.action("gotoFirstPage:", &ZCKComicViewController::gotoFirstPage);
    b.action("gotoLastPage:", &ZCKComicViewController::gotoLastPage);
    b.action("showGrid:", &ZCKComicViewController::showGrid);
    b.action("snapToGrid:", &ZCKComicViewController::snapToGrid);
    b.action("gotoPage:", &ZCKComicViewController::gotoPage);
    b.action("setGridSpacing:", &ZCKComicViewController::setGridSpacing);
    b.action("findAll:", &ZCKComicViewController::findAll);
    b.action("showAlignmentGuides:", &ZCKComicViewController::showAlignmentGuides);
    b.action("lockAlignmentGuides:", &ZCKComicViewController::lockAlignmentGuides);
    b.action("clearAlignmentGuides:", &ZCKComicViewController::clearAlignmentGuides);
    b.action("makeEditable:", &ZCKComicViewController::makeEditable);
    b.action("drawNewShape:", &ZCKComicViewController::drawNewShape);
    b.action("instantAlpha:", &ZCKComicViewController::instantAlpha);
    b.action("splitPanel:", &ZCKComicViewController::splitPanel);
    b.action("insertCaption:", &ZCKComicViewController::insertCaption);
    b.action("insertPanel:", &ZCKComicViewController::insertPanel);
    b.action("insertLettering:", &ZCKComicViewController::insertLettering);
    b.action("insertBalloon:", &ZCKComicViewController::insertBalloon);
    b.action("insertBalloonTail:", &ZCKComicViewController::insertBalloonTail);
    b.action("insertShape:", &ZCKComicViewController::insertShape);
    b.action("insertLineShape:", &ZCKComicViewController::insertLineShape);
    b.action("insertImage:", &ZCKComicViewController::insertImage);
  }

  // Insert Image: an open panel on the canvas's window for picture files; the chosen
  // pictures are inserted as insertImagesFromFiles does and become the selection.
  void insertImage(Object* sender);
  // Where the chosen files come from instead of the open panel (tests).
  void setImageFileChooser(std::function<QStringList()> chooser) { m_chooseImageFiles = std::move(chooser); }

  // Inserting pictures from files (the open panel's choice, as local paths or file
  // URLs): each is placed on the editing page from its centre, fitted to a third of the
  // page's height, the next 10 points further down and right. Other URLs and files that
  // hold no picture are skipped. Answers the new image elements.
  std::vector<Ref<Image>> insertImagesFromFiles(const QStringList& locations);
  // A new image of the handle's picture centred on the editing page's point, fitted to a
  // third of the page's height when asked and kept inside the page, inserted as the
  // insert actions insert (clipped by the preference, in its panel, selected).
  Ref<Image> addImageHandleAtPointResizeImageToFit(ImageHandle* handle, Point point, bool resizeImageToFit);
  // The file extensions the open panel offers.
  static QStringList insertableImageExtensions();

  // Base hooks.
  void redisplayElementOnPage(Element* element, Page* page) override;

  // The canvas.
  double backingScaleFactor() const override;
  bool needsToDrawRect(const Rect& rect) const override;
  void setNeedsDisplayInRect(const Rect& rect) override;
  void setNeedsDisplay() override;
  Rect centerScanRect(const Rect& rect) const override;

 private:
  void adjustComicViewOrigin();
  void finishLoading(const Rect& frame);
  // Rulers on both sides, measuring in the page format's units.
  void configureComicScrollView();

  Ref<ZVScrollView> m_scrollView;
  Ref<ZCKComicView> m_comicView;
  bool m_centerComic = false;
  bool m_observingElementInsertions = false;
  bool m_untitledDocument = false;
  bool m_adjustBoundsNeeded = false;
  bool m_spellCheck = false;
  uint64_t m_firstAppearance = 0;
  Ref<ZCKComicTextSearcher> m_comicTextSearcher;
  Rect m_rulerEchoedBounds;
  // The echo lines put into the rulers, in the order minimum, middle, maximum per ruler.
  struct EchoLine {
    WeakRef<ZVRulerView> ruler;
    double location;
  };
  std::vector<EchoLine> m_rulerEchoLines;
  Ref<Element> m_droppingContext;
  std::function<QStringList()> m_chooseImageFiles;
  Ref<ViewController> m_sheetController;
  Ref<Window> m_sheetWindow;
};

}  // namespace vg
