// The root of a document's model: pages, template pages, master page, caption
// threads, stylesheet, pictures, view settings and page format, with the flat
// registry of every element on the master page and the pages. Topic groups live in
// Comic+Pages.cpp, Comic+Undo.cpp, Comic+Upgrade.cpp, Comic+Coding.cpp and Comic+Package.cpp.
#pragma once
#include <QSet>
#include <optional>

#include "Dozoruzidov/ZVDarevEro/Model/Elements/ComicBase.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVFoundation/ZVCoalescingUndoManager.h"

namespace vg {

class Caption;
class CaptionThread;
class Error;
class Image;
class ImageHandle;
class ImageManager;
class PageFormat;
class StyleDef;
class Stylesheet;
class UndoableObject;
class ViewSettings;

extern const QString ComicChangedNotification;               // "ComicChangedNotification"
extern const QString ComicElementWasAddedNotification;       // "ComicElementWasAddedNotification"
extern const QString ComicElementWillBeDeletedNotification;  // "ComicElementWillBeDeletedNotification"

constexpr uint64_t kZVComicModelVersion50 = 50;
constexpr uint64_t kZVComicModelVersion100 = 100;
constexpr uint64_t kZVComicModelVersion300 = 300;
constexpr uint64_t kZVComicModelVersion400 = 400;
constexpr uint64_t kZVComicLatestModelVersion = kZVComicModelVersion400;

using PageList = std::vector<Ref<Page>>;
using ThreadList = std::vector<Ref<UndoableObject>>;

class Comic : public ComicBase, public ZVUndoer {
  VG_OBJECT(Comic, ComicBase)
 public:
  static void describe(ClassBuilder<Comic>& builder);
  Comic();
  ~Comic() override;

  // A comic with the defaults, then the page-format update.
  Comic& init();
  // A new document's comic: the format's master page and one blank template page.
  Comic& initWithPageFormat(PageFormat* format);
  static Ref<Comic> create();
  static Ref<Comic> createWithPageFormat(PageFormat* format);

  void addDefaultTemplatePage();
  void close();
  void recache();
  // The style types a new comic's stylesheet holds.
  static QStringList comicStyleTypes();
  static const KeySet& undoableProperties();

  // Fields.
  const PageList& pages() const { return m_pages; }
  const PageList& templatePages() const { return m_templatePages; }
  Page* masterPage() const override { return m_masterPage.get(); }
  void setMasterPage(Page* page);
  const ThreadList& captionThreads() const { return m_captionThreads; }
  const ElementList& elements() const { return m_elements; }
  Stylesheet* stylesheet() const override { return m_stylesheet.get(); }
  void setStylesheet(Stylesheet* stylesheet);
  virtual ImageManager* imageManager() const { return m_imageManager.get(); }
  ViewSettings* viewSettings() const { return m_viewSettings.get(); }
  PageFormat* pageFormat() const { return m_pageFormat.get(); }
  void setPageFormat(PageFormat* format);
  Point marginOffset() const { return m_marginOffset; }
  Size usableSize() const override { return m_usableSize; }
  Rect pageRect() const { return m_pageRect; }
  Size trimMargins() const { return m_trimMargins; }
  void setTrimMargins(Size margins);
  Rect trimRect() const;
  Rect safeRect() const;
  float leftMargin() const override;
  float rightMargin() const override;
  float topMargin() const override;
  float bottomMargin() const override;
  void setLeftMargin(float points);
  void setRightMargin(float points);
  void setTopMargin(float points);
  void setBottomMargin(float points);
  void pageFormatChanged();
  void syncPageSizes();
  void comicChanged();

  ArrayPtr revisionHistory() const { return m_revisionHistory; }
  void resetRevisionHistory() { m_revisionHistory = nullptr; }
  uint64_t modelVersion() const { return m_modelVersion; }
  double defaultPPI() const { return m_defaultPPI; }
  void setDefaultPPI(double ppi) { m_defaultPPI = ppi; }
  float filterDPI() const { return m_filterDPI; }
  void setFilterDPI(float dpi) { m_filterDPI = dpi; }
  bool importImages() const { return m_importImages; }
  void setImportImages(bool import) { m_importImages = import; }
  bool facingPages() const { return m_facingPages; }
  void setFacingPages(bool facing);
  bool savingAsTemplate() const { return m_savingAsTemplate; }
  void setSavingAsTemplate(bool saving) { m_savingAsTemplate = saving; }
  bool needsLocalization() const { return m_needsLocalization; }
  void setNeedsLocalization(bool needs) { m_needsLocalization = needs; }
  bool isDirty() const { return m_dirty; }
  void setDirty(bool dirty) { m_dirty = dirty; }
  bool isOpening() const { return m_isOpening; }
  void setIsOpening(bool opening) { m_isOpening = opening; }
  Date openingDate() const { return m_openingDate; }
  ZVCoalescingUndoManager* undoManager() const override { return m_undoManager.lock().get(); }
  void setUndoManager(ZVCoalescingUndoManager* manager) { m_undoManager = WeakRef<ZVCoalescingUndoManager>(manager); }
  QString description() const override;
  Value valueForKey(const QString& key) const override;
  void setValueForKey(const Value& value, const QString& key) override;

