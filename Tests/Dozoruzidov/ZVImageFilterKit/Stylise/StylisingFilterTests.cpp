/*
 * Checks the stylising filters on small synthetic pictures, comparing pixels, extents, pass counts
 * and the identity of the returned images with expected values. The usual path fetches a filter by
 * its registered name, sets the input image and keys, calls outputImage and renders the result
 * through a FilterContext. The lookups by name rely on the registration in the fixture's SetUp,
 * while the plain TESTs call just free or static functions and do without it. Several tests render
 * one result by two routes, such as whole and part or full and reduced size, and bound the
 * difference. The last... getters report on the latest outputImage call, so they are read after
 * it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "../../../Platform/Imaging/ImagingTestSupport.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/Stylise/ZVCIAnisotropicKuwahara.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/Stylise/ZVCIBlurFilters.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/Stylise/ZVCIFilterKeys.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/Stylise/ZVCIFilterSupport.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/Stylise/ZVCIFlowFilters.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/Stylise/ZVCIStylisingComposites.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/Stylise/ZVCIWatercolor.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/ZVImageFilterKitRegistration.h"
#include "Platform/Foundation/Class.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/Imaging/FilterValues.h"
#include "Platform/Imaging/Stylise/StyliseKernels.h"
#include "StylisingTestSupport.h"

namespace vg {
namespace {

using test::makeImage;
using test::pixelOf;

class StylisingFilterTest : public ::testing::Test {
 protected:
  // Googletest makes a new fixture for each TEST_F, so the registration is repeated within one
  // process and has to bear that.
  void SetUp() override { ZVRegisterImageFilterKit(); }
};

// A small picture with edges in several directions: a bright disc and a dark bar on a
// gradient.
Ref<FilterImage> shapes(int w = 64, int h = 48) {
  return makeImage({0, 0, w, h}, [=](int x, int y, float* p) {
    // At 64 x 48 the disc is centred on (25.6, 24) with radius 14.4. The gradient climbs from 0.2
    // to about 0.69, and the bar follows x = 0.8 y + 35.2, which puts it near 54 in row 24.
    const double d = std::hypot(x - w * 0.4, y - h * 0.5);
    float v = float(x) / float(w) * 0.5f + 0.2f;
    if (d < h * 0.3) v = 0.95f;
    if (std::abs(x - y * 0.8 - w * 0.55) < 3) v = 0.05f;
    p[0] = v, p[1] = v * 0.8f, p[2] = 1 - v, p[3] = 1;
  });
}

template <class F>
Ref<F> make(const char* name) {
  // The tests need the concrete type to reach getters such as lastPassCount. A null filter or one
  // of another class comes out of dynamic_cast as null, which the callers' ASSERT_TRUE stops
  // before use. The local reference keeps the filter alive until the returned one holds it.
  Ref<Filter> f = Filter::filterWithName(QString::fromLatin1(name));
  return Ref<F>(dynamic_cast<F*>(f.get()));
}

TEST(RotoscopeParameters, FollowTheLevel) {
  // Level 0.55 lies just past the middle. The expected sigmaR values fit a straight climb from
  // 0.946181 at 0.5 to 1.813616 at 1: a tenth of that way gives 0.946181 + 0.0867 = 1.03292.
  const RotoscopeParameters p = rotoscopeParameters(0.55);
  EXPECT_NEAR(p.sd, 0.28196, 1e-5);
  EXPECT_NEAR(p.sr, 0.07049, 1e-5);
  EXPECT_NEAR(p.sigmaE, 0.65742, 1e-5);
  EXPECT_NEAR(p.sigmaR, 1.03292, 1e-5);
  EXPECT_NEAR(p.tau, 0.96644, 1e-5);
  EXPECT_FLOAT_EQ(p.phi, 2.0f);
  EXPECT_TRUE(p.secondPass);
  EXPECT_NEAR(p.secondSD, 1.531501, 1e-9);
  EXPECT_NEAR(p.secondSR, 0.032875, 1e-9);
  struct Case {
    double level;
    float sigmaR;
    bool second;
    // Expected share of the full secondSD, 1.531501. The values fit twice the level held to 1:
    // level 0.4 gives 0.8 and so 1.2252, while 0.55 above already has the full amount. At level 0
    // the share is 0 and the second pass is off.
    double x;
  };
  for (const Case& c : {Case{0.4, 0.946181f, true, 0.8}, Case{0, 0.946181f, false, 0}, Case{1, 1.813616f, true, 1}}) {
    const RotoscopeParameters q = rotoscopeParameters(c.level);
    EXPECT_FLOAT_EQ(q.sigmaR, c.sigmaR) << c.level;
    EXPECT_EQ(q.secondPass, c.second) << c.level;
    EXPECT_NEAR(q.secondSD, 1.531501 * c.x, 1e-9) << c.level;
  }
}

TEST_F(StylisingFilterTest, RetroAndComposedRotoscopeHalftoneSettings) {
  Ref<FilterImage> input = shapes();
  auto retro = make<ZVCIRetro>("Retro");
  ASSERT_TRUE(retro);
  retro->setInputImage(input);
  ASSERT_TRUE(retro->outputImage());
  // No key but the image was set, so these are the level and dot width the filter takes by
  // default.
  EXPECT_FLOAT_EQ(float(retro->lastLevel()), 0.5f);
  EXPECT_FLOAT_EQ(float(retro->lastDotWidth()), 2.5f);

  auto composed = make<ZVCIComposedRotoscope>("Rotoscope");
  ASSERT_TRUE(composed);
  composed->setInputImage(input);
  Ref<FilterImage> plain = composed->outputImage();
  ASSERT_TRUE(plain);
  EXPECT_EQ(composed->lastLevel(), 0.0);
  EXPECT_EQ(composed->outputImage().get(), plain.get());  // kept while the input stays
  composed->setValueForKey(1.0, kZVFilterInputLevelKey);
  composed->setValueForKey(144.0, kZVFilterInputDPIKey);
  composed->setValueForKey(4.0, kZVFilterInputDotSizeKey);
  ASSERT_TRUE(composed->outputImage());
  // The level asked for was 1, and the filter works with half of it. The dot size of 4 at 144 DPI
  // comes out as a width of 4.
  EXPECT_FLOAT_EQ(float(composed->lastLevel()), 0.5f);
  EXPECT_FLOAT_EQ(float(composed->lastDotWidth()), 4.0f);
}

TEST_F(StylisingFilterTest, RotoscopeTypesAndBorders) {
  Ref<FilterImage> input = shapes();
  // Each call makes a new filter, so neither a setting nor a kept output of one case can reach the
  // next.
  auto render = [&](int64_t type, bool borders) {
    Ref<Filter> f = Filter::filterWithName(QStringLiteral("CIRotoscope"));
    f->setInputImage(input);
    f->setValueForKey(Value(type), kZVFilterInputTypeKey);
    f->setValueForKey(borders, kZVFilterInputBordersKey);
    return FilterContext().render(f->outputImage());
  };
  // Type 1: dark lines on white, whatever the borders say.
  auto lines = render(1, false);
  ASSERT_TRUE(lines);
  int dark = 0, light = 0;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) (pixelOf(*lines, x, y).r < 0.5f ? dark : light)++;
  // The picture has 3072 pixels. Together the two checks ask for at least 21 dark ones and fewer
  // than 768, a quarter, so both a blank result and a mostly black one fail.
  EXPECT_GT(dark, 20);
  EXPECT_GT(light, dark * 3);
  // Without borders the quantised colour stands alone; with them it is darkened where
  // lines are.
  auto flat = render(0, false), outlined = render(0, true);
  ASSERT_TRUE(flat && outlined);
  int darker = 0;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      // Borders may darken a pixel but not brighten it; the 1e-4 leaves room for rounding. This
      // alone would also pass if the borders did nothing, which is why clearly darker pixels are
      // counted as well.
      EXPECT_LE(pixelOf(*outlined, x, y).g, pixelOf(*flat, x, y).g + 1e-4f);
      darker += pixelOf(*outlined, x, y).g < pixelOf(*flat, x, y).g - 0.2f;
    }
  EXPECT_GT(darker, 10);
}

TEST_F(StylisingFilterTest, PassCountsOfTheIteratedFilters) {
  Ref<FilterImage> input = shapes();
  auto fdog = make<ZVCIFDog>("ZVCIFDog");
  ASSERT_TRUE(fdog);
  fdog->setInputImage(input);
  fdog->setValueForKey(Value(int64_t(0)), kZVFilterInputNumberKey);
  // With no passes asked for, the filter hands back the very input object, not a copy of it.
  EXPECT_EQ(fdog->outputImage().get(), input.get());
  fdog->setValueForKey(Value(int64_t(3)), kZVFilterInputNumberKey);
  ASSERT_TRUE(fdog->outputImage());
  // Nothing in this test is rendered: the count is already there once outputImage returns, so it
  // has to be set while that call builds the image.
  EXPECT_EQ(fdog->lastPassCount(), 3);
  // There is one multiply fewer than there are passes: 3 passes give 2, and the ZVDogFS cases
  // below pair 1 pass with 0.
  EXPECT_EQ(fdog->lastMultiplyCount(), 2);

  // Pass counts are held to 32, whatever is asked.
  fdog->setValueForKey(1e9, kZVFilterInputNumberKey);
  ASSERT_TRUE(fdog->outputImage());
  EXPECT_EQ(fdog->lastPassCount(), StyliseMaximumPasses);

  auto dogfs = make<ZVDogFS>("ZVDogFS");
  ASSERT_TRUE(dogfs);
  dogfs->setInputImage(input);
  // The element that names std::tuple gives the list its type, which bare braces alone could not.
  // For n = 0 the multiply count has to be 0, not n - 1 = -1.
  for (auto [n, passes, multiplies] : {std::tuple{0, 0, 0}, {1, 1, 0}, {3, 3, 2}}) {
    dogfs->setValueForKey(Value(int64_t(n)), kZVFilterInputNumberKey);
    Ref<FilterImage> out = dogfs->outputImage();
    ASSERT_TRUE(out);
    if (n == 0) {
      EXPECT_EQ(out.get(), input.get());
    }
    EXPECT_EQ(dogfs->lastPassCount(), passes);
    EXPECT_EQ(dogfs->lastMultiplyCount(), multiplies);
  }

  auto bilateral = make<ZVCIOrientedBilateralBlur>("ZVCIOrientedBilateralBlur");
  ASSERT_TRUE(bilateral);
  bilateral->setInputImage(input);
  // A fractional count is not cut down: 2.5 runs as 3 iterations, hence the 6 passes.
  bilateral->setValueForKey(2.5, kZVFilterInputNumberKey);
  ASSERT_TRUE(bilateral->outputImage());
  EXPECT_EQ(bilateral->lastPassCount(), 6);  // three iterations of two passes
  bilateral->setValueForKey(0.0, kZVFilterInputNumberKey);
  EXPECT_EQ(bilateral->outputImage().get(), input.get());

  auto dog = make<ZVCIDog>("ZVCIDog");
  ASSERT_TRUE(dog);
  dog->setInputImage(input);
  ASSERT_TRUE(dog->outputImage());
  // The order matters in this comparison: the pass recorded as 0 comes before the one recorded as
  // 1.
  EXPECT_EQ(dog->lastPasses(), (std::vector<double>{0.0, 1.0}));
  // This default is the sigmaR that rotoscopeParameters gives at level 0.
  EXPECT_DOUBLE_EQ(dog->valueForKey(kZVFilterSigmaRKey).toDouble(), 0.946181);

  auto kuwahara = make<ZVCIAnisotropicKuwahara>("ZVCIAnisotropicKuwahara");
  ASSERT_TRUE(kuwahara);
  kuwahara->setInputImage(input);
  // Unlike the filters above, this one does not return its input for a count of 0 but still runs
  // one pass.
  for (auto [n, passes] : {std::pair{0, 1}, {1, 1}, {3, 3}}) {
    kuwahara->setValueForKey(Value(int64_t(n)), kZVFilterInputNumberKey);
    ASSERT_TRUE(kuwahara->outputImage());
    EXPECT_EQ(kuwahara->lastPassCount(), passes);
  }
  // The kernel name follows inputN at once, without a new outputImage call. A value of 8 selects
  // the kernel with the suffix, 6 the general one.
  kuwahara->setValueForKey(Value(int64_t(6)), QStringLiteral("inputN"));
  EXPECT_EQ(kuwahara->filteringKernelName(), QStringLiteral("CIAnisotropicKuwaharaKernel"));
  kuwahara->setValueForKey(Value(int64_t(8)), QStringLiteral("inputN"));
  EXPECT_EQ(kuwahara->filteringKernelName(), QStringLiteral("CIAnisotropicKuwaharaKernel8"));
}

// The edge and colour blurs both start from the Lab image, however many iterations
// each runs: the abstraction (output type 4) and the edge image (type 3) equal the
// bilateral blur of the Lab image run on its own.
TEST_F(StylisingFilterTest, AbstractionBlursStartFromTheLabImage) {
  Ref<FilterImage> input = shapes(40, 32);
  Ref<FilterImage> lab = ZVApplyFilterNamed(QStringLiteral("ZVCIRGB2LAB"), input);
  // The flow comes from the RGB input, not from the Lab image. Its sigma of 6.5 and the 0.061
  // below are not set on the tested filter, so they have to match what it uses by itself; a
  // changed default there would break the 1e-6 comparison. The 4.0 is set on both sides.
  Ref<FilterImage> flow =
      ZVApplyFilterNamed(QStringLiteral("ZVCITangentFlowMap"), input, {{kZVFilterInputSigmaKey, 6.5}});
  auto blurred = [&](int iterations) {
    return ZVApplyFilterNamed(QStringLiteral("ZVCILAB2RGB"),
                              ZVApplyFilterNamed(QStringLiteral("ZVCIOrientedBilateralBlur"), lab,
                                                 {{kZVFilterInputFlowImageKey, Value(flow)},
                                                  {kZVFilterInputNumberKey, Value(double(iterations))},
                                                  {kZVFilterInputSigmaDKey, 4.0},
                                                  {kZVFilterInputSigmaRKey, 0.061}}));
  };
  // Unequal counts tell a shared start from a chained one. With {1, 3} the colour image must match
  // 3 iterations; had it started from the edge image it would have had 4. The pair with 0 covers
  // an edge image that is not blurred at all.
  for (auto [edgeIterations, colourIterations] : {std::pair{1, 3}, {3, 2}, {2, 2}, {0, 2}}) {
    Ref<Filter> f = Filter::filterWithName(QStringLiteral("ZVCIStructureAdaptiveFiltering"));
    ASSERT_TRUE(f);
    f->setInputImage(input);
    f->setValueForKey(Value(int64_t(edgeIterations)), QStringLiteral("inputBFNe"));
    f->setValueForKey(Value(int64_t(colourIterations)), QStringLiteral("inputBFNa"));
    f->setValueForKey(4.0, QStringLiteral("inputBFSigmaD"));
    // The type changes on the same filter, so the second round also needs outputImage to notice
    // the new value instead of returning the image it made for type 3.
    for (auto [type, iterations] : {std::pair{3, edgeIterations}, {4, colourIterations}}) {
      f->setValueForKey(Value(int64_t(type)), QStringLiteral("inputOutputType"));
      auto ours = FilterContext().render(f->outputImage(), input->extent());
      auto alone = FilterContext().render(blurred(iterations), input->extent());
      ASSERT_TRUE(ours && alone);
      float worst = 0;
      for (int y = 0; y < 32; ++y)
        for (int i = 0; i < 40 * 4; ++i) worst = std::max(worst, std::abs(ours->row(y)[i] - alone->row(y)[i]));
      EXPECT_LT(worst, 1e-6f) << "type " << type << " after " << edgeIterations << " and " << colourIterations;
    }
  }
}

// On large pictures the colour blur's later iterations run at a reduced size and come
// back guided by the full-size edge image: the result covers the extent, opaque to its
// edges, stays close to the blur at full size, keeps a hard edge hard, and a part
// rendered alone equals the same part of the whole.
TEST_F(StylisingFilterTest, AbstractionOfLargePictures) {
  using S = ZVCIStructureAdaptiveFiltering;
  struct Case {
    double sigmaD, width, height, scale;
  };
  // On large pictures the scale fits 3 / sigmaD held to 1: 3 / 6 = 0.5, 3 / 9 = 1/3 and 3 / 3 = 1.
  // At 1024 x 768 a sigma of 6 still runs at full size. NaN also gives full size, and infinity
  // counts as 32, so the scale cannot fall to 0.
  for (const Case& c : {Case{6, 4000, 3000, 0.5}, Case{9, 4000, 3000, 1.0 / 3}, Case{3, 4000, 3000, 1},
                        Case{6, 1024, 768, 1}, Case{6, 2048, 2048, 0.5}, Case{NAN, 4000, 3000, 1},
                        Case{INFINITY, 4000, 3000, 3.0 / 32}})
    EXPECT_DOUBLE_EQ(S::abstractionScale(c.sigmaD, makeRect(0, 0, c.width, c.height)), c.scale)
        << c.sigmaD << " " << c.width << " x " << c.height;
  // A small picture drawn at half resolution and scaled up, as large photographs are
  // smooth at the pixel.
  const int w = 160, h = 120;
  // The origin is off zero, so code that mixes up picture coordinates with offsets into the buffer
  // shows up as a shift.
  const Rect extent = makeRect(5, -3, w, h);
  Ref<FilterImage> input = makeImage({5, -3, w, h}, [](int x, int y, float* p) {
    // Integer halving gives neighbours the same value, for example 10 and 11 both become 5, so
    // little detail is lost when the blur runs at half size. The grain of at most 0.04 gives the
    // blur something weak to smooth beside the strong edges.
    x /= 2, y /= 2;
    const float grain = 0.04f * float(std::sin(x * 1.7) * std::cos(y * 1.3));
    const float v = (std::hypot(x - 35, y - 30) < 18 ? 0.8f : (x / 9 + y / 11) % 2 ? 0.55f : 0.25f) + grain;
    p[0] = v, p[1] = 0.7f * v, p[2] = 1 - v, p[3] = 1;
  });
  Ref<FilterImage> lab = ZVApplyFilterNamed(QStringLiteral("ZVCIRGB2LAB"), input);
  Ref<FilterImage> flow =
      ZVApplyFilterNamed(QStringLiteral("ZVCITangentFlowMap"), input, {{kZVFilterInputSigmaKey, 6.5}});
  // Both routes start from this one edge image with equal settings, so the reduced size is what
  // sets them apart. The scale of 0.5 is passed directly, which runs the reduced route whatever
  // abstractionScale would choose for so small a picture.
  Ref<FilterImage> edges = S::bilateral(lab, flow, 1, 6, 0.061);
  Ref<FilterImage> full = S::bilateral(edges, flow, 3, 6, 0.061);
  Ref<FilterImage> reduced = S::reducedBilateral(edges, flow, 3, 6, 0.061, 0.5);
  ASSERT_TRUE(full && reduced);
  EXPECT_EQ(reduced->extent(), extent);
  auto a = FilterContext().render(full, extent), b = FilterContext().render(reduced, extent);
  const Rect part = makeRect(40, 20, 50, 37);
  auto piece = FilterContext().render(reduced, part);
  ASSERT_TRUE(a && b && piece);
  double sum = 0;
  float lowestAlpha = 1, partWorst = 0;
  for (int y = -3; y < h - 3; ++y)
    for (int x = 5; x < w + 5; ++x) {
      float p[4], q[4];
      a->pixelAt(x, y, p);
      b->pixelAt(x, y, q);
      for (int c = 0; c < 3; ++c) sum += std::abs(p[c] - q[c]);
      lowestAlpha = std::min(lowestAlpha, q[3]);
      // Testing the pixel's centre keeps columns 40 to 89 and rows 20 to 56, just those that piece
      // was rendered for. p is reused below, so its full-size values have to be added to sum
      // before this point.
      if (!RectContainsPoint(part, makePoint(x + 0.5, y + 0.5))) continue;
      piece->pixelAt(x, y, p);
      for (int c = 0; c < 4; ++c) partWorst = std::max(partWorst, std::abs(p[c] - q[c]));
    }
  EXPECT_FLOAT_EQ(lowestAlpha, 1.0f);
  // The mean runs over 160 x 120 x 3 = 57600 differences. They are differences of Lab values, as
  // nothing here is turned back into RGB.
  EXPECT_LT(sum / (w * h * 3), 0.004);
  // The match has to be exact: the grid of reduced pixels must not move with the part asked for,
  // or the part would be sampled at slightly different places than the whole.
  EXPECT_EQ(partWorst, 0.0f);
  // A hard edge through the middle of reduced pixels stays hard: each side keeps its own
  // colour up to the edge instead of a blend of both.
  Ref<FilterImage> stepInput = makeImage({0, 0, 64, 48}, [](int x, int, float* p) {
    // The edge lies between columns 30 and 31, which at half size fall into the same reduced
    // pixel, 30 / 2 = 31 / 2 = 15. That pixel holds a blend of both sides, and scaling it up
    // plainly would spread the blend over both columns.
    p[0] = p[1] = p[2] = x < 31 ? 0.2f : 0.8f, p[3] = 1;
  });
  Ref<FilterImage> step = ZVApplyFilterNamed(QStringLiteral("ZVCIRGB2LAB"), stepInput);
  Ref<FilterImage> stepFlow = ZVApplyFilterNamed(QStringLiteral("ZVCITangentFlowMap"), stepInput);
  auto hard = FilterContext().render(S::reducedBilateral(step, stepFlow, 2, 6, 0.061, 0.5), makeRect(0, 0, 64, 48));
  auto plain = FilterContext().render(step, makeRect(0, 0, 64, 48));
  ASSERT_TRUE(hard && plain);
  // Two columns on each side of the edge are compared with the step before any blur. One row is
  // enough, as the picture does not change with y.
  for (int x : {29, 30, 31, 32})
    EXPECT_NEAR(pixelOf(*hard, x, 20).r, pixelOf(*plain, x, 20).r, 1e-3) << x;
}

TEST_F(StylisingFilterTest, GaussianRadiusLimits) {
  Ref<FilterImage> input = shapes();
  Ref<Filter> blur = Filter::filterWithName(QStringLiteral("ZVCIGaussianBlur"));
  ASSERT_TRUE(blur);
  blur->setInputImage(input);
  blur->setValueForKey(0.4, kCIInputRadiusKey);
  // A radius of 0.4 is too small to blur and gives back the input object, while 0.5 below already
  // builds kernels.
  EXPECT_EQ(blur->outputImage().get(), input.get());
  blur->setValueForKey(0.5, kCIInputRadiusKey);
  Ref<FilterImage> out = blur->outputImage();
  ASSERT_TRUE(out);
  // The summary pins the shape of the graph: two kernel nodes over a single source.
  EXPECT_EQ(out->nodeSummary(), QStringLiteral("kernel 2, source 1"));
  EXPECT_EQ(out->extent(), input->extent());
}

// Every kernel reads only within its region of interest: a part rendered alone equals
// the same part of the whole, so nothing depended on pixels the part's plan left out.
TEST_F(StylisingFilterTest, PartsRenderAsTheWhole) {
  Ref<FilterImage> input = shapes(80, 60);
  struct Case {
    const char* name;
    std::vector<std::pair<QString, Value>> inputs;
  };
  // An empty list runs the filter on its defaults. A new filter whose kernels read neighbouring
  // pixels can be covered by adding a line here.
  const std::vector<Case> cases = {
      {"ZVCIGaussianBlur", {{kCIInputRadiusKey, 7.0}}},
      {"ZVCIBilateralBlur", {{kCIInputRadiusKey, 4.0}}},
      {"ZVCIOrientedBilateralBlur", {{kZVFilterInputNumberKey, 2.0}}},
      {"ZVCIFDog", {{kZVFilterInputNumberKey, Value(int64_t(2))}}},
      {"ZVCIDog", {}},
      {"ZVDogFS", {}},
      {"ZVCILIC", {}},
      {"ZVCIAnisotropicKuwahara", {}},
      {"ZVCIMotionBlur", {{kCIInputRadiusKey, 5.0}}},
      {"ZVCIPainted", {}},
      {"ZVCICrayon", {}},
      {"CIRotoscope", {}},
      {"ZVCIStructureAdaptiveFiltering", {}},
  };
  // The part keeps at least 17 pixels of picture on each side, so kernels reading past its border
  // meet real pixels there and not the picture's edge. The loop bounds below repeat it as numbers,
  // 17 + 21 = 38 and 23 + 30 = 53, and have to change with it.
  const Rect part = makeRect(23, 17, 30, 21);
  for (const Case& c : cases) {
    Ref<Filter> f = Filter::filterWithName(QString::fromLatin1(c.name));
    ASSERT_TRUE(f) << c.name;
    f->setInputImage(input);
    for (const auto& [k, v] : c.inputs) f->setValueForKey(v, k);
    Ref<FilterImage> out = f->outputImage();
    ASSERT_TRUE(out) << c.name;
    // Both renderings come from one output image, so the area asked for is the sole difference
    // between them.
    auto whole = FilterContext().render(out, input->extent());
    auto piece = FilterContext().render(out, part);
    ASSERT_TRUE(whole && piece) << c.name;
    float worst = 0;
    for (int y = 17; y < 38; ++y)
      for (int x = 23; x < 53; ++x) {
        float a[4], b[4];
        whole->pixelAt(x, y, a);
        piece->pixelAt(x, y, b);
        for (int k = 0; k < 4; ++k) worst = std::max(worst, std::abs(a[k] - b[k]));
      }
    EXPECT_LT(worst, 1e-4f) << c.name;
  }
}

TEST(SectorTable, SectorsAndNormalisation) {
  // The table is 32 x 32 with one sector in each of the four channels, hence the index i * 4 + k.
  // Each sector is scaled so that its largest weight is exactly 1.
  auto table = ZVCIAnisotropicKuwahara::sectorTable(4, 0.3333);
  ASSERT_TRUE(table);
  for (int k = 0; k < 4; ++k) {
    float largest = 0;
    for (int j = 0; j < 32; ++j)
      for (int i = 0; i < 32; ++i) largest = std::max(largest, table->row(j)[i * 4 + k]);
    EXPECT_EQ(largest, 1.0f) << k;
  }
  // Unsmoothed sector 0 covers -45..45 degrees about +x, sector 1 -135..-45; a
  // smoothing of 0 or less keeps the sharp mask instead of dividing by zero.
  for (double smoothing : {0.0, -1.0}) {
    auto sharp = ZVCIAnisotropicKuwahara::sectorTable(4, smoothing);
    ASSERT_TRUE(sharp);
    // Takes column, row and sector. Offsets count from the table's middle to the texel's centre,
    // so column 26 is 26 + 0.5 - 16 = 10.5 and column 6 is -9.5.
    auto at = [&](int i, int j, int k) { return sharp->row(j)[i * 4 + k]; };
    EXPECT_GT(at(26, 16, 0), 0.0f);  // (10.5, 0.5): along +x
    EXPECT_EQ(at(16, 26, 0), 0.0f);  // along +y
    EXPECT_GT(at(16, 6, 1), 0.0f);   // (0.5, -9.5): along -y
    EXPECT_EQ(at(26, 16, 1), 0.0f);
    // The probes above read a few places, while a division by zero could leave a NaN anywhere, so
    // the whole of sector 0 is searched.
    for (int j = 0; j < 32; ++j)
      for (int i = 0; i < 32; ++i) EXPECT_TRUE(std::isfinite(at(i, j, 0)));
  }
}

TEST(Watercolour, RadiusAndEdgeScale) {
  struct Case {
    double width, height, inputRadius, radius;
  };
  // At 4096 x 1024 the radius doubles, 5 to 10. An input of 20 would give 40 and is held to 16,
  // and in the 256 x 256 picture 1 stays 1.
  for (const Case& c : {Case{4096, 1024, 5, 10}, Case{4096, 1024, 20, 16}, Case{256, 256, 1, 1}})
    EXPECT_DOUBLE_EQ(ZVCIWatercolor::kuwaharaRadius(c.inputRadius, makeRect(0, 0, c.width, c.height)), c.radius);
  // The shorter side is brought to 2048: 2048 / 500 = 4.096. The longer one then reaches 4096,
  // below the limit that the next case meets.
  EXPECT_DOUBLE_EQ(ZVCIWatercolor::edgeScale(makeRect(0, 0, 1000, 500)), 4.096);
  // A thin strip would have grown to 524288 x 2048; its longer side is held to 8192.
  EXPECT_DOUBLE_EQ(ZVCIWatercolor::edgeScale(makeRect(0, 0, 4096, 16)), 2.0);
}

// Past a radius of 8 pixels the washes are made at a reduced size and scaled back: they
// cover the whole extent, opaque to the edges, and stay close to the washes made at
// full size.
TEST_F(StylisingFilterTest, WatercolourWashesOfLargePictures) {
  // The scale fits 8 / radius held to 1: 8 / 10 = 0.8 and 8 / 16 = 0.5, with 8 itself still at
  // full size.
  for (auto [radius, scale] : {std::pair{4.0, 1.0}, {8.0, 1.0}, {10.0, 0.8}, {16.0, 0.5}})
    EXPECT_DOUBLE_EQ(ZVCIWatercolor::flatteningScale(radius), scale) << radius;
  const int w = 120, h = 90;
  Ref<FilterImage> input = makeImage({5, -3, w, h}, [](int x, int y, float* p) {
    const float v = std::hypot(x - 50, y - 40) < 25 ? 0.9f : (x / 12 + y / 15) % 2 ? 0.55f : 0.25f;
    p[0] = v, p[1] = 0.7f * v, p[2] = 1 - v, p[3] = 1;
  });
  // A radius of 12 is past the limit, so flattened works at 8 / 12 = 2/3 of the size, a factor
  // that does not map pixels evenly, while washes uses the radius at full size for comparison.
  const double radius = 12;
  Ref<FilterImage> full = ZVCIWatercolor::washes(input, radius);
  Ref<FilterImage> reduced = ZVCIWatercolor::flattened(input, radius);
  ASSERT_TRUE(full && reduced);
  EXPECT_EQ(reduced->extent(), input->extent());
  auto a = FilterContext().render(full, input->extent()), b = FilterContext().render(reduced, input->extent());
  ASSERT_TRUE(a && b);
  double sum = 0;
  float lowestAlpha = 1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float p[4], q[4];
      // The loops count from 0, so the picture's origin of (5, -3) is added for the lookup.
      a->pixelAt(5 + x, y - 3, p);
      b->pixelAt(5 + x, y - 3, q);
      for (int c = 0; c < 3; ++c) sum += std::abs(p[c] - q[c]);
      lowestAlpha = std::min(lowestAlpha, q[3]);
    }
  // Scaling back that mixed in clear pixels from beyond the border would lower the alpha there, so
  // the lowest value found is checked and not the mean.
  EXPECT_FLOAT_EQ(lowestAlpha, 1.0f);
  EXPECT_LT(sum / (w * h * 3), 0.02);
}

TEST_F(StylisingFilterTest, WatercolourOfAThinStripStaysSmall) {
  Ref<FilterImage> strip = makeImage({0, 0, 1024, 4}, [](int x, int, float* p) {
    p[0] = p[1] = p[2] = float(x % 64) / 64.0f, p[3] = 1;
  });
  Ref<Filter> f = Filter::filterWithName(QStringLiteral("ZVCIWatercolor"));
  ASSERT_TRUE(f);
  f->setInputImage(strip);
  Ref<FilterImage> out = f->outputImage();
  ASSERT_TRUE(out);
  EXPECT_EQ(out->extent(), strip->extent());
  RenderStatistics stats;
  ASSERT_TRUE(FilterContext().render(out, out->extent(), nullptr, &stats));
  // Bringing the short side of 4 up to 2048 would make the strip 524288 x 2048, over a billion
  // pixels and far past this bound. With the longer side held to 8192 the scale is 8, which gives
  // 8192 x 32.
  EXPECT_LT(stats.pixelsAllocated, int64_t(200'000'000));
}

// The histogram picture spans the bins and the height; a histogram whose maximum is 0
// (every pixel black, and the first bin never counts) draws no bars instead of dividing.
TEST_F(StylisingFilterTest, HistogramPicture) {
  Ref<Filter> f = Filter::filterWithName(QStringLiteral("ZVCIImageHistogram"));
  ASSERT_TRUE(f);
  f->setInputImage(test::makeSolid({0, 0, 40, 30}, 0, 0, 0));
  Ref<FilterImage> out = f->outputImage();
  ASSERT_TRUE(out);
  // The size is that of the histogram, 256 bins by 100 rows, and does not follow the 40 x 30
  // input.
  EXPECT_EQ(out->extent(), makeRect(0, 0, 256, 100));
  auto pixels = FilterContext().render(out);
  ASSERT_TRUE(pixels);
  for (int x : {0, 1, 128, 255}) EXPECT_EQ(pixelOf(*pixels, x, 0).a, 0.0f) << x;
  // A picture of two greys: their bins rise to the full height, the others stay clear.
  f->setInputImage(makeImage({0, 0, 40, 30}, [](int x, int, float* p) {
    p[0] = p[1] = p[2] = x < 10 ? 0.25f : 0.75f, p[3] = 1;
  }));
  // The filter is the one that drew the black picture, so the new input also has to replace the
  // earlier histogram.
  auto bars = FilterContext().render(f->outputImage());
  ASSERT_TRUE(bars);
  // Grey 0.75 falls into bin 0.75 x 256 = 192 and 0.25 into bin 64. With 900 pixels against 300
  // the first bar fills the 100 rows and the second about 33, so row 10 is inside it and row 40
  // above it.
  EXPECT_EQ(pixelOf(*bars, 192, 99).g, 1.0f);
  EXPECT_EQ(pixelOf(*bars, 64, 10).g, 1.0f);
  EXPECT_EQ(pixelOf(*bars, 64, 40).a, 0.0f);  // a third as many pixels: a third of the height
  EXPECT_EQ(pixelOf(*bars, 100, 5).a, 0.0f);
}

TEST_F(StylisingFilterTest, AutoEnhanceIsOnByDefault) {
  Ref<Filter> f = Filter::filterWithName(QStringLiteral("ZVCIAutoEnhance"));
  ASSERT_TRUE(f);
  // This reads the value the key holds before anything is set; no image is given and no enhancing
  // is tested.
  EXPECT_TRUE(f->valueForKey(QStringLiteral("inputEnabled")).toBool());
}

}  // namespace
}  // namespace vg
