// A 2D "GPU" texture: a pixel buffer in memory with the kit's pixel-format code and
// a content size. Rows run top row first. It can be made from a bitmap or raw bytes,
// drawn into (it becomes the current context's render target while it has focus),
// drawn as a quad into another target, and read back as bytes, images or colours.
#pragma once
#include <QByteArray>
#include <atomic>
#include <cstdint>

#include "Platform/Foundation/Geometry.h"
#include "Platform/Foundation/Runtime.h"

namespace vg {

class BitmapImage;
class Color;
class ZVImage;

// One texel as the fragment functions see it: premultiplied, 0 to 1.
struct ZVGPUFloat4 {
  float r = 0, g = 0, b = 0, a = 0;
};

// The kit's pixel-format codes.
enum ZVGPUTexture2DPixelFormat : int64_t {
  ZVGPUTexture2DPixelFormatAutomatic = 0,
  ZVGPUTexture2DPixelFormatRGBA8888 = 1,
  ZVGPUTexture2DPixelFormatRGBA4444 = 2,
  ZVGPUTexture2DPixelFormatRGB5A1 = 3,
  ZVGPUTexture2DPixelFormatRGB565 = 4,
  ZVGPUTexture2DPixelFormatRGB888 = 5,
  ZVGPUTexture2DPixelFormatRGBAHalf = 6,
  ZVGPUTexture2DPixelFormatR8 = 7,
  ZVGPUTexture2DPixelFormatI8 = 8,
  ZVGPUTexture2DPixelFormatA8 = 9,
  ZVGPUTexture2DPixelFormatAI88 = 10,
};

class ZVGPUTexture2D : public Object {
  VG_OBJECT(ZVGPUTexture2D, Object)

 public:
  ZVGPUTexture2D();
  ~ZVGPUTexture2D() override;

  // Class-level limits: the largest side (worked out on demand) and a reasonable maximum.
  static int maxTextureSize();
  static void setMaxTextureSize(int size);
  static void setMaxResonableTextureSize(int size);
  static int maxReasonableTextureSize();
  static uint64_t ZVGPUTexture2DPixelFormatToMTLPixelFormat(int64_t code);
  static int64_t MTLPixelFormatToZVGPUTexture2DPixelFormat(uint64_t format);
  // The code a texture made with `code` records (0 and 5 are kept as 1); -1 for codes
  // without a texture format.
  static int64_t recordedPixelFormat(int64_t code);
  // Bytes per texel of a recorded code; 0 for codes without storage.
  static int bytesPerPixelForCode(int64_t code);
  // The texture size for an image under a limit: scaled down, sides rounded up.
  static Size textureSizeForImageSize(Size imageSize, int limit);

  // None (nil) on failure: no current context, bad sizes, codes without storage, data too short.
  // Without data the texture is clear, or left uninitialised for a target that a pass
  // writes whole (`uninitialised`).
  static Ref<ZVGPUTexture2D> textureWithData(const QByteArray& data, int64_t code, int width, int height,
                                             Size contentSize, bool uninitialised = false);
  static Ref<ZVGPUTexture2D> textureWithContentSize(Size size, int64_t code = 0);
  // Throws std::invalid_argument ("Invalid pixel format") for a code without a texture format.
  static Ref<ZVGPUTexture2D> textureWithCGImage(const BitmapImage* image, int64_t code = 0, int maxTextureSize = -1);

  int64_t pixelFormat() const { return m_pixelFormat; }
  Size contentSize() const { return m_contentSize; }
  void setContentSize(Size size) { m_contentSize = size; }
  uint64_t pixelsWide() const { return uint64_t(m_width); }
  uint64_t pixelsHigh() const { return uint64_t(m_height); }
  int width() const { return m_width; }
  int height() const { return m_height; }
  bool isValid() const { return m_width > 0 && m_height > 0; }
  // Held by one reference only, and its pixels by no read-back: a pass may write it
  // whole again in place of a new texture.
  bool isUnshared() const { return retainCount() == 1 && m_bytes.isDetached(); }
  int bytesPerRow() const { return m_width * bytesPerPixelForCode(m_pixelFormat); }
  // The pixel bytes in the recorded format (half floats for code 6).
  // Writable access counts as a change of the content.
  uint8_t* bytes() {
    contentDidChange();
    return reinterpret_cast<uint8_t*>(m_bytes.data());
  }
  const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(m_bytes.constData()); }

  // A number unique to the current pixels: it changes with every write, so caches
  // of results made from the texture can tell when its pixels were edited in place.
  uint64_t contentGeneration() const { return m_generation.load(std::memory_order_relaxed); }
  void contentDidChange();

  // An 8-bit RGBA texel as the fragment functions see it, and a texel stored as 8-bit
  // RGBA (clamped, rounded): how textures of code 1 read and write.
  static ZVGPUFloat4 texelOfRGBA8(const uint8_t* bytes);
  static void storeRGBA8(uint8_t* bytes, const ZVGPUFloat4& texel);

  // Texel access for the fragment functions; coordinates are clamped to the texture.
  // Writes while the texture has focus count as one change when focus ends.
  ZVGPUFloat4 texel(int x, int y) const;
  void setTexel(int x, int y, const ZVGPUFloat4& value);
  void clear(const float colour[4]);

  // Focus: the texture becomes the current context's render target.
  void lockFocus();
  void unlockFocus();
  bool hasFocus() const { return m_hasFocus; }
  template <class F> void drawBlock(F&& block) {
    lockFocus();
    block();
    unlockFocus();
  }
  // Draws the texture over `rect` (target pixels) of the current render target, source over.
  void drawInRect(const Rect& rect);
  void synchronize() {}

  // Read-back. Rectangles are expanded to whole pixels and clamped to the texture.
  QByteArray copyRGBA8FromRect(const Rect& rect) const;
  // Code 1 (RGBA) or 7 (the red byte of each pixel); empty for other codes.
  QByteArray copyPixelsFromRectPixelFormat(const Rect& rect, int64_t code) const;
  QByteArray dataFromRect(const Rect& rect) const { return copyRGBA8FromRect(rect); }
  QByteArray dataFromRectPixelFormat(const Rect& rect, int64_t code) const;
  // The bounds of the non-empty pixels within the candidate; the null rect when none.
  Rect trimmedExtentFromCandidate(const Rect& candidate, Ref<ZVImage>* trimmedContent = nullptr) const;
  Rect trimmedExtent() const { return trimmedExtentFromCandidate(wholeRect()); }
  Rect trimmedExtentWithTrimmedContent(Ref<ZVImage>* content) const {
    return trimmedExtentFromCandidate(wholeRect(), content);
  }
  Ref<ZVImage> contentFromRect(const Rect& rect) const;
  Ref<ZVImage> content() const;
  // The colour of the texel nearest (x, y), un-premultiplied; transparent outside.
  Ref<Color> colorAtXY(float x, float y) const;

 private:
  Rect wholeRect() const { return makeRect(0, 0, m_width, m_height); }
  // The pixel rectangle [x0, x1) x [y0, y1) of `rect` within the texture.
  bool clampedPixelRect(const Rect& rect, int& x0, int& y0, int& x1, int& y1) const;
  bool allocate(int64_t code, int width, int height);

  QByteArray m_bytes;
  int64_t m_pixelFormat = ZVGPUTexture2DPixelFormatRGBA8888;
  int m_width = 0;
  int m_height = 0;
  Size m_contentSize;
  bool m_hasFocus = false;
  std::atomic<uint64_t> m_generation{0};
};

}  // namespace vg
