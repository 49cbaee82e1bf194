#include <gtest/gtest.h>

#include "../../Platform/Imaging/ImagingTestSupport.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/FilterImage+ZVAdditions.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/Kernels/ZVCIKernels.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/ZVCIFilter.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/ZVCIFilters/ZVCIColorMask.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/ZVImageFilterKitRegistration.h"
#include "Platform/Foundation/Class.h"
#include "Platform/Foundation/UnifiedLog.h"
#include "Platform/Imaging/BuiltinFilters.h"
#include "Platform/Imaging/ColorKernels.h"
#include "Platform/Imaging/FilterValues.h"
#include "Platform/Imaging/KernelLibrary.h"

namespace vg {

// A filter reading three pixels around each, for the region-of-interest rule.
class ZVCITestMargin : public ZVCIFilter {
  VG_OBJECT(ZVCITestMargin, ZVCIFilter)

 public:
  double ROISize() const override { return 3; }
};
VG_DEFINE_CLASS(ZVCITestMargin)

namespace {

using test::makeSolid;
using test::pixelOf;

class ZVCIFilterTest : public ::testing::Test {
 protected:
  void SetUp() override { ZVRegisterImageFilterKit(); }
  void TearDown() override { ZVCIFilter::setKernelCode(nullptr); }
};

void gainKernel(const KernelArguments& args, float* p, int n) {
  for (int i = 0; i < n; ++i, p += 4) p[0] *= float(args[1].number());
}

TEST_F(ZVCIFilterTest, RegistersOneFilterPerKernelFunction) {
  // Kit kernels with classes of their own get those classes.
  auto mask = Filter::filterWithName(QStringLiteral("ZVCIColorMask"));
  ASSERT_TRUE(mask);
  EXPECT_EQ(&mask->objectClass(), &ZVCIColorMask::staticClass());
  EXPECT_DOUBLE_EQ(mask->valueForKey(kZVFilterToleranceKey).toDouble(), 0.1);
  EXPECT_TRUE(mask->valueForKey(kZVFilterColorKey).as<FilterColor>()->isEqual(FilterColor::greenColor().get()));
  EXPECT_TRUE(Filter::classAttributesForFilterName(QStringLiteral("ZVCILevels")));

  // A private library: FooKernel without a class ZVFoo makes a plain filter running
  // FooKernel; a name without the suffix registers nothing.
  KernelLibrary library;
  library.addKernel(colorKernel("FooKernel", gainKernel, {}));
  library.addKernel(colorKernel("Bar", gainKernel, {}));
  ZVCIFilter::setKernelCode(&library);
  ZVCIFilter::registerKernelFilters();
  auto foo = Filter::filterWithName(QStringLiteral("ZVFoo"));
  ASSERT_TRUE(foo);
  EXPECT_EQ(&foo->objectClass(), &ZVCIFilter::staticClass());
  EXPECT_EQ(foo->inputKeys(), QStringList{kCIInputImageKey});  // no description: single input
  EXPECT_FALSE(Filter::isRegistered(QStringLiteral("ZVBar")));
  EXPECT_FALSE(Filter::isRegistered(QStringLiteral("ZV")));
  Filter::unregisterFilterName(QStringLiteral("ZVFoo"));
}

TEST_F(ZVCIFilterTest, NormalisesDescriptions) {
  Ref<ZVCIFilter> filter(new ZVCIFilter());
  filter->setName(QStringLiteral("ZVCITest"));
  // Attributes without input keys on a class without its own: the single-input fallback.
  auto attributes = makeDictionary({{QStringLiteral("inputCenter"),
                                     Value(makeDictionary({{kCIAttributeClass, "ZVCIVector"},
                                                           {kCIAttributeDefault, "[150 150]"}}))}});
  filter->setupFilterDescriptionFrom(Value(makeDictionary({{QStringLiteral("attributes"), Value(attributes)}})));
  EXPECT_EQ(filter->inputKeys(), QStringList{kCIInputImageKey});
  EXPECT_TRUE(filter->attributes()->contains(kCIInputImageKey));

  auto more = makeDictionary({
      {QStringLiteral("inputCenter"),
       Value(makeDictionary({{kCIAttributeClass, "ZVCIVector"}, {kCIAttributeDefault, "[150 150]"}}))},
      {QStringLiteral("inputColor"),
       Value(makeDictionary({{kCIAttributeClass, "CIColor"}, {kCIAttributeDefault, Value(makeArray({0.2, 0.4, 0.6}))}}))},
      {QStringLiteral("inputRadius"),
       Value(makeDictionary({{kCIAttributeClass, "NSNumber"}, {kCIAttributeMax, "12.5"}}))},
      {QStringLiteral("outputMask"), Value(makeDictionary({{kCIAttributeClass, "CIImage"}}))},
      {QStringLiteral("inputNote"), "not a dictionary"},
  });
  filter->setupAttributes(*more, {QStringLiteral("inputRadius")});
  const QStringList keys = filter->inputKeys();
  EXPECT_EQ(keys.mid(0, 2), (QStringList{QStringLiteral("inputRadius"), kCIInputImageKey}));
  EXPECT_TRUE(keys.contains(QStringLiteral("inputCenter")));
  EXPECT_FALSE(keys.contains(QStringLiteral("outputMask")));
  EXPECT_FALSE(keys.contains(QStringLiteral("inputNote")));
  auto center = filter->attributes()->get(QStringLiteral("inputCenter")).dictionary();
  EXPECT_EQ(center->get(kCIAttributeClass).string(), QStringLiteral("CIVector"));
  auto* v = center->get(kCIAttributeDefault).as<FilterVector>();
  ASSERT_TRUE(v);
  EXPECT_EQ(v->values(), (std::vector<double>{150, 150}));
  auto* c = filter->attributes()->get(QStringLiteral("inputColor")).dictionary()->get(kCIAttributeDefault).as<FilterColor>();
  ASSERT_TRUE(c);
  EXPECT_DOUBLE_EQ(c->alpha(), 1.0);
  EXPECT_DOUBLE_EQ(c->blue(), 0.6);
  EXPECT_DOUBLE_EQ(filter->attributes()->get(QStringLiteral("inputRadius")).dictionary()->get(kCIAttributeMax).toDouble(), 12.5);
}

TEST_F(ZVCIFilterTest, OutputRules) {
  auto image = makeSolid({0, 0, 10, 10}, 0.5f, 0.5f, 0.5f);
  // The margin grows the rect; the callback later clips it to the extent.
  Ref<ZVCITestMargin> margin(new ZVCITestMargin());
  EXPECT_EQ(margin->ROIForRectAtIndex(makeRect(0, 0, 10, 10), 0), makeRect(-3, -3, 16, 16));

  // No input image: none. A kernel that does not load: the very input, with a log line.
  auto missing = ZVCIFilter::filterWithName(ZVCIFilter::staticClass(), QStringLiteral("ZVNoSuchFilter"));
  EXPECT_FALSE(missing->outputImage());
  std::vector<LogEntry> log;
  UnifiedLog::setCaptureSink([&](const LogEntry& e) { log.push_back(e); });
  missing->setInputImage(image);
  EXPECT_EQ(missing->outputImage().get(), image.get());
  UnifiedLog::setCaptureSink(nullptr);
  ASSERT_FALSE(log.empty());
  EXPECT_TRUE(log[0].text.contains(QStringLiteral("Error loading function NoSuchFilterKernel")));

  // A nil input drops out of the arguments; when that no longer fits the kernel the input
  // passes through with a log line instead of a shifted call.
  auto mono = Filter::filterWithName(QStringLiteral("ZVCIColorMonochrome"));
  mono->setInputImage(image);
  mono->setValueForKey(Value(), kCIInputColorKey);
  log.clear();
  UnifiedLog::setCaptureSink([&](const LogEntry& e) { log.push_back(e); });
  EXPECT_EQ(mono->outputImage().get(), image.get());
  UnifiedLog::setCaptureSink(nullptr);
  ASSERT_FALSE(log.empty());
  EXPECT_TRUE(log[0].text.contains(QStringLiteral("passes its input through")));
  EXPECT_EQ(static_cast<ZVCIFilter*>(mono.get())->kernelArguments().size(), 2u);
}

TEST_F(ZVCIFilterTest, ColourAndBlendFilters) {
  FilterContext context;
  auto grey = makeSolid({0, 0, 4, 4}, 0.5f, 0.5f, 0.5f);
  auto red = makeSolid({0, 0, 4, 4}, 1, 0, 0, 0.5f);

  auto multiply = Filter::filterWithName(QStringLiteral("ZVCIMultiply"));
  EXPECT_FALSE(multiply->outputImage());
  multiply->setInputImage(red);
  EXPECT_EQ(multiply->outputImage().get(), red.get());
  multiply->setValueForKey(Value(grey), kCIInputBackgroundImageKey);
  auto product = context.render(multiply->outputImage());
  // 0.5 * 0.5 + 0.5 * 0 + 0.5 * (1 - 0.5) for red; alpha 1.
  EXPECT_NEAR(pixelOf(*product, 1, 1).r, 0.5f, 1e-6);
  EXPECT_NEAR(pixelOf(*product, 1, 1).g, 0.25f, 1e-6);
  EXPECT_NEAR(pixelOf(*product, 1, 1).a, 1.0f, 1e-6);

  auto mask = Filter::filterWithName(QStringLiteral("ZVCIColorMask"));
  auto twoColours = test::makeImage({0, 0, 2, 1}, [](int x, int, float* p) {
    p[0] = 0.05f, p[1] = x == 0 ? 0.95f : 0.2f, p[2] = 0, p[3] = 1;
  });
  mask->setInputImage(twoColours);
  auto masked = context.render(mask->outputImage());
  EXPECT_FLOAT_EQ(pixelOf(*masked, 0, 0).r, 1.0f);
  EXPECT_FLOAT_EQ(pixelOf(*masked, 1, 0).r, 0.0f);
  // Opaque black and white: one channel as an intermediate, read back as opaque grey.
  RenderStatistics statistics;
  auto spread = context.render(gaussianBlurredImage(mask->outputImage(), 1), makeRect(-4, -4, 10, 9), nullptr, &statistics);
  EXPECT_EQ(statistics.greyBuffers, 1);
  EXPECT_GT(pixelOf(*spread, 0, 0).r, pixelOf(*spread, 1, 0).r);
  EXPECT_NEAR(pixelOf(*spread, 0, 0).a, pixelOf(*spread, 1, 0).a, 1e-6);

  // Lab there and back.
  for (float c : {0.0f, 0.2f, 0.7f, 1.0f}) {
    const float rgb[3] = {c, 1 - c, 0.5f};
    float lab[3], back[3];
    ZVRGBToLab(rgb, lab);
    ZVLabToRGB(lab, back);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], rgb[i], 2e-3);
  }

