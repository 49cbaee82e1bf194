// Collection views: 5,000 items in a scroll view make only the visible ones, reuse
// them while scrolling, and keep the selection made by a click through a scroll; the
// delegate sizes the items, supplies the drop-gap marker that a layout subclass places,
// and items are scrolled to the middle, animated, and reloaded one at a time.
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Containers/CollectionView.h"
#include "Platform/UI/Pasteboard/Pasteboard.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {
namespace {

class PageItem : public CollectionViewItem {
 public:
  static inline int selectedShown = 0;
  void setSelected(bool selected) override {
    CollectionViewItem::setSelected(selected);
    if (selected) ++selectedShown;
  }
};

class ThousandsSource : public Object, public CollectionViewDataSource {
 public:
  int count = 5000;
  int numberOfItemsInSection(CollectionView&, int) override { return count; }
  Ref<CollectionViewItem> itemForIndexPath(CollectionView& view, ItemIndexPath path) override {
    Ref<CollectionViewItem> item = view.makeItemWithIdentifier(QStringLiteral("page"), path);
    item->setRepresentedObject(Value(path.item));
    return item;
  }
};

TEST(CollectionViews, FiveThousandItemsMakeOnlyTheVisibleOnesAndKeepTheSelection) {
  Ref<Window> window = Window::create(makeRect(100, 100, 400, 300), WindowStyleTitled);
  Ref<ScrollView> scroll = ScrollView::create(makeRect(0, 0, 400, 300));
  window->contentView()->addSubview(scroll.get());
  Ref<CollectionView> grid = CollectionView::create(makeRect(0, 0, 385, 300));
  grid->registerItemFactory(QStringLiteral("page"), [] {
    auto item = make<PageItem>();
    item->setView(View::create(makeRect(0, 0, 100, 100)).get());
    return Ref<CollectionViewItem>(item);
  });
  auto source = make<ThousandsSource>();
  grid->setDataSource(source.get());
  scroll->setDocumentView(grid.get());
  grid->reloadData();
  window->makeKeyAndOrderFront();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window->widget()));

  EXPECT_EQ(grid->layout().columns(), 3);
  EXPECT_EQ(grid->frame().size.height, grid->layout().contentSize().height);
  const size_t visible = grid->indexPathsForVisibleItems().size();
  EXPECT_GE(visible, 6u);
  EXPECT_LE(visible, 12u);
  EXPECT_EQ(grid->instantiatedItemCount(), int(visible));

  // A click on the second item of the second row (flipped grid: row 1 starts at y 116).
  const Rect f = grid->frameForItemAtIndexPath({0, 4});
  const Point inWindow = grid->convertPointToView(makePoint(f.origin.x + 50, f.origin.y + 50), nullptr);
  QTest::mouseClick(window->widget()->windowHandle(), Qt::LeftButton, {},
                    QPoint(int(inWindow.x), int(300 - inWindow.y)));
  ASSERT_EQ(grid->selectionIndexPaths(), (std::set<ItemIndexPath>{{0, 4}}));
  EXPECT_TRUE(grid->itemAtIndexPath({0, 4})->isSelected());

  // Scroll to the end and back in steps, as a wheel would.
  ClipView* clip = scroll->contentView();
  for (double y = 0; y <= grid->frame().size.height; y += 250) clip->scrollToPoint(makePoint(0, y));
  EXPECT_EQ(grid->itemAtIndexPath({0, 4}), nullptr);
  ASSERT_NE(grid->itemAtIndexPath({0, 4999}), nullptr);
  EXPECT_EQ(grid->itemAtIndexPath({0, 4999})->representedObject().toInt(), 4999);
  PageItem::selectedShown = 0;
  clip->scrollToPoint(makePoint(0, 0));
  EXPECT_LE(grid->instantiatedItemCount(), int(visible) + 3);  // reused, not made again
  EXPECT_EQ(grid->selectionIndexPaths(), (std::set<ItemIndexPath>{{0, 4}}));
  ASSERT_NE(grid->itemAtIndexPath({0, 4}), nullptr);
  EXPECT_TRUE(grid->itemAtIndexPath({0, 4})->isSelected());
  EXPECT_EQ(PageItem::selectedShown, 1);
  EXPECT_FALSE(grid->itemAtIndexPath({0, 3})->isSelected());

  // Fewer items: the selection beyond them goes.
  source->count = 3;
  grid->reloadData();
  EXPECT_TRUE(grid->selectionIndexPaths().empty());
  EXPECT_EQ(grid->indexPathsForVisibleItems().size(), 3u);
  window->close();
}

