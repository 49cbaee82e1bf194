// The program's document controller and the administrator settings read at start.
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <functional>
#include <gtest/gtest.h>

#include "Application/AdminSettings.h"
#include "Application/ApplicationStartup.h"
#include "Application/ZKADocumentController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/PageFormat.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/ViewSettings.h"
#include "Dozoruzidov/ZVDarevEro/Model/ModelClasses.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/DocumentLoading/Storage/WorkingStorage.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Selection/ZCKBaseDocumentViewController.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Support/PipeWatch.h"
#include "TestSupport.h"

namespace vg {
namespace {

// Gives a test its own defaults folder, configuration folders and page format file, and helpers
// that plant administrator settings or save a comic. The administrator preferences and the
// standard defaults are shared by the process, so TearDown drops both.
class DocumentControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previousDefaults = qgetenv("VG_DEFAULTS_DIR");
    m_previousConfig = qgetenv("XDG_CONFIG_DIRS");
    qputenv("VG_DEFAULTS_DIR", m_folder.path().toUtf8());
    // Two folders joined by a colon, as XDG lists them. The first, "none", is not created, so the
    // search has to pass over a missing folder to reach "etc", where writeAdminSettings writes.
    qputenv("XDG_CONFIG_DIRS", (m_folder.file(QStringLiteral("none")) + QLatin1Char(':') + m_folder.file(QStringLiteral("etc"))).toUtf8());
    PageFormat::setUserPageFormatPath(m_folder.file(QStringLiteral("PageFormats.plist")));
    registerModelClasses();
  }
  void TearDown() override {
    qputenv("VG_DEFAULTS_DIR", m_previousDefaults);
    qputenv("XDG_CONFIG_DIRS", m_previousConfig);
    setAdminPreferences(nullptr);
    UserDefaults::resetStandardUserDefaults({});
    PageFormat::resetClassState();
  }
  // A failed ASSERT returns from this helper only: the test is marked as failed, but the caller
  // goes on.
  void writeAdminSettings(const QByteArray& data) {
    QString folder = m_folder.file(QStringLiteral("etc/zevrant LLC/Vignora"));
    ASSERT_TRUE(FileManager::createDirectory(folder, true));
    ASSERT_TRUE(FileManager::writeFileAtomically(folder + QStringLiteral("/Admin Settings.plist"), data));
  }
  // Saves a new comic without a controller and closes it, so that a later open reads the file
  // afresh. EXPECT is used because ASSERT cannot return from a function with a result; the path
  // comes back even when the save failed.
  QString savedComic(const QString& name) {
    auto doc = make<ZKADocument>();
    doc->initUntitled();
    QString path = m_folder.file(name);
    EXPECT_TRUE(doc->saveToPath(path, ZCKArchiveUTIType, SaveOperationType::SaveAs));
    doc->close();
    return path;
  }

  test::TemporaryFolder m_folder;
  QByteArray m_previousDefaults;
  QByteArray m_previousConfig;
};

TEST_F(DocumentControllerTest, StartUpReadsAdministratorSettingsAndMakesTheSharedController) {
  // The administrator asks for the archive while the launch arguments below ask for the package,
  // so the two settings conflict on purpose.
  Value settings(makeDictionary({{ZKAAdminDefaultToArchiveKey, Value(true)}}));
  writeAdminSettings(PropertyListSerialization::dataWithPropertyList(settings, PropertyListFormat::XML));
  Ref<ZKADocumentController> controller = startApplication({QStringLiteral("vignora"), QStringLiteral("-NewDocumentSaveAsPackage"),
                                                            QStringLiteral("YES"), QStringLiteral("-suppressStateRestoration"),
                                                            QStringLiteral("YES")});
  EXPECT_EQ(ZKADocumentController::sharedDocumentController(), controller.get());
  EXPECT_TRUE(ZKADocumentController::suppressStateRestoration());
  ASSERT_TRUE(adminPreferences());
  // The administrator's archive wins over the user's package.
  EXPECT_EQ(ZKADocument::preferredSaveType(), ZCKArchiveUTIType);
  // With the administrator's settings gone the user's choice shows through. That proves the launch
  // argument was in force all along and was merely outranked.
  setAdminPreferences(nullptr);
  EXPECT_EQ(ZKADocument::preferredSaveType(), ZCKDocumentUTIType);
  // The launch argument switched this on for the whole process and TearDown does not reset it;
  // left on, it would keep later tests from reopening autosaved documents.
  ZKADocumentController::setSuppressStateRestoration(false);
}

