// Reads arbitrary bytes as a picture (a PDF when they start like one) and draws it. The
// pictures that draw text or SVG need a GUI application, made before the first input.
#include <cstdint>

#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVPDFImageRep.h"
#include "FuzzSupport.h"
#include "GuiFuzzSupport.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/GraphicsContext.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  vg::fuzz::startGuiFuzzer(argc, argv, [](const QString&) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes = vg::fuzz::bytesOf(data, size);
  vg::Ref<vg::ZVImage> image = vg::ZVImage::createWithData(bytes);
  if (!image || !image->isValid()) {
    vg::ZVPDFImageRep::createWithData(bytes);
  } else {
    image->size();
    vg::Ref<vg::BitmapContext> context = vg::BitmapContext::create(24, 24);
    vg::CurrentGraphicsContextScope scope(context.get());
    image->drawInRect(vg::makeRect(0, 0, 24, 24));
  }
  // Each input starts with no picture of the last one kept.
  vg::ZVImageRep::clearImageRepCache();
  return 0;
}
