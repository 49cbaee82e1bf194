// Outline and table views over Qt's tree view: the data source answers for items (an
// outline) or rows (a table) through an item-model adapter that asks it only for what
// Qt shows. Columns have identifiers; edits go back to the data source; the delegate
// hears of selection changes; a double click sends the double action.
#pragma once
#include <QMetaObject>
#include <QString>
#include <memory>
#include <vector>

#include "Platform/UI/Pasteboard/DragAndDrop.h"
#include "Platform/UI/Views/View.h"

class QTreeView;

namespace vg {

class Menu;
class OutlineModel;
class RasterImage;
class OutlineView;
class TableView;

class TableColumn : public Object {
  VG_OBJECT(TableColumn, Object)
 public:
  static Ref<TableColumn> create(const QString& identifier, const QString& title, double width = 100);
  const QString& identifier() const { return m_identifier; }
  const QString& title() const { return m_title; }
  double width() const { return m_width; }
  bool isEditable() const { return m_editable; }
  void setEditable(bool editable) { m_editable = editable; }

 private:
  QString m_identifier, m_title;
  double m_width = 100;
  bool m_editable = false;
};

class OutlineViewDataSource {
 public:
  virtual ~OutlineViewDataSource() = default;
  // `item` is nil for the root.
  virtual int numberOfChildrenOfItem(OutlineView&, const Value& item) = 0;
  virtual Value child(OutlineView&, int index, const Value& item) = 0;
  virtual bool isItemExpandable(OutlineView&, const Value& item) = 0;
  virtual Value objectValue(OutlineView&, TableColumn* column, const Value& item) = 0;
  virtual void setObjectValue(OutlineView&, const Value&, TableColumn*, const Value&) {}
  // Drops on the outline: `item` is the proposed parent (nil: the root), `childIndex`
  // the place among its children (-1: onto the item itself). None refuses.
  virtual unsigned validateDrop(OutlineView&, DraggingInfo&, const Value& /*item*/, int /*childIndex*/) {
    return DragOperationNone;
  }
  virtual bool acceptDrop(OutlineView&, DraggingInfo&, const Value& /*item*/, int /*childIndex*/) { return false; }
};

class TableViewDataSource {
 public:
  virtual ~TableViewDataSource() = default;
  virtual int numberOfRows(TableView&) = 0;
  virtual Value objectValue(TableView&, TableColumn* column, int row) = 0;
  virtual void setObjectValue(TableView&, const Value&, TableColumn*, int) {}
};

// What a row shows when its delegate draws it: a title, an image before it (none when
// the width is 0), and the title's weight and colour.
struct OutlineRowCell {
  QString title;
  Ref<RasterImage> image;
  double imageWidth = 0;
  bool bold = false;
  bool gray = false;
};

class OutlineViewDelegate {
 public:
  virtual ~OutlineViewDelegate() = default;
  virtual void selectionDidChange(OutlineView&) {}
  // Whether the item's cell in an editable column may be edited; by default every one.
  virtual bool shouldEditTableColumn(OutlineView&, TableColumn*, const Value& /*item*/) { return true; }
  // Rows whose item answers false cannot be selected (group rows of a source list).
  virtual bool shouldSelectItem(OutlineView&, const Value&) { return true; }
  // Fills the cell of an item; false: the data source's object value as plain text.
  virtual bool cellForItem(OutlineView&, TableColumn*, const Value&, OutlineRowCell&) { return false; }
};

class OutlineView : public View, public DraggingDestination {
  VG_OBJECT(OutlineView, View)

 public:
  OutlineView();
  ~OutlineView() override;
  static Ref<OutlineView> create(const Rect& frame);

  Object* dataSource() const { return m_dataSource.lock().get(); }
  void setDataSource(Object* source) { m_dataSource = WeakRef<Object>(source); }
  Object* delegate() const { return m_delegate.lock().get(); }
  void setDelegate(Object* delegate) { m_delegate = WeakRef<Object>(delegate); }
  void addTableColumn(TableColumn* column);
  const std::vector<Ref<TableColumn>>& tableColumns() const { return m_columns; }
  TableColumn* tableColumnWithIdentifier(const QString& identifier) const;

