// The controller between one open document and everything that edits it: the selected
// page, the element selection, and the page, arrange and editing commands with their
// validation. Commands are reached by action name ("group:") as the responder chain
// sends them; the model records their undo steps itself.
#pragma once
#include <functional>

#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentWindow/Controllers/ZCKNSBaseScriptViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentWindow/Pasteboard/ZCKPasteboard.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/DocumentLoading/ZCKBaseDocument.h"

namespace vg {

class ScriptMetaData;
class ZVArrayController;
class ZVFontAssistant;
class ZVObjectController;
class ZCKStyleThumbnailCache;

extern const QString ZCKPanelSelectedNotification;  // "ZCKPanelSelectedNotification"

enum class ZCKAlignment { Top = 0, CenteredRow = 1, Bottom = 2, Left = 3, CenteredColumn = 4, Right = 5 };
enum class ZCKPathOperation { Unite, Subtract, Intersect, Exclude };
enum class ZCKDistribution { VerticalCenters = 0, HorizontalCenters = 1 };

class ZCKBaseDocumentViewController : public ZCKBaseViewController {
  VG_OBJECT(ZCKBaseDocumentViewController, ZCKBaseViewController)
 public:
  ZCKBaseDocumentViewController();
  ~ZCKBaseDocumentViewController() override;

  ZCKBaseDocument* document() const { return m_document.get(); }
  // Rewires the controller to the document and empties the selection; a window's
  // controller rebinds its editors too.
  virtual void setDocument(ZCKBaseDocument* document);
  Comic* comic() const { return m_document ? m_document->comic() : nullptr; }
  bool isScriptEditing() const { return comic() == nullptr; }
  UndoManager* undoManager() const { return m_document ? m_document->undoManager() : nullptr; }
  static ZVFontAssistant& fontAssistant();

  // The script editor registers itself; it takes new script metadata with the script.
  ZCKNSBaseScriptViewController* scriptViewController() const;
  void setScriptViewController(ZCKNSBaseScriptViewController* controller);
  void updateScriptMetaData(const ScriptMetaData& metaData);

  // The pictures of this document's styles; the window's controller makes the cache when
  // its document is set. Setting another closes the previous one.
  ZCKStyleThumbnailCache* styleThumbnailCache() const { return m_styleThumbnailCache.get(); }
  void setStyleThumbnailCache(ZCKStyleThumbnailCache* cache);

  // The array controllers that bindings reach the selection through: the pages with the
  // selected page, and the elements with the selected elements (in arranged order; the
  // selection order is selectedElements()).
  ZVArrayController* pagesController() const { return m_pagesController.get(); }
  ZVArrayController* elementsController() const;

  // Text selection (ZCKBaseDocumentViewController+TextSelectionController.cpp): the
  // controller whose selection the text attributes are bound to. An in-place text
  // editor pushes its own while it edits; the elements controller is the bottom entry.
  ZVObjectController* textSelectionController() const;
  const std::vector<Ref<ZVObjectController>>& textSelectionControllerStack() const { return m_textSelectionControllerStack; }
  void pushTextSelectionController(ZVObjectController* controller);
  void popTextSelectionController();

  // While the master page is edited, the pages are the master page alone; when it ends,
  // the page selected before is selected and shown again.
  bool editingMasterPage() const { return m_editingMasterPage; }
  void setEditingMasterPage(bool flag);
  // Toggles master-page editing as one undo step; undo turns the mode back.
  void editMasterPage();
  std::vector<Page*> pages() const;
  std::vector<Element*> elements() const;

  // Element selection (ZCKBaseDocumentViewController+ElementSelection.cpp).
  std::vector<Element*> selectedElements() const;
  void selectElements(const std::vector<Element*>& elements, bool extend);
  void selectElement(Element* element, bool extend) { selectElements({element}, extend); }
  void deselectElement(Element* element);
  void deselectAll() { selectElements({}, false); }
  void selectAll();
  void selectAllInComic();
  bool elementIsSelected(const Element* element) const;
  bool isMultipleSelection() const { return m_selection.size() > 1; }
  bool selectionIsEmpty() const { return m_selection.empty(); }
  bool selectionIsImage() const;
  bool selectionIsPanel() const;
  bool selectionIncludesPage() const;
  bool selectionIncludesPanel() const;
  // The class that chooses the inspector: nil for a mixed selection, the page's with none.
  const Class* selectionClass() const;
  std::vector<Element*> selectedMainElements() const;
  // In the page's z order, back to front.
  std::vector<Element*> selectedMainElementsOnPage(Page* page) const;
  std::vector<Element*> unlockedSelectedElements() const;
  std::vector<Element*> lockedSelectedElements() const;
  std::vector<Element*> unlockedSelectedElementsOnPage(Page* page) const;
  // Some unlocked selected element is of the class or a subclass of it.
  bool unlockedSelectedElementsIncludeClass(const Class& cls) const;
  template <class T>
  bool unlockedSelectedElementsInclude() const { return unlockedSelectedElementsIncludeClass(T::staticClass()); }

