/*
 * Shows one item's view at a time and keeps a strip of segments in step with the item list. Clicks
 * and calls from code both end in selectTabViewItemAtIndex(), which asks the delegate, swaps the
 * views and then updates the strip. Inserting and removing items adjust the selected index so that
 * it stays with its item. The controller at the end acts as the tab view's delegate and turns
 * selection changes into appearance calls on its child controllers.
 */
#include "Platform/UI/Containers/TabView.h"

#include "Platform/UI/Controls/SegmentedControl.h"

namespace vg {

VG_DEFINE_CLASS(TabViewItem)
VG_DEFINE_CLASS(TabView)
VG_DEFINE_CLASS(TabViewController)

namespace {
constexpr double TabHeight = 26;
}

Ref<TabViewItem> TabViewItem::create(const Value& identifier, const QString& label, View* view) {
  auto item = make<TabViewItem>();
  item->m_identifier = identifier;
  item->m_label = label;
  item->m_view = Ref<View>(view);
  return item;
}

void TabViewItem::setLabel(const QString& label) {
  m_label = label;
  if (Ref<TabView> tabs = m_tabView.lock(); tabs && tabs->tabs())
    tabs->tabs()->setLabel(label, tabs->indexOfTabViewItem(this));
}

TabView::~TabView() = default;

Ref<TabView> TabView::create(const Rect& frame, bool tabless) {
  auto view = make<TabView>();
  view->m_tabless = tabless;
  view->initWithFrame(frame);
  if (!tabless) {
    view->m_tabs = SegmentedControl::create(makeRect(0, frame.size.height - TabHeight, frame.size.width, TabHeight), {});
    // The tab view owns the control that holds this observer, so a strong capture would form a
    // cycle and keep both alive.
    WeakRef<TabView> weak(view.get());
    view->m_tabs->addUserChangeObserver([weak](Control& control) {
      Ref<TabView> tabs = weak.lock();
      if (!tabs) return;
      // The segment has already changed when this runs; if the selection is refused, it goes back
      // to the tab still showing.
      if (!tabs->selectTabViewItemAtIndex(static_cast<SegmentedControl&>(control).selectedSegment()))
        static_cast<SegmentedControl&>(control).setSelectedSegment(tabs->m_selected);
    });
    view->addSubview(view->m_tabs.get());
  }
  return view;
}

// The strip takes the top 26 points: bounds 300 high leave 274 for the content. Bounds lower than
// the strip give a height of 0, not a negative one.
Rect TabView::contentRect() const {
  const Rect b = bounds();
  return m_tabless ? b : makeRect(b.origin.x, b.origin.y, b.size.width, std::max(0.0, b.size.height - TabHeight));
}

void TabView::addTabViewItem(TabViewItem* item) { insertTabViewItem(item, numberOfTabViewItems()); }

void TabView::insertTabViewItem(TabViewItem* item, int index) {
  if (!item || indexOfTabViewItem(item) >= 0) return;
  index = std::clamp(index, 0, numberOfTabViewItems());
  item->m_tabView = WeakRef<TabView>(this);
  m_items.insert(m_items.begin() + index, Ref<TabViewItem>(item));
  // Inserting at or before the selected item pushes it along by one. With no selection m_selected
  // is -1, which is below any clamped index and stays as it is.
  if (m_selected >= index) ++m_selected;
  rebuildTabs();
  // The delegate may refuse this, and then nothing is selected.
  if (m_selected < 0) selectTabViewItemAtIndex(0);
  if (Ref<Object> d(delegate()); auto* td = dynamic_cast<TabViewDelegate*>(d.get())) td->didChangeNumberOfTabViewItems(*this);
}

void TabView::removeTabViewItem(TabViewItem* item) {
  const int index = indexOfTabViewItem(item);
  if (index < 0) return;
  // The list may own the last reference, and the item is still written to after the erase.
  Ref<TabViewItem> hold(item);
  if (item->view()) item->view()->removeFromSuperview();
  m_items.erase(m_items.begin() + index);
  item->m_tabView = WeakRef<TabView>();
  if (m_selected == index) {
    // Clearing the index first matters: the next item may now sit at this same index, and
    // selecting it would otherwise return early as already selected. The item that moved into the
    // gap is chosen, or the last one: removing index 2 of three selects index 1.
    m_selected = -1;
    if (!m_items.empty()) selectTabViewItemAtIndex(std::min(index, numberOfTabViewItems() - 1));
  } else if (m_selected > index) {
    --m_selected;
  }
  rebuildTabs();
  if (Ref<Object> d(delegate()); auto* td = dynamic_cast<TabViewDelegate*>(d.get())) td->didChangeNumberOfTabViewItems(*this);
}

int TabView::indexOfTabViewItem(const TabViewItem* item) const {
  for (size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i].get() == item) return int(i);
  return -1;
}

