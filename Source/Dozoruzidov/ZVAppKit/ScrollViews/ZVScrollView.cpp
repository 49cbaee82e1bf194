/*
 * Tiles a scroll view together with its rulers and up to four extra views, and paints the small
 * square where the rulers meet. Setting an extra view swaps the subview and retiles. tile() lets
 * the base class lay out first, then corrects the scroller and ruler frames it left, so the
 * placement code depends on running after it. The extra views are held weakly, and a slot whose
 * view has died counts as empty.
 */
#include "Dozoruzidov/ZVAppKit/ScrollViews/ZVScrollView.h"

#include <algorithm>

#include "Dozoruzidov/ZVAppKit/Theme/ZVAppTheme.h"
#include "Dozoruzidov/ZVAppKit/Theme/ZVSystemColors.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/UI/Views/ClipView.h"

namespace vg {

const QString ZVScrollViewContentFrameDidChangeNotification = QStringLiteral("ZVScrollViewContentFrameDidChangeNotification");

VG_DEFINE_CLASS(ZVScrollView)
VG_DEFINE_CLASS(ZVRulerOriginView)

void ZVRulerOriginView::drawRect(const Rect& dirtyRect) {
  GraphicsContext* gc = GraphicsContext::current();
  if (!gc) return;
  gc->saveGState();
  gc->setFillColor(controlBackgroundColor());
  gc->fillRect(dirtyRect);
  // Lines one pixel wide: along the right and bottom edges where the rulers' base lines
  // meet, and the window's edge colour along the top.
  const Rect b = bounds();
  // ZVRulerOriginView is flipped, so the larger y is the bottom edge and origin.y is the top.
  const double right = b.origin.x + b.size.width, bottom = b.origin.y + b.size.height;
  gc->setFillColor({0, 0, 0, 0.3});
  gc->fillRect({{right - 1, b.origin.y}, {1, b.size.height}});
  gc->fillRect({{b.origin.x, bottom - 1}, {b.size.width, 1}});
  Color* edge = ZVAppTheme::sharedAppTheme().themeObject<Color>(ZVAppThemeEdgeColor);
  // A theme without an edge colour yields null, and the fixed grey stands in.
  gc->setFillColor(edge ? edge->rgba() : RGBAColor{0.72, 0.72, 0.72, 1});
  gc->fillRect({b.origin, {b.size.width, 1}});
  gc->restoreGState();
}

Ref<ZVScrollView> ZVScrollView::create(const Rect& frame) {
  auto view = make<ZVScrollView>();
  view->initWithFrame(frame);
  return view;
}

void ZVScrollView::replaceExtraView(WeakRef<View>& slot, View* view) {
  View* old = slot.lock().get();
  // Setting the same view again leaves the subviews alone and skips the retiling.
  if (old == view) return;
  if (old) old->removeFromSuperview();
  // The slot is filled before tile() runs, because placeExtraViews() finds the views through the
  // slots. A null view empties the slot, and the tiling then gives its room back.
  slot = WeakRef<View>(view);
  if (view) addSubview(view);
  tile();
}

void ZVScrollView::setCornerView(View* view) { replaceExtraView(m_cornerView, view); }
void ZVScrollView::setRulerOriginView(View* view) { replaceExtraView(m_rulerOriginView, view); }
void ZVScrollView::setBottomLeftAccessoryView(View* view) { replaceExtraView(m_bottomLeftAccessoryView, view); }
void ZVScrollView::setTopRightAccessoryView(View* view) { replaceExtraView(m_topRightAccessoryView, view); }

void ZVScrollView::tile() {
  ClipView* clip = contentView();
  if (!clip) return;
  // Copied before the base tiling moves the clip view, so that the comparison at the end posts the
  // notification only for a real change of frame.
  const Rect before = clip->frame();
  ScrollView::tile();
  placeExtraViews();
  for (ZVRulerView* ruler : {horizontalRulerView(), verticalRulerView()})
    if (ruler && ruler->superview() == this) ruler->invalidateHashMarks();
  if (clip->frame() != before)
    NotificationCenter::defaultCenter().postNotificationName(ZVScrollViewContentFrameDidChangeNotification, clip);
}

void ZVScrollView::placeExtraViews() {
  // Our coordinates grow upwards: the top is the maximum y, the scrollers run along the
  // right and the bottom.
  const Rect b = bounds();
  ZVRulerView* hRuler = horizontalRulerView();
  ZVRulerView* vRuler = verticalRulerView();
  // A ruler counts only while it is a subview here; one that is set but not installed takes no
  // room.
  const bool horizontalRuler = hRuler && hRuler->superview() == this;
  const bool verticalRuler = vRuler && vRuler->superview() == this;
  View* vScroller = hasVerticalScroller() ? verticalScroller() : nullptr;
  View* hScroller = hasHorizontalScroller() ? horizontalScroller() : nullptr;
  // The inner corner of the far corner (bottom right), where the scrollers end.
  Point corner{b.maxX() - (vScroller ? vScroller->frame().size.width : 0),
               b.minY() + (hScroller ? hScroller->frame().size.height : 0)};
  // A corner view replaces the corner worked out from the scrollers. With bounds of 400 by 300 at
  // zero and scrollers 15 thick, the corner is (385, 15); a 20 by 20 corner view moves it to (380,
  // 20), and both scrollers then end there.
  if (View* view = cornerView()) {
    const Size size = view->frame().size;
    corner = {b.maxX() - size.width, b.minY() + size.height};
    view->setFrameOrigin({corner.x, b.minY()});
  }
  if (View* view = rulerOriginView()) {
    const double t = ZVRulerView::RuleThickness;
    view->setHidden(!(horizontalRuler && verticalRuler));
    view->setFrame({{b.minX(), b.maxY() - t}, {t, t}});
  }
  // The accessory's width replaces the ruler's width rather than adding to it. With the corner at
  // x 380, a ruler 16 wide gives a horizontal scroller from 16 to 380; an accessory 60 wide makes
  // it start at 60 and be 320 wide.
  double left = verticalRuler ? vRuler->frame().size.width : 0;
  if (View* view = bottomLeftAccessoryView()) {
    view->setFrameOrigin({b.minX(), b.minY()});
    left = view->frame().size.width;
  }
  double top = horizontalRuler ? hRuler->frame().size.height : 0;
  if (View* view = topRightAccessoryView()) {
    const Size size = view->frame().size;
    view->setFrameOrigin({b.maxX() - size.width, b.maxY() - size.height});
    top = size.height;
    // The horizontal ruler stops where the accessory starts.
    if (horizontalRuler && hRuler->frame().maxX() > b.maxX() - size.width) {
      Rect frame = hRuler->frame();
      frame.size.width = std::max(0.0, b.maxX() - size.width - frame.minX());
      hRuler->setFrame(frame);
    }
  }
  if (hScroller) {
    Rect frame = hScroller->frame();
    frame.origin.x = b.minX() + left;
    frame.size.width = std::max(0.0, corner.x - frame.origin.x);
    hScroller->setFrame(frame);
  }
  if (vScroller) {
    Rect frame = vScroller->frame();
    frame.origin.y = corner.y;
    // Clamped at zero, since in a small view the top and corner views can together be taller than
    // the bounds.
    frame.size.height = std::max(0.0, b.maxY() - top - corner.y);
    vScroller->setFrame(frame);
  }
}

}  // namespace vg
