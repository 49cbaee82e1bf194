#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <atomic>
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
  void SetUp() override { ZVRegisterImageFilterKit(); }
  static Ref<FilterImage> photo() {
    return test::makeImage({0, 0, 32, 24}, [](int x, int y, float* p) {
      p[0] = x / 31.0f, p[1] = y / 23.0f, p[2] = (x + y) / 53.0f, p[3] = 1;
    });
  }
};

TEST_F(ZVImageCorrectionProcessorTest, UnfilteredProcessorAnswersItsInputWithoutAGraph) {
  Ref<ZVImageCorrectionProcessor> p(new ZVImageCorrectionProcessor());
  auto image = photo();
  EXPECT_FALSE(p->isFiltered());
  p->setContrast(1.5);
  EXPECT_TRUE(p->isFiltered());
  p->setContrast(1.0);
  EXPECT_FALSE(p->isFiltered());
  EXPECT_EQ(p->processImage(image).get(), image.get());
  EXPECT_FALSE(p->hasGraph());
  EXPECT_FALSE(p->processImage(nullptr));
}

TEST_F(ZVImageCorrectionProcessorTest, TemperatureAndTintSetTheNeutralVectors) {
  Ref<ZVImageCorrectionProcessor> p(new ZVImageCorrectionProcessor());
  p->setTemperature(1);
  p->setTint(-2);
  ASSERT_TRUE(p->processImage(photo()));
  auto* neutral = p->graphValueForKey(QStringLiteral("neutralTemperature")).as<FilterVector>();
  auto* target = p->graphValueForKey(QStringLiteral("targetNeutralTemperature")).as<FilterVector>();
  ASSERT_TRUE(neutral && target);
  EXPECT_EQ(neutral->values(), (std::vector<double>{5750, 50}));
  EXPECT_EQ(target->values(), (std::vector<double>{6500, 0}));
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
  for (const auto& node : graph->subNodes())
    nodes << (node->name().isEmpty() ? node->objectClass().name() : node->name());
  for (const auto& input : graph->inputs()) published << input->name();
  EXPECT_EQ(nodes, QStringLiteral("ZGKGraphIONode ZVCIAutoEnhance ZVCILevels CIExposureAdjust CIColorControls "
                                  "CIHighlightShadowAdjust CINoiseReduction CIAffineClamp CIGaussianBlur "
                                  "ZGKCropToOtherImageNode CITemperatureAndTint")
                       .split(u' '));
  EXPECT_EQ(published, QStringLiteral("enhance blackLevel grayLevel whiteLevel exposure contrast saturation brightness "
                                      "highlights shadows denoise sharpness blur neutralTemperature "
                                      "targetNeutralTemperature inputImage")
                           .split(u' '));
  ASSERT_EQ(graph->outputs().size(), 1u);
  EXPECT_EQ(graph->outputs().front()->name(), QStringLiteral("outputImage"));
  EXPECT_DOUBLE_EQ(p->graphValueForKey(QStringLiteral("exposure")).toDouble(), 0.5);
  // The settings stay on the graph; the picture does not.
  EXPECT_FALSE(p->graphValueForKey(QStringLiteral("inputImage")).asRef<FilterImage>());
  for (const auto& node : graph->subNodes()) {
    auto* filterNode = dynamic_cast<ZGKCIFilterNode*>(node.get());
    EXPECT_TRUE(!filterNode || !filterNode->filter()->inputImage()) << filterNode->filterName().toStdString();
  }
}

TEST_F(ZVImageCorrectionProcessorTest, EnhanceAloneRunsEveryNodeAtIdentity) {
  Ref<ZVImageCorrectionProcessor> p(new ZVImageCorrectionProcessor());
  p->setEnhance(true);
  // Black and white bands: the picture uses its full range, so enhancement changes nothing.
  auto image = test::makeImage({0, 0, 32, 24}, [](int x, int y, float* p) {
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
      EXPECT_EQ(pixelOf(*a, x, y).r, pixelOf(*b, x, y).r);
      EXPECT_EQ(pixelOf(*a, x, y).b, pixelOf(*b, x, y).b);
    }
}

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
  EXPECT_NE(pixelOf(*pixels, 16, 12).r, pixelOf(*FilterContext().render(image), 16, 12).r);
  EXPECT_FLOAT_EQ(pixelOf(*pixels, 0, 0).a, 1.0f);  // the clamp keeps the blurred edges opaque
}

TEST_F(ZVImageCorrectionProcessorTest, RendersFromASnapshotWhileSettingsChange) {
  Ref<ZVImageCorrectionProcessor> p(new ZVImageCorrectionProcessor());
  p->setExposure(1);
  std::atomic<bool> done{false};
  std::thread editor([&] {
    for (int i = 0; i < 200; ++i) p->setExposure(i % 2 ? 1.0 : 0.5), p->setBlur(i % 3);
    done = true;
  });
  auto image = photo();
  int rendered = 0;
  while (!done || rendered == 0) {
    ASSERT_TRUE(FilterContext().render(p->processImage(image)));
    ++rendered;
  }
  editor.join();
}

TEST_F(ZVImageCorrectionProcessorTest, DelegateHearsTheChangeFanOutInOrder) {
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
  EXPECT_EQ(recorder.calls, (QStringList{"will correctedImage", "will isFiltered", "will exposure", "did exposure",
                                         "did isFiltered", "did correctedImage"}));
  p->setDelegate(nullptr);
}

