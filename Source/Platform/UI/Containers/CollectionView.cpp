/*
 * Keeps a grid of item views in step with a data source and a scrolled clip view. reloadData
 * stores the section counts, relayout passes them with the width to the layout and sizes the view,
 * and tileItems moves items between m_visible and the reuse queues. Scrolling goes straight to
 * tileItems unless the width has changed. Mouse input changes the selection through userSelected,
 * which tells the delegate, while setSelectionIndexPaths changes it silently. The data source and
 * delegate are weak references, held by a local Ref while they are called.
 */
#include "Platform/UI/Containers/CollectionView.h"

#include <cmath>

#include "Platform/Foundation/Timer.h"
#include "Platform/UI/Containers/CollectionDropIndicator.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Images/RasterImage.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

VG_DEFINE_CLASS(CollectionViewItem)
VG_DEFINE_CLASS(CollectionView)

namespace {
// How far the pointer moves with the button down before a press becomes a drag.
constexpr double DragThreshold = 4;
// An animated scroll: its length and the steps it moves in.
constexpr double ScrollAnimationSeconds = 0.2;
constexpr double ScrollAnimationStep = 1.0 / 60;
}  // namespace

Menu* CollectionViewDelegate::menuForItemAtIndexPath(CollectionView& view, std::optional<ItemIndexPath>) {
  return view.menu();
}

CollectionView::CollectionView() = default;
// Ends a running timer at once instead of leaving it to find the view gone at its next tick.
CollectionView::~CollectionView() { stopScrollAnimation(); }

Ref<CollectionView> CollectionView::create(const Rect& frame) {
  auto view = make<CollectionView>();
  view->initWithFrame(frame);
  return view;
}

// Registering an identifier again changes only the items made later; those already made stay in
// use.
void CollectionView::registerItemFactory(const QString& identifier, ItemFactory factory) {
  m_factories.insert(identifier, std::move(factory));
}

// Takes the last queued item and makes a new one only when the queue is empty. A reused item still
// carries its earlier content, so the data source must set that anew; tileItems resets only frame,
// visibility and selection. Without a factory a plain CollectionViewItem is made.
Ref<CollectionViewItem> CollectionView::makeItemWithIdentifier(const QString& identifier, ItemIndexPath) {
  auto& queue = m_reuse[identifier];
  if (!queue.empty()) {
    Ref<CollectionViewItem> item = queue.back();
    queue.pop_back();
    return item;
  }
  auto factory = m_factories.find(identifier);
  Ref<CollectionViewItem> item = factory != m_factories.end() && factory.value() ? factory.value()() : make<CollectionViewItem>();
  if (!item) return nullptr;
  // This is the key under which the item is queued again when it leaves the visible rect.
  item->m_reuseIdentifier = identifier;
  ++m_instantiated;
  return item;
}

int CollectionView::numberOfItemsInSection(int section) const {
  return section >= 0 && section < numberOfSections() ? m_counts[size_t(section)] : 0;
}

// Without a usable data source the counts stay empty and the view ends up with no items. Negative
// counts are taken as 0.
void CollectionView::reloadData() {
  Ref<CollectionView> hold(this);
  m_counts.clear();
  Ref<Object> sourceHold(dataSource());
  if (auto* source = dynamic_cast<CollectionViewDataSource*>(sourceHold.get())) {
    const int sections = std::max(0, source->numberOfSections(*this));
    for (int s = 0; s < sections; ++s) m_counts.push_back(std::max(0, source->numberOfItemsInSection(*this, s)));
  }
  // Every item goes back to the queues; the visible ones are asked for again.
  for (auto& [path, item] : m_visible) {
    item->view()->setHidden(true);
    m_reuse[item->reuseIdentifier()].push_back(item);
  }
  m_visible.clear();
  // A vanished section counts 0 items, so one test covers both cases: with counts {3}, paths {0,
  // 3} and {1, 0} go and {0, 2} stays. The delegate is not told.
  std::erase_if(m_selection, [this](const ItemIndexPath& p) { return p.item >= numberOfItemsInSection(p.section); });
  m_laidOutWidth = -1;
  relayout();
}

