/*
 * Renders one path node into small off-screen bitmaps and reads single pixels back to check which
 * handles appear for each node type and selection state. The node and both control points share
 * row 20, 20 units apart, so each 7-unit handle can be sampled alone at its centre.
 */
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicEditing/PathNodeDrawing.h"
#include "Dozoruzidov/ZVDarevEro/Model/PathNode.h"
#include "Platform/Graphics/BitmapContext.h"

using namespace vg;

TEST(PathNodeDrawing, HandleSizeFollowsTheZoom) {
  // The size is divided by the scale: 7 / 2 = 3.5. At scale 1 the rectangle is centred on the
  // point, so it starts at 10 - 3.5 = 6.5.
  EXPECT_EQ(pathNodeHandleSizeWithScale(2), (Size{3.5, 3.5}));
  EXPECT_EQ(pathNodeHandleRectAtPoint({10, 10}, 1), (Rect{{6.5, 6.5}, {7, 7}}));
}

TEST(PathNodeDrawing, HandlesByTypeAndSelection) {
  Ref<MutablePathNode> node = MutablePathNode::nodeWithPoint({30, 20});
  node->setControlPoint1({10, 20});
  node->setControlPoint2({50, 20});
  // Holds the node by reference, so a later setType shows in the next draw; a fresh bitmap per
  // call keeps earlier pixels out.
  auto draw = [&](bool selected) {
    Ref<BitmapContext> bitmap = BitmapContext::create(60, 40);
    CurrentGraphicsContextScope scope(bitmap.get());
    drawWithScale(*node, 1, selected);
    EXPECT_EQ(bitmap->lineWidth(), 1.0);  // restored
    return bitmap;
  };

  Ref<BitmapContext> plain = draw(false);
  EXPECT_EQ(plain->pixelAt(30, 20), (PremultipliedPixel{255, 0, 0, 255}));  // red, unselected
  EXPECT_EQ(plain->pixelAt(10, 20).alpha, 0);                               // corner: no handles

  node->setType(PathNodeSemiCurveIn);
  EXPECT_EQ(draw(false)->pixelAt(10, 20).alpha, 0);  // handles only when selected
  Ref<BitmapContext> selected = draw(true);
  EXPECT_EQ(selected->pixelAt(30, 20), (PremultipliedPixel{255, 255, 255, 255}));  // white, selected
  EXPECT_EQ(selected->pixelAt(10, 20), (PremultipliedPixel{255, 255, 255, 255}));  // control point 1 in use
  EXPECT_GT(selected->pixelAt(20, 20).alpha, 0);                                  // its grey line
  EXPECT_EQ(selected->pixelAt(50, 20).alpha, 0);                                  // control point 2 unused

  node->setType(PathNodeFullCurve);
  EXPECT_EQ(draw(true)->pixelAt(50, 20), (PremultipliedPixel{255, 255, 255, 255}));
}
