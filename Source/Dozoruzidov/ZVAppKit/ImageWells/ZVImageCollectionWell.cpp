/*
 * Draws an image well with a small triangle and, on a press, opens a popover from which an image
 * can be picked. The well is the popover controller's data source and delegate, and answers its
 * questions by passing them to its own delegate with itself as the first argument. A choice comes
 * back through selectionChangedForImageCollectionViewController, which turns the two indexes into
 * a represented object, stores it with updateRepresentedObject and then tells the delegate. With
 * no delegate the answers are zero counts, empty labels and null images.
 */
#include "Dozoruzidov/ZVAppKit/ImageWells/ZVImageCollectionWell.h"

#include <algorithm>

#include "Dozoruzidov/ZVGraphics2DKit/Paths/GraphicsPathZVAdditions.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Images/RasterImage.h"
#include "Platform/UI/Menus/Menu.h"

namespace vg {

VG_DEFINE_CLASS(ZVImageCollectionWell)

namespace {
constexpr RGBAColor DarkGrey{1.0 / 3, 1.0 / 3, 1.0 / 3, 1};
constexpr RGBAColor LightGrey{2.0 / 3, 2.0 / 3, 2.0 / 3, 1};
constexpr RGBAColor Grey{0.5, 0.5, 0.5, 1};
}  // namespace

ZVImageCollectionWell::ZVImageCollectionWell() = default;
ZVImageCollectionWell::~ZVImageCollectionWell() = default;

Ref<ZVImageCollectionWell> ZVImageCollectionWell::create(const Rect& frame) {
  auto well = make<ZVImageCollectionWell>();
  well->initWithFrame(frame);
  return well;
}

ZVImageCollectionWellDelegate* ZVImageCollectionWell::wellDelegate() const {
  return dynamic_cast<ZVImageCollectionWellDelegate*>(delegate());
}

void ZVImageCollectionWell::setImageFrameStyle(ImageFrameStyle style) {
  m_frameStyle = style;
  // The style picks the branch taken in drawRect, so a change needs a redraw.
  setNeedsDisplay(true);
}

Ref<ZVImageCollectionViewController> ZVImageCollectionWell::imageCollectionViewController() {
  // Each call makes a new controller. It refers to the well weakly through both setters, so it
  // does not keep the well alive.
  auto controller = make<ZVImageCollectionViewController>();
  controller->setDataSource(this);
  controller->setDelegate(this);
  return controller;
}

// ---- The face --------------------------------------------------------------------

Rect ZVImageCollectionWell::rectForPopUp() const {
  const Rect b = bounds();
  // In a regular well 100 wide with its origin at 0, the square runs from 85 to 95 across and 5 to
  // 15 up, 5 away from both edges. The other sizes get a square of 6.
  if (controlSize() == ControlSize::Regular) return {{b.origin.x + b.size.width - 15, b.origin.y + 5}, {10, 10}};
  return {{b.origin.x + b.size.width - 10, b.origin.y + 3}, {6, 6}};
}

void ZVImageCollectionWell::drawPopUpAffordance() {
  GraphicsContext* gc = GraphicsContext::current();
  if (!gc) return;
  const Rect p = rectForPopUp();
  // The triangle's corners lie on a circle of this radius around the centre.
  const double r = std::min(p.size.width, p.size.height) / 2;
  const Point c{p.origin.x + p.size.width / 2, p.origin.y + p.size.height / 2};
  // Pointing down in the unflipped view.
  auto triangle = [&] {
    gc->beginPath();
    // The factor 0.8660254 is the sine of 60 degrees, which makes the sides equal. With r = 5 and
    // the centre at (90, 10), the tip is at (90, 5) and the upper corners at about (94.33, 12.5)
    // and (85.67, 12.5).
    gc->moveToPoint({c.x, c.y - r});
    gc->addLineToPoint({c.x + 0.8660254 * r, c.y + r / 2});
    gc->addLineToPoint({c.x - 0.8660254 * r, c.y + r / 2});
    gc->closePath();
  };
  gc->saveGState();
  triangle();
  // The white line goes first and the fill then covers its inner half, so a rim 1 wide stays and
  // sets the triangle off from the image.
  gc->setStrokeColor({1, 1, 1, 1});
  gc->setLineWidth(2);
  gc->strokePath();
  triangle();
  gc->setFillColor(isEnabled() ? RGBAColor{0, 0, 0, 1} : Grey);
  gc->fillPath();
  gc->restoreGState();
}

void ZVImageCollectionWell::drawRect(const Rect& dirtyRect) {
  GraphicsContext* gc = GraphicsContext::current();
  if (!gc) return;
  if (m_frameStyle != ImageFrameStyle::None) {
    // With a frame style the base class draws the image and frame; the triangle goes on top in
    // both cases.
    ImageView::drawRect(dirtyRect);
  } else {
    const bool regular = controlSize() == ControlSize::Regular;
    const Rect b = bounds();
    const double inset = regular ? 5 : 0;
    const Rect inner{{b.origin.x + inset, b.origin.y + inset}, {b.size.width - 2 * inset, b.size.height - 2 * inset}};
    // A very small well can make the inner size zero or negative after the inset, and no image is
    // drawn then.
    if (RasterImage* shown = image(); shown && shown->isValid() && inner.size.width > 0 && inner.size.height > 0) {
      // Proportionally down, centred.
      const Size s = shown->size();
      // The 1.0 keeps small images from being enlarged. A 180 by 120 image in a 90 by 90 space
      // gets min(1, 0.5, 0.75) = 0.5, so it is drawn 90 by 60 with 15 free above and below.
      const double scale = std::min({1.0, inner.size.width / s.width, inner.size.height / s.height});
      const Size fitted{s.width * scale, s.height * scale};
      shown->drawInRect({{inner.origin.x + (inner.size.width - fitted.width) / 2,
                          inner.origin.y + (inner.size.height - fitted.height) / 2},
                         fitted},
                        Rect{}, BlendMode::Normal, 1, true, InterpolationQuality::High);
    }
    const Rect frame{{b.origin.x + 1.5, b.origin.y + 1.5}, {b.size.width - 2, b.size.height - 2}};
    gc->saveGState();
    if (regular) {
      const GraphicsPath outline = bezierPathWithRoundedRectRadius(frame, 4);
      gc->beginPath();
      gc->addPath(outline);
      gc->setStrokeColor({1, 1, 1, 1});
      gc->setLineWidth(2);
      gc->strokePath();
      gc->beginPath();
      gc->addPath(outline);
      // The same outline again, narrower, so that half a unit of white shows on either side of the
      // grey.
      gc->setStrokeColor(isEnabled() ? DarkGrey : LightGrey);
      gc->setLineWidth(1);
      gc->strokePath();
    } else {
      gc->setStrokeColor(DarkGrey);
      gc->setLineWidth(1);
      gc->strokeRect(frame);
    }
    gc->restoreGState();
  }
  drawPopUpAffordance();
}

void ZVImageCollectionWell::mouseDown(Event& event) {
  if (!isEnabled()) return;
  // With Option held the press goes to the base class and no popover opens.
  if (event.modifierFlags() & ModifierOption) {
    ZVDroppableImageView::mouseDown(event);
    return;
  }
  Ref<ZVImageCollectionWell> hold(this);
  Ref<ZVImageCollectionViewController> controller = imageCollectionViewController();
  if (!controller) return;
  // Only a weak reference is kept: once shown, the controller lives through its popover and goes
  // away when that closes.
  m_shownController = WeakRef<ZVImageCollectionViewController>(controller.get());
  controller->popUpAtLocation({0, 0}, this);
}

// ---- The popover's data source and delegate -----------------------------------------

size_t ZVImageCollectionWell::countOfCollectionsInImageCollectionViewController(ZVImageCollectionViewController&) {
  // The delegate is held weakly, so this reference keeps it alive through the call; the methods
  // below do the same.
  Ref<Object> hold(delegate());
  ZVImageCollectionWellDelegate* d = wellDelegate();
  return d ? d->countOfCollectionsForImageCollectionWell(*this) : 0;
}

QString ZVImageCollectionWell::imageCollectionViewControllerLabelForCollectionAtIndex(ZVImageCollectionViewController&,
                                                                                      size_t collection) {
  Ref<Object> hold(delegate());
  ZVImageCollectionWellDelegate* d = wellDelegate();
  return d ? d->imageCollectionWellLabelForCollectionAtIndex(*this, collection) : QString();
}

Ref<RasterImage> ZVImageCollectionWell::imageCollectionViewControllerImageForCollectionAtIndex(
    ZVImageCollectionViewController&, size_t collection) {
  Ref<Object> hold(delegate());
  ZVImageCollectionWellDelegate* d = wellDelegate();
  return d ? d->imageCollectionWellImageForCollectionAtIndex(*this, collection) : nullptr;
}

size_t ZVImageCollectionWell::imageCollectionViewControllerCountOfItemsForCollectionAtIndex(
    ZVImageCollectionViewController&, size_t collection) {
  Ref<Object> hold(delegate());
  ZVImageCollectionWellDelegate* d = wellDelegate();
  return d ? d->imageCollectionWellCountOfItemsForCollectionAtIndex(*this, collection) : 0;
}

QString ZVImageCollectionWell::imageCollectionViewControllerLabelForItemAtIndex(ZVImageCollectionViewController&,
                                                                               size_t item, size_t collection) {
  Ref<Object> hold(delegate());
  ZVImageCollectionWellDelegate* d = wellDelegate();
  return d ? d->imageCollectionWellLabelForItemAtIndex(*this, item, collection) : QString();
}

Ref<RasterImage> ZVImageCollectionWell::imageCollectionViewControllerImageForItemAtIndex(
    ZVImageCollectionViewController&, size_t item, size_t collection) {
  Ref<Object> hold(delegate());
  ZVImageCollectionWellDelegate* d = wellDelegate();
  return d ? d->imageCollectionWellImageForItemAtIndex(*this, item, collection) : nullptr;
}

void ZVImageCollectionWell::selectionChangedForImageCollectionViewController(
    ZVImageCollectionViewController& controller) {
  Ref<ZVImageCollectionWell> hold(this);
  Ref<Object> delegateHold(delegate());
  ZVImageCollectionWellDelegate* d = wellDelegate();
  // Without a delegate no object can be found for the choice, so the current one stays.
  if (!d) return;
  updateRepresentedObject(d->imageCollectionWellRepresentedObjectForItemAtIndex(
      *this, controller.selectedItemIndex(), controller.selectedCollectionIndex()));
  // Storing the object runs change notices and binding code, which may have replaced or removed
  // the delegate, so it is looked up again before it is told.
  if (ZVImageCollectionWellDelegate* still = wellDelegate()) still->selectionChangedForImageCollectionWell(*this);
}

void ZVImageCollectionWell::customizeMenuForImageCollectionViewController(Menu& menu,
                                                                          ZVImageCollectionViewController&) {
  // The controller calls this after filling its menu and before it hands the menu to the
  // pull-down.
  Ref<Object> hold(delegate());
  if (ZVImageCollectionWellDelegate* d = wellDelegate()) d->imageCollectionWellCustomizeCollectionMenu(*this, menu);
}

}  // namespace vg
