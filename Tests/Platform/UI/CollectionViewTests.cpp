// Collection views: 5,000 items in a scroll view make only the visible ones, reuse
// them while scrolling, and keep the selection made by a click through a scroll.
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include "Platform/UI/Containers/CollectionView.h"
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

}  // namespace
}  // namespace vg
