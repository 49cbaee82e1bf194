/*
 * Serves a bitmap file's type, size, resolution and pixels from its path, reading each part when
 * it is first asked for. The opened source and the decoded pixels live in a cache keyed by that
 * path, while the object itself keeps the facts taken from the header. An init call has to set the
 * path first; after that imageSource() opens the file, and both the header reading and CGImage()
 * build on it. Drawing tries a reduced decode before it falls back to the base class and the whole
 * pixels.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVFileBitmapImageRep.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cmath>

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/StringFormat.h"
#include "Platform/Graphics/BitmapImage.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/ImageIO/ImageSource.h"

namespace vg {

VG_DEFINE_CLASS(ZVFileBitmapImageRep)

QStringList ZVFileBitmapImageRep::supportedExtensions() {
  // Built once, on the first call, and shared afterwards; the order follows the set and means
  // nothing.
  static const QStringList extensions = [] {
    QSet<QString> set;
    for (const QString& type : ImageSource::readableTypes())
      for (const QString& extension : ImageSource::extensionsForType(type)) set << extension << extension.toLower() << extension.toUpper();
    return QStringList(set.begin(), set.end());
  }();
  return extensions;
}

// For the common extensions the name alone decides, so photo.PNG is accepted without a look at
// whether the file exists or can be read.
bool ZVFileBitmapImageRep::canInitWithURL(const QString& path) {
  const QString extension = QFileInfo(path).suffix().toLower();
  // Qt reads these always: no need to load every format plugin to learn the full list.
  if (extension == QLatin1String("png") || extension == QLatin1String("jpg") || extension == QLatin1String("jpeg"))
    return true;
  if (supportedExtensions().contains(extension)) return true;
  // Otherwise the header decides; nothing is decoded to find out.
  return bool(ImageSource::createWithURL(path));
}

Ref<ZVFileBitmapImageRep> ZVFileBitmapImageRep::initByReferencingURL(const QString& path) {
  m_URL = path;
  return Ref<ZVFileBitmapImageRep>(this);
}

// The result of the load is not passed on: the caller gets the object even when the file cannot be
// read, and its size then stays as it was.
Ref<ZVFileBitmapImageRep> ZVFileBitmapImageRep::initWithContentsOfURL(const QString& path) {
  initByReferencingURL(path);
  loadImage();
  return Ref<ZVFileBitmapImageRep>(this);
}

QString ZVFileBitmapImageRep::type() const {
  std::lock_guard lock(m_typeLock);
  return m_type;
}

void ZVFileBitmapImageRep::setType(const QString& type) {
  std::lock_guard lock(m_typeLock);
  m_type = type;
}

// Changes a copy of the cached entry and stores that copy, so code still holding the earlier entry
// does not see it change underneath. Fields the change leaves alone, such as the source when only
// the image is set, are carried over.
void ZVFileBitmapImageRep::cacheValue(const std::function<void(ZVImageCacheEntry&)>& change) {
  ZVImageCacheEntryPtr current = cachedImageWithKey(m_URL);
  auto entry = current ? std::make_shared<ZVImageCacheEntry>(*current) : std::make_shared<ZVImageCacheEntry>();
  change(*entry);
  cacheImageWithKey(std::move(entry), m_URL);
}

Ref<ImageSource> ZVFileBitmapImageRep::imageSource() {
  if (ZVImageCacheEntryPtr entry = cachedImageWithKey(m_URL); entry && entry->imageSource) return entry->imageSource;
  // The file opened is imageURL(), which a subclass may override, but the cache key stays m_URL.
  Ref<ImageSource> source = ImageSource::createWithURL(imageURL());
  if (!source) {
    ZVLogError("unable to create image source for %@", m_URL);
    return nullptr;
  }
  setType(source->type());
  cacheValue([&](ZVImageCacheEntry& entry) { entry.imageSource = source; });
  return source;
}

Ref<BitmapImage> ZVFileBitmapImageRep::CGImage() {
  if (ZVImageCacheEntryPtr entry = cachedImageWithKey(m_URL); entry && entry->image) return entry->image;
  Ref<ImageSource> source = imageSource();
  Ref<BitmapImage> image = decodeWithinCacheBudget(source.get());
  if (!image) {
    ZVLogWarn("unable to create CGImage from %@", m_URL);
    return nullptr;
  }
  // The source is stored again beside the image, so the entry is complete even if it was dropped
  // while room was being made.
  cacheValue([&](ZVImageCacheEntry& entry) {
    entry.image = image;
    entry.imageSource = source;
  });
  return image;
}

// Counts four bytes a pixel, in double so that huge dimensions cannot overflow: 10000 x 8000
// pixels need 320,000,000 bytes. A null source never fits.
bool ZVFileBitmapImageRep::fitsCacheBudget(ImageSource* source) {
  return source && source->pixelSize().width * source->pixelSize().height * 4 <= double(imageCacheByteBudget());
}

Ref<BitmapImage> ZVFileBitmapImageRep::decodeWithinCacheBudget(ImageSource* source) {
  if (!source) return nullptr;
  // Decoded pixels of every file share the cache's budget: what cannot fit is not decoded.
  const double bytes = source->pixelSize().width * source->pixelSize().height * 4;
  // Converting a double beyond the range of size_t is undefined, so such a size is asked for as
  // SIZE_MAX instead.
  if (!makeRoomInImageCacheForBytes(bytes < double(SIZE_MAX) ? size_t(bytes) : SIZE_MAX)) return nullptr;
  return source->createImage();
}

Ref<BitmapImage> ZVFileBitmapImageRep::reducedImageForDrawingInRect(const Rect& rect) {
  // None here sends drawInRect down the base class's path; pixels already decoded whole make a
  // second decode pointless.
  if (ZVImageCacheEntryPtr entry = cachedImageWithKey(m_URL); entry && entry->image) return nullptr;
  Ref<ImageSource> source = imageSource();
  // Only formats whose decoders reduce while decoding (DCT scaling, wavelet levels).
  if (!source || (source->type() != ZVUTTypeJPEG && source->type() != QStringLiteral("public.jpeg-2000"))) return nullptr;
  if (fitsCacheBudget(source.get())) return nullptr;
  const Size stored = source->pixelSize();
  GraphicsContext* context = GraphicsContext::current();
  if (!context) return nullptr;
  const AffineTransform ctm = context->getCTM();
  // The root of the determinant is the scale whatever the rotation or flip: a = d = 2 gives 2, and
  // so does a quarter turn with b = 2, c = -2. A 100 x 50 rect then covers 200 x 100 device
  // pixels.
  const double scale = std::sqrt(std::abs(ctm.a * ctm.d - ctm.b * ctm.c));
  Size drawn = {std::ceil(std::abs(rect.size.width) * scale), std::ceil(std::abs(rect.size.height) * scale)};
  // Orientations 5 to 8 lie on their side in the file, so 200 x 100 drawn is compared with, and
  // decoded as, 100 x 200 stored.
  if (m_orientation >= 5 && m_orientation <= 8) std::swap(drawn.width, drawn.height);
  if (drawn.width < 1 || drawn.height < 1 || drawn.width >= stored.width || drawn.height >= stored.height) return nullptr;
  // The last reduced decode is kept, within the budget, for redrawing at the same size.
  if (ZVImageCacheEntryPtr entry = cachedImageWithKey(m_URL); entry && entry->reduced && entry->reducedSize == drawn)
    return entry->reduced;
  if (!makeRoomInImageCacheForBytes(size_t(drawn.width * drawn.height * 4))) return nullptr;
  Ref<BitmapImage> reduced = source->createImage(drawn);
  if (reduced)
    cacheValue([&](ZVImageCacheEntry& entry) {
      entry.reduced = reduced;
      entry.reducedSize = drawn;
    });
  return reduced;
}

void ZVFileBitmapImageRep::drawInRect(const Rect& rect, const ZVImageDrawingOptions& options) {
  if (Ref<BitmapImage> reduced = reducedImageForDrawingInRect(rect)) {
    drawImage(rect, reduced.get());
    return;
  }
  ZVBitmapImageRep::drawInRect(rect, options);
}

void ZVFileBitmapImageRep::setDPIFromSource(ImageSource* source) {
  bool haveDPI = false;
  if (source) {
    const ImageHeaderFacts& facts = source->facts();
    // Values that are not positive and finite count as missing.
    if (facts.dpiWidth && facts.dpiHeight) {
      m_dpiX = float(*facts.dpiWidth);
      m_dpiY = float(*facts.dpiHeight);
      haveDPI = true;
    }
    // Orientation 0 means none was set yet, so the file's is taken. On a reload it is already set,
    // and the freshly read resolution has to be turned here: 300 x 150 with orientation 6 becomes
    // 150 x 300.
    if (m_orientation == 0) {
      updateOrientation(facts.orientation);
    } else if (haveDPI && m_orientation >= 5) {
      // The file's values are for the stored pixels; the orientation turns them.
      std::swap(m_dpiX, m_dpiY);
    }
  }
  // One missing value counts as both missing; no mixed pair is kept.
  if (!haveDPI) m_dpiX = m_dpiY = 72;
}

Ref<BitmapImage> ZVFileBitmapImageRep::loadImage() {
  std::lock_guard lock(m_loadLock);
  if (m_URL.isEmpty()) {
    ZVLogError("_loadImage called, but no URL");
    return nullptr;
  }
  // Must come first, or imageSource() would return the cached source and the file would not be
  // read again.
  uncacheImageWithKey(m_URL);
  Ref<ImageSource> source = imageSource();
  if (!source) {
    ZVLogError("unable to create image source for %@", m_URL);
    return nullptr;
  }
  // Comes before the size is set, because the swap of width and height below depends on the
  // orientation found here.
  setDPIFromSource(source.get());
  Ref<BitmapImage> image = CGImage();
  // Pixels too many for the budget are not decoded whole, but the picture keeps its
  // size: it draws from a reduced decode where its format allows one.
  if (image || !fitsCacheBudget(source.get())) {
    // A 4000 x 3000 file with orientation 6 reports 3000 x 4000. If decoding fails for pixels that
    // would fit, the size is left alone.
    Size size = image ? image->pixelSize() : source->pixelSize();
    if (m_orientation >= 5 && m_orientation <= 8) std::swap(size.width, size.height);
    setPixelSize(size);
  }
  return image;
}

// Unlike loadImage() this keeps the cached entry, so a source that is already open is used again.
void ZVFileBitmapImageRep::readHeaderFacts() {
  std::lock_guard lock(m_loadLock);
  if (m_URL.isEmpty()) return;
  Ref<ImageSource> source = imageSource();
  if (!source) return;
  setDPIFromSource(source.get());
  Size size = source->pixelSize();
  if (m_orientation >= 5 && m_orientation <= 8) std::swap(size.width, size.height);
  setPixelSize(size);
}

// Asks the base class for the stored size, since calling itself would recurse. 0 x 0 stands for
// not read yet, so an unreadable file is tried again on each call.
Size ZVFileBitmapImageRep::pixelSize() {
  Size size = ZVImageRep::pixelSize();
  if (size.width == 0 && size.height == 0) {
    readHeaderFacts();
    size = ZVImageRep::pixelSize();
  }
  return size;
}

Size ZVFileBitmapImageRep::pointSize() {
  Size size = ZVImageRep::pixelSize();
  if (size.width == 0 && size.height == 0) readHeaderFacts();
  return ZVBitmapImageRep::pointSize();
}

bool ZVFileBitmapImageRep::isType(const QString& wanted) {
  if (type().isEmpty()) readHeaderFacts();
  return type() == wanted;
}

// A file already in the wanted format is returned byte for byte: quality is ignored and nothing is
// lost to a second encoding. If it cannot be opened, the pixels are encoded instead.
QByteArray ZVFileBitmapImageRep::representationWithTypeCompressionQuality(const QString& wanted, double quality) {
  if ((wanted == ZVUTTypeJPEG || wanted == ZVUTTypePNG || wanted == ZVUTTypeTIFF) && isType(wanted)) {
    QFile file(imageURL());
    if (file.open(QIODevice::ReadOnly)) return file.readAll();
  }
  return ZVBitmapImageRep::representationWithTypeCompressionQuality(wanted, quality);
}

// Only the path is carried over; the copy reads its facts from the file, and shares cached pixels
// through the same key.
Ref<ZVImageRep> ZVFileBitmapImageRep::copyRep() const {
  Ref<ZVFileBitmapImageRep> rep = make<ZVFileBitmapImageRep>();
  rep->initByReferencingURL(m_URL);
  return rep;
}

// The entry belongs to the path, so other objects on the same file lose it too; the next use reads
// the file again.
void ZVFileBitmapImageRep::purge() { uncacheImageWithKey(m_URL); }

QString ZVFileBitmapImageRep::description() const {
  return stringWithFormat("%@ - orientation: %d type: %@ URL: %@", ZVBitmapImageRep::description(), int(m_orientation),
                          type(), m_URL);
}

void ZVFileBitmapImageRep::encodeWithCoder(Coder& coder) const {
  ZVBitmapImageRep::encodeWithCoder(coder);
  coder.encodeObjectForKey(m_URL.isEmpty() ? Value() : Value(m_URL), QStringLiteral("_URL"));
}

// This class restores the path alone; source and pixels are fetched when needed.
Ref<Object> ZVFileBitmapImageRep::initWithCoder(Coder& coder) {
  ZVBitmapImageRep::initWithCoder(coder);
  m_URL = coder.decodeObjectForKey(QStringLiteral("_URL")).string();
  return Ref<Object>(this);
}

}  // namespace vg
