/*
 * Zooms a view by resizing its frame while its bounds stay the same, so document coordinates keep
 * their meaning at every scale. The zoom requests are turned into a relative factor and end in
 * zoomViewByFactorCenterAtPoint, which limits the scale, resizes, scrolls and posts the
 * notification. Centring relies on the visible rect of an enclosing clip view; without one that
 * rect is empty.
 */
#include "Dozoruzidov/ZVAppKit/Views/ZVZoomView.h"

#include <algorithm>

#include "Dozoruzidov/ZVFoundation/ZVNotificationCenter.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Views/ClipView.h"

namespace vg {

VG_DEFINE_CLASS(ZVZoomView)

const QString kJZDrawingViewDidChangeScale = QStringLiteral("kJZDrawingViewDidChangeScale");

Ref<ZVZoomView> ZVZoomView::create(const Rect& frame) {
  auto view = make<ZVZoomView>();
  view->initWithFrame(frame);
  return view;
}

void ZVZoomView::initWithFrame(const Rect& frame) {
  View::initWithFrame(frame);
  commonInit();
}

void ZVZoomView::commonInit() {
  m_currentScale = 1;
  // Set ahead of the range, whose limits are multiplied by the resolution adjustment.
  m_resolutionAdjustment = makeSize(1, 1);
  setZoomRangeMinimumMaximum(0.01f, 10);
}

// Only later zooms are held to the new limits; the current scale is not adjusted here.
void ZVZoomView::setZoomRangeMinimumMaximum(float minimum, float maximum) {
  m_minimumScale = minimum * resolutionAdjustment();
  m_maximumScale = maximum * resolutionAdjustment();
}

Rect ZVZoomView::superviewVisibleRect() const {
  if (auto* clip = dynamic_cast<ClipView*>(superview())) return clip->documentVisibleRect();
  return {};
}

Rect ZVZoomView::superviewFrame() const { return superview() ? superview()->frame() : Rect{}; }

void ZVZoomView::zoomViewByFactorCenterAtPoint(float factor, Point center) {
  const float oldScale = currentScale();
  float effective = factor * resolutionAdjustment();
  // No scale comes of a factor that is not a positive number; an endless one stops at the range.
  if (effective == 1.0f || !(effective > 0)) return;
  float newScale = oldScale * effective;
  // When a limit cuts the scale, the factor is worked out again so that the frame grows by the
  // same amount: at scale 8 with a maximum of 10, a factor of 2 becomes 1.25.
  if (minimumScale() > newScale) {
    newScale = minimumScale();
    effective = minimumScale() / oldScale;
  }
  if (newScale > maximumScale()) {
    newScale = maximumScale();
    effective = maximumScale() / oldScale;
  }
  // Already at the limit: nothing is resized or scrolled, and no notification goes out.
  if (newScale == oldScale) return;
  m_currentScale = newScale;
  const Rect oldBounds = bounds();
  const Rect oldFrame = frame();
  const Size newSize = makeSize(oldFrame.size.width * double(effective), oldFrame.size.height * double(effective));
  scaleUnitSquareToSize(makeSize(effective, effective));
  setFrame({oldFrame.origin, newSize});
  // The scaling and the new frame disturb the bounds, so the saved ones are put back. A frame
  // doubled from 100 to 200 over bounds still 100 wide shows the content at twice the size.
  setBounds(oldBounds);
  // Must follow the resize, because the scroll depends on how much of the document is visible at
  // the new scale.
  scrollPointToCenter(center);
  setNeedsDisplay(true);
  ZVNotificationCenter::defaultCenter().postNotificationNameObject(kJZDrawingViewDidChangeScale, this);
}

void ZVZoomView::zoomViewByFactor(float factor) { zoomViewByFactorCenterAtPoint(factor, centeredPointInDocView()); }

// Turns an absolute scale into a relative factor: going from 2 to 3 asks for 1.5.
void ZVZoomView::zoomViewToAbsoluteScale(float scale) { zoomViewByFactor(scale / currentScale()); }

void ZVZoomView::zoomViewToAbsoluteScaleCenterAtPoint(float scale, Point center) {
  zoomViewByFactorCenterAtPoint(scale / currentScale(), center);
}

// The division by the adjustment cancels the multiplication made later by the zoom. With an
// adjustment of 1, a superview 600 high and a height of 300 give 2. Without usable heights the
// result, passed on as an absolute scale, leaves the zoom as it is.
float ZVZoomView::calcScaleForHeight(float height) const {
  const double frameHeight = superviewFrame().size.height;
  if (!(height > 0) || !(frameHeight > 0)) return currentScale() / resolutionAdjustment();
  return float(frameHeight / height) / resolutionAdjustment();
}

void ZVZoomView::zoomToFitHeightCenterAtPoint(float height, Point center) {
  // Nothing to fit without a superview of some height or a height to fit.
  if (!(height > 0) || !(superviewFrame().size.height > 0)) return;
  zoomViewToAbsoluteScaleCenterAtPoint(calcScaleForHeight(height), center);
}

void ZVZoomView::zoomFitInWindow(Object*) { zoomViewToFitRect(superviewFrame()); }

void ZVZoomView::zoomViewToFitRect(const Rect& rect) {
  const Rect own = frame();
  if (!(own.size.width > 0) || !(own.size.height > 0) || !(rect.size.width > 0) || !(rect.size.height > 0)) return;
  const double byWidth = rect.size.width / own.size.width;
  const double byHeight = rect.size.height / own.size.height;
  // The smaller ratio lets both sides fit: a frame of 400 by 300 going into 200 by 200 has ratios
  // 0.5 and 0.67, and takes 0.5. The frame already includes the current zoom, so the ratio is a
  // relative factor.
  zoomViewByFactor(float(byWidth) < float(byHeight) ? float(byWidth) : float(byHeight));
}

void ZVZoomView::zoomViewToRect(const Rect& rect) {
  const Rect visible = superviewVisibleRect();
  if (!(rect.size.width > 0) || !(rect.size.height > 0) || !(visible.size.width > 0) || !(visible.size.height > 0))
    return;
  // With 400 by 300 visible, a rect of 100 by 100 could grow 4 times across but only 3 times down,
  // so 3 is used and the whole rect stays in view.
  const double factor = std::min(visible.size.width / rect.size.width, visible.size.height / rect.size.height);
  zoomViewByFactorCenterAtPoint(float(factor), makePoint(rect.origin.x + rect.size.width / 2,
                                                         rect.origin.y + rect.size.height / 2));
}

void ZVZoomView::zoomWithScrollWheelDeltaToCenterPoint(float delta, Point center) {
  // Only the sign of the delta counts, not its size, and zero zooms out. A step in and a step out
  // do not cancel exactly: 1.1 * 0.9 is 0.99.
  zoomViewByFactorCenterAtPoint(delta > 0 ? 1.1f : 0.9f, center);
}

void ZVZoomView::scrollWheel(Event& event) {
  if (event.modifierFlags() & ModifierOption) zoomWithScrollWheelDeltaToCenterPoint(float(event.deltaY()), centeredPointInDocView());
  else View::scrollWheel(event);
}

Size ZVZoomView::scaleFullSizeToCurrentZoom(Size size) const {
  return makeSize(size.width * currentScale(), size.height * currentScale());
}

Size ZVZoomView::scaleSizeToScreen(Size size) const {
  return makeSize(size.width / currentScale(), size.height / currentScale());
}

Point ZVZoomView::centeredPointInDocView() const {
  const Rect visible = superviewVisibleRect();
  return makePoint(visible.origin.x + visible.size.width / 2, visible.origin.y + visible.size.height / 2);
}

void ZVZoomView::scrollPointToCenter(Point point) {
  const Rect visible = superviewVisibleRect();
  // The scroll takes the corner of the visible area, not its middle, hence the half size taken
  // off: to centre (500, 400) with 400 by 300 visible, it scrolls to (300, 250).
  scrollPoint(makePoint(point.x - visible.size.width * 0.5, point.y - visible.size.height * 0.5));
}

}  // namespace vg
