// Textures made from bitmaps and bytes, their size limits and formats, read-back,
// trimmed extents, colours of single pixels, and vector values parsed from text.
#include <gtest/gtest.h>

#include <stdexcept>

#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUTexture2D.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUVector.h"
#include "Dozoruzidov/ZVImageFilterKit/GPU/GPUTestSupport.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/RectFunctions.h"

using namespace vg;
using vg::test::CurrentGPUContext;

// The limit is static state of the class, shared with every later test in the process. The test
// therefore starts by expecting the default and puts it back before it makes a real texture.
TEST(ZVGPUTexture2D, SizeLimits) {
  EXPECT_EQ(ZVGPUTexture2D::maxTextureSize(), 16384);
  // The longer side is brought down to the limit and the other side follows in proportion: 16384 /
  // 20000 = 0.8192, and 10000 * 0.8192 = 8192.
  EXPECT_EQ(ZVGPUTexture2D::textureSizeForImageSize({20000, 10000}, ZVGPUTexture2D::maxTextureSize()),
            (Size{16384, 8192}));
  ZVGPUTexture2D::setMaxResonableTextureSize(4096);
  EXPECT_EQ(ZVGPUTexture2D::maxTextureSize(), 4096);
  EXPECT_EQ(ZVGPUTexture2D::textureSizeForImageSize({20000, 10000}, ZVGPUTexture2D::maxTextureSize()),
            (Size{4096, 2048}));
  // A negative value drops the limit set above and brings the default back. Without this step,
  // textures made later in the same run would still be held to 4096.
  ZVGPUTexture2D::setMaxResonableTextureSize(-1);
  EXPECT_EQ(ZVGPUTexture2D::maxTextureSize(), 16384);

  // A real bitmap under a small limit: sides scaled and rounded up.
  Ref<BitmapImage> bitmap = BitmapImage::create(vg::test::solidImage(21, 10, Qt::red));
  CurrentGPUContext context;
  // The limit of 4 applies to this call only. The factor is 4 / 21, so the height of 10 becomes
  // 1.9 and is rounded up to 2.
  Ref<ZVGPUTexture2D> texture = ZVGPUTexture2D::textureWithCGImage(bitmap.get(), 0, 4);
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->width(), 4);
  EXPECT_EQ(texture->height(), 2);
}

// With no format given, the image decides: an 8-bit grey image gets code 7, a colour image code 1.
// An unusable code throws, while a null image just gives an empty reference, so callers have two
// kinds of failure to handle.
TEST(ZVGPUTexture2D, FormatsChosenFromTheImageAndRefused) {
  CurrentGPUContext context;
  QImage grey(8, 8, QImage::Format_Grayscale8);
  grey.fill(77);
  Ref<ZVGPUTexture2D> g = ZVGPUTexture2D::textureWithCGImage(BitmapImage::create(grey).get());
  ASSERT_TRUE(g);
  EXPECT_EQ(g->pixelFormat(), 7);
  QImage rgb(8, 8, QImage::Format_RGB32);
  rgb.fill(qRgb(10, 20, 30));
  Ref<ZVGPUTexture2D> c = ZVGPUTexture2D::textureWithCGImage(BitmapImage::create(rgb).get());
  ASSERT_TRUE(c);
  EXPECT_EQ(c->pixelFormat(), 1);
  for (int64_t bad : {10, 11, 14, 99})
    EXPECT_THROW(ZVGPUTexture2D::textureWithCGImage(BitmapImage::create(rgb).get(), bad), std::invalid_argument) << bad;
  EXPECT_FALSE(ZVGPUTexture2D::textureWithCGImage(nullptr));
  // Codes recorded after mapping: 5 records 1, 8 records 7.
  EXPECT_EQ(ZVGPUTexture2D::textureWithContentSize({4, 4}, 5)->pixelFormat(), 1);
  EXPECT_EQ(ZVGPUTexture2D::textureWithContentSize({4, 4}, 8)->pixelFormat(), 7);
}