  // Levels at their identity answer the very input.
  auto levels = Filter::filterWithName(QStringLiteral("ZVCILevels"));
  levels->setInputImage(grey);
  EXPECT_EQ(levels->outputImage().get(), grey.get());
  levels->setValueForKey(Value(0.25), QStringLiteral("inputGammaFactor"));
  auto leveled = context.render(levels->outputImage());
  EXPECT_NEAR(pixelOf(*leveled, 0, 0).r, std::sqrt(0.5f), 1e-5);  // grey 0.25 goes to 0.5: exponent 1/2
}

// The row conversions agree with the pixel ones on both sides of every curve's knee,
// in the vector body and the tail of a row.
TEST(ZVCILabRows, MatchThePixelConversions) {
  const float levels[] = {-0.1f, 0.0f, 0.003f, 0.02f, 0.04045f, 0.05f, 0.3f, 0.5f, 0.9f, 1.0f, 1.2f};
  std::vector<float> rows;
  for (float r : levels)
    for (float g : levels) rows.insert(rows.end(), {r, g, levels[(size_t(r * 7 + g * 3 + 2) % 11)], 0.5f});
  const int count = int(rows.size() / 4);
  std::vector<float> lab = rows;
  ZVRGBToLabRow(lab.data(), count);
  std::vector<float> back = lab;
  ZVLabToRGBRow(back.data(), count);
  for (int i = 0; i < count; ++i) {
    float expectedLab[3], expectedBack[3];
    ZVRGBToLab(&rows[size_t(4 * i)], expectedLab);
    ZVLabToRGB(&lab[size_t(4 * i)], expectedBack);
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(lab[size_t(4 * i + c)], expectedLab[c], 2e-5f) << i << ' ' << c;
      EXPECT_NEAR(back[size_t(4 * i + c)], expectedBack[c], 2e-5f) << i << ' ' << c;
    }
    EXPECT_EQ(lab[size_t(4 * i + 3)], 0.5f);
    EXPECT_EQ(back[size_t(4 * i + 3)], 0.5f);
  }
}

