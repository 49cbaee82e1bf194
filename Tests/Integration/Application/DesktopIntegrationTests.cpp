// The program on the desktop, through the real paths: the administrator's
// "DefaultToArchive" setting deciding what File Save writes, and opened or saved
// documents joining the Open Recent menu (the user defaults' list) and the desktop's
// shared recently-used.xbel, which is read with care and never spoilt.
#include <sys/stat.h>

#include <QApplication>
#include <QFileDialog>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "Application/AdminSettings.h"
#include "Application/ApplicationStartup.h"
#include "Application/Window/ZKAAppDelegate.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Selection/ZCKBaseDocumentViewController.h"
#include "Platform/Foundation/Documents/RecentDocuments.h"
#include "Platform/Foundation/Documents/RecentlyUsedBookmarks.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UI/Application/Application.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Menus/MenuItem.h"
#include "Integration/Application/DocumentWindowFixture.h"
#include "TestSupport.h"

namespace vg {
namespace {

class DesktopIntegrationTest : public test::DocumentWindowFixture {
 protected:
  void SetUp() override {
    m_previousData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", m_data.path().toUtf8());
    DocumentWindowFixture::SetUp();
  }
  void TearDown() override {
    DocumentWindowFixture::TearDown();
    setAdminPreferences(nullptr);
    qputenv("XDG_DATA_HOME", m_previousData);
  }
  QString xbel() const { return m_data.file(QStringLiteral("recently-used.xbel")); }
  // Starts the program again, as a user would, with the user's choice of packages and
  // the administrator's settings file when there are settings.
  void restartPreferringPackages(const DictionaryPtr& adminSettings) {
    if (adminSettings) {
      const QString folder = m_folder.file(QStringLiteral("etc/zevrant LLC/Vignora"));
      ASSERT_TRUE(FileManager::createDirectory(folder, true));
      ASSERT_TRUE(FileManager::writeFileAtomically(
          folder + QStringLiteral("/Admin Settings.plist"),
          PropertyListSerialization::dataWithPropertyList(Value(adminSettings), PropertyListFormat::XML)));
    }
    m_delegate = ZKAAppDelegate::createWithDocumentController(startApplication(
        {QStringLiteral("vignora"), QStringLiteral("-NewDocumentSaveAsPackage"), QStringLiteral("YES")}));
  }
  MenuItem* fileItem(const QString& title) const {
    return Menu::mainMenu()->itemWithTitle(QStringLiteral("File"))->submenu()->itemWithTitle(title);
  }
  // The Open Recent submenu as it would show now.
  Menu* openRecent() const {
    Menu* menu = Menu::mainMenu()->itemWithTitle(QStringLiteral("File"))->submenu()->itemWithTag(ZKAOpenRecentMenuItemTag)->submenu();
    menu->update(false);
    return menu;
  }
  // Types a name into the save panel when it comes up, keeping the type it offers.
  static void answerSavePanel(const QString& path, bool* seen) {
    QTimer::singleShot(0, [=] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      *seen = true;
      dialog->setDirectory(QFileInfo(path).absolutePath());
      dialog->selectFile(QFileInfo(path).fileName());
      static_cast<QDialog*>(dialog)->accept();
    });
  }
  // A changed new comic saved with File Save, the name typed without an extension.
  QString saveNewComicWithFileSave(const QString& name) {
    m_delegate->installMainMenu();
    ZKAWindowController* c = m_delegate->newDocument();
    EXPECT_TRUE(c);
    if (!c) return {};
    c->documentViewController()->insertCaptionFromPastedText(QStringLiteral("Saved"));
    c->window()->makeKeyWindow();
    bool seen = false;
    answerSavePanel(m_folder.file(name), &seen);
    EXPECT_TRUE(fileItem(QStringLiteral("Save"))->performAction());
    EXPECT_TRUE(seen) << "no save panel";
    c->zkaDocument()->waitForSaveToFinish();
    RunLoop::runFor(0);
    return c->zkaDocument()->filePath();
  }

