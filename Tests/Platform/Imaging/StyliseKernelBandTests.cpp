// The stylising kernels answer the same pixels however their output is split into
// bands: rows, and columns narrower than a vector, over a buffer whose edges repeat.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Platform/Imaging/Stylise/StyliseKernels.h"

namespace vg {
namespace {

using T = KernelArgumentType;

// Edges in several directions: waves, a bright disc and a dark bar.
std::shared_ptr<PixelBuffer> wavyPicture(const PixelRect& rect) {
  auto buffer = PixelBuffer::create(rect);
  for (int y = rect.y; y < rect.maxY(); ++y)
    for (int x = rect.x; x < rect.maxX(); ++x) {
      float v = 0.5f + 0.4f * std::sin(0.3f * float(x) + 0.2f * float(y)) * std::cos(0.17f * float(x) - 0.11f * float(y));
      if (std::hypot(x - 12, y - 20) < 9) v = 0.95f;
      // Set last, so the bar cuts through the disc. It is three pixels wide along a row, where x -
      // y + 10 is -1, 0 or 1.
      if (std::abs(x - y + 10) < 2) v = 0.05f;
      float* p = buffer->row(y) + size_t(x - rect.x) * 4;
      p[0] = v, p[1] = 0.8f * v, p[2] = 1 - v, p[3] = 1;
    }
  return buffer;
}

// Unit vectors turning across the picture, anisotropy in the third channel.
std::shared_ptr<PixelBuffer> turningFlow(const PixelRect& rect) {
  auto buffer = PixelBuffer::create(rect);
  for (int y = rect.y; y < rect.maxY(); ++y)
    for (int x = rect.x; x < rect.maxX(); ++x) {
      const float angle = 0.05f * float(x) + 0.08f * float(y);
      float* p = buffer->row(y) + size_t(x - rect.x) * 4;
      // The third channel stays between 0.3 and 0.9, so the ellipses of the Kuwahara kernel are
      // neither round nor at their extreme.
      p[0] = std::cos(angle), p[1] = std::sin(angle), p[2] = 0.6f + 0.3f * std::sin(angle), p[3] = 1;
    }
  return buffer;
}

// The same flow with some vectors longer than a unit and some null, as a field made by
// other means may hold them.
std::shared_ptr<PixelBuffer> unevenFlow(const PixelRect& rect) {
  auto buffer = turningFlow(rect);
  for (int y = rect.y; y < rect.maxY(); ++y)
    for (int x = rect.x; x < rect.maxX(); ++x) {
      float* p = buffer->row(y) + size_t(x - rect.x) * 4;
      // The null test comes first and wins where both apply: (0, 0) becomes null, while (5, 0) is
      // stretched by 2.5. Only the direction is scaled; the anisotropy keeps its value.
      const float scale = (x + 2 * y) % 7 == 0 ? 0.0f : (x * 3 + y) % 5 == 0 ? 2.5f : 1.0f;
      p[0] *= scale, p[1] *= scale;
    }
  return buffer;
}

// The argument holds a plain pointer, so the buffer must be kept alive by its owner while the
// arguments are in use.
KernelArgument imageArgument(const PixelBuffer* b) { return {T::Image, {}, b}; }
KernelArgument numberArgument(double v) { return {T::Number, {v}, nullptr}; }

// Calls the kernel tile by tile, one after another, into one shared output, with each band given
// in the picture's own coordinates. Tiles at the right and bottom are cut to fit: 53 columns by 11
// make four full tiles and one of 9. A kernel that wrote outside its band would spoil a
// neighbour's pixels.
std::shared_ptr<PixelBuffer> runInBands(GeneralKernelFunction f, const KernelArguments& args, const PixelRect& rect,
                                        int rows, int columns) {
  auto out = PixelBuffer::create(rect);
  for (int y = rect.y; y < rect.maxY(); y += rows)
    for (int x = rect.x; x < rect.maxX(); x += columns)
      f(args, *out, {x, y, std::min(columns, rect.maxX() - x), std::min(rows, rect.maxY() - y)});
  return out;
}

// Each kernel is run once over the whole rect and then over several splits of it, and the two
// outputs are compared value by value.
TEST(StyliseKernelBands, ResultDoesNotDependOnTheSplit) {
  // Placed away from the origin, so that mixing up picture coordinates and offsets into a row
  // changes the result.
  const PixelRect rect{-7, 5, 53, 41};
  const auto picture = wavyPicture(rect), flow = turningFlow(rect), uneven = unevenFlow(rect);
  // The threshold step reads signed differences, as the gradient step answers them.
  const KernelArguments gradientArguments{imageArgument(picture.get()), imageArgument(flow.get()), numberArgument(1),
                                          numberArgument(1.6), numberArgument(0.99)};
  // Computed once and in one band, so that all threshold cases read the same input whatever split
  // is being tried.
  const auto difference = runInBands(flowDoGGradientKernel, gradientArguments, rect, rect.height, rect.width);
  // Half-size pictures for the upsampling, placed as the reduced sizes are (origin 0, 0).
  const PixelRect half{0, 0, 27, 21};
  const auto reducedPicture = wavyPicture(half), reducedGuide = wavyPicture({0, 0, 27, 21});
  // All four channels are scaled, alpha included. Without this the reduced picture would equal its
  // guide, and swapping the two would go unnoticed.
  for (int y = half.y; y < half.maxY(); ++y)
    for (int i = 0; i < half.width * 4; ++i) reducedPicture->row(y)[i] *= 0.9f;
  struct Case {
    const char* name;
    GeneralKernelFunction f;
    KernelArguments args;
  };
  // Arguments go by position and point into the buffers above. Kernels that normalise or follow
  // the flow are also run on the uneven one, where null and overlong vectors take part.
  const std::vector<Case> cases = {
      {"structure tensor", structureTensorKernel, {imageArgument(picture.get())}},
      {"tangent flow", tangentFlowKernel, {imageArgument(picture.get())}},
      {"flow DoG gradient", flowDoGGradientKernel, gradientArguments},
      {"flow DoG threshold", flowDoGThresholdKernel,
       {imageArgument(difference.get()), imageArgument(flow.get()), numberArgument(3), numberArgument(0.5)}},
      {"Kuwahara 8 sectors", anisotropicKuwaharaKernel,
       {imageArgument(picture.get()), imageArgument(nullptr), imageArgument(flow.get()), numberArgument(6),
        numberArgument(8), numberArgument(1), numberArgument(8)}},
      {"Kuwahara 2 sectors", anisotropicKuwaharaKernel,
       {imageArgument(picture.get()), imageArgument(nullptr), imageArgument(flow.get()), numberArgument(9),
        numberArgument(16), numberArgument(0.035), numberArgument(2)}},
      {"oriented bilateral across the flow", orientedBilateralKernel,
       {imageArgument(picture.get()), imageArgument(flow.get()), numberArgument(3), numberArgument(0.2),
        numberArgument(0)}},
      {"oriented bilateral along the flow", orientedBilateralKernel,
       {imageArgument(picture.get()), imageArgument(flow.get()), numberArgument(2.5), numberArgument(0.2),
        numberArgument(1)}},
      {"line integral", lineIntegralKernel,
       {imageArgument(picture.get()), imageArgument(flow.get()), numberArgument(3)}},
      {"line integral on an uneven flow", lineIntegralKernel,
       {imageArgument(picture.get()), imageArgument(uneven.get()), numberArgument(3)}},
      {"oriented bilateral on an uneven flow", orientedBilateralKernel,
       {imageArgument(picture.get()), imageArgument(uneven.get()), numberArgument(3), numberArgument(0.2),
        numberArgument(0)}},
      {"flow DoG threshold on an uneven flow", flowDoGThresholdKernel,
       {imageArgument(difference.get()), imageArgument(uneven.get()), numberArgument(3), numberArgument(0.5)}},
      {"guided upsampling", guidedUpsamplingKernel,
       {imageArgument(picture.get()), imageArgument(reducedGuide.get()), imageArgument(reducedPicture.get()),
        numberArgument(rect.x), numberArgument(rect.y), numberArgument(0.5), numberArgument(0.5), numberArgument(0.1)}},
      {"Gaussian down the columns", directionalGaussianKernel,
       {imageArgument(picture.get()), numberArgument(5), {T::Vector, {1, 0}, nullptr}}},
      {"Gaussian along the rows", directionalGaussianKernel,
       {imageArgument(picture.get()), numberArgument(5), {T::Vector, {0, 1}, nullptr}}},
  };
  // Rows by columns: single rows, strips of four rows, full-height strips three columns wide and
  // small tiles. Where a band starts and ends decides which pixels a vector loop takes and which
  // are left to its tail, so each split divides them differently.
  const std::pair<int, int> splits[] = {{1, rect.width}, {4, rect.width}, {rect.height, 3}, {7, 11}};
  for (const Case& c : cases) {
    const auto whole = runInBands(c.f, c.args, rect, rect.height, rect.width);
    for (const auto& [rows, columns] : splits) {
      const auto parts = runInBands(c.f, c.args, rect, rows, columns);
      // Relative to the value: the DoG gradient answers lightness differences up to 100.
      float worst = 0;
      for (int y = rect.y; y < rect.maxY(); ++y)
        for (int i = 0; i < rect.width * 4; ++i) {
          const float a = whole->row(y)[i], b = parts->row(y)[i];
          // The difference is absolute for values up to 1 and relative above: the limit of 1e-5
          // allows 0.0008 at a value of 80.
          worst = std::max(worst, std::abs(a - b) / std::max(1.0f, std::abs(a)));
        }
      EXPECT_LT(worst, 1e-5f) << c.name << " in bands of " << rows << " x " << columns;
    }
  }
}

// Flow vectors of no finite length (infinite or not a number) point up, as null ones
// do: every kernel that follows a flow reads inside its input and answers what a flow
// pointing up everywhere gives.
TEST(StyliseKernelBands, FlowsOfNoFiniteLengthPointUp) {
  const PixelRect rect{-7, 5, 53, 41};
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  // 3e38 is a finite float, but a vector with two such parts is about 4.2e38 long, past the
  // largest float of about 3.4e38, so its length overflows to infinity.
  const float bad[][2] = {{inf, 1}, {-inf, inf}, {nan, 0}, {3e38f, 3e38f}, {0, 0}};
  auto flowOf = [&](bool broken) {
    auto buffer = PixelBuffer::create(rect);
    for (int y = rect.y; y < rect.maxY(); ++y)
      for (int x = rect.x; x < rect.maxX(); ++x) {
        float* p = buffer->row(y) + size_t(x - rect.x) * 4;
        // Offsets are taken from the rect's corner to keep the index from going negative, as x
        // starts at -7. Any five neighbours in a row meet all five vectors, and each row shifts
        // the pattern by three, so good directions are never close by to hide a bad one.
        const float* v = bad[size_t((x - rect.x) + 3 * (y - rect.y)) % 5];
        // Up is (0, 1). Both flows share the same anisotropy, so nothing but the direction can
        // tell them apart.
        p[0] = broken ? v[0] : 0, p[1] = broken ? v[1] : 1, p[2] = 0.5f, p[3] = 1;
      }
    return buffer;
  };
  const auto picture = wavyPicture(rect), broken = flowOf(true), up = flowOf(false);
  struct Case {
    const char* name;
    GeneralKernelFunction f;
    KernelArguments args;
    // Position of the flow among the arguments, where the cases leave an empty place. It is the
    // second for most kernels and the third for Kuwahara.
    size_t flowAt = 1;
  };
  const std::vector<Case> cases = {
      {"oriented bilateral across the flow", orientedBilateralKernel,
       {imageArgument(picture.get()), {}, numberArgument(3), numberArgument(0.2), numberArgument(0)}},
      {"oriented bilateral along the flow", orientedBilateralKernel,
       {imageArgument(picture.get()), {}, numberArgument(2.5), numberArgument(0.2), numberArgument(1)}},
      {"line integral", lineIntegralKernel, {imageArgument(picture.get()), {}, numberArgument(3)}},
      {"flow DoG gradient", flowDoGGradientKernel,
       {imageArgument(picture.get()), {}, numberArgument(1), numberArgument(1.6), numberArgument(0.99)}},
      {"flow DoG threshold", flowDoGThresholdKernel,
       {imageArgument(picture.get()), {}, numberArgument(3), numberArgument(0.5)}},
      {"Kuwahara", anisotropicKuwaharaKernel,
       {imageArgument(picture.get()), imageArgument(nullptr), {}, numberArgument(6), numberArgument(8),
        numberArgument(1), numberArgument(8)},
       2},
  };
  for (const Case& c : cases) {
    // Two copies of the arguments, alike but for the flow put into the empty place.
    KernelArguments withBroken = c.args, withUp = c.args;
    withBroken[c.flowAt] = imageArgument(broken.get()), withUp[c.flowAt] = imageArgument(up.get());
    const auto expected = runInBands(c.f, withUp, rect, rect.height, rect.width);
    // The broken flow is run whole and in tiles of 7 rows by 3 columns, so that both long runs and
    // short leftovers of a row meet the bad vectors.
    for (const auto& [rows, columns] : {std::pair{rect.height, rect.width}, {7, 3}}) {
      const auto actual = runInBands(c.f, withBroken, rect, rows, columns);
      // Compared exactly. A NaN that leaked from the flow into the output would fail as well,
      // since it equals nothing, not even itself.
      for (int y = rect.y; y < rect.maxY(); ++y)
        for (int i = 0; i < rect.width * 4; ++i)
          ASSERT_EQ(actual->row(y)[i], expected->row(y)[i]) << c.name << " at " << i / 4 + rect.x << ", " << y;
    }
  }
}

}  // namespace
}  // namespace vg
