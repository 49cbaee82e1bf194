/*
 * Copies, compares and observes objects through what their classes report at run time, and rounds
 * floats. Observing rests on a chain: classHierarchy lists the classes, observableProperties
 * filters each one's properties through the shouldObserve hook, and allObservableProperties joins
 * and caches the result per class. Adding and removing an observer both walk that cached list.
 */
#include "Dozoruzidov/ZVFoundation/ZVObjectAdditions.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Platform/Foundation/KeyedArchiver.h"

namespace vg {

void subclassResponsibility(const Object*, const char*) {}

Value zvDeepCopy(const Value& value) {
  Ref<KeyedArchiver> archiver = make<KeyedArchiver>();
  archiver->encodeObjectForKey(value, QStringLiteral("root"));
  Value archive = archiver->finishEncoding();
  // Asked after finishEncoding so that the answer covers the whole encoding; a failed archive is
  // not decoded.
  if (archiver->hasFailed()) {
    ZVLogError("cannot deep-copy %@: a part of it does not support keyed coding", value);
    return {};
  }
  return KeyedUnarchiver::unarchivedRootObject(archive);
}

Ref<Object> zvDeepCopy(const Object* object) {
  if (!object) return nullptr;
  return zvDeepCopy(Value(const_cast<Object*>(object))).objectRef();
}

bool isEqualToValueOfObject(const Value& a, const Value& b) { return a.isEqual(b); }

bool shouldObserve(const Class& cls, const QString& propertyName) {
  static const QString hook = QStringLiteral("shouldObserve");
  if (!cls.respondsToClassMethod(hook)) return true;
  return cls.callClassMethod(hook, {Value(propertyName)}).toBool();
}

QStringList observableProperties(const Class& cls) {
  QStringList names;
  for (const PropertyInfo& p : cls.ownProperties())
    if (!p.readOnly && shouldObserve(cls, p.name)) names << p.name;
  return names;
}

std::vector<const Class*> classHierarchy(const Object& object) {
  std::vector<const Class*> classes;
  for (const Class* c = &object.objectClass(); c; c = c->superclass()) classes.push_back(c);
  return classes;
}

QStringList allObservableProperties(const Object& object) {
  static std::mutex lock;
  static auto* table = new std::unordered_map<const Class*, QStringList>;  // lives for the process
  const Class* cls = &object.objectClass();
  {
    std::lock_guard guard(lock);
    auto it = table->find(cls);
    if (it != table->end()) return it->second;
  }
  // Built outside the lock: the class hooks may ask for other classes' lists.
  QStringList names;
  for (const Class* c : classHierarchy(object)) names += observableProperties(*c);
  std::lock_guard guard(lock);
  // Two threads may build the same list at once; try_emplace keeps the first one stored, and both
  // return that.
  return table->try_emplace(cls, names).first->second;
}

void addPropertyObserver(Object& object, Object* observer, unsigned options, void* context) {
  for (const QString& key : allObservableProperties(object)) object.addObserver(observer, key, options, context);
}

// Because the list is cached, this covers the same keys as addPropertyObserver did, even if a hook
// would answer differently by now.
void removePropertyObserver(Object& object, Object* observer) {
  for (const QString& key : allObservableProperties(object)) object.removeObserver(observer, key);
}

// Rounds rather than cuts off: 1.26 with 1 place prints as "1.3" and is read back as the float
// nearest to 1.3.
Value numberWithFloatTruncatedToPlaces(float value, int places) {
  places = std::clamp(places, 0, 60);  // a negative count would make an invalid format
  std::string format = "%." + std::to_string(places) + "f";
  // The first call only measures the text; the buffer then needs one more byte for the terminating
  // zero.
  int size = std::snprintf(nullptr, 0, format.c_str(), double(value));
  std::string text(size_t(std::max(size, 0)) + 1, '\0');
  std::snprintf(text.data(), text.size(), format.c_str(), double(value));
  // snprintf and strtof follow the same C locale, so a decimal comma is read back correctly.
  return Value(std::strtof(text.c_str(), nullptr));
}

}  // namespace vg
