/*
 * Draws the pictures in the stroke pop-ups by rendering a real line Shape once for each item. An
 * update function builds one shape to fit the button, writes the item's tag into a style key,
 * draws the shape into a fresh bitmap and puts the picture in place of the title. A tag is
 * therefore both the menu choice and the style value. The button must have its final width
 * beforehand, since the pictures are measured from its frame.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ZCKStokePreview.h"

#include <cmath>

#include "Dozoruzidov/ZVDarevEro/Model/Elements/Shape.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleDefaults.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/BitmapImage.h"
#include "Platform/UI/Controls/PopUpButton.h"
#include "Platform/UI/Images/RasterImage.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Menus/MenuItem.h"

namespace vg {

namespace {

constexpr int32_t UserPathShapeType = 99;
constexpr double PreviewHeight = 15;

Ref<PopUpButton> popUpWithItems(std::initializer_list<std::pair<int, const char*>> items) {
  Ref<PopUpButton> button = PopUpButton::create(makeRect(0, 0, 130, 24));
  for (const auto& [tag, title] : items) {
    button->addItemWithTitle(Bundle::localizedString(QString::fromUtf8(title)));
    // The item just added is the last one, so its tag is set through the last index.
    button->itemAtIndex(button->numberOfItems() - 1)->setTag(tag);
  }
  return button;
}

// A line shape of the default shape style from `from` to `to`, `size` large.
Ref<Shape> lineShape(Size size, Point from, Point to) {
  Ref<StyleDef> style = defaultStyleForType(Shape::staticClass().name());
  Ref<Shape> shape = Shape::createWithSizeStyleType(size, style.get(), UserPathShapeType);
  Ref<ZVBezierPath> line = ZVBezierPath::bezierPath();
  line->moveToPoint(from);
  line->lineToPoint(to);
  shape->replacePath(line.get());
  return shape;
}

Ref<RasterImage> drawShape(Shape& shape, int width, ComicDrawingContext& context) {
  // A button less than 31 points wide gives a width of 0 or below; the bitmap is then made 1 wide.
  // The same clamp sets the size of the image below.
  Ref<BitmapContext> bitmap = BitmapContext::create(std::max(width, 1), int(PreviewHeight));
  if (!bitmap) return nullptr;
  shape.drawWithContext(*bitmap, context);
  Ref<BitmapImage> image = bitmap->makeImage();
  return image ? RasterImage::createWithBitmap(image.get(), {double(std::max(width, 1)), PreviewHeight}) : nullptr;
}

// A button 130 wide gets pictures 100 wide, and one 70 wide gets pictures 40 wide.
int previewWidth(const PopUpButton& button) { return int(std::trunc(button.frame().size.width - 30)); }

void updateEndpointPreview(PopUpButton& button, ComicDrawingContext& context, const QString& key, const QString& otherKey) {
  const int w = previewWidth(button);
  // The line stops 5 short of both edges, which leaves room for the end point's mark. With a
  // picture 40 wide it runs from x 5 to x 35, at height 7.5.
  Ref<Shape> shape = lineShape({double(w - 10), PreviewHeight}, {5, PreviewHeight / 2}, {double(w - 5), PreviewHeight / 2});
  shape->setValueForKey(Value(1.75f), StyleStrokeWidth);
  shape->setValueForKey(Value(int64_t(1)), StyleStrokeType);
  // The opposite end is held at 0, None, so each picture shows only the end this menu sets.
  shape->setValueForKey(Value(int64_t(0)), otherKey);
  for (int i = 0; i < button.numberOfItems(); ++i) {
    MenuItem* item = button.itemAtIndex(i);
    shape->setValueForKey(Value(int64_t(item->tag())), key);
    item->setImage(drawShape(*shape, w, context).get());
    item->setTitle(QString());
  }
  // The button displays its selected item, so it has to be refreshed once the items have changed.
  button.synchronizeTitlesAndSelectedItem();
}

}  // namespace

Ref<PopUpButton> makeStrokeTypePopUpButton() {
  return popUpWithItems({{1, "Solid"}, {101, "Dashed"}, {102, "Dotted"}, {103, "Dash Dot"}, {104, "Round Dots"}, {201, "Brush"}});
}

Ref<PopUpButton> makeEndpointPopUpButton() {
  // Tag 0 must remain None: updateEndpointPreview writes 0 to switch the opposite end off.
  return popUpWithItems({{0, "None"}, {1, "Arrow"}, {2, "Open Arrow"}, {3, "Barbed Arrow"}, {4, "Circle"}, {5, "Diamond"},
                         {6, "Square"}, {7, "Triangle"}, {8, "Bar"}});
}

void updateStrokingPreviewWithContext(PopUpButton& button, ComicDrawingContext& context) {
  const int w = previewWidth(button);
  Ref<Shape> shape = lineShape({double(w), PreviewHeight}, {0, PreviewHeight / 2}, {double(w), PreviewHeight / 2});
  for (int i = 0; i < button.numberOfItems(); ++i) {
    MenuItem* item = button.itemAtIndex(i);
    // Skipping comes before any write, so -1 never reaches the shape's stroke type.
    if (item->tag() == -1) continue;
    shape->setValueForKey(Value(int64_t(item->tag())), StyleStrokeType);
    // Types from 201 up are drawn thicker: Dashed, 101, gets a width of 3 and Brush, 201, gets
    // 7.5.
    shape->setValueForKey(Value(item->tag() < 201 ? 3.0f : 7.5f), StyleStrokeWidth);
    item->setImage(drawShape(*shape, w, context).get());
    item->setTitle(QString());
  }
  button.synchronizeTitlesAndSelectedItem();
}

void updateLeftEndpointPreviewWithContext(PopUpButton& button, ComicDrawingContext& context) {
  updateEndpointPreview(button, context, StyleStrokeLeftEndPoint, StyleStrokeRightEndPoint);
}

void updateRightEndpointPreviewWithContext(PopUpButton& button, ComicDrawingContext& context) {
  updateEndpointPreview(button, context, StyleStrokeRightEndPoint, StyleStrokeLeftEndPoint);
}

}  // namespace vg
