#include <cmath>

#include "Platform/Graphics/RectFunctions.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Views/ClipView.h"

namespace vg {

VG_DEFINE_CLASS(ClipView)

Ref<ClipView> ClipView::create(const Rect& frame) {
  auto view = make<ClipView>();
  view->initWithFrame(frame);
  return view;
}

void ClipView::setDocumentView(View* view) {
  if (View* old = documentView(); old && old != view) old->removeFromSuperview();
  m_documentView = WeakRef<View>(view);
  if (view) {
    addSubview(view);
    setBoundsOrigin(constrainScrollPoint(bounds().origin));
  }
}

bool ClipView::isFlipped() const {
  View* document = documentView();
  return document ? document->isFlipped() : false;
}

Rect ClipView::documentVisibleRect() const {
  View* document = documentView();
  if (!document) return bounds();
  return document->convertRectFromView(RectIntersection(bounds(), document->frame()), this);
}

Point ClipView::constrainScrollPoint(Point point) const {
  View* document = documentView();
  if (!document) return point;
  const Rect doc = document->frame();
  const Size size = bounds().size;
  // On whole pixels between the two ends, so that a scroll moves the picture by whole
  // pixels; the ends themselves are exact, so that a document of fractional size can be
  // scrolled all the way.
  auto clampAxis = [](double value, double lo, double extent, double window) {
    if (extent <= window) return lo;  // a document smaller than the clip stays at its origin
    const double hi = lo + extent - window;
    if (value <= lo) return lo;
    if (value >= hi) return hi;
    return std::clamp(std::round(value), lo, hi);
  };
  return makePoint(clampAxis(point.x, doc.minX(), doc.size.width, size.width),
                   clampAxis(point.y, doc.minY(), doc.size.height, size.height));
}

void ClipView::setBounds(const Rect& rect) {
  const Rect before = bounds();
  View::setBounds(rect);
  if (bounds() != before && superview()) superview()->reflectScrolledClipView(*this);
}

void ClipView::subviewGeometryDidChange(View& subview) {
  if (&subview != documentView()) return;
  // A document that shrank takes the scroll position with it: nothing past its end shows.
  const Point constrained = constrainScrollPoint(bounds().origin);
  if (constrained != bounds().origin) setBoundsOrigin(constrained);
  else if (superview()) superview()->reflectScrolledClipView(*this);
}

void ClipView::scrollToPoint(Point point) { setBoundsOrigin(constrainScrollPoint(point)); }

bool ClipView::autoscroll(Event& event) {
  const Point p = convertPointFromView(event.locationInWindow(), nullptr);
  const Rect b = bounds();
  Point origin = b.origin;
  if (p.x < b.minX()) origin.x -= b.minX() - p.x;
  else if (p.x > b.maxX()) origin.x += p.x - b.maxX();
  if (p.y < b.minY()) origin.y -= b.minY() - p.y;
  else if (p.y > b.maxY()) origin.y += p.y - b.maxY();
  origin = constrainScrollPoint(origin);
  if (origin == b.origin) return false;
  setBoundsOrigin(origin);
  return true;
}

}  // namespace vg
