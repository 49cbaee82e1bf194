// Split views: divider positions and collapsed panes saved under the autosave name and
// restored in a new window; the panes' frames follow the splitter.
#include <QSplitter>
#include <QTest>
#include <gtest/gtest.h>

#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UI/Containers/SplitView.h"
#include "Platform/UI/Containers/SplitViewController.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {
namespace {

// One window with a sidebar and a canvas side by side, 150 and 250 points wide in a split of 400.
// Every instance starts from this same layout, so any other position in a new one comes from the
// saved entry. Divider 0 lies between the two panes.
struct SplitWindow {
  Ref<Window> window = Window::create(makeRect(100, 100, 400, 300), WindowStyleTitled);
  Ref<SplitView> split = SplitView::create(makeRect(0, 0, 400, 300));
  Ref<View> sidebar = View::create(makeRect(0, 0, 150, 300));
  Ref<View> canvas = View::create(makeRect(0, 0, 250, 300));
  explicit SplitWindow(bool shown = true) {
    window->contentView()->addSubview(split.get());
    split->addArrangedSubview(sidebar.get());
    split->addArrangedSubview(canvas.get());
    split->setCanCollapse(sidebar.get(), true);
    split->setMinimumSize(canvas.get(), 100);
    // A test can pass false to restore a saved layout first and call show() later.
    if (shown) show();
  }
  void show() {
    window->makeKeyAndOrderFront();
    // Waits for exposure so that positions and frames are read from a window that is really on
    // screen.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window->widget()));
  }
};

TEST(SplitViews, DividerAndCollapsedPaneSurviveReopeningTheWindow) {
  // Defaults can outlast a run, so an entry left by an earlier one is removed first. The key is a
  // fixed prefix followed by the autosave name.
  UserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("NSSplitView Subview Frames Sidebar"));
  {
    // The scope closes and releases the first window before the second is built, leaving the saved
    // entry as the only way for the layout to reach it.
    SplitWindow w;
    w.split->setAutosaveName(QStringLiteral("Sidebar"));
    w.split->setPosition(120, 0);
    EXPECT_NEAR(w.split->positionOfDividerAtIndex(0), 120, 1);
    // The canvas starts after the divider: position 120 plus about one point of divider gives 121.
    EXPECT_NEAR(w.canvas->frame().origin.x, 121, 1);  // the frame follows the splitter
    w.split->setSubviewCollapsed(w.sidebar.get(), true);
    EXPECT_TRUE(w.split->isSubviewCollapsed(w.sidebar.get()));
    w.window->close();
  }
  SplitWindow again;
  again.split->setAutosaveName(QStringLiteral("Sidebar"));
  EXPECT_TRUE(again.split->isSubviewCollapsed(again.sidebar.get()));
  // Expanding must bring back 120, the position set before the collapse, and not the 150 the pane
  // starts with. The width therefore has to be saved along with the collapsed state.
  again.split->setSubviewCollapsed(again.sidebar.get(), false);
  EXPECT_NEAR(again.split->positionOfDividerAtIndex(0), 120, 1);
  EXPECT_NEAR(again.sidebar->frame().size.width, 120, 1);

  // A damaged saved entry leaves the layout as it is.
  UserDefaults::standardUserDefaults().setObjectForKey(Value(QStringLiteral("junk")),
                                                       QStringLiteral("NSSplitView Subview Frames Broken"));
  SplitWindow broken;
  // The entry is a plain string where a saved layout is an array with one dictionary per pane, so
  // there is nothing in it to apply.
  broken.split->setAutosaveName(QStringLiteral("Broken"));
  EXPECT_FALSE(broken.split->isSubviewCollapsed(broken.sidebar.get()));
  again.window->close();
  broken.window->close();
}

TEST(SplitViews, APaneRestoredCollapsedCanBeShownBeforeTheWindowShows) {
  const QString key = QStringLiteral("NSSplitView Subview Frames Restored");
  // Builds one pane's saved entry. The keys and the order of panes in the array have to match what
  // the split view reads, since this test writes the entry by hand.
  auto pane = [](double size, bool collapsed) {
    return Value(makeDictionary({{QStringLiteral("size"), Value(size)}, {QStringLiteral("collapsed"), Value(collapsed)}}));
  };
  auto saved = makeArray();
  // The sizes 130 and 269 leave 1 of the 400 points for the divider. The sidebar has a size
  // although it is collapsed, and that size is what expanding should use.
  saved->push_back(pane(130, true));
  saved->push_back(pane(269, false));
  for (const bool showFirst : {false, true}) {
    SCOPED_TRACE(showFirst ? "shown, then restored" : "restored before showing");
    // Written again on each pass, because the window of the pass before uses the same autosave
    // name and expands the pane, so it may have saved a different layout.
    UserDefaults::standardUserDefaults().setObjectForKey(Value(saved), key);
    SplitWindow w(showFirst);
    w.split->setAutosaveName(QStringLiteral("Restored"));
    EXPECT_TRUE(w.split->isSubviewCollapsed(w.sidebar.get()));
    EXPECT_TRUE(w.sidebar->isHidden());
    // In the first pass this happens before the window has ever been shown, so the split view has
    // to remember the change and the width until there is a real layout.
    w.split->setSubviewCollapsed(w.sidebar.get(), false);
    EXPECT_FALSE(w.split->isSubviewCollapsed(w.sidebar.get()));
    if (!showFirst) w.show();
    // Gives late layout work time to run. The checks are then repeated, since showing the window
    // must not collapse the pane again.
    QTest::qWait(20);
    EXPECT_FALSE(w.sidebar->isHidden());
    EXPECT_FALSE(w.split->isSubviewCollapsed(w.sidebar.get()));
    EXPECT_NEAR(w.sidebar->frame().size.width, 130, 1);
    EXPECT_NEAR(w.split->positionOfDividerAtIndex(0), 130, 1);
    w.window->close();
  }
  // Keeps the handwritten entry from staying in the defaults for later tests or runs.
  UserDefaults::standardUserDefaults().removeObjectForKey(key);
}

