// The template chooser and the new-page chooser on Qt's offscreen platform, driven
// through File New, the preferences' Choose…, the toolbar's New Page and clicks on
// their lists and grids; the built-in templates and layouts are the program's own, the
// user's own are written into a data folder of the test.
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include "Application/Preferences/ZKAGeneralPreferencesViewController.h"
#include "Integration/Application/CollectionClicks.h"
#include "Integration/Application/DocumentWindowFixture.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Templates/ZCKNewPageViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Templates/ZCKTemplateBrowserViewAppKitController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Templates/ZCKTemplateCategoryViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Templates/ZCKTemplateSplitViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Templates/ZCKTemplateWindowController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Application/ZCKAppDelegate.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Pasteboard/ZCKSmartCopyPaster.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Controls/TextField.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Menus/MenuItem.h"
#include "Platform/UI/Panels/Alert.h"
#include "Platform/UI/Windows/ModalSession.h"
#include "Platform/UI/Application/Application.h"
#include "Application/ZKADocumentController.h"
#include "Platform/UI/Panels/Popover.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {
namespace {

// Whether the view, as shown, has the warning badge whose triangle fills the square of
// side `side` at (left, top): the dark bar of its mark amid the yellow.
bool showsWarningBadge(View* view, double left, double top, double side) {
  // A view that is missing or has no widget counts as having no badge.
  if (!view || !view->widget()) return false;
  // The points below are used as pixels of the grabbed image without a scale, which fits a device
  // pixel ratio of 1.
  const QImage shown = view->widget()->grab().toImage();
  // Three probes of the triangle. With top 6 and side 36 they lie in rows 22, 39 and 27: on the
  // bar of the mark, beneath the mark near the base, and a little to the right of it.
  const QColor bar = shown.pixelColor(int(left + side / 2), int(top + side * 0.45));
  const QColor below = shown.pixelColor(int(left + side / 2), int(top + side * 0.94));
  const QColor beside = shown.pixelColor(int(left + side * 0.6), int(top + side * 0.6));
  const auto yellow = [](const QColor& c) { return c.red() > 230 && c.green() > 180 && c.blue() < 40; };
  // All three must agree. A dark or a yellow spot by itself could just as well be part of a
  // template's preview.
  return bar.red() < 40 && bar.green() < 40 && bar.blue() < 40 && yellow(below) && yellow(beside);
}

class TemplateChooserTest : public test::DocumentWindowFixture {
 protected:
  void SetUp() override {
    // The variable is changed before the base SetUp runs, so that whatever looks up the user's
    // data folder from then on finds the test's own. The old value is kept for TearDown.
    m_savedData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", m_folder.file(QStringLiteral("data")).toUtf8());
    DocumentWindowFixture::SetUp();
    // Menu items and actions sent without a target need the application's delegate and the main
    // menu. Several tests look up the File and Edit menus without checking for them.
    Application::shared().setDelegate(m_delegate.get());
    m_delegate->installMainMenu();
  }
  // The chooser's window controller is shared by the whole process and outlives a test, so its
  // window is hidden here; otherwise the next test would begin with it on show. The variable is
  // restored last, after the base fixture has taken its windows down.
  void TearDown() override {
    ZCKTemplateWindowController* shared = ZCKTemplateWindowController::sharedWindowController();
    if (shared->window() && shared->window()->isVisible()) shared->window()->orderOut();
    DocumentWindowFixture::TearDown();
    qputenv("XDG_DATA_HOME", m_savedData);
  }
  // Follows the data folder set in SetUp, so the result lies inside the test's folder. The folder
  // itself is not made here: a test relies on its absence.
  static QString userTemplates() { return ZCKTemplateInfo::templatesPathForDomain(ZCKUserDomainMask); }
  static QString builtIn(const char* relative) {
    return Bundle::resourcePath() + QStringLiteral("/Templates/") + QString::fromUtf8(relative);
  }
  // A copy of a built-in template among the user's.
  static QString userTemplate(const QString& name) {
    // A template is a folder with a name ending in .xgtemplate. This makes one under the user's
    // templates and returns its path, which tests later use to see whether it was moved or
    // deleted.
    const QString path = userTemplates() + u'/' + name + QStringLiteral(".xgtemplate");
    EXPECT_TRUE(QDir().mkpath(path));
    // Lists plain files and skips folders, which is why Contents is made separately below and
    // starts out empty.
    for (const QString& entry : QDir(builtIn("Blank/Blank.xgtemplate")).entryList(QDir::Files)) {
      EXPECT_TRUE(QFile::copy(builtIn("Blank/Blank.xgtemplate") + u'/' + entry, path + u'/' + entry));
    }
    EXPECT_TRUE(QDir().mkpath(path + QStringLiteral("/Contents")));
    return path;
  }
  // The names come in the order of the rows, so a name's position in this list is also the row to
  // click.
  static QStringList categoryNames(ZCKTemplateSplitViewController* split) {
    QStringList names;
    for (const auto& category : split->categories()) names << category->localizedName();
    return names;
  }
  static ZCKTemplateSplitViewController* sharedChooser() {
    return ZCKTemplateWindowController::sharedWindowController()->splitViewController();
  }
  // The grid's item showing the template of that name (in the shown category).
  static std::optional<ItemIndexPath> itemNamed(ZCKTemplateBrowserViewAppKitController* grid, const QString& name) {
    // Walks the sections in order and returns the first match, or nothing. The path holds for the
    // category shown at the time of the call: the same template has another path under "All
    // Templates" than in its own category.
    CollectionView* view = grid->collectionView();
    for (int s = 0; s < view->numberOfSections(); ++s)
      for (int i = 0; i < view->numberOfItemsInSection(s); ++i)
        if (ZCKTemplateInfo* info = grid->templateAtIndexPath({s, i}); info && info->name() == name) return ItemIndexPath{s, i};
    return std::nullopt;
  }
  // Shows the category of that name by a click on its row.
  static void showCategory(ZCKTemplateSplitViewController* split, const QString& name) {
    const QStringList names = categoryNames(split);
    // A failed ASSERT leaves this helper and not the test that called it; the test goes on with
    // the category shown before.
    ASSERT_TRUE(names.contains(name)) << name.toStdString();
    test::clickItem(*split->categoryViewController()->collectionView(), {0, int(names.indexOf(name))});
  }
  QByteArray m_savedData;
};

TEST(TemplatePreviewFit, TheLongSideBecomes176AndTheOtherIsRounded) {
  struct Case {
    Size preview, shown;
  };
  // The scale comes from the longer side: for 300 by 200 it is 176/300, and 200 becomes 117.3,
  // rounded to 117. A small preview is enlarged, as 50 by 50 shows. A preview without size has no
  // proportions to keep and gets the full square.
  for (const Case& k : {Case{{300, 200}, {176, 117}}, Case{{200, 300}, {117, 176}}, Case{{50, 50}, {176, 176}},
                        Case{{0, 0}, {176, 176}}}) {
    const Size shown = fittedTemplatePreviewSize(k.preview);
    EXPECT_EQ(shown.width, k.shown.width) << k.preview.width << "x" << k.preview.height;
    EXPECT_EQ(shown.height, k.shown.height) << k.preview.width << "x" << k.preview.height;
  }
}

TEST_F(TemplateChooserTest, FileNewShowsTheBuiltInCategoriesAndBlankOpensADocumentOfItsPages) {
  // 0 makes File New show the chooser; 1, used in other tests, opens the default template
  // directly.
  UserDefaults::standardUserDefaults().setObjectForKey(Value(0), ZKANewDocumentTemplatePreference);
  Menu* file = Menu::mainMenu()->itemWithTitle(QStringLiteral("File"))->submenu();
  // The title of the item depends on the preference and is brought up to date by update(). Looking
  // for "New..." before that could miss it.
  file->update();
  MenuItem* fileNew = file->itemWithTitle(QStringLiteral("New..."));
  ASSERT_TRUE(fileNew);
  // Triggers the Qt action behind the item, the way a click in the menu does.
  fileNew->qAction()->trigger();
  RunLoop::runFor(0);
  ZCKTemplateWindowController* chooser = ZCKTemplateWindowController::sharedWindowController();
  ASSERT_TRUE(chooser->window()->isVisible());
  ZCKTemplateSplitViewController* split = sharedChooser();
  // Built-in categories in their fixed order, "All Templates" first; no user templates.
  EXPECT_EQ(categoryNames(split), (QStringList{"All Templates", "Blank", "Creative", "How To", "Single Panels", "Classic"}));
  EXPECT_FALSE(split->hasUserCategory());
  // Looking for user templates must not create their folder.
  EXPECT_FALSE(QFileInfo::exists(userTemplates()));
  // "All Templates": a title over one section per category, the first template selected.
  ZCKTemplateBrowserViewAppKitController* grid = split->browserViewController();
  // Five categories and one section before them that carries the title. A category's section is
  // therefore its own place plus one: "Blank" is 1 and "Creative" 2.
  EXPECT_EQ(grid->collectionView()->numberOfSections(), 6);
  ASSERT_EQ(grid->headers().size(), 6u);
  EXPECT_EQ(grid->headers()[0]->labelField()->stringValue(), QStringLiteral("Choose a Template"));
  EXPECT_EQ(grid->headers()[2]->labelField()->stringValue(), QStringLiteral("Creative"));
  EXPECT_EQ(grid->headers()[1]->frame().size.height, 68);
  ASSERT_TRUE(grid->selectedTemplate());
  // Section 0 holds the title, so the first template stands at {1, 0}.
  EXPECT_EQ(grid->selectedTemplate(), grid->templateAtIndexPath({1, 0}));
  // One category: one section under its 102-point header.
  showCategory(split, QStringLiteral("Blank"));
  EXPECT_EQ(grid->collectionView()->numberOfSections(), 1);
  ASSERT_EQ(grid->headers().size(), 1u);
  EXPECT_EQ(grid->headers()[0]->labelField()->stringValue(), QStringLiteral("Blank"));
  EXPECT_EQ(grid->headers()[0]->frame().size.height, 102);
  // Every template shows its own preview, fitted.
  std::optional<ItemIndexPath> blank = itemNamed(grid, QStringLiteral("Blank"));
  ASSERT_TRUE(blank);
  auto* item = dynamic_cast<ZCKTemplateBrowserViewAppKitItem*>(grid->collectionView()->itemAtIndexPath(*blank));
  ASSERT_TRUE(item && item->imageView()->image());
  // The long side is fitted to 176. For a page higher than wide that is the height, and the width
  // comes out smaller.
  EXPECT_EQ(item->imageView()->frame().size.height, 176);
  EXPECT_LT(item->imageView()->frame().size.width, 176);  // a portrait page

  // Return presses Create, as Create opens the selected template; so does a double click.
  // Either way the chooser goes away.
  size_t windows = m_delegate->windowControllers().size();
  // The key goes to the chooser's native window and not to the button, so it tests that Create is
  // the button Return presses.
  QTest::keyClick(chooser->window()->widget()->windowHandle(), Qt::Key_Return);
  RunLoop::runFor(0);
  ASSERT_EQ(m_delegate->windowControllers().size(), windows + 1);
  EXPECT_FALSE(chooser->window()->isVisible());
  fileNew->qAction()->trigger();
  RunLoop::runFor(0);
  ASSERT_TRUE(chooser->window()->isVisible());
  showCategory(split, QStringLiteral("Blank"));
  // Counted again, as the document opened by Return has raised the number.
  windows = m_delegate->windowControllers().size();
  // The last argument is the number of clicks.
  test::clickItem(*grid->collectionView(), *blank, 2);
  RunLoop::runFor(0);
  ASSERT_EQ(m_delegate->windowControllers().size(), windows + 1);
  EXPECT_FALSE(chooser->window()->isVisible());
  ZKADocument* opened = m_delegate->windowControllers().back()->zkaDocument();
  // The document is a new one made from the template. An empty path means that saving it cannot
  // write over the template package.
  EXPECT_TRUE(opened->filePath().isEmpty());
  // Its pages are the template's.
  auto reference = make<ZKADocument>();
  ASSERT_TRUE(reference->readFromPath(builtIn("Blank/Blank.xgtemplate"), ZCKTemplateUTIType));
  const PageList& expected = reference->comic()->pages();
  const PageList& pages = opened->comic()->pages();
  ASSERT_EQ(pages.size(), expected.size());
  for (size_t i = 0; i < pages.size(); ++i) {
    EXPECT_EQ(pages[i]->size(), expected[i]->size());
    EXPECT_EQ(pages[i]->elements().size(), expected[i]->elements().size());
  }
  EXPECT_EQ(opened->comic()->templatePages().size(), reference->comic()->templatePages().size());
  reference->close();

  // File New shown again lists the folders again: a user template is there now.
  userTemplate(QStringLiteral("Mine"));
  fileNew->qAction()->trigger();
  RunLoop::runFor(0);
  EXPECT_TRUE(split->hasUserCategory());
  // The user's category comes after the built-in ones.
  EXPECT_EQ(categoryNames(split).back(), QStringLiteral("My Templates"));
}

TEST_F(TemplateChooserTest, FileNewWithTheTemplatePreferenceOpensTheDefaultTemplateAndReadsNew) {
  UserDefaults::standardUserDefaults().setObjectForKey(Value(1), ZKANewDocumentTemplatePreference);
  Menu* file = Menu::mainMenu()->itemWithTitle(QStringLiteral("File"))->submenu();
  // Needed before the lookup, as the item reads "New" without dots when it opens a document at
  // once.
  file->update();
  MenuItem* fileNew = file->itemWithTitle(QStringLiteral("New"));
  ASSERT_TRUE(fileNew);
  const size_t windows = m_delegate->windowControllers().size();
  fileNew->qAction()->trigger();
  RunLoop::runFor(0);
  // One trigger gives one more document window, with no chooser in between.
  ASSERT_EQ(m_delegate->windowControllers().size(), windows + 1);
  EXPECT_FALSE(ZCKTemplateWindowController::sharedWindowController()->window()->isVisible());
  // "Blank (with Styles)": its first page, and its pages as template pages.
  Comic* comic = m_delegate->windowControllers().back()->zkaDocument()->comic();
  EXPECT_EQ(comic->pages().size(), 1u);
  EXPECT_EQ(comic->templatePages().size(), 4u);
  // Back to the chooser: the item reads "New..." again.
  UserDefaults::standardUserDefaults().setObjectForKey(Value(0), ZKANewDocumentTemplatePreference);
  file->update();
  // The item is kept and given another title, so the pointer found under the old title is still
  // good.
  EXPECT_EQ(fileNew->title(), QStringLiteral("New..."));
}

TEST_F(TemplateChooserTest, NewDocumentWindowsAreTitledApart) {
  UserDefaults::standardUserDefaults().setObjectForKey(Value(1), ZKANewDocumentTemplatePreference);
  Menu* file = Menu::mainMenu()->itemWithTitle(QStringLiteral("File"))->submenu();
  file->update();
  MenuItem* fileNew = file->itemWithTitle(QStringLiteral("New"));
  ASSERT_TRUE(fileNew);
  // The numbers in the titles depend on the documents already open, so the test has to begin with
  // none.
  ASSERT_TRUE(m_delegate->windowControllers().empty());
  // Returns the newest controller, which stands at the end of the delegate's list. The pointer is
  // borrowed from that list.
  const auto newWindow = [&] {
    fileNew->qAction()->trigger();
    RunLoop::runFor(0);
    return m_delegate->windowControllers().back().get();
  };
  ZKAWindowController* first = newWindow();
  ZKAWindowController* second = newWindow();
  EXPECT_EQ(first->window()->title(), QStringLiteral("Untitled"));
  EXPECT_EQ(second->window()->title(), QStringLiteral("Untitled 2"));
  // A saved document takes its file's name; the next new one is numbered on.
  const QString path = m_folder.file(QStringLiteral("Saved.vignora"));
  // Answers with the path at once in place of a save dialog.
  second->setSavePathChooser([path] { return path; });
  ASSERT_TRUE(second->saveDocument());
  RunLoop::runFor(0);
  EXPECT_EQ(second->window()->title(), QStringLiteral("Saved"));
  EXPECT_EQ(first->window()->title(), QStringLiteral("Untitled"));
  // The saved document has given up the title "Untitled 2", yet its number is not handed out
  // again: the next one is 3.
  EXPECT_EQ(newWindow()->window()->title(), QStringLiteral("Untitled 3"));
  // Closing a window frees its number at once, even while something still holds its
  // document: the next new one takes it.
  Ref<ZKAWindowController> closing(first);
  Ref<ZKADocument> held(first->zkaDocument());
  first->window()->performClose();
  RunLoop::runFor(0);
  ASSERT_TRUE(first->window()->isClosed());
  // The plain "Untitled" is free again and is used before the count goes on to 4.
  EXPECT_EQ(newWindow()->window()->title(), QStringLiteral("Untitled"));
  EXPECT_EQ(held->displayName(), QStringLiteral("Untitled")) << "the closed one keeps its name";
}

TEST_F(TemplateChooserTest, AUserTemplateIsRenamedAndDeletedAndADamagedOneCannotBeChosen) {
  // Three entries go into the user's folder: two copies of a good template and, below, one plain
  // file that just bears the ending.
  const QString mine = userTemplate(QStringLiteral("Mine"));
  const QString other = userTemplate(QStringLiteral("Other"));
  // Not a template package at all, but named like one.
  ASSERT_TRUE(FileManager::writeFileAtomically(userTemplates() + QStringLiteral("/Broken.xgtemplate"), "not a package"));
  ZCKTemplateWindowController::sharedWindowController()->showChooser();
  RunLoop::runFor(0);
  ZCKTemplateSplitViewController* split = sharedChooser();
  ZCKTemplateBrowserViewAppKitController* grid = split->browserViewController();
  showCategory(split, QStringLiteral("My Templates"));
  // The damaged one is listed with the others and not left out.
  ASSERT_EQ(grid->collectionView()->numberOfItemsInSection(0), 3);

  // The damaged one is marked and cannot be chosen, not even by a double click.
  std::optional<ItemIndexPath> broken = itemNamed(grid, QStringLiteral("Broken"));
  ASSERT_TRUE(broken);
  const size_t windows = m_delegate->windowControllers().size();
  // A double click would open a sound template, so it is the stronger trial: it must neither
  // select this one nor open a window.
  test::clickItem(*grid->collectionView(), *broken, 2);
  RunLoop::runFor(0);
  auto* brokenItem = dynamic_cast<ZCKTemplateBrowserViewAppKitItem*>(grid->collectionView()->itemAtIndexPath(*broken));
  ASSERT_TRUE(brokenItem);
  EXPECT_TRUE(brokenItem->showsWarning());
  // The badge stands top right; a sound template has none.
  const double badgeLeft = ZCKTemplateBrowserViewAppKitController::ItemWidth - 42;
  EXPECT_TRUE(showsWarningBadge(brokenItem->view(), badgeLeft, 6, 36));
  std::optional<ItemIndexPath> sound = itemNamed(grid, QStringLiteral("Other"));
  ASSERT_TRUE(sound);
  EXPECT_FALSE(showsWarningBadge(grid->collectionView()->itemAtIndexPath(*sound)->view(), badgeLeft, 6, 36));
  EXPECT_FALSE(grid->selectedTemplate());
  // With nothing selected there is nothing to create from, so the button is off.
  EXPECT_FALSE(grid->defaultButton()->isEnabled());
  EXPECT_EQ(m_delegate->windowControllers().size(), windows);

  // Built-in templates have no menu; the user's have Rename and Delete.
  showCategory(split, QStringLiteral("All Templates"));
  // None of the user's templates made above is called "Blank", so the name finds the built-in one.
  std::optional<ItemIndexPath> builtInBlank = itemNamed(grid, QStringLiteral("Blank"));
  ASSERT_TRUE(builtInBlank);
  EXPECT_FALSE(test::menuForRightClick(*grid->collectionView(), *builtInBlank));
  std::optional<ItemIndexPath> mineItem = itemNamed(grid, QStringLiteral("Mine"));
  ASSERT_TRUE(mineItem);
  Menu* menu = test::menuForRightClick(*grid->collectionView(), *mineItem);
  ASSERT_TRUE(menu);

  // Renaming to another template's name is refused and leaves the file; an alert says why.
  menu->itemWithTitle(QStringLiteral("Rename"))->qAction()->trigger();
  // Renaming happens in place: the item's own text field becomes editable, and the new name counts
  // when the editing ends.
  auto* item = dynamic_cast<ZCKTemplateBrowserViewAppKitItem*>(grid->collectionView()->itemAtIndexPath(*mineItem));
  ASSERT_TRUE(item && item->textField()->isEditable());
  item->textField()->userTyped(QStringLiteral("Other"));
  item->textField()->endEditing();
  RunLoop::runFor(0);
  Window* window = ZCKTemplateWindowController::sharedWindowController()->window();
  // The refusal appears as a sheet on the chooser's window. It is looked up there and ended in
  // code, as nobody is there to press its button.
  Window* alert = attachedSheet(window);
  ASSERT_TRUE(alert);
  endSheet(window, alert, ModalResponseOK);
  // Both packages must still stand: a rename carried out in spite of the clash would have cost one
  // of them.
  EXPECT_TRUE(QFileInfo(mine).isDir());
  EXPECT_TRUE(QFileInfo(other).isDir());
  // A name that would leave the folder is refused too.
  item->textField()->userTyped(QStringLiteral("../Escaped"));
  item->textField()->endEditing();
  RunLoop::runFor(0);
  // Whether this refusal shows an alert is left open, and one that appears is put away. What
  // counts is the file system, checked next.
  if (Window* again = attachedSheet(window)) endSheet(window, again, ModalResponseOK);
  // "../Escaped" seen from the templates folder would lie beside it, so the folder's parent is
  // where the package must not turn up.
  EXPECT_FALSE(QFileInfo::exists(QFileInfo(userTemplates()).path() + QStringLiteral("/Escaped.xgtemplate")));
  // A free name moves the file.
  item->textField()->userTyped(QStringLiteral("Cover Story"));
  item->textField()->endEditing();
  RunLoop::runFor(0);
  EXPECT_FALSE(QFileInfo::exists(mine));
  EXPECT_TRUE(QFileInfo(userTemplates() + QStringLiteral("/Cover Story.xgtemplate")).isDir());
  // A successful rename ends the editing, unlike the two refusals.
  EXPECT_FALSE(item->textField()->isEditable());
  EXPECT_EQ(item->textField()->stringValue(), QStringLiteral("Cover Story"));

  // Deleting asks first; Cancel keeps it, Delete removes the file.
  showCategory(split, QStringLiteral("My Templates"));
  for (const QString& name : {QStringLiteral("Broken"), QStringLiteral("Cover Story"), QStringLiteral("Other")}) {
    SCOPED_TRACE(name.toStdString());
    // The path is looked up anew for each name, because every deletion moves the items that
    // follow.
    std::optional<ItemIndexPath> path = itemNamed(grid, name);
    ASSERT_TRUE(path);
    Menu* itemMenu = test::menuForRightClick(*grid->collectionView(), *path);
    ASSERT_TRUE(itemMenu);
    itemMenu->itemWithTitle(QStringLiteral("Delete"))->qAction()->trigger();
    RunLoop::runFor(0);
    Window* ask = attachedSheet(window);
    ASSERT_TRUE(ask);
    // The first button of the question is the one that deletes. Nothing is removed before the
    // answer.
    endSheet(window, ask, AlertFirstButtonReturn);
    RunLoop::runFor(0);
    EXPECT_FALSE(QFileInfo::exists(userTemplates() + u'/' + name + QStringLiteral(".xgtemplate")));
  }
  // The last one gone, "My Templates" goes and the chooser is back on "All Templates".
  EXPECT_FALSE(split->hasUserCategory());
  EXPECT_FALSE(categoryNames(split).contains(QStringLiteral("My Templates")));
  EXPECT_EQ(split->selectedCategory(), 0);
}

TEST_F(TemplateChooserTest, ChooseInThePreferencesIsASheetWithoutScriptsThatStoresTheChoice) {
  m_delegate->showPreferences(nullptr);
  auto* pane = dynamic_cast<ZKAGeneralPreferencesViewController*>(m_delegate->generalPreferencesPane());
  ASSERT_TRUE(pane);
  Window* preferences = m_delegate->preferencesWindowController()->window();
  UserDefaults& defaults = UserDefaults::standardUserDefaults();
  // An entry that was never stored reads as an empty string here and in the comparison below, so
  // Cancel can be checked in either case.
  const QString before = defaults.stringForKey(ZKANewDocumentDefaultTemplatePreference).value_or(QString());
  // Cancel comes first, as it is compared with the value from before the loop. The second pass
  // stores a new one.
  for (bool cancel : {true, false}) {
    pane->chooseTemplateButton()->performClick();
    RunLoop::runFor(0);
    // Each pass opens its own sheet, so the split view controller and the grid are fetched again
    // from it.
    Window* sheet = attachedSheet(preferences);
    ASSERT_TRUE(sheet);
    auto* split = dynamic_cast<ZCKTemplateSplitViewController*>(sheet->contentView()->viewController());
    ASSERT_TRUE(split);
    EXPECT_TRUE(split->excludeScripts());
    ZCKTemplateBrowserViewAppKitController* grid = split->browserViewController();
    // The button that reads Create for a new document is called Choose here, since no document is
    // opened.
    EXPECT_EQ(grid->defaultButton()->title(), QStringLiteral("Choose"));
    showCategory(split, QStringLiteral("Creative"));
    std::optional<ItemIndexPath> manga = itemNamed(grid, QStringLiteral("Manga"));
    ASSERT_TRUE(manga);
    test::clickItem(*grid->collectionView(), *manga);
    (cancel ? grid->cancelButton() : grid->defaultButton())->performClick();
    RunLoop::runFor(0);
    // Both buttons end the sheet; they differ in what is stored.
    EXPECT_FALSE(attachedSheet(preferences));
    // Cancel keeps the default template; Choose stores the built-in one relative.
    EXPECT_EQ(defaults.stringForKey(ZKANewDocumentDefaultTemplatePreference).value_or(QString()),
              cancel ? before : QStringLiteral("Templates/Creative/Manga.xgtemplate"));
  }
  // The title takes the template's name from the stored path, without its folder and its ending.
  EXPECT_EQ(pane->UseTemplateCheckbox()->title(), QStringLiteral("Use template: Manga"));
  preferences->close();
}

TEST_F(TemplateChooserTest, StartComicChoosesItsTemplateInASheetOnTheWindow) {
  // A package with a script and no comic.
  const QString path = m_folder.file(QStringLiteral("Script.vignora"));
  // Writes an ordinary document first and then takes the comic's file out of the package. The
  // document is closed before that, so it no longer works with the package being changed.
  auto writer = make<ZKADocument>();
  writer->initUntitled();
  ASSERT_TRUE(writer->saveToPath(path, ZCKDocumentUTIType, SaveOperationType::SaveAs));
  writer->close();
  ASSERT_TRUE(FileManager::removeItem(path + QStringLiteral("/index.xml.gz")));
  ZKAWindowController* c = m_delegate->openFile(path);
  ASSERT_TRUE(c);
  // The document opens in spite of the missing comic. This is the state in which a comic can be
  // started.
  ASSERT_FALSE(c->zkaDocument()->comic());
  c->window()->makeKeyWindow();
  // Without a target the action goes to what is active at the moment, so the document's window was
  // made key just before.
  ASSERT_TRUE(Application::shared().sendAction(QStringLiteral("startComic:"), nullptr, nullptr));
  RunLoop::runFor(0);
  Window* sheet = attachedSheet(c->window());
  ASSERT_TRUE(sheet);
  auto* split = dynamic_cast<ZCKTemplateSplitViewController*>(sheet->contentView()->viewController());
  // A comic is being added to a document that has its script, so the chooser is set to leave
  // scripts out.
  ASSERT_TRUE(split && split->excludeScripts());
  showCategory(split, QStringLiteral("Classic"));
  std::optional<ItemIndexPath> strip = itemNamed(split->browserViewController(), QStringLiteral("Strip"));
  ASSERT_TRUE(strip);
  test::clickItem(*split->browserViewController()->collectionView(), *strip);
  split->browserViewController()->defaultButton()->performClick();
  RunLoop::runFor(0);
  EXPECT_FALSE(attachedSheet(c->window()));
  // The strip's comic came in: its landscape page and its two template pages.
  Comic* comic = c->zkaDocument()->comic();
  ASSERT_TRUE(comic);
  // A page wider than high tells the strip apart from a portrait template.
  EXPECT_GT(comic->pageRect().size.width, comic->pageRect().size.height);
  EXPECT_EQ(comic->templatePages().size(), 2u);
  ASSERT_TRUE(test::finishDeferredWork());
  // The deferred work may bring up a prompt on the window. It is not what this test is about, so
  // it is answered with its second button and leaves no sheet behind for TearDown.
  if (Window* prompt = attachedSheet(c->window())) endSheet(c->window(), prompt, AlertSecondButtonReturn);
}

class NewPageChooserTest : public TemplateChooserTest {
 protected:
  // The New Page toolbar item's chooser, shown.
  ZCKNewPageViewController* openChooser(ZKAWindowController* c) {
    // The action has no target, so the window of c has to be key before this is called. The result
    // is nullptr when the popover is absent, not shown or holds another controller.
    EXPECT_TRUE(Application::shared().sendAction(QStringLiteral("showToolbarTemplatePageChooser:"), nullptr, nullptr));
    RunLoop::runFor(0);
    Popover* popover = c->documentViewController()->newPagePopover();
    return popover && popover->isShown() ? dynamic_cast<ZCKNewPageViewController*>(popover->contentViewController()) : nullptr;
  }
  static QStringList rowNames(ZCKNewPageViewController* chooser) {
    // The first row is "Template" and belongs to no layout collection, so it is put in front by
    // hand. From row 1 on, each row is a collection.
    QStringList names{QStringLiteral("Template")};
    for (const auto& collection : chooser->layoutCollections()) names << collection->name();
    return names;
  }
  static void selectRow(ZCKNewPageViewController* chooser, const QString& name) {
    // The position in this list is the row to click. As in showCategory(), a name that is not
    // there ends the helper and not the test.
    const QStringList names = rowNames(chooser);
    ASSERT_TRUE(names.contains(name)) << name.toStdString();
    test::clickItem(*chooser->tableView(), {0, int(names.indexOf(name))});
  }
  static int indexOfLayout(ZCKNewPageViewController* chooser, const QString& name) {
    // The selected row counts "Template" as 0, hence the minus one: with "Action" in row 2, the
    // collection is number 1. A collection must be selected before the call, for row 0 has none
    // behind it. The result is -1 if no layout has the name.
    const auto& collection = chooser->layoutCollections()[chooser->selectedCollection() - 1];
    for (size_t i = 0; i < collection->numberOfLayouts(); ++i)
      if (collection->layoutAtIndex(i)->name() == name) return int(i);
    return -1;
  }
};

TEST_F(NewPageChooserTest, ALayoutAddsAPageWithExactlyItsPanelsInOneUndoStep) {
  ZKAWindowController* c = m_delegate->newDocument();
  ASSERT_TRUE(c);
  c->window()->makeKeyWindow();
  ZCKNewPageViewController* chooser = openChooser(c);
  ASSERT_TRUE(chooser);
  // Built-in collections, "Basic" first, the loose files as "Built-in: Misc"; no user layouts yet.
  EXPECT_EQ(rowNames(chooser), (QStringList{"Template", "Basic", "Action", "Built-in: Misc", "Grids", "Manga"}));
  EXPECT_FALSE(chooser->hasUserCollection());
  selectRow(chooser, QStringLiteral("Action"));
  const int staircase = indexOfLayout(chooser, QStringLiteral("Staircase"));
  ASSERT_GE(staircase, 0);
  // Its thumbnail is drawn from the layout.
  auto* item = dynamic_cast<ZCKNewPageCollectionViewItem*>(chooser->collectionView()->itemAtIndexPath({0, staircase}));
  // A missing image would mean an empty cell in the grid.
  ASSERT_TRUE(item && item->pageImageView()->image());

  Comic* comic = c->zkaDocument()->comic();
  const size_t before = comic->pages().size();
  test::clickItem(*chooser->collectionView(), {0, staircase});
  // The page is added in deferred work after the click, so counting right away would be too early.
  ASSERT_TRUE(test::finishDeferredWork());
  ASSERT_EQ(comic->pages().size(), before + 1);
  EXPECT_FALSE(c->documentViewController()->newPagePopover()->isShown());
  // The page is the comic's size, with the layout's panels where the layout puts them.
  Page* added = comic->pages().back().get();
  EXPECT_EQ(added->size(), comic->pageRect().size);
  // Reads the layout's file directly, past the chooser, so that the expected panels do not depend
  // on the code being tested for choosing it.
  auto data = FileManager::readFile(Bundle::resourcePath() + QStringLiteral("/Panel Layouts/Action/Staircase.xglayout"));
  ASSERT_TRUE(data);
  DictionaryPtr layout = PropertyListSerialization::propertyListWithData(*data).dictionary();
  ASSERT_TRUE(layout);
  // The same layout on a comic of the same format, aside.
  Ref<Comic> aside = Comic::createWithPageFormat(comic->pageFormat());
  Ref<Page> expected = aside->newPage();
  expected->addPanelsFromLayout(*layout, aside->stylesheet());
  const std::vector<Panel*> panels = added->allPanels(), wanted = expected->allPanels();
  // The fixed number guards the comparison below, which two pages without panels would pass as
  // well.
  ASSERT_EQ(panels.size(), 6u);
  ASSERT_EQ(panels.size(), wanted.size());
  // Panels are compared by position in the list, so their order has to match too. The tolerance of
  // 0.01 allows for rounding.
  for (size_t i = 0; i < panels.size(); ++i) {
    EXPECT_NEAR(panels[i]->center().x, wanted[i]->center().x, 0.01);
    EXPECT_NEAR(panels[i]->center().y, wanted[i]->center().y, 0.01);
  }
  // One step back takes the page away.
  c->window()->makeKeyWindow();
  Menu* edit = Menu::mainMenu()->itemWithTitle(QStringLiteral("Edit"))->submenu();
  MenuItem* undo = edit->itemWithTitle(QStringLiteral("Undo"));
  // Brings the title up to date with the latest step. It names the whole action, which shows that
  // the page and its panels were put into one.
  edit->update();
  EXPECT_EQ(undo->title(), QStringLiteral("Undo New Page"));
  undo->qAction()->trigger();
  RunLoop::runFor(0);
  EXPECT_EQ(comic->pages().size(), before);
}

TEST_F(NewPageChooserTest, MyLayoutsLeaveOutAnUnreadableLayoutAndAloneOfferDelete) {
  // Lies in the test's own data folder, as SetUp has set it. It is filled before the chooser
  // opens, so that the chooser finds the files when it reads its collections.
  const QString folder = ZCKAppDelegate::layoutsPathForDomain(ZCKUserDomainMask);
  ASSERT_TRUE(QDir().mkpath(folder));
  ASSERT_TRUE(QFile::copy(Bundle::resourcePath() + QStringLiteral("/Panel Layouts/Basic/Four Panels.xglayout"),
                          folder + QStringLiteral("/Mine.xglayout")));
  ASSERT_TRUE(QFile::copy(Bundle::resourcePath() + QStringLiteral("/Panel Layouts/Basic/Four Panels.xglayout"),
                          folder + QStringLiteral("/Other.xglayout")));
  // The right ending with a property list that breaks off in the middle. The text file after it
  // has the wrong ending, so the two are left out for different reasons.
  ASSERT_TRUE(FileManager::writeFileAtomically(folder + QStringLiteral("/Broken.xglayout"), "<plist><dict><key>"));
  ASSERT_TRUE(FileManager::writeFileAtomically(folder + QStringLiteral("/notes.txt"), "not a layout"));
  ZKAWindowController* c = m_delegate->newDocument();
  ASSERT_TRUE(c);
  c->window()->makeKeyWindow();
  ZCKNewPageViewController* chooser = openChooser(c);
  ASSERT_TRUE(chooser);
  ASSERT_TRUE(chooser->hasUserCollection());
  EXPECT_EQ(rowNames(chooser).back(), QStringLiteral("My Layouts"));
  // No menu outside "My Layouts".
  selectRow(chooser, QStringLiteral("Basic"));
  // Right-clicking the first layout of "Basic" brings up no menu at all, not one with Delete
  // switched off.
  EXPECT_FALSE(test::menuForRightClick(*chooser->collectionView(), {0, 0}));
  selectRow(chooser, QStringLiteral("My Layouts"));
  // Neither the text file nor the layout file that does not read is listed.
  ASSERT_EQ(chooser->collectionView()->numberOfItemsInSection(0), 2);
  // indexOfLayout() searches the selected collection, so these lookups rely on "My Layouts" having
  // been clicked above.
  EXPECT_LT(indexOfLayout(chooser, QStringLiteral("Broken")), 0);
  const int other = indexOfLayout(chooser, QStringLiteral("Other"));
  ASSERT_GE(other, 0);
  // Delete removes its file.
  Menu* menu = test::menuForRightClick(*chooser->collectionView(), {0, other});
  ASSERT_TRUE(menu);
  // Unlike the template chooser, this one does not ask first: the file is gone as soon as the
  // action returns, with no sheet to answer.
  menu->itemWithTitle(QStringLiteral("Delete"))->qAction()->trigger();
  EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/Other.xglayout")));
  // The grid follows at once and needs no turn of the run loop.
  EXPECT_EQ(chooser->collectionView()->numberOfItemsInSection(0), 1);
  EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/Broken.xglayout"))) << "the chooser leaves it alone";
  // The saved layout goes where the chooser reads it.
  EXPECT_EQ(c->documentViewController()->layoutsPathForDomain(), folder);
}

// A layout of as many panels as a paste may bring is a layout; one more is shown
// damaged and adds nothing, where it would have held the window for many seconds.
TEST_F(NewPageChooserTest, MyLayoutsLeaveOutALayoutOfMorePanelsThanAPasteMayBring) {
  const QString folder = ZCKAppDelegate::layoutsPathForDomain(ZCKUserDomainMask);
  ASSERT_TRUE(QDir().mkpath(folder));
  // Writes a property list with the given number of cells, each with the same small frame,
  // measured on a page of 1000 by 1000. The panels lie on top of one another, which does no harm:
  // only their number matters here.
  auto crowd = [](size_t cells) {
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>Cells</key><array>";
    const QByteArray cell = "<dict><key>Frame</key><string>{{10, 10}, {6, 8}}</string></dict>";
    for (size_t i = 0; i < cells; ++i) xml += cell;
    return xml + "</array><key>Normalized To</key><string>{1000, 1000}</string></dict></plist>";
  };
  // Taken from the constant itself, so the test stays on the boundary if the limit is changed.
  const size_t most = ZCKSmartCopyPaster::MaximumPastedElements;
  ASSERT_TRUE(FileManager::writeFileAtomically(folder + QStringLiteral("/Most.xglayout"), crowd(most)));
  // Differs from the file before by a single cell, so its being left out can only come from the
  // limit and not from the form of the file.
  ASSERT_TRUE(FileManager::writeFileAtomically(folder + QStringLiteral("/Crowd.xglayout"), crowd(most + 1)));
  ZKAWindowController* c = m_delegate->newDocument();
  ASSERT_TRUE(c);
  c->window()->makeKeyWindow();
  ZCKNewPageViewController* chooser = openChooser(c);
  ASSERT_TRUE(chooser);
  selectRow(chooser, QStringLiteral("My Layouts"));
  // One of the two files is listed. The lookups after it make sure that it is the one at the
  // limit.
  ASSERT_EQ(chooser->collectionView()->numberOfItemsInSection(0), 1);
  EXPECT_GE(indexOfLayout(chooser, QStringLiteral("Most")), 0);
  EXPECT_LT(indexOfLayout(chooser, QStringLiteral("Crowd")), 0);
}

}  // namespace
}  // namespace vg
