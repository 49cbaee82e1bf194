/*
 * Writes archives with the zip writer and reads them back with libzip and the unzip command, so
 * the writer is not judged by its own code. The tests follow the order open, add, commit; a false
 * result from these calls means success, and a set one carries an error. Until the commit the data
 * lives in a hidden file beside the target, which the last two tests find by its name pattern to
 * watch it grow or to remove it.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <iterator>
#include <random>

#include "Dozoruzidov/ZVDarevEro/Subsystems/Exporting/ZCKZipWriter.h"

using namespace vg;

namespace {

// Returns marker text on failure, so a failed comparison with the expected bytes shows which step
// went wrong: lookup, opening or reading.
QByteArray zipEntryBytes(zip_t* z, const char* name) {
  zip_stat_t st;
  if (zip_stat(z, name, 0, &st) != 0) return "<missing>";
  QByteArray data(qsizetype(st.size), '\0');
  zip_file_t* f = zip_fopen(z, name, 0);
  if (!f) return "<unreadable>";
  const zip_int64_t read = zip_fread(f, data.data(), st.size);
  zip_fclose(f);
  return read == zip_int64_t(st.size) ? data : QByteArray("<short>");
}

}  // namespace

// Another reader finds the same bytes, sizes, CRCs and methods; what deflating does not
// make smaller is stored. With a small ZIP64 limit, the ZIP64 forms of sizes and offsets
// are read back the same.
TEST(ZCKZipWriter, EntriesReadBackIntactInBothForms) {
  // A period of 7 bytes deflates to a tiny fraction, while the random bytes below do not shrink
  // and must end up stored.
  QByteArray repetitive;
  for (int i = 0; i < 200000; ++i) repetitive += char('a' + i % 7);
  QByteArray noisy(300000, '\0');
  std::mt19937 random(7);
  for (char& byte : noisy) byte = char(random());
  struct Entry {
    const char* name;
    QByteArray data;
    ZCKZipWriter::Compression compression;
    int method;
  };
  // The empty entry and the 5 bytes of "words" ask for Deflated but are expected as stored, since
  // deflating cannot make them smaller. The last name has UTF-8 letters and a space.
  const Entry entries[] = {{"mimetype", "application/epub+zip", ZCKZipWriter::Stored, ZIP_CM_STORE},
                           {"empty.txt", QByteArray(), ZCKZipWriter::Deflated, ZIP_CM_STORE},
                           {"repetitive.txt", repetitive, ZCKZipWriter::Deflated, ZIP_CM_DEFLATE},
                           {"noisy.bin", noisy, ZCKZipWriter::Deflated, ZIP_CM_STORE},
                           {"stored.bin", noisy.left(1000), ZCKZipWriter::Stored, ZIP_CM_STORE},
                           {"d\xC3\xA9j\xC3\xA0 vu/page.txt", "words", ZCKZipWriter::Deflated, ZIP_CM_STORE}};
  // ZIP reserves 0xFFFFFFFF in a 32-bit field to point to a ZIP64 value, so the first limit is the
  // largest plain one. The limit of 1000 is exceeded by the 200000 and 300000 byte entries without
  // needing a huge file.
  for (uint64_t limit : {uint64_t(0xFFFFFFFEu), uint64_t(1000)}) {
    SCOPED_TRACE(limit);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.zip"));
    {
      ZCKZipWriter zip(path, limit);
      ASSERT_FALSE(zip.open());
      for (const Entry& e : entries) ASSERT_FALSE(zip.add(QString::fromUtf8(e.name), e.data, e.compression));
      ASSERT_FALSE(zip.commit());
    }
    // ZIP_CHECKCONS makes the open fail when local headers and the central directory disagree.
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, nullptr);
    ASSERT_TRUE(z);
    ASSERT_EQ(zip_get_num_entries(z, 0), zip_int64_t(std::size(entries)));
    for (size_t i = 0; i < std::size(entries); ++i) {
      const Entry& e = entries[i];
      SCOPED_TRACE(e.name);
      EXPECT_STREQ(zip_get_name(z, i, 0), e.name);
      zip_stat_t st;
      ASSERT_EQ(zip_stat_index(z, i, 0, &st), 0);
      EXPECT_EQ(st.comp_method, e.method);
      EXPECT_EQ(zipEntryBytes(z, e.name), e.data);
    }
    zip_stat_t st;
    ASSERT_EQ(zip_stat(z, "repetitive.txt", 0, &st), 0);
    // The 200000 bytes must shrink to fewer than 2000.
    EXPECT_LT(st.comp_size, st.size / 100);
    zip_close(z);

    // An independent reader tests every entry's CRC.
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-tq"), path});
    ASSERT_TRUE(unzip.waitForFinished(30000));
    EXPECT_EQ(unzip.exitCode(), 0) << unzip.readAllStandardOutput().toStdString();
  }
}

// An entry reaches the file when it is added, before the archive is finished.
TEST(ZCKZipWriter, EntriesReachTheFileAsTheyAreAdded) {
  QTemporaryDir dir;
  ZCKZipWriter zip(dir.filePath(QStringLiteral("out.zip")));
  ASSERT_FALSE(zip.open());
  // The name starts with a dot, so the listing needs QDir::Hidden to find it.
  const QStringList reserved = QDir(dir.path()).entryList({QStringLiteral(".out.zip-*")}, QDir::Files | QDir::Hidden);
  ASSERT_EQ(reserved.size(), 1);
  const QString file = dir.filePath(reserved.first());
  for (int page = 1; page <= 3; ++page) {
    // Stored keeps the size predictable: equal bytes would deflate to almost nothing and the
    // growth check below could not hold.
    ASSERT_FALSE(zip.add(QStringLiteral("page%1.jpg").arg(page), QByteArray(3 << 20, char(page)), ZCKZipWriter::Stored));
    // A new QFileInfo is made for each page, so no cached size is read. After page 2 at least 6
    // MiB must be there.
    EXPECT_GE(QFileInfo(file).size(), qint64(page) * (3 << 20));
  }
  ASSERT_FALSE(zip.commit());
}

// The archive is written into a file reserved beside the target: when that file cannot be
// written, the commit fails and the previous archive stays as it was.
TEST(ZCKZipWriter, FailedWriteLeavesThePreviousArchive) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("out.zip"));
  {
    QFile previous(path);
    ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
    previous.write("previous");
  }
  {
    ZCKZipWriter zip(path);
    ASSERT_FALSE(zip.open());
    ASSERT_FALSE(zip.add(QStringLiteral("page.bin"), QByteArray(100000, 'x'), ZCKZipWriter::Deflated));
    const QStringList reserved = QDir(dir.path()).entryList({QStringLiteral(".out.zip-*")}, QDir::Files | QDir::Hidden);
    ASSERT_EQ(reserved.size(), 1);
    // Removing the reserved file while the writer still uses it forces the failure, which has to
    // show at the commit.
    ASSERT_TRUE(QFile::remove(dir.filePath(reserved.first())));
    const std::optional<QString> error = zip.commit();
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->contains(path)) << error->toStdString();
  }
  QFile after(path);
  ASSERT_TRUE(after.open(QIODevice::ReadOnly));
  EXPECT_EQ(after.readAll(), QByteArray("previous"));
  // The failed commit must also leave no reserved file behind.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.zip")});
}