  // Pages (ZCKBaseDocumentViewController+PageSelection.cpp).
  void selectPage(Page* page);
  Page* selectedPage() const;
  size_t numberOfPages() const { return pages().size(); }
  Page* pageAtIndex(size_t index) const;
  // SIZE_MAX when absent.
  size_t indexOfPage(const Page* page) const;
  void showPageAtIndex(size_t index);

  // Page operations (Actions/PageOperations.cpp), shared by the page commands, the
  // new-page chooser and the pages strip: a page added becomes the selected page and is
  // shown shortly after.
  void addPageToComicAtIndex(Page* page, size_t index);
  void addPageToComic(Page* page);
  // Appended: a page with the selected page's panels, a grid of panels inside the
  // margins, a page from a panel layout.
  void addNewPageWithCurrentPanels();
  void addNewPageWithRows(unsigned rows, unsigned columns, float gutter);
  void addNewPageWithLayout(const Dictionary& layout);
  // Every page-number and page-count token, master page first.
  void updatePageTokens();
  // Shows the page on the canvas; the window's controller answers.
  virtual void revealPage(Page*) {}
  // Redraws the elements on the canvas; the window's controller answers.
  virtual void redisplayElements(const std::vector<Element*>&) {}
  // Page commands (Actions/PageActions.cpp): a new page goes in after the page on
  // screen; the last page is never deleted.
  void addNewPage();
  void duplicatePage();
  void deletePage();
  void setTwoPagesDisplay(bool twoPages);

  // Validation (Actions/ActionValidation.cpp); names the table does not know answer yes.
  bool validateAction(const QString& action) const;
  bool canGroup() const;
  bool canUngroup() const;
  bool canPin() const;
  bool canUnpin() const;
  bool canReorder() const;
  bool canFlip() const;

  // Sends an action by name; false when this controller has no such action.
  bool performAction(const QString& action);
  static bool respondsToAction(const QString& action);

  // Arrange (Actions/ArrangeActions.cpp).
  std::vector<Element*> elementsToArrange() const;
  void bringToFront();
  void sendToBack();
  void bringForward();
  void sendBackward();
  // The arranged elements go to that index of the page's stacking order.
  void moveToZIndex(size_t target);
  // Toggles the flip of the unlocked selected elements that can be flipped.
  void flip(bool horizontal);
  // The unlocked selected elements on the selected page go to the master page.
  void moveElementToMasterPage();
  void pin(bool flag);
  void lock();
  void unlock();
  void clip(bool flag);
  void align(ZCKAlignment alignment) { _doAlign(alignment); }
  void distribute(ZCKDistribution distribution);
  void group();
  void ungroup();

  // Format (Actions/FormatActions.cpp). The style elements are the selection, or the
  // selected page when nothing is selected.
  std::vector<Element*> selectedStyleElements() const;
  void addStyle();
  void updateStyle();
  void revertStyle();
  void deleteStyle() { deleteStyleOfSelectedElement(); }
  void deleteStyleOfSelectedElement();
  // The style pasteboard holds one style with its type and the document it came from.
  static ZCKPasteboard* stylePasteboard();
  void copyStyle();
  void pasteStyle();
  // A style as copying writes it (the style pasteboard's data) given to one element of
  // its kind, as a drop does; a style from another document joins the stylesheet, under
  // a new name when its own is taken. False, with nothing changed, for anything else.
  bool applyStyleDataToElement(const QByteArray& data, Element* element);
  // Every unlocked selected element whose main element has the style type takes the style.
  void setSelectedElementsOfType(const QString& type, StyleDef* style);
  // A pasted style from another document whose name is taken; the free name.
  virtual void handleDuplicateStyleWithName(const QString&) {}
  // The backmost unlocked selected element on the page takes the combined outline of the
  // others, which are deleted; a backmost element without a contour beeps.
  void applyBezierPathOperation(ZCKPathOperation operation);
  // The backmost element's outline grows to enclose the others; they stay.
  void envelopElementPaths();
  std::vector<Element*> unlockedSelectedElementsBackToFront() const;
  void smoothOrSharpenPaths(bool smooth);
  void convertShapesToPanels();
  void makeImagesActualSize();
  void refreshImages();
  void killInstantAlpha() { clearInstantAlphaFromSelectedElements(); }
  void clearInstantAlphaFromSelectedElements();
  void flipTailConnections();

