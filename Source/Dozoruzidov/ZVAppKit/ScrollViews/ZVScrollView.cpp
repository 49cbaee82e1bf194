#include "Dozoruzidov/ZVAppKit/ScrollViews/ZVScrollView.h"

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Graphics/GraphicsContext.h"

namespace vg {

const QString ZVScrollViewContentFrameDidChangeNotification = QStringLiteral("ZVScrollViewContentFrameDidChangeNotification");

VG_DEFINE_CLASS(ZVScrollView)
VG_DEFINE_CLASS(ZVRulerOriginView)

void ZVRulerOriginView::drawRect(const Rect& dirtyRect) {
  GraphicsContext* gc = GraphicsContext::current();
  if (!gc) return;
  gc->saveGState();
  gc->setFillColor({0.96, 0.96, 0.96, 1});
  gc->fillRect(dirtyRect);
  gc->restoreGState();
}

Ref<ZVScrollView> ZVScrollView::create(const Rect& frame) {
  auto view = make<ZVScrollView>();
  view->initWithFrame(frame);
  return view;
}

void ZVScrollView::initWithFrame(const Rect& frame) {
  View::initWithFrame(frame);
  m_clipView = ClipView::create(Rect{{0, 0}, frame.size});
  addSubview(m_clipView.get());
  tile();
}

void ZVScrollView::setDocumentView(View* view) {
  m_clipView->setDocumentView(view);
  for (ZVRulerView* ruler : {m_horizontalRuler.get(), m_verticalRuler.get()})
    if (ruler) {
      ruler->setScrollDocumentView(view);
      ruler->invalidateHashMarks();
    }
}

void ZVScrollView::setHorizontalRulerView(ZVRulerView* ruler) {
  if (m_horizontalRuler) m_horizontalRuler->removeFromSuperview();
  m_horizontalRuler = ruler;
  if (ruler) ruler->setScrollDocumentView(documentView());
  tile();
}

void ZVScrollView::setVerticalRulerView(ZVRulerView* ruler) {
  if (m_verticalRuler) m_verticalRuler->removeFromSuperview();
  m_verticalRuler = ruler;
  if (ruler) ruler->setScrollDocumentView(documentView());
  tile();
}

void ZVScrollView::setRulersVisible(bool visible) {
  m_rulersVisible = visible;
  tile();
}

void ZVScrollView::replaceExtraView(WeakRef<View>& slot, View* view) {
  if (View* old = slot.lock().get(); old && old != view) old->removeFromSuperview();
  slot = WeakRef<View>(view);
  if (view && view->superview() != this) addSubview(view);
  tile();
}

void ZVScrollView::setCornerView(View* view) { replaceExtraView(m_cornerView, view); }
void ZVScrollView::setRulerOriginView(View* view) { replaceExtraView(m_rulerOriginView, view); }
void ZVScrollView::setBottomLeftAccessoryView(View* view) { replaceExtraView(m_bottomLeftAccessoryView, view); }
void ZVScrollView::setTopRightAccessoryView(View* view) { replaceExtraView(m_topRightAccessoryView, view); }

void ZVScrollView::reflectScrolledClipView(ClipView&) {
  for (ZVRulerView* ruler : {m_horizontalRuler.get(), m_verticalRuler.get()})
    if (ruler && !ruler->isHidden()) ruler->setNeedsDisplay(true);
}

void ZVScrollView::tile() {
  if (!m_clipView) return;
  // Our own coordinates grow upwards: the top is the maximum y.
  const Rect b = bounds();
  const double t = ZVRulerView::RuleThickness;
  const bool horizontal = m_rulersVisible && m_horizontalRuler;
  const bool vertical = m_rulersVisible && m_verticalRuler;
  const double left = vertical ? t : 0, top = horizontal ? t : 0;
  View* topRight = topRightAccessoryView();
  const double topRightWidth = topRight ? topRight->frame().size.width : 0;
  if (horizontal) {
    if (m_horizontalRuler->superview() != this) addSubview(m_horizontalRuler.get());
    m_horizontalRuler->setHidden(false);
    m_horizontalRuler->setFrame({{b.origin.x + left, b.origin.y + b.size.height - t}, {b.size.width - left - topRightWidth, t}});
    m_horizontalRuler->invalidateHashMarks();
  } else if (m_horizontalRuler) {
    m_horizontalRuler->setHidden(true);
  }
  if (vertical) {
    if (m_verticalRuler->superview() != this) addSubview(m_verticalRuler.get());
    m_verticalRuler->setHidden(false);
    m_verticalRuler->setFrame({{b.origin.x, b.origin.y}, {t, b.size.height - top}});
    m_verticalRuler->invalidateHashMarks();
  } else if (m_verticalRuler) {
    m_verticalRuler->setHidden(true);
  }
  if (View* origin = rulerOriginView()) {
    origin->setHidden(!(horizontal && vertical));
    origin->setFrame({{b.origin.x, b.origin.y + b.size.height - t}, {t, t}});
  }
  if (topRight) topRight->setFrame({{b.origin.x + b.size.width - topRightWidth, b.origin.y + b.size.height - top},
                                    {topRightWidth, top}});
  double bottom = 0;
  if (View* bottomLeft = bottomLeftAccessoryView()) {
    const Size size = bottomLeft->frame().size;
    bottomLeft->setFrame({{b.origin.x + left, b.origin.y}, size});
    bottom = size.height;
  }
  if (View* corner = cornerView()) {
    const Size size = corner->frame().size;
    corner->setFrame({{b.origin.x + b.size.width - size.width, b.origin.y}, size});
  }
  const Rect before = m_clipView->frame();
  m_clipView->setFrame({{b.origin.x + left, b.origin.y + bottom}, {b.size.width - left, b.size.height - top - bottom}});
  if (m_clipView->frame() != before)
    NotificationCenter::defaultCenter().postNotificationName(ZVScrollViewContentFrameDidChangeNotification, m_clipView.get());
}

void ZVScrollView::resizeSubviewsWithOldSize(Size) { tile(); }

}  // namespace vg
