// Reads arbitrary bytes as a picture (a PDF when they start like one) and draws it.
#include <cstdint>

#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVPDFImageRep.h"
#include "FuzzSupport.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/GraphicsContext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vg::fuzz::ensureApplication();
  const QByteArray bytes = vg::fuzz::bytesOf(data, size);
  vg::Ref<vg::ZVImage> image = vg::ZVImage::createWithData(bytes);
  if (!image || !image->isValid()) {
    vg::ZVPDFImageRep::createWithData(bytes);
    return 0;
  }
  image->size();
  vg::Ref<vg::BitmapContext> context = vg::BitmapContext::create(24, 24);
  {
    vg::CurrentGraphicsContextScope scope(context.get());
    image->drawInRect(vg::makeRect(0, 0, 24, 24));
  }
  vg::ZVImageRep::clearImageRepCache();
  return 0;
}
