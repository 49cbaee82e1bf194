// The program's document windows on Qt's offscreen platform: launch, the toolbar, the
// canvas showing the page, the save sheet, and copy and paste between windows; every
// test also checks the model or the saved file.
#include <QDirIterator>
#include <QFile>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTest>
#include <QWidget>
#include <QToolBar>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

#include "Application/AdminSettings.h"
#include "Application/ApplicationStartup.h"
#include "Application/Window/ZKAAppDelegate.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/View/ZCKComicView.h"
#include "Dozoruzidov/ZVAppKit/ScrollViews/ZVScrollView.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/PageFormat.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/ViewSettings.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleDef.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageManager.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Graphics/AffineTransform.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Sound/Sound.h"
#include "Application/Preferences/ZKAGeneralPreferencesViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/ArrangeTools/ZCKArrangeToolsWindowController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/ViewSettings.h"
#include "Platform/UI/Containers/SplitView.h"
#include "Platform/UI/Menus/MenuItem.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Exporting/ZCKExportersWindowController.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Controls/SegmentedControl.h"
#include "Platform/UI/Windows/ModalSession.h"
#include "Integration/Application/DocumentWindowFixture.h"
#include "TestSupport.h"

namespace vg {
namespace {

// Drives document windows through the calls that menus, toolbar segments, key presses and the
// close button end in, then compares the panes, the comic or the written file with what a user
// should get. Windows come from the fixture's m_delegate by launch, newDocument or openFile, and
// files go into its m_folder. Choosers set on a window stand in for file dialogs, and buttonChosen
// answers a save sheet, so nothing waits for a person. Work is often deferred, so a step is
// followed by settle or a turn of the run loop before its result is read.
class DocumentWindowTest : public test::DocumentWindowFixture {
 protected:


  // The canvas is brought up to date before the window is grabbed, so the picture shows the
  // present page. The whole window is taken, not the canvas alone, so a caller that looks up a
  // pixel must use window coordinates.
  QImage grab(ZKAWindowController* c, const QString& name) {
    c->comicViewController()->comicView()->displayIfNeeded();
    QImage image = c->window()->widget()->grab().toImage();
    // An unset and an empty variable count the same here: both send the picture to the test's
    // temporary folder. With a folder named in VG_UI_GRAB_DIR the pictures remain for a person to
    // look at after the run.
    QString folder = qEnvironmentVariableIsEmpty("VG_UI_GRAB_DIR") ? m_folder.path() : qEnvironmentVariable("VG_UI_GRAB_DIR");
    image.save(folder + QLatin1Char('/') + name);
    return image;
  }
  // Writes a one-caption comic to disk without opening a window and returns its path, so a test
  // can open a file that none of its windows made. The name is fixed, so two calls in one test
  // refer to the same file.
  QString savedStory() {
    QString path = m_folder.file(QStringLiteral("Story.vignora"));
    auto writer = make<ZKADocument>();
    writer->initUntitled();
    // The controller lives on the stack and serves only to insert the caption as a paste would. It
    // is declared after the writer, so it is destroyed first.
    ZCKBaseDocumentViewController dvc;
    dvc.setDocument(writer.get());
    dvc.insertCaptionFromPastedText(QStringLiteral("Once upon a time"));
    // An EXPECT, because googletest's ASSERT macros return without a value and so cannot be used
    // in a function that returns a path. The archive type makes a single file, where the document
    // type used in other tests makes a folder.
    EXPECT_TRUE(writer->saveToPath(path, ZCKArchiveUTIType, SaveOperationType::SaveAs));
    // The controller lets go of the document before it is closed, so it does not go on showing a
    // closed document until the end of the function.
    dvc.setDocument(nullptr);
    writer->close();
    return path;
  }
  // The window's deferred work done, and what it asked to be drawn drawn.
  static void settle() {
    // This wait counts delayed calls only. Repaints are Qt events and need the wait on the next
    // line as well.
    EXPECT_TRUE(test::finishDeferredWork());
    // qWait keeps processing Qt events for 50 ms, so paint and layout events posted by the
    // deferred work are delivered before the caller reads frames or pixels.
    QTest::qWait(50);
  }

};

TEST_F(DocumentWindowTest, LaunchWithoutFilesShowsOneWindowWithTheDefaultPageAndTheComicToolbar) {
  // An empty file list is a plain launch, for which the delegate opens one new document by itself.
  // The test takes that window from windowControllers instead of asking for one.
  m_delegate->applicationDidFinishLaunching({});
  ASSERT_EQ(m_delegate->windowControllers().size(), 1u);
  ZKAWindowController* c = m_delegate->windowControllers().front().get();
  // The pixel and visibility checks below need a window that is really on the screen platform, so
  // the test stops here if it does not get exposed.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(c->window()->widget()->windowHandle()));
  settle();
  EXPECT_EQ(c->toolbar()->identifier(), ZCKComicToolbarIdentifier);
  EXPECT_TRUE(c->toolbar()->itemIdentifiers().contains(QStringLiteral("ZCKSaveDocumentToolbarItemIdentifier")));
  EXPECT_EQ(c->window()->title(), c->zkaDocument()->displayName());
  ASSERT_TRUE(c->zkaDocument()->comic());
  EXPECT_EQ(c->zkaDocument()->comic()->pages().size(), 1u);

  ASSERT_TRUE(test::finishDeferredWork());  // the new comic's page fits the canvas after 0.1 s
  QTest::qWait(50);
  // Grabbed after the zoom to fit has run. A picture taken earlier would show the page at another
  // scale, and the pixel worked out below from the present transform would not match it.
  QImage shot = grab(c, QStringLiteral("document-window.png"));
  // The canvas's first appearance leaves the panes as the view settings say: a new
  // comic's empty script stays hidden.
  EXPECT_TRUE(c->documentViewController()->comicEditorIsVisible());
  EXPECT_FALSE(c->documentViewController()->scriptEditorIsVisible());
  EXPECT_TRUE(c->documentViewController()->inspectorIsVisible());
  // The toolbar's buttons stand in one strip above the canvas.
  QToolBar* bar = c->toolbar()->qToolBar();
  ASSERT_TRUE(bar && bar->isVisible());
  // A generous upper limit rather than an exact height, which depends on style and font. It
  // catches a bar that is laid out much taller than one strip.
  EXPECT_LE(bar->height(), 60);
  // The middle of the page is white paper on the canvas's grey.
  ZCKComicViewController* canvas = c->comicViewController();
  Rect page = c->zkaDocument()->comic()->pageRect();
  // The point goes through two conversions: from page 0 to the canvas, then to the pixels of the
  // window, because the picture covers the whole window. For a page of 600 by 800 the start is
  // {300, 400}, and zoom, scrolling and the bars above are added on the way.
  Point middle = canvas->convertPointFromPageAtIndex({page.size.width / 2, page.size.height / 2}, 0);
  Point pixel = PointApplyAffineTransform(middle, canvas->comicView()->transformToWindowPixels());
  QPoint at(int(pixel.x), int(pixel.y));
  // Stops the test when the middle of the page lies outside the picture, and prints where.
  // pixelColor has no valid colour to give for such a point, and the comparison with white would
  // hide the real cause.
  ASSERT_TRUE(shot.rect().contains(at)) << at.x() << "," << at.y();
  EXPECT_EQ(shot.pixelColor(at), QColor(Qt::white));
}

// The title a pane toggle's menu item gets, and whether it is enabled.
std::pair<QString, bool> validatedItem(ZKAWindowController* c, const char* action) {
  // The item stands in no menu and starts with the title "?". Validation has to replace it, so a
  // "?" in the result means that the window gave the action no title of its own.
  Ref<MenuItem> item = MenuItem::create(QStringLiteral("?"), QString::fromLatin1(action));
  const bool enabled = c->validateUserInterfaceItem(item->actionName(), item.get());
  return {item->title(), enabled};
}

// The pane state is followed through three places: the views, the view settings and the saved file
// read back into a second window. Actions go straight to the window controller, so no main menu is
// needed.
TEST_F(DocumentWindowTest, PanesShowAndHideByTheViewMenuAndReopenAsTheyWereSaved) {
  ZKAWindowController* c = m_delegate->newDocument();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(c->window()->widget()->windowHandle()));
  settle();
  ViewSettings* settings = c->zkaDocument()->comic()->viewSettings();
  // A new comic: inspector and element well shown, the empty script's editor hidden.
  EXPECT_TRUE(c->documentViewController()->inspectorIsVisible());
  EXPECT_TRUE(c->documentViewController()->elementWellIsVisible());
  EXPECT_FALSE(c->documentViewController()->scriptEditorIsVisible());
  EXPECT_TRUE(c->documentViewController()->comicEditorIsVisible());
  using Item = std::pair<QString, bool>;
  EXPECT_EQ(validatedItem(c, "toggleInspector:"), Item("Hide Inspector", true));
  EXPECT_EQ(validatedItem(c, "toggleScriptEditor:"), Item("Show Script Editor", true));
  // The only editor shown cannot be hidden.
  EXPECT_EQ(validatedItem(c, "toggleComicEditor:"), Item("Hide Comic Editor", false));

