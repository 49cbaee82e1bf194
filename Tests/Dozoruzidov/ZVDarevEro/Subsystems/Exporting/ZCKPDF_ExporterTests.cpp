#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QProcess>
#include <QTemporaryDir>

#include "Dozoruzidov/ZVDarevEro/Subsystems/Exporting/ZCKExporter.h"
#include "Platform/Graphics/GraphicsContext.h"

using namespace vg;

namespace {

class BarPages : public ZCKPageSource {
 public:
  explicit BarPages(size_t count) : m_count(count) {}
  size_t pageCount() const override { return m_count; }
  Size pageSize() const override { return {612, 792}; }
  void drawPage(size_t, GraphicsContext& gc) override {
    gc.setFillColor({0, 0, 1, 1});
    gc.fillRect({{0, 0}, {612, 100}});  // a band along the top
  }

 private:
  size_t m_count;
};

QString pdfinfo(const QString& path) {
  QProcess info;
  info.start("pdfinfo", {"-f", "1", "-l", "99", path});
  info.waitForFinished(60000);
  return QString::fromUtf8(info.readAllStandardOutput());
}

}  // namespace

TEST(ZCKPDF_Exporter, WritesEveryChosenPageAtThePageSize) {
  QTemporaryDir dir;
  BarPages pages(5);
  const QString path = dir.filePath("comic.pdf");
  EXPECT_EQ(ZCKExporterFactory::exporterNamed("PDF", pages)->exportTo(path), std::nullopt);
  const QString info = pdfinfo(path);
  EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+5\\n"))) << info.toStdString();
  EXPECT_EQ(info.count(QRegularExpression("Page\\s+\\d+ size:\\s+612 x 792 pts")), 5) << info.toStdString();

  // The band is at the top of the page.
  QProcess render;
  render.start("pdftoppm", {"-r", "9", "-f", "1", "-l", "1", "-png", path, dir.filePath("p")});
  ASSERT_TRUE(render.waitForFinished(60000));
  const QImage image(dir.filePath("p-1.png"));
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(qBlue(image.pixel(image.width() / 2, 2)), 255);
  EXPECT_EQ(qRed(image.pixel(image.width() / 2, 2)), 0);
  EXPECT_EQ(qRed(image.pixel(image.width() / 2, image.height() - 3)), 255);

  // A cancelled or refused export leaves the earlier file in place.
  QFile before(path);
  ASSERT_TRUE(before.open(QIODevice::ReadOnly));
  const QByteArray old = before.readAll();
  EXPECT_EQ(ZCKExporterFactory::exporterNamed("PDF", pages)->exportTo(path, {}, [] { return true; }),
            ZCKExportCancelledError);
  EXPECT_TRUE(ZCKExporterFactory::exporterNamed("PDF", pages, {"jpg", 72, 0.5, 4, 9})->exportTo(path).has_value());
  QFile after(path);
  ASSERT_TRUE(after.open(QIODevice::ReadOnly));
  EXPECT_EQ(after.readAll(), old);
}
