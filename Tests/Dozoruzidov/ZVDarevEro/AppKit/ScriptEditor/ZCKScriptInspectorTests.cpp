/*
 * Drives the script inspector as a user would and checks that its edits land in the document's
 * script settings. Choosing a type in the pop-up selects a tab and its table, buttons add and
 * remove rows, and cell edits go through the table's Qt model. Results are read back from the
 * document's metadata as well as the table, so a change that stayed in the inspector would be
 * noticed. The number of change notices shows which actions store the settings.
 */
#include <QAbstractItemModel>
#include <QTreeView>

#include "Dozoruzidov/ZVDarevEro/AppKit/ScriptEditor/ZCKScriptInspectorViewController.h"
#include "Platform/UI/Containers/TabView.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Controls/PopUpButton.h"
#include "Platform/UI/Menus/Menu.h"
#include "ScriptEditorTestSupport.h"

namespace vg {
namespace {

// An inspector bound to a fresh document. The controller is set before the view is first asked
// for, so the view is built with a document behind it.
struct Inspector {
  test::ScriptDocument open;
  Ref<ZCKScriptInspectorViewController> inspector = make<ZCKScriptInspectorViewController>();
  Inspector() {
    inspector->setDvc(open.dvc.get());
    (void)inspector->view();
  }
  void choose(int index) { inspector->typePopupButton()->userChoseItemAtIndex(index); }
  // An edit as the table's cell editor commits it.
  static void edit(TableView* table, int row, int column, const QString& text) {
    QAbstractItemModel* model = table->treeView()->model();
    // A failed ASSERT returns from this helper only; the calling test runs on to its own checks.
    ASSERT_TRUE(model->setData(model->index(row, column), text, Qt::EditRole));
  }
  static QString cell(TableView* table, int row, int column) {
    QAbstractItemModel* model = table->treeView()->model();
    return model->data(model->index(row, column)).toString();
  }
};

TEST(ZCKScriptInspector, PopUpPicksTheTypeAndItsTable) {
  Inspector t;
  struct Case {
    // Indexes 4 and 6 are left out because they stand for no element type; keyFromIndex gives an
    // empty key for them, as checked after the loop.
    int index;
    const char* type;
    int tab;
  } cases[] = {{0, "page", 0}, {1, "panel", 0}, {2, "caption", 0}, {3, "lettering", 0}, {5, "balloon", 1}};
  for (const Case& c : cases) {
    t.choose(c.index);
    EXPECT_EQ(t.inspector->selectedElementType(), QString::fromLatin1(c.type));
    EXPECT_EQ(t.inspector->metaDataTabView()->indexOfSelectedTabViewItem(), c.tab) << c.type;
    TableView* table = c.tab == 0 ? t.inspector->standardTableView() : t.inspector->balloonTableView();
    // One row for each keyword the document holds, so a table still showing the previous type is
    // caught whenever the counts differ.
    EXPECT_EQ(table->numberOfRows(), int(t.open.keywords(QString::fromLatin1(c.type)).size())) << c.type;
  }
  EXPECT_TRUE(ZCKScriptInspectorViewController::keyFromIndex(4).isEmpty());
  EXPECT_TRUE(ZCKScriptInspectorViewController::keyFromIndex(6).isEmpty());
  EXPECT_EQ(t.inspector->metaData(), t.open.doc->script()->metaData());
}

TEST(ZCKScriptInspector, StandardKeywordsAreAddedRenamedAndRemovedOnTheDocumentsSettings) {
  Inspector t;
  test::MetaDataChanges changes;
  t.choose(2);  // caption
  // Taken before the click, so that the list can be compared with it after the add and again after
  // the final removal.
  const QStringList before = t.open.keywords(ScriptElementTypeCaption);
  t.inspector->addButton()->performClick();
  QStringList after = t.open.keywords(ScriptElementTypeCaption);
  ASSERT_EQ(after.size(), before.size() + 1);
  // The added keyword must be new to the list, not a repeat of an existing one.
  EXPECT_FALSE(before.contains(after.last()));
  EXPECT_EQ(changes.count, 1);
  TableView* table = t.inspector->standardTableView();
  const int last = table->numberOfRows() - 1;
  // Spaces and the line break around the keyword are trimmed before it is stored, and the cell
  // shows the trimmed form too.
  Inspector::edit(table, last, 0, QStringLiteral("  NARRATION \n"));
  EXPECT_EQ(t.open.keywords(ScriptElementTypeCaption).last(), QStringLiteral("NARRATION"));
  EXPECT_EQ(Inspector::cell(table, last, 0), QStringLiteral("NARRATION"));
  EXPECT_EQ(changes.count, 2);
  // A blank keyword changes nothing and posts nothing.
  Inspector::edit(table, last, 0, QStringLiteral("   "));
  EXPECT_EQ(t.open.keywords(ScriptElementTypeCaption).last(), QStringLiteral("NARRATION"));
  EXPECT_EQ(changes.count, 2);
  // Remove without a selected row: nothing removed, the table still stored back.
  table->selectRowIndexes({});
  t.inspector->deleteButton()->performClick();
  EXPECT_EQ(t.open.keywords(ScriptElementTypeCaption).size(), before.size() + 1);
  EXPECT_EQ(changes.count, 3);
  // The index is still the added row, since neither the blank edit nor the removal without a
  // selection changed the number of rows.
  table->selectRowIndexes({last});
  t.inspector->deleteButton()->performClick();
  EXPECT_EQ(t.open.keywords(ScriptElementTypeCaption), before);
}

TEST(ZCKScriptInspector, BalloonKeywordsTakeANameAndASubtype) {
  Inspector t;
  t.choose(5);
  t.inspector->addButton()->performClick();
  TableView* table = t.inspector->balloonTableView();
  const int row = table->numberOfRows() - 1;
  // Column 0 holds the keyword and column 1 the subtype. Each edit must leave the other column's
  // value alone, which the combined "WHISPERED=4" shows.
  Inspector::edit(table, row, 0, QStringLiteral(" WHISPERED "));
  Inspector::edit(table, row, 1, QStringLiteral("4"));
  EXPECT_EQ(t.open.keywords(ScriptElementTypeBalloon).last(), QStringLiteral("WHISPERED=4"));
  EXPECT_EQ(Inspector::cell(table, row, 0), QStringLiteral("WHISPERED"));
  EXPECT_EQ(Inspector::cell(table, row, 1).toInt(), 4);
  // A blank keyword keeps the old one.
  Inspector::edit(table, row, 0, QString());
  EXPECT_EQ(t.open.keywords(ScriptElementTypeBalloon).last(), QStringLiteral("WHISPERED=4"));
}

}  // namespace
}  // namespace vg
