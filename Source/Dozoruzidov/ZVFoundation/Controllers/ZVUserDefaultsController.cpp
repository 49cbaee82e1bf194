/*
 * Serves user defaults to bindings through a values object that buffers what it reads and what is
 * set. The values object asks its controller, held weakly, for the initial values and the
 * apply-at-once switch whenever it needs them, so later changes to either take effect. Writes
 * reach the defaults at once or wait for save(), while changes announced by the defaults flow back
 * into the buffer. Sets, reverts and incoming changes are bracketed by willChange and didChange so
 * that bound observers read again.
 */
#include "Dozoruzidov/ZVFoundation/Controllers/ZVUserDefaultsController.h"

#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/UserDefaults.h"

namespace vg {

VG_DEFINE_CLASS(ZVUserDefaultsController)
VG_DEFINE_CLASS(ZVUserDefaultsControllerProxy)

void ZVUserDefaultsController::describe(ClassBuilder<ZVUserDefaultsController>& b) {
  b.property("values", &ZVUserDefaultsController::valuesValue)
      .property("hasUnappliedChanges", &ZVUserDefaultsController::hasUnappliedChanges)
      .property("appliesImmediately", &ZVUserDefaultsController::appliesImmediately,
                &ZVUserDefaultsController::setAppliesImmediately);
}

ZVUserDefaultsController::ZVUserDefaultsController() { setUp(nullptr, nullptr); }

ZVUserDefaultsController::~ZVUserDefaultsController() = default;

Ref<ZVUserDefaultsController> ZVUserDefaultsController::create(UserDefaults* defaults,
                                                               const DictionaryPtr& initialValues) {
  auto c = make<ZVUserDefaultsController>();
  // The constructor has already run setUp, so this second run replaces the defaults, the initial
  // values and the values object.
  c->setUp(defaults, initialValues);
  return c;
}

void ZVUserDefaultsController::setUp(UserDefaults* defaults, const DictionaryPtr& initialValues) {
  // Must come before the values object is made, since its constructor reads defaults().
  m_defaults = Ref<UserDefaults>(defaults ? defaults : &UserDefaults::standardUserDefaults());
  setInitialValues(initialValues);
  m_appliesImmediately = true;
  m_valueProxy = make<ZVUserDefaultsControllerProxy>(this);
}

ZVUserDefaultsController& ZVUserDefaultsController::sharedUserDefaultsController() {
  // The leaked reference keeps the shared controller alive until the process ends.
  static ZVUserDefaultsController& shared = *create(nullptr, nullptr).leak();
  return shared;
}

Ref<Object> ZVUserDefaultsController::initWithCoder(Coder& coder) {
  if (!coder.allowsKeyedCoding()) return nullptr;
  if (coder.decodeBoolForKey(QStringLiteral("NSSharedInstance"))) return Ref<Object>(&sharedUserDefaultsController());
  return Ref<Object>(this);
}

Value ZVUserDefaultsController::valuesValue() const { return Value(m_valueProxy); }
bool ZVUserDefaultsController::hasUnappliedChanges() const { return m_valueProxy->hasUnappliedChanges(); }
void ZVUserDefaultsController::save() { m_valueProxy->save(); }
void ZVUserDefaultsController::revert() { m_valueProxy->revert(); }
void ZVUserDefaultsController::revertToInitialValues() { m_valueProxy->revertToInitialValues(); }
void ZVUserDefaultsController::setDefaults(UserDefaults& defaults) { m_defaults = Ref<UserDefaults>(&defaults); }
void ZVUserDefaultsController::setInitialValues(const DictionaryPtr& values) {
  // Copied, so that later edits to the caller's dictionary don't show through.
  m_initialValues = values ? std::make_shared<Dictionary>(*values) : nullptr;
}

// The values object.

ZVUserDefaultsControllerProxy::ZVUserDefaultsControllerProxy(ZVUserDefaultsController* controller)
    : m_controller(controller), m_defaults(&controller->defaults()) {
  // The callback captures a bare this, so the destructor has to remove the observer.
  NotificationCenter::defaultCenter().addObserver(
      this, [this](const Notification& n) { userDefaultsDidChange(n); }, UserDefaultsDidChangeNotification,
      m_defaults.get());
}

ZVUserDefaultsControllerProxy::~ZVUserDefaultsControllerProxy() {
  NotificationCenter::defaultCenter().removeObserver(this);
}

// A value found is buffered, so the next read skips the defaults; a nil result is not, so a
// missing key is looked up anew. With nothing stored and an initial value of 12, the first read
// buffers and returns 12.
Value ZVUserDefaultsControllerProxy::valueForKey(const QString& key) const {
  if (const Value* buffered = m_cachedValues.find(key)) return *buffered;
  Value v = m_defaults->objectForKey(key);
  if (v.isNil())
    if (Ref<ZVUserDefaultsController> c = m_controller.lock(); c && c->initialValues()) v = c->initialValues()->get(key);
  if (!v.isNil()) m_cachedValues.set(key, v);
  return v;
}

void ZVUserDefaultsControllerProxy::setValueForKey(const Value& value, const QString& key) {
  // Keeps this object alive while observers run, as one of them may drop the last other reference.
  Ref<ZVUserDefaultsControllerProxy> self(this);
  willChangeValueForKey(key);
  // Buffered before the write, so that when the defaults announce the change,
  // userDefaultsDidChange finds an equal value and doesn't notify again.
  m_cachedValues.set(key, value);
  Ref<ZVUserDefaultsController> c = m_controller.lock();
  if (c && c->appliesImmediately()) m_defaults->setObjectForKey(value, key);
  didChangeValueForKey(key);
}

void ZVUserDefaultsControllerProxy::revert() {
  Ref<ZVUserDefaultsControllerProxy> self(this);
  for (const QString& key : m_cachedValues.keys()) {
    willChangeValueForKey(key);
    // With the entry gone, observers reading after didChange get the stored value, or else the
    // initial one.
    m_cachedValues.remove(key);
    didChangeValueForKey(key);
  }
}

void ZVUserDefaultsControllerProxy::save() {
  // Iterates a copy, since a write can trigger userDefaultsDidChange, which modifies the buffer.
  Dictionary buffered = m_cachedValues;
  for (const auto& [key, value] : buffered) m_defaults->setObjectForKey(value, key);
}

void ZVUserDefaultsControllerProxy::revertToInitialValues() {
  Ref<ZVUserDefaultsControllerProxy> self(this);
  Ref<ZVUserDefaultsController> c = m_controller.lock();
  for (const QString& key : m_cachedValues.keys()) {
    willChangeValueForKey(key);
    // Only the buffer changes here; a key without an initial value becomes nil.
    m_cachedValues.set(key, c && c->initialValues() ? c->initialValues()->get(key) : Value());
    didChangeValueForKey(key);
  }
}

void ZVUserDefaultsControllerProxy::userDefaultsDidChange(const Notification&) {
  Ref<ZVUserDefaultsControllerProxy> self(this);
  DictionaryPtr stored = m_defaults->dictionaryRepresentation();
  if (!stored) return;
  for (const auto& [key, value] : *stored) {
    const Value* buffered = m_cachedValues.find(key);
    if (buffered && buffered->isEqual(value)) continue;
    willChangeValueForKey(key);
    m_cachedValues.set(key, value);
    didChangeValueForKey(key);
  }
}

bool ZVUserDefaultsControllerProxy::hasUnappliedChanges() const {
  for (const auto& [key, value] : m_cachedValues)
    if (!value.isEqual(m_defaults->objectForKey(key))) return true;
  return false;
}

}  // namespace vg
