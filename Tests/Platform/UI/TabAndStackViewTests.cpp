// Tab views switch their content by a click on our tabs (the delegate may refuse),
// tab views and their controllers load a child's view when its tab is chosen, and stack views
// place their views top down, skipping hidden ones.
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "Platform/UI/Containers/StackView.h"
#include "Platform/UI/Containers/TabView.h"
#include "Platform/UI/Controls/SegmentedControl.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {
namespace {

// Answers the selection question with a flag the test flips between clicks, and logs the index the
// tab view reports after each change. A refused click therefore shows up as a missing entry in the
// log.
class GuardingDelegate : public Object, public TabViewDelegate {
 public:
  bool allow = true;
  std::vector<int> selected;
  bool shouldSelectTabViewItem(TabView&, TabViewItem&) override { return allow; }
  void didSelectTabViewItem(TabView& tabs, TabViewItem&) override { selected.push_back(tabs.indexOfSelectedTabViewItem()); }
};

// Counts viewDidLoad calls, so a test can tell a view loaded once from one not loaded yet or
// loaded twice.
class CountingTabController : public ViewController {
 public:
  int loads = 0;
  void viewDidLoad() override { ++loads; }
};

TEST(TabViews, ClicksOnTabsSwitchTheContentUnlessTheDelegateRefuses) {
  Ref<Window> window = Window::create(makeRect(100, 100, 400, 300), WindowStyleTitled);
  Ref<TabView> tabs = TabView::create(makeRect(0, 0, 400, 300));
  window->contentView()->addSubview(tabs.get());
  auto delegate = make<GuardingDelegate>();
  // Set before any item is added, because adding the first item already selects it and the log
  // must catch that.
  tabs->setDelegate(delegate.get());
  Ref<View> format = View::create(makeRect(0, 0, 10, 10)), layout = View::create(makeRect(0, 0, 10, 10));
  tabs->addTabViewItem(TabViewItem::create(Value("format"), QStringLiteral("Format"), format.get()).get());
  tabs->addTabViewItem(TabViewItem::create(Value("layout"), QStringLiteral("Layout"), layout.get()).get());
  window->makeKeyAndOrderFront();
  EXPECT_EQ(format->superview(), tabs.get());
  // The view was made 10 x 10, so this holds only if the tab view resizes what it shows.
  EXPECT_EQ(format->frame(), tabs->contentRect());
  const auto buttons = tabs->tabs()->controlWidget()->findChildren<QToolButton*>();
  // Stops the test here if a button is missing, since the clicks below index the list directly.
  ASSERT_EQ(buttons.size(), 2);
  QTest::mouseClick(buttons[1], Qt::LeftButton);
  EXPECT_EQ(tabs->indexOfSelectedTabViewItem(), 1);
  EXPECT_EQ(format->superview(), nullptr);
  EXPECT_EQ(layout->superview(), tabs.get());
  delegate->allow = false;
  QTest::mouseClick(buttons[0], Qt::LeftButton);
  EXPECT_EQ(tabs->indexOfSelectedTabViewItem(), 1);
  // The segmented control took the click itself, so it must also be back on segment 1 and agree
  // with the content.
  EXPECT_EQ(tabs->tabs()->selectedSegment(), 1);
  // The 0 comes from adding the first item and the 1 from the accepted click; the refused click
  // adds nothing.
  EXPECT_EQ(delegate->selected, (std::vector<int>{0, 1}));
  delegate->allow = true;
  tabs->removeTabViewItem(tabs->tabViewItemAtIndex(1));
  EXPECT_EQ(tabs->indexOfSelectedTabViewItem(), 0);
  EXPECT_EQ(tabs->tabs()->segmentCount(), 1);

  auto controller = make<TabViewController>();
  auto first = make<CountingTabController>(), second = make<CountingTabController>();
  controller->addTabViewItemForController(first.get(), Value(1));
  controller->addTabViewItemForController(second.get(), Value(2));
  EXPECT_EQ(first->loads, 1);
  EXPECT_EQ(second->loads, 0);  // loaded when chosen
  controller->setSelectedTabViewItemIndex(1);
  EXPECT_EQ(second->loads, 1);
  EXPECT_EQ(second->view()->superview(), controller->tabView());

  // A plain tab view loads an item's controller's view when the item is first shown.
  Ref<TabView> plain = TabView::create(makeRect(0, 0, 400, 300), true);
  auto shown = make<CountingTabController>(), hidden = make<CountingTabController>();
  for (CountingTabController* c : {shown.get(), hidden.get()}) {
    Ref<TabViewItem> item = TabViewItem::create(Value(c->loads), QStringLiteral("Tab"));
    // Set before the item is added: the first item is shown on being added, and its controller's
    // view has to be loaded then.
    item->setViewController(c);
    plain->addTabViewItem(item.get());
  }
  EXPECT_EQ(shown->loads, 1);
  EXPECT_EQ(shown->view()->superview(), plain.get());
  EXPECT_FALSE(hidden->isViewLoaded());
  plain->selectTabViewItemAtIndex(1);
  EXPECT_EQ(hidden->loads, 1);
  EXPECT_EQ(hidden->view()->superview(), plain.get());
  EXPECT_EQ(hidden->view()->frame(), plain->contentRect());
  EXPECT_EQ(shown->view()->superview(), nullptr);
  window->close();
}

TEST(StackViews, ColumnsRunTopDownAndSkipHiddenViews) {
  Ref<StackView> stack = StackView::create(makeRect(0, 0, 200, 200), StackView::Orientation::Vertical);
  stack->setEdgeInset(10);
  Ref<View> a = View::create(makeRect(0, 0, 50, 30)), b = View::create(makeRect(0, 0, 60, 20)), c = View::create(makeRect(0, 0, 40, 40));
  for (View* v : {a.get(), b.get(), c.get()}) stack->addArrangedSubview(v);
  // Rows are placed down from the top inset: 200 - 10 - 30 = 160. The next starts 8 below: 160 - 8
  // - 20 = 132.
  EXPECT_EQ(a->frame(), makeRect(10, 160, 50, 30));
  EXPECT_EQ(b->frame(), makeRect(10, 132, 60, 20));
  b->setHidden(true);
  stack->layout();
  // The hidden view gives up its gap as well as its height, so c follows a directly: 160 - 8 - 40
  // = 112.
  EXPECT_EQ(c->frame(), makeRect(10, 112, 40, 40));
  // Two insets, two visible heights and one gap make 98; with b showing it would be 126.
  EXPECT_EQ(stack->fittingLength(), 10 + 30 + 8 + 40 + 10);
}

}  // namespace
}  // namespace vg
