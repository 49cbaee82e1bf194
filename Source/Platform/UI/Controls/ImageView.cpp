/*
 * Draws one image in the view's own bounds, with no inner control widget. Setting the image keeps
 * a reference, stores it as the control's value and asks for a redraw; drawing then works out the
 * target rectangle afresh from the current bounds and scaling, so nothing has to be recomputed on
 * a resize.
 */
#include "Platform/UI/Controls/ImageView.h"

#include <algorithm>

#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/UI/Images/RasterImage.h"

namespace vg {

VG_DEFINE_CLASS(ImageView)

ImageView::~ImageView() = default;

Ref<ImageView> ImageView::create(const Rect& frame) {
  auto view = make<ImageView>();
  view->initWithFrame(frame);
  return view;
}

QWidget* ImageView::makeWidget() { return View::makeWidget(); }

void ImageView::setImage(RasterImage* image) {
  m_image = Ref<RasterImage>(image);
  storeValue(Value(image));
  setNeedsDisplay(true);
}

// Defined here, where RasterImage is complete: in the header the pointer would become a bool.
Value ImageView::objectValue() const { return Value(m_image.get()); }

void ImageView::setObjectValue(const Value& value) { setImage(value.as<RasterImage>()); }

void ImageView::setImageScaling(ImageScaling scaling) {
  m_scaling = scaling;
  setNeedsDisplay(true);
}

Rect ImageView::imageRect() const {
  const Rect b = bounds();
  if (!m_image || !m_image->isValid()) return {};
  Size size = m_image->size();
  switch (m_scaling) {
    case ImageScaling::AxesIndependently: return b;
    case ImageScaling::None: break;
    case ImageScaling::ProportionallyDown:
    case ImageScaling::ProportionallyUpOrDown: {
      // The smaller ratio makes both sides fit: a 200 by 100 image in 100 by 100 bounds gets
      // min(0.5, 1) = 0.5 and is drawn 100 by 50.
      double scale = std::min(b.size.width / size.width, b.size.height / size.height);
      if (m_scaling == ImageScaling::ProportionallyDown) scale = std::min(scale, 1.0);
      size = makeSize(size.width * scale, size.height * scale);
      break;
    }
  }
  // That 100 by 50 image starts 25 below the bounds' origin. An unscaled image larger than the
  // bounds gets a negative offset and overhangs equally on both sides.
  return makeRect(b.origin.x + (b.size.width - size.width) / 2, b.origin.y + (b.size.height - size.height) / 2,
                  size.width, size.height);
}

void ImageView::drawRect(const Rect&) {
  if (m_image && m_image->isValid()) m_image->drawInRect(imageRect(), Rect{}, BlendMode::Normal, 1, true);
}

}  // namespace vg
