// The GPU filter chain: recipe filters with converted values, option filters in their
// fixed order, published parameters (the resolution scaled to the GPU image), and
// filters left without an input image after a run.
#include <gtest/gtest.h>

#include <QImage>

#include "Dozoruzidov/ZVGraphKit/Recipes/ZVGPUFilterChain.h"
#include "Dozoruzidov/ZVGraphKit/Recipes/ZVPictureOptions.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUFilter.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUVector.h"
#include "Platform/Graphics/BitmapImage.h"
#include "Platform/Graphics/Color.h"

using namespace vg;

namespace {

// The recipe that two tests below share. Its settings are text, so "6" has to be converted to a
// number and "[1 2]" to a vector. The "dontUse" entry is dropped, leaving Retro at index 0 and Pen
// at index 1. "0.inputDPI" points at Retro, while "0.1.x" has one dot too many to be an index and
// a key.
DictionaryPtr recipe() {
  auto entry = [](std::initializer_list<std::pair<QString, Value>> values) { return Value(makeDictionary(values)); };
  return makeDictionary(
      {{QStringLiteral("Filters"),
        Value(makeArray({entry({{QStringLiteral("CIAttributeFilterName"), Value("Retro")},
                                {QStringLiteral("inputDotSize"), Value("6")},
                                {QStringLiteral("factor"), Value("[1 2]")}}),
                         entry({{QStringLiteral("CIAttributeFilterName"), Value("CIColorInvert")},
                                {QStringLiteral("ImageOptions"), Value(makeDictionary({{QStringLiteral("dontUse"), Value(1)}}))}}),
                         entry({{QStringLiteral("CIAttributeFilterName"), Value("Pen")}})}))},
       {QStringLiteral("Parameters"), Value(makeDictionary({{QStringLiteral("Resolution"), Value("0.inputDPI")},
                                                            {QStringLiteral("Bad"), Value("0.1.x")}}))}});
}

// qRgb gives an opaque colour, so the alpha channel of the format plays no part.
Ref<ZVImage> picture(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(qRgb(200, 120, 40));
  return ZVImage::imageWithCGImage(BitmapImage::create(image).get());
}

}  // namespace

TEST(ZVGPUFilterChain, BuildsTheRecipe) {
  Ref<ZVGPUFilterChain> chain = ZVGPUFilterChain::filterChainWithDescription(recipe());
  ASSERT_EQ(chain->chain().size(), 2u);  // the "dontUse" entry is left out
  EXPECT_EQ(chain->chain()[0]->name(), QStringLiteral("Retro"));
  EXPECT_EQ(chain->chain()[0]->parameter(QStringLiteral("inputDotSize")).toDouble(), 6);
  // as() gives null for a value of another type, so the assertion has to come before the values
  // are read.
  auto* vector = chain->chain()[0]->parameter(QStringLiteral("factor")).as<ZVGPUVector>();
  ASSERT_TRUE(vector);
  EXPECT_EQ(vector->values(), (std::vector<double>{1, 2}));
  EXPECT_TRUE(chain->hasParameter(QStringLiteral("Resolution")));
  EXPECT_FALSE(chain->hasParameter(QStringLiteral("Other")));
  // A chain made without a description goes by the name "None" and has no recipe filters, which
  // lets the next test see the option filters alone.
  EXPECT_EQ(make<ZVGPUFilterChain>()->name(), QStringLiteral("None"));
}

TEST(ZVGPUFilterChain, OptionFiltersInOrder) {
  // No recipe is loaded, so the list below holds nothing but what the options ask for.
  Ref<ZVGPUFilterChain> empty = make<ZVGPUFilterChain>();
  Dictionary options{{ZVCIFilterBlurOption, Value(2.0)},     {ZVCIFilterBrightnessOption, Value(0.1)},
                     {ZVCIFilterExposureOption, Value(0.5)}, {ZVCIFilterSharpnessOption, Value(0.4)},
                     {ZVCIFilterInvertOption, Value(false)},
                     {ZVCIFilterColorizeOption, Value(Color::calibratedRGB(1, 0, 0, 0.5))}};
  std::vector<Ref<ZVGPUFilter>> filters = empty->filtersForOptions(&options);
  QStringList names;
  for (const auto& f : filters) names << f->name();
  // The order is set by the chain, not by the dictionary: blur is given first but comes fourth.
  // Invert is present but false, so it adds no filter.
  EXPECT_EQ(names, (QStringList{QStringLiteral("CIColorControls"), QStringLiteral("CISharpenLuminance"),
                                QStringLiteral("CIExposureAdjust"), QStringLiteral("CIGaussianBlur"),
                                QStringLiteral("CIColorMonochrome")}));
  // The alpha of the colour, 0.5, becomes the intensity of the monochrome filter, which comes
  // last.
  EXPECT_DOUBLE_EQ(filters.back()->parameter(QStringLiteral("inputIntensity")).toDouble(), 0.5);
  // Contrast was not given: it keeps its default.
  if (Value contrast = filters[0]->parameter(QStringLiteral("inputContrast")); !contrast.isNone()) {
    // The filter may leave the value unset; if it does report one, it has to be the neutral 1.0.
    EXPECT_DOUBLE_EQ(contrast.toDouble(), 1.0);
  }
  options.set(ZVCIFilterInvertOption, Value(true));
  // Invert takes its place between the blur (index 3) and the monochrome filter, which moves on to
  // index 5.
  EXPECT_EQ(empty->filtersForOptions(&options)[4]->name(), QStringLiteral("CIColorInvert"));

  Ref<ZVImage> result = empty->filterImageWithOptions(picture(8, 6).get(), &options);
  ASSERT_TRUE(result);
  // A blur is among the six filters, so the unchanged width also shows that its overhang does not
  // enlarge the picture.
  EXPECT_EQ(result->CGImage()->width(), 8);
}

TEST(ZVGPUFilterChain, ResolutionFollowsTheGPUImageAndFiltersLetGoOfImages) {
  Ref<ZVGPUFilterChain> chain = ZVGPUFilterChain::filterChainWithDescription(recipe());
  const Dictionary resolution{{QStringLiteral("Resolution"), Value(300)}};
  // The second argument is the size of the GPU image relative to the original. A resolution counts
  // pixels, so it shrinks along with the picture: 300 * 2000 / 4000 = 150.
  chain->applyParameters(&resolution, 2000.0 / 4000.0);
  EXPECT_DOUBLE_EQ(chain->chain()[0]->parameter(QStringLiteral("inputDPI")).toDouble(), 150);
  // Goes through the whole filtering call this time, with the resolution taken from the options.
  Dictionary options{{QStringLiteral("Resolution"), Value(72)}};
  Ref<ZVImage> result = chain->filterImageWithOptions(picture(10, 10).get(), &options);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->CGImage()->width(), 10);
  // The chain keeps its filters after a run, and a filter that still held its input would keep
  // that image in memory for as long as the chain lives.
  for (const auto& filter : chain->chain()) EXPECT_FALSE(filter->inputImage()) << filter->name().toStdString();
}
