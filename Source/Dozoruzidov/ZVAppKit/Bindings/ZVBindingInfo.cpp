/*
 * Keeps one property of a bindable in step with a key path of an observable. bind() starts the
 * observations and makes the first push; after that observeValueForKeyPath sends model changes to
 * updateBindableValue and, for a both-ways binding, the bindable's changes to
 * observableValueChanged. The two directions share m_updating, which stops a write on one side
 * from echoing back from the other. Both ends are held weakly, so each step locks them first and
 * skips a side that is gone.
 */
#include "Dozoruzidov/ZVAppKit/Bindings/ZVBindingInfo.h"

#include "Platform/Foundation/Bindings/KeyValueBinding.h"
#include "Platform/Foundation/UndefinedKeyTrap.h"
#include "Platform/Foundation/UnifiedLog.h"

namespace vg {

VG_DEFINE_CLASS(ZVBindingInfo)

namespace {
// The observation contexts of the model side and of the bindable side.
int g_modelContext;
// Only the addresses matter: observeValueForKeyPath compares them to tell which side changed.
int g_bindableContext;
}  // namespace

Ref<ZVBindingInfo> ZVBindingInfo::bindingInfo(Object* bindable, const QString& bindingName, Object* observable,
                                              const QString& keyPath, const DictionaryPtr& options) {
  auto info = make<ZVBindingInfo>();
  info->m_bindable = WeakRef<Object>(bindable);
  info->m_bindingName = bindingName;
  info->m_observable = WeakRef<Object>(observable);
  info->m_keyPath = keyPath;
  // The binding keeps its own copy, so a caller that later changes its dictionary does not alter
  // what unbind() must undo.
  info->m_options = options ? std::make_shared<Dictionary>(*options) : nullptr;
  return info;
}

// A stored option wins even when its value is nil, because presence is tested and not the value.
Value ZVBindingInfo::option(const QString& key, bool markerDefault) const {
  if (m_options && m_options->contains(key)) return m_options->get(key);
  if (!markerDefault) return {};
  if (key == ZVMultipleValuesPlaceholderBindingOption) return multipleValuesMarker();
  if (key == ZVNoSelectionPlaceholderBindingOption) return noSelectionMarker();
  return notApplicableMarker();
}

// The bindable's class must also declare the property, so updateBindableValue never sets
// "editable", "enabled" or "hidden" on an object without it.
bool ZVBindingInfo::conditionally(const QString& optionKey, const char* property) const {
  if (!option(optionKey, false).toBool()) return false;
  Ref<Object> b = bindable();
  return b && b->objectClass().property(QString::fromLatin1(property));
}

bool ZVBindingInfo::conditionallySetHidden() const {
  return conditionally(ZVConditionallySetsHiddenBindingOption, "hidden");
}
bool ZVBindingInfo::conditionallySetEditable() const {
  return conditionally(ZVConditionallySetsEditableBindingOption, "editable");
}
bool ZVBindingInfo::conditionallySetEnabled() const {
  return conditionally(ZVConditionallySetsEnabledBindingOption, "enabled");
}

Ref<ValueTransformer> ZVBindingInfo::transformer() const { return transformerFromOptions(m_options); }

DictionaryPtr ZVBindingInfo::info() const {
  auto d = makeDictionary();
  if (Ref<Object> o = observable()) d->set(ZVObservedObjectKey, Value(o));
  d->set(ZVObservedKeyPathKey, m_keyPath);
  if (m_options) d->set(ZVOptionsKey, Value(std::make_shared<Dictionary>(*m_options)));
  return d;
}

void ZVBindingInfo::bind() {
  Ref<ZVBindingInfo> self(this);
  if (Ref<Object> o = observable()) {
    UndefinedKeyTrap trap;  // a key path nobody answers is reported once, by the push
    o->addObserver(this, m_keyPath, 0, &g_modelContext);
  }
  if (bothWaysBinding())
    if (Ref<Object> b = bindable()) b->addObserver(this, m_bindingName, ObservingOptionNew, &g_bindableContext);
  // The bindable may already be observed at this point; the flag keeps the first push from being
  // written straight back to the model.
  m_updating = true;
  updateBindableValue();
  m_updating = false;
}

// Removes the same observer, key and context triples that bind() added.
void ZVBindingInfo::unbind() {
  if (bothWaysBinding())
    if (Ref<Object> b = bindable()) b->removeObserver(this, m_bindingName, &g_bindableContext);
  if (Ref<Object> o = observable()) o->removeObserver(this, m_keyPath, &g_modelContext);
}

// Does not set m_updating itself; bind() and observeValueForKeyPath set it around the call.
void ZVBindingInfo::updateBindableValue() {
  Ref<Object> model = observable();
  Ref<Object> target = bindable();
  if (!model || !target) return;
  Value v;
  {
    UndefinedKeyTrap trap;
    v = model->valueForKeyPath(m_keyPath);
    if (trap.sprung()) {
      // An unanswered key path is treated like a selection that does not apply, and is logged once
      // per binding, not at each change.
      v = notApplicableMarker();
      if (!m_warnedNotApplicable) {
        m_warnedNotApplicable = true;
        runtimeLog().write(LogType::Error, QStringLiteral("%1: %2 does not answer the key path \"%3\"")
                                               .arg(description(), trap.firstObject(), m_keyPath));
      }
    }
  }
  // Markers give way to the binding's own placeholders first, then nil to the null placeholder;
  // only what is still nil or a marker asks for the default placeholder of the bindable's class.
  if (v.isIdenticalTo(multipleValuesMarker())) v = multipleValuesPlaceholder();
  if (v.isIdenticalTo(noSelectionMarker())) v = noSelectionPlaceholder();
  if (v.isIdenticalTo(notApplicableMarker())) v = notApplicableSelectionPlaceholder();
  if (v.isNil()) v = nullPlaceholder();
  if (v.isNil() || isSelectionMarker(v)) v = defaultPlaceholder(v, target->objectClass(), m_bindingName);
  // Example: the model gives nil, no placeholder replaces it and null is not allowed. Then
  // `disabled` is true, the conditional options set editable and enabled to false and hidden to
  // true, and the bindable keeps its old value. With null allowed, the nil goes on to be written.
  bool disabled = isSelectionMarker(v) || (v.isNil() && !allowsNullArgument());
  if (conditionallySetEditable()) target->setValueForKey(!disabled, QStringLiteral("editable"));
  if (conditionallySetEnabled()) target->setValueForKey(!disabled, QStringLiteral("enabled"));
  if (conditionallySetHidden()) target->setValueForKey(disabled, QStringLiteral("hidden"));
  if (disabled) return;
  // A placeholder that took the model's place passes through the transformer as well.
  if (Ref<ValueTransformer> t = transformer()) v = t->transformedValue(v);
  if (raisesForNotApplicableKeys()) {
    target->setValueForKey(v, m_bindingName);
    return;
  }
  UndefinedKeyTrap swallow;  // a bindable without the property is left alone
  target->setValueForKey(v, m_bindingName);
}

// While m_updating is set, the model's notification of this write is ignored, so a value the model
// adjusts in its setter does not come back through it. A transformer that cannot be reversed is
// passed over and the value is written as it stands.
void ZVBindingInfo::observableValueChanged(const Value& value) {
  if (m_updating) return;
  Ref<Object> model = observable();
  if (!model) return;
  m_updating = true;
  Value v = value;
  if (Ref<ValueTransformer> t = transformer(); t && t->allowsReverseTransformation()) v = t->reverseTransformedValue(v);
  model->setValueForKeyPath(v, m_keyPath);
  m_updating = false;
}

void ZVBindingInfo::observeValueForKeyPath(const QString&, Object*, const Change& change, void* context) {
  // Holds the binding through the call, since the code run by a push may unbind and release it.
  Ref<ZVBindingInfo> self(this);
  if (context == &g_modelContext) {
    if (m_updating) return;
    m_updating = true;
    updateBindableValue();
    m_updating = false;
  } else if (context == &g_bindableContext) {
    observableValueChanged(change.newValue);
  }
}

QString ZVBindingInfo::description() const {
  return QStringLiteral("<%1:0x%2 %3 -> %4>")
      .arg(objectClass().name())
      .arg(quintptr(this), 0, 16)
      .arg(m_bindingName, m_keyPath);
}

}  // namespace vg