TEST(SplitViews, PanesCollapseBeforeShowingAndMoveWhenTheAxisTurns) {
  auto controller = make<SplitViewController>();
  auto left = make<ViewController>(), right = make<ViewController>();
  Ref<SplitViewItem> leftItem = SplitViewItem::create(left.get()), rightItem = SplitViewItem::create(right.get());
  leftItem->setCanCollapse(true);
  rightItem->setCanCollapse(true);
  controller->addSplitViewItem(leftItem.get());
  controller->addSplitViewItem(rightItem.get());
  // Not shown yet: no pane reads as collapsed until one is collapsed.
  EXPECT_FALSE(leftItem->isCollapsed());
  EXPECT_FALSE(rightItem->isCollapsed());
  // Done before the view belongs to a window, so the collapse has to survive being added, resized
  // to 600 by 400 and shown.
  rightItem->setCollapsed(true);
  EXPECT_TRUE(rightItem->isCollapsed());

  Ref<Window> window = Window::create(makeRect(100, 100, 600, 400), WindowStyleTitled);
  window->contentView()->addSubview(controller->view());
  controller->view()->setFrame(makeRect(0, 0, 600, 400));
  window->makeKeyAndOrderFront();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window->widget()));
  QTest::qWait(20);
  EXPECT_TRUE(rightItem->isCollapsed());
  EXPECT_NEAR(left->view()->frame().size.width, 600, 1);  // the left pane takes the room
  rightItem->setCollapsed(false);
  QTest::qWait(20);
  EXPECT_FALSE(rightItem->isCollapsed());
  // Only asks for some width: the pane was collapsed before it was ever laid out, so there is no
  // earlier width to expect.
  EXPECT_GT(right->view()->frame().size.width, 0);

  // Stacked, with the right pane moved first: it is on top (the larger y, y going up).
  controller->splitView()->setVertical(false);
  controller->moveSplitViewItem(rightItem.get(), 0);
  QTest::qWait(20);
  // The move has to change both lists, the controller's items and the split view's arranged panes;
  // if they disagreed, an index would mean different panes in each.
  ASSERT_EQ(controller->splitViewItems().front(), rightItem);
  EXPECT_EQ(controller->splitView()->arrangedSubviews().front().get(), right->view());
  EXPECT_FALSE(controller->splitView()->isVertical());
  // Stacked panes each span the full 600 points instead of sharing them, so this width shows that
  // the axis has really turned.
  EXPECT_NEAR(left->view()->frame().size.width, 600, 1);
  EXPECT_GT(right->view()->frame().origin.y, left->view()->frame().origin.y);
  window->close();
}

TEST(SplitViews, ControllerTogglesItsSidebarByAction) {
  Ref<Window> window = Window::create(makeRect(100, 100, 600, 400), WindowStyleTitled);
  auto controller = make<SplitViewController>();
  auto sidebar = make<ViewController>(), editor = make<ViewController>();
  // The widths 180 and 420 add up to the 600 points the controller's view is given below.
  sidebar->view()->setFrameSize(makeSize(180, 400));
  editor->view()->setFrameSize(makeSize(420, 400));
  Ref<SplitViewItem> side = SplitViewItem::create(sidebar.get());
  side->setCanCollapse(true);
  controller->addSplitViewItem(side.get());
  controller->addSplitViewItem(SplitViewItem::create(editor.get()).get());
  window->contentView()->addSubview(controller->view());
  controller->view()->setFrame(makeRect(0, 0, 600, 400));
  window->makeKeyAndOrderFront();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(window->widget()));
  EXPECT_EQ(sidebar->parentViewController(), controller.get());
  EXPECT_FALSE(side->isCollapsed());
  // The action found along the chain from a pane: view, its controller, the split view, its controller.
  EXPECT_TRUE(editor->view()->tryToPerform(QStringLiteral("toggleSidebar:"), nullptr));
  EXPECT_TRUE(side->isCollapsed());
  // The same action called directly, without the chain, flips the state the other way and opens
  // the sidebar again.
  controller->toggleSidebar(nullptr);
  EXPECT_FALSE(side->isCollapsed());
  window->close();
}

}  // namespace
}  // namespace vg
