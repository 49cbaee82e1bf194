// Class records: name, superclass, factory, property table, dependent keys and
// class-side methods, registered by name.
#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <type_traits>
#include <vector>

#include "Platform/Foundation/ValueTraits.h"

namespace vg {

struct PropertyInfo {
  QString name;
  QByteArray typeCode;  // "c", "i", "q", "f", "d", "@", "{CGPoint=dd}", ...
  bool readOnly = false;
  bool scalar = false;  // setting nil goes to setNilValueForKey
  std::function<Value(const Object&)> get;
  std::function<void(Object&, const Value&)> set;
  // The declared-property attribute string: "T<code>", then ",R" when read-only, then ",N".
  QByteArray attributes() const;
};

class Class {
 public:
  using Factory = Ref<Object> (*)();
  using ClassMethod = std::function<Value(const Class&, const std::vector<Value>&)>;
  // An action method ("copy:"): the receiver and the sender, which may be none.
  using Action = std::function<void(Object&, Object* sender)>;

  Class(QString name, const Class* superclass, Factory factory);
  Class(const Class&) = delete;

  const QString& name() const { return m_name; }
  const Class* superclass() const { return m_superclass; }
  // A new empty instance, or none for abstract classes.
  Ref<Object> createInstance() const { return m_factory ? m_factory() : nullptr; }
  bool canCreateInstances() const { return m_factory != nullptr; }
  // Whether this class is `other` or inherits from it.
  bool isSubclassOf(const Class& other) const;

  // The property declared by this class or an ancestor; none when absent.
  const PropertyInfo* property(const QString& name) const;
  // Properties this class itself declares, in declaration order.
  const std::vector<PropertyInfo>& ownProperties() const { return m_properties; }
  // Key paths whose changes also change `key`, from this class and its ancestors.
  QStringList keyPathsAffectingKey(const QString& key) const;

  // Class-side methods reachable through the record ("styleType", "defaultNode", ...).
  bool respondsToClassMethod(const QString& name) const;
  Value callClassMethod(const QString& name, const std::vector<Value>& args = {}) const;

  // Action methods by selector name ("copy:"), from this class or an ancestor.
  const Action* action(const QString& name) const;
  bool respondsToAction(const QString& name) const { return action(name) != nullptr; }

  // Registration and lookup by name.
  static void registerClass(const Class& cls);
  static const Class* named(const QString& name);
  static std::vector<const Class*> allClasses();

  // Used by ClassBuilder.
  void addProperty(PropertyInfo info);
  void addDependency(const QString& key, QStringList keyPaths) { m_dependencies.insert(key, std::move(keyPaths)); }
  void addClassMethod(const QString& name, ClassMethod method) { m_classMethods.insert(name, std::move(method)); }
  void addAction(const QString& name, Action action) { m_actions.insert(name, std::move(action)); }

  template <class T, class Describe>
  static const Class& define(const char* name, const Class* superclass, Describe describe);

 private:
  QString m_name;
  const Class* m_superclass;
  Factory m_factory;
  std::vector<PropertyInfo> m_properties;
  QHash<QString, size_t> m_propertyIndex;
  QHash<QString, QStringList> m_dependencies;
  QHash<QString, ClassMethod> m_classMethods;
  QHash<QString, Action> m_actions;
};

// Fills a class record with the properties of T.
template <class T>
class ClassBuilder {
 public:
  explicit ClassBuilder(Class& cls) : m_class(cls) {}

  // A property read and written through member functions; setters announce themselves.
  template <class G, class S>
  ClassBuilder& property(const char* name, G (T::*getter)() const, void (T::*setter)(S)) {
    using V = std::remove_cvref_t<G>;
    using SV = std::remove_cvref_t<S>;
    PropertyInfo info = base<V>(name);
    info.get = [getter](const Object& o) { return ValueTraits<V>::toValue((static_cast<const T&>(o).*getter)()); };
    info.set = [setter](Object& o, const Value& v) { (static_cast<T&>(o).*setter)(ValueTraits<SV>::fromValue(v)); };
    m_class.addProperty(std::move(info));
    return *this;
  }
  // A read-only property.
  template <class G>
  ClassBuilder& property(const char* name, G (T::*getter)() const) {
    using V = std::remove_cvref_t<G>;
    PropertyInfo info = base<V>(name);
    info.readOnly = true;
    info.get = [getter](const Object& o) { return ValueTraits<V>::toValue((static_cast<const T&>(o).*getter)()); };
    m_class.addProperty(std::move(info));
    return *this;
  }
  // A property over a field; the generated setter announces the change.
  template <class F>
  ClassBuilder& field(const char* name, F T::*member) {
    PropertyInfo info = base<F>(name);
    QString key = info.name;
    info.get = [member](const Object& o) { return ValueTraits<F>::toValue(static_cast<const T&>(o).*member); };
    info.set = [member, key](Object& o, const Value& v) {
      T& self = static_cast<T&>(o);
      self.willChangeValueForKey(key);
      self.*member = ValueTraits<F>::fromValue(v);
      self.didChangeValueForKey(key);
    };
    m_class.addProperty(std::move(info));
    return *this;
  }
  ClassBuilder& dependency(const char* key, QStringList keyPaths) {
    m_class.addDependency(QString::fromUtf8(key), std::move(keyPaths));
    return *this;
  }
  ClassBuilder& classMethod(const char* name, Class::ClassMethod method) {
    m_class.addClassMethod(QString::fromUtf8(name), std::move(method));
    return *this;
  }
  // An action method `void T::method(Object* sender)` under its selector name ("copy:").
  ClassBuilder& action(const char* name, void (T::*method)(Object*)) {
    m_class.addAction(QString::fromUtf8(name), [method](Object& o, Object* sender) { (static_cast<T&>(o).*method)(sender); });
    return *this;
  }

 private:
  template <class V>
  static PropertyInfo base(const char* name) {
    PropertyInfo info;
    info.name = QString::fromUtf8(name);
    info.typeCode = ValueTraits<V>::typeCode();
    info.scalar = ValueTraits<V>::isScalar;
    return info;
  }
  Class& m_class;
};

template <class T, class Describe>
const Class& Class::define(const char* name, const Class* superclass, Describe describe) {
  Factory factory = nullptr;
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
    factory = [] { return Ref<Object>(new T()); };
  }
  auto* cls = new Class(QString::fromUtf8(name), superclass, factory);
  ClassBuilder<T> builder(*cls);
  describe(builder);
  registerClass(*cls);
  return *cls;
}

// Defines the class record of a class declared with VG_OBJECT; use in its source file.
#define VG_DEFINE_CLASS(Self)                                                              \
  const ::vg::Class& Self::staticClass() {                                                 \
    static const ::vg::Class& cls = ::vg::Class::define<Self>(                             \
        #Self, &Self::Superclass::staticClass(), [](::vg::ClassBuilder<Self>& b) { Self::describe(b); }); \
    return cls;                                                                            \
  }

// The same for a class whose registered name differs from its C++ name.
#define VG_DEFINE_CLASS_NAMED(Self, Name)                                                  \
  const ::vg::Class& Self::staticClass() {                                                 \
    static const ::vg::Class& cls = ::vg::Class::define<Self>(                             \
        Name, &Self::Superclass::staticClass(), [](::vg::ClassBuilder<Self>& b) { Self::describe(b); }); \
    return cls;                                                                            \
  }

}  // namespace vg
