/*
 * Takes filter recipes from their property-list form through to rendered pixels. The first tests
 * turn a chain description into a node graph, or into a list of filters, and check which entries
 * survive, how they are numbered and where the recipe's parameters end up. Later tests reach
 * recipes by name through FilterFactory, where the name "None" leaves just the filters asked for
 * in the options dictionary, so an option can be measured alone. Most pictures are uniform: one
 * pixel then stands for the whole, and its expected value can be worked out by hand. The fixture
 * registers filters and graph classes first, because recipes and nodes refer to filters by name.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

#include "Dozoruzidov/ZVGraphKit/Catalogue/ZGKCIFilterNode.h"
#include "Dozoruzidov/ZVGraphKit/Catalogue/ZGKResourceFiles.h"
#include "Dozoruzidov/ZVGraphKit/Graph/ZGKGraphArchive.h"
#include "Dozoruzidov/ZVGraphKit/Graph/ZGKGraphNode.h"
#include "Dozoruzidov/ZVGraphKit/Nodes/ZGKValues.h"
#include "Dozoruzidov/ZVGraphKit/Recipes/FilterFactory.h"
#include "Dozoruzidov/ZVGraphKit/Recipes/ZVCIFilterChain.h"
#include "Dozoruzidov/ZVGraphKit/Recipes/ZVCIFilterGraph.h"
#include "Dozoruzidov/ZVGraphKit/Recipes/ZVPictureOptions.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Dozoruzidov/ZVGraphKit/Processors/ZVImageCorrectionProcessor.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/FilterImage+ZVImage.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/BitmapImage.h"
#include "GraphKitImageSupport.h"
#include "Platform/Foundation/PropertyList.h"
#include "TestSupport.h"

namespace vg {
namespace {

using test::pixelOf;
using test::uniformImage;

class ZVFilterRecipes : public ::testing::Test {
 protected:
  // GoogleTest calls this before each test of the fixture, so both registrations run many times in
  // one process and have to tolerate being repeated.
  void SetUp() override {
    registerBuiltinFilters();
    ZGKRegisterClasses();
  }
};

// Builds one item of a recipe's "Filters" array. The settings lie flat beside the filter name,
// under the filter's own input keys, not in a dictionary of their own.
DictionaryPtr entry(const char* name, std::initializer_list<std::pair<QString, Value>> settings = {}) {
  auto d = makeDictionary({{QStringLiteral("CIAttributeFilterName"), QString::fromLatin1(name)}});
  for (const auto& [k, v] : settings) d->set(k, v);
  return d;
}

// Puts the flag one level down, under "ImageOptions", where the recipe readers look for it. The
// dictionary passed in is changed and returned, not copied, so the call can wrap entry() in place.
DictionaryPtr dontUse(DictionaryPtr d, int value) {
  d->set(QStringLiteral("ImageOptions"), Value(makeDictionary({{QStringLiteral("dontUse"), value}})));
  return d;
}

// Parameter paths have the form "index.inputKey", and the index counts the filter nodes that were
// built, not the entries of the array. "NoSuchFilter" is skipped and takes no number, so index 1
// is CIColorControls and index 2 is CISepiaTone.
TEST_F(ZVFilterRecipes, ChainConvertsToAGraphLaidOutInARow) {
  // The four entries cover a plain filter, an unknown name, a number written as text and a filter
  // switched off. Of the five parameters, "bad" has two dots and "far" asks for index 9 where the
  // last filter is 2.
  Dictionary description{
      {QStringLiteral("Filters"),
       Value(makeArray({Value(entry("CIExposureAdjust", {{kCIInputEVKey, 0.5}})), Value(entry("NoSuchFilter")),
                        Value(entry("CIColorControls", {{kCIInputSaturationKey, QStringLiteral("0")}})),
                        Value(dontUse(entry("CISepiaTone"), 1))}))},
      {QStringLiteral("Parameters"), Value(makeDictionary({{QStringLiteral("amount"), QStringLiteral("0.inputEV")},
                                                           {QStringLiteral("grey"), QStringLiteral("1.inputSaturation")},
                                                           {QStringLiteral("tone"), QStringLiteral("2.inputIntensity")},
                                                           {QStringLiteral("bad"), QStringLiteral("1.2.inputEV")},
                                                           {QStringLiteral("far"), QStringLiteral("9.inputEV")}}))}};
  auto graph = ZGKGraphNode::graphNodeWithFilterChainDescription(description);
  ASSERT_TRUE(graph);
  // Three filter nodes, the image input and output, three parameters.
  ASSERT_EQ(graph->countOfSubNodes(), 8u);
  // Filters step 200 to the right and 15 down: (200, 100), (400, 85), (600, 70). The image input
  // stands at x 0 on the first filter's height, and the output one step past the last filter on
  // that filter's height. The parameters go down the left edge 75 apart: 25, -50, -125.
  const Point expected[] = {{200, 100}, {400, 85}, {600, 70}, {0, 100}, {800, 70}, {0, 25}, {0, -50}, {0, -125}};
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(graph->subNodeAtIndex(i)->location(), expected[i]) << i;
  // The cast is unchecked, so it relies on index 2 being a filter node. In a graph an entry with
  // "dontUse" 1 stays in the row as a bypassed node, and so "2.inputIntensity" can still point at
  // it.
  auto* sepia = static_cast<ZGKCIFilterNode*>(graph->subNodeAtIndex(2));
  EXPECT_TRUE(sepia->bypass());
  // The second node is fed straight from the first: the skipped entry between them leaves no gap
  // in the wiring.
  EXPECT_EQ(graph->subNodeAtIndex(1)->inputWithName(kCIInputImageKey)->connectedOutput().get(),
            graph->subNodeAtIndex(0)->outputWithName(kCIOutputImageKey));
  QStringList names;
  for (const auto& input : graph->inputs()) names << input->name();
  // The image comes first among the published inputs. Parameters whose path can't be resolved are
  // left out, and the conversion still succeeds.
  EXPECT_EQ(names, (QStringList{kCIInputImageKey, QStringLiteral("amount"), QStringLiteral("grey"), QStringLiteral("tone")}));
  // A published input starts from the value that the recipe gave the filter, here the 0.5 set on
  // CIExposureAdjust.
  EXPECT_EQ(graph->inputWithName(QStringLiteral("amount"))->defaultValue().toDouble(), 0.5);

  // A description without filters gives a null graph, not an empty one, so callers have to test
  // the result.
  EXPECT_FALSE(ZGKGraphNode::graphNodeWithFilterChainDescription(Dictionary{}));
}

// Follows a recipe from its file to a chain, to a graph, to archive data and back, to show that a
// vector setting keeps both its numbers and its type.
TEST_F(ZVFilterRecipes, VectorSettingsSurviveAGraphFile) {
  auto chain = ZVCIFilterChain::filterChainWithContentsOfFile(ZGKResourceFilePath(QStringLiteral("Filters/Photo/Faded.iFilter")));
  // The name is made of the folder and the file name without its extension:
  // "Filters/Photo/Faded.iFilter" becomes "Photo/Faded".
  EXPECT_EQ(chain->name(), QStringLiteral("Photo/Faded"));
  ASSERT_TRUE(chain->chainDescription());
  auto graph = ZGKGraphNode::graphNodeWithFilterChainDescription(*chain->chainDescription());
  ASSERT_TRUE(graph);
  auto read = ZGKGraphNodeFromArchiveData(ZGKGraphArchiveData(*graph));
  ASSERT_TRUE(read);
  // The node is looked up by position after the round trip, so this also depends on the archive
  // keeping the node order.
  ZGKInput* target = read->subNodeAtIndex(1)->inputWithName(QStringLiteral("inputTargetNeutral"));
  ASSERT_TRUE(target);
  EXPECT_EQ(ZGKVectorComponents(target->defaultValue()), (std::vector<double>{5600, 10}));
  // Equal components do not prove that the type survived, so the class of the value is checked as
  // well.
  EXPECT_TRUE(target->defaultValue().as<FilterVector>());
}

// The attribute class, not the look of the text, decides the conversion. "[1 2]" becomes a
// two-part vector, "0.5" the number 0.5, a boolean true the number 1, and "1 0 0 1" a colour whose
// first part is red and whose last is alpha.
TEST_F(ZVFilterRecipes, ChainValuesConvertByAttributeClass) {
  EXPECT_EQ(ZGKVectorComponents(ZVChainValueForInput(QStringLiteral("[1 2]"), QStringLiteral("CIVector"))),
            (std::vector<double>{1, 2}));
  EXPECT_EQ(ZVChainValueForInput(QStringLiteral("0.5"), QStringLiteral("NSNumber")).toDouble(), 0.5);
  EXPECT_EQ(ZVChainValueForInput(true, QStringLiteral("NSNumber")).toDouble(), 1.0);
  const Value color = ZVChainValueForInput(QStringLiteral("1 0 0 1"), QStringLiteral("CIColor"));
  auto* red = color.as<FilterColor>();
  ASSERT_TRUE(red);
  EXPECT_EQ(red->red(), 1);
  EXPECT_EQ(red->alpha(), 1);
}

// Here an entry with "dontUse" 1 is dropped and takes no index, whereas the graph conversion above
// keeps it as a bypassed node. The same parameter path can therefore name different filters in the
// two forms once a switched-off entry comes before it.
TEST_F(ZVFilterRecipes, ChainParametersCountOnlyBuiltFiltersAndOverhangIsCropped) {
  // dontUse 1 drops the entry (so index 1 is the blur), 0 or 2 keep it.
  auto description = makeDictionary(
      {{QStringLiteral("Filters"), Value(makeArray({Value(entry("CIExposureAdjust")), Value(dontUse(entry("CISepiaTone"), 1)),
                                                    Value(entry("CIGaussianBlur", {{kCIInputRadiusKey, 0.0}})),
                                                    Value(dontUse(entry("CIColorInvert"), 2))}))},
       {QStringLiteral("Parameters"), Value(makeDictionary({{QStringLiteral("soft"), QStringLiteral("1.inputRadius")}}))}});
  // Going through XML data means the nested dictionaries, the numbers and the flags must survive
  // serialisation before the chain is built from them.
  QByteArray data = PropertyListSerialization::dataWithPropertyList(Value(description), PropertyListFormat::XML);
  auto chain = ZVCIFilterChain::filterChainWithData(data);
  auto image = uniformImage(0.2, 0.4, 0.6, makeRect(0, 0, 200, 100));
  Dictionary options{{QStringLiteral("soft"), 4.0}};
  auto result = chain->filterCIImage(image, &options);
  ASSERT_EQ(chain->chain().size(), 3u);
  // The option's 4.0 has replaced the recipe's 0.0 on the chain's own filter, and it is still
  // there after the run.
  EXPECT_EQ(chain->chain()[1]->numberForKey(kCIInputRadiusKey), 4.0);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->extent(), image->extent());  // the blur's overhang is cut back
  // Blur leaves the middle of a uniform picture alone, and exposure was given no value, so just
  // the invert shows: 1 - 0.2 = 0.8. The point lies 50 pixels from the nearest edge, far from
  // where a radius of 4 could mix in clear space.
  EXPECT_NEAR(pixelOf(result, 100, 50)[0], 0.8, 2e-3);
  EXPECT_TRUE(chain->hasParameter(QStringLiteral("soft")));
  // The same chain as one filter.
  auto wrapper = ZVCIFilterChainFilter::filterWithFilterChain(chain);
  // The wrapper takes its image as an ordinary filter does and must give the same result as the
  // chain. The blue channel is read this time: 1 - 0.6 = 0.4.
  wrapper->setInputImage(image);
  EXPECT_NEAR(pixelOf(wrapper->outputImage(), 100, 50)[2], 0.4, 2e-3);
}

TEST_F(ZVFilterRecipes, FactoryNoneInvertAndBlur) {
  auto image = uniformImage(0.2, 0.4, 0.6, makeRect(0, 0, 32, 16));
  // With nothing to do the factory hands back the image it was given, whether the options are null
  // or merely empty.
  EXPECT_EQ(FilterFactory::filterCIImageNamed(QStringLiteral("None"), image, nullptr), image);
  Dictionary empty;
  EXPECT_EQ(FilterFactory::filterCIImageNamed(QStringLiteral("None"), image, &empty), image);

  Dictionary invert{{ZVCIFilterInvertOption, true}};
  auto inverted = FilterFactory::filterCIImageNamed(QStringLiteral("None"), image, &invert);
  auto p = pixelOf(inverted, 5, 5);
  // Inverting takes each channel from 1: 0.2, 0.4, 0.6 become 0.8, 0.6, 0.4. The tolerance is one
  // step of an 8-bit channel.
  EXPECT_NEAR(p[0], 0.8, 1.0 / 255);
  EXPECT_NEAR(p[1], 0.6, 1.0 / 255);
  EXPECT_NEAR(p[2], 0.4, 1.0 / 255);

  Dictionary blur{{ZVCIFilterBlurOption, 6.0}};
  auto blurred = FilterFactory::filterCIImageNamed(QStringLiteral("None"), image, &blur);
  ASSERT_TRUE(blurred);
  // A blur spreads past the edges of its input, so an equal extent shows that the option's result
  // is cropped back to the picture.
  EXPECT_EQ(blurred->extent(), image->extent());
}

TEST_F(ZVFilterRecipes, FactoryFindsTheBuiltInRecipes) {
  const auto filters = FilterFactory::availableFilters();
  for (const char* name : {"Photo/Mono", "Photo/Sepia", "Photo/Noir", "Photo/Faded"}) {
    // The keys of the map are full "collection/recipe" names. Each recipe must also yield a graph
    // node, including "Photo/Faded", which is stored as a chain and has to be converted.
    auto found = filters.find(QString::fromLatin1(name));
    ASSERT_NE(found, filters.end()) << name;
    EXPECT_TRUE(found->second->graphNode()) << name;
  }
  // A bare name takes the last collection's folder (the collections in name order).
  EXPECT_EQ(FilterFactory::filterNameForName(QStringLiteral("Sepia")), QStringLiteral("Sketch/Sepia"));
  // A name that already has a folder comes back unchanged; the folder lookup is for bare names
  // alone.
  EXPECT_EQ(FilterFactory::filterNameForName(QStringLiteral("Other/Sepia")), QStringLiteral("Other/Sepia"));
  EXPECT_TRUE(FilterFactory::filterNamedHasParameter(QStringLiteral("Photo/Sepia"), QStringLiteral("inputParameter")));
  // The image is an input of the graph too, but it doesn't count as a parameter that a caller may
  // set.
  EXPECT_FALSE(FilterFactory::filterNamedHasParameter(QStringLiteral("Photo/Sepia"), kCIInputImageKey));
  // A chain recipe converted on reading publishes its "Parameters" names.
  EXPECT_TRUE(FilterFactory::filterNamedHasParameter(QStringLiteral("Photo/Faded"), QStringLiteral("inputParameter")));
  // An unknown recipe simply has no parameters: the answer is false, not an error.
  EXPECT_FALSE(FilterFactory::filterNamedHasParameter(QStringLiteral("Photo/Nothing"), QStringLiteral("inputParameter")));

  auto grey = FilterFactory::filterCIImageNamed(QStringLiteral("Photo/Mono"), uniformImage(0.8, 0.2, 0.2, makeRect(0, 0, 8, 8)), nullptr);
  auto g = pixelOf(grey, 2, 2);
  // The input is clearly red (0.8 against 0.2), so equal channels can come only from the recipe
  // having removed the colour.
  EXPECT_NEAR(g[0], g[1], 1e-3);
  EXPECT_NEAR(g[1], g[2], 1e-3);
}

// The sample picture (or the photograph named by VG_SAMPLE_PHOTO) through "Photo/Sepia"
// with an exposure option, written to PNG.
TEST_F(ZVFilterRecipes, PhotoThroughSepiaWithExposure) {
  const QString sample = qEnvironmentVariable("VG_SAMPLE_PHOTO");
  // Remembers whether the bundled picture is in use. The colour checks at the end read fixed
  // positions that mean something in that picture alone, so a photograph chosen through the
  // environment stops before them.
  const bool own = sample.isEmpty();
  Ref<FilterImage> photo =
      ZGKImageWithContentsOfFile(own ? ZGKResourceFilePath(QStringLiteral("DefaultImage.jpg")) : sample);
  ASSERT_TRUE(photo);
  Dictionary options{{ZVCIFilterExposureOption, 0.5}};
  auto sepia = FilterFactory::filterCIImageNamed(QStringLiteral("Photo/Sepia"), photo, &options);
  ASSERT_TRUE(sepia);
  EXPECT_EQ(sepia->extent(), photo->extent());
  auto buffer = FilterContext().render(sepia);
  ASSERT_TRUE(buffer);
  std::vector<uint8_t> rgba = rgba8FromBuffer(*buffer);
  // QImage wraps these bytes without copying them, so rgba must outlive image. The rows are packed
  // at four bytes a pixel, which is why the line length is passed explicitly.
  QImage image(rgba.data(), buffer->rect().width, buffer->rect().height, buffer->rect().width * 4,
               QImage::Format_RGBA8888_Premultiplied);
  // The picture goes to TMPDIR when that is set and to /tmp otherwise.
  const QString out = QStringLiteral("%1/sepia-exposure.png").arg(QString::fromLocal8Bit(qgetenv("TMPDIR").isEmpty() ? "/tmp" : qgetenv("TMPDIR")));
  EXPECT_TRUE(image.save(out));
  // Sepia: red over green over blue in the sky (top left) and on the grass (bottom).
  if (!own) return;
  // Both points have to lie inside the bundled picture, which must therefore be at least 321
  // pixels wide and 461 high.
  for (QPoint at : {QPoint(20, 20), QPoint(320, 460)}) {
    QColor c = image.pixelColor(at);
    EXPECT_GT(c.red(), c.green()) << at.x() << "," << at.y();
    EXPECT_GT(c.green(), c.blue()) << at.x() << "," << at.y();
  }
}

}  // namespace
}  // namespace vg

namespace vg {
namespace {

// The components are 0 to 255. The colour is opaque, so the premultiplied format stores it
// unchanged.
Ref<ZVImage> uniformPicture(int r, int g, int b) {
  QImage pixels(24, 12, QImage::Format_ARGB32_Premultiplied);
  pixels.fill(QColor(r, g, b));
  return ZVImage::imageWithCGImage(BitmapImage::create(pixels).get());
}

}  // namespace

TEST_F(ZVFilterRecipes, FactoryFiltersPictures) {
  // In 255ths these are 0.2, 0.4 and 0.6, the same colour as in the tests on filter images above.
  Ref<ZVImage> picture = uniformPicture(51, 102, 153);
  EXPECT_EQ(FilterFactory::applyFilterNamedToImage(QStringLiteral("None"), picture, nullptr), picture);
  // A null picture gives a null result, so a failed load can be passed straight on.
  EXPECT_FALSE(FilterFactory::applyFilterNamedToImage(QStringLiteral("None"), nullptr, nullptr));

  Dictionary invert{{ZVCIFilterInvertOption, true}};
  // The picture and the filter image made from it take different entry points, and both must
  // return a picture of the original size with the same colours.
  for (const Ref<ZVImage>& inverted :
       {FilterFactory::applyFilterNamedToImage(QStringLiteral("None"), picture, &invert),
        FilterFactory::applyFilterNamedToCIImage(QStringLiteral("None"), filterImageWithZVImage(picture.get()), &invert)}) {
    ASSERT_TRUE(inverted);
    EXPECT_EQ(inverted->size(), picture->size());
    Ref<Color> rgba = inverted->colorAtXY(3, 3);
    ASSERT_TRUE(rgba);
    // The values pass through 8-bit pixels on the way, hence a tolerance of two steps around 1 -
    // 51/255 = 0.8.
    EXPECT_NEAR(rgba->component(0), 0.8, 2.0 / 255);
    EXPECT_NEAR(rgba->component(1), 0.6, 2.0 / 255);
    EXPECT_NEAR(rgba->component(2), 0.4, 2.0 / 255);
  }
  // A recipe turns the picture grey.
  Ref<ZVImage> grey = FilterFactory::applyFilterNamedToImage(QStringLiteral("Photo/Mono"), uniformPicture(204, 51, 51), nullptr);
  ASSERT_TRUE(grey);
  Ref<Color> g = grey->colorAtXY(2, 2);
  ASSERT_TRUE(g);
  // The picture went in with red at 0.8 and the other two channels at 0.2, so near-equal channels
  // show that the recipe ran.
  EXPECT_NEAR(g->component(0), g->component(1), 2.0 / 255);
  EXPECT_NEAR(g->component(1), g->component(2), 2.0 / 255);
}

// Colourising takes the colour as the model stores it (a platform colour) and as an
// engine colour; its alpha is the intensity.
TEST_F(ZVFilterRecipes, ColorizeTakesPlatformAndEngineColours) {
  auto image = uniformImage(0.6, 0.6, 0.6, makeRect(0, 0, 16, 16));
  // The same opaque blue in three forms. They are stored as different types, and the option has to
  // accept them alike.
  const Value colours[] = {Value(Color::calibratedRGB(0, 0, 1, 1)), Value(Color::deviceRGB(0, 0, 1, 1)),
                           Value(FilterColor::colorWithRGBA(0, 0, 1, 1))};
  // "None" tries the option alone, and "Photo/Mono" tries it together with a recipe.
  for (const char* name : {"None", "Photo/Mono"})
    for (const Value& colour : colours) {
      Dictionary options{{ZVCIFilterColorizeOption, colour}};
      auto p = pixelOf(FilterFactory::filterCIImageNamed(QString::fromLatin1(name), image, &options), 4, 4);
      // The limits leave room for the differences between colour spaces: red must fall from 0.6 to
      // below 0.3, and blue must lead it by more than 0.2.
      EXPECT_LT(p[0], 0.3) << name;
      EXPECT_GT(p[2], p[0] + 0.2) << name;
    }
  // With alpha 0.5 part of the grey has to remain: blue still leads, but red stays above 0.2.
  Dictionary half{{ZVCIFilterColorizeOption, Value(Color::calibratedRGB(0, 0, 1, 0.5))}};
  auto p = pixelOf(FilterFactory::filterCIImageNamed(QStringLiteral("None"), image, &half), 4, 4);
  EXPECT_GT(p[2], p[0] + 0.05);
  EXPECT_GT(p[0], 0.2);
}

// A parameter set for one picture does not carry over to the next picture, which has
// none (as a thumbnail is made): the recipe is shared by every picture.
TEST_F(ZVFilterRecipes, ParametersDoNotCarryOverToTheNextPicture) {
  auto image = uniformImage(0.8, 0.4, 0.2, makeRect(0, 0, 16, 16));
  for (const char* name : {"Photo/Sepia", "Photo/Faded"}) {
    const QString recipe = QString::fromLatin1(name);
    // The baseline is taken before a parameter is set in this loop, and pixelOf turns it into
    // plain numbers, so later changes to the shared recipe can't alter it.
    const auto plain = pixelOf(FilterFactory::filterCIImageNamed(recipe, image, nullptr), 4, 4);
    Dictionary strong{{QStringLiteral("inputParameter"), 1.0}}, weak{{QStringLiteral("inputParameter"), 0.0}};
    const auto one = pixelOf(FilterFactory::filterCIImageNamed(recipe, image, &strong), 4, 4);
    const auto zero = pixelOf(FilterFactory::filterCIImageNamed(recipe, image, &weak), 4, 4);
    // If the two settings gave the same colour, the comparison below would pass without proving
    // anything, so they must differ visibly first.
    EXPECT_GT(std::abs(one[0] - zero[0]) + std::abs(one[2] - zero[2]), 0.02f) << name;
    // The call just before set the parameter to 0.0. Running without options now has to bring back
    // the recipe's own value, not that one.
    const auto again = pixelOf(FilterFactory::filterCIImageNamed(recipe, image, nullptr), 4, 4);
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(again[c], plain[c], 1e-6) << name << " " << c;
  }
}

// The caller's correction settings under "FilterOption" run after the option filters;
// settings at their defaults change nothing.
TEST_F(ZVFilterRecipes, CorrectionSettingsOption) {
  auto image = uniformImage(0.2, 0.2, 0.2, makeRect(0, 0, 16, 16));
  auto settings = make<ZVImageCorrectionProcessor>();
  // The dictionary holds the processor itself, so the setExposure call below takes effect without
  // the option being set again.
  Dictionary options{{ZVCIFilterSettingsOption, Value(settings)}};
  EXPECT_NEAR(pixelOf(FilterFactory::filterCIImageNamed(QStringLiteral("None"), image, &options), 4, 4)[0], 0.2, 1e-4);

  settings->setExposure(1.0);
  auto brighter = FilterFactory::filterCIImageNamed(QStringLiteral("None"), image, &options);
  ASSERT_TRUE(brighter);
  EXPECT_EQ(brighter->extent(), image->extent());
  EXPECT_NEAR(pixelOf(brighter, 4, 4)[0], 0.4, 1e-3);  // one stop doubles

  // With an exposure option too, the two corrections add up.
  options.set(ZVCIFilterExposureOption, 1.0);
  // Two stops double the level twice: 0.2 to 0.4 to 0.8.
  EXPECT_NEAR(pixelOf(FilterFactory::filterCIImageNamed(QStringLiteral("None"), image, &options), 4, 4)[0], 0.8, 2e-3);
}

// The image filter kit's own filters are found by the graph kit without any set-up.
TEST_F(ZVFilterRecipes, KitFiltersAreRegistered) {
  for (const char* name : {"ZVCIAutoEnhance", "ZVCIMultiply", "ZVCILevels"})
    EXPECT_TRUE(ZGKRegisteredFilterNamed(QString::fromLatin1(name))) << name;
  auto node = make<ZGKCIFilterNode>();
  // Setting the name is what makes the node create its filter, which needs the name to be
  // registered.
  node->setFilterName(QStringLiteral("ZVCIAutoEnhance"));
  EXPECT_TRUE(node->filter());
  Dictionary enhance{{ZVCIFilterEnhanceOption, true}};
  auto image = uniformImage(0.2, 0.4, 0.6, makeRect(0, 0, 16, 16));
  auto enhanced = FilterFactory::filterCIImageNamed(QStringLiteral("None"), image, &enhance);
  ASSERT_TRUE(enhanced);
  // A uniform picture says little about the enhancement itself, so just the presence and the
  // extent of the result are checked.
  EXPECT_EQ(enhanced->extent(), image->extent());
}

}  // namespace vg