  // The width before any pane moves is the measure for the later check. It is read after settle,
  // when the first layout has been done.
  const double canvasWidth = c->comicViewController()->scrollView()->frame().size.width;
  // Four toggles from the known starting state: inspector and element well go from shown to
  // hidden, the script editor from hidden to shown, and the layout from stacked to side by side.
  // Had one started the other way round, its toggle would undo what the checks below expect.
  ASSERT_TRUE(c->performAction(QStringLiteral("toggleInspector:"), nullptr));
  ASSERT_TRUE(c->performAction(QStringLiteral("toggleElementWell:"), nullptr));
  ASSERT_TRUE(c->performAction(QStringLiteral("toggleScriptEditor:"), nullptr));
  ASSERT_TRUE(c->performAction(QStringLiteral("toggleEditingLayout:"), nullptr));
  settle();
  EXPECT_FALSE(c->documentViewController()->inspectorIsVisible());
  EXPECT_FALSE(c->documentViewController()->elementWellIsVisible());
  EXPECT_TRUE(c->documentViewController()->scriptEditorIsVisible());
  EXPECT_EQ(validatedItem(c, "toggleInspector:"), Item("Show Inspector", true));
  // The same item was disabled earlier, when the comic editor stood alone. With the script editor
  // now shown, hiding the comic editor still leaves one editor, so the command is allowed.
  EXPECT_EQ(validatedItem(c, "toggleComicEditor:"), Item("Hide Comic Editor", true));
  // Side by side: the comic editor on the left, the script editor beside it.
  SplitView* editors = c->documentViewController()->scriptComicSplitViewController()->splitView();
  EXPECT_TRUE(editors->isVertical());
  // The order of the split view items is the order on screen, first on the left or on top.
  // Comparing the first item's pointer therefore tells which editor leads, whatever the sizes are.
  EXPECT_EQ(c->documentViewController()->scriptComicSplitViewController()->splitViewItems().front().get(), c->documentViewController()->comicEditorSplitViewItem());
  EXPECT_LT(c->comicViewController()->scrollView()->frame().origin.x,
            c->documentViewController()->scriptEditorSplitViewItem()->viewController()->view()->frame().origin.x);
  // The canvas took the room of the hidden panes, less the script editor's.
  EXPECT_GT(c->comicViewController()->scrollView()->frame().size.width + 
            c->documentViewController()->scriptEditorSplitViewItem()->viewController()->view()->frame().size.width, canvasWidth);
  grab(c, QStringLiteral("panes-side-by-side.png"));
  // Recorded in the view settings, which the document saves.
  EXPECT_FALSE(settings->layoutsAndPhotosShown());
  // The four settings mirror the four toggles above. The inspector is kept under
  // layoutsAndPhotosShown, so that name has to be followed when the inspector's state is changed.
  EXPECT_FALSE(settings->elementsWellShown());
  EXPECT_TRUE(settings->scriptVisible());
  EXPECT_TRUE(settings->scriptVerticalLayout());

