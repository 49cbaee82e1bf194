// The inspectors' column of sections: a vertical stack view whose origin is at the top left.
#pragma once
#include "Platform/UI/Containers/StackView.h"

namespace vg {

class ZCKInspectorStackView : public StackView {
  VG_OBJECT(ZCKInspectorStackView, StackView)
 public:
  static Ref<ZCKInspectorStackView> create(const Rect& frame);
  bool isFlipped() const override { return true; }
  // Places the arranged views top down from the origin; call after adding or hiding.
  void layoutFromTop();
  void resizeSubviewsWithOldSize(Size) override { layoutFromTop(); }
};

}  // namespace vg