TEST(ZVGPUTexture2D, NeedsAContext) {
  // The context is cleared here so that the result does not depend on what an earlier test left
  // current. Creation then gives an empty reference instead of throwing.
  ZVGPUContext::setCurrentContext(nullptr);
  EXPECT_FALSE(ZVGPUTexture2D::textureWithContentSize({4, 4}, 1));
}

TEST(ZVGPUTexture2D, PackedFormatsKeepTheirColours) {
  CurrentGPUContext context;
  QImage image = vg::test::solidImage(3, 3, QColor(255, 128, 0));
  for (int64_t code : {2, 3, 4, 6}) {
    Ref<ZVGPUTexture2D> texture = ZVGPUTexture2D::textureWithCGImage(BitmapImage::create(image).get(), code);
    ASSERT_TRUE(texture) << code;
    RGBAColor c = texture->colorAtXY(1, 1)->rgba();
    EXPECT_NEAR(c.red, 1, 0.01) << code;
    // The source green is 128 / 255, about 0.502. A channel of few bits can miss that by a visible
    // step (1/15, about 0.067, for 4 bits), hence the wider tolerance. The other channels sit at 0
    // or 1, which even a narrow channel holds exactly.
    EXPECT_NEAR(c.green, 0.5, 0.07) << code;
    EXPECT_NEAR(c.blue, 0, 0.01) << code;
    EXPECT_NEAR(c.alpha, 1, 0.01) << code;
  }
}

TEST(ZVGPUTexture2D, ReadBack) {
  CurrentGPUContext context;
  QImage image(16, 12, QImage::Format_ARGB32);
  // Red encodes the column and green the row, so a byte read back tells which pixel it came from.
  // The largest values, 150 and 220, fit a byte, and the opaque alpha keeps premultiplication from
  // changing them.
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x) image.setPixel(x, y, qRgba(x * 10, y * 20, 7, 255));
  Ref<ZVGPUTexture2D> texture = ZVGPUTexture2D::textureWithCGImage(BitmapImage::create(image).get());
  // Code 7 gives one byte per pixel, taken from red, with rows packed tightly: 10 * 10 = 100
  // bytes. Index 99 is column 9, row 9 of the rectangle, which is (11, 10) in the texture and so
  // holds 110.
  QByteArray red = texture->copyPixelsFromRectPixelFormat(makeRect(2, 1, 10, 10), 7);
  ASSERT_EQ(red.size(), 100);
  EXPECT_EQ(uint8_t(red[0]), 20);       // (2, 1)
  EXPECT_EQ(uint8_t(red[99]), 110);     // (11, 10)
  // A format that cannot be read back gives an empty array and does not throw, unlike a refused
  // format at creation.
  EXPECT_TRUE(texture->copyPixelsFromRectPixelFormat(makeRect(0, 0, 2, 2), 6).isEmpty());
  // Rectangles reaching outside are clamped to the texture; wholly outside gives nothing.
  EXPECT_EQ(texture->copyRGBA8FromRect(makeRect(10, 8, 100, 100)).size(), 6 * 4 * 4);
  // Clamping moves the origin and shrinks the size: columns -5 to 1 leave two inside and rows -5
  // to 0 leave one.
  EXPECT_EQ(texture->copyRGBA8FromRect(makeRect(-5, -5, 7, 6)).size(), 2 * 1 * 4);
  EXPECT_TRUE(texture->copyRGBA8FromRect(makeRect(40, 40, 5, 5)).isEmpty());
  // The right edge lands on 0, so nothing is inside. The origin is also far beyond the range of an
  // int, so it has to be clamped while still a floating-point number.
  EXPECT_TRUE(texture->copyRGBA8FromRect(makeRect(-1e300, 0, 1e300, 5)).isEmpty());
  // A grey texture reads back through RGBA with its value in red.
  QImage grey(4, 4, QImage::Format_Grayscale8);
  grey.fill(90);
  Ref<ZVGPUTexture2D> g = ZVGPUTexture2D::textureWithCGImage(BitmapImage::create(grey).get());
  QByteArray rgba = g->copyRGBA8FromRect(makeRect(0, 0, 1, 1));
  EXPECT_EQ(uint8_t(rgba[0]), 90);
  EXPECT_EQ(uint8_t(rgba[3]), 255);
}