// Taking a path out of m_visible is what makes tileItems ask the source for it again. The counts
// are not read anew, so added or removed items need reloadData.
void CollectionView::reloadItemsAtIndexPaths(const std::set<ItemIndexPath>& paths) {
  Ref<CollectionView> hold(this);
  bool any = false;
  for (const ItemIndexPath& path : paths) {
    auto found = m_visible.find(path);
    if (found == m_visible.end()) continue;
    found->second->view()->setHidden(true);
    m_reuse[found->second->reuseIdentifier()].push_back(found->second);
    m_visible.erase(found);
    any = true;
  }
  if (any) tileItems();
}

void CollectionView::setCollectionViewLayout(std::unique_ptr<CollectionFlowLayout> layout) {
  // m_layout is dereferenced without checks elsewhere, so it must never become null.
  if (!layout) return;
  m_layout = std::move(layout);
  invalidateLayout();
}

void CollectionView::invalidateLayout() {
  m_laidOutWidth = -1;
  relayout();
}

// Asks only about the first item of the first section that has any, since the grid has one item
// size: with counts {0, 4} that is {1, 0}. No answer, or a size that is not positive, keeps the
// layout's current itemSize.
void CollectionView::takeItemSizeFromDelegate() {
  Ref<Object> d(delegate());
  auto* cd = dynamic_cast<CollectionViewDelegate*>(d.get());
  if (!cd) return;
  for (int s = 0; s < numberOfSections(); ++s) {
    if (numberOfItemsInSection(s) == 0) continue;
    if (std::optional<Size> size = cd->sizeForItemAtIndexPath(*this, {s, 0}); size && size->width > 0 && size->height > 0)
      m_layout->itemSize = *size;
    return;
  }
}

// The order matters: the width decides the item size, both decide the grid, and the grid decides
// the height and the item frames.
void CollectionView::relayout() {
  ClipView* clip = enclosingClipView();
  const double width = clip ? clip->bounds().size.width : frame().size.width;
  // Stored before any resizing: if a resize leads back to documentVisibleRectDidChange, the width
  // already matches and no second layout starts.
  m_laidOutWidth = width;
  // The delegate's size follows the view's width: asked once the view has it.
  if (frame().size.width != width) setFrameSize(makeSize(width, frame().size.height));
  takeItemSizeFromDelegate();
  m_layout->prepare(width, m_counts);
  const Size content = m_layout->contentSize();
  // Fills the clip view at least, so presses and drops below the last row still land on this view:
  // content 300 high in a clip of 500 gives 500.
  const double height = clip ? std::max(content.height, clip->bounds().size.height) : content.height;
  if (frame().size != makeSize(width, height)) setFrameSize(makeSize(width, height));
  // tileItems sets frames only for items it brings in, so those already showing are moved here.
  for (auto& [path, item] : m_visible) item->view()->setFrame(m_layout->frameForItem(path));
  tileItems();
}

void CollectionView::documentVisibleRectDidChange() {
  ClipView* clip = enclosingClipView();
  if (clip && clip->bounds().size.width != m_laidOutWidth) {
    relayout();
    return;
  }
  tileItems();
}

void CollectionView::tileItems() {
  // Adding subviews or asking the data source may lead back here; a nested call must not change
  // m_visible under the loops below.
  if (m_tiling) return;
  m_tiling = true;
  Ref<CollectionView> hold(this);
  const std::vector<ItemIndexPath> wanted = m_layout->itemsInRect(visibleRect());
  const std::set<ItemIndexPath> wantedSet(wanted.begin(), wanted.end());
  // Items leave before new ones are asked for, so a row scrolled out can serve the row scrolled
  // in.
  for (auto it = m_visible.begin(); it != m_visible.end();) {
    if (wantedSet.count(it->first)) {
      ++it;
      continue;
    }
    it->second->view()->setHidden(true);
    m_reuse[it->second->reuseIdentifier()].push_back(it->second);
    it = m_visible.erase(it);
  }
  Ref<Object> sourceHold(dataSource());
  auto* source = dynamic_cast<CollectionViewDataSource*>(sourceHold.get());
  for (const ItemIndexPath& path : wanted) {
    if (!source || m_visible.count(path)) continue;
    Ref<CollectionViewItem> item = source->itemForIndexPath(*this, path);
    // The path is not recorded, so the next tiling asks for it again.
    if (!item) continue;
    View* view = item->view();
    view->setFrame(m_layout->frameForItem(path));
    // Queued views stay hidden subviews, so a reused one needs no adding.
    if (view->superview() != this) addSubview(view);
    view->setHidden(false);
    item->setSelected(m_selection.count(path) > 0);
    m_visible[path] = item;
  }
  m_tiling = false;
}

