// Shared helpers of the GPU kit tests: a current context for the test's thread and
// small textures and images.
#pragma once
#include <QImage>

#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUContext.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUImage.h"
#include "Platform/Graphics/BitmapImage.h"

namespace vg::test {

// Makes the thread's shared context current for the scope.
class CurrentGPUContext {
 public:
  CurrentGPUContext() : m_previous(ZVGPUContext::currentContext()) { ZVGPUContext::sharedContext()->makeCurrentContext(); }
  ~CurrentGPUContext() { ZVGPUContext::setCurrentContext(m_previous); }

 private:
  Ref<ZVGPUContext> m_previous;
};

inline Ref<ZVGPUImage> gpuImageOf(const QImage& image, int64_t code = 0) {
  Ref<BitmapImage> bitmap = BitmapImage::create(image);
  return ZVGPUImage::imageWithCGImage(bitmap.get(), code);
}

// A solid image of one colour.
inline QImage solidImage(int width, int height, QColor colour) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(colour);
  return image;
}

}  // namespace vg::test
