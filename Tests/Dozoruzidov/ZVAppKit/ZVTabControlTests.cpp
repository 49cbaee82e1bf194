// The tab strip: equal slots inset by 3, a press and release on a tab send the action
// whose target selects the tab view item; one tab ignores clicks.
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
  WeakRef<TabView> tabs;
  void selectTab(Object* sender) {
    if (auto* strip = dynamic_cast<ZVTabControl*>(sender)) tabs.lock()->selectTabViewItemAtIndex(strip->indexOfSelectedItem());
  }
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
  EXPECT_EQ(strip->tabRectForTabAtIndex(1), makeRect(103, 3, 94, 24));
  EXPECT_EQ(strip->tabAtPoint(makePoint(101, 15)), ZVTabControl::NotFound);  // in the gap between tabs

  auto click = [&](Point inStrip) {
    const Point p = strip->convertPointToView(inStrip, nullptr);
    Ref<Event> down = Event::mouseEvent(EventType::LeftMouseDown, p, 0, window.get());
    Ref<Event> up = Event::mouseEvent(EventType::LeftMouseUp, p, 0, window.get());
    window->sendEvent(*down);
    EXPECT_TRUE(strip->mousePressed() || strip->mouseSelectedTab() == ZVTabControl::NotFound);
    window->sendEvent(*up);
    EXPECT_FALSE(strip->mousePressed());
  };
  click(makePoint(250, 15));
  EXPECT_EQ(tabs->indexOfSelectedTabViewItem(), 2);
  click(makePoint(101, 15));  // the gap: nothing
  EXPECT_EQ(tabs->indexOfSelectedTabViewItem(), 2);

  // With one tab the strip ignores the mouse.
  tabs->removeTabViewItem(tabs->tabViewItemAtIndex(2));
  tabs->removeTabViewItem(tabs->tabViewItemAtIndex(1));
  strip->tabViewDidChangeNumberOfTabViewItems();
  click(makePoint(150, 15));
  EXPECT_EQ(strip->mouseSelectedTab(), ZVTabControl::NotFound);
  window->close();
}

}  // namespace
}  // namespace vg
