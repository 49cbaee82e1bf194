#include <gtest/gtest.h>

#include "../../../Platform/Imaging/ImagingTestSupport.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/Segmentation/ZVCISegmentationFilters.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/ZVImageFilterKitRegistration.h"
#include "Platform/Foundation/Class.h"
#include "StylisingTestSupport.h"

namespace vg {
namespace {

using test::pixelOf;

// A model answering a fixed 513 x 513 map: a person (15) in the left half of the rows
// top first, an aeroplane (1) in the top-right quarter, a bicycle (2) below it.
class FakeSegmenter : public ZVSegmenter {
 public:
  std::optional<ZVSegmentationMap> segment(const PixelBuffer&) override {
    ++calls;
    ZVSegmentationMap map{513, 513, std::vector<int32_t>(513 * 513, 0)};
    for (int y = 0; y < 513; ++y)
      for (int x = 0; x < 513; ++x) {
        if (y < 64 || y >= 449) continue;  // letterbox of a 4:3 picture
        map.classes[size_t(y) * 513 + size_t(x)] = x < 256 ? 15 : (y < 256 ? 1 : 2);
      }
    return map;
  }
  int calls = 0;
};

class SegmentationFilters : public ::testing::Test {
 protected:
  void SetUp() override {
    ZVRegisterImageFilterKit();
    fake = std::make_shared<FakeSegmenter>();
    ZVSetSegmenter(fake);
  }
  void TearDown() override { ZVSetSegmenter(nullptr); }
  std::shared_ptr<FakeSegmenter> fake;
  Ref<FilterImage> picture = test::makeSolid({0, 0, 400, 300}, 0.3f, 0.6f, 0.9f);  // 4:3
};

Ref<Filter> segmentation(const Ref<FilterImage>& image, std::initializer_list<std::pair<QString, Value>> inputs) {
  Ref<Filter> f = Filter::filterWithName(QStringLiteral("ZVCIDeepSegmentationFilter"));
  f->setInputImage(image);
  for (const auto& [k, v] : inputs) f->setValueForKey(v, k);
  return f;
}

TEST_F(SegmentationFilters, CropsToThePictureAndSelectsClasses) {
  // Type 15 without colours: white people, clear elsewhere, on the 4:3 part in whole pixels.
  Ref<Filter> f = segmentation(picture, {{QStringLiteral("inputType"), Value(int64_t(15))},
                                         {QStringLiteral("inputUseColors"), false}});
  Ref<FilterImage> out = f->outputImage();
  ASSERT_TRUE(out);
  EXPECT_EQ(out->extent(), makeRect(0, 0, 513, 385));
  auto pixels = FilterContext().render(out);
  ASSERT_TRUE(pixels);
  auto person = pixelOf(*pixels, 10, 200), plane = pixelOf(*pixels, 400, 300);
  EXPECT_EQ(person.r, 1.0f);
  EXPECT_EQ(person.a, 1.0f);
  EXPECT_EQ(plane.a, 0.0f);

  // Defaults: every class but the background in its colour (person 192, 128, 127).
  Ref<Filter> coloured = segmentation(picture, {});
  auto all = FilterContext().render(coloured->outputImage());
  ASSERT_TRUE(all);
  EXPECT_NEAR(pixelOf(*all, 10, 200).r, 192 / 255.0, 1e-6);
  EXPECT_NEAR(pixelOf(*all, 10, 200).b, 127 / 255.0, 1e-6);
  EXPECT_NEAR(pixelOf(*all, 400, 300).r, 128 / 255.0, 1e-6);  // aeroplane, top right

  // A types mask of 6 (aeroplane and bicycle) wins over the type.
  Ref<Filter> masked = segmentation(picture, {{QStringLiteral("inputType"), Value(int64_t(15))},
                                              {QStringLiteral("inputTypesMask"), Value(int64_t(6))}});
  auto m = FilterContext().render(masked->outputImage());
  ASSERT_TRUE(m);
  EXPECT_EQ(pixelOf(*m, 10, 200).a, 0.0f);
  EXPECT_EQ(pixelOf(*m, 400, 300).a, 1.0f);
  EXPECT_EQ(pixelOf(*m, 400, 50).a, 1.0f);
}

TEST_F(SegmentationFilters, CachesUntilAnInputChanges) {
  Ref<Filter> f = segmentation(picture, {});
  auto* seg = dynamic_cast<ZVCIDeepSegmentationFilter*>(f.get());
  ASSERT_TRUE(seg);
  Ref<FilterImage> first = f->outputImage();
  EXPECT_EQ(f->outputImage().get(), first.get());
  EXPECT_EQ(fake->calls, 1);
  f->setValueForKey(false, QStringLiteral("inputUseColors"));
  ASSERT_TRUE(f->outputImage());
  EXPECT_EQ(fake->calls, 2);
}

TEST_F(SegmentationFilters, KeepOnlyHumansAndTheModelFilter) {
  Ref<Filter> keep = Filter::filterWithName(QStringLiteral("ZVCIKeepOnlyHumansFilter"));
  ASSERT_TRUE(keep);
  keep->setInputImage(picture);
  keep->setValueForKey(Value(test::makeSolid({0, 0, 400, 300}, 1, 0, 0)), QStringLiteral("inputBackground"));
  auto out = FilterContext().render(keep->outputImage());
  ASSERT_TRUE(out);
  EXPECT_NEAR(pixelOf(*out, 20, 150).b, 0.9f, 1e-3);  // the person keeps the picture
  EXPECT_NEAR(pixelOf(*out, 380, 150).r, 1.0f, 1e-3);  // elsewhere the background
  EXPECT_EQ(out->rect(), (PixelRect{0, 0, 400, 300}));
  // Across the mask's soft edge the picture and the background share each pixel: with
  // k the mask, blue is 0.9 k and red 0.3 k + (1 - k), fully opaque.
  bool sawEdge = false;
  for (int x = 196; x < 204; ++x) {
    const auto p = pixelOf(*out, x, 150);
    const float k = p.b / 0.9f;
    sawEdge |= k > 0.01f && k < 0.99f;
    EXPECT_NEAR(p.r, 0.3f * k + (1 - k), 1e-5) << x;
    EXPECT_NEAR(p.a, 1.0f, 1e-6) << x;
  }
  EXPECT_TRUE(sawEdge);

  Ref<Filter> model = Filter::filterWithName(QStringLiteral("ZVCICoreMLModel"));
  ASSERT_TRUE(model);
  model->setInputImage(picture);
  for (const char* path : {"NoSuchModel.mlmodelc", "/etc/passwd", "../../outside.mlmodelc", ""}) {
    model->setValueForKey(QString::fromLatin1(path), QStringLiteral("inputModelPath"));
    EXPECT_EQ(model->outputImage().get(), picture.get()) << path;
  }
}

// The classical segmenter answers a scale-fit map for any picture, finding no one in a
// plain one.
TEST(ClassicalSegmenter, PlainPictureIsBackground) {
  auto picture = test::makeSolid({0, 0, 200, 100}, 0.5f, 0.5f, 0.5f);
  auto pixels = FilterContext().render(picture);
  auto map = ZVClassicalSegmenter()->segment(*pixels);
  ASSERT_TRUE(map);
  EXPECT_EQ(map->width, 513);
  EXPECT_EQ(map->height, 513);
  EXPECT_EQ(std::count(map->classes.begin(), map->classes.end(), ZVSegmentationPersonClass), 0);
}

}  // namespace
}  // namespace vg
