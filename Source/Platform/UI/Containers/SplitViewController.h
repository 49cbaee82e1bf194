// Split view controllers: one split view item per child controller, each pane
// collapsible and with a minimum thickness; "toggleSidebar:" collapses or shows the
// first collapsible pane.
#pragma once
#include <vector>

#include "Platform/UI/Controllers/ViewController.h"

namespace vg {

class SplitView;

class SplitViewItem : public Object {
  VG_OBJECT(SplitViewItem, Object)

 public:
  static Ref<SplitViewItem> create(ViewController* controller);
  ViewController* viewController() const { return m_controller.get(); }
  bool canCollapse() const { return m_canCollapse; }
  void setCanCollapse(bool can);
  double minimumThickness() const { return m_minimum; }
  void setMinimumThickness(double thickness);
  // Higher: the pane keeps its size while the split view grows or shrinks (250 by default;
  // an inspector or sidebar holds at 260).
  float holdingPriority() const { return m_holdingPriority; }
  void setHoldingPriority(float priority);
  bool isCollapsed() const;
  void setCollapsed(bool collapsed);

 private:
  friend class SplitViewController;
  Ref<ViewController> m_controller;
  WeakRef<SplitView> m_splitView;
  bool m_canCollapse = false;
  double m_minimum = 0;
  float m_holdingPriority = 250;
};

class SplitViewController : public ViewController {
  VG_OBJECT(SplitViewController, ViewController)

 public:
  SplitView* splitView();
  void loadView() override;
  void addSplitViewItem(SplitViewItem* item);
  const std::vector<Ref<SplitViewItem>>& splitViewItems() const { return m_items; }
  // Moves the item, and its pane, to `index` among the items.
  void moveSplitViewItem(SplitViewItem* item, int index);
  void toggleSidebar(Object* sender);
  template <class B> static void describe(B& b) { b.action("toggleSidebar:", &SplitViewController::toggleSidebar); }

 private:
  std::vector<Ref<SplitViewItem>> m_items;
};

}  // namespace vg
