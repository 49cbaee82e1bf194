/*
 * Maps interface names to builder functions and runs them. Instantiating a name runs its builder
 * on a fresh NibContext, gathers the objects reachable from the top-level ones, then awakes them.
 * The context holds the top-level objects until they are returned to the caller.
 */
#include "Platform/UI/InterfaceFiles/InterfaceBuilder.h"

#include <unordered_set>

#include "Platform/UI/Controllers/ViewController.h"
#include "Platform/UI/Controllers/WindowController.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

InterfaceBuilderRegistry& InterfaceBuilderRegistry::shared() {
  // Built at first use, so registrations from static initialisers find it whatever order they run
  // in.
  static InterfaceBuilderRegistry registry;
  return registry;
}

QStringList InterfaceBuilderRegistry::names() const {
  QStringList list = m_builders.keys();
  list.sort();
  return list;
}

void InterfaceBuilderRegistry::registerBuilder(const QString& name, Builder builder) {
  // A second builder under the same name replaces the first.
  m_builders.insert(name, std::move(builder));
}

namespace {

// Every object of the file once: top-level objects, the views under them, and the
// views of windows and view controllers that are loaded.
void collect(Object* object, std::vector<Object*>& out, std::unordered_set<Object*>& seen) {
  // Marking an object before going deeper keeps one reached by two ways from awaking twice.
  if (!object || !seen.insert(object).second) return;
  out.push_back(object);
  if (auto* view = dynamic_cast<View*>(object)) {
    for (const Ref<View>& sub : view->subviews()) collect(sub.get(), out, seen);
  } else if (auto* window = dynamic_cast<Window*>(object)) {
    collect(window->contentView(), out, seen);
  } else if (auto* controller = dynamic_cast<ViewController*>(object); controller && controller->isViewLoaded()) {
    collect(controller->view(), out, seen);
  }
}

}  // namespace

std::vector<Ref<Object>> InterfaceBuilderRegistry::instantiate(const QString& name, Object* owner, bool* found) const {
  auto builder = m_builders.find(name);
  // Tells an unknown name from a builder that made no objects, as both return an empty list.
  if (found) *found = builder != m_builders.end();
  if (builder == m_builders.end()) return {};
  NibContext context(owner);
  builder.value()(context);
  std::vector<Object*> all;
  std::unordered_set<Object*> seen;
  // Gathered before anything awakes, so views added by an awakeFromNib are not awoken here.
  for (const Ref<Object>& object : context.topLevelObjects()) collect(object.get(), all, seen);
  // Outlets are set: each object awakes once, the owner last.
  for (Object* object : all)
    if (auto* awake = dynamic_cast<AwakeFromNib*>(object); awake && object != owner) awake->awakeFromNib();
  // The owner awakes even when it is not among the gathered objects; a null owner is skipped by
  // the cast.
  if (auto* awake = dynamic_cast<AwakeFromNib*>(owner)) awake->awakeFromNib();
  return context.topLevelObjects();
}

}  // namespace vg
