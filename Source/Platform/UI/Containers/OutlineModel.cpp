/*
 * Turns the outline view's answers into the indexes and roles Qt's tree view reads. Nodes are made
 * one level at a time, when Qt first asks about a parent's children, and each index carries a
 * plain pointer to its node, so no index may be used after reset() has freed the nodes. Texts,
 * flags and edits are not cached: every such call goes through the view to its data source or
 * delegate.
 */
#include "Platform/UI/Containers/OutlineModel.h"

#include <QFont>
#include <QTreeView>

#include "Platform/UI/Containers/OutlineView.h"
#include "Platform/UI/Images/ImageConversion.h"
#include "Platform/UI/Images/RasterImage.h"

namespace vg {

OutlineModel::~OutlineModel() = default;

void OutlineModel::reset() {
  // Qt lets go of its own indexes between the begin and end calls, so the nodes they point to must
  // be freed inside this pair.
  beginResetModel();
  m_root.children.clear();
  m_root.loaded = false;
  endResetModel();
}

void OutlineModel::load(Node& node) const {
  if (node.loaded) return;
  // Set before the view is asked, so a call that comes back for the same node returns at once
  // instead of filling it twice.
  node.loaded = true;
  // A negative count becomes 0; cast to size_t it would ask reserve for an enormous size.
  const int count = std::max(0, m_view.childCount(node.item));
  node.children.reserve(size_t(count));
  for (int i = 0; i < count; ++i) {
    auto child = std::make_unique<Node>();
    child->item = m_view.childAt(i, node.item);
    child->parent = &node;
    child->row = i;
    node.children.push_back(std::move(child));
  }
}

OutlineModel::Node* OutlineModel::nodeFor(const QModelIndex& index) const {
  // The invalid index stands for the root, which is never shown as a row.
  return index.isValid() ? static_cast<Node*>(index.internalPointer()) : &m_root;
}

QModelIndex OutlineModel::index(int row, int column, const QModelIndex& parent) const {
  Node* node = nodeFor(parent);
  load(*node);
  if (row < 0 || row >= int(node->children.size()) || column < 0 || column >= columnCount(parent)) return {};
  return createIndex(row, column, node->children[size_t(row)].get());
}

QModelIndex OutlineModel::parent(const QModelIndex& child) const {
  Node* node = nodeFor(child);
  // A top-level item reports no parent, because Qt knows the root only as the invalid index.
  if (!child.isValid() || !node->parent || node->parent == &m_root) return {};
  return createIndex(node->parent->row, 0, node->parent);
}

int OutlineModel::rowCount(const QModelIndex& parent) const {
  if (parent.column() > 0) return 0;
  Node* node = nodeFor(parent);
  // Asked before load(), so a leaf never has its children requested.
  if (parent.isValid() && !m_view.expandable(node->item)) return 0;
  load(*node);
  return int(node->children.size());
}

// Without table columns there is still one column, for which data() passes a null column on.
int OutlineModel::columnCount(const QModelIndex&) const { return std::max<int>(1, int(m_view.tableColumns().size())); }

bool OutlineModel::hasChildren(const QModelIndex& parent) const {
  if (!parent.isValid()) return true;
  return parent.column() == 0 && m_view.expandable(nodeFor(parent)->item);
}

void OutlineModel::itemChanged(const Value& item) {
  const QModelIndex first = indexForItem(item);
  if (!first.isValid()) return;
  Q_EMIT dataChanged(first, first.siblingAtColumn(columnCount(first.parent()) - 1));
}

QVariant OutlineModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const auto& columns = m_view.tableColumns();
  TableColumn* column = index.column() < int(columns.size()) ? columns[size_t(index.column())].get() : nullptr;
  if (role == Qt::DisplayRole || role == Qt::DecorationRole || role == Qt::FontRole || role == Qt::ForegroundRole) {
    OutlineRowCell cell;
    // The delegate's cell comes first. Once it fills the cell it decides all four roles; if it
    // declines, the data source's value below supplies the text.
    if (m_view.cell(column, nodeFor(index)->item, cell)) {
      switch (role) {
        case Qt::DisplayRole: return cell.title;
        case Qt::DecorationRole:
          return cell.image && cell.imageWidth > 0 ? QVariant(iconFromImage(cell.image.get())) : QVariant();
        case Qt::FontRole: {
          if (!cell.bold) return {};
          QFont font = m_view.treeView() ? m_view.treeView()->font() : QFont();
          font.setBold(true);
          return font;
        }
        default: return cell.gray ? QVariant(QColor(Qt::gray)) : QVariant();
      }
    }
  }
  // Editing skips the delegate's cell, so the editor opens with the data source's value and not
  // the drawn title.
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  const Value value = m_view.value(column, nodeFor(index)->item);
  if (value.isString()) return value.string();
  if (value.isNumber()) return value.numberValue()->isFloating() ? QVariant(value.toDouble()) : QVariant(qlonglong(value.toInt64()));
  return value.isNone() ? QVariant() : QVariant(value.description());
}

bool OutlineModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole) return false;
  const auto& columns = m_view.tableColumns();
  if (index.column() >= int(columns.size()) || !m_view.canEdit(columns[size_t(index.column())].get(), nodeFor(index)->item))
    return false;
  // The data source receives the edit as text, even where the old value was a number.
  m_view.setValue(Value(value.toString()), columns[size_t(index.column())].get(), nodeFor(index)->item);
  Q_EMIT dataChanged(index, index);
  return true;
}

Qt::ItemFlags OutlineModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled;
  if (m_view.selectable(nodeFor(index)->item)) flags |= Qt::ItemIsSelectable;
  const auto& columns = m_view.tableColumns();
  if (index.column() < int(columns.size()) && m_view.canEdit(columns[size_t(index.column())].get(), nodeFor(index)->item))
    flags |= Qt::ItemIsEditable;
  if (!m_view.expandable(nodeFor(index)->item)) flags |= Qt::ItemNeverHasChildren;
  return flags;
}

QVariant OutlineModel::headerData(int section, Qt::Orientation orientation, int role) const {
  const auto& columns = m_view.tableColumns();
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section >= int(columns.size())) return {};
  return columns[size_t(section)]->title();
}

QModelIndex OutlineModel::search(Node& node, const Value& item, int column, int depth) {
  // The root enters with depth 0, so items on levels 0 to 64 can be found.
  if (depth > 64) return {};
  load(node);
  for (const auto& child : node.children) {
    if (child->item == item) return createIndex(child->row, column, child.get());
  }
  // Only nodes already loaded are entered, so a search does not pull in further levels; an item
  // below a parent not yet loaded is not found.
  for (const auto& child : node.children)
    if (child->loaded)
      if (QModelIndex found = search(*child, item, column, depth + 1); found.isValid()) return found;
  return {};
}

QModelIndex OutlineModel::indexForItem(const Value& item, int column) { return search(m_root, item, column, 0); }

}  // namespace vg
