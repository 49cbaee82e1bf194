// Instant alpha: regions grown from the pressed pixel, four-neighbour connectivity,
// committed strokes accumulating, roll-back, presses outside, the cached output, the
// fill on wide buffers, exact results of random strokes, and a sky cut out of a photograph.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <functional>
#include <random>
#include <vector>

#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Dozoruzidov/ZVImageFilterKit/GPU/GPUTestSupport.h"
#include "Dozoruzidov/ZVImageFilterKit/Processors/ZVInstantAlphaProcessor.h"

using namespace vg;

namespace {

const QRgb Grey = qRgb(128, 128, 128), Red = qRgb(220, 20, 20), Blue = qRgb(20, 40, 220);

// Grey with two red blocks touching only at a corner (columns and rows 0-2 and 3-5),
// a unique green pixel at (8, 7) and a blue one at (10, 1).
QImage fixture() {
  QImage image(12, 10, QImage::Format_ARGB32);
  image.fill(Grey);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) image.setPixel(x, y, Red);
  for (int y = 3; y < 6; ++y)
    for (int x = 3; x < 6; ++x) image.setPixel(x, y, Red);
  image.setPixel(8, 7, qRgb(0, 255, 0));
  image.setPixel(10, 1, Blue);
  return image;
}

Ref<ZVInstantAlphaProcessor> processorFor(const QImage& image) {
  return make<ZVInstantAlphaProcessor>()->initWithZVGPUImage(vg::test::gpuImageOf(image, 1));
}

int alphaAt(ZVGPUImage& image, int x, int y) {
  return int(std::lround(image.colorAtXY(float(x), float(y))->rgba().alpha * 255));
}

QByteArray pixelsOf(ZVGPUImage& image) { return image.texture()->copyRGBA8FromRect(image.extent()); }

// Random read-backs (bytes of every value, sparse to dense), rows padded, filled from
// a random seed; one hash of every mask and read-back after the fill.
template <class Fill>
uint64_t fill8FixtureHash(Fill fill) {
  std::mt19937 rng(99);
  uint64_t hash = 1469598103934665603ull;
  for (int round = 0; round < 400; ++round) {
    const int w = 1 + int(rng() % 37), h = 1 + int(rng() % 30);
    const size_t rgbaRow = size_t(w) * 4 + (rng() % 3) * 4, maskRow = size_t(w) + rng() % 5;
    const int density = int(rng() % 60);
    std::vector<uint8_t> rgba(rgbaRow * size_t(h)), mask(maskRow * size_t(h), 0);
    for (uint8_t& b : rgba) b = int(rng() % 100) < density ? uint8_t(rng() % 256) : 0;
    const int row = int(rng() % uint32_t(h));  // drawn before the column: the order the pinned hash was made with
    const int column = int(rng() % uint32_t(w));
    fill(rgba.data(), rgbaRow, mask.data(), maskRow, w, h, column, row);
    for (uint8_t b : rgba) hash = (hash ^ b) * 1099511628211ull;
    for (uint8_t b : mask) hash = (hash ^ b) * 1099511628211ull;
  }
  return hash;
}

uint64_t hashBytes(uint64_t hash, const QByteArray& bytes) {
  for (char b : bytes) hash = (hash ^ uint8_t(b)) * 1099511628211ull;
  return (hash ^ uint64_t(bytes.size())) * 1099511628211ull;
}

// Premultiplied pixels from a small palette with some noise; unless opaque, some clear
// and some translucent.
// Random values are drawn one statement each (argument order is the compiler's), in
// the order the pinned hash was made with.
QImage randomPicture(std::mt19937& rng, bool opaque) {
  const int height = 1 + int(rng() % 24);
  const int width = 1 + int(rng() % 24);
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  QRgb palette[4];
  for (QRgb& c : palette) {
    const int blue = int(rng() % 256);
    const int green = int(rng() % 256);
    c = qRgb(int(rng() % 256), green, blue);
  }
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = palette[rng() % 4];
      auto channel = [&](int v) { return rng() % 8 == 0 ? std::clamp(v + int(rng() % 9) - 4, 0, 255) : v; };
      const int roll = int(rng() % 20), a = opaque || roll < 12 ? 255 : roll < 15 ? 0 : int(rng() % 256);
      const int blue = channel(qBlue(c)) * a / 255;
      const int green = channel(qGreen(c)) * a / 255;
      reinterpret_cast<QRgb*>(image.scanLine(y))[x] = qRgba(channel(qRed(c)) * a / 255, green, blue, a);
    }
  return image;
}

