// A scroll view with rulers along the top and left, the small view where they meet, and
// three optional extra views (a corner view, a bottom-left and a top-right accessory)
// that it places around the content, beside the scrollers.
#pragma once
#include "Dozoruzidov/ZVAppKit/Rulers/ZVRulerView.h"

namespace vg {

// Posted by a scroll view, with its clip view as the sender, when tiling changes the
// clip view's frame.
extern const QString ZVScrollViewContentFrameDidChangeNotification;

class ZVRulerOriginView : public View {
  VG_OBJECT(ZVRulerOriginView, View)
 public:
  bool isFlipped() const override { return true; }
  void drawRect(const Rect& dirtyRect) override;
};

class ZVScrollView : public ScrollView {
  VG_OBJECT(ZVScrollView, ScrollView)

 public:
  static Ref<ZVScrollView> create(const Rect& frame);

  // The ruler slots hold our rulers.
  ZVRulerView* horizontalRulerView() const { return dynamic_cast<ZVRulerView*>(ScrollView::horizontalRulerView()); }
  ZVRulerView* verticalRulerView() const { return dynamic_cast<ZVRulerView*>(ScrollView::verticalRulerView()); }
  void setHorizontalRulerView(ZVRulerView* ruler) { ScrollView::setHorizontalRulerView(ruler); }
  void setVerticalRulerView(ZVRulerView* ruler) { ScrollView::setVerticalRulerView(ruler); }

  View* cornerView() const { return m_cornerView.lock().get(); }
  void setCornerView(View* view);
  View* rulerOriginView() const { return m_rulerOriginView.lock().get(); }
  void setRulerOriginView(View* view);
  View* bottomLeftAccessoryView() const { return m_bottomLeftAccessoryView.lock().get(); }
  void setBottomLeftAccessoryView(View* view);
  View* topRightAccessoryView() const { return m_topRightAccessoryView.lock().get(); }
  void setTopRightAccessoryView(View* view);

  // The base tiling, then the extra views, with the scrollers making room for them.
  void tile() override;

 private:
  void replaceExtraView(WeakRef<View>& slot, View* view);
  void placeExtraViews();

  WeakRef<View> m_cornerView;
  WeakRef<View> m_rulerOriginView;
  WeakRef<View> m_bottomLeftAccessoryView;
  WeakRef<View> m_topRightAccessoryView;
};

}  // namespace vg
