/*
 * Holds the page's own settings, its numbering and margins, its link to the comic's master page,
 * and its copying and coding. Setters announce their key, and a change of useMasterPage rebuilds a
 * cache of copied master elements that belong to this page. Both that cache and copied pages
 * depend on one step: element copies still have to be linked to the copied panels, which is done
 * by matching positions in two parallel lists. So the elements must be copied before the links are
 * made.
 */
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"

#include <algorithm>

#include "Dozoruzidov/ZVDarevEro/Model/Elements/ComicBase.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleValues.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometryKeyedCoding.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/StringFormat.h"

namespace vg {

VG_DEFINE_CLASS(Page)

namespace {
const QString UseMasterPageKey = QStringLiteral("useMasterPage"),
              RestartPageNumberKey = QStringLiteral("restartPageNumber"),
              NewPageNumberKey = QStringLiteral("newPageNumber"),
              ShowHiddenElementsKey = QStringLiteral("showHiddenElements"),
              PhysicalSizeKey = QStringLiteral("physicalSize");

// Points each copy's panel link at the copy of its original's panel (`copies[i]` is
// the copy of `originals[i]`); a panel outside the originals leaves the link empty.
void linkCopiesToCopiedPanels(const ElementList& originals, const ElementList& copies) {
  for (size_t i = 0; i < originals.size() && i < copies.size(); ++i) {
    Panel* panel = originals[i]->panel();
    if (!panel) continue;
    auto found = std::find_if(originals.begin(), originals.end(), [&](const Ref<Element>& e) { return e.get() == panel; });
    size_t j = size_t(found - originals.begin());
    // With a picture at 3 whose panel is at 1, copy 3 is linked to copy 1. A panel not found gives
    // j the length of originals, which for lists of equal length fails the test and clears the
    // link.
    copies[i]->setPanel(j < copies.size() ? dynamic_cast<Panel*>(copies[j].get()) : nullptr);
  }
}
}  // namespace

void Page::describe(ClassBuilder<Page>& b) {
  b.property("useMasterPage", &Page::useMasterPage, &Page::setUseMasterPage)
      .property("restartPageNumber", &Page::restartPageNumber, &Page::setRestartPageNumber)
      .property("newPageNumber", &Page::newPageNumber, &Page::setNewPageNumber)
      .property("showHiddenElements", &Page::showHiddenElements, &Page::setShowHiddenElements)
      .property("currentPageNumber", &Page::currentPageNumber);
  addElementClassMethods<Page>(b);
}

QStringList Page::requiredStyleFragments() { return {StyleFragmentFill, StyleFragmentTexture}; }

void Page::adjustDefaultValuesInStyle(StyleDef& style) {
  // The default fill is opaque white, written as a gradient of one colour because the fill is
  // stored under the gradient key.
  style.changeValueForKey(styleGradientWithSingleColor(styleColorCalibratedRGB(1, 1, 1, 1)), StyleFillGradient);
}

const KeySet& Page::otherUndoableProperties() {
  // showHiddenElements is left out, so switching the display of hidden elements is not among the
  // undoable changes.
  static const KeySet keys = Assembly::otherUndoableProperties() | KeySet{UseMasterPageKey, RestartPageNumberKey, NewPageNumberKey};
  return keys;
}

// These setters change the field inside announce. Copying and decoding assign the fields directly
// instead.
void Page::setShowHiddenElements(bool show) { announce(ShowHiddenElementsKey, [&] { m_showHiddenElements = show; }); }
void Page::setUseMasterPage(bool use) { announce(UseMasterPageKey, [&] { m_useMasterPage = use; }); }
void Page::setRestartPageNumber(bool restart) { announce(RestartPageNumberKey, [&] { m_restartPageNumber = restart; }); }
void Page::setNewPageNumber(int32_t number) { announce(NewPageNumberKey, [&] { m_newPageNumber = number; }); }

// Looks at the page's direct elements only. isImage is tested first, so the isFiltered key is
// asked of images alone.
bool Page::hasFilteredImage() const {
  static const QString filtered = QStringLiteral("isFiltered");
  for (const auto& e : elements())
    if (e->isImage() && e->valueForKey(filtered).toBool()) return true;
  return false;
}

QString Page::description() const {
  return stringWithFormat("%@ elements: %lu pageNumber: %d", Element::description(), Value(uint64_t(elements().size())),
                          Value(currentPageNumber()));
}

// A restarted page answers with its own number without asking the comic. A page outside a comic
// counts as 1.
int32_t Page::currentPageNumber() const {
  if (m_restartPageNumber) return m_newPageNumber;
  ComicBase* c = comic();
  return c ? c->pageNumberForPage(this) : 1;
}

Rect Page::marginRect() const {
  Rect r = frame();
  ComicBase* c = comic();
  if (!c) return r;
  // The origin is the margins themselves. With a frame 600 wide and margins of 40 left and 20
  // right, the result starts at x = 40 and is 540 wide.
  r.origin = {c->leftMargin(), c->topMargin()};
  r.size.width -= c->leftMargin() + c->rightMargin();
  r.size.height -= c->topMargin() + c->bottomMargin();
  return r;
}

// Master page support.

void Page::updateMasterPageElementCache() {
  // A page that does not use the master page has no cache at all, while one that does, but finds
  // no master page, gets an empty cache.
  if (!m_useMasterPage) {
    m_masterCache.reset();
    return;
  }
  ElementList cache;
  ComicBase* c = comic();
  if (Page* master = c ? c->masterPage() : nullptr) {
    ElementList originals;
    for (const auto& e : master->elements())
      if (auto copy = dynamicCast<Element>(e->copy())) {
        // An original is listed only when its copy was made, which keeps both lists in step for
        // linkCopiesToCopiedPanels.
        originals.push_back(e);
        cache.push_back(copy);
      }
    // Relinked as a copied page's elements are: the copies belong to this page and
    // a copied panel clips the copies of its pictures.
    for (const auto& e : cache) e->changePage(this);
    linkCopiesToCopiedPanels(originals, cache);
  }
  for (const auto& e : cache) {
    // Tokens are filled in for this page before the layout, because they can change the text being
    // laid out.
    e->updateAllTokensForPage(this);
    e->relayoutText();
  }
  m_masterCache = std::move(cache);
}

// Moves an element to the master page together with everything it clips. Does nothing without a
// master page or when this page is the master.
void Page::moveElementToMasterPage(Element* element) {
  ComicBase* c = comic();
  Page* master = c ? c->masterPage() : nullptr;
  if (!element || !master || master == this) return;
  // Keeps the element alive after deleteElement has dropped it from this page.
  Ref<Element> keep(element);
  // The panel stays behind on this page, so the link to it is cut.
  if (element->panel()) element->setPanel(nullptr);
  std::vector<Ref<Element>> clipped;
  auto* panel = dynamic_cast<Panel*>(element);
  if (panel)
    for (Element* e : panel->clippedElements()) {
      clipped.emplace_back(e);
      // Links are cut before the move and restored once panel and picture are both on the master
      // page. The Refs collected here are needed because clippedElements() can no longer supply
      // the pictures afterwards.
      e->setPanel(nullptr);
    }
  deleteElement(element);
  master->addElement(element);
  element->changePage(master);
  for (const auto& e : clipped) {
    moveElementToMasterPage(e.get());
    e->setPanel(panel);
  }
  updateMasterPageElementCache();
}

void Page::keyPathChangedFromValueToValue(const QString& keyPath, const Value& oldValue, const Value& newValue) {
  // This key is dealt with here and not passed on to Assembly.
  if (keyPath == UseMasterPageKey) return updateMasterPageElementCache();
  Assembly::keyPathChangedFromValueToValue(keyPath, oldValue, newValue);
}

// Copies.

void Page::copyPageFieldsFrom(const Page& source) {
  m_restartPageNumber = source.m_restartPageNumber;
  m_newPageNumber = source.m_newPageNumber;
  m_useMasterPage = source.m_useMasterPage;
  m_showHiddenElements = source.m_showHiddenElements;
}

Ref<Object> Page::copy() const {
  Ref<Object> made = Assembly::copy();
  auto* p = dynamic_cast<Page*>(made.get());
  if (!p) return nullptr;
  p->copyPageFieldsFrom(*this);
  // Done last, when the copy has its elements, so that clipped pictures refer to the copied panels
  // and not to those of the source.
  p->_updateElementsCopiedFromPage(this);
  return made;
}

// Unlike copy(), this also duplicates the page's style and the style of each element, so a later
// style change in one page does not reach the other.
Ref<Page> Page::deepCopy() const {
  auto p = dynamicCast<Page>(objectClass().createInstance());
  if (!p) return nullptr;
  Ref<StyleDef> style = styleDef() ? dynamicCast<StyleDef>(styleDef()->copy()) : nullptr;
  p->initWithSizeStyle(size(), style.get());
  p->copyPageFieldsFrom(*this);
  for (const auto& e : elements()) {
    auto copied = dynamicCast<Element>(e->copy());
    if (!copied) continue;
    if (StyleDef* s = copied->styleDef()) copied->switchToStyle(dynamicCast<StyleDef>(s->copy()).get());
    p->addElement(copied.get());
  }
  // Overrides are values set on top of the style, so they are applied after the page has received
  // its style.
  for (const auto& [key, value] : styleOverrides()) p->setValueForKey(value, key);
  p->_updateElementsCopiedFromPage(this);
  return p;
}

void Page::_updateElementsCopiedFromPage(const Page* source) {
  changePage(this);
  if (source) linkCopiesToCopiedPanels(source->elements(), elements());
}

// Coding.

void Page::encodeWithCoder(Coder& coder) const {
  // The old physicalSize key is not written here; initWithCoder takes its presence as the mark of
  // the 3X form.
  coder.encodeBoolForKey(m_restartPageNumber, RestartPageNumberKey);
  coder.encodeInt32ForKey(m_newPageNumber, NewPageNumberKey);
  coder.encodeBoolForKey(m_useMasterPage, UseMasterPageKey);
  coder.encodeBoolForKey(m_showHiddenElements, ShowHiddenElementsKey);
  Assembly::encodeWithCoder(coder);
}

Ref<Object> Page::initWithCoder(Coder& coder) {
  Assembly::initWithCoder(coder);
  // The 3X form has its own defaults and repairs, so it is read separately, after Assembly has
  // decoded the elements.
  if (coder.containsValueForKey(PhysicalSizeKey)) {
    initWith3XCoding(coder);
    return Ref<Object>(this);
  }
  // Keys that are absent keep the values of a freshly allocated object.
  m_restartPageNumber = coder.decodeBoolForKey(RestartPageNumberKey);
  m_newPageNumber = coder.decodeInt32ForKey(NewPageNumberKey);
  m_useMasterPage = coder.decodeBoolForKey(UseMasterPageKey);
  m_showHiddenElements = coder.decodeBoolForKey(ShowHiddenElementsKey);
  return Ref<Object>(this);
}

void Page::initWith3XCoding(Coder& coder) {
  Size s = decodeZVSizeForKey(coder, PhysicalSizeKey);
  // The condition is written as a negated whole so that NaN, which fails every comparison, is
  // caught too. A width of -5 or 2e7 also resets both sides to zero.
  if (!(s.width >= 0 && s.height >= 0 && s.width < 1e7 && s.height < 1e7)) s = {};
  setSize(s);
  // Half the size as centre puts the page's corner at 0, 0.
  setCenter({s.width / 2, s.height / 2});
  // The flag and the number are read as a pair; without the flag a stored number is ignored and 1
  // is used.
  if (coder.containsValueForKey(RestartPageNumberKey)) {
    m_restartPageNumber = coder.decodeBoolForKey(RestartPageNumberKey);
    m_newPageNumber = coder.decodeInt32ForKey(NewPageNumberKey);
  } else {
    m_restartPageNumber = false;
    m_newPageNumber = 1;
  }
  m_showHiddenElements = coder.decodeBoolForKey(ShowHiddenElementsKey);
  // An absent key means the master page is used, whereas decoding it directly would give false.
  m_useMasterPage = coder.containsValueForKey(UseMasterPageKey) ? coder.decodeBoolForKey(UseMasterPageKey) : true;
  // A page holds main elements only, so parts that belong to another element are removed. Going
  // backwards keeps the indexes still to be visited valid after a removal.
  for (size_t i = elements().size(); i-- > 0;) {
    Element* e = elements()[i].get();
    if (e->mainElement() == e) continue;
    // Logged before the removal, which may release the element.
    ZVLogWarn("Element of type '%@' on a page - fixing", e->objectClass().name());
    removeObjectFromElementsAtIndex(i);
  }
}

}  // namespace vg
