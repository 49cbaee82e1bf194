// The document window's life as a user meets it on Qt's offscreen platform: quitting
// with several changed documents, Save As with its choice of type, the Edit menu's Undo
// and Redo, save errors that name the file, and a window at rest doing nothing.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include "Application/ApplicationStartup.h"
#include "Application/Window/ZKAAppDelegate.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Templates/ZCKTemplateWindowController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Document/ZCKDocumentWarningsController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageFile.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageManager.h"
#include "Dozoruzidov/ZVFoundation/ZVStringAdditions.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Platform/UI/Application/Application.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Panels/SavePanel.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/PageFormat.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Menus/MenuItem.h"
#include "Integration/Application/DocumentWindowFixture.h"
#include "TestSupport.h"

namespace vg {
namespace {

// Drives document windows through the fixture's delegate and checks the outcome in the window, the
// document and the files on disk. Most tests act, turn the run loop once with runFor(0) so that
// queued work lands, and only then look. changedWindow supplies a document with an unsaved change,
// and answerSavePanel has to be armed before the action that opens the modal save panel. The
// application's delegate, the main menu and the user defaults are shared by the whole process, so
// what one test sets there can reach the next.
class WindowLifecycleTest : public test::DocumentWindowFixture {
 protected:
  // Returns null when no document could be made, so callers assert on the result first. The pasted
  // caption marks the document as changed and becomes the one element on its first page, which is
  // what the tests count after reading a saved file back.
  ZKAWindowController* changedWindow(const QString& caption) {
    ZKAWindowController* c = m_delegate->newDocument();
    if (!c) return nullptr;
    c->documentViewController()->insertCaptionFromPastedText(caption);
    RunLoop::runFor(0);
    return c;
  }
  // Fills in the save panel when it comes up: the name typed and the type chosen.
  static void answerSavePanel(const QString& path, int typeIndex, bool* seen, QStringList* filters) {
    // The panel runs its own event loop inside the action that opens it, so the answer has to be
    // queued beforehand; the zero timer then fires within that loop. The path and index are
    // copied, but seen and filters point at the caller's variables, which must live until the
    // timer has fired.
    QTimer::singleShot(0, [=] {
      // With no file dialog up, the function returns and leaves seen false, which the caller's
      // assertion turns into a clear failure.
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      *seen = true;
      *filters = dialog->nameFilters();
      // An index outside the list, such as -1, keeps the type the panel offers by itself.
      if (typeIndex >= 0 && typeIndex < filters->size()) dialog->selectNameFilter(filters->at(typeIndex));
      dialog->setDirectory(QFileInfo(path).absolutePath());
      dialog->selectFile(QFileInfo(path).fileName());
      // QFileDialog declares accept() protected, while it is public in QDialog. The call is
      // virtual, so the file dialog's own version still runs and checks the name.
      static_cast<QDialog*>(dialog)->accept();
    });
  }
};

TEST_F(WindowLifecycleTest, QuitWithTwoChangedDocumentsAsksForEachInTurnThenQuits) {
  // Quitting reaches the open documents through the application's delegate, so the one that owns
  // these windows has to be in place before terminate().
  Application::shared().setDelegate(m_delegate.get());
  ZKAWindowController* first = changedWindow(QStringLiteral("One"));
  ZKAWindowController* second = changedWindow(QStringLiteral("Two"));
  ASSERT_TRUE(first && second);
  bool terminated = false;
  // The block writes to a local variable by reference. The observer is therefore removed at the
  // end of the test, before a later notification could write to a variable that is gone.
  Ref<Object> observer = NotificationCenter::defaultCenter().addObserverForName(
      ApplicationWillTerminateNotification, nullptr, [&](const Notification&) { terminated = true; });

  // Cancel on the first sheet: nothing closes and the program goes on.
  Application::shared().terminate(nullptr);
  // Which document is asked first is left open. This check and the next together demand exactly
  // one sheet.
  ASSERT_TRUE(first->saveSheet() || second->saveSheet());
  EXPECT_FALSE(first->saveSheet() && second->saveSheet()) << "both documents asked at once";
  ZKAWindowController* asked = first->saveSheet() ? first : second;
  // The sheet's buttons go by index: 0 saves, 1 cancels and 2 discards the changes.
  asked->saveSheet()->buttonChosen(1);  // Cancel
  RunLoop::runFor(0);
  EXPECT_FALSE(terminated);
  EXPECT_FALSE(first->window()->isClosed() || second->window()->isClosed());

  // Quit again: Don't Save on the first, then the second asks, and the program quits.
  Application::shared().terminate(nullptr);
  // The cancelled quit left both documents changed, so the questions start over and either one may
  // come first again.
  asked = first->saveSheet() ? first : second;
  ZKAWindowController* other = asked == first ? second : first;
  ASSERT_TRUE(asked->saveSheet());
  EXPECT_FALSE(other->saveSheet());
  asked->saveSheet()->buttonChosen(2);  // Don't Save
  // The second document's sheet comes up only after the first window has closed, which takes a
  // turn of the run loop.
  RunLoop::runFor(0);
  EXPECT_TRUE(asked->window()->isClosed());
  ASSERT_TRUE(other->saveSheet()) << "the second changed document was not asked about";
  EXPECT_FALSE(terminated);
  const QString path = m_folder.file(QStringLiteral("Kept.vignora"));
  // An untitled document has no path, so Save has to ask for one. The chooser answers in place of
  // a panel and must be set before the button is pressed.
  other->setSavePathChooser([path] { return path; });
  other->saveSheet()->buttonChosen(0);  // Save
  // Quitting waits for the save to end, so one turn of the loop may not be enough. The wait ends
  // as soon as the notification arrives, or fails after ten seconds.
  ASSERT_TRUE(RunLoop::runUntil([&] { return terminated; }, 10000)) << "the program did not quit";
  EXPECT_TRUE(other->window()->isClosed());
  // Reading the file back shows that the save was complete before the program let go: the one
  // pasted caption is there.
  auto reread = make<ZKADocument>();
  ASSERT_TRUE(reread->readFromPath(path, ZCKArchiveUTIType));
  EXPECT_EQ(reread->comic()->pages().front()->elements().size(), 1u);
  reread->close();
  NotificationCenter::defaultCenter().removeObserver(observer.get());
}

TEST_F(WindowLifecycleTest, SaveAsOffersArchiveOrPackageAndAddsTheChosenTypesExtension) {
  ZKAWindowController* c = changedWindow(QStringLiteral("Panel one"));
  ASSERT_TRUE(c);
  struct Case {
    const char* typed;
    int typeIndex;
    const char* saved;
    QString type;
    bool folder;
  };
  // "Story" with type 0 gets the archive's extension and becomes a single file, and "Album" with
  // type 1 gets the package's and becomes a folder. "Typed.comicdoc" with type 0 stays as typed
  // and is saved as a package, because a known extension in the name wins over the type chosen in
  // the panel.
  for (const Case& k : {Case{"Story", 0, "Story.vignora", ZCKArchiveUTIType, false},
                        Case{"Album", 1, "Album.comicdoc", ZCKDocumentUTIType, true},
                        Case{"Typed.comicdoc", 0, "Typed.comicdoc", ZCKDocumentUTIType, true}}) {
    SCOPED_TRACE(k.typed);
    bool seen = false;
    QStringList filters;
    // Armed anew for each case, since the single-shot timer answers one panel only.
    answerSavePanel(m_folder.file(QString::fromUtf8(k.typed)), k.typeIndex, &seen, &filters);
    ASSERT_TRUE(c->performAction(QStringLiteral("saveDocumentAs:"), nullptr));
    ASSERT_TRUE(seen) << "no save panel";
    ASSERT_EQ(filters.size(), 2);
    EXPECT_TRUE(filters[0].contains(QStringLiteral("*.vignora")));
    EXPECT_TRUE(filters[1].contains(QStringLiteral("*.comicdoc")));
    // The action can return before the file is written, so the path, the type and the disk are
    // looked at only after the save has finished.
    c->zkaDocument()->waitForSaveToFinish();
    const QString saved = m_folder.file(QString::fromUtf8(k.saved));
    EXPECT_EQ(c->zkaDocument()->filePath(), saved);
    EXPECT_EQ(c->zkaDocument()->fileType(), k.type);
    // The two types differ on disk: the archive is one file, the package a directory.
    EXPECT_EQ(QFileInfo(saved).isDir(), k.folder);
    auto reread = make<ZKADocument>();
    ASSERT_TRUE(reread->readFromPath(saved, k.type));
    EXPECT_EQ(reread->comic()->pages().front()->elements().size(), 1u);
    reread->close();
  }
  // The File menu offers Save As with Ctrl+Shift+S.
  m_delegate->installMainMenu();
  MenuItem* saveAs = Menu::mainMenu()->itemWithTitle(QStringLiteral("File"))->submenu()->itemWithTitle(QStringLiteral("Save As…"));
  ASSERT_TRUE(saveAs);
  EXPECT_EQ(saveAs->actionName(), QStringLiteral("saveDocumentAs:"));
  // The capital letter carries the Shift; a lower-case s would mean plain Ctrl+S.
  EXPECT_EQ(saveAs->keyEquivalent(), QStringLiteral("S"));
}

TEST_F(WindowLifecycleTest, UndoAndRedoAreEnabledOnlyWithSomethingToDoAndNameTheAction) {
  Application::shared().setDelegate(m_delegate.get());
  m_delegate->installMainMenu();
  ZKAWindowController* c = m_delegate->newDocument();
  ASSERT_TRUE(c);
  // Menu commands find their target through the key window. Without one, Undo would have no
  // document to ask.
  c->window()->makeKeyWindow();
  Menu* edit = Menu::mainMenu()->itemWithTitle(QStringLiteral("Edit"))->submenu();
  Menu* page = Menu::mainMenu()->itemWithTitle(QStringLiteral("Page"))->submenu();
  // Both items are looked up while they still have their plain titles. Once the title reads "Undo
  // New Page", a search for "Undo" would not find it, so the pointers are kept.
  MenuItem* undo = edit->itemWithTitle(QStringLiteral("Undo"));
  MenuItem* redo = edit->itemWithTitle(QStringLiteral("Redo"));
  ASSERT_TRUE(undo && redo);
  // An item's title and enabled state are refreshed by update(), so it is called again before each
  // group of checks.
  edit->update();
  EXPECT_FALSE(undo->isEnabled());
  EXPECT_FALSE(redo->isEnabled());

  MenuItem* newPage = page->itemWithTitle(QStringLiteral("New Page"));
  ASSERT_TRUE(newPage);
  page->update();
  ASSERT_TRUE(newPage->isEnabled());
  // Triggers the Qt action behind the item, which is the way a real click comes in.
  newPage->qAction()->trigger();
  RunLoop::runFor(0);
  ASSERT_EQ(c->zkaDocument()->comic()->pages().size(), 2u);
  edit->update();
  EXPECT_TRUE(undo->isEnabled());
  EXPECT_EQ(undo->title(), QStringLiteral("Undo New Page"));
  EXPECT_FALSE(redo->isEnabled());
  undo->qAction()->trigger();
  RunLoop::runFor(0);
  EXPECT_EQ(c->zkaDocument()->comic()->pages().size(), 1u);
  edit->update();
  // The new page was the only change, so after undoing it nothing is left to undo and the title
  // falls back to the bare word.
  EXPECT_FALSE(undo->isEnabled());
  EXPECT_EQ(undo->title(), QStringLiteral("Undo"));
  EXPECT_TRUE(redo->isEnabled());
  EXPECT_EQ(redo->title(), QStringLiteral("Redo New Page"));
  // Through the menu's title too: the window's edited mark follows at once.
  EXPECT_FALSE(c->window()->isDocumentEdited());
  redo->qAction()->trigger();
  RunLoop::runFor(0);
  EXPECT_EQ(c->zkaDocument()->comic()->pages().size(), 2u);
  // Undoing the only change made the document unedited again; redoing it brings the page count
  // back from 1 to 2 and the edited mark with it.
  EXPECT_TRUE(c->window()->isDocumentEdited());
}

TEST_F(WindowLifecycleTest, ASaveThatFailsNamesTheDocumentAndTheFile) {
  ZKAWindowController* c = changedWindow(QStringLiteral("Lost?"));
  ASSERT_TRUE(c);
  // An ordinary file takes the name that the save path needs as a folder. Nothing can be created
  // below it, so the save fails whatever rights the user running the tests has.
  ASSERT_TRUE(FileManager::writeFileAtomically(m_folder.file(QStringLiteral("plain")), QByteArray("x")));
  c->setSavePathChooser([this] { return m_folder.file(QStringLiteral("plain/Story.vignora")); });
  // True says only that the action found someone to carry it out. The failure itself arrives
  // later, as the presented error.
  ASSERT_TRUE(c->performAction(QStringLiteral("saveDocument:"), nullptr));
  c->zkaDocument()->waitForSaveToFinish();
  RunLoop::runFor(0);
  // The document has never been saved, so it goes by "Untitled", while the file goes by the name
  // that was chosen for it.
  EXPECT_TRUE(c->lastPresentedError().contains(QStringLiteral("“Untitled”"))) << c->lastPresentedError().toStdString();
  EXPECT_TRUE(c->lastPresentedError().contains(QStringLiteral("“Story.vignora”"))) << c->lastPresentedError().toStdString();
  // A failed save must leave the document marked as changed, or closing it would drop the work
  // without a question.
  EXPECT_TRUE(c->zkaDocument()->isDocumentEdited());
}

TEST_F(WindowLifecycleTest, AWindowAtRestRunsNoTimers) {
  ZKAWindowController* c = m_delegate->newDocument();
  ASSERT_TRUE(c);
  // Layout and painting for the first showing come with exposure, so a count begun earlier would
  // take in that work.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(c->window()->widget()->windowHandle()));
  // The first appearance's work is done, however slowly the machine goes.
  ASSERT_TRUE(test::finishDeferredWork());
  // Gives short timers left over from the window's opening time to run out before the count
  // begins.
  QTest::qWait(400);
  // Count what the event loop hands out while nobody touches the window.
  struct Counter : QObject {
    int timers = 0;
    // Installed on the application object, the filter sees events for the objects of the main
    // thread before they are delivered. Returning false lets them go on, so the count does not
    // change how the window behaves.
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Timer) ++timers;
      return false;
    }
  } counter;
  qApp->installEventFilter(&counter);
  // The span has to be long enough for a repeating timer to show. One of 200 ms would tick three
  // times in 700 ms, over the limit of two below.
  QTest::qWait(700);
  qApp->removeEventFilter(&counter);
  // QTest::qWait's own deadline timer is the only one allowed to tick.
  EXPECT_LE(counter.timers, 2) << "a window at rest keeps waking up";
  // The title still follows a change at once.
  c->documentViewController()->insertCaptionFromPastedText(QStringLiteral("Now"));
  RunLoop::runFor(0);
  EXPECT_TRUE(c->window()->isDocumentEdited());
}

