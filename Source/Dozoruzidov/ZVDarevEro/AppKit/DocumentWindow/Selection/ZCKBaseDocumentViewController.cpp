/*
 * Ties one document to the objects that display and edit it: setting a document swaps the
 * observers, clears the selection and syncs the two array controllers. Changes then come back by
 * two routes. Key-value observation of the comic's page list and of each page's elements refreshes
 * page tokens, and element change notifications mark single pages dirty. Master-page editing
 * switches what pages() and elements() return, so their callers see the master page alone.
 * Observers are registered with a plain pointer to this controller, so each registration has a
 * matching removal in the destructor or in the stop methods.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentWindow/Selection/ZCKBaseDocumentViewController.h"

#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentWindow/Controllers/ZCKArrayController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentWindow/Document/ZCKDocument.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentWindow/Pasteboard/ZCKPasteboard.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentWindow/Styles/ZCKStyleThumbnailCache.h"
#include "Dozoruzidov/ZVDarevEro/Model/Script/Script.h"
#include "Dozoruzidov/ZVFoundation/Controllers/ZVArrayController.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVFontAssistant.h"
#include "Platform/Foundation/NotificationCenter.h"

namespace vg {

VG_DEFINE_CLASS(ZCKBaseDocumentViewController)

namespace {
// The observation contexts of the comic's pages and of its elements.
const char PageContext[] = "CKBaseDocumentViewControllerPageContext";
// The contexts are matched by address, not by text, so adding and removing an observer must pass
// the same array.
const char ElementContext[] = "CKBaseDocumentViewControllerElementContext";
// A binding chose a page through the pages controller.
const char PageSelectionContext[] = "CKBaseDocumentViewControllerPageSelectionContext";
const QString PagesKey = QStringLiteral("pages");
const QString ElementsKey = QStringLiteral("elements");
const QString SelectedPageKey = QStringLiteral("selectedPage");
const QString SelectionIndexesKey = QStringLiteral("selectionIndexes");
}  // namespace

ZCKBaseDocumentViewController::ZCKBaseDocumentViewController()
    : m_pagesController(make<ZVArrayController>()), m_elementsController(make<ZCKArrayController>()) {
  m_pagesController->setAvoidsEmptySelection(true);
  m_pagesController->setSelectsInsertedObjects(true);
  m_pagesController->setPreservesSelection(true);
  // No selected element is a normal state: deselectAll() runs at each change of document or of
  // master-page mode.
  m_elementsController->setAvoidsEmptySelection(false);
  m_elementsController->setSelectsInsertedObjects(false);
  m_elementsController->setPreservesSelection(true);
  // A page chosen through a binding changes only the array controller; this observation carries
  // the choice on to selectPage().
  m_pagesController->addObserver(this, SelectionIndexesKey, 0, (void*)PageSelectionContext);
  m_textSelectionControllerStack.push_back(Ref<ZVObjectController>(m_elementsController.get()));
}

ZCKBaseDocumentViewController::~ZCKBaseDocumentViewController() {
  if (m_elementObservation) NotificationCenter::defaultCenter().removeObserver(m_elementObservation.get());
  stopObservingComic();
  m_pagesController->removeObserver(this, SelectionIndexesKey, (void*)PageSelectionContext);
  if (m_styleThumbnailCache) m_styleThumbnailCache->close();
}

void ZCKBaseDocumentViewController::describe(ClassBuilder<ZCKBaseDocumentViewController>& b) {
  using C = ZCKBaseDocumentViewController;
  b.property("comic", &C::comicValue)
      .property("pagesController", &C::pagesControllerValue)
      .property("elementsController", &C::elementsControllerValue)
      .property("textSelectionController", &C::textSelectionControllerValue)
      .property("canGroup", &C::canGroup)
      .property("canUngroup", &C::canUngroup)
      .property("canPin", &C::canPin)
      .property("canUnpin", &C::canUnpin)
      .property("canReorder", &C::canReorder)
      .property("canFlip", &C::canFlip);
}

Value ZCKBaseDocumentViewController::pagesControllerValue() const { return Value(pagesController()); }
Value ZCKBaseDocumentViewController::comicValue() const { return Value(comic()); }
// Bindings read the controller as it stands: syncing here would change its content while a
// binding rewires through it, which rewires the binding again without end. The selection
// and document setters keep it in step.
Value ZCKBaseDocumentViewController::elementsControllerValue() const { return Value(m_elementsController.get()); }
Value ZCKBaseDocumentViewController::textSelectionControllerValue() const { return Value(textSelectionController()); }

ZVFontAssistant& ZCKBaseDocumentViewController::fontAssistant() { return ZVFontAssistant::sharedFontAssistant(); }

ZCKNSBaseScriptViewController* ZCKBaseDocumentViewController::scriptViewController() const {
  return m_scriptViewController.lock().get();
}

void ZCKBaseDocumentViewController::setScriptViewController(ZCKNSBaseScriptViewController* controller) {
  m_scriptViewController = WeakRef<ZCKNSBaseScriptViewController>(controller);
  if (controller) controller->setParentViewController(this);
}

// The document's script is written first, so the editor is then handed the settings object that
// already holds the new values. Without a script the editor gets a copy, which keeps it from
// sharing the caller's object.
void ZCKBaseDocumentViewController::updateScriptMetaData(const ScriptMetaData& metaData) {
  Script* script = m_document ? m_document->script() : nullptr;
  if (script) script->setMetaData(metaData);
  // The editor shares the document script's own settings object.
  ZCKNSBaseScriptViewController* editor = scriptViewController();
  if (!editor) return;
  if (script) return editor->setScriptMetaData(script->metaData());
  Ref<Object> copy = metaData.copy();
  editor->setScriptMetaData(static_cast<ScriptMetaData*>(copy.get()));
}

void ZCKBaseDocumentViewController::setStyleThumbnailCache(ZCKStyleThumbnailCache* cache) {
  // Setting the same cache again must not close it, as it stays in use.
  if (m_styleThumbnailCache && m_styleThumbnailCache.get() != cache) m_styleThumbnailCache->close();
  m_styleThumbnailCache = Ref<ZCKStyleThumbnailCache>(cache);
}

void ZCKBaseDocumentViewController::observeComic(Comic* comic) {
  // Stopping first means a second call never leaves two registrations on one comic.
  stopObservingComic();
  if (!comic) return;
  m_observedComic = WeakRef<Comic>(comic);
  comic->addObserver(this, PagesKey, 0, (void*)PageContext);
  observePageElements();
}

// The elements of the master page and of every page: an element added, removed or
// moved to another page changes the tokens of its page.
void ZCKBaseDocumentViewController::observePageElements() {
  // The whole set is rebuilt on each change of the page list: pages taken out lose their observer,
  // new ones gain one, and those that stay are not observed twice.
  stopObservingPageElements();
  Comic* c = m_observedComic.lock().get();
  if (!c) return;
  std::vector<Page*> observed;
  if (c->masterPage()) observed.push_back(c->masterPage());
  for (const Ref<Page>& page : c->pages()) observed.push_back(page.get());
  for (Page* page : observed) {
    // The prior option gives two calls for each change, one before and one after, which become the
    // will and did halves for the "elements" key.
    page->addObserver(this, ElementsKey, ObservingOptionPrior, (void*)ElementContext);
    m_observedPages.emplace_back(page);
  }
}

void ZCKBaseDocumentViewController::stopObservingPageElements() {
  // Pages are held weakly here, so one that has already gone is skipped.
  for (const WeakRef<Page>& weak : m_observedPages)
    if (Ref<Page> page = weak.lock()) page->removeObserver(this, ElementsKey, (void*)ElementContext);
  m_observedPages.clear();
}

void ZCKBaseDocumentViewController::stopObservingComic() {
  stopObservingPageElements();
  if (Ref<Comic> comic = m_observedComic.lock()) comic->removeObserver(this, PagesKey, (void*)PageContext);
  m_observedComic = nullptr;
}

void ZCKBaseDocumentViewController::observeValueForKeyPath(const QString& keyPath, Object* object,
                                                           const Change& change, void* context) {
  // Unknown contexts go on to the base class; each of the three known ones returns by itself.
  if (context == PageSelectionContext) {
    // Ignoring selection changes while the flag is set keeps a sync of the controller from being
    // taken for a user's choice of page.
    if (m_syncingPagesController) return;
    ValueArray chosen = m_pagesController->selectedObjects();
    // An empty selection, or an object that is no page, leaves the selected page as it was.
    if (auto* page = chosen.empty() ? nullptr : dynamic_cast<Page*>(chosen.front().object())) selectPage(page);
    return;
  }
  if (context == PageContext) {
    // Comes first so that the elements of a page just added are already watched when the rest
    // reacts.
    observePageElements();
    willChangeValueForKey(PagesKey);
    syncPagesController();
    didChangeValueForKey(PagesKey);
    updatePageTokens();
    for (Page* page : pages()) page->updateMasterPageElementCache();
    markPagesDirty();
    return;
  }
  if (context == ElementContext) {
    // The tokens are refreshed once the elements have changed.
    if (change.isPrior) return willChangeValueForKey(ElementsKey);
    // Closes the change opened by the prior call; the two must stay paired.
    didChangeValueForKey(ElementsKey);
    updatePageTokens();
    return;
  }
  Object::observeValueForKeyPath(keyPath, object, change, context);
}

void ZCKBaseDocumentViewController::markPagesDirty() {
  if (!m_document) return;
  // In master-page mode pages() holds one page, so its count says nothing about the comic and the
  // master page is marked by itself. Otherwise a comic of 12 pages marks from 0 to 12.
  if (m_editingMasterPage && comic()) return m_document->markPageAsDirty(comic()->masterPage());
  m_document->markDirtyPagesFrom(0, int64_t(numberOfPages()));
}

void ZCKBaseDocumentViewController::setDocument(ZCKBaseDocument* document) {
  // Without this the old registration would live on beside the new one, and each element change
  // would be handled twice.
  if (m_elementObservation) NotificationCenter::defaultCenter().removeObserver(m_elementObservation.get());
  m_elementObservation = nullptr;
  stopObservingComic();
  // Runs while m_document is still the old one, so the selection is emptied before its document is
  // exchanged.
  deselectAll();
  for (const char* key : {"elements", "pages", "comic", "script"}) willChangeValueForKey(QString::fromLatin1(key));
  m_document = Ref<ZCKBaseDocument>(document);
  // The page references and the mode belong to the old document and must be cleared before the
  // controllers are synced.
  m_selectedPage = nullptr;
  m_pageBeforeMasterPage = nullptr;
  m_editingMasterPage = false;
  syncPagesController();
  syncElementsController();
  if (auto* desktop = dynamic_cast<ZCKDocument*>(document)) desktop->setDocumentViewController(this);
  // The did calls run in the reverse order of the will calls, so the changes nest.
  for (const char* key : {"script", "comic", "pages", "elements"}) didChangeValueForKey(QString::fromLatin1(key));
  // With no document the controller ends here, emptied and observing nothing.
  if (!document) return;
  observeComic(document->comic());
  // The block holds the controller weakly, so the registration does not keep it alive.
  WeakRef<ZCKBaseDocumentViewController> weakSelf(this);
  // The registration names no single sender, so elements of other documents can arrive too;
  // elementDidChange() drops those whose comic is not this one.
  m_elementObservation = NotificationCenter::defaultCenter().addObserverForName(
      ElementDidChangeNotification, nullptr, [weakSelf](const Notification& note) {
        auto self = weakSelf.lock();
        if (!self) return;
        QString details;
        if (note.userInfo()) details = note.userInfo()->get(ElementChangedNotificationDetails).string();
        self->elementDidChange(dynamic_cast<Element*>(note.object()), details);
      });
}

// The page selected before master-page editing began is selected and shown again when
// it ends.
void ZCKBaseDocumentViewController::setEditingMasterPage(bool flag) {
  // Setting the mode it already has skips the switch, yet passing false still refreshes and marks
  // every page below.
  if (flag != m_editingMasterPage) {
    willChangeValueForKey(PagesKey);
    willChangeValueForKey(ElementsKey);
    willChangeValueForKey(SelectedPageKey);
    deselectAll();
    // Has to be read before m_selectedPage is overwritten two lines on, or there would be no page
    // to return to.
    if (flag) m_pageBeforeMasterPage = WeakRef<Page>(selectedPage());
    m_editingMasterPage = flag;
    m_selectedPage = flag ? WeakRef<Page>() : m_pageBeforeMasterPage;
    syncPagesController();
    didChangeValueForKey(SelectedPageKey);
    didChangeValueForKey(ElementsKey);
    didChangeValueForKey(PagesKey);
    if (!flag) revealPage(selectedPage());
  }
  if (flag || !comic() || !m_document) return;
  // Every page redraws with the edited master page.
  updatePageTokens();
  // The mode is off by now, so pages() gives the comic's own pages and not the master page.
  for (Page* page : pages()) page->updateMasterPageElementCache();
  markPagesDirty();
}

void ZCKBaseDocumentViewController::editMasterPage() {
  // The undo step calls this same method, which registers itself again while undoing; that
  // registration becomes the redo step.
  if (UndoManager* manager = undoManager())
    manager->registerUndoWithTarget(this, [](ZCKBaseDocumentViewController& c) { c.editMasterPage(); });
  deselectAll();
  setEditingMasterPage(!m_editingMasterPage);
}

// The pointers hold no reference, so the list is for immediate use. In master-page mode a comic
// without a master page gives an empty list, not its ordinary pages.
std::vector<Page*> ZCKBaseDocumentViewController::pages() const {
  std::vector<Page*> list;
  Comic* c = comic();
  if (!c) return list;
  if (m_editingMasterPage) {
    if (c->masterPage()) list.push_back(c->masterPage());
    return list;
  }
  for (const Ref<Page>& page : c->pages()) list.push_back(page.get());
  return list;
}

std::vector<Element*> ZCKBaseDocumentViewController::elements() const {
  std::vector<Element*> list;
  Comic* c = comic();
  if (!c) return list;
  if (m_editingMasterPage) {
    if (c->masterPage())
      for (const auto& e : c->masterPage()->elements()) list.push_back(e.get());
    return list;
  }
  for (const auto& e : c->elements()) list.push_back(e.get());
  return list;
}

ZCKPasteboard* ZCKBaseDocumentViewController::generalPasteboard() const {
  // A pasteboard set on this controller takes the place of the platform's for copy, cut and paste.
  return m_generalPasteboard ? m_generalPasteboard.get() : ZCKPasteboard::generalPasteboard();
}

void ZCKBaseDocumentViewController::beep() const {
  if (m_beep) m_beep();
}

void ZCKBaseDocumentViewController::presentError(Error* error) const {
  if (m_presentError && error) m_presentError(error);
}

void ZCKBaseDocumentViewController::elementDidChange(Element* element, const QString& details) {
  Comic* c = comic();
  if (!element || !c || element->comic() != c || !m_document) return;
  Page* page = element->page();
  // Template pages are compared by identity, and a change on one of them marks nothing.
  for (const Ref<Page>& templatePage : c->templatePages())
    if (templatePage.get() == page) return;
  m_document->markPageAsDirty(page);
  auto* changed = dynamic_cast<Page*>(element);
  // Other changes affect just their own page, marked above; only a page's numbering reaches
  // further.
  if (!changed || (details != QLatin1String("restartPageNumber") && details != QLatin1String("newPageNumber"))) return;
  // The pages numbered from this one, up to the next that restarts its numbering.
  const bool masterShowsNumber = c->masterPage() && c->masterPage()->hasPageNumberToken();
  const size_t start = c->indexOfPage(changed);
  // A page outside the comic's page list has no followers to renumber.
  if (start == Assembly::NotFound) return;
  for (size_t i = start; i < c->pages().size(); ++i) {
    Page* numbered = c->pages()[i].get();
    // The changed page may itself restart the numbering, so it is exempt from the stop. If page
    // index 2 changes and index 4 restarts, indexes 2 and 3 are examined and the loop ends at 4.
    if (i != start && numbered->restartPageNumber()) break;
    // A page needs redrawing only if a number shows on it, from its own token or from the master
    // page it uses.
    if (numbered->hasPageNumberToken() || (masterShowsNumber && numbered->useMasterPage()))
      m_document->markPageAsDirty(numbered);
  }
}

}  // namespace vg
