/*
 * Builds small PDF documents in memory or in a temporary folder, wraps them in a ZVImage and
 * checks the size it reports, the pixels it draws, the data it exports and how it behaves around
 * the cache. Drawing goes to the current graphics context, so a test creates a context, makes it
 * current with a CurrentGraphicsContextScope, draws, and then looks at the result. The cache of
 * image representations is shared by the whole process, which is why the fixture empties it
 * between tests.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVPDFImageRep.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/PDFContext.h"
#include "Support/ImageFixtures.h"
#include "TestSupport.h"

namespace vg {
namespace {

// A page with a black square in its top-left corner (page space, y up).
QByteArray markedPage(const QString& mediaBox, int rotate, double height) {
  // The square's lower edge is at height - 50, so a height of 100 gives x 0 to 50 and y 50 to 100.
  // The height has to match the media box, or the mark is not in the corner.
  return test::pdfDocument(mediaBox, {}, rotate, QStringLiteral("Marked"),
                           QStringLiteral("0 0 0 rg 0 %1 50 50 re f\n").arg(height - 50));
}

class ZVPDFImageRepTest : public ::testing::Test {
 protected:
  // The cache is reached through a static call and outlives a test, so entries left here could
  // answer lookups in the next one.
  void TearDown() override { ZVImageRep::clearImageRepCache(); }
  test::TemporaryFolder folder;
};

TEST_F(ZVPDFImageRepTest, SizeIsTheSmallerOfCropAndMediaBoxes) {
  QString path = folder.file(QStringLiteral("page.pdf"));
  // The second box is larger than the first on both axes, so an answer of 700 x 900 would mean
  // that it was used without being limited to the page.
  ASSERT_TRUE(test::writeBytes(path, test::pdfDocument(QStringLiteral("0 0 612 792"), QStringLiteral("0 0 700 900"))));
  Ref<ZVImage> image = ZVImage::createByReferencingFile(path);
  ASSERT_TRUE(image);
  EXPECT_TRUE(image->isVector());
  EXPECT_EQ(image->size(), makeSize(612, 792));
}

TEST_F(ZVPDFImageRepTest, RotatedPagesDrawTurnedClockwise) {
  // Rotation -90 counts as 270: the page's top-left corner lands at the bottom left.
  Ref<ZVImage> image = ZVImage::createWithData(markedPage(QStringLiteral("0 0 200 100"), -90, 100));
  ASSERT_TRUE(image);
  // A quarter turn swaps the sides, so the 200 x 100 page needs a 100 x 200 context.
  Ref<BitmapContext> context = BitmapContext::create(100, 200);
  {
    CurrentGraphicsContextScope scope(context.get());
    image->drawInRect(makeRect(0, 0, 100, 200));
  }
  // This turn takes the page point (x, y) to (100 - y, x). The mark's x 0 to 50, y 50 to 100
  // becomes x 0 to 50, y 0 to 50, which holds (10, 10).
  EXPECT_EQ(context->pixelAt(10, 10).alpha, 255);   // bottom left: the mark
  EXPECT_EQ(context->pixelAt(10, 10).red, 0);
  EXPECT_EQ(context->pixelAt(90, 190).alpha, 0);    // top right: nothing
  // Unrotated for comparison: the mark sits at the top left.
  Ref<ZVImage> upright = ZVImage::createWithData(markedPage(QStringLiteral("0 0 200 100"), 0, 100));
  Ref<BitmapContext> plain = BitmapContext::create(200, 100);
  {
    CurrentGraphicsContextScope scope(plain.get());
    upright->drawInRect(makeRect(0, 0, 200, 100));
  }
  EXPECT_EQ(plain->pixelAt(10, 90).alpha, 255);
  EXPECT_EQ(plain->pixelAt(190, 10).alpha, 0);
}

TEST_F(ZVPDFImageRepTest, QuarterTurnedPagesAnswerTheirDisplayedSizeAndDrawUnsquashed) {
  for (int rotate : {90, -90, 270}) {
    // A 40 x 40 square in the middle of a 200 x 100 page.
    Ref<ZVImage> image = ZVImage::createWithData(
        test::pdfDocument(QStringLiteral("0 0 200 100"), {}, rotate, QStringLiteral("Square"), QStringLiteral("0 0 0 rg 80 30 40 40 re f\n")));
    ASSERT_TRUE(image);
    // The size must already have its sides swapped, because the drawing below uses it as the
    // target rectangle.
    EXPECT_EQ(image->size(), makeSize(100, 200)) << rotate;
    Ref<BitmapContext> context = BitmapContext::create(100, 200);
    {
      CurrentGraphicsContextScope scope(context.get());
      image->drawInRect(makeRect(0, 0, image->size().width, image->size().height));
    }
    // Turned correctly, the square covers x 30 to 70 and y 80 to 120, and these points lie 6
    // inside its edges. A page squeezed into the rectangle without turning would cover x 40 to 60
    // and y 60 to 140, leaving (36, 100) empty and filling (50, 74).
    for (Point inside : {makePoint(36, 100), makePoint(64, 100), makePoint(50, 86), makePoint(50, 114)})
      EXPECT_EQ(context->pixelAt(int(inside.x), int(inside.y)).alpha, 255) << rotate << " " << inside.x << "," << inside.y;
    for (Point outside : {makePoint(24, 100), makePoint(76, 100), makePoint(50, 74), makePoint(50, 126)})
      EXPECT_EQ(context->pixelAt(int(outside.x), int(outside.y)).alpha, 0) << rotate << " " << outside.x << "," << outside.y;
  }
}

TEST_F(ZVPDFImageRepTest, APageDrawnIntoAPDFStaysVector) {
  Ref<ZVImage> image = ZVImage::createWithData(test::pdfDocument(QStringLiteral("0 0 612 792"), {}, 0, QStringLiteral("VectorText")));
  ASSERT_TRUE(image);
  QString out = folder.file(QStringLiteral("out.pdf"));
  {
    Ref<PDFContext> context = PDFContext::createWithFile(out, makeRect(0, 0, 612, 792));
    context->beginPage();
    CurrentGraphicsContextScope scope(context.get());
    image->drawInRect(makeRect(0, 0, 612, 792));
    context->endPage();
    // The document is finished here, before pdftotext opens the file.
    context->close();
  }
  QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  // Only the text check depends on the tool; the drawing above has already run.
  if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext not installed";
  QProcess process;
  process.start(pdftotext, {out, QStringLiteral("-")});
  ASSERT_TRUE(process.waitForFinished());
  // pdftotext reads text, not pictures, so the word would be lost if the page had been drawn as
  // pixels.
  EXPECT_TRUE(process.readAllStandardOutput().contains("VectorText"));
}

TEST_F(ZVPDFImageRepTest, BitmapAndPDFDataOfThePage) {
  Ref<ZVImage> image = ZVImage::createWithData(markedPage(QStringLiteral("0 0 200 100"), 90, 100));
  ASSERT_TRUE(image);
  Ref<BitmapImage> bitmap = image->CGImage();
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(bitmap->pixelSize(), makeSize(100, 200));  // as displayed
  // The centre is away from the mark. qRgb has alpha 255, so a transparent background would fail
  // here too.
  EXPECT_EQ(bitmap->image().pixel(50, 100), qRgb(255, 255, 255));  // on white
  QByteArray pdf = image->bestRepresentation();
  ASSERT_TRUE(ZVImage::isPDFData(pdf));
  Ref<ZVImage> copy = ZVImage::createWithData(pdf);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->size(), makeSize(200, 100));  // unrotated in the new data
}

TEST_F(ZVPDFImageRepTest, APDFFromDataSurvivesTheCache) {
  Ref<ZVImage> image = ZVImage::createWithData(test::pdfDocument(QStringLiteral("0 0 300 400")));
  ASSERT_TRUE(image);
  // The image came from data and has no file to load again, so it must still reach its document
  // once the cache is empty.
  ZVImageRep::clearImageRepCache();
  auto rep = dynamicCast<ZVPDFImageRep>(image->imageRep());
  ASSERT_TRUE(rep);
  EXPECT_TRUE(rep->pdfDocument());
  EXPECT_TRUE(image->CGImage());
}

TEST_F(ZVPDFImageRepTest, ReleasingOneRepresentationKeepsTheOthersCached) {
  QString path = folder.file(QStringLiteral("shared.pdf"));
  ASSERT_TRUE(test::writeBytes(path, test::pdfDocument(QStringLiteral("0 0 100 100"))));
  Ref<ZVImage> kept = ZVImage::createWithContentsOfFile(path);
  { Ref<ZVImage> other = ZVImage::createWithContentsOfFile(path); }
  // The second image is gone by now, but the first still uses the entry under this path, so its
  // release must not remove it.
  EXPECT_TRUE(ZVImageRep::cachedImageWithKey(path));
  EXPECT_TRUE(kept->isValid());
}

TEST_F(ZVPDFImageRepTest, BrokenPDFsFailCleanly) {
  struct Case {
    const char* name;
    QByteArray data;
  };
  const Case cases[] = {
      {"no pages", test::pdfWithoutPages()},
      {"truncated", test::pdfDocument(QStringLiteral("0 0 100 100")).left(60)},
      {"header only", "%PDF-1.4\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ref<ZVImage> image = ZVImage::createWithData(c.data);
    // Broken data may give no image at all or an invalid one. An invalid one must answer the calls
    // below with empty results and without crashing.
    if (!image) continue;
    EXPECT_FALSE(image->isValid());
    EXPECT_TRUE(image->bestRepresentation().isEmpty());
    Ref<BitmapContext> context = BitmapContext::create(10, 10);
    CurrentGraphicsContextScope scope(context.get());
    image->drawInRect(makeRect(0, 0, 10, 10));  // draws nothing
    image->tileWithRect(makeRect(0, 0, 5, 5));
  }
}

TEST_F(ZVPDFImageRepTest, FocusingAPDFKeepsItsPicture) {
  Ref<ZVImage> image = ZVImage::createWithData(markedPage(QStringLiteral("0 0 100 100"), 0, 100));
  ASSERT_TRUE(image);
  image->lockFocus();
  image->unlockFocus();
  // Nothing is drawn between the two calls, yet focusing alone turns the image into pixels. The
  // page therefore has to be rendered into them first.
  EXPECT_FALSE(image->isVector());
  Ref<BitmapImage> pixels = image->CGImage();
  ASSERT_TRUE(pixels);
  EXPECT_EQ(qAlpha(pixels->image().pixel(10, 10)), 255);  // the mark, top left
}

}  // namespace
}  // namespace vg
