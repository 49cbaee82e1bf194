/*
 * Keeps a texture's pixels as bytes in memory and converts between packed pixel formats and float
 * colour. The factories settle the format code, allocate, which needs a current context with a
 * device, and then fill the bytes. texel and setTexel know the formats, while 8-bit RGBA often
 * takes a shortcut by whole rows. Changes draw a new generation number, by which a cache can tell
 * that content is stale. lockFocus makes the texture the target of a render pass, drawInRect
 * composites into the current pass's texture, and unlockFocus ends the pass. Read-back goes
 * through a clamped pixel rectangle.
 */
#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUTexture2D.h"

#include <QImage>
#include <QtCore/qfloat16.h>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUContext.h"
#include "Platform/Graphics/BitmapImage.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/Imaging/ParallelBands.h"

namespace vg {

VG_DEFINE_CLASS(ZVGPUTexture2D)

namespace {

// -1 means not worked out yet; maxTextureSize() fills it in.
std::atomic<int> gMaxTextureSize{-1};
// One counter serves all textures, so two of them do not share a number even when one is freed and
// another takes its address. It starts at 1, which leaves 0 free for no content.
std::atomic<uint64_t> gNextGeneration{1};
std::atomic<int> gReasonableMaximum{-1};

float unit(uint8_t byte) { return float(byte) / 255.0f; }
uint8_t byteOf(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
uint16_t bitsOf(float v, int maximum) { return uint16_t(std::lround(std::clamp(v, 0.0f, 1.0f) * float(maximum))); }

}  // namespace

ZVGPUTexture2D::ZVGPUTexture2D() { contentDidChange(); }

void ZVGPUTexture2D::contentDidChange() {
  // Relaxed order is enough because the number has to be unique, not to order the pixel writes
  // around it.
  m_generation.store(gNextGeneration.fetch_add(1, std::memory_order_relaxed), std::memory_order_relaxed);
}
ZVGPUTexture2D::~ZVGPUTexture2D() = default;

int ZVGPUTexture2D::maxTextureSize() {
  int cached = gMaxTextureSize;
  if (cached != -1) return cached;
  ZVGPUBracket bracket;
  int size = int(ZVGPUDevice::MaximumTextureSide);
  int reasonable = gReasonableMaximum;
  // The reasonable maximum can lower the device's limit but not raise it; -1 means none was set.
  if (reasonable != -1 && reasonable < size) {
    size = reasonable;
    ZVLOG(ZVLogLevelDebug, "Max texture size limited : %d", size);
  }
  gMaxTextureSize = size;
  return size;
}

// Overrides the worked-out limit directly, without a check against the device. Passing -1 makes
// the next maxTextureSize() work it out again.
void ZVGPUTexture2D::setMaxTextureSize(int size) { gMaxTextureSize = size; }

void ZVGPUTexture2D::setMaxResonableTextureSize(int size) {
  gReasonableMaximum = size;
  // Dropped after the new limit is stored, so the next query works from that limit. In the other
  // order a query in between could keep the old one.
  gMaxTextureSize = -1;
}

int ZVGPUTexture2D::maxReasonableTextureSize() { return gReasonableMaximum; }

uint64_t ZVGPUTexture2D::ZVGPUTexture2DPixelFormatToMTLPixelFormat(int64_t code) {
  // Some codes share a format, 1 with 5 and 7 with 8, so the way back cannot tell them apart. An
  // unknown code gives 0, which the reverse turns into -1.
  switch (code) {
    case 1: case 5: return 70;
    case 2: return 42;
    case 3: return 43;
    case 4: return 40;
    case 6: return 115;
    case 7: case 8: return 10;
    case 9: return 1;
    case 11: return 160;
    case 12: return 162;
    case 13: return 164;
    case 14: return 166;
    default: return 0;
  }
}

int64_t ZVGPUTexture2D::MTLPixelFormatToZVGPUTexture2DPixelFormat(uint64_t format) {
  switch (format) {
    case 70: return 1;
    case 42: return 2;
    case 43: return 3;
    case 40: return 4;
    case 115: return 6;
    case 10: return 7;
    case 1: return 9;
    case 160: return 11;
    case 162: return 12;
    case 164: return 13;
    case 166: return 14;
    default: return -1;
  }
}

int64_t ZVGPUTexture2D::recordedPixelFormat(int64_t code) {
  // Going there and back folds codes that share a format into one: 5 becomes 1 and 8 becomes 7. 0
  // counts as 1, and an unknown code ends as -1.
  return MTLPixelFormatToZVGPUTexture2DPixelFormat(ZVGPUTexture2DPixelFormatToMTLPixelFormat(code == 0 ? 1 : code));
}

int ZVGPUTexture2D::bytesPerPixelForCode(int64_t code) {
  // Expects a recorded code; 5 and 8 have no case of their own. The 0 for the rest makes
  // allocate() refuse them.
  switch (code) {
    case 1: return 4;
    case 2: case 3: case 4: return 2;
    case 6: return 8;
    case 7: case 9: return 1;
    default: return 0;
  }
}

Size ZVGPUTexture2D::textureSizeForImageSize(Size imageSize, int limit) {
  double larger = std::max(imageSize.width, imageSize.height);
  if (limit <= 0 || larger <= limit) return imageSize;
  double scale = double(limit) / larger;
  // Rounding up keeps a thin image from vanishing. With a limit of 2048, 4096x3000 becomes
  // 2048x1500, and 4096x1 becomes 2048x1 instead of 2048x0.
  return {std::ceil(imageSize.width * scale), std::ceil(imageSize.height * scale)};
}

bool ZVGPUTexture2D::allocate(int64_t code, int width, int height) {
  int bpp = bytesPerPixelForCode(code);
  if (bpp == 0 || width <= 0 || height <= 0 || width > ZVGPUDevice::MaximumTextureSide ||
      height > ZVGPUDevice::MaximumTextureSide)
    return false;
  if (!ZVGPUContext::currentContext() || !ZVGPUContext::currentContext()->device()) return false;
  // The cast makes the product 64-bit on 64-bit platforms, where an int could overflow. The bytes
  // start out undefined, so the caller has to fill them.
  m_bytes = QByteArray(qsizetype(width) * height * bpp, Qt::Uninitialized);
  m_pixelFormat = code;
  m_width = width;
  m_height = height;
  return true;
}

Ref<ZVGPUTexture2D> ZVGPUTexture2D::textureWithData(const QByteArray& data, int64_t code, int width, int height,
                                                    Size contentSize, bool uninitialised) {
  code = recordedPixelFormat(code);
  Ref<ZVGPUTexture2D> texture = make<ZVGPUTexture2D>();
  if (!texture->allocate(code, width, height)) return nullptr;
  if (!data.isEmpty()) {
    // Rows as long as the data gives them; a block too short for the texture is refused.
    qsizetype sourceRow = data.size() / height, row = texture->bytesPerRow();
    if (sourceRow < row) return nullptr;
    // QByteArray shares its data, so nothing is copied until one side writes. Longer rows are
    // padded: for a width of 3 in RGBA, 12 of, say, 16 bytes are taken from each.
    if (sourceRow == row) texture->m_bytes = data;
    else
      for (int y = 0; y < height; ++y)
        std::memcpy(texture->bytes() + qsizetype(y) * row, data.constData() + qsizetype(y) * sourceRow, size_t(row));
  } else if (!uninitialised) {
    // Cleared unless the caller has said that it will write the pixels itself.
    texture->m_bytes.fill(0);
  }
  texture->m_contentSize = contentSize;
  return texture;
}

Ref<ZVGPUTexture2D> ZVGPUTexture2D::textureWithContentSize(Size size, int64_t code) {
  // The pixel size is cut to whole numbers while the content size keeps its fraction: 10.5 gives
  // 10 pixels. A side below 1 gives no texture.
  return textureWithData({}, code, int(size.width), int(size.height), size);
}

Ref<ZVGPUTexture2D> ZVGPUTexture2D::textureWithCGImage(const BitmapImage* image, int64_t code, int maxSize) {
  int largest = maxTextureSize();
  // The caller's limit can tighten the general one but not loosen it; -1 means no limit of its
  // own.
  int limit = (maxSize != -1 && maxSize < largest) ? maxSize : largest;
  if (!image) {
    ZVLOG(ZVLogLevelError, "Trying to init a texture with a NULL image");
    return nullptr;
  }
  if (code == 0) {
    if (image->colorModel() == ColorModel::Monochrome && !image->hasAlpha()) code = 8;
    else code = 1;  // RGB with or without alpha, and grey with alpha, take 8-bit RGBA
  }
  int64_t recorded = MTLPixelFormatToZVGPUTexture2DPixelFormat(ZVGPUTexture2DPixelFormatToMTLPixelFormat(code));
  // A format that cannot be filled from an image throws, unlike the other failures here, which log
  // and return none.
  if (recorded < 0 || (recorded >= 11 && recorded <= 14)) throw std::invalid_argument("Invalid pixel format");
  Size size = textureSizeForImageSize(image->pixelSize(), limit);
  int width = int(size.width), height = int(size.height);
  if (width <= 0 || height <= 0) {
    ZVLOG(ZVLogLevelError, "Failed creating CGBitmapContext");
    return nullptr;
  }
  QImage source = image->image();
  // Compared with the decoded image itself, so the row copies below can rely on its having exactly
  // this width and height.
  if (width != source.width() || height != source.height())
    source = source.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  Ref<ZVGPUTexture2D> texture = make<ZVGPUTexture2D>();
  if (!texture->allocate(recorded, width, height)) {
    ZVLOG(ZVLogLevelError, "Failed creating CGBitmapContext");
    return nullptr;
  }
  texture->m_contentSize = {double(width), double(height)};
  if (recorded == 7 || recorded == 9) {
    QImage grey = recorded == 7 ? source.convertToFormat(QImage::Format_Grayscale8)
                                : source.convertToFormat(QImage::Format_Alpha8);
    // Copied row by row because QImage pads its lines to four bytes: a width of 5 takes 8 bytes
    // there and 5 here.
    for (int y = 0; y < height; ++y) std::memcpy(texture->bytes() + qsizetype(y) * width, grey.constScanLine(y), size_t(width));
    return texture;
  }
  QImage rgba = source.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
  for (int y = 0; y < height; ++y) {
    const uint8_t* in = rgba.constScanLine(y);
    // Format 1 has the same byte layout as the QImage, so rows go over whole. The other formats
    // are packed texel by texel.
    if (recorded == 1) {
      std::memcpy(texture->bytes() + qsizetype(y) * width * 4, in, size_t(width) * 4);
      continue;
    }
    for (int x = 0; x < width; ++x, in += 4)
      texture->setTexel(x, y, {unit(in[0]), unit(in[1]), unit(in[2]), unit(in[3])});
  }
  return texture;
}

ZVGPUFloat4 ZVGPUTexture2D::texelOfRGBA8(const uint8_t* q) { return {unit(q[0]), unit(q[1]), unit(q[2]), unit(q[3])}; }

void ZVGPUTexture2D::storeRGBA8(uint8_t* q, const ZVGPUFloat4& c) {
  q[0] = byteOf(c.r), q[1] = byteOf(c.g), q[2] = byteOf(c.b), q[3] = byteOf(c.a);
}

ZVGPUFloat4 ZVGPUTexture2D::texel(int x, int y) const {
  if (!isValid()) return {};
  // Positions outside repeat the border texel, which lets callers sample past the edge.
  x = std::clamp(x, 0, m_width - 1);
  y = std::clamp(y, 0, m_height - 1);
  size_t index = size_t(y) * size_t(m_width) + size_t(x);
  const uint8_t* p = bytes();
  switch (m_pixelFormat) {
    case 1: return texelOfRGBA8(p + index * 4);
    case 2: {
      uint16_t v;
      std::memcpy(&v, p + index * 2, 2);
      // Red sits in the top four bits and alpha in the lowest. The word 0xF00F reads as opaque
      // red.
      return {float((v >> 12) & 15) / 15, float((v >> 8) & 15) / 15, float((v >> 4) & 15) / 15, float(v & 15) / 15};
    }
    case 3: {
      uint16_t v;
      std::memcpy(&v, p + index * 2, 2);
      return {float((v >> 11) & 31) / 31, float((v >> 6) & 31) / 31, float((v >> 1) & 31) / 31, float(v & 1)};
    }
    case 4: {
      uint16_t v;
      std::memcpy(&v, p + index * 2, 2);
      // This format stores no alpha, so it reads as opaque.
      return {float((v >> 11) & 31) / 31, float((v >> 5) & 63) / 63, float(v & 31) / 31, 1};
    }
    case 6: {
      qfloat16 h[4];
      std::memcpy(h, p + index * 8, 8);
      return {float(h[0]), float(h[1]), float(h[2]), float(h[3])};
    }
    case 7: return {unit(p[index]), 0, 0, 1};
    case 9: return {0, 0, 0, unit(p[index])};
    default: return {};
  }
}

void ZVGPUTexture2D::setTexel(int x, int y, const ZVGPUFloat4& c) {
  // A write outside is dropped, whereas a read outside is clamped; clamping here would smear stray
  // writes along the border.
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
  // While the texture has focus, lockFocus and unlockFocus renew the number, which spares an
  // atomic step for each texel.
  if (!m_hasFocus) contentDidChange();
  size_t index = size_t(y) * size_t(m_width) + size_t(x);
  uint8_t* p = reinterpret_cast<uint8_t*>(m_bytes.data());
  switch (m_pixelFormat) {
    case 1: storeRGBA8(p + index * 4, c); return;
    case 2: {
      uint16_t v = uint16_t(bitsOf(c.r, 15) << 12 | bitsOf(c.g, 15) << 8 | bitsOf(c.b, 15) << 4 | bitsOf(c.a, 15));
      std::memcpy(p + index * 2, &v, 2);
      return;
    }
    case 3: {
      // One bit is left for alpha, so it is cut at 0.5 and partial cover is lost.
      uint16_t v = uint16_t(bitsOf(c.r, 31) << 11 | bitsOf(c.g, 31) << 6 | bitsOf(c.b, 31) << 1 | (c.a >= 0.5f ? 1 : 0));
      std::memcpy(p + index * 2, &v, 2);
      return;
    }
    case 4: {
      uint16_t v = uint16_t(bitsOf(c.r, 31) << 11 | bitsOf(c.g, 63) << 5 | bitsOf(c.b, 31));
      std::memcpy(p + index * 2, &v, 2);
      return;
    }
    case 6: {
      qfloat16 h[4] = {qfloat16(c.r), qfloat16(c.g), qfloat16(c.b), qfloat16(c.a)};
      std::memcpy(p + index * 8, h, 8);
      return;
    }
    case 7: p[index] = byteOf(c.r); return;
    case 9: p[index] = byteOf(c.a); return;
    default: return;
  }
}

void ZVGPUTexture2D::clear(const float colour[4]) {
  if (!isValid()) return;
  contentDidChange();
  // Zero is all zero bits in each of the formats, the half floats included, so the bytes can be
  // filled directly.
  if (colour[0] == 0 && colour[1] == 0 && colour[2] == 0 && colour[3] == 0) {
    m_bytes.fill(0);
    return;
  }
  for (int y = 0; y < m_height; ++y)
    for (int x = 0; x < m_width; ++x) setTexel(x, y, {colour[0], colour[1], colour[2], colour[3]});
}

void ZVGPUTexture2D::lockFocus() {
  Ref<ZVGPUContext> context = ZVGPUContext::currentContext();
  if (!context) return;
  Ref<ZVGPURenderPassDescriptor> pass = make<ZVGPURenderPassDescriptor>();
  pass->texture = Ref<ZVGPUTexture2D>(this);
  // Load keeps the present pixels, so drawing goes on top of them. The pass also holds a reference
  // to this texture for as long as it exists.
  pass->loadAction = ZVGPULoadAction::Load;
  context->pushRenderPassDescriptor(pass);
  m_hasFocus = true;
  contentDidChange();
}

void ZVGPUTexture2D::unlockFocus() {
  Ref<ZVGPUContext> context = ZVGPUContext::currentContext();
  // Pops only what lockFocus pushed. Without the check an unpaired call would remove another
  // drawer's pass. The same context has to be current in both calls.
  if (context && m_hasFocus) context->popRenderPassDescriptor();
  m_hasFocus = false;
  contentDidChange();
}

void ZVGPUTexture2D::drawInRect(const Rect& rect) {
  Ref<ZVGPUContext> context = ZVGPUContext::currentContext();
  Ref<ZVGPURenderPassDescriptor> pass = context ? context->currentRenderPassDescriptor() : nullptr;
  ZVGPUTexture2D* target = pass ? pass->texture.get() : nullptr;
  if (!target || !isValid()) return;
  // The clear is put off until the first drawing and then switched to Load. Otherwise each further
  // drawing in the pass would wipe the one before.
  if (pass->loadAction == ZVGPULoadAction::Clear) {
    target->clear(pass->clearColor);
    pass->loadAction = ZVGPULoadAction::Load;
  }
  int x0, y0, x1, y1;
  // clampedPixelRect would turn a negative size round, but the scale below needs a positive one,
  // so such a rectangle draws nothing.
  if (!target->clampedPixelRect(rect, x0, y0, x1, y1) || rect.size.width <= 0 || rect.size.height <= 0) return;
  double sx = m_width / rect.size.width, sy = m_height / rect.size.height;
  forEachIndex(y1 - y0, [&](int begin, int end) {
    for (int y = y0 + begin; y < y0 + end; ++y)
      for (int x = x0; x < x1; ++x) {
        // Takes the nearest source texel under the pixel's centre. A texture 100 wide in a
        // rectangle 50 wide has sx = 2, so the eleventh pixel reads column 21.
        ZVGPUFloat4 s = texel(int((x + 0.5 - rect.origin.x) * sx), int((y + 0.5 - rect.origin.y) * sy));
        ZVGPUFloat4 d = target->texel(x, y);
        float k = 1 - s.a;
        // Source over target in premultiplied colour. A source of 0.5 at alpha 0.5 over an opaque
        // 0.4 gives 0.5 + 0.4 * 0.5 = 0.7.
        target->setTexel(x, y, {s.r + d.r * k, s.g + d.g * k, s.b + d.b * k, s.a + d.a * k});
      }
  });
}

bool ZVGPUTexture2D::clampedPixelRect(const Rect& rect, int& x0, int& y0, int& x1, int& y1) const {
  if (!isValid() || RectIsNull(rect) || !std::isfinite(rect.origin.x) || !std::isfinite(rect.origin.y)) return false;
  Rect r = RectStandardize(rect);
  // Rounds outwards, so pixels touched in part are included. An origin of 1.2 with width 2 gives
  // x0 = 1 and x1 = 4, x1 being one past the last column.
  double left = std::floor(r.origin.x), top = std::floor(r.origin.y);
  double right = std::ceil(r.origin.x + r.size.width), bottom = std::ceil(r.origin.y + r.size.height);
  // Clamped while still a double, because converting a value too large for an int is undefined.
  x0 = int(std::clamp(left, 0.0, double(m_width)));
  y0 = int(std::clamp(top, 0.0, double(m_height)));
  x1 = int(std::clamp(right, 0.0, double(m_width)));
  y1 = int(std::clamp(bottom, 0.0, double(m_height)));
  return x1 > x0 && y1 > y0;
}

QByteArray ZVGPUTexture2D::copyRGBA8FromRect(const Rect& rect) const {
  int x0, y0, x1, y1;
  if (!clampedPixelRect(rect, x0, y0, x1, y1)) return {};
  int w = x1 - x0, h = y1 - y0;
  // The whole texture in this format is already the answer, so its bytes are shared instead of
  // copied.
  if (m_pixelFormat == 1 && w == m_width && h == m_height) return m_bytes;
  QByteArray out(qsizetype(w) * h * 4, Qt::Uninitialized);
  uint8_t* o = reinterpret_cast<uint8_t*>(out.data());
  forEachIndex(h, [&](int begin, int end) {
    for (int y = begin; y < end; ++y) {
      uint8_t* row = o + size_t(y) * size_t(w) * 4;
      if (m_pixelFormat == 1) {
        std::memcpy(row, bytes() + (size_t(y0 + y) * size_t(m_width) + size_t(x0)) * 4, size_t(w) * 4);
        continue;
      }
      for (int x = 0; x < w; ++x) {
        ZVGPUFloat4 t = texel(x0 + x, y0 + y);
        row[4 * x] = byteOf(t.r), row[4 * x + 1] = byteOf(t.g), row[4 * x + 2] = byteOf(t.b), row[4 * x + 3] = byteOf(t.a);
      }
    }
  });
  return out;
}

QByteArray ZVGPUTexture2D::copyPixelsFromRectPixelFormat(const Rect& rect, int64_t code) const {
  if (code != 1 && code != 7) {
    ZVLOG(ZVLogLevelError, "Unsupported pixel format : %d", int(code));
    return {};
  }
  QByteArray rgba = copyRGBA8FromRect(rect);
  if (code == 1) return rgba;
  QByteArray red(rgba.size() / 4, Qt::Uninitialized);
  // Red is the first byte of each group of four, and it is the channel that format 7 stores.
  for (qsizetype i = 0; i < red.size(); ++i) red[i] = rgba[4 * i];
  return red;
}

QByteArray ZVGPUTexture2D::dataFromRectPixelFormat(const Rect& rect, int64_t code) const {
  ZVGPUContext::lock();
  QByteArray data = copyPixelsFromRectPixelFormat(rect, code);
  ZVGPUContext::unlock();
  return data;
}

namespace {

Ref<ZVImage> imageOverBytes(const uchar* first, int width, int height, qsizetype bytesPerRow, bool grey) {
  QImage image(first, width, height, bytesPerRow, grey ? QImage::Format_Grayscale8 : QImage::Format_RGBA8888_Premultiplied);
  // The QImage merely points at the caller's bytes, so copy() gives the bitmap pixels that outlive
  // them.
  Ref<BitmapImage> bitmap = BitmapImage::create(image.copy());
  return bitmap ? ZVImage::imageWithCGImage(bitmap.get()) : nullptr;
}

}  // namespace

Rect ZVGPUTexture2D::trimmedExtentFromCandidate(const Rect& candidate, Ref<vg::ZVImage>* trimmedContent) const {
  if (trimmedContent) *trimmedContent = nullptr;
  if (!isValid() || RectIsNull(candidate)) return RectNull;
  bool single = m_pixelFormat == 7;
  int x0 = std::max(0, int(std::clamp(candidate.minX(), -1e9, 1e9)));
  int y0 = std::max(0, int(std::clamp(candidate.minY(), -1e9, 1e9)));
  // This is the last column inside, not one past it: a right edge of 10 gives 9.
  int lastX = int(std::min(std::clamp(candidate.maxX(), -1e9, 1e9) - 1, double(m_width - 1)));
  int lastY = int(std::min(std::clamp(candidate.maxY(), -1e9, 1e9) - 1, double(m_height - 1)));
  if (lastX < x0 || lastY < y0) return RectNull;
  int w = lastX - x0 + 1, h = lastY - y0 + 1;
  QByteArray block = copyPixelsFromRectPixelFormat(makeRect(x0, y0, w, h), single ? 7 : 1);
  int bpp = single ? 1 : 4;
  // A pixel is empty when its bytes are all 0, so with RGBA a nonzero colour byte counts as
  // content even at alpha 0.
  auto empty = [&](int x, int y) {
    const char* p = block.constData() + (qsizetype(y) * w + x) * bpp;
    for (int i = 0; i < bpp; ++i)
      if (p[i]) return false;
    return true;
  };
  auto rowEmpty = [&](int y, int from, int to) {
    for (int x = from; x <= to; ++x)
      if (!empty(x, y)) return false;
    return true;
  };
  int top = 0;
  while (top < h && rowEmpty(top, 0, w - 1)) ++top;
  // Nothing but empty pixels: the caller gets the null rectangle and no image. Past this point row
  // `top` has content, so the scans below end on it.
  if (top == h) return RectNull;
  int bottom = h - 1;
  while (bottom > top && rowEmpty(bottom, 0, w - 1)) --bottom;
  // The rows outside top to bottom are known to be empty, so the columns are checked just between
  // them.
  auto columnEmpty = [&](int x) {
    for (int y = top; y <= bottom; ++y)
      if (!empty(x, y)) return false;
    return true;
  };
  int left = 0;
  while (left < w - 1 && columnEmpty(left)) ++left;
  int right = w - 1;
  while (right > left && columnEmpty(right)) --right;
  // Measured from the corner of the block at (x0, y0), not from the texture's. With x0 = 10 and
  // the first content in column 13, the result starts at 3.
  Rect result = makeRect(left, top, right - left + 1, bottom - top + 1);
  if (trimmedContent) {
    // Points at the first kept pixel inside the block. The row length stays that of the whole
    // block, so each step down skips the trimmed sides.
    const uchar* first = reinterpret_cast<const uchar*>(block.constData()) + (qsizetype(top) * w + left) * bpp;
    *trimmedContent = imageOverBytes(first, right - left + 1, bottom - top + 1, qsizetype(w) * bpp, single);
    if (!*trimmedContent)
      ZVLOG(ZVLogLevelError, "Error creating trimmed image %dx%d from texture %@", right - left + 1,
            bottom - top + 1, this);
  }
  return result;
}

Ref<vg::ZVImage> ZVGPUTexture2D::contentFromRect(const Rect& rect) const {
  int x0, y0, x1, y1;
  if (!clampedPixelRect(rect, x0, y0, x1, y1)) {
    ZVLOG(ZVLogLevelError, "Error creating image %dx%d from texture %@", int(rect.size.width), int(rect.size.height),
          this);
    return nullptr;
  }
  bool single = m_pixelFormat == 7;
  // The rectangle is now in whole pixels inside the texture, so the block has exactly the size the
  // image below is given.
  QByteArray block = dataFromRectPixelFormat(makeRect(x0, y0, x1 - x0, y1 - y0), single ? 7 : 1);
  Ref<vg::ZVImage> image = imageOverBytes(reinterpret_cast<const uchar*>(block.constData()), x1 - x0, y1 - y0,
                                          qsizetype(x1 - x0) * (single ? 1 : 4), single);
  if (!image) ZVLOG(ZVLogLevelError, "Error creating image %dx%d from texture %@", x1 - x0, y1 - y0, this);
  return image;
}

Ref<vg::ZVImage> ZVGPUTexture2D::content() const { return contentFromRect(wholeRect()); }

Ref<Color> ZVGPUTexture2D::colorAtXY(float x, float y) const {
  double px = std::round(double(x)), py = std::round(double(y));
  // Tested after rounding, so 9.6 in a texture 10 wide becomes 10 and counts as outside. Written
  // as a negated range so that NaN, which fails each comparison, lands here too.
  if (!isValid() || !(px >= 0 && py >= 0 && px < m_width && py < m_height)) return Color::calibratedRGB(0, 0, 0, 0);
  QByteArray one = copyRGBA8FromRect(makeRect(px, py, 1, 1));
  double alpha = uint8_t(one[3]) / 255.0;
  // Dividing by alpha undoes the premultiplication; 1 takes its place for a clear pixel to avoid
  // dividing by zero.
  double divisor = alpha == 0 ? 1 : alpha;
  return Color::calibratedRGB(uint8_t(one[0]) / 255.0 / divisor, uint8_t(one[1]) / 255.0 / divisor,
                              uint8_t(one[2]) / 255.0 / divisor, alpha);
}

}  // namespace vg