// Strokes of random presses (some outside), tolerances, commits and roll-backs; one
// hash of every output and committed mask.
uint64_t strokesHash(uint32_t seed, bool opaque, const std::function<void(ZVInstantAlphaProcessor&)>& setUp = {}) {
  std::mt19937 rng(seed);
  uint64_t hash = 1469598103934665603ull;
  for (int round = 0; round < 40; ++round) {
    const QImage picture = randomPicture(rng, opaque);
    Ref<ZVInstantAlphaProcessor> processor = processorFor(picture);
    if (setUp) setUp(*processor);
    for (int stroke = 0; stroke < 4; ++stroke) {
      const int column = int(rng() % uint32_t(picture.width() + 2)) - 1;
      const double half = 0.5 * (rng() % 2);
      const Point press{column + half, double(int(rng() % uint32_t(picture.height() + 2)) - 1)};
      processor->beginTransactionAtLocationTolerance(press, 0);
      for (int update = 0; update < 3; ++update) {
        processor->updateTolerance(float(rng() % 400) / 1000.0f);
        hash = hashBytes(hash, pixelsOf(*processor->outputImage()));
      }
      processor->endTransactionWithCommit(rng() % 3 != 0);
      hash = hashBytes(hash, pixelsOf(*processor->outputImage()));
      if (Ref<ZVGPUImage> mask = processor->currentMask()) hash = hashBytes(hash, pixelsOf(*mask));
    }
  }
  return hash;
}

}  // namespace

TEST(ZVInstantAlphaProcessor, UniquePixelAndDiagonalNeighbours) {
  Ref<ZVInstantAlphaProcessor> processor = processorFor(fixture());
  processor->beginTransactionAtLocationTolerance({8, 7}, 0);
  processor->commitTransaction();
  Ref<ZVGPUImage> output = processor->outputImage();
  EXPECT_EQ(alphaAt(*output, 8, 7), 0);
  for (auto [x, y] : {std::pair{7, 7}, std::pair{9, 7}, std::pair{8, 6}, std::pair{8, 8}}) EXPECT_EQ(alphaAt(*output, x, y), 255);

  // The red block at the top left touches the other only at a corner: it stays.
  processor->beginTransactionAtLocationTolerance({1, 1}, 0);
  processor->commitTransaction();
  output = processor->outputImage();
  EXPECT_EQ(alphaAt(*output, 0, 0), 0);
  EXPECT_EQ(alphaAt(*output, 2, 2), 0);
  EXPECT_EQ(alphaAt(*output, 3, 3), 255);
  EXPECT_EQ(alphaAt(*output, 5, 5), 255);
  EXPECT_EQ(alphaAt(*output, 8, 7), 0);  // the first stroke is kept
  EXPECT_EQ(output, processor->outputImage());  // no change, no new work
}

TEST(ZVInstantAlphaProcessor, ToleranceCommitsAndRollBack) {
  Ref<ZVInstantAlphaProcessor> processor = processorFor(fixture());
  processor->beginTransactionAtLocationTolerance({11, 9}, 0);
  processor->updateTolerance(0.02f);  // the grey background, not the colours
  Ref<ZVGPUImage> preview = processor->outputImage();
  EXPECT_EQ(alphaAt(*preview, 0, 9), 0);
  EXPECT_EQ(alphaAt(*preview, 1, 1), 255);
  processor->commitTransaction();
  processor->beginTransactionAtLocationTolerance({4, 4}, 0);
  processor->commitTransaction();
  Ref<ZVGPUImage> second = processor->outputImage();
  EXPECT_EQ(alphaAt(*second, 0, 9), 0);   // both regions stay in the mask
  EXPECT_EQ(alphaAt(*second, 4, 4), 0);
  EXPECT_EQ(alphaAt(*second, 1, 1), 255);
  const QByteArray secondPixels = pixelsOf(*second);

  processor->beginTransactionAtLocationTolerance({1, 1}, 0);
  Ref<ZVGPUImage> during = processor->outputImage();
  EXPECT_EQ(alphaAt(*during, 1, 1), 0);
  processor->rollbackTransaction();
  EXPECT_EQ(pixelsOf(*processor->outputImage()), secondPixels);
}

