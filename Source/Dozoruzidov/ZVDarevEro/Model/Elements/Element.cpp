/*
 * Carries an element's geometry, flags, style and links as key-value coded properties and tells
 * observers and the page's listeners when they change. Setters bracket each write with will-change
 * and did-change calls, which count nesting per key so that one pair of notifications encloses
 * nested changes of that key. Those calls and the undo lists depend on the same key sets, so a new
 * property has to be placed in the right one. Named transactions hold back the clearing of the
 * cached extent while they are open. Picture handles are matched against a comic at the end.
 */
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Element.h"

#include <mutex>

#include "Dozoruzidov/ZVDarevEro/Model/Elements/Assembly.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/ComicBase.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/ElementKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/GroupElement.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVFoundation/ZVNotificationCenter.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"

namespace vg {

VG_DEFINE_CLASS(Element)

const QString ElementWillChangeNotification = QStringLiteral("ElementWillChangeNotification");
// The text differs from the constant's name, so anything matching the literal has to use this
// spelling.
const QString ElementDidChangeNotification = QStringLiteral("ElementChangedNotification");
const QString ElementChangedNotificationDetails = QStringLiteral("details");
const QString kZCKElementTransactionExtent = QStringLiteral("kZCKElementTransactionExtent");

namespace ElementKey {
const QString center = QStringLiteral("center"), size = QStringLiteral("size"), angle = QStringLiteral("angle"),
              styleDef = QStringLiteral("styleDef"), hidden = QStringLiteral("hidden"),
              pinned = QStringLiteral("pinned"), locked = QStringLiteral("locked"),
              shouldClip = QStringLiteral("shouldClip"), virgin = QStringLiteral("virgin"),
              comic = QStringLiteral("comic"), page = QStringLiteral("page"), panel = QStringLiteral("panel"),
              group = QStringLiteral("group"), transactionLevel = QStringLiteral("transactionLevel"),
              transactionName = QStringLiteral("transactionName"), width = QStringLiteral("width"),
              height = QStringLiteral("height"), extentX = QStringLiteral("extentX"),
              extentY = QStringLiteral("extentY"), rotation = QStringLiteral("rotation"),
              elements = QStringLiteral("elements"), path = QStringLiteral("path");
}  // namespace ElementKey

namespace K = ElementKey;

// Registers the plain valued properties; object-valued keys are handled in valueForKey and
// setValueForKey instead. The frame is given a getter alone because it is derived from center and
// size.
void Element::describe(ClassBuilder<Element>& b) {
  b.property("center", &Element::center, &Element::setCenter)
      .property("size", &Element::size, &Element::setSize)
      .property("angle", &Element::angle, &Element::setAngle)
      .property("rotation", &Element::rotation, &Element::setRotation)
      .property("hidden", &Element::hidden, &Element::setHidden)
      .property("pinned", &Element::pinned, &Element::setPinned)
      .property("locked", &Element::locked, &Element::setLocked)
      .property("shouldClip", &Element::shouldClip, &Element::setShouldClip)
      .property("virgin", &Element::virgin, &Element::setVirgin)
      .property("transactionLevel", &Element::transactionLevel, &Element::setTransactionLevel)
      .property("transactionName", &Element::transactionName, &Element::setTransactionName)
      .property("width", &Element::width, &Element::setWidth)
      .property("height", &Element::height, &Element::setHeight)
      .property("extentX", &Element::extentX, &Element::setExtentX)
      .property("extentY", &Element::extentY, &Element::setExtentY)
      .property("frame", &Element::frame);
  addElementClassMethods<Element>(b);
}

// The style and the links are object-valued keys of key-value coding.
Value Element::valueForKey(const QString& key) const {
  if (key == K::styleDef) return Value(styleDef());
  if (key == K::page) return Value(page());
  if (key == K::panel) return Value(panel());
  if (key == K::group) return Value(group());
  if (key == K::comic) return Value(comic());
  return UndoableObject::valueForKey(key);
}

// Object-valued keys are caught before the base class sees them and go through the ordinary
// setters, so a change made by key is announced just like a direct call.
void Element::setValueForKey(const Value& value, const QString& key) {
  if (key == K::styleDef) return setStyleDef(value.as<StyleDef>());
  if (key == K::page) return setPage(value.as<Page>());
  if (key == K::panel) return setPanel(value.as<Panel>());
  if (key == K::group) return setGroup(value.as<GroupElement>());
  if (key == K::comic) return setComic(value.as<ComicBase>());
  UndoableObject::setValueForKey(value, key);
}

Element::Element() = default;
Element::~Element() = default;

namespace {
std::mutex& elementThumbnailMutex() {
  // A function-local static is created on first use, and the language makes that creation
  // thread-safe.
  static std::mutex mutex;
  return mutex;
}
}  // namespace

Ref<ZVImage> Element::thumbnail() const {
  // The reference is copied while the lock is held, so the picture stays alive for the caller even
  // if another thread replaces it right after.
  std::lock_guard lock(elementThumbnailMutex());
  return Ref<ZVImage>(static_cast<ZVImage*>(m_thumbnail.get()));
}

void Element::setThumbnail(Ref<ZVImage> thumbnail) {
  // Declared outside the locked block so that the old picture is released after the mutex is
  // unlocked. Its destruction could otherwise run under a lock that cannot be taken twice by one
  // thread.
  Ref<Object> old;
  {
    std::lock_guard lock(elementThumbnailMutex());
    old = std::exchange(m_thumbnail, Ref<Object>(std::move(thumbnail)));
  }
}

Element& Element::initWithSizeStyle(Size size, StyleDef* style) {
  m_size = size;
  // Half the size puts the frame's origin at zero: a size of 100 by 40 gives the center (50, 20).
  // The fields are written directly, so nothing is announced.
  m_center = {size.width / 2, size.height / 2};
  m_styleDef = Ref<StyleDef>(style);
  m_virgin = true;
  return *this;
}

// Besides being undoable, these keys make didChangeValueForKey call updateLayoutForKey.
const KeySet& Element::geometryProperties() {
  static const KeySet keys{K::center, K::size, K::angle};
  return keys;
}

// Joins the geometry keys in, and keyIsModelProperty reads the result through undoableProperties.
// The virgin flag is absent, so this list makes it neither undoable nor a reason to notify the
// page's listeners.
const KeySet& Element::otherUndoableProperties() {
  static const KeySet keys = KeySet{K::comic, K::pinned, K::locked, K::hidden, K::page, K::panel, K::group, K::shouldClip, K::styleDef,
                                    K::transactionLevel, K::transactionName} |
                             geometryProperties();
  return keys;
}

bool Element::isLockableKeyPath(const QString& keyPath) {
  static const KeySet keys{K::width, K::height, QStringLiteral("boundsX"), QStringLiteral("boundsY")};
  return keys.contains(keyPath);
}

// Setters.

void Element::willChangeKeys(std::initializer_list<const QString*> keys) {
  for (const QString* k : keys) willChangeValueForKey(*k);
}

void Element::didChangeKeys(std::initializer_list<const QString*> keys) {
  for (const QString* k : keys) didChangeValueForKey(*k);
}

// Unobserved and on no page, nobody hears of a change; otherwise the element's own key
// is announced too, so that an element on a page tells of its change to whoever
// listens (the page's view), observed or not.
void Element::setCenter(Point c) {
  if (!hasObservers() && !page()) {
    m_center = c;
    return;
  }
  // The extent is computed from the center, so its keys must be announced by hand. This has to
  // come before the assignment, while observers can still read the old values.
  willChangeKeys({&K::extentX, &K::extentY, &K::center});
  m_center = c;
  // Center was announced last and is closed first, so its layout update has run before the extent
  // keys are reported as changed.
  didChangeKeys({&K::center, &K::extentX, &K::extentY});
}

void Element::setSize(Size s) {
  if (!hasObservers() && !page()) {
    m_size = s;
    return;
  }
  // Width and height read straight from the size and the extent depends on it, so all four are
  // announced around it.
  willChangeKeys({&K::width, &K::height, &K::extentX, &K::extentY, &K::size});
  m_size = s;
  didChangeKeys({&K::size, &K::width, &K::height, &K::extentX, &K::extentY});
}

void Element::setAngle(float a) {
  if (!hasObservers() && !page()) {
    m_angle = a;
    return;
  }
  // Rotation is a second key for the same field, so both names must be announced whichever one was
  // used to set it.
  willChangeKeys({&K::rotation, &K::extentX, &K::extentY, &K::angle});
  m_angle = a;
  didChangeKeys({&K::angle, &K::extentX, &K::extentY, &K::rotation});
}

void Element::setStyleDef(StyleDef* style) {
  if (!hasObservers() && !page()) {
    m_styleDef = Ref<StyleDef>(style);
    return;
  }
  // Keeps the old style alive until the announcements are over, although m_styleDef lets go of it
  // midway.
  Ref<StyleDef> old = m_styleDef;
  QStringList oldKeys = old ? old->keys() : QStringList();
  // The style's announcement encloses those of its keys: undo restores the style
  // first and then the values, which then read as the style's again.
  announce(K::styleDef, [&] {
    // Runs before the swap, so observers still read the old style's values. If the old style has
    // fill and stroke and the new one only stroke, stroke gets its did-change from the new style's
    // loop and fill from the last loop.
    for (const QString& k : oldKeys) willChangeValueForKey(k);
    m_styleDef = Ref<StyleDef>(style);
    if (style)
      for (const QString& k : style->keys()) didChangeValueForKey(k);
    // Balance the will-changes of keys the new style lacks.
    for (const QString& k : oldKeys)
      if (!style || !style->storedValue(k)) didChangeValueForKey(k);
  });
}

// These flags and links have no dependent keys, so announce is enough: an unobserved key is simply
// assigned.
void Element::setHidden(bool v) { announce(K::hidden, [&] { m_hidden = v; }); }
void Element::setPinned(bool v) { announce(K::pinned, [&] { m_pinned = v; }); }
void Element::setLocked(bool v) { announce(K::locked, [&] { m_locked = v; }); }
void Element::setShouldClip(bool v) { announce(K::shouldClip, [&] { m_shouldClip = v; }); }
void Element::setVirgin(bool v) { announce(K::virgin, [&] { m_virgin = v; }); }
void Element::setComic(ComicBase* c) { announce(K::comic, [&] { m_comic = WeakRef<Object>(c); }); }
void Element::setPage(Page* p) { announce(K::page, [&] { m_page = WeakRef<Object>(p); }); }
void Element::setPanel(Panel* p) { announce(K::panel, [&] { m_panel = WeakRef<Object>(p); }); }
void Element::setGroup(GroupElement* g) { announce(K::group, [&] { m_group = WeakRef<Object>(g); }); }

// Links are non-owning; each answers its object while someone else keeps it alive.
ComicBase* Element::comic() const { return static_cast<ComicBase*>(m_comic.lock().get()); }
Page* Element::page() const { return pageLink(); }
Page* Element::pageLink() const { return static_cast<Page*>(m_page.lock().get()); }
Panel* Element::panel() const { return static_cast<Panel*>(m_panel.lock().get()); }
GroupElement* Element::group() const { return static_cast<GroupElement*>(m_group.lock().get()); }

// The group takes precedence over the page, so an element inside a group is owned by the group;
// null when it has neither.
Assembly* Element::owner() const {
  if (GroupElement* g = group()) return g;
  return page();
}

// The unrotated frame, since the angle plays no part. Center (30, 40) with size 20 by 10 gives the
// origin (20, 35).
Rect Element::frame() const {
  return {{m_center.x - m_size.width / 2, m_center.y - m_size.height / 2}, m_size};
}

// Transactions.

void Element::beginTransaction(const QString& name) {
  // The name must be set before the level rises, because setTransactionLevel pushes the current
  // name onto the stack.
  setTransactionName(name);
  setTransactionLevel(m_transactionLevel + 1);
}

void Element::endTransaction() {
  if (m_transactionLevel <= 0) return;  // unpaired: nothing is open
  // Lowering the level also pops the ended transaction's name, so the last name left is that of
  // the enclosing one. After begin A and begin B the stack is A, B; the first end leaves level 1
  // and name A, the second level 0 and a null name.
  setTransactionLevel(m_transactionLevel - 1);
  setTransactionName(m_transactionsNames && !m_transactionsNames->isEmpty() ? m_transactionsNames->last() : QString());
}

void Element::setTransactionName(const QString& name) { announce(K::transactionName, [&] { m_transactionName = name; }); }

void Element::setTransactionLevel(int32_t level) {
  if (level > m_transactionLevel) {
    if (!m_transactionsNames) m_transactionsNames = std::make_unique<QStringList>();
    m_transactionsNames->append(m_transactionName);
    // Called before the level changes, so for an outermost transaction isInTransaction still
    // answers false inside this hook.
    transactionWillBegin(m_transactionName);
    announce(K::transactionLevel, [&] { m_transactionLevel = level; });
    return;
  }
  // Clamped at 0, so a negative request cannot leave the element with a level below none open.
  announce(K::transactionLevel, [&] { m_transactionLevel = std::max(level, 0); });
  if (m_transactionsNames && !m_transactionsNames->isEmpty()) {
    // The hook runs after the level has dropped but before the name is removed, as it receives a
    // reference to the list's last entry.
    transactionDidEnd(m_transactionsNames->last());
    m_transactionsNames->removeLast();
  }
}

void Element::transactionWillBegin(const QString& name) { ZVLogDebug("Transaction '%@' will begins", name); }

void Element::transactionDidEnd(const QString& name) {
  ZVLogDebug("Transaction '%@' did end", name);
  // Changes made during the transaction did not clear the cached extent, so it is cleared once
  // here.
  if (name == kZCKElementTransactionExtent) dirtyCachedStyledExtent();
}

// Notifications.

void Element::postNotificationNameDetails(const QString& name, const QString& details) {
  DictionaryPtr info;
  // Only a null string leaves the info out; an empty but non-null one would still be sent as
  // details.
  if (!details.isNull()) info = makeDictionary({{ElementChangedNotificationDetails, Value(details)}});
  ZVNotificationCenter::defaultCenter().postNotificationNameObjectUserInfo(name, this, info);
}

bool Element::keyIsModelProperty(const QString& key) const {
  // Tested first because the name is also among the undoable keys and would otherwise count as a
  // model change.
  if (key == K::transactionName) return false;
  // A key the style can answer counts as a model property, so style changes reach the page's
  // listeners too.
  if (m_styleDef && !m_styleDef->valueForUndefinedKey(key).isNil()) return true;
  if (undoableProperties().contains(key)) return true;
  // The two picture keys count even when the element has no style to answer for them.
  return key == StyleFillImageHandle || key == StyleTextureImageHandle;
}

// Posts the will-change notification only for the outermost of nested announcements of a key. Two
// will-changes followed by two did-changes raise the count to 2 and back to 0, with one
// notification at each end.
void Element::willChangeValueForKey(const QString& key) {
  if (page() && keyIsModelProperty(key)) {
    if (!m_changesNotifications) m_changesNotifications = std::make_unique<QHash<QString, int>>();
    // A key seen for the first time is inserted with a count of 0.
    int& count = (*m_changesNotifications)[key];
    if (count == 0) postNotificationNameDetails(ElementWillChangeNotification, key);
    ++count;
  }
  UndoableObject::willChangeValueForKey(key);
}

void Element::didChangeValueForKey(const QString& key) {
  // Mirrors willChangeValueForKey: there the notification precedes the base call, here it follows.
  UndoableObject::didChangeValueForKey(key);
  if (page() && keyIsModelProperty(key) && m_changesNotifications) {
    auto it = m_changesNotifications->find(key);
    if (it != m_changesNotifications->end() && --it.value() <= 0) {
      // Dropping the entry at 0 lets the next change of this key start a new pair.
      m_changesNotifications->erase(it);
      postNotificationNameDetails(ElementDidChangeNotification, key);
    }
  }
  // Done for geometry keys whether or not the element is on a page, and after the notification has
  // gone out.
  if (geometryKeys().contains(key)) updateLayoutForKey(key);
}

void Element::keyPathChangedFromValueToValue(const QString& keyPath, const Value&, const Value&) {
  // An open transaction leaves the cached extent alone; transactionDidEnd clears it when the
  // extent transaction ends.
  if (keyPath == K::transactionName || isInTransaction()) return;
  if (Element* main = mainElement()) main->dirtyCachedStyledExtent();
}

// Transaction keys are kept from being merged, so a level going from 0 to 1 and back to 0 remains
// two changes.
bool Element::canCoalesceChangesForKeyPath(const QString& keyPath) const {
  return keyPath != K::transactionLevel && keyPath != K::transactionName;
}

// Pictures.

bool Element::isUsingImage(const Value& handle) const {
  Value own = effectiveStyleValue(StyleFillImageHandle);
  return own && own.isEqual(handle);
}

// Lists the fill picture first, then the texture, from overrides or style. Missing ones are left
// out, and a picture used for both appears twice.
ValueArray Element::imageHandles() const {
  ValueArray handles;
  for (const QString* key : {&StyleFillImageHandle, &StyleTextureImageHandle})
    if (Value h = effectiveStyleValue(*key)) handles.push_back(h);
  return handles;
}

void Element::reconnectImagesFromComic(ComicBase* c) {
  if (!c) return;
  if (m_styleDef) m_styleDef->reconnectImagesFromComic(c);
  for (const QString* key : {&StyleFillImageHandle, &StyleTextureImageHandle}) {
    // Only the element's own overrides are handled here; handles that come from the style were
    // passed to the style's own reconnecting above.
    if (!hasOverrideForKey(*key)) continue;
    Value handle = effectiveStyleValue(*key);
    if (!handle) continue;
    Value own = c->imageHandleForReconnecting(handle);
    if (!own) {
      // An unknown picture keeps its handle, so the reference survives the next save.
      ZVLogWarn("element picture for %@ is missing; keeping its reference", *key);
      own = handle;
    } else if (!own.isIdenticalTo(handle)) {
      // Compared by identity, so a handle the comic already holds is not written again and causes
      // no announcement.
      setValueForKey(own, *key);
    }
    // Reached for a kept handle as well as a replaced one, so the comic is told of either.
    c->useImageHandle(own);
  }
}

// The comic carries out the move; without one nothing happens. To change just the link, setPage is
// the call.
void Element::moveToPage(Page* p) {
  if (ComicBase* c = comic()) c->moveElementToPage(this, p);
}

}  // namespace vg
