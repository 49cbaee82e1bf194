// Undo tracking: the comic observes the undoable keys of itself, of every element of
// the master page and the pages and of every caption thread, and registers the old
// value of each change on the coalescing undo manager. Pausing only stops the
// registering; the observations follow the model whatever the pause.
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"

namespace vg {

namespace {
// Turns observed changes of the comic, its pages, their elements and the caption threads into undo
// entries. A change arrives in observeValueForKeyPath, which passes the old value on for
// registering and then informs the element. Three pieces of state steer this: m_observing says
// whether the observers are attached, m_undoTrackingIsActive whether changes are registered, and
// m_undoTracked which objects are being observed. Tracking must be stopped with the same keys it
// was started with, or observers stay behind.
int gComicUndoTrackingContextTag;
// The address serves as a unique mark that tells these observations from those a base class may
// have made.
void* const ComicUndoTrackingContext = &gComicUndoTrackingContextTag;
constexpr unsigned TrackingOptions = ObservingOptionNew | ObservingOptionOld;

// The observed keys of an element class: its style keys, then its other undoable keys.
const QStringList& trackedKeysOf(const Element& element) {
  // Keys are worked out once per class and thread from the first instance seen, so they must not
  // differ between instances of one class. That also gives starting and stopping the same list.
  static thread_local QHash<const Class*, QStringList> cache;
  auto it = cache.find(&element.objectClass());
  if (it != cache.end()) return *it;
  QStringList keys;
  for (const QString& fragment : element.requiredFragments())
    if (const QStringList* inFragment = keysInFragment(fragment)) keys += *inFragment;
  const KeySet& other = element.undoableProperties();
  keys += QStringList(other.begin(), other.end());
  return *cache.insert(&element.objectClass(), keys);
}
}  // namespace

// Whatever is registered while an undo runs becomes the redo, so during an undo the answer depends
// on redo being supported.
bool Comic::shouldRegisterUndo() const {
  if (!m_undoTrackingIsActive || !undoManager()) return false;
  return !undoManager()->isUndoing() || redoSupported();
}

void Comic::changeUndoTrackingOfObjectForKeys(Object* object, const QStringList& keys, bool start) {
  if (!object) return;
  // An object is tracked once: starting again, or stopping what is not tracked, does nothing.
  auto found = m_undoTracked.find(object);
  // The address alone is not enough: a destroyed object's address can be reused by a new one. The
  // weak reference then no longer yields this object, so the new one counts as untracked and the
  // old entry is replaced.
  const bool tracked = found != m_undoTracked.end() && found->lock().get() == object;
  if (tracked == start) return;
  if (start) m_undoTracked.insert(object, WeakRef<Object>(object));
  else m_undoTracked.erase(found);
  for (const QString& key : keys) {
    if (start) object->addObserver(this, key, TrackingOptions, ComicUndoTrackingContext);
    else object->removeObserver(this, key, ComicUndoTrackingContext);
  }
}

void Comic::changeUndoTrackingOfElement(Element* element, bool start, bool recursive) {
  if (!element) return;
  ZVLogTrace("element: %@ start: %@", Value(element), QString::fromUtf8(start ? "YES" : "NO"));
  changeUndoTrackingOfObjectForKeys(element, trackedKeysOf(*element), start);
  // Recursion is for whole-tree passes. Single insertions and removals go without it, because the
  // registry handles each nested element by itself.
  if (recursive && element->isAssembly())
    for (const auto& sub : *element->subElements()) changeUndoTrackingOfElement(sub.get(), start, true);
}

void Comic::trackAllObjects(bool start) {
  const KeySet& own = undoableProperties();
  changeUndoTrackingOfObjectForKeys(this, QStringList(own.begin(), own.end()), start);
  for (const auto& page : m_pages) changeUndoTrackingOfElement(page.get(), start, true);
  if (m_masterPage) changeUndoTrackingOfElement(m_masterPage.get(), start, true);
}

void Comic::beginUndoTracking() {
  // A second call does not attach observers again; it only resumes registering after a pause.
  if (m_observing) {
    m_undoTrackingIsActive = true;
    return;
  }
  trackAllObjects(true);
  m_observing = true;
  m_undoTrackingIsActive = true;
}

void Comic::endUndoTracking() {
  // Without this test a repeated call would walk the whole model for nothing.
  if (!m_observing) return;
  trackAllObjects(false);
  m_observing = false;
  m_undoTrackingIsActive = false;
}

void Comic::startUndoTrackingElement(Element* element) {
  // Before tracking has begun nothing is attached here; beginUndoTracking later picks the element
  // up through its page.
  if (m_observing) changeUndoTrackingOfElement(element, true, false);
}

void Comic::stopUndoTrackingElement(Element* element) {
  if (m_observing) changeUndoTrackingOfElement(element, false, false);
}

void Comic::observeValueForKeyPath(const QString& keyPath, Object* object, const Change& change, void* context) {
  if (context != ComicUndoTrackingContext) return ComicBase::observeValueForKeyPath(keyPath, object, change, context);
  // A null on either side becomes an empty Value, so undo and the element see one form of no
  // value.
  Value oldValue = change.oldValue.isNull() ? Value() : change.oldValue;
  Value newValue = change.newValue.isNull() ? Value() : change.newValue;
  registerUndoKeyPathOfObjectToValue(keyPath, object, oldValue);
  // The element is told of the change even when registering is paused.
  if (auto* element = dynamic_cast<Element*>(object)) element->keyPathChangedFromValueToValue(keyPath, oldValue, newValue);
}

void Comic::registerUndoKeyPathOfObjectToValue(const QString& keyPath, Object* object, const Value& oldValue) {
  if (!shouldRegisterUndo()) return;
  undoManager()->registerUndoerForObjectWithValueForKeyPath(this, object, oldValue, keyPath);
  updateUndoStatus();
}

void Comic::undoKeyPathOfObjectToValue(const QString& keyPath, Object* object, const Value& value) {
  // Setting through the key path notifies observers like any other change, so on an object still
  // tracked the undo registers its own opposite.
  if (object) object->setValueForKeyPath(value, keyPath);
}

void Comic::registerUndoOfStyleAddedToStylesOfTypeAtIndexInStylesheet(StyleDef* style, const QString& type, size_t index,
                                                                      Stylesheet* sheet) {
  if (!shouldRegisterUndo() || !sheet) return;
  // The sheet is the undo target and the closure owns the style. Type and index are stored as
  // well, so the removal hits the same place in the right list.
  undoManager()->registerUndoWithTarget(sheet, [s = Ref<StyleDef>(style), type, index](Stylesheet& ss) {
    ss.removeObjectFromStylesOfTypeAtIndex(s.get(), type, index);
  });
  updateUndoStatus();
}

void Comic::registerUndoOfStyleRemovedFromStylesOfTypeAtIndexInStylesheet(StyleDef* style, const QString& type,
                                                                          size_t index, Stylesheet* sheet) {
  if (!shouldRegisterUndo() || !sheet) return;
  // The closure may be the last owner of the removed style and keeps it alive until undo puts it
  // back at its old index.
  undoManager()->registerUndoWithTarget(sheet, [s = Ref<StyleDef>(style), type, index](Stylesheet& ss) {
    ss.insertObjectInStylesOfTypeAtIndex(s.get(), type, index);
  });
  updateUndoStatus();
}

}  // namespace vg