  void reloadData();
  // Shows the item's row again (its title or image changed); its children stay.
  void reloadItem(const Value& item);
  // "content" takes a data source (a tree controller's arranged objects) and reloads.
  void setValueForKey(const Value& value, const QString& key) override;
  // Rows are the shown items, top down.
  int numberOfRows() const;
  Value itemAtRow(int row) const;
  int rowForItem(const Value& item) const;
  void expandItem(const Value& item, bool children = false);
  void collapseItem(const Value& item);
  bool isItemExpanded(const Value& item) const;
  int levelForRow(int row) const;

  std::vector<int> selectedRowIndexes() const;
  int selectedRow() const;
  void selectRowIndexes(const std::vector<int>& rows, bool extend = false);
  bool allowsMultipleSelection() const { return m_multiple; }
  void setAllowsMultipleSelection(bool allows);

  Object* target() const { return m_target.lock().get(); }
  void setTarget(Object* target) { m_target = WeakRef<Object>(target); }
  const QString& doubleAction() const { return m_doubleAction; }
  void setDoubleAction(const QString& action) { m_doubleAction = action; }
  int clickedRow() const { return m_clickedRow; }
  void setHeaderHidden(bool hidden);

  // The context menu, shown for a right click; its items are validated for the row
  // clicked (`clickedRow`, -1 for the background).
  Menu* menu() const { return m_menu.get(); }
  void setMenu(Menu* menu);
  // What a right click on the row does before the menu shows: the clicked row becomes
  // `row` and the menu is validated. Answers the menu.
  Menu* menuForClickedRow(int row);

  // Where a drop at the point (bounds coordinates) goes: the parent item and the child
  // index (-1: onto the item), as the data source is asked.
  void dropTargetAtPoint(Point point, Value* item, int* childIndex) const;
  unsigned draggingEntered(DraggingInfo& info) override { return draggingUpdated(info); }
  unsigned draggingUpdated(DraggingInfo& info) override;
  bool performDragOperation(DraggingInfo& info) override;

  QTreeView* treeView() const;
  // For the model adapter: the data source's answers (a table overrides them).
  virtual int childCount(const Value& item);
  virtual Value childAt(int index, const Value& item);
  virtual bool expandable(const Value& item);
  virtual Value value(TableColumn* column, const Value& item);
  virtual void setValue(const Value& value, TableColumn* column, const Value& item);
  // An editable column whose cell for the item the delegate lets be edited.
  bool canEdit(TableColumn* column, const Value& item);
  // Starts editing the item's cell in the column (as a double click would).
  void editColumn(int column, int row);
  virtual bool selectable(const Value& item);
  virtual bool cell(TableColumn* column, const Value& item, OutlineRowCell& cell);

  // Called by the widget.
  void selectionChanged();
  void doubleClicked(int row);

 protected:
  QWidget* makeWidget() override;

 private:
  std::unique_ptr<OutlineModel> m_model;
  std::vector<Ref<TableColumn>> m_columns;
  WeakRef<Object> m_dataSource, m_delegate, m_target;
  QString m_doubleAction;
  QTreeView* m_tree = nullptr;
  // Ours on the widget, cut when this view goes before its widget.
  std::vector<QMetaObject::Connection> m_connections;
  bool m_multiple = false;
  int m_clickedRow = -1;
  Ref<Menu> m_menu;
};

// A table: an outline of one level whose items are the row numbers.
class TableView : public OutlineView {
  VG_OBJECT(TableView, OutlineView)

 public:
  static Ref<TableView> create(const Rect& frame);
  int childCount(const Value& item) override;
  Value childAt(int index, const Value& item) override;
  bool expandable(const Value&) override { return false; }
  Value value(TableColumn* column, const Value& item) override;
  void setValue(const Value& value, TableColumn* column, const Value& item) override;
};

}  // namespace vg
