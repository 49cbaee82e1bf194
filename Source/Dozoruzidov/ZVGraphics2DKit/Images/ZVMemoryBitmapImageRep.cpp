/*
 * Keeps a bitmap in memory and lets code draw into it. lockFocus moves the image out of m_image,
 * paints it into a new bitmap context and makes that context current; unlockFocus turns the
 * context back into an image, stores it and pops the context. The two calls must be paired on one
 * thread, because m_lock guards m_image but not m_focusContext.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVMemoryBitmapImageRep.h"

#include <cmath>

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Platform/Foundation/StringFormat.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/BitmapImage.h"
#include "Platform/ImageIO/ImageSource.h"

namespace vg {

VG_DEFINE_CLASS(ZVMemoryBitmapImageRep)

Ref<ZVMemoryBitmapImageRep> ZVMemoryBitmapImageRep::createWithCGImage(BitmapImage* image) {
  Ref<ZVMemoryBitmapImageRep> rep = make<ZVMemoryBitmapImageRep>();
  rep->m_image = image;
  if (image) rep->setPixelSize(image->pixelSize());
  return rep;
}

Ref<ZVMemoryBitmapImageRep> ZVMemoryBitmapImageRep::createWithCGSize(Size size) {
  Ref<ZVMemoryBitmapImageRep> rep = make<ZVMemoryBitmapImageRep>();
  rep->setPixelSize(size);
  return rep;
}

Ref<ZVMemoryBitmapImageRep> ZVMemoryBitmapImageRep::createWithData(const QByteArray& data) {
  Ref<ImageSource> source = ImageSource::createWithData(data);
  Ref<BitmapImage> image = source ? source->createImage() : nullptr;
  if (!image) {
    ZVLogError("unable to create image from data");
    return nullptr;
  }
  return createWithCGImage(image.get());
}

Ref<BitmapImage> ZVMemoryBitmapImageRep::CGImage() {
  std::lock_guard lock(m_lock);
  return m_image;
}

// Replaces only the pixels; the recorded pixel size stays as it was.
void ZVMemoryBitmapImageRep::setCGImage(BitmapImage* image) {
  std::lock_guard lock(m_lock);
  m_image = image;
}

void ZVMemoryBitmapImageRep::lockFocus() {
  if (m_focusContext) return;  // focusing does not nest
  Size size = pixelSize();
  // Whole pixels, at least one, computed in single precision.
  float width = std::ceil(std::max(1.0f, float(size.width)));
  // A height of 10.2 gives 11 and a height of 0 gives 1. NaN also gives 1, because it fails the
  // comparison inside std::max.
  float height = std::ceil(std::max(1.0f, float(size.height)));
  // Sizes beyond a bitmap's limit (from a damaged archive, say) make no context.
  Ref<BitmapContext> context =
      width <= 32767 && height <= 32767 ? BitmapContext::create(int(width), int(height)) : nullptr;
  Ref<BitmapImage> image;
  {
    std::lock_guard lock(m_lock);
    image = std::move(m_image);
    m_image = nullptr;
  }
  if (!context) {
    ZVLogWarn("Couldn't create bitmap context of size: %@", stringWithFormat("{%g, %g}", size.width, size.height));
    return;
  }
  // Drawn before the flip below, so the existing pixels keep their orientation and only later
  // drawing is flipped.
  if (image) context->drawImage(makeRect(0, 0, width, height), image.get());
  if (m_flipped) {
    // Together these map y to height - y: in a context 100 high, y = 0 lands at 100 and y = 100 at
    // 0.
    context->translateCTM(0, height);
    context->scaleCTM(1, -1);
  }
  m_focusContext = context;
  GraphicsContext::pushCurrent(context.get());
}

void ZVMemoryBitmapImageRep::unlockFocus() {
  if (!m_focusContext) return;
  Ref<BitmapImage> image = m_focusContext->makeImage();
  if (!image) ZVLogWarn("CGBitmapContextCreateImage returned nil");
  // A failed snapshot stores null, after which isEmpty() answers true.
  setCGImage(image.get());
  GraphicsContext::popCurrent();
  m_focusContext = nullptr;
}

Ref<ZVImageRep> ZVMemoryBitmapImageRep::copyRep() const {
  Ref<ZVMemoryBitmapImageRep> rep = createWithCGImage(const_cast<ZVMemoryBitmapImageRep*>(this)->CGImage().get());
  // With an image the size has already come from its pixels; a blank rep has only its recorded
  // size to pass on.
  if (!rep->m_image) rep->setPixelSize(const_cast<ZVMemoryBitmapImageRep*>(this)->pixelSize());
  rep->m_flipped = m_flipped;
  rep->updateOrientation(m_orientation);
  return rep;
}

}  // namespace vg
