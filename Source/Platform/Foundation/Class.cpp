/*
 * Stores what is known of each class and answers lookups by walking from a class up through its
 * superclasses. The nearest definition wins, except for dependent key paths, which are gathered
 * from the whole chain. A lock guards the registry of names only; a record's own tables have none
 * and are filled before it is registered.
 */
#include "Platform/Foundation/Class.h"

#include <mutex>
#include <shared_mutex>

namespace vg {

namespace {
struct Registry {
  std::shared_mutex mutex;
  QHash<QString, const Class*> byName;
  std::vector<const Class*> ordered;
};
Registry& registry() {
  static Registry* r = new Registry;  // lives for the process
  return *r;
}
}  // namespace

// A read-only property with type code "q" gives "Tq,R,N".
QByteArray PropertyInfo::attributes() const {
  QByteArray a = "T" + typeCode;
  if (readOnly) a += ",R";
  a += ",N";
  return a;
}

Class::Class(QString name, const Class* superclass, Factory factory)
    : m_name(std::move(name)), m_superclass(superclass), m_factory(factory) {}

bool Class::isSubclassOf(const Class& other) const {
  for (const Class* c = this; c; c = c->m_superclass)
    if (c == &other) return true;
  return false;
}

void Class::addProperty(PropertyInfo info) {
  // The size before the append is the new property's index, so this line must come first.
  m_propertyIndex.insert(info.name, m_properties.size());
  m_properties.push_back(std::move(info));
}

const PropertyInfo* Class::property(const QString& name) const {
  for (const Class* c = this; c; c = c->m_superclass) {
    auto it = c->m_propertyIndex.constFind(name);
    // Points into the vector, so adding a property to that class later can invalidate it.
    if (it != c->m_propertyIndex.constEnd()) return &c->m_properties[*it];
  }
  return nullptr;
}

// Key paths named by both a class and an ancestor appear twice.
QStringList Class::keyPathsAffectingKey(const QString& key) const {
  QStringList result;
  for (const Class* c = this; c; c = c->m_superclass) {
    auto it = c->m_dependencies.constFind(key);
    if (it != c->m_dependencies.constEnd()) result += *it;
  }
  return result;
}

bool Class::respondsToClassMethod(const QString& name) const {
  for (const Class* c = this; c; c = c->m_superclass)
    if (c->m_classMethods.contains(name)) return true;
  return false;
}

Value Class::callClassMethod(const QString& name, const std::vector<Value>& args) const {
  for (const Class* c = this; c; c = c->m_superclass) {
    auto it = c->m_classMethods.constFind(name);
    // The method receives the class that was asked, not the ancestor that declares it.
    if (it != c->m_classMethods.constEnd()) return (*it)(*this, args);
  }
  return {};
}

const Class::Action* Class::action(const QString& name) const {
  for (const Class* c = this; c; c = c->m_superclass) {
    auto it = c->m_actions.constFind(name);
    if (it != c->m_actions.constEnd()) return &*it;
  }
  return nullptr;
}

void Class::registerClass(const Class& cls) {
  Registry& r = registry();
  std::unique_lock lock(r.mutex);
  if (!r.byName.contains(cls.name())) r.ordered.push_back(&cls);
  r.byName.insert(cls.name(), &cls);
}

const Class* Class::named(const QString& name) {
  Registry& r = registry();
  std::shared_lock lock(r.mutex);
  return r.byName.value(name, nullptr);
}

std::vector<const Class*> Class::allClasses() {
  Registry& r = registry();
  std::shared_lock lock(r.mutex);
  return r.ordered;
}

}  // namespace vg