CollectionViewItem* CollectionView::itemAtIndexPath(ItemIndexPath path) const {
  auto found = m_visible.find(path);
  return found == m_visible.end() ? nullptr : found->second.get();
}

std::vector<ItemIndexPath> CollectionView::indexPathsForVisibleItems() const {
  std::vector<ItemIndexPath> paths;
  for (const auto& [path, item] : m_visible) paths.push_back(path);
  return paths;
}

void CollectionView::stopScrollAnimation() {
  if (m_scrollAnimation) m_scrollAnimation->invalidate();
  m_scrollAnimation = nullptr;
}

void CollectionView::scrollToItem(ItemIndexPath path, CollectionScrollPosition position, bool animated) {
  const Rect f = m_layout->frameForItem(path);
  // The negated test also turns away NaN. Returning here leaves a scroll under way running.
  if (!(f.size.width > 0)) return;
  stopScrollAnimation();
  ClipView* clip = enclosingClipView();
  if (!clip || (position == CollectionScrollPosition::Nearest && !animated)) {
    scrollRectToVisible(f);
    return;
  }
  const Rect visible = clip->bounds();
  Point target = visible.origin;
  if (position == CollectionScrollPosition::CenteredVertically) {
    // An item at y 1000, 100 high, in a clip 400 high gives 1000 + 50 - 200 = 850.
    target.y = f.origin.y + f.size.height / 2 - visible.size.height / 2;
  } else if (f.origin.y < visible.origin.y) {
    target.y = f.origin.y;
  } else if (f.origin.y + f.size.height > visible.origin.y + visible.size.height) {
    // Moves just far enough to show the bottom edge: the same item seen from y 500 gives 1100 -
    // 400 = 700. An item fully in view keeps the current origin.
    target.y = f.origin.y + f.size.height - visible.size.height;
  }
  // Limited before the animation starts, so the easing ends at a point the clip view can reach.
  target = clip->constrainScrollPoint(target);
  if (!animated || target == visible.origin) {
    clip->scrollToPoint(target);
    return;
  }
  // Eased out: quick at first, settling on the target.
  const Point start = visible.origin;
  // Shared because the lambda's own captures are const, yet the time must add up from tick to
  // tick.
  auto elapsed = std::make_shared<double>(0);
  WeakRef<CollectionView> weak(this);
  WeakRef<ClipView> weakClip(clip);
  // The view owns the timer and the timer its lambda, so strong references here would keep the
  // view alive.
  m_scrollAnimation = Timer::scheduledTimer(ScrollAnimationStep, true, [weak, weakClip, start, target, elapsed](Timer& timer) {
    Ref<CollectionView> self = weak.lock();
    Ref<ClipView> scroller = weakClip.lock();
    if (!self || !scroller) return timer.invalidate();
    *elapsed += ScrollAnimationStep;
    // Time is counted in steps, not read from a clock: 0.2 s takes about 12 ticks. The cap stops
    // the last one from overshooting.
    const double t = std::min(1.0, *elapsed / ScrollAnimationSeconds);
    // Halfway through, at t = 0.5, the scroll has covered 1 - 0.125 = 0.875 of the way.
    const double eased = 1 - (1 - t) * (1 - t) * (1 - t);
    scroller->scrollToPoint(makePoint(start.x + (target.x - start.x) * eased, start.y + (target.y - start.y) * eased));
    if (t >= 1) self->stopScrollAnimation();
  });
}

// Paths outside the current counts are dropped without notice.
void CollectionView::setSelectionIndexPaths(const std::set<ItemIndexPath>& paths) {
  m_selection.clear();
  for (const ItemIndexPath& p : paths)
    if (p.section >= 0 && p.section < numberOfSections() && p.item >= 0 && p.item < numberOfItemsInSection(p.section))
      m_selection.insert(p);
  for (auto& [path, item] : m_visible) item->setSelected(m_selection.count(path) > 0);
}

