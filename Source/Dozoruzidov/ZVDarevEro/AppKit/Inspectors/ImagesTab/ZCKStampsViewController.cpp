/*
 * Shows the files of a folder as a grid of pictures and lets each be dragged out as a fragment
 * that carries a resource path. The folder is listed once, when the view has loaded, and the
 * position in that sorted name list then serves as the key for the cell's picture, its tool tip
 * and the dragged path. loadView has to build the collection view before viewDidLoad lists the
 * names and sets the grid up. The drag picture is taken from the cell's own image view, so the
 * file isn't read again for it.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ImagesTab/ZCKStampsViewController.h"

#include <QDir>
#include <QFileInfo>

#include "Dozoruzidov/ZVAppKit/Images/ZVImage+AppKitAdditions.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Pasteboard/ZCKStampFragment.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ImagesTab/DragSourceGrid.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/UI/Containers/ScrollView.h"
#include "Platform/UI/Controls/ImageView.h"
#include "Platform/UI/Images/RasterImage.h"

namespace vg {

VG_DEFINE_CLASS(ZCKStampsCollectionViewItem)
VG_DEFINE_CLASS(ZCKStampsViewController)

namespace {
constexpr double Margin = 8, Spacing = 6;
}

void ZCKStampsCollectionViewItem::loadView() {
  Ref<ImageView> view = ImageView::create({{0, 0}, {Side, Side}});
  view->setImageScaling(ImageScaling::ProportionallyDown);
  setView(view.get());
}

ImageView* ZCKStampsCollectionViewItem::imageView() { return dynamic_cast<ImageView*>(view()); }

// Gives null at the first thing that is absent: an empty set, no item at the path, a view that
// isn't an image view, or a cell without a picture. The hot spot is written only on success, so a
// 64 by 40 picture gives {32, 20}, and after a null result the caller's point is unchanged.
Ref<RasterImage> draggingImageOfFirstItem(CollectionView& view, const ItemIndexPathSet& paths, Point* hotSpot) {
  if (paths.empty()) return nullptr;
  CollectionViewItem* item = view.itemAtIndexPath(*paths.begin());
  auto* imageView = item ? dynamic_cast<ImageView*>(item->view()) : nullptr;
  RasterImage* image = imageView ? imageView->image() : nullptr;
  if (!image) return nullptr;
  if (hotSpot) *hotSpot = {image->size().width / 2, image->size().height / 2};
  return Ref<RasterImage>(image);
}

// An empty m_stampFolder selects the bundled folder. viewDidLoad reads this once, so another
// folder has to be set before the view loads to show in the grid.
QString ZCKStampsViewController::stampFolder() const {
  return m_stampFolder.isEmpty() ? Bundle::resourcePath() + u'/' + BundledStampsPath : m_stampFolder;
}

// Built from the resource-relative prefix instead of stampFolder(), so a name "star.png" gives
// "Stamps/Bundled/star.png". An index past the end gives a null string.
QString ZCKStampsViewController::relativePathForStampAtIndex(size_t index) const {
  return index < size_t(m_stampNames.size()) ? BundledStampsPath + u'/' + m_stampNames[qsizetype(index)] : QString();
}

QString ZCKStampsViewController::pathForStampAtIndex(size_t index) const {
  return index < size_t(m_stampNames.size()) ? stampFolder() + u'/' + m_stampNames[qsizetype(index)] : QString();
}

void ZCKStampsViewController::loadView() {
  const Rect frame{{0, 0}, {260, 400}};
  m_scrollView = ScrollView::create(frame);
  m_scrollView->setHasVerticalScroller(true);
  m_scrollView->setAutoresizingMask(ViewWidthSizable | ViewHeightSizable);
  m_stampsCollectionView = CollectionView::create(frame);
  m_stampsCollectionView->setAutoresizingMask(ViewWidthSizable);
  m_scrollView->setDocumentView(m_stampsCollectionView.get());
  setView(m_scrollView.get());
}

void ZCKStampsViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  // A missing or unreadable folder lists nothing. Names are sorted, so the grid keeps
  // its order from one run to the next.
  m_stampNames = QDir(stampFolder()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
  // The names are listed before this point because numberOfItemsInSection answers from them.
  setUpDragSourceGrid(*m_stampsCollectionView, ItemIdentifier, [] { return make<ZCKStampsCollectionViewItem>(); },
                      ZCKStampsCollectionViewItem::Side, Margin, Spacing, this);
}

Ref<CollectionViewItem> ZCKStampsViewController::itemForIndexPath(CollectionView& view, ItemIndexPath path) {
  Ref<CollectionViewItem> item = view.makeItemWithIdentifier(ItemIdentifier, path);
  auto* imageView = dynamic_cast<ImageView*>(item->view());
  if (!imageView) return item;
  // A file that cannot be read shows an empty item.
  Ref<ZVImage> stamp = ZVImage::createByReferencingFile(pathForStampAtIndex(size_t(path.item)));
  const Size size = imageView->frame().size;
  // The width test catches a file that yielded no usable picture. Passing null also clears
  // whatever the image view held.
  imageView->setImage(stamp && stamp->size().width > 0 ? nativeImageOfSize(*stamp, size).get() : nullptr);
  // Only the last suffix is dropped: "star.big.png" shows as "star.big".
  imageView->setToolTip(QFileInfo(m_stampNames.value(path.item)).completeBaseName());
  return item;
}

// Writes the first path only, which is also the one draggingImageForItems pictures.
bool ZCKStampsViewController::writeItemsToPasteboard(CollectionView&, const ItemIndexPathSet& paths, Pasteboard& pasteboard) {
  if (paths.empty()) return false;
  Ref<ZCKStampFragment> fragment = ZCKStampFragment::initWithResourcePath(relativePathForStampAtIndex(size_t(paths.begin()->item)));
  return fragment->writeToPasteboard(pasteboard);
}

Ref<RasterImage> ZCKStampsViewController::draggingImageForItems(CollectionView& view, const ItemIndexPathSet& paths,
                                                                Event&, Point* hotSpot) {
  return draggingImageOfFirstItem(view, paths, hotSpot);
}

}  // namespace vg