TEST_F(WindowLifecycleTest, MissingPicturesAreFoundAgainInTheChosenFolderAllAtOnce) {
  const QString moved = m_folder.file(QStringLiteral("moved"));
  ASSERT_TRUE(FileManager::createDirectory(moved, true));
  // The first warning names no picture file. It is the one that must survive when the others are
  // resolved.
  std::vector<DictionaryPtr> warnings = {
      makeDictionary({{QStringLiteral("type"), Value("Font")}, {QStringLiteral("description"), Value("Comic Sans replaced")}})};
  std::vector<Ref<ImageFile>> files;
  for (const char* name : {"sky.png", "sea.png"}) {
    // The folder "gone" is never made, so both files are missing from the start. The test keeps
    // its own references to see the new paths later.
    Ref<ImageFile> file = ImageFile::createWithPath(m_folder.file(QStringLiteral("gone/")) + QString::fromLatin1(name));
    files.push_back(file);
    warnings.push_back(makeDictionary({{QStringLiteral("type"), Value("Missing Image")},
                                       {QStringLiteral("description"), Value(name)},
                                       {ZCKWarningImageFileKey, Value(file)}}));
    // The content is no real picture, so finding a file again depends on its name and not on
    // decoding it.
    ASSERT_TRUE(FileManager::writeFileAtomically(moved + u'/' + QString::fromLatin1(name), QByteArray("png")));
  }
  Ref<ZCKDocumentWarningsController> controller = ZCKDocumentWarningsController::create(warnings, nullptr);
  ASSERT_TRUE(controller->resolveButton());
  EXPECT_EQ(controller->resolveButton()->title(), QStringLiteral("Find Image"));
  // A plain warning leaves the button off; a missing picture's turns it on.
  controller->table()->selectRowIndexes({0});
  // The rows follow the order of the warnings: row 0 is the plain one, rows 1 and 2 are sky.png
  // and sea.png.
  EXPECT_FALSE(controller->resolveButton()->isEnabled());
  controller->table()->selectRowIndexes({1});
  EXPECT_TRUE(controller->resolveButton()->isEnabled());

  // A folder without the pictures changes nothing.
  controller->resolveWarning(nullptr);
  // resolveWarning returns with the folder panel still up, and finish() later delivers the user's
  // answer.
  ASSERT_TRUE(controller->folderPanel() && controller->folderPanel()->dialog());
  // The pictures lie one level down, in "moved". That nothing is found from here also shows that
  // the search stays out of subfolders.
  controller->folderPanel()->dialog()->setDirectory(m_folder.path());
  controller->folderPanel()->dialog()->selectFile(m_folder.path());
  controller->folderPanel()->finish(ModalResponseOK);
  RunLoop::runFor(0);
  EXPECT_EQ(controller->warnings().size(), 3u);

  // The folder they are in now: both reconnected by one choice, the plain warning stays.
  controller->resolveWarning(nullptr);
  ASSERT_TRUE(controller->folderPanel());
  controller->folderPanel()->dialog()->setDirectory(moved);
  controller->folderPanel()->dialog()->selectFile(moved);
  // Only the row of sky.png was selected, yet the one choice brings back sea.png as well, leaving
  // 3 - 2 = 1 warning.
  controller->folderPanel()->finish(ModalResponseOK);
  RunLoop::runFor(0);
  ASSERT_EQ(controller->warnings().size(), 1u);
  EXPECT_EQ(controller->warnings()[0]->get(QStringLiteral("type")).string(), QStringLiteral("Font"));
  // The image files are changed in place, so anyone holding a reference sees the new path.
  EXPECT_EQ(files[0]->path(), moved + QStringLiteral("/sky.png"));
  EXPECT_EQ(files[1]->path(), moved + QStringLiteral("/sea.png"));
  controller->close();
}