  const QString path = m_folder.file(QStringLiteral("Panes.vignora"));
  // The chooser answers in place of a save panel. It holds its own copy of the path, so it stays
  // valid however long the controller keeps it.
  c->setSavePathChooser([path] { return path; });
  ASSERT_TRUE(c->saveDocument());
  // Closed after a save, so there are no changes to ask about. The controller and the settings
  // pointer taken from its comic are not used from here on, since both belong to the closed
  // document.
  c->window()->close();
  settle();
  // The first window has to be closed by now. Opening a file that is still open returns its
  // existing window, and then nothing would have been read back from disk.
  ZKAWindowController* again = m_delegate->openFile(path);
  ASSERT_TRUE(again);
  settle();
  EXPECT_FALSE(again->documentViewController()->inspectorIsVisible());
  EXPECT_FALSE(again->documentViewController()->elementWellIsVisible());
  // The file recorded scriptVisible as true, yet the editor stays hidden: an empty script
  // outweighs the saved setting on opening. The layout has no such exception and comes back side
  // by side.
  EXPECT_FALSE(again->documentViewController()->scriptEditorIsVisible());  // its script is empty
  EXPECT_TRUE(again->documentViewController()->scriptComicSplitViewController()->splitView()->isVertical());
  EXPECT_TRUE(again->zkaDocument()->comic()->viewSettings()->scriptVerticalLayout());
  ASSERT_TRUE(again->performAction(QStringLiteral("toggleEditingLayout:"), nullptr));
  // Stacked: the script editor on top.
  EXPECT_EQ(again->documentViewController()->scriptComicSplitViewController()->splitViewItems().front().get(), again->documentViewController()->scriptEditorSplitViewItem());
  EXPECT_FALSE(again->zkaDocument()->comic()->viewSettings()->scriptVerticalLayout());
}

// Follows one tab index and one visibility flag through menu actions first and toolbar segments
// afterwards. Each step starts from the state the previous one left, so steps cannot be reordered
// or removed singly.
TEST_F(DocumentWindowTest, InspectorTabsCycleAndTheShownTabTogglesTheInspector) {
  ZKAWindowController* c = m_delegate->newDocument();
  TabView* tabs = c->documentViewController()->inspectorTabView();
  // The wrap-around checks below depend on exactly three tabs, with Images at 0 and Document at 2.
  // A tab added or moved changes the indexes expected further down.
  ASSERT_EQ(tabs->numberOfTabViewItems(), 3);
  ASSERT_EQ(tabs->indexOfSelectedTabViewItem(), 0);
  ASSERT_TRUE(c->documentViewController()->inspectorIsVisible());
  // The Images tab is shown: choosing it hides the inspector, choosing it again shows it.
  c->performAction(QStringLiteral("showImagesInspector:"), nullptr);
  EXPECT_FALSE(c->documentViewController()->inspectorIsVisible());
  EXPECT_FALSE(c->zkaDocument()->comic()->viewSettings()->layoutsAndPhotosShown());
  c->performAction(QStringLiteral("showImagesInspector:"), nullptr);
  EXPECT_TRUE(c->documentViewController()->inspectorIsVisible());
  // Another tab shows a hidden inspector on that tab.
  c->performAction(QStringLiteral("toggleInspector:"), nullptr);
  // The inspector was hidden by the toggle just before with tab 0 current, so this action has two
  // effects, showing it and moving to tab 2. From there next gives 0 and previous gives 2 again.
  c->performAction(QStringLiteral("showDocumentInspector:"), nullptr);
  EXPECT_TRUE(c->documentViewController()->inspectorIsVisible());
  EXPECT_EQ(tabs->indexOfSelectedTabViewItem(), 2);
  c->performAction(QStringLiteral("showInspectorNextTab:"), nullptr);
  EXPECT_EQ(tabs->indexOfSelectedTabViewItem(), 0);  // after the last, the first
  c->performAction(QStringLiteral("showInspectorPreviousTab:"), nullptr);
  EXPECT_EQ(tabs->indexOfSelectedTabViewItem(), 2);  // before the first, the last

  // The toolbar's segments do the same, and none looks selected while the inspector hides.
  ASSERT_TRUE(c->toolbar()->itemIdentifiers().contains(ZCKInspectorToolbarItemIdentifier));
  SegmentedControl* segments = c->documentViewController()->inspectorSegmentedControl();
  ASSERT_TRUE(segments);
  EXPECT_TRUE(segments->isSelectedForSegment(2));
  // Tab 2 is current, so a click on segment 0 only changes tabs and the inspector stays. The
  // second click on segment 0 meets the tab already shown and hides it, just as the menu action
  // does.
  segments->userClickedSegment(0);
  EXPECT_EQ(tabs->indexOfSelectedTabViewItem(), 0);
  EXPECT_TRUE(c->documentViewController()->inspectorIsVisible());
  segments->userClickedSegment(0);
  EXPECT_FALSE(c->documentViewController()->inspectorIsVisible());
  EXPECT_FALSE(c->zkaDocument()->comic()->viewSettings()->layoutsAndPhotosShown());
  // The tab view still has a current tab while the inspector is hidden, so the segments must
  // follow visibility as well as the tab index. The click after this loop brings the highlight
  // back on segment 0.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(segments->isSelectedForSegment(i)) << i;
  segments->userClickedSegment(0);
  EXPECT_TRUE(c->documentViewController()->inspectorIsVisible());
  EXPECT_TRUE(segments->isSelectedForSegment(0));
}

TEST_F(DocumentWindowTest, ArrangeToolsSendTheirSegmentsToTheMainWindow) {
  ZKAWindowController* c = m_delegate->newDocument();
  // The tools stand in a window of their own and act on the main window, so the document's window
  // has to be put in front before they are used.
  c->window()->makeKeyAndOrderFront();
  ZCKBaseDocumentViewController* dvc = c->documentViewController();
  dvc->insertCaptionFromPastedText(QStringLiteral("Below"));
  dvc->insertCaptionFromPastedText(QStringLiteral("Above"));
  Page* page = c->zkaDocument()->comic()->pages().front().get();
  ASSERT_EQ(page->elements().size(), 2u);
  // The page lists its elements from back to front: the caption inserted last is at the end of the
  // list and is drawn on top. The checks below read the stacking order from the two ends.
  Element* above = page->elements().back().get();
  // False replaces the selection, while true, as the grouping tests use it, adds to it. Only the
  // upper caption may be selected here, or both would be moved.
  dvc->selectElement(above, false);
  ASSERT_TRUE(c->performAction(QStringLiteral("showArrangeTools:"), nullptr));
  ZCKArrangeToolsWindowController* tools = ZCKArrangeToolsWindowController::sharedWindowController();
  ASSERT_TRUE(tools->window()->isVisible());
  // Segment 0 of Back/Front sends the selection to the back.
  tools->backFrontControl()->userClickedSegment(0);
  EXPECT_EQ(page->elements().front().get(), above);
  // Segment 1 moves the selection forward by one step. With two elements one step is enough to go
  // from the bottom to the top.
  tools->backwardForwardControl()->userClickedSegment(1);
  EXPECT_EQ(page->elements().back().get(), above);
  // A segment of another tag does nothing.
  tools->backFrontControl()->setTag(2, 1);
  tools->backFrontControl()->userClickedSegment(1);
  EXPECT_EQ(page->elements().back().get(), above);
  // The tools controller is shared by the whole program and outlives this test. The tag is put
  // back so that a later test finds the segment working as before.
  tools->backFrontControl()->setTag(1, 1);
  // The fixture closes document windows only, so the tools window is closed here.
  tools->window()->close();
}

// Checks both directions: a default changed from outside shows in the pane after a sync, and a
// click in the pane is written to the defaults. The defaults live in the fixture's own folder, so
// the user's settings are not touched.
TEST_F(DocumentWindowTest, TheGeneralPreferencesBindTheirDefaults) {
  m_delegate->showPreferences(nullptr);
  auto* pane = dynamic_cast<ZKAGeneralPreferencesViewController*>(m_delegate->generalPreferencesPane());
  ASSERT_TRUE(pane);
  // The program's own default template is named.
  EXPECT_EQ(pane->UseTemplateCheckbox()->title(), QStringLiteral("Use template: Blank (with Styles)"));
  EXPECT_TRUE(pane->UseTemplateCheckbox()->isEnabled());
  UserDefaults& defaults = UserDefaults::standardUserDefaults();
  // A template that is not there: none is named and the choice is not offered.
  defaults.setObjectForKey(Value(m_folder.file(QStringLiteral("Gone.xgtemplate"))), ZKANewDocumentDefaultTemplatePreference);
  // Works out the title and the enabled state anew from the stored path. The test calls it after
  // each change of the default, before it reads the checkbox.
  pane->syncUseTemplateTitle();
  EXPECT_EQ(pane->UseTemplateCheckbox()->title(), QStringLiteral("Use template: none installed"));
  EXPECT_FALSE(pane->UseTemplateCheckbox()->isEnabled());
  // A template of the user's own is named.
  const QString mine = m_folder.file(QStringLiteral("Mine.xgtemplate"));
  // A template is a folder, and an empty one is enough here, because the title needs only its
  // existence and name. Mine.xgtemplate is shown as "Mine", without the extension.
  ASSERT_TRUE(FileManager::createDirectory(mine, true));
  defaults.setObjectForKey(Value(mine), ZKANewDocumentDefaultTemplatePreference);
  pane->syncUseTemplateTitle();
  EXPECT_EQ(pane->UseTemplateCheckbox()->title(), QStringLiteral("Use template: Mine"));
  EXPECT_TRUE(pane->UseTemplateCheckbox()->isEnabled());
  EXPECT_EQ(pane->UseTemplateCheckbox()->state(), ControlStateValue::Off);
  // The box was checked to be off just before, so one click turns it on and has to store 1.
  pane->UseTemplateCheckbox()->performClick();
  EXPECT_EQ(defaults.integerForKey(ZKANewDocumentTemplatePreference), 1);
  // Sounds off mutes them at once.
  pane->playSoundsCheckbox()->performClick();
  EXPECT_FALSE(defaults.boolForKey(QStringLiteral("PlaySoundsPreference")));
  EXPECT_TRUE(Sound::isMuted());
  // Besides checking the way back, this leaves sounds on. Muting is held by the Sound class, not
  // by the window, and would otherwise carry over into later tests.
  pane->playSoundsCheckbox()->performClick();
  EXPECT_FALSE(Sound::isMuted());
  m_delegate->preferencesWindowController()->window()->close();
}

TEST_F(DocumentWindowTest, AScriptOnlyDocumentGetsTheScriptToolbarAndOnlyTheScriptEditor) {
  // A package whose comic was never started: a script and no index.
  const QString path = m_folder.file(QStringLiteral("Script.vignora"));
  {
    // The quickest way to a script without a comic is to save an ordinary new document and take
    // its index away. The inner block lets go of the writer before the window opens the same
    // package.
    auto writer = make<ZKADocument>();
    writer->initUntitled();
    // Saved as a folder package on purpose, since the index is then a file of its own that can be
    // removed. An archive would have to be repacked.
    ASSERT_TRUE(writer->saveToPath(path, ZCKDocumentUTIType, SaveOperationType::SaveAs));
    writer->close();
    ASSERT_TRUE(FileManager::removeItem(path + QStringLiteral("/index.xml.gz")));
  }
  ZKAWindowController* c = m_delegate->openFile(path);
  ASSERT_TRUE(c);
  // This is the condition for the whole test: the toolbar, the hidden panes and the disabled
  // commands below all follow from the document having no comic.
  ASSERT_FALSE(c->zkaDocument()->comic());
  settle();
  EXPECT_EQ(c->toolbar()->identifier(), ZCKScriptToolbarIdentifier);
  // Compares the whole list, so order, spaces and additions count as well as presence. A new item
  // in the script toolbar needs a new entry here.
  EXPECT_EQ(c->toolbar()->itemIdentifiers(),
            (QStringList{"ZCKSaveDocumentToolbarItemIdentifier", ToolbarPrintItemIdentifier, ToolbarFlexibleSpaceItemIdentifier,
                         "ZCKStartComicToolbarItemIdentifier", ToolbarFlexibleSpaceItemIdentifier,
                         "ZCKMakeLargerToolbarItemIdentifier", "ZCKMakeSmallerToolbarItemIdentifier",
                         ToolbarFlexibleSpaceItemIdentifier, "ZCKFormatScriptToolbarItemIdentifier"}));
  EXPECT_FALSE(c->documentViewController()->comicEditorIsVisible());
  EXPECT_FALSE(c->documentViewController()->elementWellIsVisible());
  EXPECT_TRUE(c->documentViewController()->scriptEditorIsVisible());
  EXPECT_EQ(c->documentViewController()->inspectorTabView()->numberOfTabViewItems(), 1);  // Format alone
  EXPECT_FALSE(validatedItem(c, "toggleElementWell:").second);
  EXPECT_FALSE(validatedItem(c, "showImagesInspector:").second);
  // Format shows or hides the inspector.
  const bool inspector = c->documentViewController()->inspectorIsVisible();
  ASSERT_TRUE(c->performAction(QStringLiteral("showFormatInspector:"), nullptr));
  EXPECT_NE(c->documentViewController()->inspectorIsVisible(), inspector);
  // Showing or hiding a pane is not an edit. If it were counted, closing a document that was
  // merely looked at would ask to save.
  EXPECT_FALSE(c->zkaDocument()->isDocumentEdited());
}

TEST_F(DocumentWindowTest, OpeningADocumentWithReadWarningsShowsThemAfterItsWindow) {
  // A package folder holding a link: the read ignores it with a warning.
  QString path = m_folder.file(QStringLiteral("Linked.vignora"));
  {
    auto writer = make<ZKADocument>();
    writer->initUntitled();
    ASSERT_TRUE(writer->saveToPath(path, ZCKDocumentUTIType, SaveOperationType::SaveAs));
    writer->close();
  }
  // QFile::link takes the target first and the link's name second, so "elsewhere" inside the
  // package points out to the temporary folder.
  ASSERT_TRUE(QFile::link(m_folder.path(), path + QStringLiteral("/elsewhere")));
  ZKAWindowController* c = m_delegate->openFile(path);
  ASSERT_TRUE(c);
  ASSERT_FALSE(c->zkaDocument()->loadWarnings().empty());
  // The test holds its own reference, so the controller is still there to be asked after its
  // window has closed. A plain pointer could be left dangling by the close below.
  Ref<ZVDocumentWarningsController> warnings(c->documentWarningsController());
  ASSERT_TRUE(warnings);
  EXPECT_TRUE(warnings->isVisible());
  EXPECT_TRUE(c->window()->isVisible());
  ASSERT_EQ(warnings->table()->numberOfRows(), 1);
  // Row 0 of the "type" column holds the kind of warning. The single row shows that one link gives
  // one warning.
  EXPECT_EQ(warnings->table()->value(warnings->table()->tableColumnWithIdentifier("type"), Value(0)), Value(QStringLiteral("Ignored Items")));
  // A clean document shows none; closing the window closes its panel.
  ZKAWindowController* clean = m_delegate->openFile(savedStory());
  ASSERT_TRUE(clean);
  EXPECT_EQ(clean->documentWarningsController(), nullptr);
  c->window()->close();
  EXPECT_FALSE(warnings->isVisible());
  // Hiding the panel is not enough: the controller must also let go of the objects it had loaded,
  // or they would stay as long as something refers to the controller.
  EXPECT_TRUE(warnings->topLevelObjects().empty());
}

TEST_F(DocumentWindowTest, LaunchWithAFileShowsThatComicAndOpeningItAgainBringsItsWindow) {
  QString path = savedStory();
  // The arguments hold the program's name, an option with its value, and a path. Only the path may
  // come out as a file: if "100" were taken for one too, the launch would try to open it.
  m_delegate->applicationDidFinishLaunching(ZKAAppDelegate::filesInArguments(
      {QStringLiteral("vignora"), QStringLiteral("-DefaultZoom"), QStringLiteral("100"), path}));
  ASSERT_EQ(m_delegate->windowControllers().size(), 1u);
  ZKAWindowController* c = m_delegate->windowControllers().front().get();
  EXPECT_EQ(c->window()->title(), QStringLiteral("Story"));
  EXPECT_FALSE(c->zkaDocument()->isDocumentEdited());
  EXPECT_EQ(c->zkaDocument()->comic()->pages().front()->elements().size(), 1u);
  // The same pointer must come back, which shows that the open document was found by its path and
  // not read a second time into another window.
  EXPECT_EQ(m_delegate->openFile(path), c);
  EXPECT_EQ(m_delegate->windowControllers().size(), 1u);
  // A file that cannot be read makes no window.
  QString broken = m_folder.file(QStringLiteral("Broken.vignora"));
  // The data starts with the ZIP signature, so it looks like an archive and fails only when it is
  // read further. The length is 4 signature bytes, a space and 6 letters, 11 in all.
  FileManager::writeFileAtomically(broken, QByteArray("PK\x03\x04 broken", 11));
  EXPECT_EQ(m_delegate->openFile(broken), nullptr);
  EXPECT_EQ(m_delegate->windowControllers().size(), 1u);
  // Counting documents as well as windows shows that the failed read left no half-open document
  // behind in the controller.
  EXPECT_EQ(m_delegate->documentController()->documents().size(), 1u);
}

TEST_F(DocumentWindowTest, QuitFromTheFileMenuAsksToSaveAChangedDocumentFirst) {
  // Quit is answered through the application's delegate, so it has to be set before the item is
  // validated and triggered.
  Application::shared().setDelegate(m_delegate.get());
  m_delegate->installMainMenu();
  ZKAWindowController* c = m_delegate->newDocument();
  ASSERT_TRUE(c);
  c->window()->makeKeyWindow();
  c->documentViewController()->insertCaptionFromPastedText(QStringLiteral("Meanwhile"));
  RunLoop::runFor(0);
  Menu* file = Menu::mainMenu()->itemWithTitle(QStringLiteral("File"))->submenu();
  MenuItem* quit = file->itemWithTitle(QStringLiteral("Quit"));
  ASSERT_TRUE(quit);
  EXPECT_EQ(quit->keyEquivalent(), "q");
  // Items are enabled or disabled when their menu is updated, as it would be on showing. Without
  // this call the next check would read an old state.
  file->update();
  EXPECT_TRUE(quit->isEnabled());
  // Triggers the Qt action behind the item, the same path a click takes, so the link between the
  // two is tested as well as the command.
  quit->qAction()->trigger();
  RunLoop::runFor(0);
  // The save sheet asks; the program goes on and nothing is lost.
  ASSERT_TRUE(c->saveSheet());
  EXPECT_FALSE(c->window()->isClosed());
  // The sheet's buttons are chosen by index, 0 for Save and 1 for Cancel. Cancelling must call off
  // the quit too, not just the closing of this window.
  c->saveSheet()->buttonChosen(1);  // Cancel
  settle();
  EXPECT_FALSE(c->window()->isClosed());
  EXPECT_TRUE(c->zkaDocument()->isDocumentEdited());
  EXPECT_EQ(c->zkaDocument()->comic()->pages().front()->elements().size(), 1u);
  Application::shared().setDelegate(nullptr);
  Menu::setMainMenu(nullptr);
}

// Takes one changed document through three attempts to close: cancelled, saved to an impossible
// place, and saved well. The first two must leave it open and still edited so that the next
// attempt can ask again.
TEST_F(DocumentWindowTest, ClosingWithChangesAsksAndCancelKeepsTheWindow) {
  ZKAWindowController* c = m_delegate->newDocument();
  ASSERT_TRUE(c);
  c->documentViewController()->insertCaptionFromPastedText(QStringLiteral("Meanwhile"));
  RunLoop::runFor(0);
  ASSERT_TRUE(c->zkaDocument()->isDocumentEdited());
  // performClose asks about changes first, as the close button does. The plain close used
  // elsewhere would not raise the sheet this test needs.
  c->window()->performClose();
  ASSERT_TRUE(c->saveSheet());
  EXPECT_FALSE(c->window()->isClosed());
  c->saveSheet()->buttonChosen(1);  // Cancel
  settle();
  EXPECT_FALSE(c->window()->isClosed());
  EXPECT_EQ(c->zkaDocument()->comic()->pages().front()->elements().size(), 1u);

  // Save into a folder that cannot exist: the error shows and the window stays.
  c->setSavePathChooser([this] { return m_folder.file(QStringLiteral("not-a-folder.txt/Story.vignora")); });
  FileManager::writeFileAtomically(m_folder.file(QStringLiteral("not-a-folder.txt")), QByteArray("x"));
  c->window()->performClose();
  ASSERT_TRUE(c->saveSheet());
  c->saveSheet()->buttonChosen(0);  // Save
  // The save runs on a worker: wait for it, however long a loaded machine makes it.
  c->zkaDocument()->waitForSaveToFinish();
  // The worker has ended, but its outcome is handled on the main thread. One turn of the loop lets
  // the window show the error, or in the last attempt close.
  RunLoop::runFor(0);
  EXPECT_FALSE(c->window()->isClosed());
  EXPECT_FALSE(c->lastPresentedError().isEmpty());
  // A failed save must not clear the change count. Otherwise the next attempt would close without
  // a sheet and the caption would be lost.
  EXPECT_TRUE(c->zkaDocument()->isDocumentEdited());

  // Save to a good place: the file holds the caption and the window closes.
  QString path = m_folder.file(QStringLiteral("Saved.vignora"));
  c->setSavePathChooser([path] { return path; });
  c->window()->performClose();
  ASSERT_TRUE(c->saveSheet());
  c->saveSheet()->buttonChosen(0);
  c->zkaDocument()->waitForSaveToFinish();
  RunLoop::runFor(0);
  EXPECT_TRUE(c->window()->isClosed());
  // A fresh document reads the file, so the check concerns what reached the disk and not what the
  // window's comic still held. The delegate does not know this document, so the test closes it
  // itself.
  auto reread = make<ZKADocument>();
  ASSERT_TRUE(reread->readFromPath(path, ZCKArchiveUTIType));
  EXPECT_EQ(reread->comic()->pages().front()->elements().size(), 1u);
  reread->close();
}

TEST_F(DocumentWindowTest, ClosingAgainWhileTheSheetsSaveRunsWaitsForItAndClosesOnce) {
  ZKAWindowController* c = m_delegate->newDocument();
  c->documentViewController()->insertCaptionFromPastedText(QStringLiteral("Meanwhile"));
  RunLoop::runFor(0);
  const QString path = m_folder.file(QStringLiteral("Saved.vignora"));
  c->setSavePathChooser([path] { return path; });
  c->window()->performClose();
  ASSERT_TRUE(c->saveSheet());
  c->saveSheet()->buttonChosen(0);  // Save: the file work goes to a worker
  // Asked before the loop turns again, so the save is still pending from the window's point of
  // view. If it had ended already, the second close would be an ordinary one and the test would
  // prove nothing.
  ASSERT_TRUE(c->zkaDocument()->isSaving());
  c->window()->performClose();      // before the save has ended
  // The second close raises no new sheet. It waits for the running save, and the window is closed
  // by the time performClose returns.
  EXPECT_FALSE(c->saveSheet());
  EXPECT_TRUE(c->window()->isClosed());
  // The first close was also waiting for the save, and its follow-up may still be queued. Letting
  // it run here shows that it copes with a window already closed.
  settle();
  auto reread = make<ZKADocument>();
  ASSERT_TRUE(reread->readFromPath(path, ZCKArchiveUTIType));
  EXPECT_EQ(reread->comic()->pages().front()->elements().size(), 1u);
  reread->close();
}

TEST_F(DocumentWindowTest, CopyInOneWindowPasteInAnotherBringsThePictures) {
  ZKAWindowController* first = m_delegate->newDocument();
  ZKAWindowController* second = m_delegate->newDocument();
  ASSERT_TRUE(first && second);
  Comic* comic = first->zkaDocument()->comic();
  // The test needs this photo at this fixed place. The handle belongs to the first comic's image
  // manager, so the second comic can get the picture only by way of the clipboard.
  Ref<ImageHandle> handle = comic->imageManager()->trackImageAtLocation(QStringLiteral("/work/shared/photos/astronaut.png"));
  ASSERT_TRUE(handle);
  comic->addImageHandleToPageAtPointResizeImageToFit(handle.get(), comic->pages().front().get(), {300, 300}, true);
  RunLoop::runFor(0);
  ASSERT_TRUE(first->performAction(QStringLiteral("selectAll:"), nullptr));
  EXPECT_TRUE(first->validateUserInterfaceItem(QStringLiteral("copy:"), nullptr));
  ASSERT_TRUE(first->performAction(QStringLiteral("copy:"), nullptr));
  // The copy is on the system clipboard, for other windows and programs.
  ASSERT_TRUE(QGuiApplication::clipboard()->mimeData());
  EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("application/x-vignora.ZCKElementPboardType")));
  ASSERT_TRUE(second->performAction(QStringLiteral("paste:"), nullptr));
  RunLoop::runFor(0);
  ASSERT_EQ(second->zkaDocument()->comic()->pages().front()->elements().size(), 1u);
  QString path = m_folder.file(QStringLiteral("Second.vignora"));
  // Saved as a folder package so that the picture can be found as a file under Images. An archive
  // would have to be unpacked first.
  ASSERT_TRUE(second->zkaDocument()->saveToPath(path, ZCKDocumentUTIType, SaveOperationType::SaveAs));
  QDirIterator pictures(path + QStringLiteral("/Images"), QDir::Files);
  ASSERT_TRUE(pictures.hasNext());
  // Compares the files byte for byte: the picture must travel as its original data, not redrawn or
  // encoded again.
  EXPECT_EQ(*FileManager::readFile(pictures.next()), *FileManager::readFile(QStringLiteral("/work/shared/photos/astronaut.png")));
  grab(second, QStringLiteral("pasted-picture.png"));

  // Another program's data on the clipboard: its text becomes a caption, HTML alone nothing.
  QMimeData* html = new QMimeData;
  html->setHtml(QStringLiteral("<b>bold</b>"));
  // The clipboard takes ownership of the data object, so the test must not delete it. This also
  // replaces the copied elements, so the next paste finds HTML alone.
  QGuiApplication::clipboard()->setMimeData(html);
  // The count runs for the whole program, so it is read before the paste and compared with one
  // more afterwards instead of with a fixed number.
  const uint64_t beeps = Sound::beepCount();
  ASSERT_TRUE(second->performAction(QStringLiteral("paste:"), nullptr));
  EXPECT_EQ(second->zkaDocument()->comic()->pages().front()->elements().size(), 1u);
  EXPECT_EQ(Sound::beepCount(), beeps + 1);  // the platform's beep says nothing was pasted
  QGuiApplication::clipboard()->setText(QStringLiteral("Meanwhile, elsewhere"));
  ASSERT_TRUE(second->performAction(QStringLiteral("paste:"), nullptr));
  EXPECT_EQ(second->zkaDocument()->comic()->pages().front()->elements().size(), 2u);
}

