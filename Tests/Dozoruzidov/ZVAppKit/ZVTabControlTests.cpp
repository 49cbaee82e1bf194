// The tab strip: equal slots inset by 3, a press and release on a tab send the action
// whose target selects the tab view item; one tab ignores clicks.
#include <QAccessible>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVAppKit/Views/ZVTabControl.h"
#include "Platform/UI/Containers/TabView.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

// Selects the tab view item the strip names, as the inspectors do.
class TabSelectingTarget : public Responder {
  VG_OBJECT(TabSelectingTarget, Responder)
 public:
  // Weak, so the target does not keep the tab view alive; the test's own reference does.
  WeakRef<TabView> tabs;
  // The strip passes itself as the sender, and its selected index is read at that moment. A sender
  // of another type is ignored.
  void selectTab(Object* sender) {
    if (auto* strip = dynamic_cast<ZVTabControl*>(sender)) tabs.lock()->selectTabViewItemAtIndex(strip->indexOfSelectedItem());
  }
  // The name given here must match the string passed to setAction, since the strip finds the
  // method by it.
  template <class B> static void describe(B& b) { b.action("selectTab:", &TabSelectingTarget::selectTab); }
};
VG_DEFINE_CLASS(TabSelectingTarget)

namespace {

TEST(ZVTabControl, ClickOnATabSelectsTheTabViewItemThroughTheTarget) {
  Ref<Window> window = Window::create(makeRect(100, 100, 300, 200), WindowStyleTitled);
  Ref<TabView> tabs = TabView::create(makeRect(0, 0, 300, 170), true);
  for (const char* label : {"Format", "Layout", "Text"})
    tabs->addTabViewItem(TabViewItem::create(Value(label), QString::fromLatin1(label), View::create(makeRect(0, 0, 1, 1)).get()).get());
  Ref<ZVTabControl> strip = ZVTabControl::create(makeRect(0, 170, 300, 30));
  strip->setTabView(tabs.get());
  auto target = make<TabSelectingTarget>();
  target->tabs = WeakRef<TabView>(tabs.get());
  strip->setTarget(target.get());
  strip->setAction(QStringLiteral("selectTab:"));
  window->contentView()->addSubview(tabs.get());
  window->contentView()->addSubview(strip.get());
  EXPECT_EQ(strip->mouseSelectedTab(), ZVTabControl::NotFound);
  // Three tabs share 300 points, 100 each. The second slot starts at 100 and is inset by 3 on each
  // side: x = 103, width 100 - 6 = 94, height 30 - 6 = 24.
  EXPECT_EQ(strip->tabRectForTabAtIndex(1), makeRect(103, 3, 94, 24));
  // The first tab ends at 97 and the second begins at 103, so 101 belongs to neither.
  EXPECT_EQ(strip->tabAtPoint(makePoint(101, 15)), ZVTabControl::NotFound);  // in the gap between tabs

  auto click = [&](Point inStrip) {
    const Point p = strip->convertPointToView(inStrip, nullptr);
    Ref<Event> down = Event::mouseEvent(EventType::LeftMouseDown, p, 0, window.get());
    Ref<Event> up = Event::mouseEvent(EventType::LeftMouseUp, p, 0, window.get());
    window->sendEvent(*down);
    // A press on a tab must leave the strip pressed. A press in a gap, or with a single tab, must
    // instead leave no tab selected by the mouse, so either outcome passes here and the callers
    // check which one applied.
    EXPECT_TRUE(strip->mousePressed() || strip->mouseSelectedTab() == ZVTabControl::NotFound);
    window->sendEvent(*up);
    EXPECT_FALSE(strip->mousePressed());
  };
  // The third tab spans 203 to 297, so 250 is its middle and the action should select index 2.
  click(makePoint(250, 15));
  EXPECT_EQ(tabs->indexOfSelectedTabViewItem(), 2);
  click(makePoint(101, 15));  // the gap: nothing
  EXPECT_EQ(tabs->indexOfSelectedTabViewItem(), 2);

  // With one tab the strip ignores the mouse.
  tabs->removeTabViewItem(tabs->tabViewItemAtIndex(2));
  // Removed from the end backwards, so that index 1 still names the second tab after the third has
  // gone.
  tabs->removeTabViewItem(tabs->tabViewItemAtIndex(1));
  // Tells the strip that the number of tabs has changed, before the click that relies on the new
  // count.
  strip->tabViewDidChangeNumberOfTabViewItems();
  // The middle of the strip, well inside a single tab filling it, so the missing selection comes
  // from ignoring the mouse and not from missing the tab.
  click(makePoint(150, 15));
  EXPECT_EQ(strip->mouseSelectedTab(), ZVTabControl::NotFound);
  window->close();
}

TEST(ZVTabControl, TabsShowTheirLabelsAndAreRadioButtonsForAssistiveTechnology) {
  Ref<Window> window = Window::create(makeRect(100, 100, 300, 60), WindowStyleTitled);
  Ref<TabView> tabs = TabView::create(makeRect(0, 0, 300, 30), true);
  for (const char* label : {"Format", "Layout", "Text"})
    tabs->addTabViewItem(TabViewItem::create(Value(label), QString::fromLatin1(label), View::create(makeRect(0, 0, 1, 1)).get()).get());
  // The middle tab is selected, which leaves an unselected one on each side to compare it with.
  tabs->selectTabViewItemAtIndex(1);
  Ref<ZVTabControl> strip = ZVTabControl::create(makeRect(0, 30, 300, 30));
  strip->setTabView(tabs.get());
  window->contentView()->addSubview(tabs.get());
  window->contentView()->addSubview(strip.get());
  window->orderFront();
  ASSERT_TRUE(strip->widget());
  const QImage shot = strip->widget()->grab().toImage();
  if (!qEnvironmentVariableIsEmpty("VG_UI_GRAB_DIR")) shot.save(qEnvironmentVariable("VG_UI_GRAB_DIR") + "/tab-strip.png");
  const double ratio = shot.devicePixelRatio();
  // Dark text in each unselected tab, light text on the selected tab's fill.
  auto count = [&](int index, auto test) {
    const Rect r = strip->tabRectForTabAtIndex(index);
    int n = 0;
    // Rows run downwards in the image while the tab's rectangle is measured from the bottom of the
    // 30 point strip. With y = 3 and height 24, the loop covers rows 3 to 26 at a pixel ratio of
    // 1.
    for (int y = int((30 - r.origin.y - r.size.height) * ratio); y < int((30 - r.origin.y) * ratio); ++y)
      for (int x = int(r.origin.x * ratio); x < int((r.origin.x + r.size.width) * ratio); ++x)
        if (test(shot.pixelColor(x, y))) ++n;
    return n;
  };
  // The saturation limit keeps coloured pixels, such as a tinted fill, from being counted as dark
  // text.
  auto dark = [](const QColor& c) { return c.lightness() < 170 && c.hslSaturation() < 40; };
  auto light = [](const QColor& c) { return c.lightness() > 200; };
  EXPECT_GT(count(0, dark), 10);
  EXPECT_GT(count(2, dark), 10);
  EXPECT_GT(count(1, light), 10);
  EXPECT_LT(count(1, dark), count(0, dark) / 4);  // the rounded fill's corners only

  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(strip->widget());
  ASSERT_TRUE(accessible);
  EXPECT_EQ(accessible->role(), QAccessible::PageTabList);
  ASSERT_EQ(accessible->childCount(), 3);
  QStringList names;
  for (int i = 0; i < 3; ++i) {
    QAccessibleInterface* tab = accessible->child(i);
    ASSERT_TRUE(tab);
    names << tab->text(QAccessible::Name);
    EXPECT_EQ(tab->role(), QAccessible::RadioButton);
    EXPECT_EQ(tab->state().checked, i == 1) << i;
    // These checks compare pointers, so the strip must hand out the same interface object for a
    // tab on every call, and parent and index must agree with child().
    EXPECT_EQ(tab->parent(), accessible);
    EXPECT_EQ(accessible->indexOfChild(tab), i);
  }
  EXPECT_EQ(names, (QStringList{"Format", "Layout", "Text"}));
  // The focused child is expected to be the selected tab, index 1.
  EXPECT_EQ(accessible->focusChild(), accessible->child(1));
  // The third tab's place on the screen holds the third child.
  const QRect third = accessible->child(2)->rect();
  // Both rect() and childAt() work in screen coordinates, so the centre can be passed on without
  // conversion.
  EXPECT_EQ(accessible->childAt(third.center().x(), third.center().y()), accessible->child(2));
  window->close();
}

}  // namespace
}  // namespace vg