TEST(CollectionViews, FlowLayoutFindsOnlyTheRowsARectCrosses) {
  CollectionFlowLayout layout;
  layout.itemSize = makeSize(50, 40);
  layout.headerHeight = 20;
  layout.prepare(300, {7, 0, 2});
  EXPECT_EQ(layout.columns(), 5);
  EXPECT_EQ(layout.frameForItem({0, 5}).origin.y, 20 + 8 + 48);
  // The empty middle section keeps its header and insets; the last section starts below.
  EXPECT_EQ(layout.frameForItem({2, 0}).origin.y, layout.frameForHeader(2).origin.y + 28);
  const auto found = layout.itemsInRect(makeRect(0, 0, 300, 30));
  EXPECT_EQ(found.size(), 5u);
  ItemIndexPath hit;
  EXPECT_TRUE(layout.itemAtPoint(makePoint(10, 80), &hit));
  EXPECT_EQ(hit, (ItemIndexPath{0, 5}));
  EXPECT_FALSE(layout.itemAtPoint(makePoint(10, 10), &hit));  // the header
  EXPECT_TRUE(layout.itemsInRect(makeRect(0, -100, 300, 50)).empty());
}

// Items as wide as the view less the insets and half as high; a drop between items is
// marked by the delegate's view, which the layout puts at the left edge, 10 points wide.
class SizingSource : public ThousandsSource, public CollectionViewDelegate {
 public:
  int sized = 0;
  std::vector<Ref<View>> markers;
  std::optional<Size> sizeForItemAtIndexPath(CollectionView& view, ItemIndexPath) override {
    ++sized;
    const double width = view.bounds().size.width - 16;
    return makeSize(width, width / 2);
  }
  Ref<View> viewForSupplementaryElementOfKind(CollectionView&, const QString& kind, ItemIndexPath) override {
    if (kind != CollectionElementKindInterItemGapIndicator) return nullptr;
    markers.push_back(View::create(makeRect(0, 0, 10, 10)));
    return markers.back();
  }
  unsigned validateDrop(CollectionView&, DraggingInfo&, ItemIndexPath*, CollectionDropOperation* op) override {
    *op = CollectionDropOperation::Before;
    return DragOperationCopy;
  }
};

class EdgeGapLayout : public CollectionFlowLayout {
 public:
  Rect frameForInterItemGapBefore(const CollectionView&, ItemIndexPath path) const override {
    return makeRect(0, path.item * 100.0, 10, 3);
  }
};

class AtPoint : public DraggingInfo {
 public:
  Point at;
  Ref<Pasteboard> pasteboard = Pasteboard::withMimeData(nullptr);
  Pasteboard& draggingPasteboard() override { return *pasteboard; }
  Point draggingLocation() const override { return at; }
  unsigned draggingSourceOperationMask() const override { return DragOperationEvery; }
  View* draggingSource() const override { return nullptr; }
};

