// Key-value observing: registrations per object, nested key paths and dependent
// keys through internal relay observers, and change records.
#include "Platform/Foundation/Class.h"
#include "Platform/Foundation/ObjectExtras.h"

namespace vg {

namespace {

// Bounds chains of relays that watch through other relays. Dependent keys that affect each other
// would otherwise register relays without end. An observation at this depth is still recorded but
// gets no relays of its own.
constexpr int MaxRelayDepth = 16;

QString firstComponent(const QString& keyPath) {
  qsizetype dot = keyPath.indexOf(u'.');
  return dot < 0 ? keyPath : keyPath.left(dot);
}

// Forwards the changes it observes to the observation that owns it.
class KeyPathRelay final : public Object {
 public:
  // The observation holds the relay strongly, so the relay holds it weakly; a strong pointer both
  // ways would keep both alive for good.
  KeyPathRelay(Object* owner, std::weak_ptr<Observation> observation, int depth)
      : m_owner(owner), m_observation(std::move(observation)), m_depth(depth) {}
  int depth() const { return m_depth; }
  void observeValueForKeyPath(const QString&, Object*, const Change& change, void*) override {
    auto obs = m_observation.lock();
    if (!obs) return;
    // Relays are registered with the prior option, so each change arrives twice: the first call
    // captures the old value, the second reports the change. Both are passed on as a setting of
    // the whole value, without indexes.
    if (change.isPrior) obs->willFire(*m_owner, ChangeKind::Setting, nullptr);
    else obs->didFire(*m_owner, ChangeKind::Setting, nullptr);
  }

 private:
  Object* m_owner;  // owns the observation, so outlives this relay's use
  std::weak_ptr<Observation> m_observation;
  int m_depth;
};

// Indexes past the end are skipped, so the result can be shorter than `indexes`; a value that is
// not an array gives an empty array.
Value elementsAt(const Value& collection, const std::vector<size_t>& indexes) {
  auto out = std::make_shared<ValueArray>();
  if (auto a = collection.array())
    for (size_t i : indexes)
      if (i < a->size()) out->push_back((*a)[i]);
  return Value(out);
}

// The per-key count and the list must change together: lookups test the count first and skip the
// list when the key is absent.
void addRegistration(ObjectExtras& x, std::shared_ptr<Observation> obs) {
  x.observedKeys[obs->firstKey] += 1;
  x.observations.push_back(std::move(obs));
}

}  // namespace

// Observation

void Observation::deliver(Object& owner, const Change& change) {
  // The strong reference keeps the observer alive through its callback; an observer that is
  // already gone is passed over.
  Ref<Object> target = observer.lock();
  if (target) target->observeValueForKeyPath(keyPath, &owner, change, context);
}

// Runs before the change, while the old value can still be read. Indexes count only when the path
// is a single key: a removal or replacement then reads just those elements, and an insertion has
// no old value.
void Observation::willFire(Object& owner, ChangeKind kind, const std::vector<size_t>* indexes) {
  bool direct = keyPath == firstKey;
  Value old;
  if (options & ObservingOptionOld) {
    if (direct && indexes && (kind == ChangeKind::Removal || kind == ChangeKind::Replacement))
      old = elementsAt(owner.valueForKey(firstKey), *indexes);
    else if (!(direct && indexes)) old = owner.valueForKeyPath(keyPath);
  }
  // Pushed even when nil, so that each didFire pops the entry of its own willFire. As a stack it
  // also serves changes nested inside one another.
  pendingOld.push_back(old);
  if (options & ObservingOptionPrior) {
    Change c;
    c.kind = direct && indexes ? kind : ChangeKind::Setting;
    if (direct && indexes) c.indexes = *indexes;
    c.oldValue = old;
    c.isPrior = true;
    deliver(owner, c);
  }
}

void Observation::didFire(Object& owner, ChangeKind kind, const std::vector<size_t>* indexes) {
  bool direct = keyPath == firstKey;
  Change c;
  c.kind = direct && indexes ? kind : ChangeKind::Setting;
  if (direct && indexes) c.indexes = *indexes;
  // Empty when the observer registered between the two calls; the change then carries no old
  // value.
  if (!pendingOld.empty()) {
    c.oldValue = std::move(pendingOld.back());
    pendingOld.pop_back();
  }
  // The change may have put another object under the first key, so the relay moves before the
  // observer is told.
  if (!direct) rewireNested(owner);
  if (options & ObservingOptionNew) {
    if (direct && indexes) {
      if (kind == ChangeKind::Insertion || kind == ChangeKind::Replacement)
        c.newValue = elementsAt(owner.valueForKey(firstKey), *indexes);
    } else {
      c.newValue = owner.valueForKeyPath(keyPath);
    }
  }
  deliver(owner, c);
}

// Keeps the nested relay on whatever object the first key now holds. For "a.b.c" the relay watches
// "b.c" on the object under "a", and that registration splits its own path again, one object per
// level.
void Observation::rewireNested(Object& owner) {
  Ref<Object> child = owner.valueForKey(firstKey).objectRef();
  Ref<Object> current = nestedTarget.lock();
  // Nothing to do when the same child is already watched, or when there was no child and still is
  // none.
  if (child == current && (nestedRelay || !child)) return;
  QString rest = keyPath.mid(firstKey.size() + 1);
  if (current && nestedRelay) current->removeObserver(nestedRelay.get(), rest);
  nestedTarget = WeakRef<Object>(child.get());
  if (child && nestedRelay) child->addObserver(nestedRelay.get(), rest, ObservingOptionPrior);
}

// Clearing the relay also stops a later rewireNested from attaching to a new child.
void Observation::detachNested() {
  if (!nestedRelay) return;
  if (Ref<Object> child = nestedTarget.lock()) child->removeObserver(nestedRelay.get(), keyPath.mid(firstKey.size() + 1));
  nestedRelay = nullptr;
}

// Object

void Object::registerObserver(Object* observer, const QString& keyPath, unsigned options, void* context) {
  if (!observer || keyPath.isEmpty()) return;
  ObjectExtras* x = extras();
  auto obs = std::make_shared<Observation>();
  obs->observer = WeakRef<Object>(observer);
  // The bare address serves only for comparison, so a registration can be found even after the
  // weak reference has lost its object.
  obs->observerId = observer;
  obs->keyPath = keyPath;
  obs->firstKey = firstComponent(keyPath);
  obs->options = options;
  obs->context = context;
  if (auto* relay = dynamic_cast<KeyPathRelay*>(observer)) obs->depth = relay->depth();
  addRegistration(*x, obs);
  // Relays need the observation's address, known only now.
  if (obs->depth < MaxRelayDepth) {
    if (obs->keyPath != obs->firstKey) {
      obs->nestedRelay = make<KeyPathRelay>(this, obs, obs->depth + 1);
      obs->rewireNested(*this);
    }
    for (const QString& dep : objectClass().keyPathsAffectingKey(obs->firstKey)) {
      // A key listed as affecting itself needs no relay, since its own changes already reach this
      // observation.
      if (dep == obs->firstKey) continue;
      auto relay = make<KeyPathRelay>(this, obs, obs->depth + 1);
      obs->dependencyRelays.emplace_back(relay, dep);
      // The prior option matters: if "b" depends on "a", the old value of "b" must be read before
      // "a" changes.
      addObserver(relay.get(), dep, ObservingOptionPrior);
    }
  }
  // Sent at once, after the registration is in place. It carries the current value only when new
  // values were asked for too.
  if (options & ObservingOptionInitial) {
    Change c;
    if (options & ObservingOptionNew) c.newValue = valueForKeyPath(keyPath);
    observer->observeValueForKeyPath(keyPath, this, c, context);
  }
}

// Removes one registration, the newest that matches; a null context matches whatever context was
// given. Registering twice therefore takes two removals.
void Object::unregisterObserver(Object* observer, const QString& keyPath, void* context) {
  ObjectExtras* x = m_extras.load(std::memory_order_acquire);
  if (!x) return;
  auto& list = x->observations;
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    Observation& o = **it;
    if (o.observerId == observer && o.keyPath == keyPath && (!context || o.context == context)) {
      // Held here because erasing may drop the last other reference, while the relays still have
      // to be taken down.
      std::shared_ptr<Observation> removed = *it;
      // A reverse iterator's base is one element further on, so this steps back to the element
      // just matched.
      list.erase(std::next(it).base());
      if (--x->observedKeys[removed->firstKey] <= 0) x->observedKeys.remove(removed->firstKey);
      // Removing relays can change this same list, so it waits until the erase is done, and the
      // loop is left straight after.
      for (auto& [relay, dep] : removed->dependencyRelays) removeObserver(relay.get(), dep);
      removed->dependencyRelays.clear();
      removed->detachNested();
      return;
    }
  }
}

