// Tab views: items (a label, an identifier and a view) of which one shows; the tabs
// are our segmented control above a stacked widget, or none (tabless) when the host
// draws its own strip. A tab view controller keeps one child controller per item.
#pragma once
#include <QString>
#include <vector>

#include "Platform/UI/Controllers/ViewController.h"
#include "Platform/UI/Views/View.h"

namespace vg {

class SegmentedControl;
class TabView;

class TabViewItem : public Object {
  VG_OBJECT(TabViewItem, Object)

 public:
  // Without a view, an item with a view controller shows the controller's view, loaded
  // when the item is first selected.
  static Ref<TabViewItem> create(const Value& identifier, const QString& label, View* view = nullptr);
  const Value& identifier() const { return m_identifier; }
  const QString& label() const { return m_label; }
  void setLabel(const QString& label);
  View* view() const { return m_view.get(); }
  void setView(View* view) { m_view = Ref<View>(view); }
  TabView* tabView() const { return m_tabView.lock().get(); }
  ViewController* viewController() const { return m_controller.get(); }
  void setViewController(ViewController* controller) { m_controller = Ref<ViewController>(controller); }

 private:
  friend class TabView;
  Value m_identifier;
  QString m_label;
  Ref<View> m_view;
  WeakRef<TabView> m_tabView;
  Ref<ViewController> m_controller;
};

class TabViewDelegate {
 public:
  virtual ~TabViewDelegate() = default;
  virtual bool shouldSelectTabViewItem(TabView&, TabViewItem&) { return true; }
  virtual void willSelectTabViewItem(TabView&, TabViewItem&) {}
  virtual void didSelectTabViewItem(TabView&, TabViewItem&) {}
  virtual void didChangeNumberOfTabViewItems(TabView&) {}
};

class TabView : public View {
  VG_OBJECT(TabView, View)

 public:
  TabView() = default;
  ~TabView() override;
  static Ref<TabView> create(const Rect& frame, bool tabless = false);

  const std::vector<Ref<TabViewItem>>& tabViewItems() const { return m_items; }
  int numberOfTabViewItems() const { return int(m_items.size()); }
  void addTabViewItem(TabViewItem* item);
  void insertTabViewItem(TabViewItem* item, int index);
  void removeTabViewItem(TabViewItem* item);
  int indexOfTabViewItem(const TabViewItem* item) const;
  int indexOfTabViewItemWithIdentifier(const Value& identifier) const;
  TabViewItem* tabViewItemAtIndex(int index) const;
  TabViewItem* selectedTabViewItem() const { return tabViewItemAtIndex(m_selected); }
  int indexOfSelectedTabViewItem() const { return m_selected; }
  // Asks the delegate first; answers whether the item is now selected.
  bool selectTabViewItemAtIndex(int index);
  bool selectTabViewItemWithIdentifier(const Value& identifier);
  Object* delegate() const { return m_delegate.lock().get(); }
  void setDelegate(Object* delegate) { m_delegate = WeakRef<Object>(delegate); }
  bool isTabless() const { return m_tabless; }
  SegmentedControl* tabs() const { return m_tabs.get(); }
  // Where item views go.
  Rect contentRect() const;
  void resizeSubviewsWithOldSize(Size oldSize) override;

 private:
  void rebuildTabs();
  void layoutContent();

  std::vector<Ref<TabViewItem>> m_items;
  int m_selected = -1;
  WeakRef<Object> m_delegate;
  bool m_tabless = false;
  Ref<SegmentedControl> m_tabs;
};

// Keeps the tab view's items and the child controllers in step.
class TabViewController : public ViewController, public TabViewDelegate {
  VG_OBJECT(TabViewController, ViewController)

 public:
  TabView* tabView();
  void addTabViewItemForController(ViewController* controller, const Value& identifier);
  int selectedTabViewItemIndex() { return tabView()->indexOfSelectedTabViewItem(); }
  void setSelectedTabViewItemIndex(int index) { tabView()->selectTabViewItemAtIndex(index); }
  void loadView() override;
  void willSelectTabViewItem(TabView&, TabViewItem&) override;
  void didSelectTabViewItem(TabView&, TabViewItem&) override;
};

}  // namespace vg