// A document's pictures kept outside it that have gone are listed in a panel kept in
// front of the document's window; the folder they are in now brings them back.
TEST_F(WindowLifecycleTest, MissingPicturesOfADocumentAreListedAboveItsWindowAndBroughtBack) {
  ZKAWindowController* c = m_delegate->newDocument();
  ASSERT_TRUE(c);
  Comic* comic = c->zkaDocument()->comic();
  // With importing on, the comic would hold a copy of its own, and deleting the outside file would
  // leave nothing missing.
  comic->setImportImages(false);
  // Outside the temporary folders, whose pictures are always copied in: the home folder,
  // or the build tree where home itself lies in the temporary folder.
  const QString lasting = isTemporaryPath(QDir::homePath()) ? QDir::currentPath() : QDir::homePath();
  // Qt replaces the XXXXXX with letters that make the name unique, and deletes the folder with its
  // content when the object goes out of scope, so the home folder is left as it was.
  QTemporaryDir home(lasting + QStringLiteral("/.vignora-warnings-XXXXXX"));
  const QString gone = home.filePath(QStringLiteral("gone")), moved = home.filePath(QStringLiteral("moved"));
  QImage blue(40, 30, QImage::Format_RGB32);
  blue.fill(Qt::blue);
  ASSERT_TRUE(QDir().mkpath(gone) && QDir().mkpath(moved));
  ASSERT_TRUE(blue.save(gone + QStringLiteral("/blue.png")) && blue.save(moved + QStringLiteral("/blue.png")));
  // The picture has to exist while it is being tracked. It is removed right afterwards, which
  // leaves a known picture whose file is gone.
  Ref<ImageHandle> handle = comic->imageManager()->trackImageAtLocation(gone + QStringLiteral("/blue.png"));
  ASSERT_TRUE(handle);
  ASSERT_TRUE(FileManager::removeItem(gone + QStringLiteral("/blue.png")));

  c->showDocumentWarnings();
  Ref<ZCKDocumentWarningsController> warnings(dynamic_cast<ZCKDocumentWarningsController*>(c->documentWarningsController()));
  ASSERT_TRUE(warnings && warnings->isVisible());
  QWindow* panel = warnings->panel()->widget()->windowHandle();
  ASSERT_TRUE(panel);
  // The transient parent is what keeps the panel in front of the document's window. It is compared
  // with the top-level widget's handle, because an inner widget may have no native window of its
  // own.
  EXPECT_EQ(panel->transientParent(), c->window()->widget()->window()->windowHandle());
  ASSERT_EQ(warnings->warnings().size(), 1u);
  EXPECT_EQ(warnings->warnings()[0]->get(QStringLiteral("type")).string(), QStringLiteral("Missing Image"));
  EXPECT_EQ(warnings->warnings()[0]->get(QStringLiteral("description")).string(),
            QStringLiteral("blue.png not found in directory: %1").arg(gone));

  warnings->table()->selectRowIndexes({0});
  ASSERT_TRUE(warnings->resolveButton()->isEnabled());
  warnings->resolveWarning(nullptr);
  ASSERT_TRUE(warnings->folderPanel() && warnings->folderPanel()->dialog());
  warnings->folderPanel()->dialog()->setDirectory(moved);
  warnings->folderPanel()->dialog()->selectFile(moved);
  warnings->folderPanel()->finish(ModalResponseOK);
  RunLoop::runFor(0);
  EXPECT_TRUE(warnings->warnings().empty());
  ImageManager* images = comic->imageManager();
  // The ID stays the same and only the path behind it changes, so whatever refers to the picture
  // by ID needs no update.
  EXPECT_EQ(images->imagePathForID(handle->imageID()), moved + QStringLiteral("/blue.png"));
  Ref<ZVImage> image = images->imageForID(handle->imageID());
  ASSERT_TRUE(image);
  // A width of 40 shows that the picture was really loaded from the new place, beyond its path
  // being corrected.
  EXPECT_EQ(image->size().width, 40);
  EXPECT_TRUE(images->missingExternalImages().empty());
}

