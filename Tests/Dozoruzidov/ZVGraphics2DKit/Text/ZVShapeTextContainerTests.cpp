/*
 * Lays text out inside balloon shapes and checks where the lines land, how the block is placed
 * vertically and what is finally drawn. The Balloon helper connects a text storage to a layout
 * manager and that to a shaped container, then forces the layout so that tests can read line
 * fragments at once. A test that changes the container afterwards has to ask for the layout again.
 * Coordinates have y pointing down, so drawing into a bitmap or PDF first flips the context.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVShapeTextContainer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <cmath>

#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVVerticalLayoutManager.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/PDFContext.h"
#include "Platform/Text/AttributeNames.h"
#include "Platform/Text/ParagraphStyle.h"
#include "Platform/Text/TextStorage.h"
#include "TestSupport.h"

using namespace vg;

namespace {

const QString kThreeParagraphs = QStringLiteral(
    "Look out below! The balloon is coming down.\nWe need more sandbags, and fast.\nHold on tight, everyone.");

// Owns the whole text chain, so the layout stays valid for as long as the test holds it. A
// justification of 0 puts the text at the top, 1 in the middle and 2 at the bottom.
struct Balloon {
  Ref<TextStorage> storage;
  Ref<ZVVerticalLayoutManager> manager = make<ZVVerticalLayoutManager>();
  Ref<ZVShapeTextContainer> container = ZVShapeTextContainer::withContainerSize({100, 100});
  Balloon(const QString& text, double size, Ref<ZVBezierPath> shape, float margin, int justification = 0) {
    auto centred = ParagraphStyle::defaultParagraphStyle()->mutableParagraphStyleCopy();
    centred->setAlignment(TextAlignment::Center);
    storage = TextStorage::withString(text, {{FontAttributeName, Font::fontWithNameSize("ComicNeue-Regular", size)},
                                             {ParagraphStyleAttributeName, centred}});
    storage->addLayoutManager(manager);
    manager->addTextContainer(container);
    container->setShape(shape);
    container->setMargin(margin);
    manager->setJustification(justification);
    // Layout runs last, after the shape, margin and justification that it depends on.
    manager->ensureLayoutForTextContainer(container.get());
  }
};

// Matches the 200 x 120 oval used below, with centre (100, 60) and radii 100 and 60. The small
// allowance accepts corners that lie exactly on the outline.
bool insideEllipse(double x, double y) {
  double dx = (x - 100) / 100, dy = (y - 60) / 60;
  return dx * dx + dy * dy <= 1 + 1e-9;
}

}  // namespace

TEST(ZVShapeTextContainer, LinesStayInsideTheShapeAndOutOfExclusions) {
  Balloon b(kThreeParagraphs + kThreeParagraphs, 10, ZVBezierPath::bezierPathWithOvalInRect({{0, 0}, {200, 120}}), 8);
  EXPECT_EQ(b.container->containerSize(), (Size{200, 120}));
  GraphicsPath exclusion;
  exclusion.addRect({{50, 40}, {40, 40}});
  b.container->setExternalExclusionPaths({exclusion});
  // The constructor has already laid the text out without the exclusion, so it must be done again.
  b.manager->ensureLayoutForTextContainer(b.container.get());
  const auto& lines = b.manager->lineFragments();
  size_t inContainer = 0;
  for (const LineFragment& line : lines) {
    // The text is long enough that some may not fit; lines outside the first container do not have
    // to obey its shape.
    if (line.container != 0) continue;
    ++inContainer;
    // The line rectangle includes the padding of 8 at both ends, and only the part between them
    // has to be inside the oval.
    double left = line.rect.minX() + 8, right = line.rect.maxX() - 8;
    // The oval narrows towards its top and bottom, so a line can fit at one edge and stick out at
    // the other.
    for (double y : {line.rect.minY(), line.rect.maxY()}) {
      EXPECT_TRUE(insideEllipse(left, y)) << left << "," << y;
      EXPECT_TRUE(insideEllipse(right, y)) << right << "," << y;
    }
    // The exclusion covers x 50 to 90 and y 40 to 80. The comparisons are strict, so a line may
    // touch its edge.
    bool overlaps = line.rect.minX() < 90 && line.rect.maxX() > 50 && line.rect.minY() < 80 && line.rect.maxY() > 40;
    EXPECT_FALSE(overlaps) << line.rect.minX() << " " << line.rect.minY();
    EXPECT_GE(line.rect.minY(), 8 - 3);  // the top band
    EXPECT_LE(line.rect.maxY(), 120 - 8);  // the bottom band
  }
  // Without enough lines the checks in the loop would pass while proving little.
  EXPECT_GT(inContainer, 4u);
  // Some line sits beside the exclusion on each side.
  bool leftOfIt = false, rightOfIt = false;
  for (const LineFragment& line : lines)
    if (line.rect.minY() < 80 && line.rect.maxY() > 40) {
      leftOfIt |= line.rect.maxX() <= 50;
      rightOfIt |= line.rect.minX() >= 90;
    }
  EXPECT_TRUE(leftOfIt && rightOfIt);
}

TEST(ZVShapeTextContainer, ShapeSetsTheSizeToItsFarCornerAndSmallChangesAreIgnored) {
  auto container = ZVShapeTextContainer::withContainerSize({10, 10});
  container->setShape(ZVBezierPath::bezierPathWithRect({{20, 30}, {100, 50}}));
  // The size runs from the origin to the shape's far corner: 20 + 100 = 120 and 30 + 50 = 80.
  EXPECT_EQ(container->containerSize(), (Size{120, 80}));
  // A change of 0.005 is ignored, while 0.011 below is taken over exactly.
  container->setContainerSize({120.005, 80.005});
  EXPECT_EQ(container->containerSize(), (Size{120, 80}));
  container->setContainerSize({120.011, 80});
  EXPECT_EQ(container->containerSize().width, 120.011);
  EXPECT_FALSE(container->isSimpleRectangularTextContainer());
  // The offset is the shape's top plus the margin minus 3: 30 + 0 - 3 = 27. With a margin of 4 it
  // becomes 31, and without a shape 4 - 3 = 1.
  EXPECT_EQ(container->topOffset(), 27);
  container->setMargin(4);
  EXPECT_EQ(container->lineFragmentPadding(), 4);
  EXPECT_EQ(container->topOffset(), 31);
  EXPECT_TRUE(container->shapeContainsPoint({50, 50}));
  // The point is within the container's 120 x 80 but outside the rectangle, which starts at (20,
  // 30).
  EXPECT_FALSE(container->shapeContainsPoint({5, 5}));
  container->setShape(nullptr);
  EXPECT_TRUE(container->isSimpleRectangularTextContainer());
  EXPECT_EQ(container->topOffset(), 1);
}

TEST(ZVVerticalLayoutManager, CentresAndBottomsTheTextBlock) {
  auto oval = ZVBezierPath::bezierPathWithOvalInRect({{0, 0}, {200, 120}});
  Balloon top(QStringLiteral("Hi there.\nHow are you?"), 12, ZVBezierPath::bezierPathWithRect({{0, 0}, {200, 120}}), 8, 0);
  EXPECT_EQ(top.manager->yOffset(), 0);
  EXPECT_NEAR(top.manager->lineFragments().front().rect.minY(), 5, 1e-9);  // margin + shape top - 3

  Balloon centre(QStringLiteral("Hi there.\nHow are you?\nFine."), 12, oval, 8, 1);
  Rect used = centre.manager->usedRectForTextContainer(centre.container.get());
  // The oval's middle is at y 60. The offset is a whole number, as checked next, so the block can
  // miss the exact middle by a fraction.
  EXPECT_NEAR(used.minY() + used.size.height / 2, 60, 1.0);
  EXPECT_EQ(centre.manager->yOffset(), std::round(centre.manager->yOffset()));
  EXPECT_FALSE(centre.manager->needsVerticalRelayout());

  Balloon bottom(QStringLiteral("Hi there."), 12, ZVBezierPath::bezierPathWithRect({{0, 0}, {200, 120}}), 0, 2);
  used = bottom.manager->usedRectForTextContainer(bottom.container.get());
  EXPECT_NEAR(used.maxY(), 120, 1.0);
  // The block may end slightly above the bottom edge but must not cross it.
  EXPECT_LE(used.maxY(), 120);

  // Text that does not fit steps back to offset 0 and overflows.
  QString longText;
  for (int i = 0; i < 40; ++i) longText += QStringLiteral("word ");
  Balloon overflow(longText, 14, oval, 8, 1);
  EXPECT_EQ(overflow.manager->yOffset(), 0);
  EXPECT_GT(overflow.manager->overflowGlyphRange().length, 0u);
}

TEST(ZVVerticalLayoutManager, BalloonRendersToPNGAndPDFWithRealText) {
  auto oval = ZVBezierPath::bezierPathWithOvalInRect({{0, 0}, {240, 150}});
  Balloon b(kThreeParagraphs, 13, oval, 10, 1);
  b.storage->addAttribute(ForegroundColorAttributeName, Color::fromRGBA({0.8, 0, 0, 1}), {0, 4});
  Range glyphs = b.manager->glyphRangeForTextContainer(b.container.get());
  // The complete text has to fit, because the drawing below covers just this range and the PDF
  // check looks for the last sentence.
  ASSERT_EQ(glyphs.end(), b.manager->numberOfGlyphs());

  Ref<BitmapContext> bitmap = BitmapContext::create(240, 150);
  ASSERT_TRUE(bitmap);
  bitmap->setRGBFillColor(1, 1, 1, 1);
  bitmap->fillRect({{0, 0}, {240, 150}});
  // Together these two calls map y to 150 - y, so the container's top edge lands at the top of the
  // bitmap.
  bitmap->translateCTM(0, 150);
  bitmap->scaleCTM(1, -1);  // the container's flipped space
  b.manager->drawGlyphsForGlyphRange(glyphs, {0, 0}, *bitmap);
  test::TemporaryFolder folder;
  QString png = folder.file("balloon.png");
  // The QImage uses the bitmap's memory without copying it, so the context must stay alive until
  // the image is saved.
  QImage image(bitmap->data(), 240, 150, bitmap->bytesPerRow(), QImage::Format_ARGB32_Premultiplied);
  ASSERT_TRUE(image.save(png));
  // Set this variable to a folder to keep the picture for viewing. QFile::copy does not overwrite
  // a file that is already there.
  if (const char* keep = std::getenv("VG_KEEP_TEXT_RENDERINGS")) QFile::copy(png, QString::fromUtf8(keep) + "/balloon.png");
  // Ink lies inside the first line; the corners stay white; the first word is red.
  size_t dark = 0, red = 0;
  const LineFragment& first = b.manager->lineFragments().front();
  for (int x = 0; x < 240; ++x)
    for (int y = 0; y < 150; ++y) {
      PremultipliedPixel p = bitmap->pixelAt(x, 149 - y);  // pixelAt counts y upwards
      // The red word has a red value of about 204, so its solid parts do not count as dark; this
      // measures the black text.
      if (p.red < 128 && p.green < 128) ++dark;
      // Limiting the rows to the first line shows that the colour is on the word at the start of
      // the text.
      if (p.red > 150 && p.green < 80 && y >= first.rect.minY() && y <= first.rect.maxY()) ++red;
    }
  EXPECT_GT(dark, 200u);
  EXPECT_GT(red, 10u);
  // Black and red ink both lower the green value, so green alone is enough to show that a corner
  // is still white.
  EXPECT_EQ(bitmap->pixelAt(1, 1).green, 255);
  EXPECT_EQ(bitmap->pixelAt(238, 148).green, 255);

  QString pdf = folder.file("balloon.pdf");
  {
    Ref<PDFContext> context = PDFContext::createWithFile(pdf, {{0, 0}, {240, 150}});
    ASSERT_TRUE(context);
    context->beginPage();
    context->translateCTM(0, 150);
    context->scaleCTM(1, -1);
    b.manager->drawGlyphsForGlyphRange(glyphs, {0, 0}, *context);
    context->endPage();
    // The document must be finished before pdftotext reads the file.
    context->close();
  }
  QProcess process;
  process.start("pdftotext", {pdf, "-"});
  ASSERT_TRUE(process.waitForFinished(20000));
  // Runs of white space become single spaces, so a phrase that the layout broke across lines can
  // still be found.
  QString extracted = QString::fromUtf8(process.readAllStandardOutput()).simplified();
  EXPECT_TRUE(extracted.contains("sandbags")) << extracted.toStdString();
  EXPECT_TRUE(extracted.contains("Hold on tight")) << extracted.toStdString();
}