TEST(ZVGPUTexture2D, TrimmedExtentAndColours) {
  CurrentGPUContext context;
  Ref<ZVGPUTexture2D> texture = ZVGPUTexture2D::textureWithContentSize({10, 8}, 1);
  // A new texture starts out clear, and without a visible pixel the trimmed extent is the null
  // rectangle, not one of zero size at the origin.
  EXPECT_TRUE(RectIsNull(texture->trimmedExtent()));
  RGBAColor clear = texture->colorAtXY(2, 2)->rgba();
  EXPECT_EQ(clear.alpha, 0);
  EXPECT_EQ(clear.red, 0);
  // Texel components are premultiplied: red 0.5 at alpha 0.5 is full red at half opacity, which is
  // why the colour read below has red 1.
  texture->setTexel(3, 5, {0.5f, 0, 0, 0.5f});
  Ref<ZVImage> content;
  EXPECT_EQ(texture->trimmedExtentWithTrimmedContent(&content), makeRect(3, 5, 1, 1));
  ASSERT_TRUE(content);
  // Coordinates go to the nearest pixel: (3.4, 4.6) reads (3, 5). Cutting off the fractions would
  // read (3, 4), which is clear.
  RGBAColor half = texture->colorAtXY(3.4f, 4.6f)->rgba();
  EXPECT_NEAR(half.red, 1, 0.01);  // un-premultiplied
  EXPECT_NEAR(half.alpha, 0.5, 0.01);
  // The candidate is clamped to the texture.
  EXPECT_EQ(texture->trimmedExtentFromCandidate(makeRect(-20, -20, 100, 100)), makeRect(3, 5, 1, 1));
  EXPECT_TRUE(RectIsNull(texture->trimmedExtentFromCandidate(makeRect(20, 20, 5, 5))));
  Ref<ZVImage> whole = texture->content();
  ASSERT_TRUE(whole);
  // The plain content keeps the full width of 10, where the trimmed content above covers the one
  // visible pixel.
  EXPECT_EQ(whole->CGImage()->width(), 10);
}

TEST(ZVGPUTexture2D, ContentGenerationFollowsEdits) {
  CurrentGPUContext context;
  Ref<ZVGPUTexture2D> texture = ZVGPUTexture2D::textureWithContentSize({4, 4}, 1);
  const uint64_t before = texture->contentGeneration();
  // Asking for the generation must not advance it, or a caller comparing two values would see
  // edits that never happened.
  EXPECT_EQ(texture->contentGeneration(), before);
  // The store goes through a raw pointer and makes no call on the texture, yet the generation has
  // to differ afterwards.
  texture->bytes()[0] = 9;
  EXPECT_NE(texture->contentGeneration(), before);
  const uint64_t afterBytes = texture->contentGeneration();
  texture->setTexel(1, 1, {1, 1, 1, 1});
  EXPECT_NE(texture->contentGeneration(), afterBytes);
}

TEST(ZVGPUVector, FromText) {
  struct Case { const char* text; std::vector<double> values; };
  // A blank beside a bracket leaves an empty item, which counts as 0, so "[ 1 2 ]" has four values
  // and "[]" has one. An item that is no number, such as x, is 0 too and keeps its place. The
  // brackets may be left out.
  for (const Case& c : {Case{"[ 1 2 ]", {0, 1, 2, 0}}, Case{"[]", {0}}, Case{"1 2", {1, 2}},
                        Case{"[0.5 x 3 4]", {0.5, 0, 3, 4}}})
    EXPECT_EQ(ZVGPUVector::vectorWithString(QString::fromLatin1(c.text))->values(), c.values) << c.text;
  Ref<ZVGPUColor> colour = ZVGPUColor::colorWithColor(Color::calibratedRGB(1, 0.5, 0, 0.25).get());
  EXPECT_EQ(colour->count(), 4u);
  EXPECT_DOUBLE_EQ(colour->green(), 0.5);
  EXPECT_DOUBLE_EQ(colour->alpha(), 0.25);
  // An index past the last component answers 0 instead of failing.
  EXPECT_EQ(colour->valueAtIndex(9), 0);
}
