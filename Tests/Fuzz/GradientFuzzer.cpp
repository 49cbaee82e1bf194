// Reads arbitrary bytes as a gradient preset (a property list), fills shapes with it,
// and writes it and reads it back.
#include <cstdint>

#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVGradient.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "FuzzSupport.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/GraphicsContext.h"

// Passes each input through a scratch file, since the gradient is loaded by path, and returns
// early when the file can't be written or gives no gradient. A loaded gradient fills an oval and
// an angled rectangle in one small bitmap, then has to survive a save and reload.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vg::fuzz::ensureGraphicsKitArchiving();
  static const vg::fuzz::Scratch scratch(QStringLiteral("gradient"));
  if (!scratch.write(QStringLiteral("preset.gradient"), vg::fuzz::bytesOf(data, size))) return 0;
  vg::Ref<vg::ZVGradient> gradient = vg::ZVGradient::gradientWithContentsOfFile(scratch.file(QStringLiteral("preset.gradient")));
  if (!gradient) return 0;
  vg::Ref<vg::BitmapContext> context = vg::BitmapContext::create(16, 16);
  gradient->fillPath(vg::ZVBezierPath::bezierPathWithOvalInRect(vg::makeRect(1, 2, 13, 11)).get(), context.get());
  gradient->fillRectAngle(vg::makeRect(0, 0, 16, 16), 30, context.get());
  // The reload runs only after a successful write, so a refused save passes.
  if (gradient->writeToFile(scratch.file(QStringLiteral("copy.gradient"))) &&
      !vg::ZVGradient::gradientWithContentsOfFile(scratch.file(QStringLiteral("copy.gradient"))))
    __builtin_trap();
  return 0;
}