TEST_F(DocumentWindowTest, GroupIsValidatedThroughTheWindow) {
  ZKAWindowController* c = m_delegate->newDocument();
  ZCKBaseDocumentViewController* dvc = c->documentViewController();
  dvc->insertCaptionFromPastedText(QStringLiteral("One"));
  EXPECT_FALSE(c->validateUserInterfaceItem(QStringLiteral("group:"), nullptr));
  // An inserted caption becomes the selection, which is how the test gets hold of it. Inserting
  // the second one moves the selection on, so the first has to be added back.
  Element* one = dvc->selectedElements().front();
  dvc->insertCaptionFromPastedText(QStringLiteral("Two"));
  dvc->selectElement(one, true);
  EXPECT_TRUE(c->validateUserInterfaceItem(QStringLiteral("group:"), nullptr));
  ASSERT_TRUE(c->performAction(QStringLiteral("group:"), nullptr));
  // Two captions go in and one element is left on the page, the group that now holds them.
  EXPECT_EQ(c->zkaDocument()->comic()->pages().front()->elements().size(), 1u);
}

TEST_F(DocumentWindowTest, MainMenuCommandsReachTheKeyWindowAndTheDelegate) {
  m_delegate->installMainMenu();
  Application::shared().setDelegate(m_delegate.get());
  ASSERT_TRUE(Menu::mainMenu());
  // Sent with no target, so the application has to find who answers. There is no window yet, and
  // the command reaches the delegate. The later ones, delete: and undo:, go to the key window.
  ASSERT_TRUE(Application::shared().sendAction(QStringLiteral("newDocument:"), nullptr, nullptr));
  ASSERT_EQ(m_delegate->windowControllers().size(), 1u);
  ZKAWindowController* c = m_delegate->windowControllers().front().get();
  c->window()->makeKeyWindow();
  c->documentViewController()->insertCaptionFromPastedText(QStringLiteral("Meanwhile"));
  RunLoop::runFor(0);
  // Command-A, then Delete, then Command-Z, as the menu sends them.
  Ref<Event> selectAll = Event::keyEvent(EventType::KeyDown, ModifierCommand, c->window(), QStringLiteral("a"),
                                         QStringLiteral("a"), false, 1);
  // The menu finds the item by its key and modifier and performs it. True means that an item took
  // the key, and the selection below shows that it was the right one.
  EXPECT_TRUE(Menu::mainMenu()->performKeyEquivalent(*selectAll));
  EXPECT_EQ(c->documentViewController()->selectedElements().size(), 1u);
  ASSERT_TRUE(Application::shared().sendAction(QStringLiteral("delete:"), nullptr, nullptr));
  RunLoop::runFor(0);
  EXPECT_TRUE(c->zkaDocument()->comic()->pages().front()->elements().empty());
  ASSERT_TRUE(Application::shared().sendAction(QStringLiteral("undo:"), nullptr, nullptr));
  // Undo must take back the delete alone, so the count goes from 0 to 1. If the insert were undone
  // in the same step, the page would stay empty.
  EXPECT_EQ(c->zkaDocument()->comic()->pages().front()->elements().size(), 1u);
  Application::shared().setDelegate(nullptr);
  Menu::setMainMenu(nullptr);
}