// The quantising row agrees with the pixel conversion: lightness on and between the
// steps, halfway ties (rounded away from zero) and below zero, in the vector body and
// the tail of a row.
TEST(ZVCILabRows, QuantisingMatchesThePixelConversion) {
  const float lightness[] = {-0.0625f, -0.01f, 0.0f, 0.03f, 0.0625f, 0.1f, 0.1875f, 0.4f, 0.5f, 0.77f, 0.999f, 1.0f, 1.1f};
  std::vector<float> rows;
  for (float l : lightness)
    for (float a : {0.3f, 0.5f, 0.62f}) rows.insert(rows.end(), {l, a, 1.1f - a, 0.75f});
  const int count = int(rows.size() / 4);
  for (const auto& [bins, phi] : {std::pair{8.0f, 22.0f}, {8.0f, 0.0f}, {1.0f, 3.0f}, {13.0f, 4.5f}}) {
    std::vector<float> row = rows;
    ZVQuantizedLabToRGBRow(row.data(), count, bins, phi);
    for (int i = 0; i < count; ++i) {
      float expected[3];
      ZVQuantizedLabToRGB(&rows[size_t(4 * i)], bins, phi, expected);
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(row[size_t(4 * i + c)], expected[c], 2e-5f) << bins << ' ' << phi << ' ' << i;
      EXPECT_EQ(row[size_t(4 * i + 3)], 0.75f);
    }
  }
}

TEST_F(ZVCIFilterTest, Resizing) {
  auto image = makeSolid({0, 0, 400, 200}, 1, 1, 1);
  EXPECT_EQ(imageByResizingToSize(image, {100, 100}, true)->extent(), makeRect(0, 0, 100, 50));
  EXPECT_EQ(imageByResizingToSize(image, {100, 100}, false)->extent(), makeRect(0, 0, 100, 100));
  EXPECT_EQ(imageByResizingToSize(image, {400, 200}, true).get(), image.get());
  auto infinite = image->imageByClampingToExtent();
  EXPECT_EQ(imageByResizingToSize(infinite, {50, 30}, false)->extent(), makeRect(0, 0, 50, 30));
  auto empty = FilterImage::emptyImage();
  EXPECT_EQ(imageByResizingToSize(empty, {5, 5}, true).get(), empty.get());
}

}  // namespace
}  // namespace vg
