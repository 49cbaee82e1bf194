// A path control that shows only the last component of its URL, with the file's icon;
// a drag of it offers a copy wherever it goes.
#pragma once
#include "Platform/UI/Controls/PathControl.h"

namespace vg {

class ZVLastComponentPathCell : public PathCell {
  VG_OBJECT(ZVLastComponentPathCell, PathCell)

 public:
  ZVLastComponentPathCell() = default;
  // Keeps the URL and shows one component: its last, with its URL and the file's icon.
  void setURL(const QString& url) override;
};

class ZVLastComponentPathControl : public PathControl {
  VG_OBJECT(ZVLastComponentPathControl, PathControl)

 public:
  ZVLastComponentPathControl() = default;
  static Ref<ZVLastComponentPathControl> create(const Rect& frame);
  unsigned draggingSourceOperationMask(DraggingContext context) const override;

 protected:
  Ref<PathCell> makeCell() const override;
};

}  // namespace vg