void Object::observeValueForKeyPath(const QString&, Object*, const Change&, void*) {}

bool Object::hasObservers() const {
  ObjectExtras* x = m_extras.load(std::memory_order_acquire);
  return x && !x->observations.empty();
}

size_t Object::observationCount() const {
  ObjectExtras* x = m_extras.load(std::memory_order_acquire);
  return x ? x->observations.size() : 0;
}

bool Object::isObservedForKey(const QString& key) const {
  ObjectExtras* x = m_extras.load(std::memory_order_acquire);
  return x && !x->observations.empty() && x->observedKeys.contains(key);
}

namespace {
// Returns a copy, so observers may register or unregister during their callbacks without
// disturbing the loop. One removed midway can still get the current call.
std::vector<std::shared_ptr<Observation>> matching(ObjectExtras* x, const QString& key) {
  std::vector<std::shared_ptr<Observation>> out;
  if (!x || x->observations.empty() || !x->observedKeys.contains(key)) return out;
  for (auto& o : x->observations)
    if (o->firstKey == key) out.push_back(o);
  return out;
}
}  // namespace

void Object::willChangeValueForKey(const QString& key) {
  for (auto& o : matching(m_extras.load(std::memory_order_acquire), key))
    o->willFire(*this, ChangeKind::Setting, nullptr);
}

void Object::didChangeValueForKey(const QString& key) {
  for (auto& o : matching(m_extras.load(std::memory_order_acquire), key))
    o->didFire(*this, ChangeKind::Setting, nullptr);
}

// For a removal or replacement the indexes are read against the collection before the change; in
// didChangeAtIndexesForKey, for an insertion or replacement, against the one after it.
void Object::willChangeAtIndexesForKey(ChangeKind kind, const std::vector<size_t>& indexes, const QString& key) {
  for (auto& o : matching(m_extras.load(std::memory_order_acquire), key)) o->willFire(*this, kind, &indexes);
}

void Object::didChangeAtIndexesForKey(ChangeKind kind, const std::vector<size_t>& indexes, const QString& key) {
  for (auto& o : matching(m_extras.load(std::memory_order_acquire), key)) o->didFire(*this, kind, &indexes);
}

}  // namespace vg
