/*
 * Keeps a property of one object in step with a key path of another. Each binding observes the
 * model and pushes its value, transformed or replaced by a placeholder, into the bindable;
 * write-back takes the reverse path. Both directions share one updating flag, so a change made by
 * one does not set off the other. The bindings sit in a table associated with the bindable, at
 * most one per name, and refer to both sides weakly. Default placeholders live in a process-wide
 * table keyed by marker, class and binding name.
 */
#include "Platform/Foundation/Bindings/KeyValueBinding.h"

#include <QHash>

#include "Platform/Foundation/UndefinedKeyTrap.h"
#include "Platform/Foundation/UnifiedLog.h"

namespace vg {

namespace {

int g_bindingContext;  // its address marks the bindings' own observations

bool boolOption(const DictionaryPtr& options, const QString& key) { return options && options->get(key).toBool(); }

// One binding of one bindable.
class KeyValueBinding final : public Object {
 public:
  // The options are copied, so later changes to the caller's dictionary do not reach the binding.
  // The transformer is resolved here once; a name registered afterwards has no effect on this
  // binding.
  KeyValueBinding(Object& bindable, QString name, Object* observable, QString keyPath, DictionaryPtr options)
      : m_bindable(&bindable), m_name(std::move(name)), m_observable(observable),
        m_keyPath(std::move(keyPath)), m_options(options ? std::make_shared<Dictionary>(*options) : nullptr),
        m_transformer(transformerFromOptions(m_options)) {}
  ~KeyValueBinding() override { detach(); }

  void attach() {
    if (Ref<Object> model = m_observable.lock()) {
      UndefinedKeyTrap trap;  // a key path nobody answers is reported once, by the push
      model->addObserver(this, m_keyPath, 0, &g_bindingContext);
    }
    // The first value goes in through this explicit push, not through a change notice.
    push();
  }
  // Clearing the model reference makes a second call harmless, as when unbind is followed by the
  // destructor, and turns a late push into a no-op.
  void detach() {
    if (Ref<Object> model = m_observable.lock()) model->removeObserver(this, m_keyPath, &g_bindingContext);
    m_observable = nullptr;
  }

  DictionaryPtr info() const {
    auto d = makeDictionary();
    if (Ref<Object> model = m_observable.lock()) d->set(ObservedObjectKey, Value(model));
    d->set(ObservedKeyPathKey, m_keyPath);
    d->set(OptionsKey, Value(m_options ? m_options : makeDictionary()));
    return d;
  }

  void observeValueForKeyPath(const QString&, Object*, const Change&, void* context) override {
    // Notices that arrive during a push or a write-back are dropped, which breaks the loop from
    // bindable to model and back.
    if (context == &g_bindingContext && !m_updating) push();
  }

  // The model's value; a key path it does not answer reads as "not applicable".
  Value modelValue(Object& model) {
    UndefinedKeyTrap trap;
    Value v = model.valueForKeyPath(m_keyPath);
    if (!trap.sprung()) return v;
    // The warning is given once in the binding's life, even if the key path later works and fails
    // again.
    if (!m_warned) {
      m_warned = true;
      runtimeLog().write(LogType::Error, QStringLiteral("binding \"%1\" of %2: %3 does not answer the key path \"%4\"")
                                             .arg(m_name, bindableDescription(), trap.firstObject(), m_keyPath));
    }
    return notApplicableMarker();
  }

