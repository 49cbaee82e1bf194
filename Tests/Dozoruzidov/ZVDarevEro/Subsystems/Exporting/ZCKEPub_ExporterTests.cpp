/*
 * Exports small grey books to EPUB in a temporary folder, then inspects the result from outside
 * the exporter: entry names and contents through libzip, the raw bytes of the first header, and
 * the verdict of epubcheck run under java. One test writes a complete two-page book. The other
 * cancels a seven-page export once three pages are reported and expects a valid book of those
 * three.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "Dozoruzidov/ZVDarevEro/Subsystems/Exporting/Exporters/EPub/ZCKEPub_Exporter.h"
#include "Platform/Graphics/GraphicsContext.h"

using namespace vg;

namespace {

class GreyPages : public ZCKPageSource {
 public:
  explicit GreyPages(size_t count) : m_count(count) {}
  size_t pageCount() const override { return m_count; }
  Size pageSize() const override { return {612, 792}; }
  void drawPage(size_t, GraphicsContext& gc) override {
    gc.setFillColor({0.5, 0.5, 0.5, 1});
    gc.fillRect({{100, 100}, {200, 200}});
  }

 private:
  size_t m_count;
};

// Holds a read-only libzip handle until the reader is destroyed. If the archive cannot be opened,
// z is null, names() gives an empty list and read() gives empty data, so a test fails on its
// comparison instead of crashing.
struct ZipReader {
  explicit ZipReader(const QString& path) : z(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, nullptr)) {}
  ~ZipReader() {
    if (z) zip_close(z);
  }
  QStringList names() const {
    QStringList out;
    // Names come in index order, so comparing the list also checks the order of the entries in the
    // archive.
    for (zip_int64_t i = 0; z && i < zip_get_num_entries(z, 0); ++i) out << zip_get_name(z, zip_uint64_t(i), 0);
    return out;
  }
  QByteArray read(const QString& name) const {
    zip_stat_t st;
    if (!z || zip_stat(z, name.toUtf8().constData(), 0, &st) != 0) return {};
    // st.size is the uncompressed size, so the buffer has room for the whole unpacked entry.
    QByteArray data(qsizetype(st.size), '\0');
    zip_file_t* f = zip_fopen(z, name.toUtf8().constData(), 0);
    if (!f) return {};
    zip_fread(f, data.data(), st.size);
    zip_fclose(f);
    return data;
  }
  zip_t* z;
};

// epubcheck's report and whether it found the book valid.
std::pair<bool, QString> checkBook(const QString& path) {
  QProcess check;
  // The packaged checker is a jar; run it through java so binfmt support is not needed.
  // A short run: the quick compiler and one garbage-collector thread take a third of the
  // processor time of the defaults.
  check.start("java", {"-XX:TieredStopAtLevel=1", "-XX:+UseSerialGC", "-jar", "/usr/share/java/epubcheck.jar", path});
  // The limit is three minutes. A checker that cannot be started also ends here, and this message
  // stands in for its report.
  if (!check.waitForFinished(180000)) return {false, "epubcheck did not finish"};
  const QString report = QString::fromUtf8(check.readAllStandardOutput() + check.readAllStandardError());
  // A zero exit code is not enough by itself: the joined output of both streams must also be free
  // of "ERROR".
  return {check.exitCode() == 0 && !report.contains("ERROR"), report};
}

}  // namespace

TEST(ZCKEPub_Exporter, WritesAValidFixedLayoutBook) {
  QTemporaryDir dir;
  GreyPages pages(2);
  ZCKEPub_Exporter exporter(pages, {});
  exporter.title = "Ben & Ann's";
  exporter.author = "Ann";
  exporter.genre = "Comics";
  exporter.comicName = "Ben & Ann's";
  const QString path = dir.filePath("book.epub");
  ASSERT_EQ(exporter.exportTo(path), std::nullopt);

  ZipReader zip(path);
  EXPECT_EQ(zip.names(), (QStringList{"mimetype", "META-INF/container.xml",
                                      "META-INF/com.apple.ibooks.display-options.xml", "toc.ncx", "Page_0.xhtml",
                                      "Page_0.jpg", "Page_1.xhtml", "Page_1.jpg", "content.opf"}));
  // The first local header: "mimetype", stored, with no extra field.
  QFile raw(path);
  ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
  // A ZIP local header has 30 fixed bytes before the entry name and "mimetype" adds 8, so 38 bytes
  // reach the end of the name.
  const QByteArray head = raw.read(38);
  EXPECT_EQ(head.mid(8, 2), QByteArray(2, '\0'));    // method: stored
  EXPECT_EQ(head.mid(28, 2), QByteArray(2, '\0'));   // extra field length
  EXPECT_EQ(head.mid(30, 8), QByteArray("mimetype"));
  EXPECT_EQ(zip.read("mimetype"), QByteArray("application/epub+zip"));

  // A page of 612 x 792 points at 132 dpi gives 612 * 132 / 72 = 1122 by 792 * 132 / 72 = 1452
  // pixels; the markup and the JPEG must agree on it.
  EXPECT_TRUE(zip.read("Page_0.xhtml").contains("content=\"width=1122, height=1452\""));
  EXPECT_EQ(QImage::fromData(zip.read("Page_1.jpg")).size(), QSize(1122, 1452));
  const QString opf = QString::fromUtf8(zip.read("content.opf"));
  EXPECT_TRUE(opf.contains("<dc:title>Ben &amp; Ann&apos;s</dc:title>"));
  const auto identifier = QRegularExpression("opf:scheme=\"URI\">([^<]+)<").match(opf).captured(1);
  // An empty capture would turn the next check into a search for an empty content attribute, so
  // the test stops here instead.
  ASSERT_FALSE(identifier.isEmpty());
  EXPECT_TRUE(zip.read("toc.ncx").contains(QStringLiteral("content=\"%1\"").arg(identifier).toUtf8()));

  const auto [valid, report] = checkBook(path);
  EXPECT_TRUE(valid) << report.toStdString();
}

// A cancelled export closes a valid book of the pages done; a page range is not used.
TEST(ZCKEPub_Exporter, CancellingAfterPageThreeLeavesABookOfThree) {
  QTemporaryDir dir;
  GreyPages pages(7);
  ZCKEPub_Exporter exporter(pages, {"jpg", 132, 0.5, 2, 2});
  exporter.title = exporter.comicName = "Seven";
  const QString path = dir.filePath("book.epub");
  size_t done = 0, total = 0;
  const auto progress = [&](size_t n, size_t of) {
    done = n;
    total = of;
  };
  // The progress callback writes done and the cancel callback reads it, so the answer turns true
  // once page three is reported. The total stays 7 although the options name the range 2 to 2.
  ASSERT_EQ(exporter.exportTo(path, progress, [&] { return done >= 3; }), ZCKExportCancelledError);
  EXPECT_EQ(total, 7u);
  ZipReader zip(path);
  EXPECT_EQ(zip.names(), (QStringList{"mimetype", "META-INF/container.xml", "META-INF/com.apple.ibooks.display-options.xml",
                                      "toc.ncx", "Page_0.xhtml", "Page_0.jpg", "Page_1.xhtml", "Page_1.jpg",
                                      "Page_2.xhtml", "Page_2.jpg", "content.opf"}));
  EXPECT_EQ(QString::fromUtf8(zip.read("content.opf")).count("<itemref "), 3);
  const auto [valid, report] = checkBook(path);
  EXPECT_TRUE(valid) << report.toStdString();
}

