// A star filled with a three-stop gradient under a drop shadow, drawn into a bitmap
// and into a PDF that is rendered back with pdftoppm.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVGradient.h"
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVShadow.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/PDFContext.h"
#include "TestSupport.h"

using namespace vg;

namespace {

constexpr int Side = 200;

void drawStar(GraphicsContext& context) {
  CurrentGraphicsContextScope scope(&context);
  context.setFillColor({1, 1, 1, 1});
  context.fillRect(makeRect(0, 0, Side, Side));
  Ref<ZVBezierPath> star = ZVBezierPath::bezierPathWithStarInRectOffsetCount(makeRect(20, 30, 150, 150), 40, 5);
  Ref<ZVGradient> gradient = ZVGradient::gradientWithColorsAndLocations(
      {{Color::calibratedRGB(1, 0, 0, 1), 0}, {Color::calibratedRGB(1, 1, 0, 1), 0.5}, {Color::calibratedRGB(0, 0, 1, 1), 1}});
  gradient->setAngle(90);  // red at the bottom, blue at the top
  Ref<ZVShadow> shadow = ZVShadow::shadow();
  shadow->setShadowOffset({12, -12});
  shadow->setShadowBlurRadius(6);
  context.saveGState();
  shadow->set();
  context.beginTransparencyLayer();
  gradient->fillPath(star.get());
  context.endTransparencyLayer();
  context.restoreGState();
}

QImage imageOf(BitmapContext& c) {
  return QImage(c.data(), c.width(), c.height(), c.bytesPerRow(), QImage::Format_ARGB32_Premultiplied).copy();
}

// Colour at user point (x, y) of an image whose top row is y = height - 1.
QColor at(const QImage& image, int x, int y) { return image.pixelColor(x, image.height() - 1 - y); }

void expectStarAndShadow(const QImage& image) {
  QColor centre = at(image, 95, 105), low = at(image, 100, 40), high = at(image, 60, 160);
  EXPECT_GT(centre.red(), 200);  // yellow halfway up
  EXPECT_GT(centre.green(), 180);
  EXPECT_LT(centre.blue(), 80);
  EXPECT_GT(low.red(), 200);     // red near the bottom of the bounds
  EXPECT_LT(low.green(), 140);
  EXPECT_GT(high.blue(), 120);   // blue near the top
  EXPECT_LT(high.red(), 120);
  // The shadow, right of and below the lower right arm, darkens the white page; far away it is white.
  QColor shadow = at(image, 150, 60), far = at(image, 5, 5);
  EXPECT_LT(shadow.red(), 235);
  EXPECT_EQ(shadow.red(), shadow.blue());
  EXPECT_EQ(far, QColor(255, 255, 255));
}

}  // namespace

TEST(ZVGradientDrawing, StarWithGradientAndShadowInABitmap) {
  Ref<BitmapContext> bitmap = BitmapContext::create(Side, Side);
  drawStar(*bitmap);
  QImage image = imageOf(*bitmap);
  image.save(QDir::temp().filePath(QStringLiteral("vignora-gradient-star.png")));  // for looking at
  expectStarAndShadow(image);
}

TEST(ZVGradientDrawing, StarWithGradientAndShadowInAPDF) {
  const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
  if (pdftoppm.isEmpty()) GTEST_SKIP() << "pdftoppm is not installed";
  test::TemporaryFolder folder;
  Ref<PDFContext> pdf = PDFContext::createWithFile(folder.file("star.pdf"), makeRect(0, 0, Side, Side));
  ASSERT_TRUE(pdf);
  pdf->beginPage();
  drawStar(*pdf);
  pdf->close();
  QProcess process;
  process.start(pdftoppm, {"-png", "-r", "72", "-singlefile", folder.file("star.pdf"), folder.file("star")});
  ASSERT_TRUE(process.waitForFinished(30000));
  QImage image(folder.file("star.png"));
  ASSERT_FALSE(image.isNull());
  ASSERT_EQ(image.width(), Side);
  image.save(QDir::temp().filePath(QStringLiteral("vignora-gradient-star-pdf.png")));
  expectStarAndShadow(image);
}
