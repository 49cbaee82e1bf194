/*
 * Runs the image-file and CBZ exporters on simple drawn pages and checks what lands on disk. The
 * image tests cover file names, pixel sizes, background, file modes and the replacement of
 * whatever was at the target path; the CBZ tests cover entry order, storage method and the blank
 * start of each page. Most exporters are made by name through ZCKExporterFactory, with options
 * giving file type, dpi, quality, first page and last page. Cancelling differs between the two: an
 * image export leaves the target as it was, while a CBZ export puts an archive of the finished
 * pages there.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "Dozoruzidov/ZVDarevEro/Subsystems/Exporting/Exporters/CBZ/ZCKCBZ_Exporter.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/Exporting/Exporters/ImageFile/ZCKImageFile_Exporter.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Support/FullDisk.h"

using namespace vg;

namespace {

// Pages with a red square at (10, 10, 20, 20) points from the top left.
class SquarePages : public ZCKPageSource {
 public:
  SquarePages(size_t count, Size size) : m_count(count), m_size(size) {}
  size_t pageCount() const override { return m_count; }
  Size pageSize() const override { return m_size; }
  void drawPage(size_t, GraphicsContext& gc) override {
    gc.setFillColor({1, 0, 0, 1});
    gc.fillRect({{10, 10}, {20, 20}});
  }

 private:
  size_t m_count;
  Size m_size;
};

// Page 1 is black all over; the others draw nothing on their white.
class FirstPageBlack : public ZCKPageSource {
 public:
  explicit FirstPageBlack(size_t count) : m_count(count) {}
  size_t pageCount() const override { return m_count; }
  Size pageSize() const override { return {72, 72}; }
  // The index counts from zero, while page numbers in options and file names count from one.
  void drawPage(size_t index, GraphicsContext& gc) override {
    if (index != 0) return;
    gc.setFillColor({0, 0, 0, 1});
    gc.fillRect({{0, 0}, {72, 72}});
  }

 private:
  size_t m_count;
};

// Hidden files are listed too, so a leftover temporary file would show up in a comparison. Sorting
// by name makes the order predictable.
QStringList filesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

QStringList zipEntries(const QString& path) {
  QStringList names;
  zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, nullptr);
  if (!z) return names;
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) names << QString::fromUtf8(zip_get_name(z, zip_uint64_t(i), 0));
  zip_close(z);
  return names;
}

// Gives a null image when the archive, the entry or the picture data cannot be read, so callers
// notice by checking the size.
QImage zipImage(const QString& path, const QString& name) {
  zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, nullptr);
  if (!z) return {};
  zip_stat_t st;
  QByteArray data;
  if (zip_stat(z, name.toUtf8().constData(), 0, &st) == 0) {
    data.resize(qsizetype(st.size));
    zip_file_t* f = zip_fopen(z, name.toUtf8().constData(), 0);
    if (f) {
      zip_fread(f, data.data(), st.size);
      zip_fclose(f);
    }
  }
  zip_close(z);
  return QImage::fromData(data);
}

}  // namespace

TEST(ZCKImageFile_Exporter, NamesPagesWithTheDigitsOfTheLastPage) {
  // Page numbers are one-based and inclusive. A last page of 0 means up to the end, so {9, 1, 0}
  // exports all nine.
  struct Case {
    size_t pages, first, last;
    QStringList expected;
  };
  // The width comes from the page count, not from the chosen range: pages 3 to 5 of 12 become
  // Page_03 to Page_05, while nine pages need one digit.
  const Case cases[] = {
      {9, 1, 0, {"Page_1.png", "Page_2.png", "Page_3.png", "Page_4.png", "Page_5.png", "Page_6.png", "Page_7.png",
                 "Page_8.png", "Page_9.png"}},
      {10, 9, 10, {"Page_09.png", "Page_10.png"}},
      {12, 3, 5, {"Page_03.png", "Page_04.png", "Page_05.png"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pages);
    QTemporaryDir dir;
    SquarePages pages(c.pages, {72, 72});
    auto exporter = ZCKExporterFactory::exporterNamed("Images", pages, {"png", 72, 0.5, c.first, c.last});
    ASSERT_TRUE(exporter);
    const QString folder = dir.filePath("out");
    EXPECT_EQ(exporter->exportTo(folder), std::nullopt);
    EXPECT_EQ(filesIn(folder), c.expected);
    // The export folder must be the one entry beside itself, which shows that no working files
    // were left next to it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"out"});
  }
  // The second argument is the digit count and the third the page number, hence "Page_10".
  EXPECT_EQ(ZCKImageFile_Exporter::formattedFilename("Page", 2, 10, "jpg"), "Page_10.jpg");
}

TEST(ZCKImageFile_Exporter, SizeResolutionAndBackground) {
  // Points become pixels by dpi / 72: 612 * 300 / 72 = 2550 and 792 * 300 / 72 = 3300.
  EXPECT_EQ(pixelSizeForPage({612, 792}, 300), (Size{2550, 3300}));
  EXPECT_EQ(pixelSizeForPage({612, 792}, 132), (Size{1122, 1452}));
  EXPECT_EQ(pixelSizeForPage({612, 792}, 264), (Size{2244, 2904}));
  SquarePages pages(1, {612, 792});
  const QImage jpeg = QImage::fromData(renderPageData(pages, 0, "jpg", 300, 0.8));
  ASSERT_EQ(jpeg.size(), QSize(2550, 3300));
  // Qt keeps the resolution in dots per metre, and 0.0254 metres make an inch. The tolerance
  // allows for rounding to whole dots.
  EXPECT_NEAR(jpeg.dotsPerMeterX() * 0.0254, 300, 1);
  // At 300 dpi the square starts about 41 pixels in, so (5, 5) is bare paper. JPEG has no
  // transparency, so the paper must be filled with white.
  EXPECT_GT(qRed(jpeg.pixel(5, 5)), 240);
  EXPECT_GT(qBlue(jpeg.pixel(5, 5)), 240);  // white, not black
  for (const char* type : {"png", "bmp"}) {
    SCOPED_TRACE(type);
    const QImage image = QImage::fromData(renderPageData(pages, 0, type, 72, 0.8));
    ASSERT_EQ(image.size(), QSize(612, 792));
    EXPECT_NEAR(image.dotsPerMeterX() * 0.0254, 72, 0.1);
    // PNG and BMP keep the bare paper fully transparent, unlike the JPEG above.
    EXPECT_EQ(qAlpha(image.pixel(5, 5)), 0);
    // At 72 dpi a pixel is a point, so (20, 20) lies inside the square that spans 10 to 30.
    const QPoint square(20, 20);  // page space runs from the top left, like the model's
    EXPECT_EQ(image.pixel(square), qRgba(255, 0, 0, 255));
  }
  // An unknown file type gives empty data.
  EXPECT_TRUE(renderPageData(pages, 0, "bogus", 72, 0.5).isEmpty());
}

// What is at the chosen path is replaced, and only once the export is complete: a
// cancelled or failed export leaves it as it was, and nothing of its own.
TEST(ZCKImageFile_Exporter, ReplacesWhatWasThereOnlyOnceComplete) {
  QTemporaryDir dir;
  SquarePages pages(3, {72, 72});
  auto exporter = ZCKExporterFactory::exporterNamed("Images", pages, {"png", 72, 0.5, 1, 0});
  const QString folder = dir.filePath("comic");
  // The nested file makes the old folder non-empty, so replacing it takes a recursive removal and
  // any loss on cancel can be seen.
  QDir().mkpath(folder + "/drafts");
  QFile old(folder + "/drafts/notes.txt");
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("mine");
  old.close();
  const QStringList everything{"comic"};
  auto entries = [&] { return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden); };

  int calls = 0;
  // The callback answers false twice and true from the third call on, so the cancel arrives after
  // the export has begun.
  EXPECT_EQ(exporter->exportTo(folder, {}, [&] { return ++calls > 2; }), ZCKExportCancelledError);
  EXPECT_EQ(entries(), everything);
  EXPECT_TRUE(QFile::exists(folder + "/drafts/notes.txt"));

  EXPECT_EQ(exporter->exportTo(folder), std::nullopt);
  EXPECT_EQ(entries(), everything);
  // The listing includes folders, so this also shows that drafts is gone: the old folder is
  // replaced, not merged with the new pages.
  EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), (QStringList{"Page_1.png", "Page_2.png", "Page_3.png"}));

  // One page over a folder, and a folder of pages over a file; a link is replaced, never followed.
  auto one = ZCKExporterFactory::exporterNamed("Images", pages, {"png", 72, 0.5, 2, 2});
  // A range of one page writes a single image at the path itself instead of a folder of pages, so
  // the former folder is now a file.
  EXPECT_EQ(one->exportTo(folder), std::nullopt);
  EXPECT_EQ(QImage(folder).size(), QSize(72, 72));
  const QString kept = dir.filePath("kept");
  QDir().mkpath(kept + "/inside");
  // The link points to a folder with something in it, so writing or deleting through the link
  // would show in kept.
  ASSERT_TRUE(QFile::link(kept, dir.filePath("link")));
  EXPECT_EQ(exporter->exportTo(dir.filePath("link")), std::nullopt);
  EXPECT_TRUE(QFileInfo(dir.filePath("link")).isDir() && !QFileInfo(dir.filePath("link")).isSymLink());
  EXPECT_TRUE(QFileInfo(kept + "/inside").isDir());

  auto outside = ZCKExporterFactory::exporterNamed("Images", pages, {"png", 72, 0.5, 2, 7});
  // Page 7 of 3 is out of range. The export reports an error and creates nothing at the target.
  EXPECT_TRUE(outside->exportTo(dir.filePath("x")).has_value());
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("x")));
  // An unknown exporter name gives a null pointer, which callers must check before use.
  EXPECT_EQ(ZCKExporterFactory::exporterNamed("Nope", pages), nullptr);
}

// The exported folder and its pages get the modes the user's mask gives, not private ones.
TEST(ZCKImageFile_Exporter, TheFolderTakesTheUsersModes) {
  QTemporaryDir dir;
  SquarePages pages(2, {72, 72});
  for (mode_t mask : {mode_t(022), mode_t(027)}) {
    // The mask belongs to the whole process, so it is put back right after the export, before an
    // ASSERT can leave the test.
    const mode_t previous = ::umask(mask);
    const QString folder = dir.filePath(QStringLiteral("comic-%1").arg(mask, 0, 8));
    const auto error = ZCKExporterFactory::exporterNamed("Images", pages, {"png", 72, 0.5, 1, 0})->exportTo(folder);
    ::umask(previous);
    ASSERT_EQ(error, std::nullopt);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
    // With mask 027 the folder must have mode 0750 and its files 0640; with 022 they have 0755 and
    // 0644.
    EXPECT_EQ(info.st_mode & 0777, 0777 & ~mask) << std::oct << mask;
    for (const QString& name : filesIn(folder)) {
      ASSERT_EQ(::stat(QFile::encodeName(folder + u'/' + name).constData(), &info), 0);
      EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask) << name.toStdString();
    }
  }
}

// A full disk is reported as such, naming the place, by each kind of export.
TEST(ZCKExporter, AFullDiskIsReportedAsFull) {
  // The callback returns one string, so the three results are joined by newlines inside and split
  // again below. An empty answer means the small disk could not be set up, and the test is
  // skipped.
  std::optional<QString> answer = test::runOnFullDisk([](const QString& folder) {
    SquarePages pages(12, {612, 792});
    QStringList messages;
    QFile filler(folder + QStringLiteral("/filler"));  // leaves a few kilobytes
    if (!filler.open(QIODevice::WriteOnly) || filler.write(QByteArray(56 * 1024, 'x')) != 56 * 1024) return QStringLiteral("no filler");
    filler.close();
    for (const auto& [name, target] : {std::pair{"Images", "pages"}, std::pair{"Images", "one.jpg"}, std::pair{"CBZ", "comic.cbz"}}) {
      // For "one.jpg" the range is 1 to 1, which takes the single-file path; the other targets get
      // last page 0, meaning every page.
      ZCKExportOptions options{"jpg", 300, 0.9, 1, std::string_view(target) == "one.jpg" ? size_t(1) : size_t(0)};
      auto error = ZCKExporterFactory::exporterNamed(name, pages, options)->exportTo(folder + u'/' + QLatin1String(target));
      // An export that succeeds is recorded as "exported", which then fails the check on the start
      // of the message.
      messages << error.value_or(QStringLiteral("exported"));
    }
    return messages.join(u'\n');
  });
  if (!answer) GTEST_SKIP() << "no private mounts here";
  const QStringList messages = answer->split(u'\n');
  // If the filler could not be written there is one message instead of three, and it is printed
  // here.
  ASSERT_EQ(messages.size(), 3) << answer->toStdString();
  for (const QString& message : messages) {
    EXPECT_TRUE(message.startsWith(QStringLiteral("The disk is full"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("/vg-full-"))) << message.toStdString();
  }
}

// Every page, whatever range is asked for, stored as JPEG; a cancelled export leaves a
// whole archive of the pages done.
TEST(ZCKCBZ_Exporter, EveryPageStoredInOrderAndCancelKeepsThePagesDone) {
  // Numbers are padded to three digits and grow beyond that without being cut.
  EXPECT_EQ(ZCKCBZ_Exporter::entryNameForPageNumber(1), "Page-001.jpg");
  EXPECT_EQ(ZCKCBZ_Exporter::entryNameForPageNumber(1000), "Page-1000.jpg");
  QTemporaryDir dir;
  SquarePages pages(3, {612, 792});
  const QString path = dir.filePath("comic.cbz");
  // Type, dpi and range are all overridden: the archive still holds three JPEG pages at 264 dpi,
  // 612 * 264 / 72 = 2244 pixels wide.
  auto exporter = ZCKExporterFactory::exporterNamed("CBZ", pages, {"png", 72, 0.5, 2, 2});
  EXPECT_EQ(exporter->exportTo(path), std::nullopt);
  EXPECT_EQ(zipEntries(path), (QStringList{"Page-001.jpg", "Page-002.jpg", "Page-003.jpg"}));
  EXPECT_EQ(zipImage(path, "Page-002.jpg").size(), QSize(2244, 2904));
  // ZIP_CHECKCONS makes libzip apply stricter consistency checks while opening, so a damaged
  // archive gives null here.
  zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, nullptr);
  ASSERT_TRUE(z);
  zip_stat_t st;
  ASSERT_EQ(zip_stat_index(z, 0, 0, &st), 0);
  EXPECT_EQ(st.comp_method, ZIP_CM_STORE);
  zip_close(z);

  size_t done = 0;
  SquarePages more(8, {72, 72});
  auto again = ZCKExporterFactory::exporterNamed("CBZ", more);
  EXPECT_EQ(again->exportTo(path, [&](size_t n, size_t) { done = n; }, [&] { return done >= 2; }),
            ZCKExportCancelledError);
  // The three-page archive at this path is replaced by the two finished pages, even though the
  // export was cancelled.
  EXPECT_EQ(zipEntries(path), (QStringList{"Page-001.jpg", "Page-002.jpg"}));
  QProcess unzip;
  // unzip -t reads each entry and checks its CRC, a second opinion independent of libzip.
  unzip.start("unzip", {"-tq", path});
  ASSERT_TRUE(unzip.waitForFinished(60000));
  EXPECT_EQ(unzip.exitCode(), 0) << unzip.readAll().toStdString();
  EXPECT_EQ(filesIn(dir.path()), QStringList{"comic.cbz"});

  // A cancel before any page is done still leaves the first.
  EXPECT_EQ(again->exportTo(path, {}, [] { return true; }), ZCKExportCancelledError);
  EXPECT_EQ(zipEntries(path), QStringList{"Page-001.jpg"});
}

TEST(ZCKCBZ_Exporter, LaterPagesStartBlankWhateverCameBefore) {
  // More pages than are ever in flight, so later pages are drawn into buffers of earlier ones.
  QTemporaryDir dir;
  FirstPageBlack pages(12);
  const QString path = dir.filePath("comic.cbz");
  ASSERT_EQ(ZCKExporterFactory::exporterNamed("CBZ", pages)->exportTo(path), std::nullopt);
  // Entries are numbered from one, so n == 1 is the black page with index 0.
  for (size_t n = 1; n <= 12; ++n) {
    SCOPED_TRACE(n);
    const QImage page = zipImage(path, ZCKCBZ_Exporter::entryNameForPageNumber(n));
    // 72 points at 264 dpi are 264 pixels.
    ASSERT_EQ(page.size(), QSize(264, 264));
    // Near two opposite corners and at the centre, so black left over in part of a reused buffer
    // is likely to be caught. The tolerance of 3 absorbs JPEG rounding.
    for (QPoint at : {QPoint(2, 2), QPoint(132, 132), QPoint(261, 261)})
      EXPECT_NEAR(qGray(page.pixel(at)), n == 1 ? 0 : 255, 3);
  }
}
