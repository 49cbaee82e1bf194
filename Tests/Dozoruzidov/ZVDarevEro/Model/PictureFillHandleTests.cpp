// Picture fills and texture overlays drawn from image handles, the way a document's
// styles hold their pictures.
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVDarevEro/Model/Elements/Shape.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageHandle.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleDefaults.h"
#include "DrawingTestSupport.h"
#include "PictureTestSupport.h"

using namespace vg;
using namespace vg::test;

namespace {

Ref<Shape> filledSquare() {
  auto shape = Shape::createWithSizeStyleType({40, 40}, defaultStyleForType(QStringLiteral("Shape")).get(), Shape::Rectangle);
  shape->setCenter({40, 40});
  setFlatFill(*shape, 1, 1, 0);
  return shape;
}

// The picture (left half red, right half blue) shows in every picture fill: the two
// halves of the square differ; the plain gradient alone would paint them alike.
TEST(PictureFillHandles, EveryPictureFillDrawsTheHandlesPicture) {
  PictureComic fixture;
  Ref<ImageHandle> handle = fixture.picture(QStringLiteral("fill.png"), 20, 20);
  ASSERT_TRUE(handle && handle->image());
  for (int32_t type : {2, 3, 4, 6}) {
    SCOPED_TRACE(type);
    PageCanvas canvas({100, 100}, 1);
    auto shape = filledSquare();
    shape->setValueForKey(Value(type), StyleFillType);
    shape->setValueForKey(Value(handle), StyleFillImageHandle);
    shape->setValueForKey(Value(2), StyleFillImageMode);  // stretched over the square
    canvas.draw(*shape);
    EXPECT_NE(canvas.at(28, 40), canvas.at(52, 40));
    if (type == 2) {
      EXPECT_TRUE(near(canvas.at(28, 40), pixel(255, 0, 0)));
      EXPECT_TRUE(near(canvas.at(52, 40), pixel(0, 0, 255)));
    }
  }
}

TEST(PictureFillHandles, TextureOverlayDrawsTheHandlesPicture) {
  PictureComic fixture;
  Ref<ImageHandle> handle = fixture.picture(QStringLiteral("texture.png"), 20, 20);
  PageCanvas canvas({100, 100}, 1);
  auto shape = filledSquare();
  shape->setValueForKey(Value(true), StyleTextureEnabled);
  shape->setValueForKey(Value(handle), StyleTextureImageHandle);
  shape->setValueForKey(Value(1), StyleTextureBlendMode);  // multiply
  canvas.draw(*shape);
  // Stretched over the square (it stands on no page): yellow times red is red, yellow
  // times blue is black; outside the square nothing is drawn.
  EXPECT_TRUE(near(canvas.at(30, 40), pixel(255, 0, 0)));
  EXPECT_TRUE(near(canvas.at(50, 40), pixel(0, 0, 0)));
  EXPECT_TRUE(near(canvas.at(70, 40), pixel(255, 255, 255)));
}

}  // namespace