int TabView::indexOfTabViewItemWithIdentifier(const Value& identifier) const {
  for (size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i]->identifier() == identifier) return int(i);
  return -1;
}

TabViewItem* TabView::tabViewItemAtIndex(int index) const {
  return index >= 0 && index < numberOfTabViewItems() ? m_items[size_t(index)].get() : nullptr;
}

bool TabView::selectTabViewItemAtIndex(int index) {
  Ref<TabViewItem> item(tabViewItemAtIndex(index));
  if (!item) return false;
  // Selecting the current item again succeeds without any delegate calls.
  if (index == m_selected) return true;
  // Delegate calls run in the middle of the switch and may release this view or the delegate, so
  // both are held until the end.
  Ref<TabView> hold(this);
  Ref<Object> d(delegate());
  auto* td = dynamic_cast<TabViewDelegate*>(d.get());
  if (td && !td->shouldSelectTabViewItem(*this, *item)) return false;
  if (td) td->willSelectTabViewItem(*this, *item);
  // Has to come before m_selected changes, because selectedTabViewItem() reads it.
  if (TabViewItem* old = selectedTabViewItem(); old && old->view()) old->view()->removeFromSuperview();
  m_selected = index;
  // An item given a controller and no view loads the controller's view when first shown.
  if (!item->view() && item->viewController()) item->setView(item->viewController()->view());
  if (item->view()) addSubview(item->view());
  layoutContent();
  if (m_tabs) m_tabs->setSelectedSegment(index);
  if (td) td->didSelectTabViewItem(*this, *item);
  return true;
}

bool TabView::selectTabViewItemWithIdentifier(const Value& identifier) {
  // An unknown identifier gives index -1, which is answered with false.
  return selectTabViewItemAtIndex(indexOfTabViewItemWithIdentifier(identifier));
}

void TabView::rebuildTabs() {
  if (!m_tabs) return;
  m_tabs->setSegmentCount(numberOfTabViewItems());
  for (int i = 0; i < numberOfTabViewItems(); ++i) m_tabs->setLabel(m_items[size_t(i)]->label(), i);
  m_tabs->setSelectedSegment(m_selected);
}

void TabView::layoutContent() {
  const Rect b = bounds();
  if (m_tabs) m_tabs->setFrame(makeRect(b.origin.x, b.origin.y + b.size.height - TabHeight, b.size.width, TabHeight));
  if (TabViewItem* item = selectedTabViewItem(); item && item->view()) item->view()->setFrame(contentRect());
}

void TabView::resizeSubviewsWithOldSize(Size) { layoutContent(); }

// ---- Controller ----------------------------------------------------------------------

void TabViewController::loadView() {
  Ref<TabView> tabs = TabView::create(makeRect(0, 0, 400, 300));
  // Set before any item is added, so that the selection of the first one already reaches this
  // controller.
  tabs->setDelegate(this);
  setView(tabs.get());
}

TabView* TabViewController::tabView() { return static_cast<TabView*>(view()); }

void TabViewController::addTabViewItemForController(ViewController* controller, const Value& identifier) {
  if (!controller) return;
  addChildViewController(controller);
  // The title is read once, here, as the label.
  Ref<TabViewItem> item = TabViewItem::create(identifier, controller->title(), nullptr);
  item->setViewController(controller);
  // A controller's view loads when its tab is first selected.
  tabView()->addTabViewItem(item.get());
}

void TabViewController::willSelectTabViewItem(TabView& tabs, TabViewItem& item) {
  // The tab view has not switched yet, so its selected item is still the one going away.
  if (TabViewItem* old = tabs.selectedTabViewItem(); old && old->viewController()) old->viewController()->viewWillDisappear();
  if (ViewController* c = item.viewController()) {
    // Loaded here so that the view exists before viewWillAppear(); the tab view then finds it set
    // and does not load it again.
    if (!item.view()) item.setView(c->view());
    c->viewWillAppear();
  }
}

void TabViewController::didSelectTabViewItem(TabView&, TabViewItem& item) {
  if (ViewController* c = item.viewController()) c->viewDidAppear();
}

}  // namespace vg
