/*
 * Answers a key with one value for the whole selection and keeps that answer current. A read that
 * misses the cache asks the selected objects, merges and caches their values, and observes the key
 * on those objects so that a later change drops the entry. Outside observers are attached, through
 * proxies of their own, to an observable array of the selection. controllerWillChange and
 * controllerDidChange bracket a selection change and may nest; the outermost pair announces the
 * cached keys, empties the cache and moves the observers from the old objects to the new ones.
 */
#include "Dozoruzidov/ZVFoundation/Controllers/ZVControllerSelectionProxy.h"

#include "Dozoruzidov/ZVFoundation/Controllers/ZVObjectController.h"
#include "Platform/Foundation/UndefinedKeyTrap.h"

namespace vg {

VG_DEFINE_CLASS(ZVControllerSelectionProxy)

namespace {

// Stands for nil inside the cache and the value lists.
const Value& nilMarker() {
  // One object recognised by identity, so it cannot be confused with a real value. It lets the
  // cache tell a key whose value is nil from a key that was not read yet.
  static const Value& marker = *new Value(make<Object>());
  return marker;
}

// Compares by identity and order, so equal but distinct objects, or the same ones rearranged,
// cause a fresh registration in observeKeys.
bool sameObjects(const ValueArray& a, const ValueArray& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!a[i].isIdenticalTo(b[i])) return false;
  return true;
}

}  // namespace

ZVControllerSelectionProxy::~ZVControllerSelectionProxy() { stopObservingKeys(); }

ValueArray ZVControllerSelectionProxy::selectedObjects() const {
  Ref<ZVObjectController> c = m_controller.lock();
  return c ? c->selectedObjects() : ValueArray{};
}

ZVControllerArray& ZVControllerSelectionProxy::observableSelection() const {
  // A snapshot of the selection at first use; it stays as it is until a selection change drops it.
  if (!m_observableSelection) m_observableSelection = ZVControllerArray::create(selectedObjects());
  return *m_observableSelection;
}

// Works from the recorded objects and keys, not from the controller's selection, which may have
// moved on or be gone by now.
void ZVControllerSelectionProxy::stopObservingKeys() const {
  auto* self = const_cast<ZVControllerSelectionProxy*>(this);
  for (const Value& v : m_registeredObjects)
    if (Object* o = v.object())
      for (const QString& key : m_registeredKeys) o->removeObserver(self, key);
  m_registeredObjects.clear();
  m_registeredKeys.clear();
}

void ZVControllerSelectionProxy::observeKeys(const QStringList& keys, const ValueArray& objects) const {
  auto* self = const_cast<ZVControllerSelectionProxy*>(this);
  if (!sameObjects(objects, m_registeredObjects)) {
    // Copied because stopObservingKeys empties the list. If "name" was observed on one object and
    // the call brings "age" with another, the first loses "name" and the second gets "name" and
    // then "age".
    QStringList kept = m_registeredKeys;
    stopObservingKeys();
    m_registeredObjects = objects;
    for (const QString& key : kept) {
      for (const Value& v : objects)
        if (Object* o = v.object()) o->addObserver(self, key, ObservingOptionNew | ObservingOptionOld);
      m_registeredKeys << key;
    }
  }
  for (const QString& key : keys) {
    if (m_registeredKeys.contains(key)) continue;
    for (const Value& v : m_registeredObjects)
      if (Object* o = v.object()) o->addObserver(self, key, ObservingOptionNew | ObservingOptionOld);
    m_registeredKeys << key;
  }
}

Value ZVControllerSelectionProxy::valueForKey(const QString& key) const {
  if (const Value* cached = m_cachedValues.find(key))
    return cached->isIdenticalTo(nilMarker()) ? Value() : *cached;
  Ref<ZVObjectController> controller = m_controller.lock();
  ValueArray selected = controller ? controller->selectedObjects() : ValueArray{};
  Value v;
  if (key.startsWith(u'@')) {
    v = Value(makeArray(selected)).valueForKeyPath(key);
  } else {
    ValueArray values;
    values.reserve(selected.size());
    bool notApplicable = false;
    {
      UndefinedKeyTrap trap;
      for (const Value& o : selected) {
        Value ov = o.valueForKey(key);
        values.push_back(ov.isNil() ? nilMarker() : ov);
      }
      // One object that springs the trap makes the whole answer not applicable, whatever values
      // the others gave. The trap has to be asked before its scope ends.
      notApplicable = trap.sprung();
    }
    // The order of the cases matters: a single selected object answers with its own value even if
    // the controller always uses the multiple-values marker.
    if (notApplicable) v = ZVNotApplicableMarker();
    else if (values.empty()) v = ZVNoSelectionMarker();
    else if (values.size() == 1) v = values.front();
    else if (controller && controller->alwaysUsesMultipleValuesMarker()) v = ZVMultipleValuesMarker();
    else {
      // Values 5, 5, 7 give the multiple-values marker at the third comparison; 5, 5 give 5. The
      // nil marker matches only itself, so nil beside 5 counts as different and nil beside nil
      // stays nil.
      v = values.front();
      for (const Value& other : values) {
        bool equal = v.isIdenticalTo(nilMarker()) || other.isIdenticalTo(nilMarker()) ? v.isIdenticalTo(other)
                                                                                     : v.isEqual(other);
        if (!equal) {
          v = ZVMultipleValuesMarker();
          break;
        }
      }
    }
  }
  if (!v.isNil()) m_cachedValues.set(key, v);
  if (!m_cachedKeysForKVO.contains(key)) {
    m_cachedKeysForKVO << key;
    // During a selection change the key is only listed; controllerDidChange then registers the
    // whole list on the new objects.
    if (!m_respondingToSelectionChanges) observeKeys({key}, selected);
  }
  return v.isIdenticalTo(nilMarker()) ? Value() : v;
}

