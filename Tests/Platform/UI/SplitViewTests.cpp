// Split views: divider positions and collapsed panes saved under the autosave name and
// restored in a new window; the panes' frames follow the splitter.
#include <QSplitter>
#include <QTest>
#include <gtest/gtest.h>

#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UI/Containers/SplitView.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {
namespace {

struct SplitWindow {
  Ref<Window> window = Window::create(makeRect(100, 100, 400, 300), WindowStyleTitled);
  Ref<SplitView> split = SplitView::create(makeRect(0, 0, 400, 300));
  Ref<View> sidebar = View::create(makeRect(0, 0, 150, 300));
  Ref<View> canvas = View::create(makeRect(0, 0, 250, 300));
  SplitWindow() {
    window->contentView()->addSubview(split.get());
    split->addArrangedSubview(sidebar.get());
    split->addArrangedSubview(canvas.get());
    split->setCanCollapse(sidebar.get(), true);
    split->setMinimumSize(canvas.get(), 100);
    window->makeKeyAndOrderFront();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window->widget()));
  }
};

TEST(SplitViews, DividerAndCollapsedPaneSurviveReopeningTheWindow) {
  UserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("NSSplitView Subview Frames Sidebar"));
  {
    SplitWindow w;
    w.split->setAutosaveName(QStringLiteral("Sidebar"));
    w.split->setPosition(120, 0);
    EXPECT_NEAR(w.split->positionOfDividerAtIndex(0), 120, 1);
    EXPECT_NEAR(w.canvas->frame().origin.x, 121, 1);  // the frame follows the splitter
    w.split->setSubviewCollapsed(w.sidebar.get(), true);
    EXPECT_TRUE(w.split->isSubviewCollapsed(w.sidebar.get()));
    w.window->close();
  }
  SplitWindow again;
  again.split->setAutosaveName(QStringLiteral("Sidebar"));
  EXPECT_TRUE(again.split->isSubviewCollapsed(again.sidebar.get()));
  again.split->setSubviewCollapsed(again.sidebar.get(), false);
  EXPECT_NEAR(again.split->positionOfDividerAtIndex(0), 120, 1);
  EXPECT_NEAR(again.sidebar->frame().size.width, 120, 1);

  // A damaged saved entry leaves the layout as it is.
  UserDefaults::standardUserDefaults().setObjectForKey(Value(QStringLiteral("junk")),
                                                       QStringLiteral("NSSplitView Subview Frames Broken"));
  SplitWindow broken;
  broken.split->setAutosaveName(QStringLiteral("Broken"));
  EXPECT_FALSE(broken.split->isSubviewCollapsed(broken.sidebar.get()));
  again.window->close();
  broken.window->close();
}

}  // namespace
}  // namespace vg
