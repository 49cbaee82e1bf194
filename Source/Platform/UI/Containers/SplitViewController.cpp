/*
 * Pairs each child controller with a pane of a split view. An item stores its own collapse,
 * thickness and priority settings and passes changes on only while its weak reference to the split
 * view resolves; adding it to a controller sets that reference and replays what was stored.
 * Whether a pane is collapsed is read from the split view, not kept in the item. Items and panes
 * share one order, so additions and moves are made to both.
 */
#include "Platform/UI/Containers/SplitViewController.h"

#include "Platform/UI/Containers/SplitView.h"

#include <algorithm>

namespace vg {

VG_DEFINE_CLASS(SplitViewItem)
VG_DEFINE_CLASS(SplitViewController)

Ref<SplitViewItem> SplitViewItem::create(ViewController* controller) {
  auto item = make<SplitViewItem>();
  item->m_controller = Ref<ViewController>(controller);
  return item;
}

void SplitViewItem::setCanCollapse(bool can) {
  m_canCollapse = can;
  if (Ref<SplitView> split = m_splitView.lock()) split->setCanCollapse(m_controller->view(), can);
}

void SplitViewItem::setMinimumThickness(double thickness) {
  m_minimum = thickness;
  if (Ref<SplitView> split = m_splitView.lock()) split->setMinimumSize(m_controller->view(), thickness);
}

void SplitViewItem::setHoldingPriority(float priority) {
  m_holdingPriority = priority;
  if (Ref<SplitView> split = m_splitView.lock()) split->setHoldingPriority(m_controller->view(), priority);
}

bool SplitViewItem::isCollapsed() const {
  Ref<SplitView> split = m_splitView.lock();
  return split && split->isSubviewCollapsed(m_controller->view());
}

// Does nothing before the item is added to a controller. Without permission to collapse, expanding
// is refused as well.
void SplitViewItem::setCollapsed(bool collapsed) {
  if (Ref<SplitView> split = m_splitView.lock(); split && m_canCollapse) split->setSubviewCollapsed(m_controller->view(), collapsed);
}

void SplitViewController::loadView() { setView(SplitView::create(makeRect(0, 0, 600, 400)).get()); }

// The cast relies on loadView() having set a SplitView.
SplitView* SplitViewController::splitView() { return static_cast<SplitView*>(view()); }

void SplitViewController::addSplitViewItem(SplitViewItem* item) {
  if (!item || !item->viewController()) return;
  m_items.push_back(Ref<SplitViewItem>(item));
  addChildViewController(item->viewController());
  SplitView* split = splitView();
  item->m_splitView = WeakRef<SplitView>(split);
  split->addArrangedSubview(item->viewController()->view());
  split->setCanCollapse(item->viewController()->view(), item->canCollapse());
  if (item->minimumThickness() > 0) split->setMinimumSize(item->viewController()->view(), item->minimumThickness());
  split->setHoldingPriority(item->viewController()->view(), item->holdingPriority());
}

void SplitViewController::moveSplitViewItem(SplitViewItem* item, int index) {
  auto it = std::find_if(m_items.begin(), m_items.end(), [&](const Ref<SplitViewItem>& i) { return i.get() == item; });
  if (it == m_items.end() || index < 0 || index >= int(m_items.size())) return;
  // Erasing could drop the last reference, so one is held until the pane has moved too.
  Ref<SplitViewItem> moved = *it;
  m_items.erase(it);
  // The index counts the list after the removal: moving A to 2 in A, B, C gives B, C, A.
  m_items.insert(m_items.begin() + index, moved);
  splitView()->moveArrangedSubview(moved->viewController()->view(), index);
}

void SplitViewController::toggleSidebar(Object*) {
  for (const Ref<SplitViewItem>& item : m_items)
    if (item->canCollapse()) {
      item->setCollapsed(!item->isCollapsed());
      return;
    }
}

}  // namespace vg
