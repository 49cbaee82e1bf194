/*
 * Ties the size of the grid's items to the width it is shown in. When the visible rectangle
 * changes, the width is compared with the last one reported, and widthWillChange runs before the
 * base class handles the change. Its owner can answer with fitItems, which puts a new item size in
 * the flow layout.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/Browsers/ThumbnailGridView.h"

#include "Dozoruzidov/ZVDarevEro/AppKit/Browsers/ThumbnailGridGeometry.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Browsers/ZCKPhotosCollectionViewItem.h"
#include "Platform/UI/Containers/ScrollView.h"
#include "Platform/UI/Menus/Menu.h"

namespace vg {

VG_DEFINE_CLASS(ThumbnailGridView)

ThumbnailGridView::~ThumbnailGridView() = default;

Ref<ThumbnailGridView> ThumbnailGridView::create(const Rect& frame) {
  auto view = make<ThumbnailGridView>();
  view->initWithFrame(frame);
  return view;
}

double ThumbnailGridView::layoutWidth() const {
  const ClipView* clip = enclosingClipView();
  return clip ? clip->bounds().size.width : frame().size.width;
}

void ThumbnailGridView::documentVisibleRectDidChange() {
  const double width = layoutWidth();
  // m_lastWidth starts at -1, so the first call reports; a plain scroll, which leaves the width
  // alone, does not.
  if (width != m_lastWidth) {
    m_lastWidth = width;
    if (widthWillChange) widthWillChange(width);
  }
  CollectionView::documentVisibleRectDidChange();
}

void ThumbnailGridView::setUpForBrowser(const QString& identifier, Object* controller) {
  registerItemFactory(identifier, [] { return make<ZCKPhotosCollectionViewItem>(); });
  layout().sectionInsetLeft = layout().sectionInsetRight = 10;
  setSelectable(true);
  setAllowsMultipleSelection(true);
  setDataSource(controller);
  setDelegate(controller);
}

void ThumbnailGridView::fitItems(double width, double scale, Size referenceItemSize, bool reload) {
  CollectionFlowLayout& flow = layout();
  const Size item = thumbnailItemSize(width, flow.sectionInsetLeft, flow.sectionInsetRight, scale, referenceItemSize);
  // A width of 20 with insets of 10 leaves 0, so the former size stays. The equality test lets
  // layout passes call this repeatedly without a reload each time.
  if (item.width <= 0 || item == flow.itemSize) return;
  flow.itemSize = item;
  if (reload) reloadData();
}

}  // namespace vg