TEST(ZVInstantAlphaProcessor, PressesOutsideAndMissingImages) {
  QImage image = fixture();
  Ref<ZVInstantAlphaProcessor> processor = processorFor(image);
  const QByteArray before = pixelsOf(*processor->inputImage());
  for (Point outside : {Point{12, 3}, Point{-1, 3}, Point{3, 10}, Point{3, -0.5}}) {
    processor->beginTransactionAtLocationTolerance(outside, 0.5f);
    processor->commitTransaction();
    EXPECT_EQ(pixelsOf(*processor->outputImage()), before) << outside.x << "," << outside.y;
  }
  // Without a colour-mask output there is nothing to fill from: the output is the input.
  Ref<ZVInstantAlphaProcessor> blind = processorFor(image);
  blind->colorMaskFilter()->setValueForKey(Value(true), QStringLiteral("disable"));
  blind->beginTransactionAtLocationTolerance({1, 1}, 0.1f);
  blind->commitTransaction();
  EXPECT_EQ(blind->outputImage(), blind->inputImage());
  EXPECT_FALSE(blind->currentMask());

  Ref<ZVInstantAlphaProcessor> empty = make<ZVInstantAlphaProcessor>()->initWithZVGPUImage(nullptr);
  empty->beginTransactionAtLocationTolerance({1, 1}, 0);
  empty->commitTransaction();
  EXPECT_FALSE(empty->outputImage());
  EXPECT_FALSE(empty->labImage());
}

TEST(ZVInstantAlphaProcessor, FillSeedsAndWidePictures) {
  ZVInstantAlphaProcessor processor;
  // A row and a column longer than 32767 pixels fill completely from a far seed.
  for (auto [width, height, x, y] : {std::tuple{40000, 1, 35000, 0}, std::tuple{1, 40000, 0, 39999}}) {
    std::vector<uint8_t> rgba(size_t(width) * height * 4, 0), mask(size_t(width) * height, 0);
    processor.floodfill8(rgba.data(), size_t(width) * 4, mask.data(), size_t(width), width, height, x, y);
    EXPECT_EQ(std::count(mask.begin(), mask.end(), 255), width * height);
    EXPECT_EQ(processor.queueTop(), -1);
  }
  // Seeds outside, negative ones included, fill nothing.
  std::vector<uint8_t> rgba(4 * 4 * 4, 0), mask(16, 0);
  for (auto [x, y] : {std::pair{-1, 2}, std::pair{2, -1}, std::pair{4, 0}, std::pair{0, 4}}) {
    processor.floodfill8(rgba.data(), 16, mask.data(), 4, 4, 4, x, y);
    EXPECT_EQ(std::count(mask.begin(), mask.end(), 255), 0);
  }
  // Four-neighbour runs: a wall column stops the fill.
  for (int y = 0; y < 4; ++y) rgba[size_t(y) * 16 + 2 * 4] = 255;
  processor.floodfill8(rgba.data(), 16, mask.data(), 4, 4, 4, 0, 0);
  EXPECT_EQ(std::count(mask.begin(), mask.end(), 255), 8);
  EXPECT_EQ(mask[3], 0);
}

