/*
 * Builds the same filter graphs over two twins of one grey picture, one stored as four floats a
 * pixel and one as a single channel, and requires equal rendered pixels. Data runs from a colour
 * picture through a luma kernel in either format, then through a consumer such as a blur, crop or
 * blend, and into a FilterContext render. The render statistics back up the pixels by telling how
 * many intermediates were really held in grey. A second test looks at the single-channel buffer
 * directly: its row stride, how it reads back as RGBA and the bytes it saves.
 */
#include <gtest/gtest.h>
#include <tbb/task_arena.h>

#include <cmath>
#include <cstring>

#include "ImagingTestSupport.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/Imaging/BuiltinFilters.h"
#include "Platform/Imaging/ColorKernels.h"

namespace vg {
namespace {

using test::makeImage;
using test::pixelOf;

// Opaque grey from the straight colour's luma, as a grey intermediate writes it.
void greyLumaKernel(const KernelArguments&, float* p, int n) {
  for (int i = 0; i < n; ++i, p += 4) {
    const float l = lumaOf(p);
    p[0] = p[1] = p[2] = l;
    p[3] = 1.0f;
  }
}

// The kernel writes r = g = b and alpha 1, so a single channel loses nothing; the two formats
// differ in storage alone.
KernelDefinition greyLuma(PixelFormat format) {
  KernelDefinition d = colorKernel("TestGreyLuma", greyLumaKernel, {});
  d.outputFormat = format;
  return d;
}

// Reads its image row by row as RGBA (no grey support of its own), halving it.
void halveRowsKernel(const KernelArguments& args, PixelBuffer& out, const PixelRect& band) {
  for (int y = band.y; y < band.maxY(); ++y) {
    float* d = out.row(y) + size_t(band.x - out.rect().x) * 4;
    const PixelBuffer* in = args[0].image;
    for (int x = band.x; x < band.maxX(); ++x, d += 4) {
      // Cleared first, so that a pixel outside the input, or a null input, comes out transparent.
      std::memset(d, 0, 4 * sizeof(float));
      if (in && in->contains(x, y)) {
        // The stride of four floats below would misread single-channel rows, so an image stored in
        // grey has to reach this kernel already widened to RGBA.
        EXPECT_EQ(in->format(), PixelFormat::RGBAf);
        const float* s = in->row(y) + size_t(x - in->rect().x) * 4;
        for (int c = 0; c < 4; ++c) d[c] = s[c] * 0.5f;
      }
    }
  }
}

// A colour picture, transparent in one corner, away from the origin.
Ref<FilterImage> picture() {
  return makeImage({-3, 2, 37, 29}, [](int x, int y, float* p) {
    // Colours are multiplied by alpha to stay premultiplied. At (1, 9) the sum 10 is a multiple of
    // 5, so alpha is 0.5, red 7 / 10 * 0.5 = 0.35, green 6 / 6 * 0.5 = 0.5 and blue 0.125.
    const float a = x < 4 && y < 9 ? 0.0f : (x + y) % 5 == 0 ? 0.5f : 1.0f;
    p[0] = float((x * 7) % 11) / 10 * a, p[1] = float((y * 3) % 7) / 6 * a, p[2] = 0.25f * a, p[3] = a;
  });
}

using Consumer = std::function<Ref<FilterImage>(const Ref<FilterImage>& grey, const Ref<FilterImage>& colour)>;

Ref<FilterImage> applied(const KernelDefinition& d, ValueArray args, const Rect& extent) {
  return Kernel::kernelWithDefinition(d)->applyWithExtent(extent, std::move(args));
}

TEST(GreyBufferTest, GreyIntermediatesGiveTheSamePixelsAsRGBA) {
  const KernelDefinition exposure = colorKernel("TestGreyExposure", exposureKernel, {KernelArgumentType::Number});
  const KernelDefinition multiply = test::multiplyBlend("TestGreyMultiply");
  KernelDefinition halve;
  halve.name = QStringLiteral("TestGreyHalveRows");
  halve.schema = {KernelArgumentType::Image};
  halve.general = halveRowsKernel;

  struct Case {
    const char* name;
    int greyBuffers;  // the image answered whole is rendered in colour
    Consumer consumer;
  };
  // The lambdas capture the kernel definitions above by reference, so those must outlive this
  // list.
  const std::vector<Case> consumers{
      {"the grey image itself", 0, [](auto& g, auto&) { return g; }},
      {"small blur", 1, [](auto& g, auto&) { return gaussianBlurredImage(g, 1.5); }},
      {"recursive blur", 1, [](auto& g, auto&) { return gaussianBlurredImage(g, 5); }},
      {"rotation", 1, [](auto& g, auto&) { return g->imageByApplyingTransform(AffineTransformMakeRotation(0.3)); }},
      {"area reduction", 1,
       [](auto& g, auto&) { return g->imageByApplyingTransform(AffineTransformMakeScale(0.4, 0.3), true); }},
      {"clamp, crop and blur", 2,
       [](auto& g, auto&) {
         return gaussianBlurredImage(g->imageByClampingToExtent(), 3)->imageByCroppingToRect(makeRect(-10, 0, 50, 20));
       }},
      {"crop beyond the extent", 1, [](auto& g, auto&) { return g->imageByCroppingToRect(makeRect(-9, -9, 20, 20)); }},
      // The crop of exactly the grey buffer shares it.
      {"grey over colour", 1, [](auto& g, auto& c) { return g->imageByCroppingToRect(makeRect(5, 5, 9, 9))->imageByCompositingOverImage(c); }},
      {"colour over grey", 1, [](auto& g, auto& c) { return c->imageByCompositingOverImage(g); }},
      {"blend with grey foreground", 1,
       [&](auto& g, auto& c) { return Kernel::kernelWithDefinition(multiply)->applyWithForeground(g, c); }},
      {"blend with grey background", 1,
       [&](auto& g, auto& c) { return Kernel::kernelWithDefinition(multiply)->applyWithForeground(c, g); }},
      {"kernel reading RGBA rows", 1, [&](auto& g, auto&) { return applied(halve, {Value(g)}, g->extent()); }},
      {"fused under a colour kernel", 0,
       [&](auto& g, auto&) { return applied(exposure, {Value(g), Value(0.5)}, g->extent()); }},
      {"colour chain over a shared grey image", 1,
       [&](auto& g, auto&) {
         // The grey image is used twice, under the exposure and as the backdrop, yet a single grey
         // buffer is expected for both uses.
         return applied(exposure, {Value(g), Value(0.5)}, g->extent())->imageByCompositingOverImage(g);
       }},
  };
  const Ref<FilterImage> colour = picture();
  const Ref<FilterImage> asRGBA = applied(greyLuma(PixelFormat::RGBAf), {Value(colour)}, colour->extent());
  const Ref<FilterImage> asGrey = applied(greyLuma(PixelFormat::Rf), {Value(colour)}, colour->extent());
  // Wider than the picture on all sides (x -12 to 47 against -3 to 33, y -6 to 43 against 2 to
  // 30), so the spread of blurs and the transparent surroundings are compared too.
  const Rect area = makeRect(-12, -6, 60, 50);
  for (const auto& [name, greyBuffers, consumer] : consumers) {
    SCOPED_TRACE(name);
    RenderStatistics rgbaStats, greyStats;
    auto expected = FilterContext().render(consumer(asRGBA, colour), area, nullptr, &rgbaStats);
    auto actual = FilterContext().render(consumer(asGrey, colour), area, nullptr, &greyStats);
    std::shared_ptr<PixelBuffer> oneThread;
    // An arena of one thread renders the graph again, to show that the pixels don't depend on how
    // work is shared out. The consumer is captured by an explicit reference because a structured
    // binding can't be captured by name in C++17.
    tbb::task_arena(1).execute([&, &consumer = consumer] { oneThread = FilterContext().render(consumer(asGrey, colour), area); });
    ASSERT_TRUE(expected && actual && oneThread);
    // Grey is a format for intermediates only: even the consumer that hands back the grey image
    // itself must be answered in RGBA.
    ASSERT_EQ(actual->format(), PixelFormat::RGBAf);
    EXPECT_EQ(rgbaStats.greyBuffers, 0);
    // Equal pixels alone would also come from a graph that fell back to colour, so the count is
    // what proves that grey storage was used.
    EXPECT_EQ(greyStats.greyBuffers, greyBuffers);
    for (int y = -6; y < 44; ++y)
      for (int x = -12; x < 48; ++x) {
        float e[4], a[4], s[4];
        expected->pixelAt(x, y, e);
        actual->pixelAt(x, y, a);
        oneThread->pixelAt(x, y, s);
        for (int c = 0; c < 4; ++c) {
          // Equality is exact, with no tolerance, so the grey path has to give the very same
          // floats. ASSERT ends the whole test at the first difference instead of reporting up to
          // 3000 pixels.
          ASSERT_EQ(a[c], e[c]) << x << ", " << y << " channel " << c;
          ASSERT_EQ(s[c], e[c]) << x << ", " << y << " channel " << c;
        }
      }
  }
}

TEST(GreyBufferTest, GreyBuffersHoldOneChannelAndReadAsOpaqueGrey) {
  auto grey = PixelBuffer::create({2, 3, 5, 2}, PixelFormat::Rf);
  ASSERT_TRUE(grey);
  EXPECT_EQ(grey->channels(), 1);
  // The stride counts floats and is padded: five pixels of one channel take 16, so rows can't be
  // reached by multiplying the width.
  EXPECT_EQ(grey->stride(), 16u);
  grey->row(4)[1] = 0.25f;
  float row[4 * 4];
  grey->readRGBARow(1, 4, 4, row);
  // The four pixels are x = 1 to 4 of row 4. x = 1 lies left of the buffer and reads as
  // transparent; x = 2 and 4 were never written and read as opaque black; x = 3 holds the 0.25 set
  // above, spread over three channels with alpha 1.
  const float expected[16] = {0, 0, 0, 0, 0, 0, 0, 1, 0.25f, 0.25f, 0.25f, 1, 0, 0, 0, 1};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(row[i], expected[i]) << i;
  const auto outside = pixelOf(*grey, 7, 4);
  EXPECT_EQ(outside.a, 0.0f);

  // A general kernel writing grey, rendered whole, answers RGBA.
  KernelDefinition ramp;
  ramp.name = QStringLiteral("TestGreyRamp");
  ramp.outputFormat = PixelFormat::Rf;
  // One float per pixel, so the column offset isn't multiplied by four as it is in the RGBA
  // kernels.
  ramp.general = [](const KernelArguments&, PixelBuffer& out, const PixelRect& band) {
    for (int y = band.y; y < band.maxY(); ++y)
      for (int x = band.x; x < band.maxX(); ++x) out.row(y)[x - out.rect().x] = float(x) / 8;
  };
  QString error;
  auto rendered = FilterContext().render(applied(ramp, {}, makeRect(0, 0, 4, 3)), makeRect(-1, 0, 5, 3), &error);
  ASSERT_TRUE(rendered) << error.toStdString();
  EXPECT_EQ(rendered->format(), PixelFormat::RGBAf);
  const auto inside = pixelOf(*rendered, 3, 2);
  EXPECT_EQ(inside.r, 3.0f / 8);
  EXPECT_EQ(inside.b, 3.0f / 8);
  EXPECT_EQ(inside.a, 1.0f);
  // Column -1 is inside the rendered area but outside the kernel's extent. It must stay
  // transparent, although a grey buffer has no alpha of its own to say so.
  EXPECT_EQ(pixelOf(*rendered, -1, 0).a, 0.0f);

  // A chain whose outer kernel writes grey stores one channel: a quarter of the bytes.
  const Ref<FilterImage> colour = picture();
  // The blur reads neighbouring pixels, so the luma image beneath it has to be stored, and its
  // format decides the cost.
  auto chain = [&](PixelFormat format) {
    auto g = applied(greyLuma(format), {Value(colour)}, colour->extent());
    return gaussianBlurredImage(g, 2);
  };
  RenderStatistics rgba, one;
  FilterContext().render(chain(PixelFormat::RGBAf), colour->extent(), nullptr, &rgba);
  FilterContext().render(chain(PixelFormat::Rf), colour->extent(), nullptr, &one);
  EXPECT_EQ(one.greyBuffers, 1);
  // Pixels are counted alike in both formats; the saving shows in the bytes alone.
  EXPECT_EQ(one.pixelsAllocated, rgba.pixelsAllocated);
  // 37 wide: 148 floats a row in colour (stride 160), 37 in grey (stride 48).
  EXPECT_EQ(rgba.bytesAllocated - one.bytesAllocated, int64_t(160 - 48) * 4 * 29);
}

}  // namespace
}  // namespace vg