  void push() {
    // The strong references keep both sides alive through the setters called below. If either has
    // gone, nothing is changed.
    Ref<Object> bindable = m_bindable.lock();
    Ref<Object> model = m_observable.lock();
    if (!bindable || !model) return;
    m_updating = true;
    Value v = modelValue(*model);
    bool marker = isSelectionMarker(v);
    // The multiple-values marker is left out on purpose: with several objects selected the control
    // stays enabled.
    bool disabled = v.isIdenticalTo(noSelectionMarker()) || v.isIdenticalTo(notApplicableMarker());
    if (boolOption(m_options, ConditionallySetsEditableBindingOption)) setFlag(*bindable, "editable", !disabled);
    if (boolOption(m_options, ConditionallySetsEnabledBindingOption)) setFlag(*bindable, "enabled", !disabled);
    if (boolOption(m_options, ConditionallySetsHiddenBindingOption)) setFlag(*bindable, "hidden", disabled);
    // Markers never reach the transformer. A bindable that displays markers is told even when the
    // placeholder is nil; another one keeps its old value in that case.
    if (marker) {
      Value placeholder = placeholderFor(v, *bindable);
      if (auto* display = dynamic_cast<BindingDisplay*>(bindable.get()))
        display->showMarkerForBinding(m_name, v, placeholder);
      else if (!placeholder.isNil())
        bindable->setValueForKey(placeholder, m_name);
    } else {
      if (v.isNone()) {
        Value placeholder = placeholderFor(Value(), *bindable);
        if (!placeholder.isNil()) v = placeholder;
      }
      if (m_transformer) v = m_transformer->transformedValue(v);
      bindable->setValueForKey(v, m_name);
    }
    m_updating = false;
  }

  // Refuses while a push runs, since the bindable's setter may report the pushed value as a change
  // of its own. A transformer without a reverse leaves the value as given.
  bool writeBack(const Value& value) {
    Ref<Object> model = m_observable.lock();
    if (m_updating || !model) return false;
    Value v = value;
    if (m_transformer && m_transformer->allowsReverseTransformation()) v = m_transformer->reverseTransformedValue(v);
    Value current;
    {
      UndefinedKeyTrap trap;
      current = model->valueForKeyPath(m_keyPath);
      // A key path the model does not answer is never written.
      if (trap.sprung()) return false;
    }
    // The comparison comes after the reverse transformation, so it is made in the model's terms:
    // if the model holds 5 and the control's text reverses to 5, nothing is written.
    if (!current.isNone() && current.isEqual(v)) return false;
    m_updating = true;
    model->setValueForKeyPath(v, m_keyPath);
    m_updating = false;
    return true;
  }

  const QString& name() const { return m_name; }

 private:
  // A value that is none of the three markers is treated as nil and uses the null placeholder.
  Value placeholderFor(const Value& marker, Object& bindable) const {
    const QString* key = nullptr;
    if (marker.isIdenticalTo(multipleValuesMarker())) key = &MultipleValuesPlaceholderBindingOption;
    else if (marker.isIdenticalTo(noSelectionMarker())) key = &NoSelectionPlaceholderBindingOption;
    else if (marker.isIdenticalTo(notApplicableMarker())) key = &NotApplicablePlaceholderBindingOption;
    else key = &NullPlaceholderBindingOption;
    if (m_options && m_options->contains(*key)) return m_options->get(*key);
    return defaultPlaceholder(marker, bindable.objectClass(), m_name);
  }
  // Does nothing when the bindable's class declares no such property, or when the flag already has
  // the wanted state. Without a getter the state is unknown, so the flag is set each time.
  static void setFlag(Object& bindable, const char* key, bool on) {
    QString k = QString::fromLatin1(key);
    const PropertyInfo* p = bindable.objectClass().property(k);
    if (p && (!p->get || p->get(bindable).toBool() != on)) bindable.setValueForKey(on, k);
  }
  QString bindableDescription() const {
    Ref<Object> b = m_bindable.lock();
    return b ? b->description() : QStringLiteral("(gone)");
  }

