/*
 * Connects a Qt tree view to a data source and a delegate, both held weakly. The view owns the
 * model; Qt reads the model, and the model calls back into the virtual methods here, which the
 * table replaces to speak in row numbers. Row numbers are not stored: each method that needs one
 * walks the shown rows from the top, so its cost grows with the row count and its answer changes
 * as items expand or collapse. The tree exists only between makeWidget() and the widget's
 * destruction, hence the checks of m_tree throughout.
 */
#include "Platform/UI/Containers/OutlineView.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTreeView>

#include "Platform/UI/Application/Application.h"
#include "Platform/UI/Containers/OutlineModel.h"
#include "Platform/UI/Controls/ControlWidget.h"
#include "Platform/UI/Images/RasterImage.h"
#include "Platform/UI/Menus/Menu.h"

namespace vg {

VG_DEFINE_CLASS(TableColumn)
VG_DEFINE_CLASS(OutlineView)
VG_DEFINE_CLASS(TableView)

Ref<TableColumn> TableColumn::create(const QString& identifier, const QString& title, double width) {
  auto column = make<TableColumn>();
  column->m_identifier = identifier;
  column->m_title = title;
  column->m_width = width;
  return column;
}

// The model only keeps the reference here; it asks the view nothing until something reads it.
OutlineView::OutlineView() : m_model(std::make_unique<OutlineModel>(*this)) {}

OutlineView::~OutlineView() {
  if (!m_tree) return;
  // The widget outlives this object by a moment (the view's base deletes it): its
  // signals must no longer reach us.
  for (const QMetaObject::Connection& connection : m_connections) QObject::disconnect(connection);
  // The model is a member and is destroyed after this body, while the widget lives on a little, so
  // the two are parted first.
  m_tree->setModel(nullptr);
  m_tree = nullptr;
}

Ref<OutlineView> OutlineView::create(const Rect& frame) {
  auto view = make<OutlineView>();
  view->initWithFrame(frame);
  return view;
}

namespace {

// A click on a row that cannot be selected leaves the selection as it is.
class OutlineTreeView : public QTreeView {
 protected:
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index, const QEvent* event) const override {
    // The flags come from OutlineModel::flags, which asks the delegate through selectable(). An
    // invalid index, a click on empty space, keeps Qt's usual handling.
    if (index.isValid() && !(index.flags() & Qt::ItemIsSelectable)) return QItemSelectionModel::NoUpdate;
    return QTreeView::selectionCommand(index, event);
  }
};

}  // namespace