TEST(ZVInstantAlphaProcessor, SkyOfAPhotograph) {
  QImage photo(QStringLiteral("/work/shared/photos/rocket.jpg"));
  if (photo.isNull()) GTEST_SKIP() << "the shared photographs are not here";
  Ref<ZVImage> image = ZVImage::imageWithCGImage(BitmapImage::create(photo).get());
  Ref<ZVInstantAlphaProcessor> processor = ZVInstantAlphaProcessor::instantAlphaProcessorWithImage(image.get());
  processor->beginTransactionAtLocationTolerance({250, 60}, 0);
  processor->updateTolerance(0.09f);
  processor->commitTransaction();
  Ref<ZVImage> cut = processor->outputZVImage();
  ASSERT_TRUE(cut);
  QImage result = cut->CGImage()->image().convertToFormat(QImage::Format_ARGB32);
  result.save(QStringLiteral("/tmp/instant-alpha-sky.png"));
  EXPECT_EQ(qAlpha(result.pixel(250, 60)), 0);     // pressed sky
  EXPECT_EQ(qAlpha(result.pixel(480, 40)), 0);     // more sky
  EXPECT_EQ(qAlpha(result.pixel(320, 250)), 255);  // the rocket
  EXPECT_EQ(qAlpha(result.pixel(320, 415)), 255);  // the pad
}

TEST(ZVInstantAlphaProcessor, ScanlineFillKeepsItsExactResults) {
  // The hash of the pixel-by-pixel fill over the same read-backs.
  ZVInstantAlphaProcessor processor;
  EXPECT_EQ(fill8FixtureHash([&](uint8_t* rgba, size_t rgbaRow, uint8_t* mask, size_t maskRow, int w, int h, int x,
                                 int y) { processor.floodfill8(rgba, rgbaRow, mask, maskRow, w, h, x, y); }),
            0x719e36475deaa101ull);
}

TEST(ZVInstantAlphaProcessor, StrokesKeepTheirExactResults) {
  // Translucent and clear pixels included; the hash of the results of the filter passes
  // run one by one over RGBA read-backs.
  EXPECT_EQ(strokesHash(7, false), 0xb1a1902b67bf39e5ull);
}

TEST(ZVInstantAlphaProcessor, ColourTestOutsideThePassMatchesThePass) {
  // A half-float colour mask cannot be answered one byte per pixel: the pass runs and
  // is read back. On opaque pictures both ways answer the same.
  const uint64_t direct = strokesHash(11, true);
  EXPECT_EQ(strokesHash(11, true,
                        [](ZVInstantAlphaProcessor& p) {
                          p.colorMaskFilter()->setValueForKey(Value(int64_t(6)), ZVGPUFilterOutputPixelFormatKey);
                        }),
            direct);
}

TEST(ZVInstantAlphaProcessor, APreviewStillHeldKeepsItsPixels) {
  Ref<ZVInstantAlphaProcessor> processor = processorFor(fixture());
  processor->beginTransactionAtLocationTolerance({11, 9}, 0.02f);
  Ref<ZVGPUImage> held = processor->outputImage();
  const QByteArray before = pixelsOf(*held);
  processor->updateTolerance(0.5f);
  Ref<ZVGPUImage> wider = processor->outputImage();
  EXPECT_NE(pixelsOf(*wider), before);
  EXPECT_EQ(pixelsOf(*held), before);
  const QByteArray widerPixels = pixelsOf(*wider);  // a read-back outliving its image
  const QByteArray widerCopy(widerPixels.constData(), widerPixels.size());
  wider = nullptr;
  processor->updateTolerance(0.02f);
  EXPECT_EQ(pixelsOf(*processor->outputImage()), before);
  EXPECT_EQ(widerPixels, widerCopy);
  const ZVGPUTexture2D* released = processor->outputImage()->texture().get();
  processor->updateTolerance(0.5f);  // into the pixels of the preview just released
  EXPECT_EQ(processor->outputImage()->texture().get(), released);
  EXPECT_EQ(pixelsOf(*processor->outputImage()), widerCopy);
  processor->rollbackTransaction();
  EXPECT_EQ(pixelsOf(*processor->outputImage()), pixelsOf(*processor->inputImage()));
  EXPECT_EQ(pixelsOf(*held), before);
}
