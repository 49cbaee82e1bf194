/*
 * Builds small synthetic pictures, derives new images from them and compares the rendered pixels
 * with values worked out by hand or by a second calculation. Deriving an image only describes
 * work; pixels come into being when a FilterContext renders a rectangle of it, and the optional
 * RenderStatistics tell how many nodes were drawn or merged on the way. The blur tests also go
 * beneath that graph and run the row and column passes directly on float arrays, holding the
 * grouped, chunked and streamed forms against the plain ones. The last tests cover the colour
 * temperature arithmetic and the properties that travel with an image.
 */
#include <gtest/gtest.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "ImagingTestSupport.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/Imaging/BuiltinFilters.h"
#include "Platform/Imaging/GaussianPasses.h"
#include "Platform/Imaging/ColorKernels.h"
#include "Platform/Imaging/FilterKeys.h"
#include "Platform/Imaging/FilterValues.h"

namespace vg {
namespace {

using test::makeImage;
using test::makeSolid;
using test::pixelOf;

// Red grows with x and green with y, so a pixel's colour tells which source pixel it came from.
// Eighths are exact in a float, which keeps the expected values free of rounding.
Ref<FilterImage> ramp() {
  return makeImage({0, 0, 8, 8}, [](int x, int y, float* p) { p[0] = x / 8.0f, p[1] = y / 8.0f, p[2] = 0.5f, p[3] = 1; });
}

TEST(FilterImageTest, GeometryNodesRenderWhatTheyDescribe) {
  FilterContext context;
  auto image = ramp();
  // Integer translation copies exactly; samples outside any extent are clear.
  auto moved = context.render(image->imageByApplyingTransform(AffineTransformMakeTranslation(3, -2)), makeRect(0, -4, 16, 16));
  ASSERT_TRUE(moved);
  // Source pixel (5, 4) lands on (8, 2) and keeps its red of 5/8.
  EXPECT_FLOAT_EQ(pixelOf(*moved, 3 + 5, -2 + 4).r, 5 / 8.0f);
  // Pixel (1, 0) maps back to (-2, 2), left of the source, so it has to come out clear.
  EXPECT_FLOAT_EQ(pixelOf(*moved, 1, 0).a, 0.0f);
  // Area reduction by two averages each 2 x 2 block.
  auto half = image->imageByApplyingTransform(AffineTransformMakeScale(0.5, 0.5), true);
  EXPECT_EQ(half->extent(), makeRect(0, 0, 4, 4));
  auto reduced = context.render(half);
  // Reduced pixel (1, 2) covers source columns 2 and 3 and rows 4 and 5: red is (2/8 + 3/8) / 2 =
  // 5/16, and green is (4/8 + 5/8) / 2 = 9/16.
  EXPECT_FLOAT_EQ(pixelOf(*reduced, 1, 2).r, (2 + 3) / 16.0f);
  EXPECT_FLOAT_EQ(pixelOf(*reduced, 1, 2).g, (4 + 5) / 16.0f);
  // Clamping repeats the edge; cropping clears what lies outside.
  auto clamped = context.render(image->imageByClampingToExtent(), makeRect(-5, -5, 20, 20));
  // (12, -3) is pulled to the nearest source pixel, (7, 0), whose red is 7/8 and green 0.
  EXPECT_FLOAT_EQ(pixelOf(*clamped, 12, -3).r, 7 / 8.0f);
  EXPECT_FLOAT_EQ(pixelOf(*clamped, 12, -3).g, 0.0f);
  auto cropped = image->imageByCroppingToRect(makeRect(2, 2, 3, 3));
  EXPECT_EQ(cropped->extent(), makeRect(2, 2, 3, 3));
  // The rectangle asked for is larger than the crop, so that a pixel the crop removed, (1, 1), can
  // be looked at.
  auto croppedPixels = context.render(cropped, makeRect(0, 0, 8, 8));
  EXPECT_FLOAT_EQ(pixelOf(*croppedPixels, 1, 1).a, 0.0f);
  EXPECT_FLOAT_EQ(pixelOf(*croppedPixels, 4, 4).r, 4 / 8.0f);
  // Source over: half-transparent red over opaque blue.
  auto over = makeSolid({0, 0, 2, 2}, 1, 0, 0, 0.5f)->imageByCompositingOverImage(makeSolid({0, 0, 4, 4}, 0, 0, 1));
  auto composed = context.render(over);
  // The foreground is stored premultiplied as (0.5, 0, 0, 0.5), so red stays 0.5 and the blue
  // beneath keeps 1 - 0.5 of itself. Pixel (3, 3) lies outside the 2 x 2 foreground and shows the
  // background alone.
  EXPECT_FLOAT_EQ(pixelOf(*composed, 0, 0).r, 0.5f);
  EXPECT_FLOAT_EQ(pixelOf(*composed, 0, 0).b, 0.5f);
  EXPECT_FLOAT_EQ(pixelOf(*composed, 3, 3).b, 1.0f);
}

// A crop of exactly its input's buffer shares that buffer instead of copying it; the
// picture handed back never is a buffer someone else still holds.
TEST(FilterImageTest, CropsOfWholeBuffersShareThem) {
  const KernelDefinition invert = colorKernel("TestInvert", colorInvertKernel, {});
  auto source = ramp();
  auto inverted = Kernel::kernelWithDefinition(invert)->applyWithExtent(source->extent(), {Value(source)});
  auto halfway = AffineTransformMakeTranslation(0.5, 0);  // a node that is no colour kernel
  auto moved = inverted->imageByApplyingTransform(halfway);
  struct Case {
    const char* name;
    Ref<FilterImage> image;
    Rect rect;
    // Sources and shared crops do not count, so a crop that starts drawing a node of its own shows
    // up here as a number one too high.
    int nodesRendered;
  };
  // The transform case counts the inversion and the move. The composite case also counts two, the
  // inversion and the composite, because the crop and the background both rest on the same
  // inverted node.
  const Case cases[] = {
      {"crop of a source", source->imageByCroppingToRect(source->extent()), source->extent(), 0},
      {"crop of a kernel", inverted->imageByCroppingToRect(source->extent()), source->extent(), 1},
      {"crop of a transform", moved->imageByCroppingToRect(makeRect(1, 1, 5, 5)), makeRect(1, 1, 5, 5), 2},
      {"crop shared with a composite", inverted->imageByCroppingToRect(source->extent())->imageByCompositingOverImage(inverted),
       source->extent(), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RenderStatistics stats;
    auto out = FilterContext().render(c.image, c.rect, nullptr, &stats);
    ASSERT_TRUE(out);
    EXPECT_EQ(stats.nodesRendered, c.nodesRendered);
    // The caller may write into the answer, so it has to be the sole owner. This matters most for
    // the crop of a source, where handing out the shared buffer would expose the source's own
    // pixels.
    EXPECT_EQ(out.use_count(), 1);
    const PixelRect r = pixelRectEnclosing(c.rect);
    auto expected = FilterContext().render(c.image, c.rect);
    for (int y = r.y; y < r.maxY(); ++y)
      for (int x = r.x; x < r.maxX(); ++x)
        for (int k = 0; k < 4; ++k) {
          float a[4], e[4];
          out->pixelAt(x, y, a), expected->pixelAt(x, y, e);
          ASSERT_EQ(a[k], e[k]) << x << ", " << y;
        }
    // Writing into the answer leaves the source picture alone.
    out->row(r.y)[0] = -1;
    // The -1 went into the red of the row's first pixel. In the cases that start at (0, 0), a
    // shared buffer would now show it here instead of the ramp's 0.
    EXPECT_FLOAT_EQ(pixelOf(*FilterContext().render(source, source->extent()), 0, 0).r, 0.0f);
  }
}

// A blend reads its background in place where that covers the band's columns, and as
// clear where it has no pixels: the same pixels either way.
TEST(FilterImageTest, BlendsReadTheirBackgroundWhereItLies) {
  const KernelDefinition multiply = test::multiplyBlend("TestBlendMultiply");
  // The offset of 20 keeps the values positive from x = -4 and y = -3 on, and 64ths are exact in a
  // float, so the blend can be compared with equality.
  auto colour = [](int x, int y, float* p) { p[0] = float(x + 20) / 64, p[1] = float(y + 20) / 64, p[2] = 0.5f, p[3] = 1; };
  auto fg = makeImage({-4, -3, 40, 30}, colour);
  // The first background spans all the foreground's columns but only some of its rows, the second
  // all its rows but only columns 3 to 22, and the third matches it exactly. The partly covered
  // columns are the case that cannot simply be read in place.
  for (const PixelRect& under : {PixelRect{-10, 5, 60, 12}, PixelRect{3, -8, 20, 50}, PixelRect{-4, -3, 40, 30}}) {
    auto bg = makeImage(under, [](int x, int y, float* p) { p[0] = 0.5f, p[1] = float(x & 7) / 8, p[2] = float(y & 3) / 4, p[3] = 1; });
    auto blended = Kernel::kernelWithDefinition(multiply)->applyWithForeground(fg, bg);
    // Covers x from -12 to 57 and y from -10 to 49, which leaves a margin around both pictures
    // where the result must be clear.
    auto out = FilterContext().render(blended, makeRect(-12, -10, 70, 60));
    ASSERT_TRUE(out);
    for (int y = -10; y < 50; ++y)
      for (int x = -12; x < 58; ++x) {
        float f[4] = {0, 0, 0, 0}, b[4] = {0, 0, 0, 0}, o[4];
        if (x >= -4 && x < 36 && y >= -3 && y < 27) colour(x, y, f);
        if (x >= under.x && x < under.maxX() && y >= under.y && y < under.maxY())
          b[0] = 0.5f, b[1] = float(x & 7) / 8, b[2] = float(y & 3) / 4, b[3] = 1;
        out->pixelAt(x, y, o);
        const bool inside = (x >= -4 && x < 36 && y >= -3 && y < 27) ||
                            (x >= under.x && x < under.maxX() && y >= under.y && y < under.maxY());
        // The 0.125 * b term keeps the result visible where only the background has pixels, so a
        // skipped pixel cannot pass for a clear foreground. At (0, 10) over the first background,
        // red is 20/64 * 0.5 + 0.125 * 0.5 = 0.21875.
        for (int c = 0; c < 4; ++c) ASSERT_EQ(o[c], inside ? f[c] * b[c] + 0.125f * b[c] : 0.0f) << x << ", " << y;
      }
  }
}

// Freed pixel memory is reused without clearing, so every node must clear what it does
// not draw: rendering after leaving blocks of two different garbage values behind gives
// the same pixels, clear outside the extent.
TEST(FilterImageTest, ReusedMemoryIsClearWhereNothingIsDrawn) {
  // Reaches past every picture below on all sides, so each render has pixels that no node draws.
  const PixelRect area{-4, -4, 16, 16};
  const Ref<FilterImage> cases[] = {
      ramp()->imageByCroppingToRect(makeRect(2, 2, 3, 3)),
      makeSolid({0, 0, 2, 2}, 1, 0, 0, 0.5f)->imageByCompositingOverImage(makeSolid({1, 1, 3, 3}, 0, 0, 1)),
      ramp()->imageByApplyingTransform(AffineTransformMakeScale(0.5, 0.5), true),
      ramp()->imageByApplyingTransform(AffineTransformMakeTranslation(1, 1)),
      ramp(),
  };
  FilterContext context;
  auto renderAfterGarbage = [&](const Ref<FilterImage>& image, float garbage) {
    // All the blocks are held at once so that they are distinct pieces of memory. They come in
    // every height from 1 to 16, four of each, to leave something to reuse for a render that
    // allocates fewer rows than the whole area.
    std::vector<std::shared_ptr<PixelBuffer>> dirty;
    for (int height = 1; height <= area.height; ++height)
      for (int i = 0; i < 4; ++i) {
        dirty.push_back(PixelBuffer::create({0, 0, area.width, height}));
        for (int y = 0; y < height; ++y) std::fill_n(dirty.back()->row(y), area.width * 4, garbage);
      }
    // The blocks must be released before the render; while they are held, their memory cannot be
    // handed out again.
    dirty.clear();
    return context.render(image, area.toRect());
  };
  for (const auto& image : cases) {
    // Two garbage values are needed: a pixel left undrawn would hold 0.75 in one render and 0.25
    // in the other, whereas a single render could not tell garbage from a legitimate colour.
    auto first = renderAfterGarbage(image, 0.75f), second = renderAfterGarbage(image, 0.25f);
    ASSERT_TRUE(first && second);
    const PixelRect drawn = pixelRectEnclosing(image->extent());
    for (int y = area.y; y < area.maxY(); ++y)
      for (int x = area.x; x < area.maxX(); ++x) {
        const auto p = pixelOf(*first, x, y), q = pixelOf(*second, x, y);
        ASSERT_TRUE(p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a) << x << "," << y;
        // Agreement between the renders does not prove a pixel clear, since both could draw the
        // same wrong colour, so alpha is also checked outside the extent.
        if (!(x >= drawn.x && y >= drawn.y && x < drawn.maxX() && y < drawn.maxY())) {
          ASSERT_EQ(p.a, 0.0f) << x << "," << y;
        }
      }
  }
}

TEST(FilterImageTest, RefusesWhatItCannotRender) {
  FilterContext context;
  QString error;
  auto infinite = ramp()->imageByClampingToExtent();
  // Without a rectangle the render covers the image's extent, which clamping has made infinite.
  // The same kind of image renders normally when a finite rectangle is given.
  EXPECT_FALSE(context.render(infinite, &error));
  EXPECT_TRUE(error.contains(QStringLiteral("infinite")));
  // This is only 80,000 pixels, so it is the length of the side that is refused and not the amount
  // of memory.
  EXPECT_FALSE(context.render(ramp(), makeRect(0, 0, 20000, 4), &error));
  EXPECT_FALSE(context.render(nullptr, makeRect(0, 0, 4, 4), &error));
  EXPECT_FALSE(PixelBuffer::create({0, 0, 16385, 1}));
  EXPECT_FALSE(PixelBuffer::create({0, 0, 16384, 16484}));
  // A degenerate transform gives the empty image, not a division by zero.
  EXPECT_TRUE(ramp()->imageByApplyingTransform(AffineTransformMakeScale(0, 1))->isEmpty());
}

TEST(FilterImageTest, ColourKernelChainsAreFusedAndSharedNodesRenderOnce) {
  const KernelDefinition exposure = colorKernel("TestExposure", exposureKernel, {KernelArgumentType::Number});
  const KernelDefinition invert = colorKernel("TestInvert", colorInvertKernel, {});
  auto image = makeSolid({0, 0, 4, 4}, 0.25f, 0.5f, 0.125f, 0.5f);
  auto k1 = Kernel::kernelWithDefinition(exposure), k2 = Kernel::kernelWithDefinition(invert);
  // Exposure by 1 doubles the straight colour, the inversion takes it from 1, and exposure by -1
  // halves it.
  auto a = k1->applyWithExtent(image->extent(), {Value(image), Value(1.0)});
  auto b = k2->applyWithExtent(a->extent(), {Value(a)});
  auto c = k1->applyWithExtent(b->extent(), {Value(b), Value(-1.0)});
  RenderStatistics stats;
  auto out = FilterContext().render(c, c->extent(), nullptr, &stats);
  // Three kernels in a row become one pass: the first two are folded into the last, which makes
  // two fused.
  EXPECT_EQ(stats.fusedColorKernels, 2);
  // Straight colour: 0.25 -> 0.5 -> 0.5 -> 0.25; premultiplied by alpha 0.5.
  EXPECT_FLOAT_EQ(pixelOf(*out, 1, 1).r, 0.125f);
  // Green goes 0.5 -> 1 -> 0 -> 0, so it ends at zero whatever the alpha.
  EXPECT_FLOAT_EQ(pixelOf(*out, 1, 1).g, 0.0f);
  EXPECT_FLOAT_EQ(pixelOf(*out, 1, 1).a, 0.5f);

  // A node read by two consumers is rendered once, not fused into either.
  auto shared = k1->applyWithExtent(image->extent(), {Value(image), Value(1.0)});
  auto left = k2->applyWithExtent(shared->extent(), {Value(shared)});
  auto both = left->imageByCompositingOverImage(shared);
  // The same statistics object is passed again, so the expected 0 after the earlier 2 also shows
  // that a render starts its counts afresh.
  FilterContext().render(both, both->extent(), nullptr, &stats);
  EXPECT_EQ(stats.fusedColorKernels, 0);
  EXPECT_EQ(stats.nodesRendered, 3);  // shared, left, composite
}

// The schema names only the number; the image comes before it as the first argument. A mismatch
// yields a null image and a message, and a match leaves the message empty.
TEST(FilterImageTest, KernelArgumentsAreCheckedAgainstTheSchema) {
  auto kernel = Kernel::kernelWithDefinition(colorKernel("TestExposure", exposureKernel, {KernelArgumentType::Number}));
  auto image = ramp();
  struct Case {
    ValueArray args;
    bool ok;
  } cases[] = {
      {{Value(image), Value(1.0)}, true},
      {{Value(image)}, false},                                          // missing number
      {{Value(image), Value(FilterVector::vectorWithXY(1, 2))}, false},  // wrong type
      {{Value(1.0), Value(image)}, false},                              // shifted
      {{Value(image), Value(1.0), Value(2.0)}, false},                  // too many
  };
  for (const auto& c : cases) {
    // Declared inside the loop so that a message from one case cannot be mistaken for the next
    // one's.
    QString error;
    EXPECT_EQ(bool(kernel->applyWithExtent(image->extent(), c.args, &error)), c.ok) << error.toStdString();
    EXPECT_EQ(error.isEmpty(), c.ok);
  }
}

TEST(GaussianBlurTest, SmallRadiusIsIdentityAndLargeRadiusMatchesTheGaussian) {
  auto image = ramp();
  // Compares pointers: below the threshold the very same image comes back, with no node added.
  EXPECT_EQ(gaussianBlurredImage(image, 0.4).get(), image.get());
  EXPECT_EQ(gaussianBlurredImage(image, 0.5)->nodeSummary(), QStringLiteral("kernel 2, source 1"));

  // An impulse: the peak is 1 / (2 pi sigma^2) for the sampled and the recursive form.
  for (double sigma : {2.0, 8.0}) {
    // The odd size puts the impulse on a true centre pixel with 64 pixels on every side, which is
    // 8 sigma even for the wider blur, so the edges hardly matter.
    auto impulse = makeImage({0, 0, 129, 129}, [](int x, int y, float* p) {
      const float v = x == 64 && y == 64 ? 1.0f : 0.0f;
      p[0] = p[1] = p[2] = p[3] = v;
    });
    auto out = FilterContext().render(gaussianBlurredImage(impulse, sigma), makeRect(0, 0, 129, 129));
    const double peak = 1 / (2 * M_PI * sigma * sigma);
    EXPECT_NEAR(pixelOf(*out, 64, 64).a, peak, peak * 0.05) << sigma;
    // One sigma from the centre a Gaussian has fallen to exp(-0.5), about 0.61 of its peak. The
    // tolerance is a share of the peak, not of this smaller value.
    const double atSigma = peak * std::exp(-0.5);
    EXPECT_NEAR(pixelOf(*out, 64 + int(sigma), 64).a, atSigma, peak * 0.08) << sigma;
  }
}

TEST(GaussianBlurTest, ResultDoesNotDependOnThreadsOrOnTheRequestedRect) {
  // A fixed arithmetic pattern instead of random numbers, so that a failure can be repeated.
  auto noise = makeImage({0, 0, 300, 200}, [](int x, int y, float* p) {
    const float v = float((x * 7919 + y * 104729) % 97) / 97.0f;
    p[0] = v, p[1] = 1 - v, p[2] = v * v, p[3] = 1;
  });
  // The clamp comes before the blur so that edge pixels are not mixed with clear ones. The crop
  // comes after it because the clamped image is infinite and could not be rendered without a
  // rectangle.
  auto blurred = gaussianBlurredImage(noise->imageByClampingToExtent(), 6)->imageByCroppingToRect(noise->extent());
  auto all = FilterContext().render(blurred);
  std::shared_ptr<PixelBuffer> single;
  // An arena of one slot makes the parallel loops run on a single thread. The results are compared
  // for equality, so splitting the work may not change even the last bit.
  tbb::task_arena(1).execute([&] { single = FilterContext().render(blurred); });
  ASSERT_TRUE(all && single);
  for (int y = 0; y < 200; y += 7)
    for (int x = 0; x < 300; x += 11) ASSERT_EQ(pixelOf(*all, x, y).g, pixelOf(*single, x, y).g);
  // A constant image stays constant under the blur (the clamp supplies the edges).
  auto flat = FilterContext().render(
      gaussianBlurredImage(makeSolid({0, 0, 50, 50}, 0.3f, 0.3f, 0.3f)->imageByClampingToExtent(), 9),
      makeRect(0, 0, 50, 50));
  // A corner and a pixel on an edge are where missing surroundings would darken the result first.
  EXPECT_NEAR(pixelOf(*flat, 0, 0).r, 0.3f, 1e-4);
  EXPECT_NEAR(pixelOf(*flat, 25, 49).r, 0.3f, 1e-4);
}

TEST(GaussianBlurTest, ColumnsTakenInChunksMatchTheWholeColumn) {
  const double sigma = 8;
  const RecursiveGaussian g = RecursiveGaussian::forSigma(sigma);
  // Whole vectors of any width and single pixels.
  const int lanes = 72, warmUp = int(std::ceil(12 * sigma));
  struct Case {
    int rows, chunk;
  };
  // With sigma 8 the warm-up is 96 rows. The cases leave a last chunk of 952 rows, a column
  // shorter than one chunk, a last chunk of 76 rows that is shorter than the warm-up, a last chunk
  // of a single row, and chunks of 7 rows, far shorter than the warm-up.
  for (const Case c : {Case{3000, 1024}, Case{1000, 1024}, Case{1100, 1024}, Case{2049, 1024}, Case{500, 7}}) {
    std::vector<float> in(size_t(c.rows) * lanes), whole(in.size()), chunked(in.size());
    std::vector<float> scratch(recursiveGaussianColumnsScratch(c.rows, lanes)), chunkScratch(
        recursiveGaussianColumnsScratch(c.rows, lanes, c.chunk, warmUp));
    for (size_t i = 0; i < in.size(); ++i) in[i] = float((i * 7919 + 13) % 101) / 100.0f;
    // The pointers lead into the vector's own storage, so the vector must outlive them and must
    // not be resized.
    auto rowPointers = [&](std::vector<float>& v) {
      std::vector<float*> rows;
      for (int r = 0; r < c.rows; ++r) rows.push_back(v.data() + size_t(r) * lanes);
      return rows;
    };
    std::vector<float*> inRows = rowPointers(in), wholeRows = rowPointers(whole), chunkRows = rowPointers(chunked);
    std::vector<const float*> sources(inRows.begin(), inRows.end());
    recursiveGaussianColumns(g, sources.data(), wholeRows.data(), c.rows, lanes, scratch.data());
    recursiveGaussianColumns(g, sources.data(), chunkRows.data(), c.rows, lanes, chunkScratch.data(), c.chunk, warmUp);
    // A recursive filter carries state from row to row, and a chunk rebuilds that state from its
    // warm-up rows only. The match is therefore close but not exact.
    float worst = 0;
    for (size_t i = 0; i < in.size(); ++i) worst = std::max(worst, std::abs(whole[i] - chunked[i]));
    EXPECT_LT(worst, 1e-5f) << c.rows << " rows by " << c.chunk;
    // Streamed, and with only every other row kept, the kept rows are the same.
    std::vector<float> streamedRows(in.size() + 16, -1.0f);
    // Moves the start up to a 64-byte boundary. An address 16 bytes past one needs 48 bytes, or 12
    // floats, and the outer remainder turns a full 64 into 0; the 16 spare floats leave room for
    // this. Two rows of 72 floats are 576 bytes, or 9 * 64, so every even row, the ones kept,
    // starts on a boundary too.
    float* streamed = streamedRows.data() + (64 - reinterpret_cast<uintptr_t>(streamedRows.data()) % 64) % 64 / 4;
    std::vector<float*> some;
    // A null pointer marks a row whose result is not wanted.
    for (int r = 0; r < c.rows; ++r) some.push_back(r % 2 ? nullptr : streamed + size_t(r) * lanes);
    recursiveGaussianColumns(g, sources.data(), some.data(), c.rows, lanes, chunkScratch.data(), c.chunk, warmUp, true);
    for (int r = 0; r < c.rows; ++r)
      for (int l = 0; l < lanes; ++l) {
        const size_t i = size_t(r) * lanes + size_t(l);
        // Odd rows must still hold the -1 they were filled with. Even rows must equal the chunked
        // result exactly, as chunk and warm-up are the same.
        ASSERT_EQ(streamed[i], r % 2 ? -1.0f : chunked[i]) << c.rows << " rows by " << c.chunk << ", row " << r;
      }
  }
}

// Rows filtered side by side, in any group the processor takes and with the result
// streamed or not, each come out as they do filtered alone.
TEST(GaussianBlurTest, RowsFilteredTogetherMatchEachRowAlone) {
  const RecursiveGaussian g = RecursiveGaussian::forSigma(5);
  int small = 0, large = 0;
  recursiveGaussianRowGroups(&small, &large);
  ASSERT_GE(small, 1);
  ASSERT_GE(large, small);
  // Pixels 20 to 269 of 301 are kept, so the kept span touches neither end of the row.
  const int count = 301, first = 20, kept = 250;
  auto rowValue = [](int r, int i) { return float((i * 7919 + r * 104729 + 13) % 101) / 100.0f; };
  for (const int rows : {small, large})
    for (const bool stream : {false, true}) {
      std::vector<float> packed(size_t(count) * 4 * size_t(rows));
      // The rows are interleaved pixel by pixel: pixel 0 of every row, then pixel 1 of every row,
      // and so on. With 4 rows, float 9 of row 2 is channel 1 of pixel 2 and goes to 2 * 16 + 8 +
      // 1 = 41.
      for (int r = 0; r < rows; ++r)
        for (int i = 0; i < count * 4; ++i) packed[size_t(i / 4 * 4 * rows + 4 * r + i % 4)] = rowValue(r, i);
      std::vector<std::vector<float>> together(size_t(rows), std::vector<float>(size_t(kept) * 4, -1.0f));
      std::vector<float*> targets;
      for (auto& t : together) targets.push_back(t.data());
      // A group of one keeps its only row, or there would be nothing left to compare.
      if (rows > 1) targets.back() = nullptr;  // a row nobody keeps
      ASSERT_TRUE(recursiveGaussianRows(g, packed.data(), count, rows, targets.data(), first, kept, stream));
      for (int r = 0; r < rows; ++r) {
        std::vector<float> alone(size_t(count) * 4), aloneKept(size_t(kept) * 4);
        for (int i = 0; i < count * 4; ++i) alone[size_t(i)] = rowValue(r, i);
        recursiveGaussianRowKeeping(g, alone.data(), count, aloneKept.data(), first, kept);
        if (!targets[size_t(r)]) {
          // The dropped row's own storage must still hold its filler.
          EXPECT_EQ(together[size_t(r)][0], -1.0f);
          continue;
        }
        for (size_t i = 0; i < aloneKept.size(); ++i)
          ASSERT_EQ(together[size_t(r)][i], aloneKept[i]) << rows << " rows, row " << r << ", float " << i;
      }
    }
}

TEST(TemperatureTest, LocusAndAdaptation) {
  const Point d65 = chromaticityForTemperature(6500, 0);  // the Planckian white, not D65
  EXPECT_NEAR(d65.x, 0.3135, 0.001);
  EXPECT_NEAR(d65.y, 0.3237, 0.001);
  const Point magenta = chromaticityForTemperature(6504, 50);
  EXPECT_LT(magenta.y, d65.y);  // positive tint leaves the locus towards magenta
  const auto same = chromaticAdaptation(d65, d65);
  // Adapting a white to itself must give the identity; indices 0, 4 and 8 are the diagonal of the
  // 3 x 3 matrix.
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(same[size_t(i)], i % 4 == 0 ? 1.0 : 0.0, 1e-9);
  // Adapting from a warm light to daylight turns its white neutral: blue rises over red.
  const auto cool = chromaticAdaptation(chromaticityForTemperature(3000, 0), d65);
  // The sum of a matrix row is what that row makes of (1, 1, 1), so this compares the third
  // output, blue, with the first, red.
  EXPECT_GT(cool[6] + cool[7] + cool[8], cool[0] + cool[1] + cool[2]);
}

}  // namespace
}  // namespace vg

namespace vg {
namespace {

// Properties belong to the image and not to its node, so tagging leaves the untagged image
// unchanged while both go on sharing one node.
TEST(FilterImagePropertiesTest, PropertiesAreKeptByDerivedImages) {
  auto plain = test::makeSolid({0, 0, 4, 4}, 0.5f, 0.25f, 0, 1);
  EXPECT_TRUE(plain->properties()->isEmpty());
  EXPECT_EQ(imageOrientationOf(*plain), 0);
  auto tagged = plain->imageBySettingProperties(makeDictionary({{kCGImagePropertyOrientation, Value(int64_t(6))}}));
  EXPECT_EQ(tagged->node(), plain->node());  // the same pixels
  EXPECT_TRUE(plain->properties()->isEmpty());
  tagged->properties()->set(kCGImagePropertyOrientation, Value(int64_t(3)));  // a copy: no effect
  EXPECT_EQ(imageOrientationOf(*tagged), 6);

  const KernelDefinition invert = colorKernel("TestPropertiesInvert", colorInvertKernel, {});
  // Covers each way of deriving an image used here, with the tagged image as the input or, in the
  // composite, as the foreground.
  const std::vector<Ref<FilterImage>> derived{
      tagged->imageByApplyingTransform(AffineTransformMakeScale(2, 2)),
      tagged->imageByCroppingToRect(makeRect(1, 1, 2, 2)),
      tagged->imageByClampingToExtent(),
      tagged->imageByCompositingOverImage(plain),
      Kernel::kernelWithDefinition(invert)->applyWithExtent(tagged->extent(), {Value(tagged)}),
      gaussianBlurredImage(tagged, 2),
  };
  for (const auto& image : derived) EXPECT_EQ(imageOrientationOf(*image), 6) << image->nodeSummary().toStdString();
  // The plain foreground has no orientation, and the background's 6 is not taken over. The values
  // after this fall back to 0 as well: 0 and 9 lie outside the valid 1 to 8, and "6" is a string
  // where a number is expected.
  EXPECT_EQ(imageOrientationOf(*plain->imageByCompositingOverImage(tagged)), 0);  // the foreground's
  for (const Value& v : {Value(int64_t(0)), Value(int64_t(9)), Value(QStringLiteral("6"))})
    EXPECT_EQ(imageOrientationOf(*plain->imageBySettingProperties(makeDictionary({{kCGImagePropertyOrientation, v}}))), 0);
}

}  // namespace
}  // namespace vg