TEST_F(WindowLifecycleTest, TheDelegateLayersStartBaseFirstAndOpenWithoutSenderRunsFileNew) {
  EXPECT_EQ(ZVAppDelegate::appController(), m_delegate.get());
  EXPECT_EQ(m_delegate->documentTypes(), (QStringList{ZCKArchiveUTIType, ZCKDocumentUTIType}));
  m_delegate->installMainMenu();
  Menu* file = Menu::mainMenu()->itemWithTitle(QStringLiteral("File"))->submenu();
  // The launch step finds the item by its tag, so the title plays no part.
  Ref<MenuItem> doomed = MenuItem::create(QStringLiteral("Doomed"), QString());
  doomed->setTag(ZKARemovedAtLaunchMenuItemTag);
  file->addItem(doomed.get());
  // The delay is shared by all documents, so it is put back after the check. It is set to 5 first
  // so that the 30 found later must come from the launch step.
  const double delay = Document::autosavingDelay();
  Document::setAutosavingDelay(5);
  m_delegate->applicationWillFinishLaunching();
  EXPECT_EQ(Document::autosavingDelay(), 30);  // the comic kit's step
  EXPECT_EQ(file->itemWithTag(ZKARemovedAtLaunchMenuItemTag), nullptr);  // the program's
  Document::setAutosavingDelay(delay);
  // The user's page formats live in the program's own data folder.
  const QString formats = ZKAAppDelegate::pageFormatsPathForDomain(ZCKUserDomainMask);
  // Only the end of the path is compared, since the part before it depends on the user and the
  // system.
  EXPECT_TRUE(formats.endsWith(QStringLiteral("/zevrant LLC/Vignora/PageFormats.plist"))) << formats.toStdString();
  EXPECT_TRUE(ZCKAppDelegate::pageFormatsPathForDomain(ZCKUserDomainMask).endsWith(QStringLiteral("/PageFormats.plist")));
  EXPECT_TRUE(ZCKAppDelegate::layoutsPathForDomain(ZCKUserDomainMask).endsWith(QStringLiteral("/User Layouts")));

  // Open with no sender (the desktop asking without files) runs File New: the template
  // chooser, as the preferences say, and no open panel.
  Application::shared().setDelegate(m_delegate.get());
  EXPECT_TRUE(m_delegate->windowControllers().empty());
  // The chooser is one shared window. It is hidden again before the second half, where its staying
  // hidden is part of what is checked.
  Window* chooser = ZCKTemplateWindowController::sharedWindowController()->window();
  ASSERT_TRUE(objectPerformAction(m_delegate.get(), QStringLiteral("openDocument:"), nullptr));
  RunLoop::runFor(0);
  EXPECT_TRUE(chooser->isVisible());
  EXPECT_TRUE(m_delegate->windowControllers().empty());
  chooser->orderOut();
  // With the default template chosen in the preferences: the template, untitled.
  UserDefaults& defaults = UserDefaults::standardUserDefaults();
  defaults.setObjectForKey(Value(1), ZKANewDocumentTemplatePreference);
  ASSERT_TRUE(objectPerformAction(m_delegate.get(), QStringLiteral("openDocument:"), nullptr));
  ASSERT_EQ(m_delegate->windowControllers().size(), 1u);
  // The template opens as an untitled document without a path, so a later Save cannot write over
  // the template itself.
  EXPECT_TRUE(m_delegate->windowControllers().front()->zkaDocument()->filePath().isEmpty());
  EXPECT_FALSE(chooser->isVisible());
}

