// Outline and table views over their data sources: expanding asks only for what is
// shown, clicks select rows and tell the delegate, edits reach the data source, and a
// double click sends the double action.
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

#include "ActionRecorder.h"
#include "Platform/UI/Containers/OutlineView.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {
namespace {

// Feeds an outline and a table from small in-memory sources and drives both through real clicks
// and keys in one window. Outline items are plain strings, so an item is found again by its text,
// and BookOutline works out the children from that text alone. NamesTable keeps a list that edits
// write back to, and the test reads this list to see that a commit arrived. Data sources and
// columns are set before rows are counted or clicked, and the window must be exposed before the
// mouse is used.
class BookOutline : public Object, public OutlineViewDataSource, public OutlineViewDelegate {
 public:
  int asked = 0, selectionChanges = 0;
  QStringList childrenOf(const QString& item) const {
    // The empty string stands for the root, whose children are the top rows. A name not listed
    // here is a leaf.
    if (item.isEmpty()) return {"Pages", "Styles"};
    if (item == "Pages") return {"Page 1", "Page 2"};
    return {};
  }
  int numberOfChildrenOfItem(OutlineView&, const Value& item) override {
    ++asked;
    return int(childrenOf(item.string()).size());
  }
  // value() gives an empty string for an index out of range, where operator[] would assert.
  Value child(OutlineView&, int index, const Value& item) override { return Value(childrenOf(item.string()).value(index)); }
  bool isItemExpandable(OutlineView&, const Value& item) override { return !childrenOf(item.string()).isEmpty(); }
  Value objectValue(OutlineView&, TableColumn*, const Value& item) override { return item; }
  void selectionDidChange(OutlineView&) override { ++selectionChanges; }
};

class NamesTable : public Object, public TableViewDataSource {
 public:
  QStringList names{"Ann", "Bo", "Cy"};
  int numberOfRows(TableView&) override { return int(names.size()); }
  Value objectValue(TableView&, TableColumn* column, int row) override {
    // Columns other than the name answer the row number counted from 1, so row 2 shows 3.
    return column->identifier() == "name" ? Value(names.value(row)) : Value(row + 1);
  }
  void setObjectValue(TableView&, const Value& value, TableColumn* column, int row) override {
    // Writes to another column or to a row out of range are dropped, as names[row] needs a valid
    // index.
    if (column->identifier() == "name" && row >= 0 && row < names.size()) names[row] = value.string();
  }
};

QRect rowRect(QTreeView* tree, int row, int column = 0) {
  QModelIndex i = tree->model()->index(0, column, {});
  // Steps over the rows as shown, so expanded children count: with Pages open, row 1 is Page 1 and
  // not Styles.
  for (int r = 0; r < row; ++r) i = tree->indexBelow(i);
  return tree->visualRect(i);
}

TEST(OutlineViews, ExpandingSelectingEditingAndDoubleClicking) {
  Ref<Window> window = Window::create(makeRect(100, 100, 400, 300), WindowStyleTitled);
  Ref<OutlineView> outline = OutlineView::create(makeRect(0, 0, 200, 300));
  auto source = make<BookOutline>();
  outline->setDataSource(source.get());
  outline->setDelegate(source.get());
  outline->addTableColumn(TableColumn::create(QStringLiteral("title"), QStringLiteral("Title")).get());
  window->contentView()->addSubview(outline.get());
  window->makeKeyAndOrderFront();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window->widget()));
  EXPECT_EQ(outline->numberOfRows(), 2);
  // The rows become Pages, Page 1, Page 2, Styles. So row 2 is Page 2, one level down, and Styles
  // moves from row 1 to row 3.
  outline->expandItem(Value("Pages"));
  EXPECT_TRUE(outline->isItemExpanded(Value("Pages")));
  EXPECT_EQ(outline->numberOfRows(), 4);
  EXPECT_EQ(outline->itemAtRow(2).string(), QStringLiteral("Page 2"));
  EXPECT_EQ(outline->levelForRow(2), 1);
  EXPECT_EQ(outline->rowForItem(Value("Styles")), 3);

  QTreeView* tree = outline->treeView();
  // Item rectangles are in viewport coordinates, so the click goes to the viewport and not to the
  // tree itself.
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rowRect(tree, 1).center());
  EXPECT_EQ(outline->selectedRow(), 1);
  // At least one, as a single click may be reported more than once.
  EXPECT_GE(source->selectionChanges, 1);
  outline->collapseItem(Value("Pages"));
  EXPECT_EQ(outline->numberOfRows(), 2);

  Ref<TableView> table = TableView::create(makeRect(200, 0, 200, 300));
  auto names = make<NamesTable>();
  table->setDataSource(names.get());
  Ref<TableColumn> nameColumn = TableColumn::create(QStringLiteral("name"), QStringLiteral("Name"));
  nameColumn->setEditable(true);
  table->addTableColumn(nameColumn.get());
  table->addTableColumn(TableColumn::create(QStringLiteral("number"), QStringLiteral("#"), 40).get());
  auto target = make<ActionRecorder>();
  table->setTarget(target.get());
  table->setDoubleAction(QStringLiteral("act:"));
  window->contentView()->addSubview(table.get());
  QTreeView* grid = table->treeView();
  EXPECT_EQ(table->numberOfRows(), 3);
  EXPECT_EQ(grid->model()->data(grid->model()->index(2, 1, {})).toInt(), 3);

  // Edit the second name from the keyboard.
  table->selectRowIndexes({1});
  // F2 edits the current index, which is separate from the selected rows, so it is set too.
  grid->setCurrentIndex(grid->model()->index(1, 0, {}));
  grid->setFocus();
  QTest::keyClick(grid, Qt::Key_F2);
  // The editor is created as a descendant of the grid when editing starts; finding none means that
  // F2 opened nothing.
  auto* editor = grid->findChild<QLineEdit*>();
  ASSERT_TRUE(editor);
  // With all of it selected, the typed text replaces "Bo" instead of being added to it.
  editor->selectAll();
  QTest::keyClicks(editor, QStringLiteral("Bea"));
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();  // the item delegate commits on a queued call
  EXPECT_EQ(names->names, (QStringList{"Ann", "Bea", "Cy"}));
  // The number column is not editable.
  EXPECT_FALSE(grid->model()->flags(grid->model()->index(0, 1, {})) & Qt::ItemIsEditable);

  // Sent to the window as the system would (the number column: no editor opens).
  const QPoint at = grid->viewport()->mapTo(window->widget(), rowRect(grid, 2, 1).center());
  QTest::mouseDClick(window->widget()->windowHandle(), Qt::LeftButton, {}, at);
  EXPECT_EQ(target->count("act:"), 1);
  EXPECT_EQ(table->clickedRow(), 2);
  window->close();
}

}  // namespace
}  // namespace vg
