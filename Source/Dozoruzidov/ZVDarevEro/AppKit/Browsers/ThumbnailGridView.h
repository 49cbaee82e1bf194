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

  // The browsers' set-up: thumbnail items made under `identifier`, side insets of 10,
  // several items selectable, `controller` its data source and delegate.
  void setUpForBrowser(const QString& identifier, Object* controller);
  // Items take `scale` of `width` at the reference ratio; a new size lays the grid out
  // again when `reload`.
  void fitItems(double width, double scale, Size referenceItemSize, bool reload);

 private:
  double m_lastWidth = -1;
};

}  // namespace vg