QWidget* OutlineView::makeWidget() {
  auto* tree = new OutlineTreeView();
  tree->setModel(m_model.get());
  // Qt measures one row and uses its height for all, which spares it from asking for every row's
  // data during layout.
  tree->setUniformRowHeights(true);
  tree->setSelectionBehavior(QAbstractItemView::SelectRows);
  // The mode may have been chosen before the widget existed; setAllowsMultipleSelection() then
  // only stored it.
  tree->setSelectionMode(m_multiple ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
  tree->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  // The selection model comes into being with setModel(), so this connection has to follow it.
  m_connections.push_back(
      QObject::connect(tree->selectionModel(), &QItemSelectionModel::selectionChanged, [this] { selectionChanged(); }));
  m_connections.push_back(QObject::connect(tree, &QTreeView::doubleClicked, [this, tree](const QModelIndex& index) {
    int row = 0;
    // Counts the shown rows above the clicked one: three steps up from the fourth row give 3.
    // Column 0 is used so that the count does not depend on the column clicked.
    for (QModelIndex i = tree->indexAbove(index.siblingAtColumn(0)); i.isValid(); i = tree->indexAbove(i)) ++row;
    doubleClicked(row);
  }));
  // The widget can also go first; the cleared pointer turns later calls into no-ops.
  m_connections.push_back(QObject::connect(tree, &QObject::destroyed, [this] { m_tree = nullptr; }));
  tree->setContextMenuPolicy(Qt::CustomContextMenu);
  m_connections.push_back(QObject::connect(tree, &QWidget::customContextMenuRequested, [this, tree](const QPoint& at) {
    const QModelIndex index = tree->indexAt(at);
    int row = -1;
    if (index.isValid()) {
      row = 0;
      for (QModelIndex i = tree->indexAbove(index.siblingAtColumn(0)); i.isValid(); i = tree->indexAbove(i)) ++row;
    }
    // popup() returns without waiting for a choice, so this reference covers only the call that
    // opens the menu.
    Ref<Menu> menu(menuForClickedRow(row));
    if (QMenu* shown = menu ? menu->qMenu() : nullptr) shown->popup(tree->viewport()->mapToGlobal(at));
  }));
  m_tree = tree;
  // Callers get the wrapping widget, while m_tree keeps the inner tree for everything else in this
  // class.
  return new ControlWidget(this, tree);
}

QTreeView* OutlineView::treeView() const { return m_tree; }

void OutlineView::addTableColumn(TableColumn* column) {
  if (!column) return;
  m_columns.push_back(Ref<TableColumn>(column));
  // The reset makes Qt read the new column count; only then does the header have a section whose
  // width can be set. The third column, for example, is section 2.
  reloadData();
  if (m_tree) m_tree->setColumnWidth(int(m_columns.size()) - 1, int(column->width()));
}

TableColumn* OutlineView::tableColumnWithIdentifier(const QString& identifier) const {
  for (const Ref<TableColumn>& c : m_columns)
    if (c->identifier() == identifier) return c.get();
  return nullptr;
}

// Each node is dropped and items are asked for anew when next read. Qt also forgets expansion and
// selection on a reset, so callers who want them kept must restore them.
void OutlineView::reloadData() { m_model->reset(); }

void OutlineView::reloadItem(const Value& item) { m_model->itemChanged(item); }

void OutlineView::setValueForKey(const Value& value, const QString& key) {
  if (key != QLatin1String("content")) {
    View::setValueForKey(value, key);
    return;
  }
  Object* source = value.object();
  // An object that is no outline data source clears the current one, and the reload then shows an
  // empty outline.
  setDataSource(dynamic_cast<OutlineViewDataSource*>(source) ? source : nullptr);
  reloadData();
}

int OutlineView::childCount(const Value& item) {
  // The source is only weakly held by the view, so a strong reference keeps it alive during the
  // call; the methods below do the same. A missing source, or one without the interface, counts as
  // having no children.
  Ref<Object> hold(dataSource());
  auto* source = dynamic_cast<OutlineViewDataSource*>(hold.get());
  return source ? source->numberOfChildrenOfItem(*this, item) : 0;
}

Value OutlineView::childAt(int index, const Value& item) {
  Ref<Object> hold(dataSource());
  auto* source = dynamic_cast<OutlineViewDataSource*>(hold.get());
  return source ? source->child(*this, index, item) : Value();
}

bool OutlineView::expandable(const Value& item) {
  Ref<Object> hold(dataSource());
  auto* source = dynamic_cast<OutlineViewDataSource*>(hold.get());
  return source && source->isItemExpandable(*this, item);
}

Value OutlineView::value(TableColumn* column, const Value& item) {
  Ref<Object> hold(dataSource());
  auto* source = dynamic_cast<OutlineViewDataSource*>(hold.get());
  return source ? source->objectValue(*this, column, item) : Value();
}

void OutlineView::setValue(const Value& value, TableColumn* column, const Value& item) {
  Ref<Object> hold(dataSource());
  if (auto* source = dynamic_cast<OutlineViewDataSource*>(hold.get())) source->setObjectValue(*this, value, column, item);
}

bool OutlineView::selectable(const Value& item) {
  Ref<Object> d(delegate());
  auto* od = dynamic_cast<OutlineViewDelegate*>(d.get());
  // Without a delegate every item can be selected.
  return !od || od->shouldSelectItem(*this, item);
}

bool OutlineView::cell(TableColumn* column, const Value& item, OutlineRowCell& cell) {
  Ref<Object> d(delegate());
  auto* od = dynamic_cast<OutlineViewDelegate*>(d.get());
  // False, also when there is no delegate, sends OutlineModel::data on to the plain value.
  return od && od->cellForItem(*this, column, item, cell);
}

void OutlineView::setHeaderHidden(bool hidden) {
  if (m_tree) m_tree->setHeaderHidden(hidden);
}

void OutlineView::setMenu(Menu* menu) { m_menu = Ref<Menu>(menu); }

Menu* OutlineView::menuForClickedRow(int row) {
  // Stored before the update, so that validation can already read clickedRow().
  m_clickedRow = row;
  if (m_menu) m_menu->update();
  return m_menu.get();
}

// Finds the row under the point and splits it into bands: the top band means before the row, the
// bottom band after it, the middle onto it. Without a widget the outputs stay at the defaults, an
// empty item and -1.
void OutlineView::dropTargetAtPoint(Point point, Value* item, int* childIndex) const {
  *item = Value();
  *childIndex = -1;
  if (!m_tree || !widget()) return;
  // Widget coordinates run down from the top left, so an unflipped view is turned over: with
  // bounds from 0 and a height of 100, y 30 becomes 70.
  const QPoint inWidget(int(point.x - bounds().origin.x),
                        int(isFlipped() ? point.y - bounds().origin.y : bounds().size.height - (point.y - bounds().origin.y)));
  // indexAt() and visualRect() work in viewport coordinates, which start below the header.
  const QPoint at = m_tree->viewport()->mapFrom(widget(), inWidget);
  const QModelIndex index = m_tree->indexAt(at).siblingAtColumn(0);
  if (!index.isValid()) {
    *childIndex = m_model->rowCount({});  // below the last row: the end of the root's children
    return;
  }
  const QRect rect = m_tree->visualRect(index);
  // A row 20 high with its top at 100 gets a margin of 5: y below 105 is before it, y from 114 on
  // is after it (bottom() is 119), the rest is onto it. An expanded row has no lower band, since
  // its first child follows directly below; a point there means onto the item.
  const int margin = std::max(2, rect.height() / 4);
  const QModelIndex parent = index.parent();
  const Value parentItem = parent.isValid() ? m_model->nodeFor(parent)->item : Value();
  if (at.y() < rect.top() + margin) {
    *item = parentItem;
    *childIndex = index.row();
  } else if (at.y() >= rect.bottom() - margin && !m_tree->isExpanded(index)) {
    *item = parentItem;
    *childIndex = index.row() + 1;
  } else {
    *item = m_model->nodeFor(index)->item;
  }
}

unsigned OutlineView::draggingUpdated(DraggingInfo& info) {
  Ref<Object> hold(dataSource());
  auto* source = dynamic_cast<OutlineViewDataSource*>(hold.get());
  if (!source) return DragOperationNone;
  Value item;
  int childIndex = -1;
  dropTargetAtPoint(convertPointFromView(info.draggingLocation(), nullptr), &item, &childIndex);
  return source->validateDrop(*this, info, item, childIndex);
}

bool OutlineView::performDragOperation(DraggingInfo& info) {
  Ref<Object> hold(dataSource());
  auto* source = dynamic_cast<OutlineViewDataSource*>(hold.get());
  if (!source) return false;
  Value item;
  int childIndex = -1;
  dropTargetAtPoint(convertPointFromView(info.draggingLocation(), nullptr), &item, &childIndex);
  // No target is remembered from the drag's moves, so it is worked out and validated again here,
  // and acceptDrop gets the very arguments just approved.
  if (source->validateDrop(*this, info, item, childIndex) == DragOperationNone) return false;
  return source->acceptDrop(*this, info, item, childIndex);
}

// Rows: the shown items top down, walked through the tree view's own order.
int OutlineView::numberOfRows() const {
  if (!m_tree) return 0;
  int rows = 0;
  // indexBelow() steps into expanded items and passes over collapsed ones: two top items, the
  // first expanded with three children, make 5 rows. An empty model gives an invalid first index
  // and so 0.
  for (QModelIndex i = m_model->index(0, 0, {}); i.isValid(); i = m_tree->indexBelow(i)) ++rows;
  return rows;
}

Value OutlineView::itemAtRow(int row) const {
  if (!m_tree || row < 0) return {};
  QModelIndex i = m_model->index(0, 0, {});
  // A row past the end runs the index invalid, and the answer is an empty value.
  for (int r = 0; i.isValid() && r < row; ++r) i = m_tree->indexBelow(i);
  return i.isValid() ? m_model->nodeFor(i)->item : Value();
}

int OutlineView::rowForItem(const Value& item) const {
  if (!m_tree) return -1;
  int row = 0;
  // Only shown rows are compared, so an item inside a collapsed parent answers -1.
  for (QModelIndex i = m_model->index(0, 0, {}); i.isValid(); i = m_tree->indexBelow(i), ++row)
    if (m_model->nodeFor(i)->item == item) return row;
  return -1;
}

int OutlineView::levelForRow(int row) const {
  if (!m_tree || row < 0) return -1;
  QModelIndex i = m_model->index(0, 0, {});
  for (int r = 0; i.isValid() && r < row; ++r) i = m_tree->indexBelow(i);
  int level = -1;
  // Counts the index and its ancestors, starting from -1: a top item is level 0, its child 1, and
  // a row past the end stays -1.
  for (QModelIndex p = i; p.isValid(); p = p.parent()) ++level;
  return level;
}

void OutlineView::expandItem(const Value& item, bool children) {
  if (!m_tree) return;
  // The lookup knows only loaded levels, so for a deep item the parents have to be expanded first,
  // from the top down.
  const QModelIndex index = m_model->indexForItem(item);
  if (!index.isValid()) return;
  // This loads the levels below as it goes, so the data source is asked for the whole branch.
  if (children) m_tree->expandRecursively(index);
  else m_tree->expand(index);
}

void OutlineView::collapseItem(const Value& item) {
  if (!m_tree) return;
  const QModelIndex index = m_model->indexForItem(item);
  if (index.isValid()) m_tree->collapse(index);
}

bool OutlineView::isItemExpanded(const Value& item) const {
  if (!m_tree) return false;
  const QModelIndex index = m_model->indexForItem(item);
  return index.isValid() && m_tree->isExpanded(index);
}

std::vector<int> OutlineView::selectedRowIndexes() const {
  std::vector<int> rows;
  if (!m_tree) return rows;
  int row = 0;
  // Two numberings meet here: i.row() is the place within the parent, row the place among all
  // shown rows. The third child of an expanded first item has i.row() 2 but row 3. Selected items
  // inside collapsed parents are left out.
  for (QModelIndex i = m_model->index(0, 0, {}); i.isValid(); i = m_tree->indexBelow(i), ++row)
    if (m_tree->selectionModel()->isRowSelected(i.row(), i.parent())) rows.push_back(row);
  return rows;
}

int OutlineView::selectedRow() const {
  const std::vector<int> rows = selectedRowIndexes();
  // The topmost selected row, not the one selected last.
  return rows.empty() ? -1 : rows.front();
}

void OutlineView::selectRowIndexes(const std::vector<int>& rows, bool extend) {
  if (!m_tree) return;
  QItemSelection selection;
  int row = 0;
  // Numbers that match no shown row are ignored. The rows are gathered first and applied in one
  // call, so the delegate is not told of each row separately.
  for (QModelIndex i = m_model->index(0, 0, {}); i.isValid(); i = m_tree->indexBelow(i), ++row)
    if (std::find(rows.begin(), rows.end(), row) != rows.end()) selection.select(i, i.siblingAtColumn(m_model->columnCount({}) - 1));
  // Without extend the old selection is replaced, so an empty list clears it.
  m_tree->selectionModel()->select(selection, (extend ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect) |
                                                  QItemSelectionModel::Rows);
}

void OutlineView::setAllowsMultipleSelection(bool allows) {
  m_multiple = allows;
  if (m_tree) m_tree->setSelectionMode(allows ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

bool OutlineView::canEdit(TableColumn* column, const Value& item) {
  if (!column || !column->isEditable()) return false;
  Ref<Object> d(delegate());
  auto* od = dynamic_cast<OutlineViewDelegate*>(d.get());
  // Without a delegate the column's own setting decides.
  return !od || od->shouldEditTableColumn(*this, column, item);
}

void OutlineView::editColumn(int column, int row) {
  if (!m_tree) return;
  int at = 0;
  // A row outside the shown range starts nothing. For a row that exists, OutlineModel::flags still
  // decides whether an editor opens.
  for (QModelIndex i = m_model->index(0, 0, {}); i.isValid(); i = m_tree->indexBelow(i), ++at)
    if (at == row) return m_tree->edit(i.siblingAtColumn(column));
}

void OutlineView::selectionChanged() {
  // The delegate may release the last outside reference to this view during the callback; this one
  // keeps it alive until the method ends.
  Ref<OutlineView> hold(this);
  if (Ref<Object> d(delegate()); auto* od = dynamic_cast<OutlineViewDelegate*>(d.get())) od->selectionDidChange(*this);
}

void OutlineView::doubleClicked(int row) {
  // Stored before the action is sent, so its receiver can read clickedRow().
  m_clickedRow = row;
  if (!m_doubleAction.isEmpty()) Application::shared().sendAction(m_doubleAction, target(), this);
}

// ---- Tables --------------------------------------------------------------------------

Ref<TableView> TableView::create(const Rect& frame) {
  auto view = make<TableView>();
  view->initWithFrame(frame);
  // A table has one level, so no space is kept for expand arrows.
  if (QTreeView* tree = view->treeView()) tree->setRootIsDecorated(false);
  return view;
}

int TableView::childCount(const Value& item) {
  // Only the nil root has children; any other item is itself a row.
  if (!item.isNil()) return 0;
  Ref<Object> hold(dataSource());
  auto* source = dynamic_cast<TableViewDataSource*>(hold.get());
  return source ? source->numberOfRows(*this) : 0;
}

// The item is its own row number: row 3 holds Value(3), which value() and setValue() turn back
// with toInt().
Value TableView::childAt(int index, const Value&) { return Value(index); }

Value TableView::value(TableColumn* column, const Value& item) {
  Ref<Object> hold(dataSource());
  auto* source = dynamic_cast<TableViewDataSource*>(hold.get());
  return source ? source->objectValue(*this, column, item.toInt()) : Value();
}

void TableView::setValue(const Value& value, TableColumn* column, const Value& item) {
  Ref<Object> hold(dataSource());
  if (auto* source = dynamic_cast<TableViewDataSource*>(hold.get())) source->setObjectValue(*this, value, column, item.toInt());
}

}  // namespace vg