TEST_F(DocumentControllerTest, UnreadableAdministratorSettingsAreNone) {
  // The first input does not parse at all; the second is a well-formed property list whose root is
  // an array instead of a dictionary.
  for (QByteArray data : {QByteArray("not a property list"),
                          PropertyListSerialization::dataWithPropertyList(Value(makeArray()), PropertyListFormat::XML)}) {
    writeAdminSettings(data);
    EXPECT_FALSE(readAdminSettings(systemConfigurationFolders()));
  }
}

// Settings files that are pipes, links to an endless device or lists that would expand
// without end: start-up neither waits nor reads on, and uses no settings from them.
TEST_F(DocumentControllerTest, StartUpPassesOverSettingsThatArePipesDevicesOrExpandingLists) {
  const std::optional<QByteArray> expanding =
      FileManager::readFile(test::sourceDir() + QStringLiteral("/Tests/Platform/Foundation/Fixtures/SharedReferences.plist"));
  ASSERT_TRUE(expanding);
  const QString admin = m_folder.file(QStringLiteral("etc/zevrant LLC/Vignora/Admin Settings.plist"));
  // SetUp must have redirected VG_DEFAULTS_DIR by now, because the loop below removes whatever
  // lies at this path and puts something else there.
  const QString user = UserDefaults::defaultPersistentDomainPath();
  ASSERT_TRUE(FileManager::createDirectory(QFileInfo(admin).path(), true));
  const struct {
    const char* name;
    // Puts the case's object at the path and tells whether that worked. The last maker refers to
    // the bytes read above, so it may run only while they live.
    std::function<bool(const QString&)> make;
  } cases[] = {
      {"pipe", [](const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }},
      {"link to /dev/zero", [](const QString& path) { return ::symlink("/dev/zero", QFile::encodeName(path).constData()) == 0; }},
      {"shared references", [&](const QString& path) { return FileManager::writeFileAtomically(path, *expanding); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const QString& path : {admin, user}) {
      // mkfifo and symlink fail when the name is taken, so what the previous case left must go
      // first.
      FileManager::removeItem(path);
      ASSERT_TRUE(c.make(path));
    }
    // Must be in place before the start to notice an opening. Only the pipe case has paths to
    // watch; for the others the list is empty and the count stays 0.
    test::PipeWatch watch(c.name == std::string("pipe") ? QStringList{admin, user} : QStringList{});
    Ref<ZKADocumentController> controller = startApplication({QStringLiteral("vignora")});
    // Getting here is part of the test: a plain open of a pipe for reading waits for a writer, and
    // reading /dev/zero never reaches an end.
    EXPECT_TRUE(controller);
    EXPECT_FALSE(adminPreferences());
    EXPECT_EQ(watch.opened(), 0);
  }
}

TEST_F(DocumentControllerTest, OpeningAFileTwiceAnswersTheOpenDocument) {
  QString path = savedComic(QStringLiteral("Story.vignora"));
  auto controller = ZKADocumentController::create();
  // Starts as true so that the first open has to write false. The second open then has to write
  // true over that, so neither check can pass on an untouched variable.
  bool alreadyOpen = true;
  ZKADocument* first = controller->openDocumentWithContentsOfPath(path, &alreadyOpen, nullptr);
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(alreadyOpen);
  // The "/./" makes the text of the path differ while naming the same file, so comparing the
  // strings as given would open a second document.
  ZKADocument* second = controller->openDocumentWithContentsOfPath(m_folder.path() + QStringLiteral("/./Story.vignora"),
                                                                   &alreadyOpen, nullptr);
  EXPECT_EQ(second, first);
  EXPECT_TRUE(alreadyOpen);
  EXPECT_EQ(controller->documents().size(), 1u);
}

TEST_F(DocumentControllerTest, AFileThatCannotBeOpenedLeavesNoDocument) {
  QString bad = m_folder.file(QStringLiteral("Broken.vignora"));
  // Begins with the signature of a zip entry but holds no archive, so a look at the first four
  // bytes is not enough to turn it down.
  ASSERT_TRUE(FileManager::writeFileAtomically(bad, QByteArray("PK\x03\x04 not really a zip")));
  auto controller = ZKADocumentController::create();
  // Counted before the failing opens and compared after them, to show that none leaves a working
  // folder registered.
  size_t foldersBefore = WorkingStorage::registeredFolders().size();
  // A folder that is no document, with more inside.
  const QString folder = m_folder.file(QStringLiteral("Holiday photos"));
  ASSERT_TRUE(FileManager::createDirectory(folder + QStringLiteral("/2024/July"), true));
  ASSERT_TRUE(FileManager::writeFileAtomically(folder + QStringLiteral("/2024/July/beach.jpg"), "jpeg"));
  const QString missing = m_folder.file(QStringLiteral("Missing.vignora"));
  const struct {
    QString path, says;
  } cases[] = {
      {bad, bad},
      {missing, QStringLiteral("There is no file at “%1”.").arg(missing)},
      {folder, QStringLiteral("It doesn't seem to be a valid document.")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    // New for each case, so a message left from the case before cannot satisfy the checks.
    Ref<Error> error;
    EXPECT_EQ(controller->openDocumentWithContentsOfPath(c.path, nullptr, &error), nullptr);
    ASSERT_TRUE(error);
    // What failed and where, in words: no domain and number.
    const QString description = error->localizedDescription();
    EXPECT_TRUE(description.contains(c.says)) << description.toStdString();
    EXPECT_FALSE(description.contains(QStringLiteral("com.zevrant"))) << description.toStdString();
  }
  EXPECT_TRUE(controller->documents().empty());
  EXPECT_EQ(WorkingStorage::registeredFolders().size(), foldersBefore);
}

TEST_F(DocumentControllerTest, FileNewWithoutTheTemplateOpensABlankComic) {
  UserDefaults::resetStandardUserDefaults({QStringLiteral("vignora")});
  initializePreferences();
  auto controller = ZKADocumentController::create();
  ZKADocument* doc = controller->openUntitledDocument();
  ASSERT_NE(doc, nullptr);
  ASSERT_TRUE(doc->comic());
  EXPECT_EQ(doc->comic()->pages().size(), 1u);
  EXPECT_TRUE(doc->filePath().isEmpty());
  EXPECT_FALSE(doc->isDocumentEdited());
  EXPECT_FLOAT_EQ(doc->comic()->viewSettings()->zoomLevel(), 1.25f);
}

TEST_F(DocumentControllerTest, QuittingClosesDocumentsAndRemovesTheirWorkingFolders) {
  auto controller = ZKADocumentController::create();
  ZKADocument* doc = controller->openUntitledDocument();
  // Copied before quitting, because the controller gives up the document then and doc must not be
  // used afterwards.
  QString storage = doc->workingStorage();
  ASSERT_TRUE(QDir(storage).exists());
  EXPECT_TRUE(controller->applicationShouldTerminate());
  EXPECT_FALSE(QDir(storage).exists());
  EXPECT_TRUE(controller->documents().empty());
}

// Carries the parent's temporary folder to the child process. It is unset in an ordinary run,
// which makes the child test skip itself.
constexpr char ChildFolderVariable[] = "VG_RECOVERY_CHILD_FOLDER";

// Run as a child: opens the saved comic, adds a caption, waits for the autosave, says
// so and waits to be killed.
TEST(DocumentRecovery, ChildEditsAndWaitsForTheKill) {
  QString folder = qEnvironmentVariable(ChildFolderVariable);
  if (folder.isEmpty()) GTEST_SKIP() << "runs only as the child of AnAutosavedEditIsReopenedAfterAKill";
  // There is no fixture to do this here. The child runs without one so that it keeps the folders
  // inherited from its parent, where the parent later looks for the autosaved copy.
  registerModelClasses();
  // Set before the edit, so that the autosave falls well within the ten seconds allowed for it
  // below.
  Document::setAutosavingDelay(0.2);
  auto controller = ZKADocumentController::create();
  ZKADocument* doc = controller->openDocumentWithContentsOfPath(folder + QStringLiteral("/Story.vignora"), nullptr, nullptr);
  ASSERT_TRUE(doc);
  ZCKBaseDocumentViewController dvc;
  dvc.setDocument(doc);
  dvc.insertCaptionFromPastedText(QStringLiteral("Unsaved words"));
  RunLoop::runFor(0);
  ASSERT_TRUE(RunLoop::runUntil([&] { return !doc->autosavedContentsPath().isEmpty(); }, 10000));
  fputs("autosaved\n", stdout);
  // Standard output into a pipe is buffered in blocks; without the flush the word would stay in
  // the child and the parent would wait in vain.
  fflush(stdout);
  // Keeps the document open until the kill. Returning would take the controller and the document
  // down in the ordinary way, which is not the case under test.
  RunLoop::runFor(60000);
}

TEST_F(DocumentControllerTest, AnAutosavedEditIsReopenedAfterAKill) {
  QByteArray previousState = qgetenv("XDG_STATE_HOME");
  // Has to come before the environment is copied for the child, so that both processes use the
  // same state folder.
  qputenv("XDG_STATE_HOME", m_folder.file(QStringLiteral("state")).toUtf8());
  QString path = savedComic(QStringLiteral("Story.vignora"));
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QString::fromLatin1(ChildFolderVariable), m_folder.path());
  // The child would otherwise take part in the parent's sharding: as shard 2 of 4 it would leave
  // its one selected test, number 0, to shard 0. The output and status files would be shared with
  // the parent as well.
  for (const char* name : {"GTEST_SHARD_INDEX", "GTEST_TOTAL_SHARDS", "GTEST_SHARD_STATUS_FILE", "GTEST_OUTPUT"})
    environment.remove(QString::fromLatin1(name));
  child.setProcessEnvironment(environment);
  child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=DocumentRecovery.ChildEditsAndWaitsForTheKill")});
  ASSERT_TRUE(child.waitForStarted(10000));
  // Output arrives in pieces, the test runner's own lines among them, so it is gathered until the
  // word appears. The loop also ends when 20 seconds bring nothing or the child exits.
  QByteArray said;
  while (!said.contains("autosaved") && child.waitForReadyRead(20000)) said += child.readAllStandardOutput();
  ASSERT_TRUE(said.contains("autosaved")) << said.toStdString();
  // On Unix this is SIGKILL, which the child cannot handle, so none of its clean-up runs. Waiting
  // for the end makes sure it is gone before its documents are reopened.
  child.kill();
  ASSERT_TRUE(child.waitForFinished(10000));

  // With state restoration suppressed nothing reopens, and the copy waits for a later start.
  ZKADocumentController::setSuppressStateRestoration(true);
  // A controller of its own for the refusal. It must leave the autosaved copy alone, or the next
  // controller would find nothing to reopen.
  auto refusing = ZKADocumentController::create();
  EXPECT_TRUE(refusing->reopenAutosavedDocuments().empty());
  ZKADocumentController::setSuppressStateRestoration(false);

  auto controller = ZKADocumentController::create();
  std::vector<ZKADocument*> reopened = controller->reopenAutosavedDocuments();
  ASSERT_EQ(reopened.size(), 1u);
  // The reopened document answers the original path, not that of the autosaved copy, and counts as
  // edited because the caption is not in that file yet.
  EXPECT_EQ(reopened[0]->filePath(), path);
  EXPECT_TRUE(reopened[0]->isDocumentEdited());
  EXPECT_EQ(reopened[0]->comic()->pages().front()->elements().size(), 1u);
  // The original file still holds the saved comic, without the caption.
  auto saved = make<ZKADocument>();
  // Read directly from disk: asking the controller for this path would answer the document already
  // open, with the caption in it.
  ASSERT_TRUE(saved->readFromPath(path, ZCKArchiveUTIType));
  EXPECT_TRUE(saved->comic()->pages().front()->elements().empty());
  saved->close();
  // Closes the reopened document while XDG_STATE_HOME still points into the temporary folder, so
  // the closing does not touch the real state folder.
  controller->applicationShouldTerminate();
  qputenv("XDG_STATE_HOME", previousState);
}

}  // namespace
}  // namespace vg
