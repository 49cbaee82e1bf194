/*
 * Fills a collection view with the thumbnails of one style type and applies the clicked one to the
 * selection. synchronizeStyles derives the type from the selection, and the data source methods
 * then read the thumbnail cache by that type. A click arrives in didChangeSelection and goes on to
 * applyStyleAtIndex. The controller, its comic and its cache are looked up again through a weak
 * reference whenever they are needed, so each use has to allow for null. An empty
 * m_currentStyleType means there is no common type, and the grid then has no items.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Styles/ZCKStylePickerViewController.h"

#include <algorithm>

#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Selection/ZCKBaseDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Styles/ZCKStyleThumbnailCache.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/ComicBase.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleDef.h"
#include "Dozoruzidov/ZVFoundation/ZVNotificationCenter.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/UndoManager.h"
#include "Platform/UI/Controls/ImageView.h"
#include "Platform/UI/Controls/TextField.h"
#include "Platform/UI/Images/RasterImage.h"

namespace vg {

VG_DEFINE_CLASS(ZCKStyleThumbnailCollectionViewItem)
VG_DEFINE_CLASS(ZCKStylePickerViewController)

namespace {
constexpr double Margin = 12, Spacing = 6;
constexpr int Columns = 4;

// Asked of the page class itself, so that synchronizeStyles and applyStyleAtIndex work with the
// same string.
QString pageStyleType() { return ComicBase::pageClass().callClassMethod(QStringLiteral("styleType")).string(); }

double gridExtent(int cells) {
  // Cells of 64 with 6 between them and 12 at both ends: one cell takes 88, three take 228 and
  // four take 298.
  return 2 * Margin + cells * ZCKStylePickerViewController::ThumbnailSide + (cells - 1) * Spacing;
}

// The picker is as large as what it shows: its styles, up to four a row and three rows
// (more scroll), or the note on a selection of mixed kinds.
void fitPicker(View* view, size_t styles, const View* note) {
  if (!view) return;
  // A visible note decides the size alone: the full width of four columns, and the height of its
  // text with both margins.
  if (note && !note->isHidden())
    return view->setFrameSize({gridExtent(Columns), 2 * Margin + note->frame().size.height});
  const int columns = std::clamp(int(styles), 1, Columns);
  // Rounds up to whole rows. Six styles give 4 columns and (6 + 3) / 4 = 2 rows, so 298 by 158;
  // fourteen would need 4 rows and are held at 3. The lower bound of 1 keeps room for one cell
  // when there are no styles.
  const int rows = std::clamp(int((styles + Columns - 1) / Columns), 1, 3);
  view->setFrameSize({gridExtent(columns), gridExtent(rows)});
}
}  // namespace

// The picker's content, top down like its grid.
class ZCKStylePickerContentView : public View {
  VG_OBJECT(ZCKStylePickerContentView, View)
 public:
  bool isFlipped() const override { return true; }
};
VG_DEFINE_CLASS(ZCKStylePickerContentView)

void ZCKStyleThumbnailCollectionViewItem::loadView() {
  const double side = ZCKStylePickerViewController::ThumbnailSide;
  Ref<ImageView> view = ImageView::create({{0, 0}, {side, side}});
  // Larger thumbnails are shrunk to the cell; smaller ones are not enlarged.
  view->setImageScaling(ImageScaling::ProportionallyDown);
  setView(view.get());
}

// The image view is the item's whole view, as loadView sets it.
ImageView* ZCKStyleThumbnailCollectionViewItem::imageView() { return dynamic_cast<ImageView*>(view()); }

void ZCKStyleThumbnailCollectionViewItem::setSelected(bool selected) { CollectionViewItem::setSelected(selected); }

ZCKStylePickerViewController::~ZCKStylePickerViewController() {
  // There is an observation only if synchronizeStyles once found a cache.
  if (m_cacheObservation) ZVNotificationCenter::defaultCenter().removeObserver(m_cacheObservation.get());
}

ZCKStyleThumbnailCache* ZCKStylePickerViewController::styleThumbnailCache() const {
  ZCKBaseDocumentViewController* controller = dvc();
  return controller ? controller->styleThumbnailCache() : nullptr;
}

void ZCKStylePickerViewController::loadView() {
  const double width = gridExtent(Columns);
  const Rect frame{{0, 0}, {width, gridExtent(3)}};
  auto root = make<ZCKStylePickerContentView>();
  root->initWithFrame(frame);
  m_collectionView = CollectionView::create(frame);
  // Lets the grid follow the root view when fitPicker resizes it.
  m_collectionView->setAutoresizingMask(ViewWidthSizable | ViewHeightSizable);
  root->addSubview(m_collectionView.get());
  m_multipleTypesLabel = TextField::wrappingLabelWithString(
      Bundle::localizedString(QStringLiteral("The selection holds elements of different kinds.")), width - 2 * Margin);
  m_multipleTypesLabel->setFrameOrigin({Margin, Margin});
  m_multipleTypesLabel->setHidden(true);
  root->addSubview(m_multipleTypesLabel.get());
  setView(root.get());
}

void ZCKStylePickerViewController::viewDidLoad() {
  // Must come before the first reload, as itemForIndexPath makes its items through this
  // identifier.
  m_collectionView->registerItemFactory(ItemIdentifier, [] { return make<ZCKStyleThumbnailCollectionViewItem>(); });
  CollectionFlowLayout& layout = m_collectionView->layout();
  layout.itemSize = {ThumbnailSide, ThumbnailSide};
  layout.sectionInsetTop = layout.sectionInsetLeft = layout.sectionInsetBottom = layout.sectionInsetRight = Margin;
  layout.minimumInteritemSpacing = Spacing;
  layout.minimumLineSpacing = Spacing;
  m_collectionView->setSelectable(true);
  m_collectionView->setDataSource(this);
  m_collectionView->setDelegate(this);
  synchronizeStyles();
}

void ZCKStylePickerViewController::synchronizeStyles() {
  ZCKBaseDocumentViewController* controller = dvc();
  Comic* comic = controller ? controller->comic() : nullptr;
  ZCKStyleThumbnailCache* cache = styleThumbnailCache();
  if (!comic) return;
  const std::vector<Element*> selected = controller->selectedMainElements();
  // With nothing selected the styles are those of pages. An empty common type is taken to mean
  // mixed kinds.
  m_currentStyleType = selected.empty() ? pageStyleType() : Element::commonStyleType(selected);
  // Comes before fitPicker, which reads the note's hidden state to choose between the two ways of
  // sizing.
  if (m_multipleTypesLabel) m_multipleTypesLabel->setHidden(!m_currentStyleType.isEmpty());
  if (m_currentStyleType.isEmpty()) return fitPicker(m_collectionView ? view() : nullptr, 0, m_multipleTypesLabel.get());
  if (cache) {
    const size_t count = cache->countOfThumbnailsForType(m_currentStyleType, comic->stylesheet());
    // Until loadView has made the collection view, null is passed and nothing is resized.
    fitPicker(m_collectionView ? view() : nullptr, count, m_multipleTypesLabel.get());
    if (!m_cacheObservation) {
      // The picker holds the observation, so a strong reference in the block would keep the picker
      // alive through it.
      WeakRef<ZCKStylePickerViewController> weak(this);
      m_cacheObservation = ZVNotificationCenter::defaultCenter().addObserverForNameObjectQueueCategoryUsingBlock(
          ZCKStyleThumbnailCacheDidUpdateNotification, cache, nullptr, QStringLiteral("ZCKStylePickerViewController"),
          [weak](const Notification& n) {
            if (Ref<ZCKStylePickerViewController> self = weak.lock()) self->thumbnailsDidUpdate(n);
          });
    }
  }
  if (m_collectionView) m_collectionView->reloadData();
}

void ZCKStylePickerViewController::thumbnailsDidUpdate(const Notification& notification) {
  const DictionaryPtr& info = notification.userInfo();
  // News of other style types is ignored, as the grid shows none of their thumbnails.
  if (m_collectionView && info && info->get(QStringLiteral("type")).string() == m_currentStyleType)
    m_collectionView->reloadData();
}

int ZCKStylePickerViewController::numberOfItemsInSection(CollectionView&, int) {
  ZCKBaseDocumentViewController* controller = dvc();
  ZCKStyleThumbnailCache* cache = styleThumbnailCache();
  const bool mixed = m_currentStyleType.isEmpty();
  // Set here as well, so that a reload of the grid by itself leaves the note in step with the
  // type.
  if (m_multipleTypesLabel) m_multipleTypesLabel->setHidden(!mixed);
  if (mixed || !cache || !controller || !controller->comic()) return 0;
  return int(cache->countOfThumbnailsForType(m_currentStyleType, controller->comic()->stylesheet()));
}

Ref<CollectionViewItem> ZCKStylePickerViewController::itemForIndexPath(CollectionView& view, ItemIndexPath path) {
  Ref<CollectionViewItem> item = view.makeItemWithIdentifier(ItemIdentifier, path);
  ZCKBaseDocumentViewController* controller = dvc();
  ZCKStyleThumbnailCache* cache = styleThumbnailCache();
  auto* thumbnailItem = dynamic_cast<ZCKStyleThumbnailCollectionViewItem*>(item.get());
  if (thumbnailItem && cache && controller && controller->comic()) {
    // The item's number is the cache's index for this type; applyStyleAtIndex relies on the same
    // numbering to find the style that was clicked.
    ZCKStyleThumbnail t = cache->thumbnailAtIndex(size_t(path.item), m_currentStyleType, controller->comic()->stylesheet());
    thumbnailItem->imageView()->setImage(t.thumbnail.get());
    // A thumbnail without a style is labelled with its own name; a click on it does nothing.
    thumbnailItem->imageView()->setToolTip(t.style ? t.style->localizedName() : t.name);
  }
  return item;
}

void ZCKStylePickerViewController::didChangeSelection(CollectionView& view) {
  // A copy, since the view's selection is emptied below. The check for an empty set also ends any
  // further call that the emptying brings.
  const std::set<ItemIndexPath> chosen = view.selectionIndexPaths();
  if (chosen.empty()) return;
  const size_t index = size_t(chosen.begin()->item);
  // No selection stays, so that the same style can be chosen again.
  view.setSelectionIndexPaths({});
  applyStyleAtIndex(index);
}

void ZCKStylePickerViewController::applyStyleAtIndex(size_t index) {
  ZCKBaseDocumentViewController* controller = dvc();
  ZCKStyleThumbnailCache* cache = styleThumbnailCache();
  if (!controller || !cache || !controller->comic() || m_currentStyleType.isEmpty()) return;
  ZCKStyleThumbnail t = cache->thumbnailAtIndex(index, m_currentStyleType, controller->comic()->stylesheet());
  if (!t.style) return;
  // The pages' type is what an empty selection yields, so there are no elements to loop over and
  // the selected page takes the style instead.
  if (m_currentStyleType == pageStyleType()) {
    if (Page* page = controller->selectedPage()) page->applyNewStyle(t.style.get());
  } else {
    for (Element* element : controller->selectedMainElements()) element->applyNewStyle(t.style.get());
  }
  // Named once, after the loop, so that the name covers all the selected elements together.
  if (UndoManager* undo = controller->undoManager()) undo->setActionName(Bundle::localizedString(QStringLiteral("Apply Style")));
}

}  // namespace vg
