/*
 * Checks reading, copying and path rules for files inside a document folder, using real pipes,
 * links and folders made in a temporary folder. Reads take a size cap and report a system error
 * code on refusal. The later test covers gzip input, where the expanded size is capped too. The
 * helpers write plain bytes and build gzip members with zlib, so the fixtures do not depend on the
 * functions under test.
 */
#include "Dozoruzidov/ZVFoundation/ZVDocumentFileAccess.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <QDir>
#include <QFile>

#include "TestSupport.h"

namespace vg {
namespace {

// A failed ASSERT leaves only this helper, not the calling test, which then goes on without the
// file. The file is closed, and so flushed, when f goes out of scope.
void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// Adding 16 to the window bits makes zlib write a gzip header and trailer. The output is sized by
// deflateBound, so one call with Z_FINISH completes the stream, and total_out then gives the true
// length.
QByteArray gzip(const QByteArray& text) {
  z_stream s{};
  deflateInit2(&s, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  QByteArray out(int(deflateBound(&s, uLong(text.size()))), '\0');
  s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.constData()));
  s.avail_in = uInt(text.size());
  s.next_out = reinterpret_cast<Bytef*>(out.data());
  s.avail_out = uInt(out.size());
  deflate(&s, Z_FINISH);
  out.resize(int(s.total_out));
  deflateEnd(&s);
  return out;
}

// Each kind of item a document may hold in place of a file: only a regular file of the
// document itself is read, never through a link, a pipe or a device, and never past its cap.
TEST(ZVDocumentFileAccess, OnlyRegularFilesWithinTheirCapAreRead) {
  test::TemporaryFolder folder;
  const QString outside = folder.file("outside.txt");
  writeBytes(outside, "outside");
  writeBytes(folder.file("plain.txt"), "plain");
  writeBytes(folder.file("large.txt"), QByteArray(1000, 'x'));
  // Opening a pipe for reading normally blocks until a writer appears, so code that opened it
  // plainly would hang here instead of failing.
  ASSERT_EQ(::mkfifo(QFile::encodeName(folder.file("pipe")).constData(), 0600), 0);
  // An endless source behind a link: without the refusal, only the cap would stop the read.
  ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(folder.file("zero")).constData()), 0);
  ASSERT_EQ(::symlink(QFile::encodeName(outside).constData(), QFile::encodeName(folder.file("link")).constData()), 0);
  QDir().mkpath(folder.file("sub"));
  struct Case {
    const char* name;
    bool readable;
    int code;
  };
  // The cap is 100 bytes: plain.txt has 5 and passes, large.txt has 1000 and gives EFBIG. Links
  // give EINVAL whether they lead to a device or to an ordinary file.
  for (const Case& c : {Case{"plain.txt", true, 0}, Case{"large.txt", false, EFBIG}, Case{"pipe", false, EINVAL},
                        Case{"zero", false, EINVAL}, Case{"link", false, EINVAL}, Case{"sub", false, EISDIR},
                        Case{"missing", false, ENOENT}}) {
    SCOPED_TRACE(c.name);
    Ref<Error> error;
    std::optional<QByteArray> bytes = readRegularFile(folder.file(c.name), 100, &error);
    EXPECT_EQ(bytes.has_value(), c.readable);
    if (!c.readable) {
      ASSERT_TRUE(error);
      EXPECT_EQ(error->code(), c.code);
    }
  }
  EXPECT_EQ(itemKindAtPath(folder.file("pipe")), ZVItemKind::Other);
  EXPECT_EQ(itemKindAtPath(folder.file("link")), ZVItemKind::Other);
  // The regular files and the folder sub are left out, and the names come sorted.
  EXPECT_EQ(specialItemsBelowFolder(folder.path()), QStringList({"link", "pipe", "zero"}));
  // Copies: never from a link of the document, never onto an existing item.
  EXPECT_FALSE(copyRegularFile(folder.file("link"), folder.file("copy"), 100));
  // The last argument lets the source be a link, so the 7 bytes of outside.txt are copied. It does
  // not admit a pipe, as the refusal below shows.
  EXPECT_TRUE(copyRegularFile(folder.file("link"), folder.file("copy"), 100, nullptr, true));
  EXPECT_FALSE(copyRegularFile(folder.file("plain.txt"), folder.file("link"), 100));
  EXPECT_FALSE(copyRegularFile(folder.file("pipe"), folder.file("from-pipe"), 100, nullptr, true));
  // A refused copy must not leave an empty destination behind.
  EXPECT_FALSE(QFile::exists(folder.file("from-pipe")));
  // Folders on the way must be real: a linked folder is not entered.
  ASSERT_EQ(::symlink(QFile::encodeName(folder.file("sub")).constData(), QFile::encodeName(folder.file("via")).constData()), 0);
  // The same file is reachable through sub and through the link via, so the two answers below
  // differ only because of the link.
  writeBytes(folder.file("sub/inner.txt"), "inner");
  EXPECT_TRUE(isItemBelowRealFolders(folder.path(), folder.file("sub/inner.txt"), ZVItemKind::RegularFile));
  EXPECT_FALSE(isItemBelowRealFolders(folder.path(), folder.file("via/inner.txt"), ZVItemKind::RegularFile));
  // The target exists and is a regular file, but the path climbs out of the given root with "..".
  EXPECT_FALSE(isItemBelowRealFolders(folder.file("sub"), folder.file("sub/../plain.txt"), ZVItemKind::RegularFile));
}

// A small compressed file that expands past its cap is refused; plain text passes.
TEST(ZVDocumentFileAccess, DecompressedTextIsCapped) {
  test::TemporaryFolder folder;
  // 4 MiB of one letter packs into a few kilobytes, so the file itself is well below the 1 MiB
  // limit and only its expanded size breaks it.
  writeBytes(folder.file("bomb.gz"), gzip(QByteArray(4 << 20, 'a')));
  // Two gzip members back to back: reading must go on past the end of the first.
  writeBytes(folder.file("small.gz"), gzip("<root/>") + gzip("<more/>"));
  writeBytes(folder.file("plain.xml"), "<root/>");
  Ref<Error> error;
  EXPECT_FALSE(readRegularFileDecompressed(folder.file("bomb.gz"), 1 << 20, 1 << 20, &error));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), EFBIG);
  EXPECT_EQ(readRegularFileDecompressed(folder.file("small.gz"), 1 << 20, 1 << 20).value_or("?"), "<root/><more/>");
  EXPECT_EQ(readRegularFileDecompressed(folder.file("plain.xml"), 1 << 20, 1 << 20).value_or("?"), "<root/>");
  // A gzip header takes 10 bytes, so 12 leave just the start of the compressed data.
  writeBytes(folder.file("damaged.gz"), gzip("<root/>").left(12));
  EXPECT_FALSE(readRegularFileDecompressed(folder.file("damaged.gz"), 1 << 20, 1 << 20));
}

}  // namespace
}  // namespace vg