void ZVControllerSelectionProxy::setValueForKey(const Value& value, const QString& key) {
  Ref<ZVControllerSelectionProxy> self(this);
  // The controller's setValueForSelectedObjects comes back to setValueForEverySelectedObject;
  // without a controller that is called directly.
  if (Ref<ZVObjectController> controller = m_controller.lock()) return controller->setValueForSelectedObjects(value, key);
  setValueForEverySelectedObject(value, key);
}

void ZVControllerSelectionProxy::setValueForEverySelectedObject(const Value& value, const QString& key) {
  Ref<ZVControllerSelectionProxy> self(this);
  // A copy, because setting a value can run observers that change the selection and drop the
  // observable array during the loop.
  ValueArray targets = observableSelection().array();
  for (const Value& o : targets)
    if (Object* obj = o.object()) obj->setValueForKey(value, key);
    else if (auto d = o.dictionary()) d->set(key, value);
}

void ZVControllerSelectionProxy::registerObserver(Object* observer, const QString& keyPath, unsigned options,
                                                  void* context) {
  if (!observer || keyPath.isEmpty()) return;
  auto proxy = make<ZVObservationProxy>(keyPath, Ref<Object>(observer), Ref<Object>(this));
  // Makes the forwarding proxy call this object's observeValueForKeyPath first, so the cached
  // value is gone before the outside observer reads the key.
  proxy->setNotifyObject(true);
  proxy->setOptions(options);
  proxy->setContext(context);
  m_observationProxies.push_back(proxy);
  // During a selection change the proxy is only stored; controllerDidChange attaches it.
  if (!m_respondingToSelectionChanges) observableSelection().addObserver(proxy.get(), keyPath, options, context);
}

void ZVControllerSelectionProxy::unregisterObserver(Object* observer, const QString& keyPath, void*) {
  for (auto it = m_observationProxies.begin(); it != m_observationProxies.end(); ++it) {
    if (!(*it)->matches(keyPath, observer, this)) continue;
    Ref<ZVObservationProxy> proxy = *it;
    Ref<ZVControllerSelectionProxy> self(this);
    m_observationProxies.erase(it);
    if (m_observableSelection) m_observableSelection->removeObserver(proxy.get(), keyPath);
    return;
  }
}

void ZVControllerSelectionProxy::observeValueForKeyPath(const QString& keyPath, Object*, const Change& change, void*) {
  // Dropped before the announcement, so an observer that reads the key in response gets a fresh
  // value.
  m_cachedValues.remove(keyPath);
  if (change.isPrior) willChangeValueForKey(keyPath);
  else didChangeValueForKey(keyPath);
}

void ZVControllerSelectionProxy::controllerWillChange() {
  if (++m_respondingToSelectionChanges != 1) return;
  Ref<ZVControllerSelectionProxy> self(this);
  stopObservingKeys();
  // Only keys still cached are carried over. If "name" and "age" were read and "age" changed
  // without being read again, just "name" is announced and observed on the new selection.
  m_cachedKeysForKVO = m_cachedValues.keys();
  for (const QString& key : m_cachedKeysForKVO) willChangeValueForKey(key);
  m_cachedValues.clear();
  // Observers registered through this proxy follow the selection: off the old one now,
  // onto the new one when the change is done.
  if (m_observableSelection)
    for (auto& p : m_observationProxies) m_observableSelection->removeObserver(p.get(), p->keyPath());
  m_observableSelection = nullptr;
}

void ZVControllerSelectionProxy::controllerDidChange() {
  // Ignores a call without a matching controllerWillChange, and does nothing until the outermost
  // bracket closes.
  if (m_respondingToSelectionChanges == 0 || --m_respondingToSelectionChanges != 0) return;
  Ref<ZVControllerSelectionProxy> self(this);
  // Reads made inside the bracket may have refilled the cache and the observable array from a
  // selection that was not final, so both are dropped again.
  m_cachedValues.clear();
  if (m_observableSelection)
    for (auto& p : m_observationProxies) m_observableSelection->removeObserver(p.get(), p->keyPath());
  m_observableSelection = nullptr;
  ValueArray selected = selectedObjects();
  stopObservingKeys();
  observeKeys(m_cachedKeysForKVO, selected);
  auto proxies = m_observationProxies;
  for (auto& p : proxies) observableSelection().addObserver(p.get(), p->keyPath(), p->options(), p->context());
  // Observers that read new keys append to m_cachedKeysForKVO, so the loop needs a copy.
  // Announcing last means they find the new selection already in place.
  QStringList announced = m_cachedKeysForKVO;
  for (const QString& key : announced) didChangeValueForKey(key);
}

QString ZVControllerSelectionProxy::description() const {
  return QStringLiteral("%1 <0x%2>").arg(objectClass().name()).arg(quintptr(this), 0, 16);
}

}  // namespace vg