TEST_F(DocumentWindowTest, TheMenuBarShowsTheMainMenuValidatedForTheWindow) {
  m_delegate->installMainMenu();
  ZKAWindowController* c = m_delegate->newDocument();
  c->window()->makeKeyWindow();
  QMenuBar* bar = c->menuBar();
  ASSERT_TRUE(bar);
  QStringList titles;
  for (QAction* action : bar->actions()) titles << action->text();
  EXPECT_EQ(titles, (QStringList{"File", "Edit", "Arrange", "Insert", "Page", "View", "Format", "Help"}));

  Menu* arrange = Menu::mainMenu()->itemWithTitle(QStringLiteral("Arrange"))->submenu();
  // An item whose action nothing in the window answers.
  MenuItem* stray = arrange->addItem(QStringLiteral("Stray"), QStringLiteral("noSuchCommand:"));
  MenuItem* group = arrange->itemWithTitle(QStringLiteral("Group"));
  ZCKBaseDocumentViewController* dvc = c->documentViewController();
  dvc->insertCaptionFromPastedText(QStringLiteral("One"));
  Element* one = dvc->selectedElements().front();
  arrange->update();
  EXPECT_FALSE(stray->isEnabled());
  // The window answers printing and page setup.
  Menu* file = Menu::mainMenu()->itemWithTitle(QStringLiteral("File"))->submenu();
  file->update();
  EXPECT_TRUE(file->itemWithTitle(QStringLiteral("Print…"))->isEnabled());
  EXPECT_TRUE(file->itemWithTitle(QStringLiteral("Page Setup…"))->isEnabled());
  EXPECT_FALSE(group->isEnabled());
  // The menu item and its Qt action each have an enabled state. The user sees the Qt one, so both
  // are checked to show that they agree.
  EXPECT_FALSE(group->qAction()->isEnabled());
  dvc->insertCaptionFromPastedText(QStringLiteral("Two"));
  dvc->selectElement(one, true);
  // What showing the menu does.
  arrange->qMenu()->popup(QPoint(0, 0));
  // No update is called here: popup shows the menu and returns at once, and showing it must
  // validate the items by itself. Group turns enabled as two captions are now selected, while the
  // stray item stays disabled.
  EXPECT_TRUE(group->isEnabled());
  EXPECT_TRUE(group->qAction()->isEnabled());
  EXPECT_FALSE(stray->isEnabled());
  arrange->qMenu()->hide();
  // A Qt action that is disabled ignores trigger, so this depends on the enabled state checked
  // above.
  group->qAction()->trigger();
  RunLoop::runFor(0);
  EXPECT_EQ(c->zkaDocument()->comic()->pages().front()->elements().size(), 1u);

  // The canvas starts below the menu bar and the toolbar.
  c->window()->widget()->resize(900, 640);
  RunLoop::runFor(0);
  QWidget* canvas = c->comicViewController()->scrollView()->widget();
  // The canvas's top edge is mapped into the window and must lie at or below both bars together.
  // With bars of 22 and 40 that would be 62 or more. The resize before it makes the layout run
  // anew.
  EXPECT_GE(canvas->mapTo(c->window()->widget(), QPoint(0, 0)).y(), bar->height() + c->toolbar()->qToolBar()->height());
  grab(c, QStringLiteral("window-with-menu-bar.png"));
  arrange->removeItem(stray);

  // The page display items carry a check mark for the current mode.
  Menu* page = Menu::mainMenu()->itemWithTitle(QStringLiteral("Page"))->submenu();
  MenuItem* two = page->itemWithTitle(QStringLiteral("Two Pages"));
  MenuItem* single = page->itemWithTitle(QStringLiteral("Single Page"));
  page->update();
  EXPECT_EQ(single->state(), ControlStateValue::On);
  EXPECT_EQ(two->state(), ControlStateValue::Off);
  ASSERT_TRUE(two->performAction());
  // The check marks are worked out on update, so the menu has to be updated again after the
  // command. The two modes exclude each other, and both items must have changed.
  page->update();
  EXPECT_EQ(single->state(), ControlStateValue::Off);
  EXPECT_EQ(two->state(), ControlStateValue::On);

  // The grid items show the document's settings; choosing one toggles it.
  Menu* view = Menu::mainMenu()->itemWithTitle(QStringLiteral("View"))->submenu();
  MenuItem* grid = view->itemWithTitle(QStringLiteral("Show Grid"));
  MenuItem* snap = view->itemWithTitle(QStringLiteral("Snap to Grid"));
  ViewSettings* settings = c->zkaDocument()->comic()->viewSettings();
  view->update();
  EXPECT_EQ(grid->state(), ControlStateValue::Off);
  EXPECT_TRUE(grid->isEnabled());
  ASSERT_TRUE(grid->performAction());
  EXPECT_TRUE(settings->showGrid());
  // Set in the model and not through the menu, so the check mark below shows that the item reads
  // the document's setting and keeps no state of its own. The grid item is tested the other way,
  // from command to setting.
  settings->setSnapToGrid(true);
  view->update();
  EXPECT_EQ(grid->state(), ControlStateValue::On);
  EXPECT_EQ(snap->state(), ControlStateValue::On);
  MenuItem* find = Menu::mainMenu()->itemWithTitle(QStringLiteral("Edit"))->submenu()->itemWithTitle(QStringLiteral("Find"));
  EXPECT_TRUE(find && find->submenu() && find->submenu()->itemWithTitle(QStringLiteral("Find…")));
  Menu::setMainMenu(nullptr);
}