// An unchanged selection returns early, so the delegate hears only of clicks that alter something.
void CollectionView::userSelected(const std::set<ItemIndexPath>& paths) {
  if (paths == m_selection) return;
  setSelectionIndexPaths(paths);
  if (Ref<Object> d(delegate()); auto* cd = dynamic_cast<CollectionViewDelegate*>(d.get())) cd->didChangeSelection(*this);
}

void CollectionView::setMenu(Menu* menu) { m_menu = Ref<Menu>(menu); }

void CollectionView::mouseDown(Event& event) {
  m_pressedIndexPath.reset();
  if (event.modifierFlags() & ModifierControl) {
    rightMouseDown(event);
    return;
  }
  const Point p = convertPointFromView(event.locationInWindow(), nullptr);
  ItemIndexPath path;
  const bool hit = m_layout->itemAtPoint(p, &path);
  if (hit) {
    m_pressedIndexPath = path;  // may become a drag
    m_pressPoint = p;
  }
  // The press is recorded above this check, so items can be dragged even when the view is not
  // selectable.
  if (!m_selectable) return;
  if (Window* w = window()) w->makeFirstResponder(this);
  const bool extend = m_multiple && (event.modifierFlags() & (ModifierShift | ModifierCommand));
  // A press on a selected item keeps the selection, so that it can be dragged.
  if (hit && !extend && m_selection.count(path)) return;
  // A plain press on the background therefore clears the selection, while an extending one leaves
  // it as it is.
  std::set<ItemIndexPath> selection = extend ? m_selection : std::set<ItemIndexPath>();
  if (hit) {
    if (extend && selection.count(path)) selection.erase(path);
    else selection.insert(path);
  }
  userSelected(selection);
}

void CollectionView::mouseDragged(Event& event) {
  if (!m_pressedIndexPath) return;
  const Point p = convertPointFromView(event.locationInWindow(), nullptr);
  // A move of (3, 2) is about 3.6 and still a click; (3, 3) is about 4.2 and starts a drag.
  if (std::hypot(p.x - m_pressPoint.x, p.y - m_pressPoint.y) < DragThreshold) return;
  startDrag(event);
}

// mouseDown leaves a larger selection alone in case a drag follows; with no drag, the narrowing
// happens here.
void CollectionView::mouseUp(Event& event) {
  // A click on an item of a larger selection selects that item alone.
  if (m_pressedIndexPath && !(event.modifierFlags() & (ModifierShift | ModifierCommand)) &&
      m_selection.count(*m_pressedIndexPath) && m_selection.size() > 1)
    userSelected({*m_pressedIndexPath});
  m_pressedIndexPath.reset();
}

void CollectionView::rightMouseDown(Event& event) {
  const Point p = convertPointFromView(event.locationInWindow(), nullptr);
  ItemIndexPath path;
  // Selects before the menu is asked for, so the delegate sees the new selection. A press inside
  // the selection keeps all of it.
  if (m_selectable && m_layout->itemAtPoint(p, &path) && !m_selection.count(path)) userSelected({path});
  Ref<Menu> menu(menuForEvent(event));
  if (menu) Menu::popUpContextMenu(menu.get(), event, this);
  else View::rightMouseDown(event);
}

// The clicked path is stored before the delegate is asked, so clickedIndexPath is already current
// during that call. A null menu from the delegate is final; m_menu is the answer only without a
// delegate.
Menu* CollectionView::menuForEvent(Event& event) {
  const Point p = convertPointFromView(event.locationInWindow(), nullptr);
  ItemIndexPath path;
  m_clickedIndexPath = m_layout->itemAtPoint(p, &path) ? std::optional<ItemIndexPath>(path) : std::nullopt;
  Ref<Object> d(delegate());
  if (auto* cd = dynamic_cast<CollectionViewDelegate*>(d.get())) return cd->menuForItemAtIndexPath(*this, m_clickedIndexPath);
  return m_menu.get();
}

}  // namespace vg