  WeakRef<Object> m_bindable;
  QString m_name;
  WeakRef<Object> m_observable;
  QString m_keyPath;
  DictionaryPtr m_options;
  // Must stay declared after m_options, because the constructor initialises it from that copy.
  Ref<ValueTransformer> m_transformer;
  bool m_updating = false;
  bool m_warned = false;
};

// The bindings of one bindable, kept as its associated object.
class BindingTable final : public Object {
 public:
  std::vector<Ref<KeyValueBinding>> bindings;
  KeyValueBinding* find(const QString& name) const {
    for (auto& b : bindings)
      if (b->name() == name) return b.get();
    return nullptr;
  }
};

// Only the address matters: it is the key under which the table is associated.
int g_tableKey;

// Null until the first bind. The cast relies on bindToObject being the one place that stores an
// object under this key.
BindingTable* table(const Object& bindable) {
  return static_cast<BindingTable*>(bindable.associatedObject(&g_tableKey).get());
}

KeyValueBinding* record(const Object& bindable, const QString& name) {
  BindingTable* t = table(bindable);
  return t ? t->find(name) : nullptr;
}

// Marker and class are compared by address; a nil marker gives the key for the null placeholder.
struct PlaceholderKey {
  const Object* marker;
  const Class* cls;
  QString binding;
  friend bool operator==(const PlaceholderKey&, const PlaceholderKey&) = default;
};
size_t qHash(const PlaceholderKey& k, size_t seed = 0) { return qHashMulti(seed, k.marker, k.cls, k.binding); }

QHash<PlaceholderKey, Value>& placeholders() {
  static auto* table = new QHash<PlaceholderKey, Value>;
  return *table;
}

}  // namespace

Ref<ValueTransformer> transformerFromOptions(const DictionaryPtr& options) {
  if (!options) return nullptr;
  if (auto t = options->get(ValueTransformerBindingOption).asRef<ValueTransformer>()) return t;
  Value name = options->get(ValueTransformerNameBindingOption);
  return name.isString() ? ValueTransformer::valueTransformerForName(name.string()) : nullptr;
}

void bindToObject(Object& bindable, const QString& binding, Object* observable, const QString& keyPath,
                  const DictionaryPtr& options) {
  // Rebinding a name replaces the old binding, which keeps names unique in the table. With no
  // observable the call only unbinds.
  unbind(bindable, binding);
  if (!observable) return;
  Ref<BindingTable> t(table(bindable));
  if (!t) {
    t = make<BindingTable>();
    bindable.setAssociatedObject(&g_tableKey, t);
  }
  auto b = make<KeyValueBinding>(bindable, binding, observable, keyPath, options);
  // Added before attaching, so that lookups by name already find the binding during its first
  // push.
  t->bindings.push_back(b);
  b->attach();
}

void unbind(Object& bindable, const QString& binding) {
  Ref<BindingTable> t(table(bindable));
  if (!t) return;
  for (auto it = t->bindings.begin(); it != t->bindings.end(); ++it) {
    if ((*it)->name() != binding) continue;
    // Holds the binding past the erase, which may drop the last other reference, so that it can
    // still be detached.
    Ref<KeyValueBinding> b = *it;
    t->bindings.erase(it);
    b->detach();
    return;
  }
}

void unbindAll(Object& bindable) {
  // The names are a copied list, so unbind can erase from the table during the loop.
  for (const QString& name : exposedBindings(bindable)) unbind(bindable, name);
}

DictionaryPtr infoForBinding(const Object& bindable, const QString& binding) {
  KeyValueBinding* b = record(bindable, binding);
  return b ? b->info() : nullptr;
}

QStringList exposedBindings(const Object& bindable) {
  QStringList names;
  if (BindingTable* t = table(bindable))
    for (auto& b : t->bindings) names << b->name();
  return names;
}

void refreshBinding(Object& bindable, const QString& binding) {
  if (KeyValueBinding* b = record(bindable, binding)) b->push();
}

bool pushBoundValue(Object& bindable, const QString& binding, const Value& value) {
  // The strong reference keeps the binding alive if the model's setter unbinds it during the
  // write.
  Ref<KeyValueBinding> b(record(bindable, binding));
  return b && b->writeBack(value);
}

void setDefaultPlaceholder(const Value& placeholder, const Value& marker, const Class& cls, const QString& binding) {
  PlaceholderKey key{marker.object(), &cls, binding};
  if (placeholder.isNil()) placeholders().remove(key);
  else placeholders().insert(key, placeholder);
}

Value defaultPlaceholder(const Value& marker, const Class& cls, const QString& binding) {
  // The nearest class wins: a default set for a subclass hides one set for its superclass.
  for (const Class* c = &cls; c; c = c->superclass()) {
    auto it = placeholders().constFind(PlaceholderKey{marker.object(), c, binding});
    if (it != placeholders().constEnd()) return *it;
  }
  return {};
}

}  // namespace vg
