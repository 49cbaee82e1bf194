#include "Dozoruzidov/ZVDarevEro/Subsystems/DocumentLoading/Storage/WorkingStorage.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <thread>

#include "../../Model/ComicTestSupport.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageManager.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/DocumentLoading/ZCKBaseDocument.h"
#include "Platform/Foundation/FileManager.h"

namespace vg {
namespace {

// Points the service at a folder of the test's own and back at the end.
struct TemporaryFolderScope {
  explicit TemporaryFolderScope(const QString& path) { WorkingStorage::setTemporaryFolder(path); }
  ~TemporaryFolderScope() { WorkingStorage::setTemporaryFolder(QString()); }
};

int modeOf(const QString& path) {
  struct stat info {};
  return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

// The process id of a child that has ended.
pid_t endedProcess() {
  pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

TEST(WorkingStorage, FoldersOfEndedProcessesAreSweptAndNothingElse) {
  test::TemporaryFolder parent, outside;
  const pid_t ended = endedProcess();
  ASSERT_GT(ended, 0);
  auto make = [&](const QString& name) {
    const QString folder = parent.file(name);
    EXPECT_TRUE(FileManager::createDirectory(folder + QStringLiteral("/Images"), true));
    return folder;
  };
  const QString gone = make(QStringLiteral("vignora-%1-a1B2c3").arg(ended));
  const QStringList kept = {
      make(QStringLiteral("vignora-%1-a1B2c3").arg(::getppid())),  // still running
      make(QStringLiteral("vignora-%1-a1B2c3").arg(::getpid())),   // this process
      make(QStringLiteral("vignora-%1-a1B2c").arg(ended)),         // not our naming
      make(QStringLiteral("vignora-%1").arg(ended)),
      make(QStringLiteral("other-%1-a1B2c3").arg(ended)),
  };
  // A link of our naming is not followed nor removed.
  const QString link = parent.file(QStringLiteral("vignora-%1-L1nk00").arg(ended));
  ASSERT_TRUE(QFile::link(outside.path(), link));
  ASSERT_TRUE(FileManager::writeFileAtomically(outside.file(QStringLiteral("keep.txt")), "mine"));

  EXPECT_EQ(WorkingStorage::sweepAbandonedFolders(parent.path()), QStringList{gone});
  EXPECT_FALSE(FileManager::fileExists(gone));
  for (const QString& folder : kept) EXPECT_TRUE(FileManager::fileExists(folder)) << folder.toStdString();
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_TRUE(FileManager::fileExists(outside.file(QStringLiteral("keep.txt"))));

  // This process's own folder carries its id, so a later run can tell it is gone.
  const QString own = QFileInfo(WorkingStorage::temporaryFolder()).fileName();
  EXPECT_TRUE(own.startsWith(QStringLiteral("vignora-%1-").arg(::getpid()))) << own.toStdString();
}

TEST(WorkingStorage, FolderNamesFromDisplayNames) {
  struct Case {
    const char* displayName;
    const char* folder;
  };
  for (Case c : {Case{"Chapter/1", "Chapter: 1"}, Case{"  Blank  ", "Blank"}, Case{"a/b/c", "a: b: c"},
                 Case{"..", "Untitled"}, Case{" ", "Untitled"}, Case{"Plain", "Plain"}})
    EXPECT_EQ(WorkingStorage::folderNameForDisplayName(QString::fromUtf8(c.displayName)), QString::fromUtf8(c.folder))
        << c.displayName;
  EXPECT_LE(QFile::encodeName(WorkingStorage::folderNameForDisplayName(QString(400, u'é'))).size(), 200);
}

// Two documents of the same name get the name and a unique sibling, each private;
// closing removes a document's folder, quitting removes the rest.
TEST(WorkingStorage, SameNamedDocumentsGetPrivateSiblings) {
  test::TemporaryFolder folder;
  TemporaryFolderScope scope(folder.path());
  QString first = WorkingStorage::createForDisplayName(QStringLiteral("Chapter/1"));
  QString second = WorkingStorage::createForDisplayName(QStringLiteral("Chapter/1"));
  EXPECT_EQ(first, folder.file(QStringLiteral("Chapter: 1")));
  ASSERT_FALSE(second.isEmpty());
  EXPECT_TRUE(QFileInfo(second).fileName().startsWith(QStringLiteral("Chapter: 1 @")));
  EXPECT_EQ(QFileInfo(second).fileName().size(), QStringLiteral("Chapter: 1 @XXXXXX").size());
  EXPECT_EQ(modeOf(first), 0700);
  EXPECT_EQ(modeOf(second), 0700);

  WorkingStorage::remove(first);
  EXPECT_FALSE(FileManager::fileExists(first));
  // A path the service did not make is never removed.
  QString foreign = folder.file(QStringLiteral("foreign"));
  ASSERT_TRUE(FileManager::createDirectory(foreign, false));
  WorkingStorage::remove(foreign);
  EXPECT_TRUE(FileManager::fileExists(foreign));
  WorkingStorage::removeAll();
  EXPECT_FALSE(FileManager::fileExists(second));
  EXPECT_TRUE(WorkingStorage::registeredFolders().isEmpty());
}

// A document keeps its pictures in its working folder, which outlives it until the
// program quits (what was copied from it still pastes).
TEST(WorkingStorage, DocumentWorkingFolderLivesUntilQuit) {
  test::TemporaryFolder folder;
  TemporaryFolderScope scope(folder.path());
  auto doc = make<ZCKBaseDocument>();
  doc->setComic(test::newLetterComic());
  QString storage = doc->workingStorage();
  EXPECT_EQ(storage, folder.file(QStringLiteral("Untitled")));
  EXPECT_EQ(doc->comic()->imageManager()->workingImageDir(), storage + QStringLiteral("/Images"));
  EXPECT_TRUE(FileManager::fileExists(storage + QStringLiteral("/Images")));
  doc->close();
  EXPECT_TRUE(FileManager::fileExists(storage + QStringLiteral("/Images")));
  EXPECT_TRUE(WorkingStorage::registeredFolders().contains(storage));
  WorkingStorage::removeAll();
  EXPECT_FALSE(FileManager::fileExists(storage));
}

// Without a working folder the document does not open, and says why.
TEST(WorkingStorage, OpeningFailsWithoutWorkingFolder) {
  test::TemporaryFolder folder;
  auto doc = make<ZCKBaseDocument>();
  doc->setComic(test::newLetterComic());
  QString package = folder.file(QStringLiteral("Story.vignora"));
  ASSERT_TRUE(doc->saveToPath(package, ZCKDocumentUTIType, SaveOperationType::SaveAs));

  QString notAFolder = folder.file(QStringLiteral("plain-file"));
  ASSERT_TRUE(FileManager::writeFileAtomically(notAFolder, "x"));
  TemporaryFolderScope scope(notAFolder);
  auto back = make<ZCKBaseDocument>();
  Ref<Error> error;
  EXPECT_FALSE(back->readFromPath(package, ZCKDocumentUTIType, &error));
  ASSERT_TRUE(error);
  EXPECT_TRUE(error->localizedDescription().contains(QStringLiteral("working folder"))) << error->localizedDescription().toStdString();
  EXPECT_FALSE(back->comic());
}

// Two same-named documents saved as archives at once give two whole archives and leave
// no temporary folder beside them or in the working area.
TEST(WorkingStorage, ConcurrentArchiveSavesOfSameNamedDocuments) {
  test::TemporaryFolder folder, working;
  TemporaryFolderScope scope(working.path());
  QString targets[2] = {folder.file(QStringLiteral("a/Chapter.vignora")), folder.file(QStringLiteral("b/Chapter.vignora"))};
  Ref<ZCKBaseDocument> docs[2];
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(FileManager::createDirectory(QFileInfo(targets[i]).path(), false));
    docs[i] = make<ZCKBaseDocument>();
    docs[i]->setFilePath(targets[i]);
    auto comic = test::newLetterComic();
    for (int p = 0; p <= i; ++p) comic->addPage(comic->newPage().get());
    docs[i]->setComic(comic);
  }
  EXPECT_EQ(docs[0]->workingStorage(), working.file(QStringLiteral("Chapter")));
  EXPECT_TRUE(QFileInfo(docs[1]->workingStorage()).fileName().startsWith(QStringLiteral("Chapter @")));
  bool saved[2] = {false, false};
  std::thread other([&] { saved[1] = docs[1]->saveToPath(targets[1], ZCKArchiveUTIType, SaveOperationType::SaveAs); });
  saved[0] = docs[0]->saveToPath(targets[0], ZCKArchiveUTIType, SaveOperationType::SaveAs);
  other.join();
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(saved[i]);
    EXPECT_EQ(*FileManager::contentsOfDirectory(QFileInfo(targets[i]).path()), QStringList{QStringLiteral("Chapter.vignora")});
    auto back = make<ZCKBaseDocument>();
    ASSERT_TRUE(back->readFromPath(targets[i], ZCKArchiveUTIType));
    EXPECT_EQ(back->comic()->pages().size(), size_t(i + 1));
    back->close();
  }
  for (auto& doc : docs) doc->close();
  // Only the documents' own folders, which go at quit.
  WorkingStorage::removeAll();
  EXPECT_TRUE(FileManager::contentsOfDirectory(working.path())->isEmpty());
}

}  // namespace
}  // namespace vg
