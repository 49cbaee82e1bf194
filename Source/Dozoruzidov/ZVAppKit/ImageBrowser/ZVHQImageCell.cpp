/*
 * Draws a cell's image centred in its frame, shrunk to fit where it is too large, in the current
 * graphics context.
 */
#include "Dozoruzidov/ZVAppKit/ImageBrowser/ZVHQImageCell.h"

#include <algorithm>

#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/UI/Images/RasterImage.h"

namespace vg {

VG_DEFINE_CLASS(ZVHQImageCell)

void ZVHQImageCell::drawInteriorWithFrame(const Rect& frame, View*) {
  GraphicsContext* gc = GraphicsContext::current();
  if (!gc) return;
  gc->setInterpolationQuality(InterpolationQuality::High);
  if (!m_image || !m_image->isValid() || frame.size.width <= 0 || frame.size.height <= 0) return;
  const Size s = m_image->size();
  // The limit of 1 keeps a small image at its own size. An image of 200 by 100 in a frame of 100
  // by 100 gets min(1, 0.5, 1) = 0.5 and is drawn 100 by 50, 25 below the frame's origin.
  const double scale = std::min({1.0, frame.size.width / s.width, frame.size.height / s.height});
  const Size fitted{s.width * scale, s.height * scale};
  m_image->drawInRect({{frame.origin.x + (frame.size.width - fitted.width) / 2,
                        frame.origin.y + (frame.size.height - fitted.height) / 2},
                       fitted},
                      Rect{}, BlendMode::Normal, 1, true, gc->interpolationQuality());
}

}  // namespace vg
