/*
 * Takes PDFContext from creation to closing over three targets: a file, memory and a QIODevice.
 * The tests begin a page, draw and close, and look for the end marker only after that, since
 * closing is what completes the document. The checks concern the structure of the output (header,
 * end marker, page count and sizes, an embedded JPEG), not rendered pixels. Where pdfinfo is
 * installed it serves as an independent reader.
 */
#include "Platform/Graphics/PDFContext.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include "Platform/Graphics/BitmapImage.h"
#include "TestSupport.h"

using namespace vg;

namespace {

// Returns an empty string when the tool cannot start, runs over ten seconds or exits with an
// error, so a caller's contains() check then fails.
QString pdfinfo(const QString& file) {
  QProcess process;
  process.start(QStringLiteral("pdfinfo"), {file});
  if (!process.waitForFinished(10000) || process.exitCode() != 0) return {};
  return QString::fromUtf8(process.readAllStandardOutput());
}

void drawSomething(PDFContext& pdf) {
  pdf.setFillColor({1, 0, 0, 1});
  pdf.fillRect(makeRect(10, 10, 100, 50));
}

}  // namespace

TEST(PDFContext, WritesPagesOneAfterAnother) {
  test::TemporaryFolder folder;
  QString file = folder.file(QStringLiteral("pages.pdf"));
  Ref<PDFContext> pdf = PDFContext::createWithFile(file, makeRect(0, 0, 300, 200));
  ASSERT_TRUE(pdf);
  pdf->beginPage();
  drawSomething(*pdf);
  // A value other than the default 1, so that the check after the next beginPage can tell a reset
  // state from a carried-over one.
  pdf->setAlpha(0.2);
  Rect second = makeRect(0, 0, 400, 500);
  pdf->beginPage(&second);  // ends the first page; the state starts afresh
  EXPECT_EQ(pdf->alpha(), 1);
  drawSomething(*pdf);
  pdf->endPage();
  pdf->close();
  EXPECT_TRUE(pdf->isClosed());
  pdf->fillRect(makeRect(0, 0, 1, 1));  // after close: nothing, no crash

  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QByteArray bytes = f.readAll();
  EXPECT_TRUE(bytes.startsWith("%PDF-"));
  EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF"));
  // GTEST_SKIP returns from the test here, so the byte checks have to come before it to run on
  // machines without the tool.
  if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()) GTEST_SKIP() << "pdfinfo missing";
  QString info = pdfinfo(file);
  EXPECT_TRUE(info.contains(QStringLiteral("Pages:           2"))) << info.toStdString();
  QString firstPage;
  {
    // Given a page range, pdfinfo prints a size for each page in it, so this one output holds
    // both: 300 x 200 from the box given at creation, 400 x 500 from the one given to beginPage.
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                               QStringLiteral("2"), file});
    ASSERT_TRUE(process.waitForFinished(10000));
    firstPage = QString::fromUtf8(process.readAllStandardOutput());
  }
  EXPECT_TRUE(firstPage.contains(QStringLiteral("300 x 200 pts"))) << firstPage.toStdString();
  EXPECT_TRUE(firstPage.contains(QStringLiteral("400 x 500 pts"))) << firstPage.toStdString();
}

TEST(PDFContext, WritesIntoMemory) {
  Ref<PDFContext> pdf = PDFContext::createWithData(makeRect(0, 0, 100, 100));
  ASSERT_TRUE(pdf);
  pdf->beginPage();
  drawSomething(*pdf);
  // The page is still open, so close() itself has to end it.
  pdf->close();
  EXPECT_TRUE(pdf->data().startsWith("%PDF-"));
  EXPECT_TRUE(pdf->data().trimmed().endsWith("%%EOF"));
}

TEST(PDFContext, RefusesBadBoxesAndPaths) {
  EXPECT_FALSE(PDFContext::createWithData(makeRect(0, 0, 0, 100)));
  EXPECT_FALSE(PDFContext::createWithData(makeRect(0, 0, NAN, 100)));
  EXPECT_FALSE(PDFContext::createWithFile(QStringLiteral("/nonexistent-folder/x.pdf"), makeRect(0, 0, 10, 10)));
}

// A picture that carries its JPEG file is embedded as that file, whether drawn at its
// own size or scaled down.
TEST(PDFContext, EmbedsAPicturesJPEGUnchangedAtAnyScale) {
  QImage pixels(320, 200, QImage::Format_RGB32);
  pixels.fill(qRgb(0, 0, 255));
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && pixels.save(&buffer, "JPEG", 90));
  Ref<BitmapImage> image = BitmapImage::create(pixels);
  image->setSourceJPEG(jpeg, "test-jpeg-1");
  for (double scale : {1.0, 0.3}) {
    Ref<PDFContext> pdf = PDFContext::createWithData(makeRect(0, 0, 400, 300));
    pdf->beginPage();
    pdf->drawImage(makeRect(10.5, 20.25, 320 * scale, 200 * scale), image.get());
    pdf->close();
    // Searching for the whole JPEG byte string catches two mistakes: a re-encoded picture gives a
    // count of 0, one embedded twice gives 2.
    EXPECT_EQ(pdf->data().count(jpeg), 1) << scale;
  }
}

namespace {

// Takes the first `room` bytes, then refuses every write (a full disk).
class PDFFullDevice : public QIODevice {
 public:
  explicit PDFFullDevice(qint64 room) : m_room(room) { open(QIODevice::WriteOnly); }
  QByteArray written;

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 length) override {
    // A write is taken whole or not at all. With room for 300 and 290 held, 20 more bytes are
    // refused with -1, the QIODevice sign of an error.
    if (written.size() + length > m_room) return -1;
    written.append(data, length);
    return length;
  }

 private:
  qint64 m_room;
};

}  // namespace

// A document written to a device goes out page by page, and a write that fails makes
// closing report it.
TEST(PDFContext, WritesToADeviceAndReportsAFailedWrite) {
  PDFFullDevice roomy(1 << 20);
  Ref<PDFContext> pdf = PDFContext::createWithDevice(&roomy, makeRect(0, 0, 200, 100));
  ASSERT_TRUE(pdf);
  pdf->beginPage();
  drawSomething(*pdf);
  pdf->endPage();
  // Measured before close(), so a context that held everything back until the end would show 0
  // here.
  const qsizetype afterFirstPage = roomy.written.size();
  EXPECT_GT(afterFirstPage, 0);
  pdf->beginPage();
  drawSomething(*pdf);
  EXPECT_TRUE(pdf->close());
  EXPECT_TRUE(roomy.written.startsWith("%PDF-"));
  EXPECT_TRUE(roomy.written.trimmed().endsWith("%%EOF"));

  // 300 bytes are too few for this document, yet creation must succeed; the failure surfaces in
  // close().
  PDFFullDevice cramped(300);
  pdf = PDFContext::createWithDevice(&cramped, makeRect(0, 0, 200, 100));
  ASSERT_TRUE(pdf);
  pdf->beginPage();
  drawSomething(*pdf);
  EXPECT_FALSE(pdf->close());

  QBuffer readOnly;
  readOnly.open(QIODevice::ReadOnly);
  EXPECT_FALSE(PDFContext::createWithDevice(&readOnly, makeRect(0, 0, 200, 100)));
  EXPECT_FALSE(PDFContext::createWithDevice(nullptr, makeRect(0, 0, 200, 100)));
}
