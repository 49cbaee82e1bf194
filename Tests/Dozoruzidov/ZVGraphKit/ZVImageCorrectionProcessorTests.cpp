/*
 * Drives a correction processor from its settings to rendered pixels, then checks notification,
 * copying, archiving and the transformers between sliders and settings. At default settings the
 * processor answers its input and builds no graph. Once a setting differs, processImage builds a
 * graph of filter nodes whose published inputs carry the settings, so tests that look into the
 * graph process a picture first. Ramp pictures serve where tones matter, and uniform ones where a
 * read beyond the edge would show.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <atomic>
#include <functional>
#include <thread>

#include "../../Platform/Imaging/ImagingTestSupport.h"
#include "Dozoruzidov/ZVGraphKit/Processors/ZVImageCorrectionProcessor.h"
#include "Dozoruzidov/ZVGraphKit/Processors/ZVImageCorrectionValueTransformers.h"
#include "Dozoruzidov/ZVGraphKit/Catalogue/ZGKCIFilterNode.h"
#include "Dozoruzidov/ZVGraphKit/Graph/ZGKGraphNode.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/FilterImage+ZVAdditions.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/FilterImage+ZVImage.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/ZVImageFilterKitRegistration.h"
#include "Platform/Imaging/BitmapBridge.h"
#include "Platform/Imaging/Filter.h"
#include "Platform/Foundation/KeyedArchiver.h"
#include "Platform/Imaging/FilterValues.h"

namespace vg {
namespace {

using test::pixelOf;

class ZVImageCorrectionProcessorTest : public ::testing::Test {
 protected:
  // The correction graph is built of filters found by name, the kit's own among them, so the kit
  // has to be registered before a picture is processed.
  void SetUp() override { ZVRegisterImageFilterKit(); }
  // Red rises from 0 to 1 across the picture and green from 0 to 1 down it, so no two pixels are
  // alike and a change of tone or position can be seen.
  static Ref<FilterImage> photo() {
    return test::makeImage({0, 0, 32, 24}, [](int x, int y, float* p) {
      p[0] = x / 31.0f, p[1] = y / 23.0f, p[2] = (x + y) / 53.0f, p[3] = 1;
    });
  }
};

// Being filtered follows from comparing the settings with their defaults, not from a setter having
// been called: contrast 1.5 turns it on, and going back to 1.0 turns it off again.
TEST_F(ZVImageCorrectionProcessorTest, UnfilteredProcessorAnswersItsInputWithoutAGraph) {
  Ref<ZVImageCorrectionProcessor> p(new ZVImageCorrectionProcessor());
  auto image = photo();
  EXPECT_FALSE(p->isFiltered());
  p->setContrast(1.5);
  EXPECT_TRUE(p->isFiltered());
  p->setContrast(1.0);
  EXPECT_FALSE(p->isFiltered());
  // The pointers are compared, so an unfiltered processor must pass on the very same image, and
  // doing so must not build the graph.
  EXPECT_EQ(p->processImage(image).get(), image.get());
  EXPECT_FALSE(p->hasGraph());
  EXPECT_FALSE(p->processImage(nullptr));
}

TEST_F(ZVImageCorrectionProcessorTest, TemperatureAndTintSetTheNeutralVectors) {
  Ref<ZVImageCorrectionProcessor> p(new ZVImageCorrectionProcessor());
  p->setTemperature(1);
  p->setTint(-2);
  // The run comes first because the vectors are read from the graph, which does not exist until a
  // picture has been processed.
  ASSERT_TRUE(p->processImage(photo()));
  auto* neutral = p->graphValueForKey(QStringLiteral("neutralTemperature")).as<FilterVector>();
  auto* target = p->graphValueForKey(QStringLiteral("targetNeutralTemperature")).as<FilterVector>();
  ASSERT_TRUE(neutral && target);
  // Both settings move the neutral vector and leave the target at 6500 and 0. Temperature 1 puts
  // the first part 750 below that, and tint -2 puts the second part 50 above it.
  EXPECT_EQ(neutral->values(), (std::vector<double>{5750, 50}));
  EXPECT_EQ(target->values(), (std::vector<double>{6500, 0}));
  // Purging drops the graph; the settings belong to the processor.
  p->purge();
  EXPECT_FALSE(p->hasGraph());
}

TEST_F(ZVImageCorrectionProcessorTest, GraphOfFilterNodesPublishesTheSettingsAndKeepsNoPicture) {
  Ref<ZVImageCorrectionProcessor> p(new ZVImageCorrectionProcessor());
  p->setExposure(0.5);
  ASSERT_TRUE(p->processImage(photo()));
  Ref<ZGKGraphNode> graph = p->graph();
  ASSERT_TRUE(graph);
  QStringList nodes, published;
  // Nodes without a name are listed by their class, which is how the input/output node and the
  // crop node appear below.
  for (const auto& node : graph->subNodes())
    nodes << (node->name().isEmpty() ? node->objectClass().name() : node->name());
  for (const auto& input : graph->inputs()) published << input->name();
  // Exposure alone was changed, yet the whole row of nodes is there: settings at their defaults
  // run as identity steps and are not left out. The order matters as well, since the blur needs
  // the clamp before it and the crop after it.
  EXPECT_EQ(nodes, QStringLiteral("ZGKGraphIONode ZVCIAutoEnhance ZVCILevels CIExposureAdjust CIColorControls "
                                  "CIHighlightShadowAdjust CINoiseReduction CIAffineClamp CIGaussianBlur "
                                  "ZGKCropToOtherImageNode CITemperatureAndTint")
                       .split(u' '));
  // These names are the keys that graphValueForKey accepts. The picture is published last, after
  // the settings.
  EXPECT_EQ(published, QStringLiteral("enhance blackLevel grayLevel whiteLevel exposure contrast saturation brightness "
                                      "highlights shadows denoise sharpness blur neutralTemperature "
                                      "targetNeutralTemperature inputImage")
                           .split(u' '));
  ASSERT_EQ(graph->outputs().size(), 1u);
  EXPECT_EQ(graph->outputs().front()->name(), QStringLiteral("outputImage"));
  EXPECT_DOUBLE_EQ(p->graphValueForKey(QStringLiteral("exposure")).toDouble(), 0.5);
  // The settings stay on the graph; the picture does not.
  EXPECT_FALSE(p->graphValueForKey(QStringLiteral("inputImage")).asRef<FilterImage>());
  // Looking at the graph input is not enough, because a filter could still hold the picture itself
  // and keep it in memory.
  for (const auto& node : graph->subNodes()) {
    auto* filterNode = dynamic_cast<ZGKCIFilterNode*>(node.get());
    // Nodes of other kinds give a null cast and pass. The message is built only on failure, and a
    // failure needs a filter node, so reading its name there can't meet a null pointer.
    EXPECT_TRUE(!filterNode || !filterNode->filter()->inputImage()) << filterNode->filterName().toStdString();
  }
}

// Enhancement is the one setting that is on, so the other nodes run at their defaults, and any of
// them that was not a true identity would show in the pixels.
TEST_F(ZVImageCorrectionProcessorTest, EnhanceAloneRunsEveryNodeAtIdentity) {
  Ref<ZVImageCorrectionProcessor> p(new ZVImageCorrectionProcessor());
  p->setEnhance(true);
  // Black and white bands: the picture uses its full range, so enhancement changes nothing.
  auto image = test::makeImage({0, 0, 32, 24}, [](int x, int y, float* p) {
    // Columns 0 to 3 are black and 28 to 31 are white. The ramp between them stays below white:
    // its highest value is (27 + 23) / 60, about 0.83.
    const float v = x < 4 ? 0.0f : x > 27 ? 1.0f : (x + y) / 60.0f;
    p[0] = v, p[1] = v, p[2] = v * v, p[3] = 1;
  });
  auto out = p->processImage(image);
  ASSERT_TRUE(out);
  EXPECT_TRUE(p->hasGraph());
  EXPECT_EQ(out->extent(), image->extent());
  auto a = FilterContext().render(image), b = FilterContext().render(out);
  for (int y = 0; y < 24; y += 5)
    for (int x = 0; x < 32; x += 3) {
      // The comparison is exact, without a tolerance, so even a small rounding shift in one of the
      // nodes fails.
      EXPECT_EQ(pixelOf(*a, x, y).r, pixelOf(*b, x, y).r);
      EXPECT_EQ(pixelOf(*a, x, y).b, pixelOf(*b, x, y).b);
    }
}

// Runs the full set of corrections together, with the blur among them, since that is where the
// extent and the opaque edges are hardest to keep.
TEST_F(ZVImageCorrectionProcessorTest, EverySliderMovedChangesThePictureAndKeepsItsExtent) {
  Ref<ZVImageCorrectionProcessor> p(new ZVImageCorrectionProcessor());
  p->setExposure(0.5), p->setContrast(1.2), p->setSaturation(0.5), p->setBrightness(0.05), p->setHighlights(0.7);
  p->setShadows(0.4), p->setSharpness(0.5), p->setDenoise(0.02), p->setBlur(2), p->setTemperature(0.5), p->setTint(1);
  p->setBlackLevel(0.05), p->setGrayLevel(0.45), p->setWhiteLevel(0.95), p->setEnhance(true);
  auto image = photo();
  auto out = p->processImage(image);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->extent(), image->extent());
  auto pixels = FilterContext().render(out);
  ASSERT_TRUE(pixels);
  // One pixel in the middle is enough to show that the picture changed; the size of the change is
  // not checked here.
  EXPECT_NE(pixelOf(*pixels, 16, 12).r, pixelOf(*FilterContext().render(image), 16, 12).r);
  EXPECT_FLOAT_EQ(pixelOf(*pixels, 0, 0).a, 1.0f);  // the clamp keeps the blurred edges opaque
}

// A uniform picture stays uniform and opaque through every correction, alone and all
// together: no kernel reads the clear space around the picture.
TEST_F(ZVImageCorrectionProcessorTest, UniformPictureStaysUniformAndOpaque) {
  using P = ZVImageCorrectionProcessor;
  // One entry for each setting, and a last one that applies the others together. That last lambda
  // refers to the vector it is stored in, which works because it runs only after the vector is
  // complete.
  const std::vector<std::function<void(P&)>> corrections = {
      [](P& p) { p.setSharpness(2); },      [](P& p) { p.setDenoise(0.1); },
      [](P& p) { p.setBlur(6); },           [](P& p) { p.setExposure(0.5); },
      [](P& p) { p.setContrast(1.5); },     [](P& p) { p.setSaturation(0.3); },
      [](P& p) { p.setBrightness(0.1); },   [](P& p) { p.setHighlights(0.3); },
      [](P& p) { p.setShadows(1); },        [](P& p) { p.setTemperature(1); },
      [](P& p) { p.setTint(-1); },          [](P& p) { p.setBlackLevel(0.1); },
      [](P& p) { p.setGrayLevel(0.4); },    [](P& p) { p.setWhiteLevel(0.9); },
      [](P& p) { p.setEnhance(true); },
      [&](P& p) {
        // The bound stops one short of the end. The last entry is this lambda, and calling it
        // again from here would never return.
        for (size_t i = 0; i + 1 < corrections.size(); ++i) corrections[i](p);
      }};
  const PixelRect rect{0, 0, 40, 30};
  // A middle grey and one close to black, since the tone corrections act differently on the two.
  for (float level : {0.5f, 0.04f}) {
    for (size_t i = 0; i < corrections.size(); ++i) {
      auto grey = test::makeImage(rect, [=](int, int, float* p) { p[0] = p[1] = p[2] = level, p[3] = 1; });
      Ref<ZVImageCorrectionProcessor> p(new ZVImageCorrectionProcessor());
      corrections[i](*p);
      // Rendering exactly the picture's own rectangle includes its border pixels, where a kernel
      // reading outside would mix in clear space.
      auto pixels = FilterContext().render(p->processImage(grey), grey->extent());
      ASSERT_TRUE(pixels) << i;
      // The centre is the reference, not the input level, because a correction may change the grey
      // as long as it does so equally everywhere.
      const auto centre = pixelOf(*pixels, 20, 15);
      // Counting the pixels that differ gives one message for a correction, where checking them
      // singly could give up to 1200 for the 40 by 30 picture.
      int odd = 0;
      for (int y = 0; y < rect.height; ++y)
        for (int x = 0; x < rect.width; ++x) {
          const auto q = pixelOf(*pixels, x, y);
          odd += std::abs(q.r - centre.r) > 1e-4f || std::abs(q.g - centre.g) > 1e-4f ||
                 std::abs(q.b - centre.b) > 1e-4f || std::abs(q.a - 1.0f) > 1e-5f;
        }
      EXPECT_EQ(odd, 0) << "grey " << level << ", correction " << i << ": corner " << pixelOf(*pixels, 0, 0).r << " alpha "
                        << pixelOf(*pixels, 0, 0).a << ", centre " << centre.r;
    }
  }
}

// Highlights act on the top of the range and shadows on the bottom, as in a photo
// editor: mid-grey stays nearly where it is, and the order of tones is kept.
TEST_F(ZVImageCorrectionProcessorTest, HighlightsAndShadowsActOnTheirEndOfTheRange) {
  // The two settings, the grey level put in, and the lowest and highest level accepted for the
  // result.
  struct Case {
    double highlights, shadows;
    float level, low, high;
  };
  // Highlights are neutral at 1 and shadows at 0. With highlights 0.3, level 0.9 has to drop to
  // between 0.70 and 0.86 while 0.2 stays put. With shadows 1, level 0.2 has to rise to between
  // 0.26 and 0.40 while 0.9 stays put; shadows -1 darken 0.2 instead. Level 0.5 hardly moves in
  // any of its rows.
  const Case cases[] = {
      {0.3, 0, 0.5f, 0.49f, 0.51f},  {0.3, 0, 0.9f, 0.70f, 0.86f},  {0.3, 0, 0.2f, 0.199f, 0.201f},
      {0.3, 0, 1.0f, 0.75f, 0.95f},  {1, 1, 0.2f, 0.26f, 0.40f},    {1, 1, 0.5f, 0.49f, 0.51f},
      {1, 1, 0.9f, 0.899f, 0.901f},  {1, 1, 0.02f, 0.02f, 0.06f},   {1, -1, 0.2f, 0.10f, 0.18f},
      {1, -1, 0.5f, 0.49f, 0.51f},   {0, 1, 0.5f, 0.49f, 0.51f}};
  // A solid picture makes neighbouring pixels equal, so the result depends on the level alone and
  // one pixel is enough. Each call makes a new processor, and no setting carries over.
  auto through = [](double highlights, double shadows, float level) {
    Ref<ZVImageCorrectionProcessor> p(new ZVImageCorrectionProcessor());
    p->setHighlights(highlights), p->setShadows(shadows);
    auto grey = test::makeSolid({0, 0, 4, 4}, level, level, level);
    return pixelOf(*FilterContext().render(p->processImage(grey), grey->extent()), 1, 1).g;
  };
  for (const Case& c : cases) {
    const float v = through(c.highlights, c.shadows, c.level);
    EXPECT_GE(v, c.low) << c.highlights << " " << c.shadows << " at " << c.level;
    EXPECT_LE(v, c.high) << c.highlights << " " << c.shadows << " at " << c.level;
  }
  for (const auto& [highlights, shadows] : {std::pair{0.0, 0.0}, {1.0, 1.0}, {1.0, -1.0}, {0.0, 1.0}}) {
    // Starts below any level that is expected, so the first result, for black, passes the
    // comparison too.
    float previous = -1;
    for (int i = 0; i <= 20; ++i) {
      const float v = through(highlights, shadows, i / 20.0f);
      // The rise has to be strict over the 21 levels: a flat stretch would merge two different
      // tones and fails just as a reversal does.
      EXPECT_GT(v, previous) << highlights << " " << shadows << " at " << i / 20.0;
      previous = v;
    }
  }
}

// One thread changes the settings while this one renders. processImage has to read the settings as
// a consistent set, and the image it returns must not change while it is being rendered.
TEST_F(ZVImageCorrectionProcessorTest, RendersFromASnapshotWhileSettingsChange) {
  Ref<ZVImageCorrectionProcessor> p(new ZVImageCorrectionProcessor());
  p->setExposure(1);
  std::atomic<bool> done{false};
  std::thread editor([&] {
    // Exposure switches between 0.5 and 1.0 while the blur goes through 0, 1 and 2, so the two
    // settings pair up in different ways over the run.
    for (int i = 0; i < 200; ++i) p->setExposure(i % 2 ? 1.0 : 0.5), p->setBlur(i % 3);
    done = true;
  });
  auto image = photo();
  int rendered = 0;
  // The second condition makes sure of at least one render, even if the editor has finished before
  // the loop begins.
  while (!done || rendered == 0) {
    ASSERT_TRUE(FilterContext().render(p->processImage(image)));
    ++rendered;
  }
  // The thread uses p and done by reference, so it has to end before they go out of scope.
  editor.join();
}

TEST_F(ZVImageCorrectionProcessorTest, DelegateHearsTheChangeFanOutInOrder) {
  // Both callbacks write to one list, which is what makes their order relative to each other
  // visible.
  struct Recorder : ZVImageCorrectionProcessorDelegate {
    QStringList calls;
    void imageCorrectionProcessorWillChangeValueForKey(ZVImageCorrectionProcessor*, const QString& k) override {
      calls << QStringLiteral("will ") + k;
    }
    void imageCorrectionProcessorDidChangeValueForKey(ZVImageCorrectionProcessor*, const QString& k) override {
      calls << QStringLiteral("did ") + k;
    }
  } recorder;
  Ref<ZVImageCorrectionProcessor> p(new ZVImageCorrectionProcessor());
  p->setDelegate(&recorder);
  p->setExposure(0.3);
  // The calls nest. The corrected image and the filtered state depend on exposure, so they are
  // announced before it and closed after it in reverse order, and a listener to either of them
  // hears a "will" before the setting moves.
  EXPECT_EQ(recorder.calls, (QStringList{"will correctedImage", "will isFiltered", "will exposure", "did exposure",
                                         "did isFiltered", "did correctedImage"}));
  // The processor was given a plain pointer to a local object, so it is cleared before that object
  // goes away.
  p->setDelegate(nullptr);
}

TEST_F(ZVImageCorrectionProcessorTest, CodingAndCopying) {
  Ref<ZVImageCorrectionProcessor> p(new ZVImageCorrectionProcessor());
  // The settings are moved off their defaults so that one missed in copying shows up as a
  // difference.
  p->setExposure(0.75), p->setContrast(2), p->setSaturation(0.2), p->setBrightness(0.1), p->setHighlights(0.5);
  p->setShadows(0.3), p->setSharpness(1), p->setDenoise(0.05), p->setBlur(3), p->setTemperature(-1), p->setTint(2);
  p->setBlackLevel(0.1), p->setGrayLevel(0.4), p->setWhiteLevel(0.9), p->setEnhance(true);
  auto image = photo();
  p->setUncorrectedImage(image);
  auto copy = Value(p->copy()).asRef<ZVImageCorrectionProcessor>();
  ASSERT_TRUE(copy);
  // The keys come from the table of defaults, so a setting added to that table is checked here
  // without a change to the test.
  for (const auto& [key, value] : ZVImageCorrectionProcessor::defaultValues())
    EXPECT_EQ(copy->valueForKey(key), p->valueForKey(key)) << key.toStdString();
  // The copy refers to the same picture and does not duplicate its pixels.
  EXPECT_EQ(copy->uncorrectedImage().get(), image.get());
  EXPECT_FALSE(copy->delegate());

  // An archive that holds only "exposure" decodes with every other setting at its default.
  Value archive = KeyedArchiver::archivedRootObject(Value(p));
  ArrayPtr objects = archive.dictionary()->get(QStringLiteral("$objects")).array();
  // A keyed archive lists its objects in one flat table. The processor's record is recognised by
  // its "exposure" key and then cut down to that key. Keys that begin with "$" stay, since they
  // say which class to decode.
  for (Value& entry : *objects)
    if (DictionaryPtr d = entry.dictionary(); d && d->contains(QStringLiteral("exposure")))
      for (const QString& key : d->keys())
        if (key != QStringLiteral("exposure") && !key.startsWith(u'$')) d->remove(key);
  auto decoded = KeyedUnarchiver::unarchivedRootObject(archive).asRef<ZVImageCorrectionProcessor>();
  ASSERT_TRUE(decoded);
  EXPECT_DOUBLE_EQ(decoded->exposure(), 0.75);
  EXPECT_DOUBLE_EQ(decoded->contrast(), 1.0);
  EXPECT_DOUBLE_EQ(decoded->grayLevel(), 0.5);
  // Enhance was on when the archive was made, so false here shows that a missing key falls back to
  // the default.
  EXPECT_FALSE(decoded->enhance());
}

// The transformers translate between the stored setting and the position of a slider:
// transformedValue goes to the slider and reverseTransformedValue comes back.
TEST(ZVImageCorrectionValueTransformerTest, Mappings) {
  ZVImageCorrectionContrastValueTransformer contrast;
  struct Case {
    // For contrast the neutral 1 lands in the middle of the slider, while 0.25 and 4 land on its
    // two ends.
    float in, out;
  } forward[] = {{0.25f, -1}, {4, 1}, {1, 0}};
  for (auto c : forward) EXPECT_FLOAT_EQ(contrast.transformedValue(Value(c.in)).toFloat(), c.out);
  // Below the middle the scale is linear between 0.25 and 1: halfway gives 0.25 + 0.5 * 0.75 =
  // 0.625, where a logarithmic scale would give 0.5.
  EXPECT_FLOAT_EQ(contrast.reverseTransformedValue(Value(-0.5f)).toFloat(), 0.625f);
  // Nothing, or a value that is not a number such as an array, gives nil and not a made-up number.
  EXPECT_TRUE(contrast.transformedValue(Value()).isNil());
  EXPECT_TRUE(contrast.transformedValue(Value(makeArray({1}))).isNil());
  EXPECT_FLOAT_EQ(ZVImageCorrectionHighlightValueTransformer().transformedValue(Value(0.25f)).toFloat(), 0.75f);
  EXPECT_FLOAT_EQ(ZVImageCorrectionNoiseValueTransformer().reverseTransformedValue(Value(0.5f)).toFloat(), 0.05f);
  EXPECT_FLOAT_EQ(ZVImageCorrectionSaturationValueTransformer().transformedValue(Value(3.0f)).toFloat(), 2.0f);
}

// A photograph corrected and toned sepia, written to PNG for a look; the checks are
// pixels: warm tones and an exposure that brightens.
TEST(ZVImageCorrectionProcessorPhotoTest, PhotoThroughCorrectionAndSepia) {
  // This test doesn't use the fixture, so it has to register the kit itself.
  ZVRegisterImageFilterKit();
  QDir photos(QStringLiteral("/work/shared/photos"));
  const QStringList files = photos.entryList({QStringLiteral("*.jpg"), QStringLiteral("*.JPG"), QStringLiteral("*.png")});
  // The photographs are not needed for the suite to pass: without them the test is skipped, not
  // failed.
  if (files.isEmpty()) GTEST_SKIP() << "no photographs here";
  QImage photo(photos.filePath(files.first()));
  ASSERT_FALSE(photo.isNull());
  auto source = imageByResizingToSize(filterImageFromBitmap(BitmapImage::create(photo).get()), {800, 800}, true);
  Ref<ZVImageCorrectionProcessor> processor(new ZVImageCorrectionProcessor());
  processor->setExposure(0.5);
  auto sepia = Filter::filterWithName(QStringLiteral("CISepiaTone"));
  // The correction runs first and its result feeds the sepia filter, so the exposure acts on the
  // original colours.
  sepia->setInputImage(processor->processImage(source));
  auto out = ZVImageOfFilterImage(sepia->outputImage());
  ASSERT_TRUE(out);
  auto bitmap = bitmapFromFilterImage(sepia->outputImage(), FilterContext());
  const QString path = QDir::temp().filePath(QStringLiteral("vignora-sepia.png"));
  bitmap->image().save(path);
  const QImage result = bitmap->image();
  // The resized source is rendered, not the file as loaded, so that the same x and y mean the same
  // spot in both pictures.
  const QImage before = bitmapFromFilterImage(source, FilterContext())->image();
  int warm = 0, brighter = 0, samples = 0;
  // The samples lie on a coarse grid that starts 5 pixels in from the edge. For 800 rows the step
  // is 800 / 7 = 114, which gives the seven rows 5, 119 and so on to 689.
  for (int y = 5; y < result.height(); y += result.height() / 7)
    for (int x = 5; x < result.width(); x += result.width() / 7) {
      const QRgb c = result.pixel(x, y), o = before.pixel(x, y);
      // Equal channels count as warm, since black and white have no tint after toning.
      warm += qRed(c) >= qGreen(c) && qGreen(c) >= qBlue(c);
      // Sepia itself shifts the grey value a little, so a sample may be up to two levels darker
      // and still count as brighter.
      brighter += qGray(c) + 2 >= qGray(o);
      ++samples;
    }
  EXPECT_EQ(warm, samples);
  // Nine samples in ten have to hold, rounded down: 44 of 49. Warmth is asked of every sample, but
  // brightness may fail at a few.
  EXPECT_GE(brighter, samples * 9 / 10);
}

}  // namespace
}  // namespace vg
