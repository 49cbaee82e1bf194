// The comic's keys: the top level of the document's index archive.
#include <QDateTime>
#include <cmath>
#include <functional>

#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/CaptionThread.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/PageFormat.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/ViewSettings.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageManager.h"
#include "Dozoruzidov/ZVDarevEro/Model/ModelDecoding.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleValues.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometryKeyedCoding.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Coder.h"

namespace vg {

namespace {
namespace Key {
// Writes a comic to a keyed archive and reads it back, putting defaults in place of missing or
// unusable values. An archive takes one of two shapes: a document, or a template that holds the
// comic's pages as template pages and leaves out the pages key. Decoding tells the two apart by
// that absence. Its order matters: the page format comes before the pages, which take their size
// from it, and the pages before the master page, which must not be one of them. With everything
// decoded, the elements are registered and linked to the comic, and only then do the upgrade, the
// token refresh and the page geometry run.
const QString modelVersion = QStringLiteral("modelVersion"), defaultPPI = QStringLiteral("defaultPPI"),
              revisionHistory = QStringLiteral("revisionHistory"), imageManager = QStringLiteral("imageManager"),
              stylesheet = QStringLiteral("stylesheet"), pages = QStringLiteral("pages"),
              templatePages = QStringLiteral("templatePages"), viewSettings = QStringLiteral("viewSettings"),
              masterPage = QStringLiteral("masterPage"), filterDPI = QStringLiteral("filterDPI"),
              importImages = QStringLiteral("importImages"), pageName = QStringLiteral("pageName"),
              pageSize = QStringLiteral("pageSize"), portraitMode = QStringLiteral("portraitMode"),
              leftMargin = QStringLiteral("leftMargin"), rightMargin = QStringLiteral("rightMargin"),
              topMargin = QStringLiteral("topMargin"), bottomMargin = QStringLiteral("bottomMargin"),
              facingPages = QStringLiteral("facingPages"), backgroundColor = QStringLiteral("backgroundColor"),
              trimMargins = QStringLiteral("trimMargins"), captionThreads = QStringLiteral("captionThreads"),
              model = QStringLiteral("Model");
}  // namespace Key

// Exclusive upper bound for page sides and margins read from an archive.
constexpr double MaxPageSide = 1e6;

ArrayPtr pageArray(const PageList& pages) {
  auto list = makeArray();
  for (const auto& p : pages) list->push_back(Value(p));
  return list;
}

// Answers the usable pages in stored order; a bad entry costs only itself, not the whole list. No
// value under the key gives an empty list without a warning. The placed marks live in the coder
// and so outlast one call: a page stored under both pages and templatePages stays only in the list
// decoded first.
PageList decodePages(Coder& coder, const QString& key) {
  PageList out;
  Value decoded = coder.decodeObjectForKey(key);
  ArrayPtr list = decoded.array();
  if (!list) {
    if (!decoded.isNone()) addDecodingWarning(coder, QStringLiteral("The comic's '%1' is not a list; ignored").arg(key));
    return out;
  }
  for (const Value& v : *list) {
    auto page = v.asRef<Page>();
    if (!page || !page->isKindOfClass(ComicBase::pageClass())) {
      addDecodingWarning(coder, QStringLiteral("An entry of the comic's '%1' is not a page; ignored").arg(key));
      continue;
    }
    // A page stands once in the comic, as an element stands once in a page.
    if (auto* decoding = dynamic_cast<DecodingCoder*>(&coder); decoding && !decoding->markPlaced(page.get())) {
      addDecodingWarning(coder, QStringLiteral("A page of the comic's '%1' stands in more than one place; only its first is kept").arg(key));
      continue;
    }
    out.push_back(page);
  }
  return out;
}

// The standard date description: "2026-12-16 11:40:15 +0000".
QString saveDateDescription() {
  QDateTime now = QDateTime::currentDateTime();
  // Minutes east of UTC. The sign is written separately, so hours and minutes are taken from the
  // absolute value: −12600 seconds give −210 minutes, then 3 and 30, written "-0330".
  int offset = now.offsetFromUtc() / 60;
  return now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss ")) + (offset < 0 ? u'-' : u'+') +
         QStringLiteral("%1%2").arg(std::abs(offset) / 60, 2, 10, QChar(u'0')).arg(std::abs(offset) % 60, 2, 10, QChar(u'0'));
}

// Turns a NaN, infinite, negative or too large margin into 0, without a warning.
float finiteMargin(float v) { return std::isfinite(v) && v >= 0 && v < MaxPageSide ? v : 0; }
}  // namespace

void Comic::encodeWithCoder(Coder& coder) const {
  coder.encodeIntegerForKey(int64_t(kZVComicLatestModelVersion), Key::modelVersion);
  coder.encodeFloatForKey(float(m_defaultPPI), Key::defaultPPI);
  if (!m_savingAsTemplate) {
    auto history = makeArray();
    // The new entry goes in front of the earlier ones, so index 0 is the latest save;
    // initWithCoder relies on this when it takes the model version from the history. The member
    // itself is left as it was.
    history->push_back(Value(makeDictionary({{QStringLiteral("Version"), Value(Bundle::objectForInfoDictionaryKey(QStringLiteral("CFBundleVersion")))},
                                             {Key::model, Value(int64_t(kZVComicLatestModelVersion))},
                                             {QStringLiteral("Date"), Value(saveDateDescription())}})));
    if (m_revisionHistory) history->insert(history->end(), m_revisionHistory->begin(), m_revisionHistory->end());
    coder.encodeObjectForKey(Value(history), Key::revisionHistory);
  }
  coder.encodeObjectForKey(Value(m_imageManager), Key::imageManager);
  coder.encodeObjectForKey(Value(m_stylesheet), Key::stylesheet);
  if (!m_savingAsTemplate) coder.encodeObjectForKey(Value(pageArray(m_pages)), Key::pages);
  // A template stores the comic's pages here, and its previous template pages are not written.
  coder.encodeObjectForKey(Value(pageArray(m_savingAsTemplate ? m_pages : m_templatePages)), Key::templatePages);
  if (!m_savingAsTemplate) coder.encodeObjectForKey(Value(m_viewSettings), Key::viewSettings);
  coder.encodeObjectForKey(Value(m_masterPage), Key::masterPage);
  coder.encodeIntegerForKey(int64_t(m_filterDPI), Key::filterDPI);
  coder.encodeBoolForKey(m_importImages, Key::importImages);
  // Without a page format an empty name, a default-constructed size and portrait are stored.
  PageFormat* f = m_pageFormat.get();
  coder.encodeObjectForKey(Value(f ? f->name() : QString()), Key::pageName);
  encodeZVSizeForKey(coder, f ? f->size() : Size{}, Key::pageSize);
  coder.encodeBoolForKey(f ? f->portrait() : true, Key::portraitMode);
  coder.encodeFloatForKey(leftMargin(), Key::leftMargin);
  coder.encodeFloatForKey(rightMargin(), Key::rightMargin);
  coder.encodeFloatForKey(topMargin(), Key::topMargin);
  coder.encodeFloatForKey(bottomMargin(), Key::bottomMargin);
  coder.encodeBoolForKey(m_facingPages, Key::facingPages);
  coder.encodeObjectForKey(styleColorCalibratedRGB(1, 1, 1, 1), Key::backgroundColor);
  encodeZVSizeForKey(coder, m_trimMargins, Key::trimMargins);
  auto threads = makeArray();
  for (const auto& t : m_captionThreads) threads->push_back(Value(t));
  coder.encodeObjectForKey(Value(threads), Key::captionThreads);
}

// Needs m_pageFormat to be set. The size stored with the page gives way to that of the comic's
// format, and the centre to half of it: 600 × 800 puts it at (300, 400).
void Comic::fixUpPage(Page* page) {
  Size size = m_pageFormat->size();
  page->setComic(this);
  page->setSize(size);
  page->setCenter({size.width / 2, size.height / 2});
}

Ref<Object> Comic::initWithCoder(Coder& coder) {
  // 1. History, resolution, pictures.
  if (ArrayPtr history = coder.decodeObjectForKey(Key::revisionHistory).array()) {
    // Entries that are not dictionaries are dropped, so the version lookup further down sees
    // dictionaries only.
    m_revisionHistory = makeArray();
    for (const Value& entry : *history)
      if (entry.isDictionary()) m_revisionHistory->push_back(entry);
  }
  // Without the key the resolution the comic already has stays.
  if (coder.containsValueForKey(Key::defaultPPI)) m_defaultPPI = coder.decodeDoubleForKey(Key::defaultPPI);
  m_imageManager = dynamicCast<ImageManager>(decodeObjectOfClassForKey(coder, ImageManager::staticClass(), Key::imageManager));
  if (!m_imageManager) {
    addDecodingWarning(coder, QStringLiteral("The comic has no picture list; it starts with none"));
    m_imageManager = make<ImageManager>();
  }
  m_imageManager->setComic(this);
  float dpi = float(coder.decodeIntegerForKey(Key::filterDPI));
  // Accepts values above 0 and up to 10000; 0, −5 or 20000 become 150.
  m_filterDPI = dpi > 0 && dpi <= 10000 ? dpi : 150;
  m_importImages = coder.decodeBoolForKey(Key::importImages);

  // 2. The page format, always a new one named as stored.
  auto format = make<PageFormat>();
  Value name = coder.decodeObjectForKey(Key::pageName);
  format->setName(name.isString() ? name.string() : QString());
  Size size = decodeZVSizeForKey(coder, Key::pageSize);
  // Written as a negated list of conditions so that a NaN side, for which every comparison is
  // false, is refused too. One bad side discards both.
  if (!(size.width > 0 && size.height > 0 && size.width < MaxPageSide && size.height < MaxPageSide)) {
    addDecodingWarning(coder, QStringLiteral("The comic's page size is unusable; the default size is used"));
    size = format->size();
  }
  format->setSize(size);
  format->setPortrait(coder.decodeBoolForKey(Key::portraitMode) ? 1 : 0);
  format->setLeftMarginInPoints(finiteMargin(coder.decodeFloatForKey(Key::leftMargin)));
  format->setRightMarginInPoints(finiteMargin(coder.decodeFloatForKey(Key::rightMargin)));
  format->setTopMarginInPoints(finiteMargin(coder.decodeFloatForKey(Key::topMargin)));
  format->setBottomMarginInPoints(finiteMargin(coder.decodeFloatForKey(Key::bottomMargin)));
  m_pageFormat = format;
  m_facingPages = coder.decodeBoolForKey(Key::facingPages);
  m_marginOffset = {leftMargin(), topMargin()};

  // 3. Stylesheet, pages, master page, view settings, trim, threads, version.
  m_stylesheet = dynamicCast<Stylesheet>(decodeObjectOfClassForKey(coder, Stylesheet::staticClass(), Key::stylesheet));
  if (!m_stylesheet) {
    addDecodingWarning(coder, QStringLiteral("The comic has no stylesheet; the default styles are used"));
    m_stylesheet = Stylesheet::defaultStylesheetForTypes(comicStyleTypes());
  }
  // An empty list under the key still counts as a document; only a missing key leads to the
  // template branch below.
  bool hasPages = coder.containsValueForKey(Key::pages);
  m_pages = hasPages ? decodePages(coder, Key::pages) : PageList{};
  m_templatePages = decodePages(coder, Key::templatePages);
  for (const auto& p : m_pages) fixUpPage(p.get());
  for (const auto& p : m_templatePages) fixUpPage(p.get());
  // A comic made from a template opens with a copy of the first template page, so the page on show
  // and the template page are separate objects. With no template pages it has no page at this
  // point.
  if (!hasPages) {
    if (!m_templatePages.empty())
      if (auto first = dynamicCast<Page>(m_templatePages.front()->copy())) {
        fixUpPage(first.get());
        m_pages.push_back(first);
      }
    m_needsLocalization = true;
  }
  m_masterPage = dynamicCast<Page>(decodeObjectOfClassForKey(coder, pageClass(), Key::masterPage));
  // Has to follow both decodePages calls: they mark their pages as placed, so a master page that
  // is also one of them fails the mark here.
  if (auto* decoding = dynamic_cast<DecodingCoder*>(&coder); m_masterPage && decoding && !decoding->markPlaced(m_masterPage.get())) {
    addDecodingWarning(coder, QStringLiteral("The comic's master page is also one of its pages; a blank master page is made"));
    m_masterPage = nullptr;
  }
  if (!m_masterPage) {
    if (m_pages.empty()) addDecodingWarning(coder, QStringLiteral("The comic has no master page and no pages; a blank master page is made"));
    // The first page already has the format's size from fixUpPage, so the blank page matches the
    // others either way.
    m_masterPage = makeBlankPage(m_pages.empty() ? m_pageFormat->size() : m_pages.front()->size());
  }
  // Only the comic is set here; fixUpPage is not applied to the master page.
  m_masterPage->setComic(this);
  m_viewSettings = dynamicCast<ViewSettings>(decodeObjectOfClassForKey(coder, ViewSettings::staticClass(), Key::viewSettings));
  // Template archives carry no view settings, so their absence brings no warning.
  if (!m_viewSettings) m_viewSettings = make<ViewSettings>();
  Size trim = decodeZVSizeForKey(coder, Key::trimMargins);
  // One side that is not finite resets both.
  m_trimMargins = std::isfinite(trim.width) && std::isfinite(trim.height) ? trim : Size{};
  // Threads keep their stored order. Entries that are elements, or not undoable objects at all,
  // are passed over silently.
  if (ArrayPtr threads = coder.decodeObjectForKey(Key::captionThreads).array())
    for (const Value& v : *threads)
      if (auto thread = v.asRef<UndoableObject>(); thread && !dynamic_cast<Element*>(thread.get())) {
        insertObjectInCaptionThreadsAtIndex(thread.get(), m_captionThreads.size());
        if (auto* captions = dynamic_cast<CaptionThread*>(thread.get())) captions->orderTextContainersByCaptions();
      }
  // The version comes from the first source available: its own key, with negative values raised to
  // 0; for a document, the latest history entry, but at least kZVComicModelVersion50; for a
  // template, kZVComicModelVersion50 if it has a history key and kZVComicModelVersion300 if not.
  if (coder.containsValueForKey(Key::modelVersion)) {
    int64_t v = coder.decodeIntegerForKey(Key::modelVersion);
    m_modelVersion = v < 0 ? 0 : uint64_t(v);
  } else if (hasPages) {
    DictionaryPtr first = m_revisionHistory && !m_revisionHistory->empty() ? (*m_revisionHistory)[0].dictionary() : nullptr;
    // A missing history counts as 0, which the next line raises to the minimum.
    int64_t v = first ? first->get(Key::model).toInt64() : 0;
    m_modelVersion = uint64_t(std::max<int64_t>(v, int64_t(kZVComicModelVersion50)));
  } else {
    m_modelVersion = coder.containsValueForKey(Key::revisionHistory) ? kZVComicModelVersion50 : kZVComicModelVersion300;
  }

  // 4-8. Registry, upgrade, stylesheet link, tokens, page geometry.
  rebuildElementRegistry();
  reattachElements();
  upgradeModel();
  m_stylesheet->setComic(this);
  refreshTokensOnOpening();
  pageFormatChanged();
  return Ref<Object>(this);
}

// Lists elements depth first, each parent ahead of its sub-elements, the master page's before
// those of the pages. The pages themselves and the template pages' elements are not entered.
void Comic::rebuildElementRegistry() {
  m_elements.clear();
  m_registered.clear();
  // A std::function, because the lambda calls itself by name.
  std::function<void(const ElementList&)> add = [&](const ElementList& list) {
    for (const auto& e : list) {
      // An element reached twice is listed once, at its first place; stopping before the descent
      // also ends the walk if an assembly contains itself.
      if (m_registered.contains(e.get())) continue;
      // A panel does not stand in another panel, so such a link is cleared.
      if (dynamic_cast<Panel*>(e.get()) && e->panel()) e->setPanel(nullptr);
      m_elements.push_back(e);
      m_registered.insert(e.get());
      if (e->isAssembly()) add(*e->subElements());
    }
  };
  if (m_masterPage) add(m_masterPage->elements());
  for (const auto& p : m_pages) add(p->elements());
}

// Sets the comic on the master page, the pages and everything nested in them.
void Comic::reattachElements() {
  std::function<void(Element*)> attach = [&](Element* e) {
    e->setComic(this);
    if (!e->isAssembly()) return;
    auto* asPage = dynamic_cast<Page*>(e);
    for (const auto& sub : *e->subElements()) {
      // A page link that exists is kept. Only direct children of a page get one here: inside
      // another assembly asPage is null, and the sub-elements receive just the comic.
      if (!sub->page() && asPage) sub->setPage(asPage);
      attach(sub.get());
    }
  };
  if (m_masterPage) attach(m_masterPage.get());
  for (const auto& p : m_pages) attach(p.get());
}

void Comic::refreshTokensOnOpening() {
  m_openingDate = Date::now();
  // True only while the tokens update; an early return added between here and the reset would
  // leave the comic marked as opening.
  m_isOpening = true;
  for (const auto& p : m_pages) p->updateAllTokensForPage(p.get());
  if (m_masterPage) m_masterPage->updateAllTokensForPage(m_masterPage.get());
  m_isOpening = false;
}

}  // namespace vg
