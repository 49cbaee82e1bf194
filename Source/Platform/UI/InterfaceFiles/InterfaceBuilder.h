// Interface files as code: a builder per nib or storyboard scene, registered by name.
// Instantiating one makes its objects, lets the builder set outlets and connect
// actions, and only then calls awakeFromNib on every object made that has one.
#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "Platform/Foundation/Runtime.h"

namespace vg {

// Objects that finish setting up once every outlet of their file is set.
class AwakeFromNib {
 public:
  virtual ~AwakeFromNib() = default;
  virtual void awakeFromNib() = 0;
};

// What a builder works with while it runs: the file's owner and the objects it made.
class NibContext {
 public:
  explicit NibContext(Object* owner) : m_owner(owner) {}
  Object* owner() const { return m_owner; }
  // Keeps an object as one of the file's top-level objects.
  template <class T> T* add(const Ref<T>& object) {
    if (object) m_objects.push_back(Ref<Object>(object.get()));
    return object.get();
  }
  template <class T, class... Args> Ref<T> make(Args&&... args) {
    Ref<T> object = vg::make<T>(std::forward<Args>(args)...);
    add(object);
    return object;
  }
  const std::vector<Ref<Object>>& topLevelObjects() const { return m_objects; }

 private:
  Object* m_owner;
  std::vector<Ref<Object>> m_objects;
};

class InterfaceBuilderRegistry {
 public:
  using Builder = std::function<void(NibContext&)>;
  static InterfaceBuilderRegistry& shared();

  void registerBuilder(const QString& name, Builder builder);
  bool hasBuilder(const QString& name) const { return m_builders.contains(name); }
  // The registered names, sorted.
  QStringList names() const;
  // Runs the builder for `name` with `owner` as the file's owner, then awakes the
  // objects (views inside top-level views included); the top-level objects, or none
  // for an unknown name.
  std::vector<Ref<Object>> instantiate(const QString& name, Object* owner, bool* found = nullptr) const;

 private:
  QHash<QString, Builder> m_builders;
};

// Registers a builder at start-up: `VG_REGISTER_INTERFACE("Inspector", [](NibContext& c) {...});`
struct InterfaceBuilderRegistration {
  InterfaceBuilderRegistration(const char* name, InterfaceBuilderRegistry::Builder builder) {
    InterfaceBuilderRegistry::shared().registerBuilder(QString::fromUtf8(name), std::move(builder));
  }
};
#define VG_REGISTER_INTERFACE_CAT2(a, b) a##b
#define VG_REGISTER_INTERFACE_CAT(a, b) VG_REGISTER_INTERFACE_CAT2(a, b)
#define VG_REGISTER_INTERFACE(name, builder) \
  static ::vg::InterfaceBuilderRegistration VG_REGISTER_INTERFACE_CAT(vgInterface_, __COUNTER__)(name, builder)

}  // namespace vg
