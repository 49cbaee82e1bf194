/*
 * Checks file helpers against the real file system: unused names, temporary file handles, paths
 * stored relative to the resources or home folder, and copying one folder's contents into another.
 * Most tests work in temporary folders that belong to the test. The first group runs on a fixture
 * that captures log lines, because a failed temporary file is reported there as well as by its
 * result.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>
#include <sys/stat.h>

#include "Dozoruzidov/ZVFoundation/ZVFileHandleAdditions.h"
#include "Dozoruzidov/ZVFoundation/ZVFileManagerAdditions.h"
#include "Dozoruzidov/ZVFoundation/ZVURLAdditions.h"
#include "LoggingTestSupport.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/FileManager.h"

namespace vg {
namespace {

using FileUtilitiesTest = test::CapturedLogTest;

// The bare name is tried first, then " 2", " 3" and so on before the extension. With Page.png and
// Page 2.png present, the answer is Page 3.png.
TEST_F(FileUtilitiesTest, UniqueFileNamesCountFromTwo) {
  test::TemporaryFolder dir;
  const QString png = QStringLiteral("png");
  EXPECT_EQ(uniqueFileInDirectory(dir.path(), "Page", png), dir.file("Page.png"));
  FileManager::writeFileAtomically(dir.file("Page.png"), "x");
  FileManager::writeFileAtomically(dir.file("Page 2.png"), "x");
  EXPECT_EQ(uniqueFileInDirectory(dir.path(), "Page", png), dir.file("Page 3.png"));
  // A folder takes a name just as a file does. The slash added to the directory in the next call
  // must not be doubled in the result.
  FileManager::createDirectory(dir.file("Page"), false);
  EXPECT_EQ(uniqueFileInDirectory(dir.path() + u'/', "Page", {}), dir.file("Page 2"));
  // The name stays inside the folder; a dangling link counts as taken.
  EXPECT_EQ(uniqueFileInDirectory(dir.path(), "../Page", png), dir.file("..-Page.png"));
  // Joined to the folder, ".." would name its parent, so a stand-by name is used.
  EXPECT_EQ(uniqueFileInDirectory(dir.path(), "..", {}), dir.file("Untitled"));
  // The link's target does not exist. A test that follows links, as QFile::exists does, would call
  // the name free.
  ASSERT_TRUE(QFile::link(dir.file("nowhere"), dir.file("Link.png")));
  EXPECT_EQ(uniqueFileInDirectory(dir.path(), "Link", png), dir.file("Link 2.png"));
}

TEST_F(FileUtilitiesTest, TemporaryFileHandles) {
  QString first, second;
  Ref<FileHandle> a = temporaryFileHandleWithNameExtensionGeneratedFileName("temp", "pdf", &first);
  Ref<FileHandle> b = temporaryFileHandleWithNameExtensionGeneratedFileName("temp", "pdf", &second);
  ASSERT_TRUE(a && b);
  EXPECT_NE(first, second);
  // Six characters are filled in between the given name and the extension, which must stay last.
  QRegularExpression name(QStringLiteral("^temp[A-Za-z0-9]{6}\\.pdf$"));
  EXPECT_TRUE(name.match(QFileInfo(first).fileName()).hasMatch()) << first.toStdString();
  EXPECT_EQ(QFileInfo(first).absolutePath(), QFileInfo(FileManager::temporaryDirectory()).absoluteFilePath());
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(first).constData(), &st), 0);
  // Only the owner may read or write the file.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  EXPECT_TRUE(writeString(*a, QStringLiteral("héllo")));
  // Writing left the offset at the end, so reading without this would return nothing. The text is
  // 5 characters but 6 bytes in UTF-8.
  a->seekToFileOffset(0);
  EXPECT_EQ(a->readDataToEndOfFile(), QString("héllo").toUtf8());
  // Kept aside because the handle is gone when the descriptor is probed. F_GETFD returns -1 for a
  // closed descriptor.
  int descriptor = a->fileDescriptor();
  a = nullptr;  // releasing the handle closes its descriptor
  EXPECT_EQ(::fcntl(descriptor, F_GETFD), -1);

  Ref<FileHandle> plain = temporaryFileHandle();
  ASSERT_TRUE(plain);
  EXPECT_TRUE(texts().filter("created temp file").isEmpty());  // DEBUG is off
  // These two lie in the system's temporary folder, which no test folder cleans up, so they are
  // removed by name.
  FileManager::removeItem(first);
  FileManager::removeItem(second);
}

TEST_F(FileUtilitiesTest, TemporaryFileFailureIsLogged) {
  QString created = QStringLiteral("untouched");
  // The slashes in the name point into a folder that does not exist. The failure must return no
  // handle, leave the output name as it was and log one error.
  EXPECT_FALSE(temporaryFileHandleWithNameExtensionGeneratedFileName("no/such/folder/", "txt", &created));
  EXPECT_EQ(created, QStringLiteral("untouched"));
  ASSERT_EQ(texts().size(), 1);
  EXPECT_TRUE(texts()[0].startsWith("ERROR: "));
  EXPECT_TRUE(texts()[0].contains("unable to create temporary file " + FileManager::temporaryDirectory() +
                                  "/no/such/folder/XXXXXX.txt: No such file or directory"))
      << texts()[0].toStdString();
}

TEST(ZVFileManagerAdditions, RelativePaths) {
  const QString home = QDir::homePath();
  const QString resources = Bundle::resourcePath();
  // Each pair must convert in both directions. Resource paths lose their folder, home becomes "~",
  // and a path outside both passes through unchanged.
  const struct {
    QString absolute, relative;
  } roundTrips[] = {
      {resources + "/Templates/Blank.xgtemplate", "Templates/Blank.xgtemplate"},
      {home + "/Comics/a.vgn", "~/Comics/a.vgn"},
      {home, "~"},
      {"/opt/elsewhere/b.png", "/opt/elsewhere/b.png"},
  };
  for (const auto& c : roundTrips) {
    EXPECT_EQ(convertToRelativePath(c.absolute), c.relative);
    EXPECT_EQ(convertFromRelativePath(c.relative), c.absolute);
  }
  // A sibling whose name merely starts with the home folder's name is not inside it.
  EXPECT_EQ(convertToRelativePath(home + "2/x"), home + "2/x");
  EXPECT_EQ(convertToRelativePath(resources + "Extra/x"), resources + "Extra/x");
  // "~name" is looked up in the user database, so the current user's own entry supplies the
  // expected folder. An account without an entry skips the check.
  if (const struct passwd* me = ::getpwuid(::getuid())) {
    EXPECT_EQ(convertFromRelativePath(QStringLiteral("~%1/x").arg(QString::fromLocal8Bit(me->pw_name))),
              QString::fromLocal8Bit(me->pw_dir) + "/x");
  }
  // An unknown user leaves the path as written, not empty or half expanded.
  EXPECT_EQ(convertFromRelativePath("~no-such-user-here/x"), "~no-such-user-here/x");
}

TEST(ZVFileManagerAdditions, AliasesResolveToThemselves) {
  for (const QString& path : {QStringLiteral("/tmp/x.png"), QStringLiteral("relative"), QString()}) {
    EXPECT_FALSE(isAliasPath(path));
    EXPECT_EQ(resolveAliasPath(path), path);
    EXPECT_EQ(resolveAliasPathResolvingEmbeddedAliases(path, true), path);
    // No value means there was nothing to resolve, unlike the calls above, which hand the path
    // back.
    EXPECT_EQ(pathResolvedResolvingEmbeddedAliases(path, false), std::nullopt);
    EXPECT_FALSE(isUbiquitous(path));
  }
}

TEST(ZVFileManagerAdditions, CopyContentsSkipsExistingItems) {
  // Takes the log lines of the expected failures. The sink is set for the whole process, so it
  // must be cleared at the end, or later tests would log into it.
  UnifiedLog::setCaptureSink([](const LogEntry&) {});
  test::TemporaryFolder source, destination;
  FileManager::writeFileAtomically(source.file("a.txt"), "new a");
  FileManager::createDirectory(source.file("sub"), false);
  FileManager::writeFileAtomically(source.file("sub/b.txt"), "b");
  // The same name with other contents on both sides: the old text must survive, and the skip still
  // counts as success without an error.
  FileManager::writeFileAtomically(destination.file("a.txt"), "old a");
  Ref<Error> error;
  EXPECT_TRUE(copyContentsOfURLToExistingURL(source.path(), destination.path(), &error));
  EXPECT_FALSE(error);
  EXPECT_EQ(*FileManager::readFile(destination.file("a.txt")), QByteArray("old a"));
  EXPECT_EQ(*FileManager::readFile(destination.file("sub/b.txt")), QByteArray("b"));

  EXPECT_FALSE(copyContentsOfURLToExistingURL(source.file("missing"), destination.path(), &error));
  EXPECT_TRUE(error);
  // A destination that does not exist: every item fails, and the failure is reported.
  error = nullptr;
  // The error was cleared first, since the one left by the previous call would satisfy the check
  // below.
  EXPECT_FALSE(copyContentsOfURLToExistingURL(source.path(), destination.file("missing"), &error));
  EXPECT_TRUE(error);
  UnifiedLog::setCaptureSink(nullptr);
}

}  // namespace
}  // namespace vg
