// A strip of equal-width tabs over a tab view whose own tabs are hidden, each showing
// its item's label: a click (press and release on a tab) sends the action; the target
// selects the tab view item by reading indexOfSelectedItem. Each tab is a radio button
// for assistive technology.
#pragma once
#include "Platform/UI/Controls/DrawnControl.h"

namespace vg {

class TabView;

class ZVTabControl : public DrawnControl {
  VG_OBJECT(ZVTabControl, DrawnControl)

 public:
  static constexpr int NotFound = -1;
  ZVTabControl() = default;
  static Ref<ZVTabControl> create(const Rect& frame);

  TabView* tabView() const { return m_tabView.lock().get(); }
  void setTabView(TabView* tabView);
  bool mousePressed() const { return m_mousePressed; }
  int mouseSelectedTab() const { return m_mouseSelectedTab; }
  int indexOfSelectedItem() const { return m_mouseSelectedTab; }

  Rect tabRectForTabAtIndex(int index) const;
  int tabAtPoint(Point point) const;
  void tabViewDidChangeNumberOfTabViewItems();
  AccessibilityRole accessibilityRole() const override { return AccessibilityRole::TabGroup; }
  std::vector<AccessibilityElement> accessibilityChildren() const override;
  // The tab of the tab view's selected item.
  int accessibilityApplicationFocusedUIElement() const override;
  // The tab under the screen point, -1 when none.
  int accessibilityHitTest(Point screenPoint) const override;
  // The children again, after the tabs changed.
  void syncAccessibilityElementsWithTabs() { accessibilityChildrenDidChange(); }

  void mouseDown(Event& event) override;
  void mouseUp(Event& event) override;
  void drawRect(const Rect& dirtyRect) override;

 private:
  int tabCount() const;
  // The strip sends its action itself on a click; no value is bound.
  QStringList userBindings() const override { return {}; }

  void drawLabel(int index, const Rect& tab, bool selected);

  WeakRef<TabView> m_tabView;
  bool m_mousePressed = false;
  int m_mouseSelectedTab = NotFound;
};

}  // namespace vg