TEST_F(DocumentWindowTest, ExportMenuItemsOpenTheExportSheetWithTheirExporter) {
  m_delegate->installMainMenu();
  // The exporter menu is kept for the whole program, so what an earlier test left is cleared
  // before this window and its menu are used.
  ZCKDocumentViewController::resetExporterMenuForTesting();
  ZKAWindowController* c = m_delegate->newDocument();
  c->window()->makeKeyWindow();
  Menu* file = Menu::mainMenu()->itemAtIndex(0)->submenu();
  Menu* exports = file->itemWithTag(999)->submenu();
  ASSERT_TRUE(exports);
  // Finds an exporter's item by the class name it carries, so titles and order may change. A name
  // not in the menu gives null, which the ASSERT below turns into a clear failure.
  auto itemFor = [&](const char* className) -> MenuItem* {
    int index = exports->indexOfItemWithRepresentedObject(Value(QString::fromLatin1(className)));
    return index < 0 ? nullptr : exports->itemAtIndex(index);
  };
  MenuItem* images = itemFor("ZCKImageFile_Exporter");
  ASSERT_TRUE(images && itemFor("ZCKPDF_Exporter"));
  EXPECT_EQ(images->actionName(), QStringLiteral("exportDocument:"));
  // Looked up anew at each use, because cancelling removes the controller. The cast of a null
  // pointer is null, so the same call also serves to check that the sheet has gone.
  auto sheet = [&] { return dynamic_cast<ZCKExportersWindowController*>(c->documentViewController()->exportersController()); };
  struct Case {
    std::function<bool()> open;
    int segment;
  };
  // Two ways to the same sheet: the image exporter's menu item opens it on its own segment, 1, and
  // the toolbar's command, which names no exporter, on segment 0. The second round also shows that
  // the sheet can be opened again after a cancel.
  for (const Case& k : {Case{[&] { return images->performAction(); }, 1},
                        Case{[&] { return c->performAction(QStringLiteral("exportDocumentFromToolbar:"), nullptr); }, 0}}) {
    ASSERT_TRUE(k.open());
    ASSERT_TRUE(sheet());
    EXPECT_EQ(sheet()->exportersSegmentedControl()->selectedSegment(), k.segment);
    EXPECT_EQ(sheet()->exportersSegmentedControl()->segmentCount(), 4);
    EXPECT_EQ(attachedSheet(c->window()), sheet()->window());
    // The sheet proposes the document's name without its last extension: Story.vignora gives
    // "Story", and a name without a dot stays as it is.
    EXPECT_EQ(sheet()->displayName(), QFileInfo(c->zkaDocument()->displayName()).completeBaseName());
    sheet()->cancelButton()->performClick();
    EXPECT_FALSE(sheet());
    EXPECT_FALSE(attachedSheet(c->window()));
  }
  Menu::setMainMenu(nullptr);
}