  // Editing (Actions/EditingActions.cpp).
  void copySelectedElements() const { copySelectedElementsToPasteboard(*generalPasteboard()); }
  virtual void copySelectedElementsToPasteboard(ZCKPasteboard& pasteboard) const;
  void pasteFromPasteboard(ZCKPasteboard& pasteboard);
  void cut(ZCKPasteboard& pasteboard);
  void duplicateSelectedElements();
  void deleteSelectedElements();
  // Removes the elements from their owners, in order.
  void deleteElements(const std::vector<Element*>& elements);
  void undo();
  void redo();
  // Where copy, cut and paste go; the general pasteboard of the platform by default.
  void setGeneralPasteboard(ZCKPasteboard* pasteboard) { m_generalPasteboard = Ref<ZCKPasteboard>(pasteboard); }
  ZCKPasteboard* generalPasteboard() const;
  // Picture data pasted as a new image; the window layer answers, not this core.
  virtual bool insertNewImagesFromPasteboard(ZCKPasteboard&) { return false; }
  void insertCaptionFromPastedText(const QString& text);

  // Feedback the window layer gives: a beep and an error sheet.
  void setBeepHandler(std::function<void()> handler) { m_beep = std::move(handler); }
  void setErrorPresenter(std::function<void(Error*)> presenter) { m_presentError = std::move(presenter); }
  void beep() const;
  void presentError(Error* error) const;
  // A named sound of the application; the window's controller plays it.
  virtual void playSound(const QString&) {}

  // Marks the element's page dirty when it belongs to this comic and is no template page;
  // a page whose numbering changed marks the pages numbered after it.
  void elementDidChange(Element* element, const QString& details = {});
  // The comic's pages and elements: the page list, tokens and thumbnails follow.
  void observeValueForKeyPath(const QString& keyPath, Object* object, const Change& change, void* context) override;

  // Bindings reach the array controllers, the text selection controller and the
  // enabled states of the arrange controls by key.
  static void describe(ClassBuilder<ZCKBaseDocumentViewController>& b);

 private:
  Value pagesControllerValue() const;
  Value comicValue() const;
  Value elementsControllerValue() const;
  Value textSelectionControllerValue() const;
  size_t _insertPageIndex() const;
  void _doAlign(ZCKAlignment alignment);
  // The pasted elements, each caption out of its thread with its own text; empty for
  // anything unreadable.
  std::vector<Ref<Element>> _retrieveElementsFromPasteboard(ZCKPasteboard& pasteboard) const;
  // Pasted elements that land over elements of the page move aside by up to a tenth of
  // their size; every pasted element is unlocked.
  void _applyJitter(const std::vector<Ref<Element>>& elements);
  void setSelection(std::vector<Ref<Element>> selection);
  void willChangeElementSelection();
  void didChangeElementSelection();
  std::vector<Element*> alignmentList() const;
  const QString& styleSourceIdentifier() const;

  void observeComic(Comic* comic);
  void stopObservingComic();
  void observePageElements();
  void stopObservingPageElements();
  void markPagesDirty();
  void syncPagesController();
  void syncElementsController() const;

  Ref<ZCKBaseDocument> m_document;
  WeakRef<Comic> m_observedComic;
  std::vector<WeakRef<Page>> m_observedPages;  // their elements, the master page's too
  bool m_editingMasterPage = false;
  std::vector<Ref<Element>> m_selection;
  WeakRef<Page> m_selectedPage;
  WeakRef<Page> m_pageBeforeMasterPage;  // selected again when master-page editing ends
  Ref<ZCKPasteboard> m_generalPasteboard;
  Ref<Object> m_elementObservation;
  std::function<void()> m_beep;
  std::function<void(Error*)> m_presentError;
  mutable QString m_styleSourceIdentifier;
  Ref<ZVArrayController> m_pagesController;
  // Writes through its selection leave locked elements' size and place alone.
  Ref<ZVArrayController> m_elementsController;
  std::vector<Ref<ZVObjectController>> m_textSelectionControllerStack;
  WeakRef<ZCKNSBaseScriptViewController> m_scriptViewController;
  bool m_syncingPagesController = false;
  mutable bool m_syncingElementsController = false;
  Ref<ZCKStyleThumbnailCache> m_styleThumbnailCache;
};

}  // namespace vg
