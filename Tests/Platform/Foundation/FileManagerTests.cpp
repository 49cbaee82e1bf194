/*
 * Runs file and folder operations on the real disk: replacing one item by another, copying, and
 * taking over a file that is being replaced. Each test builds its items in a TemporaryFolder,
 * calls FileManager, then reads the result back. Where identity matters it also asks stat or
 * lstat, since equal bytes cannot tell a copy from a rename or a second hard link. Steps inside a
 * test build on the files that earlier steps left, so their order counts. Where a replace or copy
 * has to fail, a check follows that the destination is unchanged or absent.
 */
#include "Platform/Foundation/FileManager.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "TestSupport.h"

namespace vg {
namespace {

// The backup name is given without a folder and turns up beside the destination. The replacement
// is used up: after a successful call its old path is gone, so a caller cannot use it again.
TEST(FileManager, ReplaceKeepsBackupAndOldContentOnFailure) {
  test::TemporaryFolder dir;
  QString dest = dir.file(QStringLiteral("index.xml"));
  ASSERT_TRUE(FileManager::writeFileAtomically(dest, "old"));
  QString repl = dir.file(QStringLiteral("new.tmp"));
  ASSERT_TRUE(FileManager::writeFileAtomically(repl, "new"));
  ASSERT_TRUE(FileManager::replaceItem(dest, repl, QStringLiteral("index.xml~"), true));
  EXPECT_EQ(*FileManager::readFile(dest), QByteArray("new"));
  EXPECT_EQ(*FileManager::readFile(dir.file(QStringLiteral("index.xml~"))), QByteArray("old"));
  EXPECT_FALSE(FileManager::fileExists(repl));

  Ref<Error> error;
  EXPECT_FALSE(FileManager::replaceItem(dest, dir.file(QStringLiteral("missing")), QStringLiteral("b~"), false, &error));
  // ASSERT rather than EXPECT, because the next line dereferences the error and a null one would
  // crash the run instead of failing this test.
  ASSERT_TRUE(error);
  EXPECT_EQ(error->domain(), POSIXErrorDomain);
  EXPECT_EQ(*FileManager::readFile(dest), QByteArray("new"));
}

// A folder is swapped, not copied: the backup is the old folder itself (same inode).
// Files copy inside the kernel with their bytes and mode; folders copy with their files;
// nothing is ever copied over an existing item, and a link is never copied, neither as a
// link nor as what it names.
TEST(FileManager, CopiesFilesAndFoldersButNeverLinks) {
  test::TemporaryFolder dir;
  // 3145745 bytes: the odd 17 at the end leave a short last piece for a copy that works in round
  // blocks.
  QByteArray bytes(3 * 1024 * 1024 + 17, '\0');
  // The pattern repeats every 251 bytes (0, 138, 25, ...). As 251 is prime, the period never lines
  // up with a power-of-two block, so a repeated or swapped block changes the bytes.
  for (qsizetype i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7919 % 251);
  QString source = dir.file(QStringLiteral("picture.jpg"));
  ASSERT_TRUE(FileManager::writeFileAtomically(source, bytes));
  // A new file under the common umask 022 gets 0644, so finding 0640 on the copy shows that the
  // mode came from the source.
  ASSERT_EQ(::chmod(QFile::encodeName(source).constData(), 0640), 0);
  QString copy = dir.file(QStringLiteral("copy.jpg"));
  ASSERT_TRUE(FileManager::copyItem(source, copy));
  EXPECT_EQ(*FileManager::readFile(copy), bytes);
  struct stat st;
  ASSERT_EQ(::stat(QFile::encodeName(copy).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(st.st_nlink, 1u);  // a copy, never a second name of the same file

  // Shared by all the refused copies below and never looked at; the return value and the state of
  // the disk are what count here.
  Ref<Error> error;
  // The existing copy first gets bytes that differ from the source, otherwise an overwrite by the
  // refused call would go unnoticed.
  ASSERT_TRUE(FileManager::writeFileAtomically(copy, "kept"));
  EXPECT_FALSE(FileManager::copyItem(source, copy, &error));
  EXPECT_EQ(*FileManager::readFile(copy), QByteArray("kept"));
  EXPECT_FALSE(FileManager::copyItem(dir.file(QStringLiteral("missing")), dir.file(QStringLiteral("other")), &error));
  EXPECT_FALSE(FileManager::fileExists(dir.file(QStringLiteral("other"))));

  QString folder = dir.file(QStringLiteral("Images"));
  // Images does not exist yet, so the true flag has to create it along with Inner.
  ASSERT_TRUE(FileManager::createDirectory(folder + QStringLiteral("/Inner"), true));
  ASSERT_TRUE(FileManager::writeFileAtomically(folder + QStringLiteral("/Inner/a.png"), "png"));
  ASSERT_TRUE(FileManager::writeFileAtomically(folder + QStringLiteral("/b.png"), "b"));
  ASSERT_TRUE(FileManager::copyItem(folder, dir.file(QStringLiteral("Copied"))));
  EXPECT_EQ(*FileManager::readFile(dir.file(QStringLiteral("Copied/Inner/a.png"))), QByteArray("png"));
  EXPECT_EQ(*FileManager::readFile(dir.file(QStringLiteral("Copied/b.png"))), QByteArray("b"));

  // Links and special files: the source itself, or anywhere inside a folder.
  test::TemporaryFolder outside;
  // The link target lies in a second folder, outside the tree being copied, so following the link
  // would bring in foreign content.
  QString secret = outside.file(QStringLiteral("secret.png"));
  ASSERT_TRUE(FileManager::writeFileAtomically(secret, "secret"));
  QString link = dir.file(QStringLiteral("link.png"));
  ASSERT_EQ(::symlink(QFile::encodeName(secret).constData(), QFile::encodeName(link).constData()), 0);
  QString fifo = dir.file(QStringLiteral("fifo.png"));
  // A plain open of a fifo for reading waits for a writer, and none comes here. A copy that opened
  // the path before looking at its type would hang rather than fail.
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  for (const QString& special : {link, fifo}) {
    QString target = dir.file(QStringLiteral("taken.png"));
    EXPECT_FALSE(FileManager::copyItem(special, target, &error)) << special.toStdString();
    EXPECT_FALSE(FileManager::fileExists(target));
  }
  // One link sits directly in the folder and one a level deeper, so the refusal must also work in
  // the recursion. Each link is removed at the end of its round, which leaves the second round
  // with only the inner one.
  for (const char* inner : {"/link.png", "/Inner/link.png"}) {
    QString planted = folder + QString::fromLatin1(inner);
    ASSERT_EQ(::symlink(QFile::encodeName(secret).constData(), QFile::encodeName(planted).constData()), 0);
    QString target = dir.file(QStringLiteral("Refused"));
    EXPECT_FALSE(FileManager::copyItem(folder, target, &error)) << inner;
    // No partial result may stay behind: b.png and Inner/a.png could be copied, yet the target
    // must not exist at all. The next round also needs the name free, because an existing target
    // is refused for that reason alone.
    EXPECT_FALSE(FileManager::fileExists(target)) << inner;
    ::unlink(QFile::encodeName(planted).constData());
  }
  // On Linux, link() does not follow a symbolic link but gives the link itself a second name, so
  // the system call alone would not refuse this.
  EXPECT_FALSE(FileManager::linkOrCopyItem(link, dir.file(QStringLiteral("second.png")), &error));
  EXPECT_FALSE(FileManager::fileExists(dir.file(QStringLiteral("second.png"))));
}

// The replaced file is taken over only when it holds the same bytes under no other name
// and is itself a regular file; otherwise the destination is a copy of its own.
TEST(FileManager, TakesTheReplacedFileOnlyWhenItIsTheSameAndAlone) {
  test::TemporaryFolder dir;
  const QByteArray bytes(200 * 1024 + 3, 'p');
  const QString source = dir.file(QStringLiteral("working.jpg"));
  ASSERT_TRUE(FileManager::writeFileAtomically(source, bytes));
  // lstat, not stat, so that a symbolic link reports its own inode and not that of its target. For
  // a missing path the call fails and the zeroed struct is returned, whose inode 0 does not match
  // the new file.
  auto status = [](const QString& path) {
    struct stat st = {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
  };
  enum class Replaced { Same, OtherBytes, ShorterBytes, SecondName, Link, Missing };
  const struct {
    Replaced replaced;
    bool taken;
  } cases[] = {{Replaced::Same, true},        {Replaced::OtherBytes, false}, {Replaced::ShorterBytes, false},
               {Replaced::SecondName, false}, {Replaced::Link, false},       {Replaced::Missing, false}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.replaced));
    const QString replaced = dir.file(QStringLiteral("old-%1.jpg").arg(n));
    // n moves on only here, after both names are built, so a round uses a pair such as old-0.jpg
    // and new-0.jpg and does not meet files of earlier rounds.
    const QString destination = dir.file(QStringLiteral("new-%1.jpg").arg(n++));
    QByteArray other = bytes;
    // Only the last of 204803 bytes differs, so a comparison has to run to the very end, past the
    // last full block.
    other[other.size() - 1] = 'q';
    switch (c.replaced) {
      case Replaced::Same: ASSERT_TRUE(FileManager::writeFileAtomically(replaced, bytes)); break;
      case Replaced::OtherBytes: ASSERT_TRUE(FileManager::writeFileAtomically(replaced, other)); break;
      // These 100 bytes are a true prefix of the source, so the lengths must be compared too.
      case Replaced::ShorterBytes: ASSERT_TRUE(FileManager::writeFileAtomically(replaced, bytes.left(100))); break;
      case Replaced::SecondName:
        ASSERT_TRUE(FileManager::writeFileAtomically(replaced, bytes));
        // The extra name, old-3.jpg2 in this round, raises the link count to 2. The bytes are
        // equal, but they could still be changed through a name the call was not told about.
        ASSERT_EQ(::link(QFile::encodeName(replaced).constData(), QFile::encodeName(replaced + u'2').constData()), 0);
        break;
      case Replaced::Link:
        // The link leads to the source itself, so reading through it gives equal bytes and only
        // the file type tells it apart.
        ASSERT_EQ(::symlink(QFile::encodeName(source).constData(), QFile::encodeName(replaced).constData()), 0);
        break;
      case Replaced::Missing: break;
    }
    const struct stat before = status(replaced);
    ASSERT_TRUE(FileManager::copyFileOrTakeReplaced(source, destination, replaced));
    EXPECT_EQ(*FileManager::readFile(destination), bytes);
    const struct stat after = status(destination);
    EXPECT_EQ(after.st_ino == before.st_ino, c.taken);
    // Taking over gives the replaced file a second name and leaves the first in place, hence 2. A
    // copy of its own has just the one name.
    EXPECT_EQ(after.st_nlink, c.taken ? 2u : 1u);
    EXPECT_TRUE(S_ISREG(after.st_mode));
  }
}

TEST(FileManager, ReplaceFolderSwapsByRename) {
  test::TemporaryFolder dir;
  QString dest = dir.file(QStringLiteral("Story.vignora"));
  ASSERT_TRUE(FileManager::createDirectory(dest, false));
  ASSERT_TRUE(FileManager::writeFileAtomically(dest + QStringLiteral("/index"), "old"));
  struct stat before {};
  ASSERT_EQ(::stat(QFile::encodeName(dest).constData(), &before), 0);
  // The order of the rounds matters. The first leaves Story~ behind, and the second passes the
  // same backup name with keepBackup false, so the checks after the loop can show that the earlier
  // backup survived.
  for (bool keepBackup : {true, false}) {
    SCOPED_TRACE(keepBackup);
    QString repl = dir.file(QStringLiteral("new"));
    ASSERT_TRUE(FileManager::createDirectory(repl, false));
    ASSERT_TRUE(FileManager::writeFileAtomically(repl + QStringLiteral("/index"), keepBackup ? "new" : "newer"));
    ASSERT_TRUE(FileManager::replaceItem(dest, repl, QStringLiteral("Story~"), keepBackup));
    EXPECT_EQ(*FileManager::readFile(dest + QStringLiteral("/index")), QByteArray(keepBackup ? "new" : "newer"));
    EXPECT_FALSE(FileManager::fileExists(repl));
  }
  // The first replacement kept the old folder as the backup; the second left none of its own.
  QStringList names = *FileManager::contentsOfDirectory(dir.path());
  // The list is compared in order, with '.' sorting before '~'. An exact match also rules out
  // leftover temporary items.
  EXPECT_EQ(names, (QStringList{QStringLiteral("Story.vignora"), QStringLiteral("Story~")}));
  struct stat backup {};
  ASSERT_EQ(::stat(QFile::encodeName(dir.file(QStringLiteral("Story~"))).constData(), &backup), 0);
  EXPECT_EQ(backup.st_ino, before.st_ino);
  EXPECT_EQ(*FileManager::readFile(dir.file(QStringLiteral("Story~/index"))), QByteArray("old"));

  Ref<Error> error;
  EXPECT_FALSE(FileManager::replaceItem(dest, dir.file(QStringLiteral("missing")), QStringLiteral("b~"), false, &error));
  EXPECT_TRUE(error);
  EXPECT_EQ(*FileManager::readFile(dest + QStringLiteral("/index")), QByteArray("newer"));
}

TEST(FileManager, ReplaceIntoEmptyPlaceAndListing) {
  test::TemporaryFolder dir;
  QString repl = dir.file(QStringLiteral("a.tmp"));
  ASSERT_TRUE(FileManager::writeFileAtomically(repl, "x"));
  // Nothing is there to be replaced, so no a~ appears although a backup is asked for.
  ASSERT_TRUE(FileManager::replaceItem(dir.file(QStringLiteral("a")), repl, QStringLiteral("a~"), true));
  EXPECT_EQ(*FileManager::contentsOfDirectory(dir.path()), QStringList{QStringLiteral("a")});
  Ref<Error> error;
  // A missing folder differs from an empty one: the result itself is unset, not an empty list, and
  // must be tested before it is dereferenced.
  EXPECT_FALSE(FileManager::contentsOfDirectory(dir.file(QStringLiteral("nope")), &error));
  EXPECT_TRUE(error);
}

}  // namespace
}  // namespace vg
