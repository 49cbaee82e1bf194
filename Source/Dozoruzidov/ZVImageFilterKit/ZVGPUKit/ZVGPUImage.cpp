/*
 * Wraps textures as the images that filters exchange, and turns them back into bitmaps. The
 * factories end in imageWithTexture, which answers none for a missing texture, so an earlier
 * failure arrives as null.
 */
#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUImage.h"

#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUContext.h"
#include "Platform/Graphics/BitmapImage.h"

namespace vg {

VG_DEFINE_CLASS(ZVGPUImage)

Ref<ZVGPUImage> ZVGPUImage::imageWithTexture(const Ref<ZVGPUTexture2D>& texture) {
  if (!texture) return nullptr;
  Ref<ZVGPUImage> image = make<ZVGPUImage>();
  image->m_texture = texture;
  image->m_extent = {{0, 0}, texture->contentSize()};
  return image;
}

Ref<ZVGPUImage> ZVGPUImage::imageWithCGImage(const BitmapImage* bitmap, int64_t code, int maxTextureSize) {
  Ref<ZVGPUTexture2D> texture;
  {
    // The bracket spans just the texture's creation and closes with this block.
    ZVGPUBracket bracket;
    texture = ZVGPUTexture2D::textureWithCGImage(bitmap, code, maxTextureSize);
  }
  return imageWithTexture(texture);
}

Ref<ZVGPUImage> ZVGPUImage::imageWithZVImage(vg::ZVImage* image, int64_t code) {
  if (!image) return nullptr;
  Ref<vg::ZVImage> normalized = image->normalizedImage();
  // When normalising gives nothing, the original bitmap is used as it stands.
  Ref<BitmapImage> bitmap = normalized ? normalized->CGImage() : image->CGImage();
  return bitmap ? imageWithCGImage(bitmap.get(), code) : nullptr;
}

// Needs a texture, which a default-constructed image lacks.
Ref<vg::ZVImage> ZVGPUImage::ZVImageValue() const { return m_texture->content(); }

Ref<BitmapImage> ZVGPUImage::CGImage() const {
  Ref<vg::ZVImage> content = m_texture->content();
  return content ? content->CGImage() : nullptr;
}

}  // namespace vg
