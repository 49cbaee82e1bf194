#include "Dozoruzidov/ZVDarevEro/AppKit/Browsers/ThumbnailGridView.h"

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
  if (width != m_lastWidth) {
    m_lastWidth = width;
    if (widthWillChange) widthWillChange(width);
  }
  CollectionView::documentVisibleRectDidChange();
}

}  // namespace vg