TEST_F(DocumentWindowTest, ImportStylesAddsTheOtherComicsStylesUndoably) {
  ZKAWindowController* source = m_delegate->newDocument();
  ZCKBaseDocumentViewController* sdvc = source->documentViewController();
  sdvc->insertCaptionFromPastedText(QStringLiteral("Styled"));
  RunLoop::runFor(0);
  Element* caption = sdvc->selectedElements().front();
  // The value marks the style: 0.4 has to go from the caption into the new style, through the
  // saved file and into the other comic, where it is compared again.
  caption->setValueForKey(Value(0.4), QStringLiteral("fill_opacity"));
  RunLoop::runFor(0);
  ASSERT_TRUE(sdvc->performAction(QStringLiteral("addStyle:")));
  const QString styleName = caption->styleDef()->name();
  const QString type = caption->styleType();
  const QString path = m_folder.file(QStringLiteral("Styles.vignora"));
  source->setSavePathChooser([path] { return path; });
  // The import reads a file and not the other window, so the style must be on disk before it
  // starts.
  ASSERT_TRUE(source->saveDocument());

  ZKAWindowController* c = m_delegate->newDocument();
  Comic* comic = c->zkaDocument()->comic();
  // The new comic must not already have a style of this name and type, or finding one after the
  // import would prove nothing.
  ASSERT_FALSE(comic->stylesheet()->styleWithNameType(styleName, type));
  c->documentViewController()->setStyleSourceChooser([path] { return path; });
  ASSERT_TRUE(c->performAction(QStringLiteral("importStyles:"), nullptr));
  StyleDef* imported = comic->stylesheet()->styleWithNameType(styleName, type);
  ASSERT_TRUE(imported);
  EXPECT_DOUBLE_EQ(imported->valueForKey(QStringLiteral("fill_opacity")).toDouble(), 0.4);
  RunLoop::runFor(0);
  ASSERT_TRUE(c->performAction(QStringLiteral("undo:"), nullptr));
  // The whole import must be a single undo step. The imported pointer is not used after it, since
  // the style has left the stylesheet.
  EXPECT_FALSE(comic->stylesheet()->styleWithNameType(styleName, type));

  // Something that is no document imports nothing and says why.
  QFile junk(m_folder.file(QStringLiteral("junk.vignora")));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("PK\x03\x04 not really");
  // Closing writes out what QFile still buffers, so the import meets the complete junk data and
  // not an empty file.
  junk.close();
  Ref<Error> error;
  EXPECT_FALSE(c->documentViewController()->importStylesFromURL(junk.fileName(), &error));
  EXPECT_TRUE(error);
}

