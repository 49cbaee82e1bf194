/*
 * Checks automatic photo correction from face detection to the rendered result. An orientation
 * number, given as an option or carried by the image, decides whether a face stored sideways is
 * found; a found face puts a colour balance ahead of the other adjustments, and without one the
 * list stays as it was. The fixture registers the filters and skips its tests when the sample
 * portrait is missing, while the matrix and bridge tests at the end need no photographs.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTransform>

#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/FilterImage+ZVImage.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/ZVImageFilterKitRegistration.h"
#include "Platform/Graphics/BitmapImage.h"
#include "Platform/Imaging/BuiltinFilters.h"
#include "Platform/Imaging/FaceBalance.h"
#include "Platform/Imaging/FaceDetection.h"
#include "Platform/Imaging/FilterKeys.h"
#include "Stylise/StylisingTestSupport.h"

namespace vg {
namespace {

// File names are appended directly, so the closing slash is needed.
const QString kPhotos = QStringLiteral("/work/shared/photos/");

// The portrait with a cold cast, as stored by a camera held sideways (shown after a
// quarter turn clockwise: orientation 6).
QImage coldPortrait(bool storedSideways) {
  // A missing file gives a null image, which is returned before any pixel is touched.
  QImage image(kPhotos + QStringLiteral("astronaut.png"));
  if (image.isNull()) return image;
  // The loop below reads each row as QRgb values, which needs this 32-bit format.
  image = image.convertToFormat(QImage::Format_RGB32);
  // Grey 100 becomes (80, 92, 132). Blue is capped because qRgb keeps just the low 8 bits: 204
  // would give 256 and wrap round to 0.
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      row[x] = qRgb(int(qRed(row[x]) * 0.8), int(qGreen(row[x]) * 0.92), std::min(255, int(qBlue(row[x]) * 1.2 + 12)));
  }
  return storedSideways ? image.transformed(QTransform().rotate(-90)) : image;
}

// Sets the number alone; the pixels stay in their stored order.
Ref<FilterImage> withOrientation(const Ref<FilterImage>& image, int64_t orientation) {
  return image->imageBySettingProperties(makeDictionary({{kCGImagePropertyOrientation, Value(orientation)}}));
}

QStringList filterNames(const std::vector<Ref<Filter>>& filters) {
  QStringList names;
  for (const auto& f : filters) names << f->name();
  return names;
}

// The same number as in the image property, but under the detector's own key, as
// autoAdjustmentFilters reads it from its options.
DictionaryPtr orientationOption(int64_t orientation) {
  return makeDictionary({{kCIDetectorImageOrientation, Value(orientation)}});
}

class AutoEnhanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Registration has to come before a test asks for ZVCIAutoEnhance by name.
    ZVRegisterImageFilterKit();
    if (QImage(kPhotos + QStringLiteral("astronaut.png")).isNull()) GTEST_SKIP() << "no sample photographs";
  }
};

TEST_F(AutoEnhanceTest, FacesStoredSidewaysAreFoundOnlyWithTheirOrientation) {
  const Ref<FilterImage> sideways = test::imageFromQImage(coldPortrait(true));
  auto pixels = FilterContext().render(sideways);
  ASSERT_TRUE(pixels);
  EXPECT_TRUE(detectFaces(*pixels, 1).empty());
  EXPECT_TRUE(detectFaces(*pixels, 8).empty());  // turned the wrong way: upside down
  const auto faces = detectFaces(*pixels, 6);
  ASSERT_EQ(faces.size(), 1u);
  EXPECT_GT(faces[0].blue, faces[0].green);  // the cast shows on the face

  EXPECT_EQ(filterNames(autoAdjustmentFilters(sideways)).count(QStringLiteral("CIFaceBalance")), 0);
  // The balance has to lead the list, so that later adjustments work on corrected colours.
  EXPECT_EQ(filterNames(autoAdjustmentFilters(sideways, orientationOption(6))).first(), QStringLiteral("CIFaceBalance"));

  // The filter passes the orientation the image carries.
  Ref<Filter> enhance = Filter::filterWithName(QStringLiteral("ZVCIAutoEnhance"));
  // One filter object serves both runs, so the first result is rendered before the input is
  // replaced.
  enhance->setInputImage(sideways);
  auto plain = FilterContext().render(enhance->outputImage());
  enhance->setInputImage(withOrientation(sideways, 6));
  Ref<FilterImage> balancedImage = enhance->outputImage();
  EXPECT_EQ(imageOrientationOf(*balancedImage), 6);  // kept through the filters
  auto balanced = FilterContext().render(balancedImage);
  ASSERT_TRUE(plain && balanced);
  // For looking at: VG_AUTO_ENHANCE_OUT names a folder for the two results.
  const QString out = qEnvironmentVariable("VG_AUTO_ENHANCE_OUT");
  if (!out.isEmpty()) {
    test::savePNG(*plain, out + QStringLiteral("/auto-enhance-without-orientation.png"));
    test::savePNG(*balanced, out + QStringLiteral("/auto-enhance-with-orientation.png"));
  }

  // The face (left middle of the stored picture) loses most of its cold cast, by a small step.
  auto faceChroma = [](const PixelBuffer& b) {
    // Both renders keep the sideways pixels, so each needs orientation 6 here, even the one
    // enhanced without it. at(0) throws if no face is found.
    const DetectedFace face = detectFaces(b, 6).at(0);
    return *faceChromaOf({face});
  };
  const FaceChroma before = faceChroma(*plain), after = faceChroma(*balanced);
  EXPECT_LT(std::abs(after.q), std::abs(before.q));
  // A cold cast lowers I, the orange to blue axis, so the correction has to raise it.
  EXPECT_GT(after.i, before.i);
  EXPECT_LE(after.i - before.i, 2 * FaceBalanceLimit);
}

TEST_F(AutoEnhanceTest, WithoutFacesTheAdjustmentsStayTheLevelsStretch) {
  for (const char* name : {"coffee.png", "rocket.jpg", "chelsea.png"}) {
    SCOPED_TRACE(name);
    const Ref<FilterImage> photo = test::photo(kPhotos + QLatin1String(name), 640);
    ASSERT_TRUE(photo);
    // The list made without an orientation is the reference; no turn of the picture may produce a
    // false face and change it.
    const QStringList plain = filterNames(autoAdjustmentFilters(photo));
    EXPECT_FALSE(plain.contains(QStringLiteral("CIFaceBalance")));
    for (int64_t orientation : {1, 3, 6, 8})
      EXPECT_EQ(filterNames(autoAdjustmentFilters(photo, orientationOption(orientation))), plain);
  }
  // An image already using its full range without faces needs nothing; bad options are ignored.
  auto ramp = test::imageFromQImage([] {
    // Column x has grey level x, so both 0 and 255 occur and there is nothing left to stretch.
    QImage q(256, 8, QImage::Format_RGB32);
    for (int x = 0; x < 256; ++x)
      for (int y = 0; y < 8; ++y) q.setPixel(x, y, qRgb(x, x, x));
    return q;
  }());
  // Orientations run from 1 to 8, so 0 and 9 are out of range; the other two are a string and an
  // empty value.
  for (const Value& bad : {Value(0), Value(9), Value(QStringLiteral("6")), Value()})
    EXPECT_TRUE(autoAdjustmentFilters(ramp, makeDictionary({{kCIDetectorImageOrientation, bad}})).empty());
}

TEST(FaceBalanceTest, MovesFaceChromaTowardSkinKeepingLuma) {
  struct Case {
    FaceChroma face;
    bool corrects;
  };
  for (const Case& c : std::vector<Case>{{{0.20, 0.0}, false},   // already skin
                                         {{0.10, 0.0}, false},   // pale skin
                                         {{-0.05, 0.05}, true},  // cold cast
                                         {{0.6, -0.2}, true},    // strong orange
                                         {{1e9, 0}, true}}) {    // absurd input stays bounded
    SCOPED_TRACE(c.face.i);
    const auto m = faceBalanceMatrix(c.face, 0.5);
    // A face that already looks like skin yields no matrix at all, rather than an identity matrix,
    // so callers must test the result before using it.
    ASSERT_EQ(m.has_value(), c.corrects);
    if (!m) continue;
    for (const auto& rgb : std::vector<std::array<double, 3>>{{0.8, 0.6, 0.5}, {0.1, 0.2, 0.9}, {1, 1, 1}, {0, 0, 0}}) {
      double out[3];
      // The nine numbers are stored row by row: entry 3r + c is the share of input channel c in
      // output channel r.
      for (int r = 0; r < 3; ++r) out[r] = (*m)[3 * r] * rgb[0] + (*m)[3 * r + 1] * rgb[1] + (*m)[3 * r + 2] * rgb[2];
      const double y = 0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2];
      EXPECT_NEAR(0.299 * out[0] + 0.587 * out[1] + 0.114 * out[2], y, 1e-9);
      // Each of I and Q moves at most the limit per unit of luma.
      const double di = (0.596 * (out[0] - rgb[0]) - 0.274 * (out[1] - rgb[1]) - 0.322 * (out[2] - rgb[2]));
      EXPECT_LE(std::abs(di), FaceBalanceLimit * y + 1e-9);
    }
  }
  EXPECT_FALSE(faceBalanceMatrix({0.2, 0.0}, 0.5));
  // Without faces there is no average to take, so the result is empty.
  EXPECT_FALSE(faceChromaOf({}));
  DetectedFace dark;
  dark.bounds = makeRect(0, 0, 0.2, 0.2);
  EXPECT_FALSE(faceChromaOf({dark}));  // too dark to tell
}

TEST(FilterImageBridgeOrientationTest, ZVImagesCarryTheirOrientation) {
  QImage q(4, 2, QImage::Format_RGB32);
  q.fill(qRgb(10, 20, 30));
  Ref<ZVImage> image = ZVImage::createWithCGImage(BitmapImage::create(q).get());
  // 0 stands for an image that carries no orientation.
  EXPECT_EQ(imageOrientationOf(*filterImageWithZVImage(image.get())), 0);
  image->updateOrientation(6);
  // The image is bridged again after the change, and this second result is the one checked.
  Ref<FilterImage> sideways = filterImageWithZVImage(image.get());
  EXPECT_EQ(imageOrientationOf(*sideways), 6);
  // Orientation 6 would show the picture as 2 by 4; the extent stays 4 by 2 because the turn is
  // recorded, not applied.
  EXPECT_EQ(sideways->extent(), makeRect(0, 0, 4, 2));  // the stored pixels
}

}  // namespace
}  // namespace vg
