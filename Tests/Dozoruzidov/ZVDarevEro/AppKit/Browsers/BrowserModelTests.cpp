// The browsers' model: grid geometry, thumbnails through the desktop's cache, picture
// dates from EXIF, the library that the pictures folder stands in for, and file order.
#include <QCryptographicHash>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <QThread>
#include <QUrl>
#include <gtest/gtest.h>

#include "BrowserFixtures.h"
#include "Support/ImageFixtures.h"
#include "Platform/ImageIO/ImageHeaderFacts.h"
#include "Platform/ImageIO/ImageSource.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Browsers/DesktopThumbnails.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Browsers/PhotoLibrary.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Browsers/ThumbnailGridGeometry.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Browsers/ZCKFileDescriptor.h"

namespace vg {
namespace {

using test::jpegTakenAt;
using test::pngOf;
using test::TemporaryHome;
using test::writeFile;

TEST(ThumbnailGrid, ItemSizesFollowTheWidthScaleAndReferenceRatio) {
  struct Case {
    double width, left, right, scale;
    Size reference, expected;
  } cases[] = {
      {300, 10, 10, 0.42, {100, 75}, {117.6, 88}},  // 117.6 / (4/3) = 88.2
      {300, 10, 10, 0.5, {0, 75}, {140, 140}},      // a ratio of 0 counts as 1
      {210, 0, 0, 0.5, {100, 20}, {105, 21}},       // 20.999... rounds to 21
      {106, 0, 0, 0.5, {2, 1}, {53, 27}},           // 26.5 rounds away from zero
  };
  for (const Case& c : cases) {
    const Size size = thumbnailItemSize(c.width, c.left, c.right, c.scale, c.reference);
    EXPECT_NEAR(size.width, c.expected.width, 1e-9) << c.width << " " << c.scale;
    EXPECT_EQ(size.height, c.expected.height) << c.width << " " << c.scale;
  }
  // A wide picture dragged: fitted into the 128 square around the point.
  EXPECT_EQ(draggedPictureFrame({256, 128}, {100, 100}), (Rect{{36, 68}, {128, 64}}));
}

TEST(DesktopThumbnails, AreMadeOnceCachedForTheDesktopAndRemadeWhenTheFileChanges) {
  TemporaryHome home;
  const QString photo = home.pictures() + "/red.png";
  ASSERT_TRUE(writeFile(photo, pngOf(Qt::red, {600, 300})));

  QImage made = desktopThumbnail(photo, 250);
  ASSERT_FALSE(made.isNull());
  EXPECT_EQ(made.size(), QSize(250, 125));
  // Where the freedesktop cache keeps it: "large", the MD5 of the file URI.
  const QByteArray uri = QUrl::fromLocalFile(photo).toEncoded();
  const QString cached = home.path() + "/.cache/thumbnails/large/" +
                         QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex() + ".png";
  EXPECT_EQ(desktopThumbnailPath(photo, 250), cached);
  ASSERT_TRUE(QFileInfo::exists(cached));
  EXPECT_EQ(QFileInfo(cached).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
  const QImage stored(cached);
  EXPECT_EQ(stored.text("Thumb::URI").toUtf8(), uri);
  EXPECT_EQ(stored.size(), QSize(256, 128));

  // A thumbnail another program left there is used as it is (here: green).
  QImage green(256, 128, QImage::Format_RGB32);
  green.fill(Qt::green);
  {
    QSaveFile out(cached);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    green.setText("Thumb::URI", QString::fromUtf8(uri));
    green.setText("Thumb::MTime", QString::number(QFileInfo(photo).lastModified().toSecsSinceEpoch()));
    QImageWriter writer(&out, "png");
    ASSERT_TRUE(writer.write(green));
    ASSERT_TRUE(out.commit());
  }
  EXPECT_EQ(QColor(desktopThumbnail(photo, 250).pixel(10, 10)), QColor(Qt::green));

  // The file changes: the stale thumbnail is not used.
  QThread::msleep(1100);
  ASSERT_TRUE(writeFile(photo, pngOf(Qt::blue, {600, 300})));
  EXPECT_EQ(QColor(desktopThumbnail(photo, 250).pixel(10, 10)), QColor(Qt::blue));
}

// A cache entry another program left whose text chunk declares 1.8 GB in a few hundred
// bytes: not read, never allocated, and made again from the picture.
TEST(DesktopThumbnails, AnEntryWhoseChunkDeclaresMoreThanItHoldsIsMadeAgain) {
  TemporaryHome home;
  const QString photo = home.pictures() + "/red.png";
  ASSERT_TRUE(writeFile(photo, pngOf(Qt::red, {600, 300})));
  const QString entry = desktopThumbnailPath(photo, 250);
  ASSERT_TRUE(writeFile(entry, test::pngWithTextDeclaring(1797259280u, true)));
  ASSERT_TRUE(QFile::setPermissions(entry, QFile::ReadOwner | QFile::WriteOwner));
  const long before = test::peakResidentKilobytes();
  EXPECT_TRUE(cachedDesktopThumbnail(photo, 250).isNull());
  EXPECT_EQ(QColor(desktopThumbnail(photo, 250).pixel(10, 10)), QColor(Qt::red));
  EXPECT_LT(test::peakResidentKilobytes() - before, 256 * 1024) << "the declared length was allocated";
  EXPECT_EQ(QImage(entry).size(), QSize(256, 128)) << "the entry is made again";
}

TEST(DesktopThumbnails, RefuseWhatIsNoPictureOrTooLargeWithoutDecodingIt) {
  TemporaryHome home;
  // A PNG header declaring 100,000 x 100,000 pixels, and nothing after it.
  QByteArray bomb = pngOf(Qt::red, {1, 1}).left(33);
  qToBigEndian<quint32>(100000, bomb.data() + 16);
  qToBigEndian<quint32>(100000, bomb.data() + 20);
  const QString huge = home.pictures() + "/bomb.png";
  ASSERT_TRUE(writeFile(huge, bomb));
  EXPECT_TRUE(desktopThumbnail(huge, 256).isNull());
  const QString text = home.pictures() + "/notes.png";
  ASSERT_TRUE(writeFile(text, "not a picture at all"));
  EXPECT_TRUE(desktopThumbnail(text, 256).isNull());
  const QString truncated = home.pictures() + "/cut.jpg";
  ASSERT_TRUE(writeFile(truncated, jpegTakenAt(Qt::red, {64, 64}).left(200)));
  desktopThumbnail(truncated, 256);  // whatever it gives, it returns
  EXPECT_TRUE(desktopThumbnail(home.pictures() + "/missing.png", 256).isNull());
  // Nothing was cached for them.
  EXPECT_FALSE(QFileInfo::exists(desktopThumbnailPath(huge, 256)));
  EXPECT_FALSE(QFileInfo::exists(desktopThumbnailPath(text, 256)));
}

TEST(ImageHeaderFacts, ReadTheEXIFDateAPictureWasTaken) {
  EXPECT_EQ(readImageHeaderFacts(jpegTakenAt(Qt::red, {8, 8}, "2021:07:14 09:30:05")).dateTimeOriginal,
            QByteArray("2021:07:14 09:30:05"));
  EXPECT_TRUE(readImageHeaderFacts(jpegTakenAt(Qt::red, {8, 8})).dateTimeOriginal.isEmpty());
  // A date whose offset points past the data is no date, and nothing is read beyond it.
  QByteArray broken = jpegTakenAt(Qt::red, {8, 8}, "2021:07:14 09:30:05");
  const qsizetype at = broken.indexOf(QByteArray("\x03\x90\x02\x00", 4));
  ASSERT_GT(at, 0);
  qToLittleEndian<quint32>(0xfffffff0u, broken.data() + at + 8);
  EXPECT_TRUE(readImageHeaderFacts(broken).dateTimeOriginal.isEmpty());
  EXPECT_EQ(PhotoLibrary::dateFromEXIF("2021:07:14 09:30:05"), QDateTime(QDate(2021, 7, 14), QTime(9, 30, 5)));
  EXPECT_FALSE(PhotoLibrary::dateFromEXIF("    :  :     :  :  ").isValid());
}

TEST(PhotoLibrary, AllPhotosNewestFirstByEXIFDateAlbumsAreSubfoldersAndSmartAlbumsFilter) {
  TemporaryHome home;
  const QString root = home.pictures();
  ASSERT_TRUE(writeFile(root + "/old.jpg", jpegTakenAt(Qt::red, {40, 30}, "2015:01:01 12:00:00")));
  ASSERT_TRUE(writeFile(root + "/Trips/new.jpg", jpegTakenAt(Qt::green, {40, 30}, "2023:06:01 12:00:00")));
  ASSERT_TRUE(writeFile(root + "/Trips/Alps/wide.png", pngOf(Qt::blue, {300, 100})));  // no EXIF: its file date
  ASSERT_TRUE(writeFile(root + "/.hidden/secret.png", pngOf(Qt::blue, {10, 10})));
  ASSERT_TRUE(writeFile(root + "/Trips/readme.txt", "words"));
  QFile::link(root + "/Trips", root + "/TripsLink");  // a link to a folder is not walked twice

  auto names = [](const std::vector<PhotoAsset>& assets) {
    QStringList list;
    for (const PhotoAsset& a : assets) list << a.originalFilename();
    return list;
  };
  const PhotoCollection library{PhotoCollectionKind::Library, root};
  EXPECT_EQ(names(PhotoLibrary::fetchAssets(library, root)), QStringList({"wide.png", "new.jpg", "old.jpg"}));
  EXPECT_EQ(PhotoLibrary::albumFolders(root), QStringList({root + "/Trips"}));
  EXPECT_EQ(PhotoLibrary::albumFolders(root + "/Trips"), QStringList({root + "/Trips/Alps"}));
  const PhotoCollection trips{PhotoCollectionKind::Album, root + "/Trips"};
  EXPECT_EQ(names(PhotoLibrary::fetchAssets(trips, root)), QStringList({"new.jpg"}));
  EXPECT_EQ(names(PhotoLibrary::fetchAssets({PhotoCollectionKind::Panoramas, root}, root)), QStringList({"wide.png"}));
  EXPECT_EQ(names(PhotoLibrary::fetchAssets({PhotoCollectionKind::Recents, root}, root)),
            QStringList({"wide.png", "new.jpg", "old.jpg"}));  // all were written just now
  EXPECT_TRUE(PhotoLibrary::screenshotsFolder(root).isEmpty());
  EXPECT_TRUE(PhotoLibrary::fetchAssets({PhotoCollectionKind::Screenshots, root}, root).empty());
  // The desktop's pictures folder is the library.
  EXPECT_EQ(QDir(PhotoLibrary::picturesFolder()).canonicalPath(), QDir(root).canonicalPath());
}

TEST(FileDescriptors, SortByNameNumericallyByDateNewestFirstAndByType) {
  ZCKFileDescriptor image2{"/a/Image 2.png", "Image 2.png", "Image 2.png", "public.png", QDateTime::fromSecsSinceEpoch(100)};
  ZCKFileDescriptor image10{"/a/Image 10.png", "Image 10.png", "Image 10.png", "public.png", QDateTime::fromSecsSinceEpoch(300)};
  ZCKFileDescriptor notes{"/a/notes.txt", "notes.txt", "notes.txt", "text/plain", QDateTime::fromSecsSinceEpoch(200)};
  EXPECT_TRUE(ZCKFileDescriptor::sortFilesByName(image2, image10));
  EXPECT_FALSE(ZCKFileDescriptor::sortFilesByName(image10, image2));
  EXPECT_TRUE(ZCKFileDescriptor::sortFilesByDate(image10, notes));
  EXPECT_TRUE(ZCKFileDescriptor::sortFilesByType(image2, notes));
  EXPECT_EQ(typeIdentifierForFile("/x/a.JPG", false), QStringLiteral("public.jpeg"));
  EXPECT_EQ(typeIdentifierForFile("/x/folder.png", true), QStringLiteral("public.folder"));
}

}  // namespace
}  // namespace vg
