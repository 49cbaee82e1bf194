/*
 * Sets up a comic, keeps the page geometry derived from its page format, and routes keyed reads
 * and writes to typed setters. Each format change ends in pageFormatChanged, which refreshes the
 * cached margin offset, usable size and page rectangle, resizes the pages to match and then posts
 * the change notification. Formats are copied before they are changed, so the shared lists and
 * older values stay intact. A proxy comic reuses another comic's stylesheet and pictures, which is
 * why the stylesheet's back pointer is set and cleared with care.
 */
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"

#include "Dozoruzidov/ZVDarevEro/Model/Comic/PageFormat.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/ViewSettings.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageHandle.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageManager.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleDefaults.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Dozoruzidov/ZVFoundation/ZVNotificationCenter.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/StringFormat.h"
#include "Platform/Graphics/RectFunctions.h"

namespace vg {

VG_DEFINE_CLASS(Comic)
VG_DEFINE_CLASS(ProxyComic)

const QString ComicChangedNotification = QStringLiteral("ComicChangedNotification");
const QString ComicElementWasAddedNotification = QStringLiteral("ComicElementWasAddedNotification");
const QString ComicElementWillBeDeletedNotification = QStringLiteral("ComicElementWillBeDeletedNotification");

namespace {
const QString MasterPageKey = QStringLiteral("masterPage"), PageFormatKey = QStringLiteral("pageFormat"),
              FacingPagesKey = QStringLiteral("facingPages");
}  // namespace

void Comic::describe(ClassBuilder<Comic>& b) {
  b.property("facingPages", &Comic::facingPages, &Comic::setFacingPages);
}

Comic::Comic() = default;

Comic::~Comic() {
  // A stylesheet can be shared, so the back pointer is cleared only when it names this comic. A
  // dying proxy thus leaves the original's stylesheet attached to the original.
  if (m_stylesheet && m_stylesheet->comic() == this) m_stylesheet->setComic(nullptr);
}

const KeySet& Comic::undoableProperties() {
  // These names must match the keys the setters pass to setAndNotify, since undo works by
  // observing them.
  static const KeySet keys{MasterPageKey, PageFormatKey, FacingPagesKey};
  return keys;
}

QStringList Comic::comicStyleTypes() { return styleTypes(); }

Comic& Comic::init() {
  m_stylesheet = Stylesheet::defaultStylesheetForTypes(comicStyleTypes());
  m_stylesheet->setComic(this);
  m_imageManager = ImageManager::createForComic(this);
  m_viewSettings = make<ViewSettings>();
  // The lookup returns an object shared with the class-wide list, so the comic takes its own copy.
  // The name is localized because the standard formats are stored under localized names.
  m_pageFormat = dynamicCast<PageFormat>(PageFormat::pageFormatWithName(Bundle::localizedString(QStringLiteral("US Letter")))->copy());
  m_modelVersion = kZVComicLatestModelVersion;
  m_filterDPI = 150;
  m_importImages = true;
  // Runs last, because it derives the geometry from the format installed above.
  pageFormatChanged();
  return *this;
}

Comic& Comic::initWithPageFormat(PageFormat* format) {
  init();
  // A null format keeps the default that init chose.
  if (format) m_pageFormat = dynamicCast<PageFormat>(format->copy());
  m_masterPage = makeBlankPage(m_pageFormat->size());
  m_filterDPI = 150;
  addDefaultTemplatePage();
  // The call inside init measured the default format, and there was no master page then. This one
  // measures the final format and centres the new master page.
  pageFormatChanged();
  return *this;
}

Ref<Comic> Comic::create() {
  auto c = make<Comic>();
  c->init();
  return c;
}

Ref<Comic> Comic::createWithPageFormat(PageFormat* format) {
  auto c = make<Comic>();
  c->initWithPageFormat(format);
  return c;
}

Ref<Page> Comic::makeBlankPage(Size size) const {
  // The page class may be replaced through pageClass; if its instance is not a Page, a plain one
  // is used so that callers get a usable page.
  auto page = dynamicCast<Page>(pageClass().createInstance());
  if (!page) page = make<Page>();
  page->initWithSizeStyle(size, nullptr);
  page->setComic(const_cast<Comic*>(this));
  return page;
}

void Comic::addDefaultTemplatePage() {
  // Adds a page only to an empty list, so a second call does nothing.
  if (m_templatePages.empty()) m_templatePages.push_back(makeBlankPage(m_pageFormat ? m_pageFormat->size() : Size{}));
}

void Comic::close() {
  for (const auto& p : m_pages) p->comicWillClose();
}

void Comic::recache() {
  for (const auto& p : m_pages) p->recache();
  if (m_masterPage) m_masterPage->recache();
}

void Comic::setMasterPage(Page* page) { setAndNotify(m_masterPage, Ref<Page>(page), MasterPageKey); }

void Comic::setStylesheet(Stylesheet* stylesheet) {
  if (!stylesheet) return;
  m_stylesheet = Ref<Stylesheet>(stylesheet);
  // A stylesheet that already belongs to a comic keeps that owner, which lets a proxy borrow one
  // without taking it over.
  if (!m_stylesheet->comic()) m_stylesheet->setComic(this);
}

void Comic::setFacingPages(bool facing) { setAndNotify(m_facingPages, facing, FacingPagesKey); }

QString Comic::description() const {
  return stringWithFormat("%@ elements: %lu pages: %lu", Object::description(), Value(uint64_t(m_elements.size())),
                          Value(uint64_t(m_pages.size())));
}

// The object-valued undoable keys.
Value Comic::valueForKey(const QString& key) const {
  // Only the object-valued keys are handled here. The facingPages key goes to the base class,
  // which can reach it through the property registered in describe.
  if (key == MasterPageKey) return Value(m_masterPage);
  if (key == PageFormatKey) return Value(m_pageFormat);
  return ComicBase::valueForKey(key);
}

void Comic::setValueForKey(const Value& value, const QString& key) {
  // A null page clears the master page, whereas setPageFormat ignores a null format.
  if (key == MasterPageKey) return setMasterPage(value.as<Page>());
  if (key == PageFormatKey) return setPageFormat(value.as<PageFormat>());
  ComicBase::setValueForKey(value, key);
}

// Page geometry.

void Comic::setPageFormatSilently(Ref<PageFormat> format) { m_pageFormat = std::move(format); }

void Comic::setPageFormat(PageFormat* format) {
  if (!format) return;
  static const QString margins[] = {QStringLiteral("leftMargin"), QStringLiteral("rightMargin"), QStringLiteral("topMargin"),
                                    QStringLiteral("bottomMargin")};
  // The four margins have no storage of their own and are read from the format, so their observers
  // must be told around the swap. The closing calls come after pageFormatChanged, when the cached
  // geometry is current again.
  for (const QString& k : margins) willChangeValueForKey(k);
  setAndNotify(m_pageFormat, Ref<PageFormat>(format), PageFormatKey);
  pageFormatChanged();
  for (const QString& k : margins) didChangeValueForKey(k);
}

float Comic::leftMargin() const { return m_pageFormat ? m_pageFormat->leftMarginInPoints() : 0; }
float Comic::rightMargin() const { return m_pageFormat ? m_pageFormat->rightMarginInPoints() : 0; }
float Comic::topMargin() const { return m_pageFormat ? m_pageFormat->topMarginInPoints() : 0; }
float Comic::bottomMargin() const { return m_pageFormat ? m_pageFormat->bottomMarginInPoints() : 0; }

void Comic::installPageFormatCopy(const std::function<void(PageFormat&)>& change) {
  // Changing a copy leaves the old format object untouched, so it can serve as the old value for
  // undo. The copy is also absent from the user's list, so the margin setters do not write that
  // list to disk.
  auto copy = m_pageFormat ? dynamicCast<PageFormat>(m_pageFormat->copy()) : make<PageFormat>();
  change(*copy);
  setPageFormat(copy.get());
}

void Comic::setLeftMargin(float v) { installPageFormatCopy([v](PageFormat& f) { f.setLeftMarginInPoints(v); }); }
void Comic::setRightMargin(float v) { installPageFormatCopy([v](PageFormat& f) { f.setRightMarginInPoints(v); }); }
void Comic::setTopMargin(float v) { installPageFormatCopy([v](PageFormat& f) { f.setTopMarginInPoints(v); }); }
void Comic::setBottomMargin(float v) { installPageFormatCopy([v](PageFormat& f) { f.setBottomMarginInPoints(v); }); }

void Comic::setTrimMargins(Size margins) {
  m_trimMargins = margins;
  pageFormatChanged();
}

// The trim width is taken off both the left and right edges and the height off top and bottom: a
// 612 by 792 page with trims of 9 gives 594 by 774 at (9, 9).
Rect Comic::trimRect() const { return RectInset(m_pageRect, m_trimMargins.width, m_trimMargins.height); }

Rect Comic::safeRect() const {
  double left = leftMargin(), right = rightMargin(), top = topMargin(), bottom = bottomMargin();
  // The page rectangle starts at zero, so its far edges equal its size. A 600 by 600 page with
  // margins of 18 gives 564 by 564 at (18, 18).
  return {{left, top}, {RectGetMaxX(m_pageRect) - (left + right), RectGetMaxY(m_pageRect) - (top + bottom)}};
}

void Comic::pageFormatChanged() {
  // Call this after any change to the format, since these three fields are caches. The page
  // rectangle must be set before syncPageSizes reads it, and the notification goes last so that
  // listeners see finished geometry.
  m_marginOffset = {leftMargin(), topMargin()};
  m_usableSize = m_pageFormat ? m_pageFormat->usableSize() : Size{};
  m_pageRect = {{0, 0}, m_pageFormat ? m_pageFormat->size() : Size{}};
  syncPageSizes();
  comicChanged();
}

void Comic::syncPageSizes() {
  Size size = m_pageRect.size;
  Point centre{RectGetMidX(m_pageRect), RectGetMidY(m_pageRect)};
  auto sync = [&](Page* p) {
    if (!p) return;
    // Sizes and centres are written only when they differ, so pages that already fit see no setter
    // calls.
    if (p->size().width != size.width || p->size().height != size.height) p->setSize(size);
    if (p->center().x != centre.x || p->center().y != centre.y) p->setCenter(centre);
  };
  sync(m_masterPage.get());
  for (const auto& p : m_pages) sync(p.get());
}

void Comic::comicChanged() {
  ZVNotificationCenter::defaultCenter().postNotificationNameObjectOnMainThread(ComicChangedNotification, this, true);
}

// Pictures.

Value Comic::imageHandleForReconnecting(const Value& handle) {
  auto* h = handle.as<ImageHandle>();
  ImageManager* manager = imageManager();
  if (!h || !manager) return {};
  // Swaps a handle for the one this comic's manager holds under the same image ID. The manager
  // comes from the virtual getter, so a proxy looks in the original's pictures.
  return Value(manager->handleForID(h->imageID()));
}

void Comic::useImageHandle(const Value& handle) {
  if (auto* h = handle.as<ImageHandle>()) h->use();
}

// Proxy.

Ref<ProxyComic> ProxyComic::createWithPageSizeOriginalComic(Size size, Comic* original) {
  auto proxy = make<ProxyComic>();
  // The format is copied inside, so the resize on the next line does not reach the original.
  // Without an original, the default format is used.
  proxy->initWithPageFormat(original ? original->pageFormat() : nullptr);
  if (PageFormat* own = proxy->pageFormat()) own->setSize(size);
  // This strong reference keeps the original alive as long as the proxy, which depends on its
  // pictures.
  proxy->m_originalComic = Ref<Comic>(original);
  if (original && original->stylesheet()) {
    // The proxy's own default stylesheet is cleaned while it is still reachable, before the shared
    // one replaces it.
    proxy->stylesheet()->clean();
    proxy->setStylesheet(original->stylesheet());
  }
  return proxy;
}

ImageManager* ProxyComic::imageManager() const {
  return m_originalComic ? m_originalComic->imageManager() : Comic::imageManager();
}

}  // namespace vg
