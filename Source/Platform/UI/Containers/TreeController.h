// A controller over a tree of model objects: the top-level objects and the key path
// of each object's children. An outline view bound to it ("content" to the
// controller's "arrangedObjects") shows each object through a tree node of its own: an
// opaque item whose represented object is the model object.
#pragma once
#include <QHash>
#include <vector>

#include "Platform/UI/Containers/OutlineView.h"

namespace vg {

class TreeController;

class TreeNode : public Object {
  VG_OBJECT(TreeNode, Object)
 public:
  Object* representedObject() const { return m_object.get(); }

 private:
  friend class TreeController;
  Ref<Object> m_object;
};

class TreeController : public Object, public OutlineViewDataSource {
  VG_OBJECT(TreeController, Object)

 public:
  static Ref<TreeController> create(const QString& childrenKeyPath);
  const std::vector<Ref<Object>>& content() const { return m_content; }
  void setContent(std::vector<Ref<Object>> content);
  const QString& childrenKeyPath() const { return m_childrenKeyPath; }
  void setChildrenKeyPath(const QString& keyPath) { m_childrenKeyPath = keyPath; }
  // The object's children: the objects of the array at the children key path.
  std::vector<Ref<Object>> childrenOfObject(const Object* object) const;
  // The node that stands for the object in outline views, the same one each time.
  TreeNode* nodeForObject(Object* object) const;

  // "arrangedObjects" answers the controller itself, which an outline view bound to it
  // takes as its data source.
  Value valueForKey(const QString& key) const override;

  int numberOfChildrenOfItem(OutlineView&, const Value& item) override;
  Value child(OutlineView&, int index, const Value& item) override;
  bool isItemExpandable(OutlineView&, const Value& item) override;
  // The represented object's value for the column's identifier.
  Value objectValue(OutlineView&, TableColumn* column, const Value& item) override;

 private:
  std::vector<Ref<Object>> childrenOfItem(const Value& item) const;

  std::vector<Ref<Object>> m_content;
  QString m_childrenKeyPath;
  mutable QHash<const Object*, Ref<TreeNode>> m_nodes;
};

}  // namespace vg
