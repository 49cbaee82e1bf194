/*
 * Runs a popover with a pull-down of collections above a grid of thumbnails. popUpAtLocation shows
 * it and calls reload, which rebuilds the menu from the data source and ends in reloadCollection;
 * the grid then asks back through numberOfItemsInSection and itemForIndexPath. The selected
 * collection and item indexes are the shared state: a menu choice or a click in the grid changes
 * them, and the delegate reads them back from the controller. Set the data source and delegate
 * before the view is first loaded, as the label style is settled then.
 */
#include "Dozoruzidov/ZVAppKit/ImageWells/ZVImageCollectionViewController.h"

#include <algorithm>

#include "Dozoruzidov/ZVAppKit/ImageWells/ZVCollectionView.h"
#include "Dozoruzidov/ZVAppKit/ImageWells/ZVCollectionViewItem.h"
#include "Platform/UI/Containers/ScrollView.h"
#include "Platform/UI/Controls/ImageView.h"
#include "Platform/UI/Controls/PopUpButton.h"
#include "Platform/UI/Images/RasterImage.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Menus/MenuItem.h"
#include "Platform/UI/Views/ClipView.h"

namespace vg {

VG_DEFINE_CLASS(ZVImageCollectionViewController)

namespace {
constexpr Size ContentSize{316, 272};
constexpr double PopUpHeight = 26;
constexpr double Margin = 6;
constexpr double Thumbnail = 72;
constexpr double LabelHeight = 18;
}  // namespace

void ZVImageCollectionViewController::describe(ClassBuilder<ZVImageCollectionViewController>& b) {
  // The name must match the action string that reload gives to the menu items.
  b.action("collectionChanged:", &ZVImageCollectionViewController::collectionChanged);
  b.action("selectionChanged:", &ZVImageCollectionViewController::selectionChanged);
}

ZVImageCollectionViewController::ZVImageCollectionViewController() = default;
ZVImageCollectionViewController::~ZVImageCollectionViewController() = default;

ZVImageCollectionViewControllerDataSource* ZVImageCollectionViewController::source() const {
  return dynamic_cast<ZVImageCollectionViewControllerDataSource*>(dataSource());
}

ZVImageCollectionViewControllerDelegate* ZVImageCollectionViewController::controllerDelegate() const {
  return dynamic_cast<ZVImageCollectionViewControllerDelegate*>(delegate());
}

ZVCollectionView* ZVImageCollectionViewController::imagesSelector() {
  // The outlets are filled in loadView, so the view is asked for first; without that the pointer
  // could still be null.
  view();
  return m_imagesSelector.get();
}

PopUpButton* ZVImageCollectionViewController::collectionsPopUp() {
  view();
  return m_collectionsPopUp.get();
}

ScrollView* ZVImageCollectionViewController::imagesScrollView() {
  view();
  return m_scrollView.get();
}

void ZVImageCollectionViewController::loadView() {
  Ref<View> root = View::create({{0, 0}, ContentSize});
  // The pull-down along the top, the grid below it (the view is not flipped).
  m_collectionsPopUp = PopUpButton::create(
      {{Margin, ContentSize.height - PopUpHeight - Margin}, {ContentSize.width - 2 * Margin, PopUpHeight}}, true);
  // The flexible bottom margin keeps the pull-down at the top edge when the view grows taller.
  m_collectionsPopUp->setAutoresizingMask(ViewWidthSizable | ViewMinYMargin);
  root->addSubview(m_collectionsPopUp.get());
  // The height is 272 - 26 - 12 = 234, which leaves a gap of 6 below the pull-down, whose lower
  // edge is at 240.
  m_scrollView = ScrollView::create({{0, 0}, {ContentSize.width, ContentSize.height - PopUpHeight - 2 * Margin}});
  m_scrollView->setAutoresizingMask(ViewWidthSizable | ViewHeightSizable);
  m_scrollView->setHasVerticalScroller(true);
  m_imagesSelector = ZVCollectionView::create(m_scrollView->contentView()->bounds());
  m_imagesSelector->setDataSource(this);
  m_imagesSelector->setDelegate(this);
  m_scrollView->setDocumentView(m_imagesSelector.get());
  root->addSubview(m_scrollView.get());
  setView(root.get());
}

void ZVImageCollectionViewController::viewDidLoad() { configureImageCollectionView(); }

void ZVImageCollectionViewController::configureImageCollectionView() {
  Ref<Object> hold(delegate());
  ZVImageCollectionViewControllerDelegate* d = controllerDelegate();
  m_labelled = d && d->showLabelsForImageCollectionViewController(*this);
  const bool labelled = m_labelled;
  // The factory keeps its own copy of the flag, so a changed answer from the delegate has no
  // effect until this method runs again.
  m_imagesSelector->registerItemFactory(ItemIdentifier, [labelled] {
    Ref<ZVCollectionViewItem> item = ZVCollectionViewItem::create(labelled);
    return Ref<CollectionViewItem>(item);
  });
  // Thumbnails are 72 by 72, or 72 by 90 with a label.
  m_imagesSelector->layout().itemSize = {Thumbnail, labelled ? Thumbnail + LabelHeight : Thumbnail};
}

bool ZVImageCollectionViewController::popUpAtLocation(Point location, View* view) {
  Ref<ZVImageCollectionViewController> hold(this);
  this->view();
  m_popover = make<Popover>();
  m_popover->setBehavior(PopoverBehavior::Transient);
  // From here the popover and the controller hold each other, which keeps both alive after the
  // caller's reference is gone; popoverDidClose breaks the ring.
  m_popover->setContentViewController(this);
  m_popover->setDelegate(this);
  m_popover->showRelativeToRect({location, {0, 0}}, view, RectEdge::MinY);
  reload();
  return true;
}

// The member is emptied before the popover is released at the end of the method. That release may
// also free this controller, so no member may be touched after it.
void ZVImageCollectionViewController::popoverDidClose(Popover&, ModalResponse) {
  // The popover holds this controller: let both go.
  Ref<Popover> gone = std::move(m_popover);
}

void ZVImageCollectionViewController::reload() {
  Ref<ZVImageCollectionViewController> hold(this);
  view();
  Ref<Object> sourceHold(dataSource());
  ZVImageCollectionViewControllerDataSource* s = source();
  const size_t count = s ? s->countOfCollectionsInImageCollectionViewController(*this) : 0;
  m_collectionCount = count;
  Ref<Menu> menu(m_collectionsPopUp->menu());
  menu->removeAllItems();
  // A pull-down shows its first item as its title, so an empty item takes that place. Its tag of
  // -1 makes collectionChanged and the check mark code pass over it.
  Ref<MenuItem> titleItem = MenuItem::create(QString());
  titleItem->setTag(-1);
  menu->addItem(titleItem.get());
  for (size_t i = 0; i < count; ++i) {
    Ref<MenuItem> item = MenuItem::create(s->imageCollectionViewControllerLabelForCollectionAtIndex(*this, i),
                                          QStringLiteral("collectionChanged:"));
    item->setTarget(this);
    // The tag carries the collection index, one less than the item's position here, because the
    // title item comes first.
    item->setTag(int64_t(i));
    item->setImage(s->imageCollectionViewControllerImageForCollectionAtIndex(*this, i).get());
    menu->addItem(item.get());
  }
  Ref<Object> delegateHold(delegate());
  if (ZVImageCollectionViewControllerDelegate* d = controllerDelegate())
    d->customizeMenuForImageCollectionViewController(*menu, *this);
  m_collectionsPopUp->setMenu(menu.get());
  // A collection that no longer exists falls back to the first one, and the item index goes with
  // it, since it belonged to the old collection. With no collections, 0 >= 0 also lands here.
  if (m_selectedCollectionIndex >= count) {
    m_selectedCollectionIndex = 0;
    m_selectedItemIndex = 0;
  }
  // The title item counts: one collection gives 2 items and hides the pull-down, two give 3 and
  // show it. Items the delegate added count as well.
  if (menu->numberOfItems() > 2) {
    m_collectionsPopUp->setHidden(false);
    // The delegate may have removed the item from the menu, in which case the title is left alone.
    if (MenuItem* chosen = menu->itemWithTag(int64_t(m_selectedCollectionIndex)))
      m_collectionsPopUp->setTitle(chosen->title());
  } else {
    // One collection: no pull-down, the thumbnails take the whole popover.
    m_collectionsPopUp->setHidden(true);
    m_scrollView->setFrame(view()->bounds());
  }
  reloadCollection();
}

size_t ZVImageCollectionViewController::countOfItemsInSelectedCollection() {
  Ref<Object> sourceHold(dataSource());
  ZVImageCollectionViewControllerDataSource* s = source();
  return s ? s->imageCollectionViewControllerCountOfItemsForCollectionAtIndex(*this, m_selectedCollectionIndex) : 0;
}

void ZVImageCollectionViewController::reloadCollection() {
  Ref<ZVImageCollectionViewController> hold(this);
  view();
  m_imagesSelector->reloadData();
  // Covers an empty collection, an index past the end and size_t(-1), which stands for no choice.
  // There is nothing to scroll to, so the method ends here.
  if (m_selectedItemIndex >= countOfItemsInSelectedCollection()) {
    m_selectedItemIndex = 0;
    m_imagesSelector->setSelectionIndexPaths({});
    return;
  }
  const ItemIndexPath path{0, int(m_selectedItemIndex)};
  m_imagesSelector->setSelectionIndexPaths({path});
  // The chosen item in the middle of the grid's height.
  const Rect item = m_imagesSelector->frameForItemAtIndexPath(path);
  const double shown = m_scrollView->contentView()->bounds().size.height;
  // The rectangle is as high as the visible part and shares the item's centre. An item at y 400 of
  // height 72 with 234 shown gives 400 + 36 - 117 = 319, so 319 to 553 is asked for, with 436 in
  // the middle.
  m_imagesSelector->scrollRectToVisible(
      {{item.origin.x, item.origin.y + item.size.height / 2 - shown / 2}, {item.size.width, shown}});
}

int ZVImageCollectionViewController::numberOfItemsInSection(CollectionView&, int section) {
  // The count is capped before the cast, as a larger size_t would not fit in an int.
  return section == 0 ? int(std::min<size_t>(countOfItemsInSelectedCollection(), size_t(INT32_MAX))) : 0;
}

Ref<CollectionViewItem> ZVImageCollectionViewController::itemForIndexPath(CollectionView& view, ItemIndexPath path) {
  Ref<CollectionViewItem> made = view.makeItemWithIdentifier(ItemIdentifier, path);
  auto* item = dynamic_cast<ZVCollectionViewItem*>(made.get());
  Ref<Object> sourceHold(dataSource());
  ZVImageCollectionViewControllerDataSource* s = source();
  // Without a data source the grid still gets its item, just not filled in.
  if (!item || !s) return made;
  const size_t index = size_t(path.item);
  item->setLabel(s->imageCollectionViewControllerLabelForItemAtIndex(*this, index, m_selectedCollectionIndex));
  item->imageView()->setImage(
      s->imageCollectionViewControllerImageForItemAtIndex(*this, index, m_selectedCollectionIndex).get());
  item->setRepresentedObject(Value(path.item));
  item->view()->setNeedsDisplay(true);
  return made;
}

void ZVImageCollectionViewController::didChangeSelection(CollectionView&) { selectionChanged(m_imagesSelector.get()); }

void ZVImageCollectionViewController::selectionChanged(Object*) {
  Ref<ZVImageCollectionViewController> hold(this);
  const auto& selection = m_imagesSelector->selectionIndexPaths();
  // Clearing the selection, as reloadCollection does, is no choice: the index stays and the
  // delegate hears nothing.
  if (selection.empty()) return;
  // Stored before the delegate is called, because the delegate reads it through
  // selectedItemIndex().
  m_selectedItemIndex = size_t(selection.begin()->item);
  Ref<Object> delegateHold(delegate());
  if (ZVImageCollectionViewControllerDelegate* d = controllerDelegate())
    d->selectionChangedForImageCollectionViewController(*this);
}

void ZVImageCollectionViewController::collectionChanged(Object* sender) {
  auto* item = dynamic_cast<MenuItem*>(sender);
  if (!item || item->tag() < 0) return;
  m_selectedCollectionIndex = size_t(item->tag());
  // Only the current choice is marked: another collection's first item is no choice.
  Ref<Object> delegateHold(delegate());
  ZVImageCollectionViewControllerDelegate* d = controllerDelegate();
  // With no choice in this collection the index becomes size_t(-1), and reloadCollection then
  // clears the selection.
  m_selectedItemIndex = d ? d->itemOfChoiceInCollection(*this, m_selectedCollectionIndex) : size_t(-1);
  m_collectionsPopUp->setTitle(item->title());
  reloadCollection();
}

bool ZVImageCollectionViewController::validateUserInterfaceItem(const QString&, Object* object) {
  // A check mark on the collection shown.
  auto* item = dynamic_cast<MenuItem*>(object);
  if (item && item->tag() >= 0) {
    Menu* menu = m_collectionsPopUp ? m_collectionsPopUp->menu() : nullptr;
    const int position = menu ? menu->indexOfItem(item) : -1;
    // Collections sit at positions 1 to m_collectionCount, after the title. With three
    // collections, an item the delegate appended at position 4 keeps its own state.
    if (position >= 0 && size_t(position) <= m_collectionCount)
      item->setState(size_t(item->tag()) == m_selectedCollectionIndex ? ControlStateValue::On : ControlStateValue::Off);
  }
  return true;
}

}  // namespace vg