TEST(CollectionViews, DelegateSizesItemsSuppliesTheGapMarkerAndScrollsToTheMiddle) {
  Ref<Window> window = Window::create(makeRect(100, 100, 200, 300), WindowStyleTitled);
  Ref<ScrollView> scroll = ScrollView::create(makeRect(0, 0, 200, 300));
  window->contentView()->addSubview(scroll.get());
  Ref<CollectionView> grid = CollectionView::create(makeRect(0, 0, 200, 300));
  grid->setCollectionViewLayout(std::make_unique<EdgeGapLayout>());
  grid->registerItemFactory(QStringLiteral("page"), [] {
    auto item = make<PageItem>();
    item->setView(View::create(makeRect(0, 0, 10, 10)).get());
    return Ref<CollectionViewItem>(item);
  });
  auto source = make<SizingSource>();
  source->count = 40;
  grid->setDataSource(source.get());
  grid->setDelegate(source.get());
  scroll->setDocumentView(grid.get());
  grid->reloadData();
  window->makeKeyAndOrderFront();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window->widget()));

  // Sized by the delegate from the view's width: one column of items.
  const double width = scroll->contentView()->bounds().size.width;
  EXPECT_EQ(grid->frameForItemAtIndexPath({0, 0}).size, makeSize(width - 16, (width - 16) / 2));
  EXPECT_EQ(grid->layout().columns(), 1);
  // A narrower view: the items follow without a reload.
  scroll->setFrameSize(makeSize(150, 300));
  grid->invalidateLayout();
  const double narrower = scroll->contentView()->bounds().size.width;
  EXPECT_EQ(grid->frameForItemAtIndexPath({0, 3}).size.width, narrower - 16);
  EXPECT_EQ(grid->itemAtIndexPath({0, 0})->view()->frame().size.width, narrower - 16);

  // The gap marker is the delegate's view, where the layout says; gone when the drag leaves.
  AtPoint drag;
  const Rect third = grid->frameForItemAtIndexPath({0, 2});
  drag.at = grid->convertPointToView(makePoint(20, third.origin.y - 4), nullptr);
  EXPECT_EQ(grid->draggingUpdated(drag), unsigned(DragOperationCopy));
  ASSERT_EQ(source->markers.size(), 1u);
  EXPECT_EQ(grid->gapIndicator(), source->markers[0].get());
  EXPECT_EQ(source->markers[0]->frame(), makeRect(0, 200, 10, 3));
  EXPECT_EQ(source->markers[0]->superview(), grid.get());
  EXPECT_TRUE(!grid->dropIndicator() || grid->dropIndicator()->isHidden());
  grid->draggingExited(&drag);
  EXPECT_EQ(source->markers[0]->superview(), nullptr);
  EXPECT_EQ(grid->gapIndicator(), nullptr);

  // Scrolled so that item 30 sits in the vertical middle, in steps.
  ClipView* clip = scroll->contentView();
  grid->scrollToItem({0, 30}, CollectionScrollPosition::CenteredVertically, true);
  EXPECT_TRUE(grid->isAnimatingScroll());
  EXPECT_EQ(clip->bounds().origin.y, 0);
  ASSERT_TRUE(RunLoop::runUntil([&] { return !grid->isAnimatingScroll(); }, 5000));
  const Rect item = grid->frameForItemAtIndexPath({0, 30});
  EXPECT_NEAR(clip->bounds().origin.y + clip->bounds().size.height / 2, item.origin.y + item.size.height / 2, 1);
  // Near the end the scroll stops at the bottom.
  grid->scrollToItem({0, 39}, CollectionScrollPosition::CenteredVertically, false);
  EXPECT_NEAR(clip->bounds().origin.y + clip->bounds().size.height, grid->frame().size.height, 1);

  // One item reloaded: only it is asked for again.
  CollectionViewItem* before = grid->itemAtIndexPath({0, 38});
  ASSERT_NE(before, nullptr);
  before->setRepresentedObject(Value(-1));
  grid->itemAtIndexPath({0, 37})->setRepresentedObject(Value(-1));
  grid->reloadItemsAtIndexPaths({{0, 38}});
  EXPECT_EQ(grid->itemAtIndexPath({0, 38})->representedObject().toInt(), 38);
  EXPECT_EQ(grid->itemAtIndexPath({0, 37})->representedObject().toInt(), -1);
  window->close();
}

}  // namespace
}  // namespace vg
