/*
 * Shows a fixed table of shapes in a scrolling grid, from which the user drags a shape out as a
 * copy. The position of an item is the index into the table: it picks the picture shown, and at
 * the start of a drag the type written to the pasteboard as a shape fragment. loadView makes the
 * grid, and viewDidLoad then registers the item factory and loads the data.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ImagesTab/ZCKShapesViewController.h"

#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Pasteboard/ZCKShapeFragment.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ImagesTab/ZCKStampsViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ImagesTab/DragSourceGrid.h"
#include "Platform/UI/Containers/ScrollView.h"
#include "Platform/UI/Controls/ImageView.h"
#include "Platform/UI/Images/RasterImage.h"
#include "Platform/UI/Images/SymbolImages.h"

namespace vg {

VG_DEFINE_CLASS(ZCKShapeCollectionViewItem)
VG_DEFINE_CLASS(ZCKShapesViewController)

namespace {

constexpr double Margin = 8, Spacing = 8;

// The type alone does not identify a shape: row 1, a line, and row 8, the rounded rectangle, both
// have type 1. It has to be read together with whether the row is a line.
struct ShapeDefinition {
  const char* imageName;
  int type;
};

// One row per item, in display order. The shape types: 0 square, 1 rounded rectangle,
// 2 oval, 3 triangle, 4 right triangle, 5 arrow, 6 double arrow, 7 diamond, 8 star,
// 9 polygon; for the two lines, the number of arrow heads less one.
constexpr ShapeDefinition sShapeDefinitions[ZCKShapesViewController::ShapeCount] = {
    {"shape-line-singlearrow", 0}, {"shape-line-doublearrow", 1}, {"shape-arrow", 5},        {"shape-diamond", 7},
    {"shape-doublearrow", 6},      {"shape-oval", 2},             {"shape-polygon", 9},      {"shape-righttriangle", 4},
    {"shape-roundedrect", 1},      {"shape-square", 0},           {"shape-star", 8},         {"shape-triangle", 3},
};

}  // namespace

void ZCKShapeCollectionViewItem::loadView() {
  m_shapeImageView = ImageView::create({{0, 0}, {Side, Side}});
  // Pictures larger than the item are shrunk in proportion; smaller ones keep their size.
  m_shapeImageView->setImageScaling(ImageScaling::ProportionallyDown);
  setView(m_shapeImageView.get());
}

QString ZCKShapesViewController::imageNameForIndex(size_t index) {
  // A negative item number converted to size_t becomes huge, so this one comparison covers both
  // ends of the range.
  return index < size_t(ShapeCount) ? QString::fromLatin1(sShapeDefinitions[index].imageName) : QString();
}

int ZCKShapesViewController::shapeTypeForIndex(size_t index) {
  // -1 cannot be mistaken for a type, as those in the table start at 0.
  return index < size_t(ShapeCount) ? sShapeDefinitions[index].type : -1;
}

void ZCKShapesViewController::loadView() {
  const Rect frame{{0, 0}, {260, 400}};
  Ref<ScrollView> scroll = ScrollView::create(frame);
  scroll->setHasVerticalScroller(true);
  scroll->setAutoresizingMask(ViewWidthSizable | ViewHeightSizable);
  m_shapesCollectionView = CollectionView::create(frame);
  // Only the width follows the scroll view; the height is left out because the grid scrolls
  // vertically.
  m_shapesCollectionView->setAutoresizingMask(ViewWidthSizable);
  scroll->setDocumentView(m_shapesCollectionView.get());
  m_scrollView = scroll;
  setView(scroll.get());
}

void ZCKShapesViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  // The grid must exist by now, as it is passed by reference. The identifier has to be the one
  // itemForIndexPath asks for, or no item can be made.
  setUpDragSourceGrid(*m_shapesCollectionView, ItemIdentifier, [] { return make<ZCKShapeCollectionViewItem>(); },
                      ZCKShapeCollectionViewItem::Side, Margin, Spacing, this);
}

Ref<CollectionViewItem> ZCKShapesViewController::itemForIndexPath(CollectionView& view, ItemIndexPath path) {
  Ref<CollectionViewItem> item = view.makeItemWithIdentifier(ItemIdentifier, path);
  if (auto* shape = dynamic_cast<ZCKShapeCollectionViewItem*>(item.get()); shape && shape->shapeImageView())
    // A picture missing from the resources shows an empty item.
    shape->shapeImageView()->setImage(imageNamed(imageNameForIndex(size_t(path.item)), ZCKShapeCollectionViewItem::Side).get());
  return item;
}

bool ZCKShapesViewController::writeItemsToPasteboard(CollectionView&, const ItemIndexPathSet& paths, Pasteboard& pasteboard) {
  if (paths.empty()) return false;
  // One shape is written per drag, the first in the set. Index 1, for example, passes type 1 along
  // with its count and line flag, which mark it as a line with two arrow heads.
  const size_t index = size_t(paths.begin()->item);
  if (index >= size_t(ShapeCount)) return false;
  Ref<ZCKShapeFragment> fragment =
      ZCKShapeFragment::initWithTypeCountIsLine(shapeTypeForIndex(index), countForIndex(index), isLineForIndex(index));
  return fragment->writeToPasteboard(pasteboard);
}

Ref<RasterImage> ZCKShapesViewController::draggingImageForItems(CollectionView& view, const ItemIndexPathSet& paths,
                                                                Event&, Point* hotSpot) {
  // The picture under the pointer is that of the first item too, so it matches the shape that was
  // written.
  return draggingImageOfFirstItem(view, paths, hotSpot);
}

}  // namespace vg
