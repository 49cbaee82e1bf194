// Page setup through the File menu's Page Setup… item: the built-in page types in their
// groups with the user's sizes last, a format chosen, turned and given margins changes
// every page as one undo step, and user sizes added, renamed and deleted reach their
// file only through OK and are there for the next sheet.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTreeView>
#include <gtest/gtest.h>

#include "Integration/Application/DocumentWindowFixture.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/PageSetup/ZCKPageSetupViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/ZCKDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/PageFormat.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Foundation/UndoManager.h"
#include "Platform/UI/Application/Application.h"
#include "Platform/UI/Containers/OutlineView.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Sound/Sound.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {
namespace {

// Drives the page setup sheet in a real document window and checks what it leaves in the comic,
// the undo manager and the user sizes file. Each test opens the sheet through openSheet(), works
// its controls or calls its actions, and then reads the model, the list or the file. SetUp points
// XDG_DATA_HOME into the fixture's folder, so the sizes file starts out absent and belongs to the
// one test. The sheet pointer is good only until ok or cancel closes the sheet, so tests that go
// on call openSheet() again.
class PageSetupTest : public test::DocumentWindowFixture {
 protected:
  void SetUp() override {
    // An unset variable reads as empty and is put back as empty, which the XDG rules treat the
    // same as unset.
    m_savedData = qgetenv("XDG_DATA_HOME");
    // Set before the base SetUp, so that whatever the fixture starts already sees the test's data
    // folder.
    qputenv("XDG_DATA_HOME", m_folder.file(QStringLiteral("data")).toUtf8());
    DocumentWindowFixture::SetUp();
    m_delegate->installMainMenu();
    m_window = m_delegate->newDocument();
    m_window->window()->makeKeyWindow();
    ASSERT_TRUE(test::finishDeferredWork());
  }
  void TearDown() override {
    // The base goes first, while the variable still points into the test's folder; the real one
    // returns only after the window is gone.
    DocumentWindowFixture::TearDown();
    qputenv("XDG_DATA_HOME", m_savedData);
  }
  ZCKDocumentViewController* dvc() const { return m_window->documentViewController(); }
  Comic* comic() const { return m_window->zkaDocument()->comic(); }
  // The sheet, opened as the menu item does.
  ZCKPageSetupViewController* openSheet() {
    EXPECT_TRUE(Application::shared().sendAction(QStringLiteral("runPageLayout:"), nullptr, nullptr));
    // Lets work queued by the action run before the controller is read. The result is null when no
    // sheet is up, so callers assert on it.
    RunLoop::runFor(0);
    return dvc()->pageSetupController();
  }
  // Matches two kinds of row: a PageFormat by its name, anything else (a group) by the text of its
  // first column. The first match wins and -1 means none. Only rows the list currently shows are
  // searched, so a format in a closed group is not found.
  static int rowNamed(OutlineView* view, const QString& name) {
    for (int row = 0; row < view->numberOfRows(); ++row) {
      const Value item = view->itemAtRow(row);
      auto* format = item.as<PageFormat>();
      if ((format && format->name() == name) || (!format && view->value(view->tableColumns()[0].get(), item).string() == name))
        return row;
    }
    return -1;
  }
  static void choose(ZCKPageSetupViewController* sheet, const QString& name) {
    OutlineView* list = sheet->formatsOutlineView();
    // The row count is read again on each pass because expanding a group adds rows below it;
    // groups further down are still reached.
    for (int row = 0; row < list->numberOfRows(); ++row) list->expandItem(list->itemAtRow(row));
    const int row = rowNamed(list, name);
    // A failed ASSERT leaves only this helper, not the calling test, and needs a void function to
    // do so.
    ASSERT_GE(row, 0) << name.toStdString();
    list->selectRowIndexes({row});
  }
  static void type(TextField* field, const QString& text) {
    // Typing alone leaves the edit open; ending it is what the tests rely on to have the sheet
    // take the value.
    field->userTyped(text);
    field->endEditing();
  }
  // Reads the file itself, not the sheet's list, so it shows what was really written. A missing
  // file, a root that is not a dictionary and a missing array all give an empty result, so a
  // caller that must tell them apart checks for the file too.
  static std::vector<QString> savedNames() {
    const QString path = ZCKPageSetupViewController::userFormatsPath();
    std::vector<QString> names;
    const auto data = FileManager::readFile(path);
    if (!data) return names;
    DictionaryPtr root = PropertyListSerialization::propertyListWithData(*data).dictionary();
    ArrayPtr list = root ? root->get(QStringLiteral("Page Types")).array() : nullptr;
    if (list)
      for (const Value& entry : *list) names.push_back(entry.dictionary()->get(QStringLiteral("Name")).string());
    return names;
  }
  QByteArray m_savedData;
  ZKAWindowController* m_window = nullptr;
};

TEST_F(PageSetupTest, GroupsFollowTheResourceWithTheUserSizesLastAndTheComicsFormatChosen) {
  ZCKPageSetupViewController* sheet = openSheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_TRUE(sheet->view()->window());
  std::vector<QString> groups;
  for (const auto& group : sheet->pageFormats()) groups.push_back(group.name);
  // Other tests lean on this order: they take back() as the user's group and index 1 as ISO Paper.
  EXPECT_EQ(groups, (std::vector<QString>{"US Paper", "ISO Paper", "Comics", "Other", "User Sizes"}));
  EXPECT_TRUE(sheet->pageFormats().back().members.empty());
  // The comic's US Letter is selected and the list mode is on; the fields hold it.
  EXPECT_TRUE(sheet->customFormat());
  EXPECT_EQ(sheet->customOption()->state(), ControlStateValue::On);
  // The printer's button goes with the other mode: off while a listed format is used, on in the
  // unnamed case below.
  EXPECT_FALSE(sheet->pageSetupButton()->isEnabled());
  OutlineView* list = sheet->formatsOutlineView();
  ASSERT_GE(list->selectedRow(), 0);
  EXPECT_EQ(list->itemAtRow(list->selectedRow()).as<PageFormat>()->name(), QStringLiteral("US Letter"));
  // US Letter is 8.5 inches wide, and 8.5 * 72 = 612 points.
  EXPECT_EQ(sheet->pageWidth()->doubleValue(), 612);
  EXPECT_FALSE(sheet->isUserFormatSelected());
  EXPECT_FALSE(sheet->deleteButton()->isEnabled());
  // Only user sizes are renamed: a built-in type's cell is not editable.
  EXPECT_FALSE(list->canEdit(list->tableColumns()[0].get(), list->itemAtRow(list->selectedRow())));
  // Selecting a group row toggles it.
  const int group = rowNamed(list, QStringLiteral("Comics"));
  ASSERT_GE(group, 0);
  // The item is kept rather than its row, since toggling a group can shift rows. Its state is
  // recorded first because the test assumes neither open nor closed.
  const Value comics = list->itemAtRow(group);
  const bool open = list->isItemExpanded(comics);
  list->selectRowIndexes({group});
  EXPECT_NE(list->isItemExpanded(comics), open);

  // The picture is for looking at; nothing compares it.
  sheet->view()->window()->widget()->grab().toImage().save(QString::fromStdString(testing::TempDir()) + QStringLiteral("page-setup.png"));
  sheet->cancel(nullptr);
  EXPECT_EQ(dvc()->pageSetupController(), nullptr);

  // A comic whose format has no name opens in the printer's mode.
  auto unnamed = dynamicCast<PageFormat>(comic()->pageFormat()->copy());
  unnamed->setName(QString());
  comic()->setPageFormat(unnamed.get());
  sheet = openSheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_FALSE(sheet->customFormat());
  EXPECT_EQ(sheet->systemOption()->state(), ControlStateValue::On);
  EXPECT_TRUE(sheet->pageSetupButton()->isEnabled());
  sheet->cancel(nullptr);
}

TEST_F(PageSetupTest, A4LandscapeWithTenMillimetreMarginsChangesEveryPageAndUndoRestoresThem) {
  // Margins typed below are read in this unit, so "10" means 10 mm.
  UserDefaults::standardUserDefaults().setObjectForKey(Value(1), QStringLiteral("PageSizeUnitsPreference"));  // mm
  EXPECT_TRUE(Application::shared().sendAction(QStringLiteral("addNewPage:"), nullptr, nullptr));
  RunLoop::runFor(0);
  ASSERT_TRUE(test::finishDeferredWork());
  UndoManager* undo = m_window->zkaDocument()->undoManager();
  // Drops the step left by adding the page, so that the final canUndo() check can prove the sheet
  // recorded exactly one.
  undo->removeAllActions();
  const Size letter = comic()->pageRect().size;

  ZCKPageSetupViewController* sheet = openSheet();
  ASSERT_NE(sheet, nullptr);
  choose(sheet, QStringLiteral("A4"));
  // The field's value is in points even with millimetres chosen: 210 / 25.4 * 72 = 595.28.
  EXPECT_NEAR(sheet->pageWidth()->doubleValue(), 595.28, 0.01);
  sheet->landscapeButton()->performClick();
  // The numbers follow the chosen orientation.
  EXPECT_NEAR(sheet->pageWidth()->doubleValue(), 841.89, 0.01);
  EXPECT_NEAR(sheet->pageHeight()->doubleValue(), 595.28, 0.01);
  for (TextField* margin : {sheet->topMargin(), sheet->bottomMargin(), sheet->leftMargin(), sheet->rightMargin()})
    type(margin, QStringLiteral("10"));
  // Typing margins must not turn the page back.
  EXPECT_EQ(sheet->landscapeButton()->state(), ControlStateValue::On);
  // Holds the window past the closing of the sheet, so its visibility can still be asked for after
  // OK.
  Ref<Window> sheetWindow(sheet->view()->window());
  // OK, as the button sends it.
  Button* ok = nullptr;
  for (const Ref<View>& v : sheet->view()->subviews())
    if (auto* b = dynamic_cast<Button*>(v.get()); b && b->title() == QStringLiteral("OK")) ok = b;
  ASSERT_NE(ok, nullptr);
  ok->performClick();
  RunLoop::runFor(0);
  EXPECT_EQ(dvc()->pageSetupController(), nullptr);
  EXPECT_FALSE(sheetWindow->isVisible());

  PageFormat* format = comic()->pageFormat();
  EXPECT_EQ(format->name(), QStringLiteral("A4"));
  EXPECT_FALSE(format->portrait());
  EXPECT_NEAR(format->widthInPoints(), 841.89, 0.01);
  // 10 mm / 25.4 * 72 = 28.35 points.
  EXPECT_NEAR(format->topMarginInPoints(), 28.35, 0.05);
  EXPECT_NEAR(format->leftMarginInPoints(), 28.35, 0.05);
  for (const Ref<Page>& page : comic()->pages()) {
    EXPECT_NEAR(page->frame().size.width, 841.89, 0.01);
    EXPECT_NEAR(page->frame().size.height, 595.28, 0.01);
  }
  ASSERT_TRUE(undo->canUndo());
  // One undo must bring back the format, its orientation and the frames of all pages together,
  // leaving the stack empty.
  undo->undo();
  EXPECT_EQ(comic()->pageFormat()->name(), QStringLiteral("US Letter"));
  EXPECT_TRUE(comic()->pageFormat()->portrait());
  for (const Ref<Page>& page : comic()->pages()) EXPECT_EQ(page->frame().size, letter);
  EXPECT_FALSE(undo->canUndo());
}

TEST_F(PageSetupTest, OrientationFollowsTypedSizesAndChosenOrientationsSwapThem) {
  ZCKPageSetupViewController* sheet = openSheet();
  ASSERT_NE(sheet, nullptr);
  UserDefaults::standardUserDefaults().setObjectForKey(Value(3), QStringLiteral("PageSizeUnitsPreference"));  // points
  ASSERT_EQ(sheet->portraitButton()->state(), ControlStateValue::On);
  // 900 is wider than the height of 792, so the sheet turns to landscape by itself and keeps both
  // numbers as they are.
  type(sheet->pageWidth(), QStringLiteral("900"));
  EXPECT_EQ(sheet->landscapeButton()->state(), ControlStateValue::On);
  EXPECT_EQ(sheet->pageWidth()->doubleValue(), 900);
  EXPECT_EQ(sheet->pageHeight()->doubleValue(), 792);
  // Choosing an orientation does swap: 900 by 792 becomes 792 by 900.
  sheet->portraitButton()->performClick();
  EXPECT_EQ(sheet->portraitButton()->state(), ControlStateValue::On);
  EXPECT_EQ(sheet->landscapeButton()->state(), ControlStateValue::Off);
  EXPECT_EQ(sheet->pageWidth()->doubleValue(), 792);
  EXPECT_EQ(sheet->pageHeight()->doubleValue(), 900);
  // Sizes below 10 points are refused by the field.
  type(sheet->pageWidth(), QStringLiteral("4"));
  EXPECT_EQ(sheet->pageWidth()->doubleValue(), 792);
  EXPECT_TRUE(sheet->pageWidth()->isMarkedInvalid());
  // An empty field: OK beeps and the sheet stays.
  const uint64_t beeps = Sound::beepCount();
  sheet->topMargin()->setObjectValue(Value());
  sheet->ok(nullptr);
  EXPECT_EQ(Sound::beepCount(), beeps + 1);
  EXPECT_EQ(dvc()->pageSetupController(), sheet);
  // The sheet shows a height of 900 by now, so 792 proves the comic was left alone.
  EXPECT_EQ(comic()->pageFormat()->heightInPoints(), 792);
  sheet->cancel(nullptr);
}

TEST_F(PageSetupTest, UserSizesReachTheirFileThroughOkAndSurviveForTheNextSheet) {
  ZCKPageSetupViewController* sheet = openSheet();
  ASSERT_NE(sheet, nullptr);
  for (int i = 0; i < 3; ++i) sheet->addUserFormat(nullptr);
  std::vector<QString> names;
  for (const Ref<PageFormat>& f : sheet->pageFormats().back().members) names.push_back(f->name());
  // The first name is plain and later ones are numbered from 1 to stay distinct.
  EXPECT_EQ(names, (std::vector<QString>{"New Size", "New Size 1", "New Size 2"}));
  // Cancel: nothing is written.
  sheet->cancel(nullptr);
  EXPECT_TRUE(savedNames().empty());
  // An empty savedNames() could also mean an empty file, so its absence is checked separately.
  EXPECT_FALSE(QFile::exists(ZCKPageSetupViewController::userFormatsPath()));

  // The three cancelled sizes must be gone: two are added here and one deleted, and the count of 1
  // below would be 4 if they had stayed.
  sheet = openSheet();
  sheet->addUserFormat(nullptr);
  sheet->addUserFormat(nullptr);
  // The delayed selection of the new size.
  ASSERT_TRUE(test::finishDeferredWork());
  OutlineView* list = sheet->formatsOutlineView();
  EXPECT_TRUE(sheet->isUserFormatSelected());
  EXPECT_TRUE(sheet->deleteButton()->isEnabled());
  // Renamed in the list, as the cell's editor commits it.
  const int row = rowNamed(list, QStringLiteral("New Size"));
  ASSERT_GE(row, 0);
  ASSERT_TRUE(list->canEdit(list->tableColumns()[0].get(), list->itemAtRow(row)));
  QAbstractItemModel* model = list->treeView()->model();
  QModelIndex index;
  // Walks the rows from top to bottom. The whole text is compared, so "New Size 1" is not taken
  // for "New Size".
  for (QModelIndex i = model->index(0, 0); i.isValid(); i = list->treeView()->indexBelow(i))
    if (i.data().toString() == QStringLiteral("New Size")) index = i;
  ASSERT_TRUE(index.isValid());
  EXPECT_TRUE(model->setData(index, QStringLiteral("Comic Strip"), Qt::EditRole));
  // The other one is deleted; OK writes what is left.
  list->selectRowIndexes({rowNamed(list, QStringLiteral("New Size 1"))});
  ASSERT_TRUE(sheet->isUserFormatSelected());
  sheet->deleteUserFormat(nullptr);
  EXPECT_EQ(sheet->pageFormats().back().members.size(), 1u);
  sheet->ok(nullptr);
  EXPECT_EQ(savedNames(), (std::vector<QString>{"Comic Strip"}));
  // In the user's data folder itself, not a folder of the program's.
  EXPECT_EQ(ZCKPageSetupViewController::userFormatsPath(), m_folder.file(QStringLiteral("data/PageFormats.plist")));

  // The next sheet reads it: the size is there, 612 by 792 as the fields had it.
  sheet = openSheet();
  ASSERT_EQ(sheet->pageFormats().back().members.size(), 1u);
  PageFormat* kept = sheet->pageFormats().back().members[0].get();
  EXPECT_EQ(kept->name(), QStringLiteral("Comic Strip"));
  EXPECT_EQ(kept->size(), makeSize(612, 792));
  // A built-in type cannot be deleted.
  choose(sheet, QStringLiteral("A4"));
  sheet->deleteUserFormat(nullptr);
  // The ISO group keeps its four types although A4 was selected when delete was called.
  EXPECT_EQ(sheet->pageFormats()[1].members.size(), 4u);
  sheet->cancel(nullptr);
}

TEST_F(PageSetupTest, ACorruptUserSizesFileGivesAnEmptyUserGroup) {
  const QString path = ZCKPageSetupViewController::userFormatsPath();
  // The data folder need not exist yet, and opening a file for writing does not create its folder.
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
  // Two kinds of damage: bytes that do not parse at all, and a well-formed plist whose "Page
  // Types" is a string where an array is expected.
  for (const QByteArray& bytes : {QByteArray("not a plist"), QByteArray("<plist><dict><key>Page Types</key><string>x</string></dict></plist>")}) {
    QFile file(path);
    // WriteOnly truncates, so the second case fully replaces the first.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closing flushes the bytes to disk before the sheet reads them.
    file.close();
    ZCKPageSetupViewController* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->pageFormats().back().name, QStringLiteral("User Sizes"));
    EXPECT_TRUE(sheet->pageFormats().back().members.empty());
    // Closed on every round, so that the next one opens a new sheet on the new contents.
    sheet->cancel(nullptr);
  }
}

}  // namespace
}  // namespace vg