  // Pages (Comic+Pages.cpp).
  void insertObjectInPagesAtIndex(Page* page, size_t index);
  void removeObjectFromPagesAtIndex(size_t index);
  void movePageFromTo(size_t from, size_t to);
  Ref<Page> newPage();
  void addPage(Page* page) { addPageAtIndex(page, m_pages.size()); }
  void addPageAtIndex(Page* page, size_t index);
  void deletePage(Page* page);
  int32_t pageNumberForPage(const Page* page) const override;
  void moveElementToPage(Element* element, Page* page) override;
  size_t indexOfPage(const Page* page) const;

  // Element registry (Comic+Pages.cpp).
  void addElement(Element* element) { addElementAtIndex(element, m_elements.size()); }
  void addElementAtIndex(Element* element, size_t index);
  void insertObjectInElementsAtIndex(Element* element, size_t index);
  void deleteElement(Element* element);
  void removeObjectFromElementsAtIndex(size_t index);
  bool containsElement(const Element* element) const;
  void addElementToAssemblyAtIndex(Element* element, Assembly* assembly, size_t index) override;
  void addElementToAssembly(Element* element, Assembly* assembly);
  void removeElementFromAssembly(Element* element, Assembly* assembly) override;
  // Deletes a selection: a primary bubble or a balloon's only tail takes its balloon,
  // a panel its clipped pictures; captions leave their threads first.
  void removeElementsFromOwners(const std::vector<Element*>& elements);
  void assemblyDidAddSubelementAtIndex(Assembly* assembly, Element* element, size_t index) override;
  void assemblyWillRemoveSubelementAtIndex(Assembly* assembly, Element* element, size_t index) override;

  // Caption threads: any undoable object whose own keys are observed.
  void insertObjectInCaptionThreadsAtIndex(UndoableObject* thread, size_t index);
  void removeObjectFromCaptionThreadsAtIndex(size_t index);
  // A new thread of this comic holding the caption (taken out of its thread first).
  void startCaptionThread(Caption* caption);
  void addCaptionToThread(Caption* caption, CaptionThread* thread);
  void addCaptionToThreadAtIndex(Caption* caption, CaptionThread* thread, size_t index);
  // The thread goes when its last caption leaves.
  void removeCaptionFromThread(Caption* caption, CaptionThread* thread);

  // Pictures.
  Value imageHandleForReconnecting(const Value& handle) override;
  void useImageHandle(const Value& handle) override;

  // Undo tracking (Comic+Undo.cpp).
  void beginUndoTracking();
  void endUndoTracking();
  void pauseUndoTracking() { m_undoTrackingIsActive = false; }
  void resumeUndoTracking() { m_undoTrackingIsActive = m_observing; }
  bool undoTrackingIsActive() const override { return m_undoTrackingIsActive; }
  void startUndoTrackingElement(Element* element);
  void stopUndoTrackingElement(Element* element);
  void changeUndoTrackingOfObjectForKeys(Object* object, const QStringList& keys, bool start);
  void observeValueForKeyPath(const QString& keyPath, Object* object, const Change& change, void* context) override;
  void registerUndoKeyPathOfObjectToValue(const QString& keyPath, Object* object, const Value& oldValue);
  void undoKeyPathOfObjectToValue(const QString& keyPath, Object* object, const Value& value) override;
  void registerUndoOfStyleAddedToStylesOfTypeAtIndexInStylesheet(StyleDef* style, const QString& type, size_t index,
                                                                 Stylesheet* sheet) override;
  void registerUndoOfStyleRemovedFromStylesOfTypeAtIndexInStylesheet(StyleDef* style, const QString& type, size_t index,
                                                                     Stylesheet* sheet) override;
  void updateUndoStatus() override { m_dirty = true; }
  bool redoSupported() const override { return true; }
  // Whether an undo step may be registered now.
  bool shouldRegisterUndo() const;

  // Pictures (Comic+Pictures.cpp): who uses a picture, the reconnect pass after
  // reading, sizes at the filter resolution, and pictures dropped on a page or into a panel.
  bool isUsingImage(const Value& handle) const;
  void reconnectImages();
  Size convertSizeUsingFilterDPI(Size size) const;
  Ref<Image> addImageHandleToPageAtPointResizeImageToFit(ImageHandle* handle, Page* page, Point point,
                                                         bool resizeImageToFit);
  Ref<Image> addImageHandleToPanelOnPageAtPointReplace(ImageHandle* handle, Panel* panel, Page* page, Point point,
                                                       bool replace);

