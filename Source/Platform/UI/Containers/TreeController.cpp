/*
 * Feeds an outline view from a tree of model objects, wrapping each object in a node that serves
 * as the outline's item. Children are read from the model through the key path at each query and
 * are not cached; only the nodes are. The data source methods go through childrenOfItem to turn an
 * item back into model objects, and child wraps the chosen one with nodeForObject.
 */
#include "Platform/UI/Containers/TreeController.h"

namespace vg {

VG_DEFINE_CLASS(TreeNode)
VG_DEFINE_CLASS(TreeController)

Ref<TreeController> TreeController::create(const QString& childrenKeyPath) {
  auto controller = make<TreeController>();
  controller->m_childrenKeyPath = childrenKeyPath;
  return controller;
}

// The cached nodes are dropped with the old content, so items handed out earlier no longer match
// what nodeForObject returns. Observers hear of the change after both are replaced.
void TreeController::setContent(std::vector<Ref<Object>> content) {
  willChangeValueForKey(QStringLiteral("arrangedObjects"));
  m_content = std::move(content);
  m_nodes.clear();
  didChangeValueForKey(QStringLiteral("arrangedObjects"));
}

// Array entries that are not objects are skipped. Counting and indexing both use this filtered
// list, so their indices agree.
std::vector<Ref<Object>> TreeController::childrenOfObject(const Object* object) const {
  std::vector<Ref<Object>> children;
  if (!object || m_childrenKeyPath.isEmpty()) return children;
  const Value value = object->valueForKeyPath(m_childrenKeyPath);
  if (ArrayPtr array = value.array())
    for (const Value& item : *array)
      if (Ref<Object> child = item.objectRef()) children.push_back(child);
  return children;
}

TreeNode* TreeController::nodeForObject(Object* object) const {
  if (!object) return nullptr;
  // The node holds a strong reference to its object, so the raw pointer used as key cannot be
  // reused by another object while the entry exists.
  Ref<TreeNode>& node = m_nodes[object];
  if (!node) {
    node = make<TreeNode>();
    node->m_object = Ref<Object>(object);
  }
  return node.get();
}

Value TreeController::valueForKey(const QString& key) const {
  if (key == QLatin1String("arrangedObjects")) return Value(const_cast<TreeController*>(this));
  return Object::valueForKey(key);
}

std::vector<Ref<Object>> TreeController::childrenOfItem(const Value& item) const {
  // A none item stands for the root of the outline.
  if (item.isNone()) return m_content;
  auto* node = item.as<TreeNode>();
  return node ? childrenOfObject(node->representedObject()) : std::vector<Ref<Object>>();
}

int TreeController::numberOfChildrenOfItem(OutlineView&, const Value& item) { return int(childrenOfItem(item).size()); }

Value TreeController::child(OutlineView&, int index, const Value& item) {
  const std::vector<Ref<Object>> children = childrenOfItem(item);
  // The model is read afresh on each call, so an index from an earlier count may be out of range;
  // it gives none.
  if (index < 0 || index >= int(children.size())) return Value();
  return Value(nodeForObject(children[size_t(index)].get()));
}

bool TreeController::isItemExpandable(OutlineView&, const Value& item) { return !childrenOfItem(item).empty(); }

Value TreeController::objectValue(OutlineView&, TableColumn* column, const Value& item) {
  auto* node = item.as<TreeNode>();
  if (!node || !node->representedObject() || !column) return Value();
  return node->representedObject()->valueForKey(column->identifier());
}

}  // namespace vg
