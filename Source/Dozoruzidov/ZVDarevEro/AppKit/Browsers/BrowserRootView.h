// The root view of a browser: flipped, and it tells its controller when its size
// changes so that the grid's items follow the grid's width.
#pragma once
#include <functional>

#include "Platform/UI/Views/View.h"

namespace vg {

class BrowserRootView : public View {
  VG_OBJECT(BrowserRootView, View)

 public:
  static Ref<BrowserRootView> create(const Rect& frame) {
    auto view = make<BrowserRootView>();
    view->initWithFrame(frame);
    return view;
  }
  bool isFlipped() const override { return true; }
  void resizeSubviewsWithOldSize(Size oldSize) override {
    View::resizeSubviewsWithOldSize(oldSize);
    if (willLayout) willLayout();
  }
  std::function<void()> willLayout;
};

}  // namespace vg