TEST_F(DocumentWindowTest, TheCanvasFollowsTheRulerAndCentringDefaults) {
  ZKAWindowController* c = m_delegate->newDocument();
  ZVRulerView* ruler = c->comicViewController()->scrollView()->horizontalRulerView();
  ASSERT_TRUE(ruler);
  UserDefaults& defaults = UserDefaults::standardUserDefaults();
  defaults.setObjectForKey(Value(3), QStringLiteral("PageSizeUnitsPreference"));
  defaults.setObjectForKey(Value(true), QStringLiteral("CenteredRulerOriginPreference"));
  defaults.setObjectForKey(Value(false), QStringLiteral("CenteredComicPreference"));
  // The window reacts to changed defaults in the run loop, so one turn brings all three changes to
  // the canvas. Units value 3 shows as "Points".
  RunLoop::runFor(0);
  EXPECT_EQ(ruler->measurementUnits(), QStringLiteral("Points"));
  EXPECT_TRUE(ruler->centeredOrigin());
  EXPECT_FALSE(c->comicViewController()->centerComic());
  // An unknown units value leaves the units alone.
  defaults.setObjectForKey(Value(9), QStringLiteral("PageSizeUnitsPreference"));
  defaults.setObjectForKey(Value(true), QStringLiteral("CenteredComicPreference"));
  RunLoop::runFor(0);
  EXPECT_EQ(ruler->measurementUnits(), QStringLiteral("Points"));
  // Changed together with the unknown units value, this default shows that the window did take in
  // the new defaults. "Points" above therefore means that 9 was ignored, not that the change had
  // yet to arrive.
  EXPECT_TRUE(c->comicViewController()->centerComic());
}

}  // namespace
}  // namespace vg
