// The browsers' grid: a collection view that tells its controller when the width it
// lays out in changes, before it lays out, so that item sizes can follow the width.
#pragma once
#include <functional>

#include "Platform/UI/Containers/CollectionView.h"

namespace vg {

class ThumbnailGridView : public CollectionView {
  VG_OBJECT(ThumbnailGridView, CollectionView)

 public:
  ThumbnailGridView() = default;
  ~ThumbnailGridView() override;
  static Ref<ThumbnailGridView> create(const Rect& frame);
  void documentVisibleRectDidChange() override;
  // The width items are laid out in: the clip's, else the grid's own.
  double layoutWidth() const;
  std::function<void(double width)> widthWillChange;

 private:
  double m_lastWidth = -1;
};

}  // namespace vg
