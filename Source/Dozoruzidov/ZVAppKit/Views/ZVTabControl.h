// A strip of equal-width tabs over a tab view whose own tabs are hidden: a click
// (press and release on a tab) sends the action; the target selects the tab view item
// by reading indexOfSelectedItem.
#pragma once
#include "Platform/UI/Views/View.h"

namespace vg {

class TabView;

class ZVTabControl : public View {
  VG_OBJECT(ZVTabControl, View)

 public:
  static constexpr int NotFound = -1;
  ZVTabControl() = default;
  static Ref<ZVTabControl> create(const Rect& frame);

  TabView* tabView() const { return m_tabView.lock().get(); }
  void setTabView(TabView* tabView);
  Object* target() const { return m_target.lock().get(); }
  void setTarget(Object* target) { m_target = WeakRef<Object>(target); }
  const QString& action() const { return m_action; }
  void setAction(const QString& action) { m_action = action; }
  bool mousePressed() const { return m_mousePressed; }
  int mouseSelectedTab() const { return m_mouseSelectedTab; }
  int indexOfSelectedItem() const { return m_mouseSelectedTab; }

  Rect tabRectForTabAtIndex(int index) const;
  int tabAtPoint(Point point) const;
  void tabViewDidChangeNumberOfTabViewItems() { setNeedsDisplay(true); }

  void mouseDown(Event& event) override;
  void mouseUp(Event& event) override;
  void drawRect(const Rect& dirtyRect) override;

 private:
  int tabCount() const;

  WeakRef<TabView> m_tabView;
  WeakRef<Object> m_target;
  QString m_action;
  bool m_mousePressed = false;
  int m_mouseSelectedTab = NotFound;
};

}  // namespace vg
