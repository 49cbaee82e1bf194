#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentWindow/Selection/ZCKBaseDocumentViewController.h"

#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentWindow/Document/ZCKDocument.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentWindow/Pasteboard/ZCKPasteboard.h"
#include "Platform/Foundation/NotificationCenter.h"

namespace vg {

VG_DEFINE_CLASS(ZCKBaseDocumentViewController)

ZCKBaseDocumentViewController::ZCKBaseDocumentViewController() = default;

namespace {
// The observation contexts of the comic's pages and of its elements.
const char PageContext[] = "CKBaseDocumentViewControllerPageContext";
const char ElementContext[] = "CKBaseDocumentViewControllerElementContext";
const QString PagesKey = QStringLiteral("pages");
}  // namespace

ZCKBaseDocumentViewController::~ZCKBaseDocumentViewController() {
  if (m_elementObservation) NotificationCenter::defaultCenter().removeObserver(m_elementObservation.get());
  stopObservingComic();
}

void ZCKBaseDocumentViewController::observeComic(Comic* comic) {
  stopObservingComic();
  if (!comic) return;
  m_observedComic = WeakRef<Comic>(comic);
  comic->addObserver(this, PagesKey, 0, (void*)PageContext);
  if (Page* master = comic->masterPage()) {
    m_observedMasterPage = WeakRef<Page>(master);
    master->addObserver(this, QStringLiteral("elements"), 0, (void*)ElementContext);
  }
}

void ZCKBaseDocumentViewController::stopObservingComic() {
  if (Ref<Comic> comic = m_observedComic.lock()) comic->removeObserver(this, PagesKey, (void*)PageContext);
  if (Ref<Page> master = m_observedMasterPage.lock())
    master->removeObserver(this, QStringLiteral("elements"), (void*)ElementContext);
  m_observedComic = nullptr;
  m_observedMasterPage = nullptr;
}

void ZCKBaseDocumentViewController::observeValueForKeyPath(const QString& keyPath, Object* object,
                                                           const Change& change, void* context) {
  if (context == PageContext) {
    willChangeValueForKey(PagesKey);
    didChangeValueForKey(PagesKey);
    updatePageTokens();
    for (Page* page : pages()) page->updateMasterPageElementCache();
    markPagesDirty();
    return;
  }
  if (context == ElementContext) {
    updatePageTokens();
    return;
  }
  Object::observeValueForKeyPath(keyPath, object, change, context);
}

void ZCKBaseDocumentViewController::markPagesDirty() {
  if (!m_document) return;
  for (Page* page : pages()) m_document->markPageDirty(page);
}

void ZCKBaseDocumentViewController::setDocument(ZCKBaseDocument* document) {
  if (m_elementObservation) NotificationCenter::defaultCenter().removeObserver(m_elementObservation.get());
  m_elementObservation = nullptr;
  stopObservingComic();
  deselectAll();
  for (const char* key : {"elements", "pages", "comic", "script"}) willChangeValueForKey(QString::fromLatin1(key));
  m_document = Ref<ZCKBaseDocument>(document);
  m_selectedPage = nullptr;
  m_editingMasterPage = false;
  if (auto* desktop = dynamic_cast<ZCKDocument*>(document)) desktop->setDocumentViewController(this);
  for (const char* key : {"script", "comic", "pages", "elements"}) didChangeValueForKey(QString::fromLatin1(key));
  if (!document) return;
  observeComic(document->comic());
  WeakRef<ZCKBaseDocumentViewController> weakSelf(this);
  m_elementObservation = NotificationCenter::defaultCenter().addObserverForName(
      ElementDidChangeNotification, nullptr, [weakSelf](const Notification& note) {
        auto self = weakSelf.lock();
        if (!self) return;
        QString details;
        if (note.userInfo()) details = note.userInfo()->get(ElementChangedNotificationDetails).string();
        self->elementDidChange(dynamic_cast<Element*>(note.object()), details);
      });
}

void ZCKBaseDocumentViewController::setEditingMasterPage(bool flag) {
  if (flag != m_editingMasterPage) {
    willChangeValueForKey(QStringLiteral("pages"));
    willChangeValueForKey(QStringLiteral("elements"));
    deselectAll();
    m_editingMasterPage = flag;
    m_selectedPage = nullptr;
    didChangeValueForKey(QStringLiteral("elements"));
    didChangeValueForKey(QStringLiteral("pages"));
  }
  if (flag || !comic() || !m_document) return;
  // Every page redraws with the edited master page.
  updatePageTokens();
  for (Page* page : pages()) page->updateMasterPageElementCache();
  markPagesDirty();
}

void ZCKBaseDocumentViewController::editMasterPage() {
  if (UndoManager* manager = undoManager())
    manager->registerUndoWithTarget(this, [](ZCKBaseDocumentViewController& c) { c.editMasterPage(); });
  deselectAll();
  setEditingMasterPage(!m_editingMasterPage);
}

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

void ZCKBaseDocumentViewController::selectPage(Page* page) {
  if (!page || indexOfPage(page) == SIZE_MAX) return;
  willChangeValueForKey(QStringLiteral("selectedPage"));
  m_selectedPage = WeakRef<Page>(page);
  didChangeValueForKey(QStringLiteral("selectedPage"));
}

// The pages avoid an empty selection: with none chosen, the first page is selected.
Page* ZCKBaseDocumentViewController::selectedPage() const {
  Ref<Page> page = m_selectedPage.lock();
  if (page && indexOfPage(page.get()) != SIZE_MAX) return page.get();
  std::vector<Page*> list = pages();
  return list.empty() ? nullptr : list.front();
}

Page* ZCKBaseDocumentViewController::pageAtIndex(size_t index) const {
  std::vector<Page*> list = pages();
  return index < list.size() ? list[index] : nullptr;
}

size_t ZCKBaseDocumentViewController::indexOfPage(const Page* page) const {
  std::vector<Page*> list = pages();
  auto it = std::find(list.begin(), list.end(), page);
  return it == list.end() ? SIZE_MAX : size_t(it - list.begin());
}

void ZCKBaseDocumentViewController::showPageAtIndex(size_t index) { selectPage(pageAtIndex(index)); }

ZCKPasteboard* ZCKBaseDocumentViewController::generalPasteboard() const {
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
  for (const Ref<Page>& templatePage : c->templatePages())
    if (templatePage.get() == page) return;
  m_document->markPageDirty(page);
  auto* changed = dynamic_cast<Page*>(element);
  if (!changed || (details != QLatin1String("restartPageNumber") && details != QLatin1String("newPageNumber"))) return;
  // The pages numbered from this one, up to the next that restarts its numbering.
  const bool masterShowsNumber = c->masterPage() && c->masterPage()->hasPageNumberToken();
  const size_t start = c->indexOfPage(changed);
  if (start == Assembly::NotFound) return;
  for (size_t i = start; i < c->pages().size(); ++i) {
    Page* numbered = c->pages()[i].get();
    if (i != start && numbered->restartPageNumber()) break;
    if (numbered->hasPageNumberToken() || (masterShowsNumber && numbered->useMasterPage()))
      m_document->markPageDirty(numbered);
  }
}

}  // namespace vg