// File ▸ New with the default template chosen but its file gone: the reason is shown and
// no document is made.
TEST_F(WindowLifecycleTest, FileNewWithTheDefaultTemplateMissingSaysSoAndMakesNoDocument) {
  Application::shared().setDelegate(m_delegate.get());
  m_delegate->installMainMenu();
  UserDefaults& defaults = UserDefaults::standardUserDefaults();
  defaults.setObjectForKey(Value(1), ZKANewDocumentTemplatePreference);
  // The path lies in the test's own folder, where no such file is ever made.
  defaults.setObjectForKey(Value(m_folder.file(QStringLiteral("Gone.xgtemplate"))), ZKANewDocumentDefaultTemplatePreference);
  Menu* file = Menu::mainMenu()->itemWithTitle(QStringLiteral("File"))->submenu();
  file->update();
  MenuItem* fileNew = file->itemWithTitle(QStringLiteral("New"));
  ASSERT_TRUE(fileNew);
  // True means that the command was carried out, even though no document came of it; the reason is
  // in the presented error.
  ASSERT_TRUE(fileNew->performAction());
  RunLoop::runFor(0);
  EXPECT_TRUE(m_delegate->windowControllers().empty());
  // The controller's list is checked besides the windows, as a document left there without a
  // window would be out of the user's sight.
  EXPECT_TRUE(m_delegate->documentController()->documents().empty());
  EXPECT_FALSE(m_delegate->documentController()->lastPresentedError().isEmpty());
}

}  // namespace
}  // namespace vg