  // Styles (Comic+Styles.cpp).
  void replaceStylesheet(Stylesheet* stylesheet);
  bool hasStyleOverrides() const;
  void updateAllStyles();
  // Makes every style the elements use a style of this comic's stylesheet.
  void updateStylesForElements(const std::vector<Element*>& elements);
  // The other comic is never changed: styles are copied before they are renamed.
  bool importStylesFromComic(Comic* other, Ref<Error>* error);
  bool importStylesOfTypeFromComic(const QString& type, Comic* other, Ref<Error>* error);
  bool importStyleOfTypeFromComic(StyleDef* style, const QString& type, Comic* other, Ref<Error>* error);
  void deleteStyleOfType(StyleDef* style, const QString& type);

  // Localization (Comic+Localization.cpp): the texts as a strings table and their replacement.
  DictionaryPtr localizableStrings() const;
  void applyLocalizations(const Dictionary& table);
  bool isEmpty() const;
  void _extractStringsFromElementIntoDictionary(Element* element, Dictionary& table) const;
  void _replaceStringsInElementFromDictionary(Element* element, const Dictionary& table);
  void _applyLocalizationsToElementsFromDictionary(const std::vector<Element*>& elements, const Dictionary& table);

  // Upgrade (Comic+Upgrade.cpp).
  void upgradeModel();

  // Coding (Comic+Coding.cpp).
  bool supportsCoding() const override { return true; }
  void encodeWithCoder(Coder& coder) const override;
  Ref<Object> initWithCoder(Coder& coder) override;

  // Packages (Comic+Package.cpp).
  static QString indexXMLForPath(const QString& packagePath);
  static QString validIndexXMLForBasePath(const QString& basePath);
  static Ref<Comic> comicWithContentsOfFile(const QString& packagePath, const ArrayPtr& warnings = nullptr);
  // The comic of an index file that `indexXMLForPath` chose.
  static Ref<Comic> comicWithContentsOfIndexFile(const QString& indexPath, const ArrayPtr& warnings = nullptr);
  static bool isScriptOnlyAtPath(const QString& packagePath);
  static QString infoPListPathForPath(const QString& packagePath);
  static QString infoPListFileForPath(const QString& packagePath);
  // The package's info dictionary; nil when there is none or it does not parse. `error`
  // is set only when the file is refused unread for being too large.
  static DictionaryPtr infoPListForPath(const QString& packagePath, Ref<Error>* error = nullptr);

 protected:
  void setPageFormatSilently(Ref<PageFormat> format);

 private:
  friend class ComicUpgrade;
  void changeUndoTrackingOfElement(Element* element, bool start, bool recursive);
  void changeUndoTrackingOfPageTree(Page* page, bool start);
  void trackAllObjects(bool start);
  void addElementsFromArray(const ElementList& elements);
  void removeElementsFromArray(const ElementList& elements);
  void connectSubelements(Assembly* assembly, Page* page);
  void rebuildElementRegistry();
  void reattachElements();
  void refreshTokensOnOpening();
  void fixUpPage(Page* page);
  Ref<Page> makeBlankPage(Size size) const;
  void installPageFormatCopy(const std::function<void(PageFormat&)>& change);

  PageList m_pages;
  PageList m_templatePages;
  Ref<Page> m_masterPage;
  ThreadList m_captionThreads;
  ElementList m_elements;
  QSet<const Element*> m_registered;
  Ref<Stylesheet> m_stylesheet;
  Ref<ImageManager> m_imageManager;
  Ref<ViewSettings> m_viewSettings;
  Ref<PageFormat> m_pageFormat;
  Point m_marginOffset;
  Size m_usableSize;
  Rect m_pageRect;
  Size m_trimMargins;
  ArrayPtr m_revisionHistory;
  uint64_t m_modelVersion = kZVComicLatestModelVersion;
  double m_defaultPPI = 0;
  float m_filterDPI = 150;
  bool m_importImages = true;
  bool m_facingPages = false;
  bool m_savingAsTemplate = false;
  bool m_needsLocalization = false;
  bool m_dirty = false;
  bool m_isOpening = false;
  Date m_openingDate = Date::now();
  WeakRef<ZVCoalescingUndoManager> m_undoManager;
  // Observations are registered (begun and not ended); registering steps is a separate switch.
  bool m_observing = false;
  // The objects whose undoable keys this comic observes, each once; an entry whose
  // object has gone counts for nothing.
  QHash<const Object*, WeakRef<Object>> m_undoTracked;
  bool m_undoTrackingIsActive = false;
};

// A light comic sharing another comic's stylesheet and pictures (style thumbnails).
class ProxyComic : public Comic {
  VG_OBJECT(ProxyComic, Comic)
 public:
  static void describe(ClassBuilder<ProxyComic>&) {}
  static Ref<ProxyComic> createWithPageSizeOriginalComic(Size size, Comic* original);
  Comic* originalComic() const { return m_originalComic.get(); }
  ImageManager* imageManager() const override;

 private:
  Ref<Comic> m_originalComic;
};

}  // namespace vg
