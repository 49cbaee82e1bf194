// A scroll view of our own over the interface layer's clip view: the content, two
// optional rulers along the top and left, the small view where they meet, and three
// optional extra views (a corner view, a bottom-left and a top-right accessory) that it
// places around the content.
#pragma once
#include "Dozoruzidov/ZVAppKit/Rulers/ZVRulerView.h"
#include "Platform/UI/Views/ClipView.h"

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

class ZVScrollView : public View {
  VG_OBJECT(ZVScrollView, View)

 public:
  static Ref<ZVScrollView> create(const Rect& frame);
  void initWithFrame(const Rect& frame) override;

  ClipView* contentView() const { return m_clipView.get(); }
  View* documentView() const { return m_clipView ? m_clipView->documentView() : nullptr; }
  void setDocumentView(View* view);
  Rect documentVisibleRect() const { return m_clipView ? m_clipView->documentVisibleRect() : Rect{}; }

  ZVRulerView* horizontalRulerView() const { return m_horizontalRuler.get(); }
  ZVRulerView* verticalRulerView() const { return m_verticalRuler.get(); }
  void setHorizontalRulerView(ZVRulerView* ruler);
  void setVerticalRulerView(ZVRulerView* ruler);
  bool rulersVisible() const { return m_rulersVisible; }
  void setRulersVisible(bool visible);

  View* cornerView() const { return m_cornerView.lock().get(); }
  void setCornerView(View* view);
  View* rulerOriginView() const { return m_rulerOriginView.lock().get(); }
  void setRulerOriginView(View* view);
  View* bottomLeftAccessoryView() const { return m_bottomLeftAccessoryView.lock().get(); }
  void setBottomLeftAccessoryView(View* view);
  View* topRightAccessoryView() const { return m_topRightAccessoryView.lock().get(); }
  void setTopRightAccessoryView(View* view);

  // Lays the content, the rulers and the extra views out in the bounds.
  void tile();
  void resizeSubviewsWithOldSize(Size oldSize) override;
  // The rulers follow the scroll position.
  void reflectScrolledClipView(ClipView& clip) override;

 private:
  void replaceExtraView(WeakRef<View>& slot, View* view);

  Ref<ClipView> m_clipView;
  Ref<ZVRulerView> m_horizontalRuler;
  Ref<ZVRulerView> m_verticalRuler;
  bool m_rulersVisible = false;
  WeakRef<View> m_cornerView;
  WeakRef<View> m_rulerOriginView;
  WeakRef<View> m_bottomLeftAccessoryView;
  WeakRef<View> m_topRightAccessoryView;
};

}  // namespace vg
