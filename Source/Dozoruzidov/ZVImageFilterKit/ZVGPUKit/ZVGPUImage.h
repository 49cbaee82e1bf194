// What a GPU filter takes and gives: a texture and an extent.
#pragma once
#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUTexture2D.h"
#include "Platform/Graphics/Color.h"

namespace vg {

class ZVGPUImage : public Object {
  VG_OBJECT(ZVGPUImage, Object)

 public:
  ZVGPUImage() = default;
  // Extent (0, 0) and the texture's content size; none without a texture.
  static Ref<ZVGPUImage> imageWithTexture(const Ref<ZVGPUTexture2D>& texture);
  static Ref<ZVGPUImage> imageWithCGImage(const BitmapImage* image, int64_t code = 0, int maxTextureSize = -1);
  // The image with its orientation applied.
  static Ref<ZVGPUImage> imageWithZVImage(vg::ZVImage* image, int64_t code = 0);

  const Ref<ZVGPUTexture2D>& texture() const { return m_texture; }
  Rect extent() const { return m_extent; }
  void setExtent(const Rect& extent) { m_extent = extent; }
  int64_t pixelFormat() const { return m_texture->pixelFormat(); }
  Size textureSize() const { return m_texture->contentSize(); }
  Ref<Color> colorAtXY(float x, float y) const { return m_texture->colorAtXY(x, y); }
  Ref<vg::ZVImage> ZVImageValue() const;
  Ref<BitmapImage> CGImage() const;

 private:
  Ref<ZVGPUTexture2D> m_texture;
  Rect m_extent{};
};

}  // namespace vg