  test::TemporaryFolder m_data;
  QByteArray m_previousData;
};

TEST_F(DesktopIntegrationTest, DefaultToArchiveMakesFileSaveWriteAnArchive) {
  // Without the setting the user's choice stands: a package folder.
  restartPreferringPackages(nullptr);
  const QString package = saveNewComicWithFileSave(QStringLiteral("Mine"));
  EXPECT_EQ(package, m_folder.file(QStringLiteral("Mine.comicdoc")));
  EXPECT_TRUE(QFileInfo(package).isDir());

  restartPreferringPackages(makeDictionary({{ZKAAdminDefaultToArchiveKey, true}}));
  const QString archive = saveNewComicWithFileSave(QStringLiteral("Theirs"));
  EXPECT_EQ(archive, m_folder.file(QStringLiteral("Theirs.vignora")));
  ASSERT_TRUE(QFileInfo(archive).isFile());

  // Opened again and changed, File Save keeps it an archive: the setting wins over the
  // user's packages for documents read from archives too.
  for (const Ref<ZKAWindowController>& c : std::vector<Ref<ZKAWindowController>>(m_delegate->windowControllers()))
    c->window()->close();
  RunLoop::runFor(0);
  ZKAWindowController* reopened = m_delegate->openFile(archive);
  ASSERT_TRUE(reopened);
  EXPECT_EQ(reopened->zkaDocument()->fileType(), ZCKArchiveUTIType);
  reopened->documentViewController()->insertCaptionFromPastedText(QStringLiteral("Again"));
  reopened->window()->makeKeyWindow();
  ASSERT_TRUE(fileItem(QStringLiteral("Save"))->performAction());
  reopened->zkaDocument()->waitForSaveToFinish();
  EXPECT_TRUE(QFileInfo(archive).isFile());
  auto reread = make<ZKADocument>();
  ASSERT_TRUE(reread->readFromPath(archive, ZKADocumentController::typeForContentsOfPath(archive)));
  EXPECT_EQ(reread->comic()->pages().front()->elements().size(), 2u);
  reread->close();
}

TEST_F(DesktopIntegrationTest, OpenedAndSavedDocumentsJoinOpenRecentAndTheDesktopsList) {
  // Another program's entry is there first and must survive.
  ASSERT_TRUE(FileManager::writeFileAtomically(xbel(), QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?>
<xbel version="1.0" xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks"
      xmlns:mime="http://www.freedesktop.org/standards/shared-mime-info">
  <bookmark href="file:///home/someone/notes.txt" added="2024-01-01T10:00:00Z" modified="2024-01-01T10:00:00Z" visited="2024-01-01T10:00:00Z">
    <info><metadata owner="http://freedesktop.org">
      <mime:mime-type type="text/plain"/>
      <bookmark:applications><bookmark:application name="gedit" exec="&apos;gedit %u&apos;" modified="2024-01-01T10:00:00Z" count="1"/></bookmark:applications>
    </metadata></info>
  </bookmark>
</xbel>
)")));
  restartPreferringPackages(nullptr);
  const QString saved = saveNewComicWithFileSave(QStringLiteral("First story"));
  ASSERT_FALSE(saved.isEmpty());
  EXPECT_EQ(m_delegate->documentController()->recentDocumentPaths(), QStringList{saved});
  EXPECT_EQ(RecentlyUsedBookmarks::files(xbel()),
            QStringList({QStringLiteral("/home/someone/notes.txt"), saved}));
  EXPECT_EQ(RecentlyUsedBookmarks::applicationsForFile(xbel(), saved), QStringList{QStringLiteral("Vignora")});

  // Closed, then opened again from Open Recent: it is the one document there and opens.
  ZKAWindowController* c = m_delegate->windowControllers().back().get();
  c->window()->close();
  RunLoop::runFor(0);
  Menu* menu = openRecent();
  ASSERT_EQ(menu->items().size(), 3u);  // the document, a separator, Clear Menu
  EXPECT_EQ(menu->items()[0]->title(), QStringLiteral("First story.comicdoc"));
  ASSERT_TRUE(menu->items()[0]->performAction());
  ZKAWindowController* reopened = m_delegate->windowControllers().back().get();
  ASSERT_TRUE(reopened);
  EXPECT_EQ(reopened->zkaDocument()->filePath(), saved);

  // A second document opened from disk goes first, in both lists.
  const QString other = m_folder.file(QStringLiteral("Other.vignora"));
  {
    auto doc = make<ZKADocument>();
    doc->initUntitled();
    ASSERT_TRUE(doc->saveToPath(other, ZCKArchiveUTIType, SaveOperationType::SaveAs));
    doc->close();
  }
  ASSERT_TRUE(m_delegate->openFile(other));
  EXPECT_EQ(m_delegate->documentController()->recentDocumentPaths(), QStringList({other, saved}));
  EXPECT_EQ(RecentlyUsedBookmarks::files(xbel()).size(), 3);
  // The list lives in the user defaults and outlasts the run.
  UserDefaults::resetStandardUserDefaults({});
  EXPECT_EQ(RecentDocuments::recentDocumentPaths(), QStringList({other, saved}));

  // Clear Menu empties the program's list only; the desktop's list is everyone's.
  menu = openRecent();
  ASSERT_EQ(menu->items().size(), 4u);
  ASSERT_TRUE(menu->items().back()->performAction());
  EXPECT_TRUE(m_delegate->documentController()->recentDocumentPaths().isEmpty());
  EXPECT_EQ(openRecent()->items().size(), 1u);
  EXPECT_EQ(RecentlyUsedBookmarks::files(xbel()).size(), 3);
}

// The untitled window the program opens with gives way to a file opened with File Open, as
// long as nobody touched it and it is the only window.
TEST_F(DesktopIntegrationTest, AFileOpenedReplacesTheUntouchedUntitledWindowOnly) {
  const QString comic = m_folder.file(QStringLiteral("Opened.vignora"));
  {
    auto doc = make<ZKADocument>();
    doc->initUntitled();
    ASSERT_TRUE(doc->saveToPath(comic, ZCKArchiveUTIType, SaveOperationType::SaveAs));
    doc->close();
  }
  Application::shared().setDelegate(m_delegate.get());
  m_delegate->installMainMenu();
  const auto openWithFileOpen = [&] {
    QTimer::singleShot(0, [=] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      dialog->setDirectory(QFileInfo(comic).absolutePath());
      dialog->selectFile(QFileInfo(comic).fileName());
      static_cast<QDialog*>(dialog)->accept();
    });
    MenuItem* open = nullptr;
    for (const Ref<MenuItem>& item : Menu::mainMenu()->itemWithTitle(QStringLiteral("File"))->submenu()->items())
      if (item->actionName() == QLatin1String("openDocument:")) open = item.get();
    ASSERT_TRUE(open);
    ASSERT_TRUE(open->performAction());
    RunLoop::runFor(0);
  };
  const auto openWindows = [&] {
    QStringList names;
    for (const Ref<ZKAWindowController>& c : m_delegate->windowControllers())
      if (c->isWindowLoaded() && !c->window()->isClosed()) names << c->zkaDocument()->displayName();
    return names;
  };
  struct Case {
    const char* how;
    bool changed, second;
    QStringList expected;
  };
  const Case cases[] = {{"untouched", false, false, {"Opened"}},
                        {"changed", true, false, {"Untitled", "Opened"}},
                        {"beside another", false, true, {"Untitled", "Untitled 2", "Opened"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    ZKAWindowController* launched = m_delegate->newDocument();
    ASSERT_TRUE(launched);
    if (c.changed) launched->documentViewController()->insertCaptionFromPastedText(QStringLiteral("Mine"));
    if (c.second) {
      ASSERT_TRUE(m_delegate->newDocument());
    }
    openWithFileOpen();
    EXPECT_EQ(openWindows(), c.expected);
    for (const Ref<ZKAWindowController>& w : std::vector<Ref<ZKAWindowController>>(m_delegate->windowControllers()))
      if (w->isWindowLoaded() && !w->window()->isClosed()) {
        w->zkaDocument()->updateChangeCount(DocumentChangeType::Cleared);
        w->window()->close();
      }
    RunLoop::runFor(0);
  }
}

TEST_F(DesktopIntegrationTest, ADesktopListThatCannotBeReadIsLeftAsItWas) {
  const QString comic = m_folder.file(QStringLiteral("Kept.vignora"));
  {
    auto doc = make<ZKADocument>();
    doc->initUntitled();
    ASSERT_TRUE(doc->saveToPath(comic, ZCKArchiveUTIType, SaveOperationType::SaveAs));
    doc->close();
  }
  QByteArray huge(RecentlyUsedBookmarks::MaximumFileSize + 1, ' ');
  huge.prepend("<?xml version=\"1.0\"?><xbel version=\"1.0\">");
  const QByteArray cases[] = {QByteArray("<xbel><bookmark href="), QByteArray("\x00\x01 not xml at all", 17), huge};
  for (const QByteArray& contents : cases) {
    SCOPED_TRACE(contents.size());
    ASSERT_TRUE(FileManager::writeFileAtomically(xbel(), contents));
    ZKAWindowController* c = m_delegate->openFile(comic);
    ASSERT_TRUE(c);
    // The program's own list still gains it; the shared file is untouched.
    EXPECT_EQ(m_delegate->documentController()->recentDocumentPaths().value(0), comic);
    EXPECT_EQ(FileManager::readFile(xbel()).value_or(QByteArray()), contents);
    c->window()->close();
    RunLoop::runFor(0);
  }
  // A pipe in its place is neither waited on nor replaced.
  QFile::remove(xbel());
  ASSERT_EQ(::mkfifo(QFile::encodeName(xbel()).constData(), 0600), 0);
  ASSERT_TRUE(m_delegate->openFile(comic));
  EXPECT_TRUE(QFileInfo(xbel()).exists() && !QFileInfo(xbel()).isFile());
}

}  // namespace
}  // namespace vg
