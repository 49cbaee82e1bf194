/*
 * Keeps a process-wide table from filter name to constructor and class attributes, and gives
 * filters access to their inputs by key. Creating a filter looks up its constructor, runs it and
 * then sets the given inputs on top of the defaults. The table is guarded by one mutex, but a
 * filter's own parameters have no lock, so threads sharing a filter must arrange their own.
 */
#include "Platform/Imaging/Filter.h"

#include <mutex>

#include "Platform/Foundation/Class.h"

namespace vg {

VG_DEFINE_CLASS(Filter)

namespace {
struct Registration {
  Filter::Constructor constructor;
  DictionaryPtr classAttributes;
};
// The mutex and the table are built on first use, so names can be registered even from the
// initialisers of other statics.
std::mutex& registryMutex() {
  static std::mutex m;
  return m;
}
std::map<QString, Registration>& registry() {
  static std::map<QString, Registration> r;
  return r;
}
}  // namespace

void Filter::registerFilterName(const QString& name, Constructor constructor, DictionaryPtr classAttributes) {
  std::lock_guard lock(registryMutex());
  registry()[name] = Registration{std::move(constructor), std::move(classAttributes)};
}

Ref<Filter> Filter::filterWithName(const QString& name) {
  // The constructor is copied out and called after the lock is gone, because one that used the
  // registry itself would deadlock on this non-recursive mutex.
  Constructor constructor;
  {
    std::lock_guard lock(registryMutex());
    auto it = registry().find(name);
    if (it == registry().end()) return nullptr;
    constructor = it->second.constructor;
  }
  return constructor ? constructor(name) : nullptr;
}

Ref<Filter> Filter::filterWithName(const QString& name, const Dictionary& inputs) {
  Ref<Filter> filter = filterWithName(name);
  if (!filter) return nullptr;
  // These run after the constructor, so they override its defaults; a nil that reaches the
  // parameter table removes the default there.
  for (const auto& [key, value] : inputs) filter->setValueForKey(value, key);
  return filter;
}

bool Filter::isRegistered(const QString& name) {
  std::lock_guard lock(registryMutex());
  return registry().count(name) > 0;
}

QStringList Filter::filterNames() {
  std::lock_guard lock(registryMutex());
  QStringList names;
  for (const auto& entry : registry()) names << entry.first;
  return names;
}

DictionaryPtr Filter::classAttributesForFilterName(const QString& name) {
  std::lock_guard lock(registryMutex());
  auto it = registry().find(name);
  return it == registry().end() ? nullptr : it->second.classAttributes;
}

void Filter::unregisterFilterName(const QString& name) {
  std::lock_guard lock(registryMutex());
  registry().erase(name);
}

void Filter::setDefaults() {
  DictionaryPtr attrs = attributes();
  if (!attrs) return;
  // Keys without an attribute entry or a default keep their present value; nothing is cleared.
  for (const QString& key : inputKeys()) {
    DictionaryPtr entry = attrs->get(key).dictionary();
    if (!entry) continue;
    Value def = entry->get(kCIAttributeDefault);
    if (!def.isNil()) setValueForKey(def, key);
  }
}

Ref<FilterImage> Filter::inputImage() const { return imageForKey(kCIInputImageKey); }
void Filter::setInputImage(const Ref<FilterImage>& image) { setValueForKey(Value(image), kCIInputImageKey); }

Value Filter::valueForKey(const QString& key) const {
  // Reading this key runs outputImage(), which is not const, hence the cast; it may do real work
  // on each read.
  if (key == kCIOutputImageKey) return Value(const_cast<Filter*>(this)->outputImage());
  return Object::valueForKey(key);
}

Value Filter::valueForUndefinedKey(const QString& key) const {
  auto it = m_parameters.find(key);
  return it == m_parameters.end() ? Value() : it->second;
}

void Filter::setValueForUndefinedKey(const Value& value, const QString& key) {
  // Nil is never stored, so an entry in the table means a value was set, and an absent key reads
  // as nil.
  if (value.isNil())
    m_parameters.erase(key);
  else
    m_parameters[key] = value;
}

double Filter::numberForKey(const QString& key, double fallback) const {
  Value v = valueForKey(key);
  // A string is converted too; nil and other types give the fallback.
  return v.isNumber() || v.isString() ? v.toDouble() : fallback;
}

Ref<FilterImage> Filter::imageForKey(const QString& key) const { return valueForKey(key).asRef<FilterImage>(); }

}  // namespace vg