TEST_F(ZVImageCorrectionProcessorTest, CodingAndCopying) {
  Ref<ZVImageCorrectionProcessor> p(new ZVImageCorrectionProcessor());
  p->setExposure(0.75), p->setContrast(2), p->setSaturation(0.2), p->setBrightness(0.1), p->setHighlights(0.5);
  p->setShadows(0.3), p->setSharpness(1), p->setDenoise(0.05), p->setBlur(3), p->setTemperature(-1), p->setTint(2);
  p->setBlackLevel(0.1), p->setGrayLevel(0.4), p->setWhiteLevel(0.9), p->setEnhance(true);
  auto image = photo();
  p->setUncorrectedImage(image);
  auto copy = Value(p->copy()).asRef<ZVImageCorrectionProcessor>();
  ASSERT_TRUE(copy);
  for (const auto& [key, value] : ZVImageCorrectionProcessor::defaultValues())
    EXPECT_EQ(copy->valueForKey(key), p->valueForKey(key)) << key.toStdString();
  EXPECT_EQ(copy->uncorrectedImage().get(), image.get());
  EXPECT_FALSE(copy->delegate());

  // An archive that holds only "exposure" decodes with every other setting at its default.
  Value archive = KeyedArchiver::archivedRootObject(Value(p));
  ArrayPtr objects = archive.dictionary()->get(QStringLiteral("$objects")).array();
  for (Value& entry : *objects)
    if (DictionaryPtr d = entry.dictionary(); d && d->contains(QStringLiteral("exposure")))
      for (const QString& key : d->keys())
        if (key != QStringLiteral("exposure") && !key.startsWith(u'$')) d->remove(key);
  auto decoded = KeyedUnarchiver::unarchivedRootObject(archive).asRef<ZVImageCorrectionProcessor>();
  ASSERT_TRUE(decoded);
  EXPECT_DOUBLE_EQ(decoded->exposure(), 0.75);
  EXPECT_DOUBLE_EQ(decoded->contrast(), 1.0);
  EXPECT_DOUBLE_EQ(decoded->grayLevel(), 0.5);
  EXPECT_FALSE(decoded->enhance());
}

TEST(ZVImageCorrectionValueTransformerTest, Mappings) {
  ZVImageCorrectionContrastValueTransformer contrast;
  struct Case {
    float in, out;
  } forward[] = {{0.25f, -1}, {4, 1}, {1, 0}};
  for (auto c : forward) EXPECT_FLOAT_EQ(contrast.transformedValue(Value(c.in)).toFloat(), c.out);
  EXPECT_FLOAT_EQ(contrast.reverseTransformedValue(Value(-0.5f)).toFloat(), 0.625f);
  EXPECT_TRUE(contrast.transformedValue(Value()).isNil());
  EXPECT_TRUE(contrast.transformedValue(Value(makeArray({1}))).isNil());
  EXPECT_FLOAT_EQ(ZVImageCorrectionHighlightValueTransformer().transformedValue(Value(0.25f)).toFloat(), 0.75f);
  EXPECT_FLOAT_EQ(ZVImageCorrectionNoiseValueTransformer().reverseTransformedValue(Value(0.5f)).toFloat(), 0.05f);
  EXPECT_FLOAT_EQ(ZVImageCorrectionSaturationValueTransformer().transformedValue(Value(3.0f)).toFloat(), 2.0f);
}

// A photograph corrected and toned sepia, written to PNG for a look; the checks are
// pixels: warm tones and an exposure that brightens.
TEST(ZVImageCorrectionProcessorPhotoTest, PhotoThroughCorrectionAndSepia) {
  ZVRegisterImageFilterKit();
  QDir photos(QStringLiteral("/work/shared/photos"));
  const QStringList files = photos.entryList({QStringLiteral("*.jpg"), QStringLiteral("*.JPG"), QStringLiteral("*.png")});
  if (files.isEmpty()) GTEST_SKIP() << "no photographs here";
  QImage photo(photos.filePath(files.first()));
  ASSERT_FALSE(photo.isNull());
  auto source = imageByResizingToSize(filterImageFromBitmap(BitmapImage::create(photo).get()), {800, 800}, true);
  Ref<ZVImageCorrectionProcessor> processor(new ZVImageCorrectionProcessor());
  processor->setExposure(0.5);
  auto sepia = Filter::filterWithName(QStringLiteral("CISepiaTone"));
  sepia->setInputImage(processor->processImage(source));
  auto out = ZVImageOfFilterImage(sepia->outputImage());
  ASSERT_TRUE(out);
  auto bitmap = bitmapFromFilterImage(sepia->outputImage(), FilterContext());
  const QString path = QDir::temp().filePath(QStringLiteral("vignora-sepia.png"));
  bitmap->image().save(path);
  const QImage result = bitmap->image();
  const QImage before = bitmapFromFilterImage(source, FilterContext())->image();
  int warm = 0, brighter = 0, samples = 0;
  for (int y = 5; y < result.height(); y += result.height() / 7)
    for (int x = 5; x < result.width(); x += result.width() / 7) {
      const QRgb c = result.pixel(x, y), o = before.pixel(x, y);
      warm += qRed(c) >= qGreen(c) && qGreen(c) >= qBlue(c);
      brighter += qGray(c) + 2 >= qGray(o);
      ++samples;
    }
  EXPECT_EQ(warm, samples);
  EXPECT_GE(brighter, samples * 9 / 10);
}

}  // namespace
}  // namespace vg
