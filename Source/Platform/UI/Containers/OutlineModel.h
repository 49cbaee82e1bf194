// The item model Qt's tree view reads: a lazily filled tree of the data source's items.
#pragma once
#include <QAbstractItemModel>
#include <memory>
#include <vector>

#include "Platform/Foundation/Runtime.h"

namespace vg {

class OutlineView;

class OutlineModel : public QAbstractItemModel {
 public:
  explicit OutlineModel(OutlineView& view) : m_view(view) {}
  ~OutlineModel() override;

  struct Node {
    Value item;
    Node* parent = nullptr;
    int row = 0;
    bool loaded = false;
    std::vector<std::unique_ptr<Node>> children;
  };

  void reset();
  Node* nodeFor(const QModelIndex& index) const;
  QModelIndex indexForItem(const Value& item, int column = 0);
  // Tells the view that the item's row shows something else now.
  void itemChanged(const Value& item);

  QModelIndex index(int row, int column, const QModelIndex& parent) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent) const override;
  int columnCount(const QModelIndex& parent) const override;
  bool hasChildren(const QModelIndex& parent) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  void load(Node& node) const;
  QModelIndex search(Node& node, const Value& item, int column, int depth);

  OutlineView& m_view;
  mutable Node m_root;
};

}  // namespace vg
