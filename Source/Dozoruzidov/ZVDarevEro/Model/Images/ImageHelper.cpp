/*
 * Turns an element's picture handle into the picture to draw: scaled to the element's box,
 * filtered by its style and corrections, and resampled for output. Drawing first takes a picture
 * kept by the drawing context, then on the fast path the shared table, and otherwise builds one by
 * context quality. The table holds up to two pictures per helper, keyed by its serial: the scaled
 * picture under the positive number and the output copy under the negative one. Size, handle and
 * filter changes mark the helper for rescaling. The element is held weakly, and work that needs it
 * falls back when it is gone.
 */
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageHelper.h"

#include <array>
#include <atomic>
#include <cmath>

#include <QFileInfo>
#include <QUrl>

#include "Dozoruzidov/ZVDarevEro/Model/Drawing/ComicDrawingContext.h"
#include "Dozoruzidov/ZVDarevEro/Model/Drawing/DrawingSupport.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Element.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/CorrectedPictureElement.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageHandle.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageManager.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/PictureOperations.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVFoundation/ZVLRUTable.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphKit/Recipes/FilterFactory.h"
#include "Dozoruzidov/ZVGraphKit/Recipes/ZVPictureOptions.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometryKeyedCoding.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImageRep.h"
#include "Dozoruzidov/ZVGraphKit/Processors/ZVImageCorrectionProcessor.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/BitmapImage.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/RectFunctions.h"

namespace vg {

VG_DEFINE_CLASS(ImageHelper)

namespace {

// Starts at 1 because a helper uses both its serial and the negated serial as keys; with 0 the two
// would be the same entry.
std::atomic<uint64_t> nextSerial{1};

// The shared table of scaled pictures and its class-wide lock.
std::mutex& tableLock() {
  static std::mutex lock;
  return lock;
}

// Kept for the whole run: helpers still alive at exit remove their entries from it.
ZVLRUTable& sharedTable() {
  static ZVLRUTable* table = [] {
    auto* t = new ZVLRUTable(ImageHelper::SharedTableCapacity);
    t->retain();
    return t;
  }();
  return *table;
}

// One source picture is scaled by one thread at a time: a lock per picture object,
// striped so that the table of locks stays small.
std::mutex& lockForPicture(const ZVImage* picture) {
  static std::array<std::mutex, 32> stripes;
  // The low four bits are dropped as they hardly vary between aligned objects. Addresses 0x1000
  // and 0x1010 give 256 and 257, so stripes 0 and 1. Two pictures sharing a stripe merely wait for
  // each other.
  return stripes[(reinterpret_cast<uintptr_t>(picture) >> 4) % stripes.size()];
}

// Narrowed to float before rounding, so a value a hair below a half counts as the half: 2.5 gives
// 3, and 0.49999999999 gives 1.
double roundHalfAwayFromZero(double value) { return std::round(float(value)); }

const QString ImageHandleKey = QStringLiteral("imageHandle");
const QString ImageRectKey = QStringLiteral("imageRect");
const QString FlippedVerticalKey = QStringLiteral("flippedVerticalAxis");
const QString FlippedHorizontalKey = QStringLiteral("flippedHorizontalAxis");

}  // namespace

void ImageHelper::describe(ClassBuilder<ImageHelper>& b) {
  b.property("flippedVerticalAxis", &ImageHelper::flippedVerticalAxis, &ImageHelper::setFlippedVerticalAxis)
      .property("flippedHorizontalAxis", &ImageHelper::flippedHorizontalAxis, &ImageHelper::setFlippedHorizontalAxis);
}

ImageHelper::ImageHelper() : m_serial(nextSerial++) {}

ImageHelper::~ImageHelper() {
  // The entry goes with its helper, so a new helper never meets a stale picture.
  removeScaledImageFromCache();
  if (m_imageHandle) m_imageHandle->unuse();
}

// Takes the element's present size, so the element must be sized before this call. Either argument
// may be null.
Ref<ImageHelper> ImageHelper::helperWithElementHandle(Element* element, ImageHandle* handle) {
  auto helper = make<ImageHelper>();
  helper->setElement(element);
  if (element) helper->setImageSize(element->size());
  if (handle) helper->setImageHandle(handle);
  return helper;
}

// Null once the element is gone. The pointer is plain and keeps nothing alive, so the caller must
// make sure the element outlasts its use.
Element* ImageHelper::element() const {
  std::lock_guard lock(m_lock);
  return dynamic_cast<Element*>(m_element.lock().get());
}

void ImageHelper::setElement(Element* element) {
  std::lock_guard lock(m_lock);
  m_element = WeakRef<Object>(element);
}

void ImageHelper::setImageHandle(ImageHandle* handle) {
  Ref<ImageHandle> keep(handle);
  // The new handle is counted before the old one is released. Setting the same handle again takes
  // its count from 1 to 2 and back to 1, so it never looks unused in between.
  if (handle) handle->use();
  if (m_imageHandle) m_imageHandle->unuse();
  m_imageHandle = keep;
  if (handle) m_needsRescaling = true;
}

void ImageHelper::setNeedsRefiltering(bool needs) {
  // Passing false does not cancel a pending rescale.
  if (!needs) return;
  removeScaledImageFromCache();
  m_needsRescaling = true;
}

// Not const, because it repairs the stored size: a zero side becomes 1, so {0, 50} turns into {1,
// 50}, and later scaling has a real area to work with.
Size ImageHelper::imageSize() {
  if (m_imageSize.width == 0) m_imageSize.width = 1;
  if (m_imageSize.height == 0) m_imageSize.height = 1;
  return m_imageSize;
}

void ImageHelper::setImageSize(Size size) {
  // An unchanged size must not mark rescaling, since drawing sets the size on each pass through
  // the slower path.
  if (size == m_imageSize) return;
  m_imageSize = size;
  m_needsRescaling = true;
}

Size ImageHelper::actualSize() {
  // Both sides zero means not yet known. The size is looked up until a picture can be loaded and
  // then kept.
  if (m_actualSize.width == 0 && m_actualSize.height == 0)
    if (Ref<ZVImage> picture = handlePicture()) m_actualSize = picture->size();
  return m_actualSize;
}

bool ImageHelper::isFiltered() const {
  // A cast across to another base: an element that does not implement the interface counts as
  // unfiltered.
  auto* owner = dynamic_cast<CorrectedPictureElement*>(element());
  return owner && owner->hasFilteredImage();
}

// Hands over the values that initWithCoder found stored in the helper itself, rather than in the
// element's settings.
void ImageHelper::applyLegacyCorrectionsTo(ZVImageCorrectionProcessor& settings) const {
  settings.setBrightness(m_legacy.brightness);
  settings.setSaturation(m_legacy.saturation);
  settings.setContrast(m_legacy.contrast);
  settings.setExposure(m_legacy.exposure);
  settings.setSharpness(m_legacy.sharpness);
  settings.setBlur(m_legacy.blur);
}

ZVImageCorrectionProcessor* ImageHelper::filterSettings() const {
  auto* owner = dynamic_cast<CorrectedPictureElement*>(element());
  return owner ? owner->filterSettings() : nullptr;
}

bool ImageHelper::hasFilterParameter() const {
  Element* e = element();
  if (!e) return false;
  Value name = e->effectiveStyleValue(StyleImageFilterID);
  // No filter name, or an empty one, means there is no parameter to offer.
  if (!name.isString() || name.string().isEmpty()) return false;
  return FilterFactory::filterNamedHasParameter(name.string(), QStringLiteral("inputParameter"));
}

Ref<ZVImage> ImageHelper::handlePicture() const { return m_imageHandle ? m_imageHandle->image() : nullptr; }

// Zero without an element, which the size computation takes as no conversion.
double ImageHelper::comicFilterDPI() const {
  Element* e = element();
  return e ? filterDPIOfComic(e->comic()) : 0;
}

// Width is limited first, then the height of the result, each time shrinking both sides to keep
// the proportions. With a limit of M, 2M by 4M becomes M by 2M and then M/2 by M. Rounding comes
// last, so the limits work on exact sizes.
Size ImageHelper::scaledSizeForImageSize(Size size, bool filtered, double filterDPI) {
  if (filtered && filterDPI > 0) size = convertSizeUsingFilterDPI(size, filterDPI);
  if (size.width > MaximumScaledSide) {
    double f = MaximumScaledSide / size.width;
    size = {size.width * f, size.height * f};
  }
  if (size.height > MaximumScaledSide) {
    double f = MaximumScaledSide / size.height;
    size = {size.width * f, size.height * f};
  }
  return {roundHalfAwayFromZero(size.width), roundHalfAwayFromZero(size.height)};
}

Size ImageHelper::computeScaledImageSize() {
  Element* e = element();
  // The filter resolution belongs to the comic, so an element outside a comic is sized as if
  // unfiltered.
  bool filtered = isFiltered() && e && e->comic();
  return scaledSizeForImageSize(imageSize(), filtered, filtered ? comicFilterDPI() : 0);
}

Ref<ZVImage> ImageHelper::scalePicture(const Ref<ZVImage>& source, Size size) {
  if (!source) return nullptr;
  // Held through the drawing, so two helpers showing the same picture do not scale it at the same
  // time.
  std::lock_guard pictureLock(lockForPicture(source.get()));
  Ref<ZVImage> scaled = ZVImage::createWithCGSize(size);
  if (!scaled) return nullptr;
  // Only widths are compared. Vector pictures are passed on as they are, since they can be drawn
  // at other sizes without resampling.
  if (source->isVector() || size.width > source->size().width) {
    // Never enlarged: the copy shows the source itself.
    scaled->setImageRep(source->imageRep().get());
    m_scaledImageSize = imageSize();
    ZVLogDebug("no scaling required - %@", description());
    return scaled;
  }
  ZVImageDrawingOptions options;
  options.autoFlip = false;
  options.highQuality = true;
  scaled->lockFocus();
  source->drawInRect({{0, 0}, size}, options);
  scaled->unlockFocus();
  ZVLogDebug("scaling - %@", description());
  return scaled;
}

// Answers the kept picture while it still fits, otherwise scales again. It does not store the
// result itself: a caller that wants a later hit must call addScaledImageToCache.
Ref<ZVImage> ImageHelper::scaledImage() {
  Size computed = computeScaledImageSize();
  Ref<ZVImage> source = handlePicture();
  // Besides an equal size, a target at least as wide as the source or a vector source also counts
  // as fitting, since a new size would bring no extra detail.
  bool valid = !m_needsRescaling && (computed == m_scaledImageSize || computed.width >= actualSize().width ||
                                     (source && source->isVector()));
  if (valid) {
    // A hit needs an entry: an evicted picture is scaled again.
    if (Ref<ZVImage> cached = scaledImageFromCache()) {
      ZVLogDebug("found a scaled image in the cache!");
      return cached;
    }
  }
  m_scaledImageSize = computed;
  Ref<ZVImage> scaled = scalePicture(source, computed);
  m_needsRescaling = false;
  return scaled;
}

// The full picture for high quality output. An unfiltered one comes straight from the handle at
// its own size; a filtered one is scaled and filtered on every call.
Ref<ZVImage> ImageHelper::image() {
  if (!isFiltered()) return handlePicture();
  // Stays held while element() takes the same lock again further down, so m_lock has to be a
  // recursive mutex.
  std::lock_guard lock(m_lock);
  m_scaledImageSize = computeScaledImageSize();
  Ref<ZVImage> scaled = scalePicture(handlePicture(), m_scaledImageSize);
  return scaled ? filterImage(scaled) : nullptr;
}

// Collects the element's style values into filter options and applies the named filter. Without an
// element, or when the filter gives no result, the picture comes back unchanged.
Ref<ZVImage> ImageHelper::filterImage(const Ref<ZVImage>& picture) {
  Element* e = element();
  if (!picture || !e) return picture;
  auto options = makeDictionary();
  if (Value parameter = e->effectiveStyleValue(StyleImageFilterParameter)) options->set(QStringLiteral("inputParameter"), parameter);
  // Pixels per inch of the picture as placed: 600 wide on an element 144 wide gives 600 * 72 / 144
  // = 300. A zero width is skipped to avoid the division.
  if (e->width() != 0) options->set(kZVFilterInputDPIKey, Value(float(picture->size().width * 72 / e->width())));
  // Settings are passed only when they change something.
  if (ZVImageCorrectionProcessor* settings = filterSettings(); settings && settings->isFiltered())
    options->set(ZVCIFilterSettingsOption, Value(Ref<ZVImageCorrectionProcessor>(settings)));
  if (e->effectiveStyleValue(StyleImageColorize).toBool())
    options->set(ZVCIFilterColorizeOption, e->effectiveStyleValue(StyleImageColor));
  if (e->effectiveStyleValue(StyleImageInvert).toBool()) options->set(ZVCIFilterInvertOption, Value(true));
  QString name = e->effectiveStyleValue(StyleImageFilterID).string();
  Ref<ZVImage> filtered = FilterFactory::applyFilterNamedToImage(name, picture, options.get());
  return filtered ? filtered : picture;
}

Ref<ZVImage> ImageHelper::imageWithContext(GraphicsContext& gc, ComicDrawingContext& context) {
  bool boxFiltered = false;
  return pictureForContext(gc, context, boxFiltered);
}

// Chooses the picture for one drawing. High quality starts from image() and resamples it for
// output where needed; otherwise the scaled picture is used and filtered unless the fast path is
// on. boxFiltered tells the caller to draw with high interpolation.
Ref<ZVImage> ImageHelper::pictureForContext(GraphicsContext& gc, ComicDrawingContext& context, bool& boxFiltered) {
  boxFiltered = false;
  Element* e = element();
  if (context.highQuality()) {
    Ref<ZVImage> picture = image();
    // Vector pictures and screen drawing need no output copy.
    if (!picture || picture->isVector() || gc.isDrawingToScreen()) return picture;
    bool jpeg = picture->isJPEG();
    double dpi = comicFilterDPI();
    bool resample = false;
    // A custom resolution replaces the comic's and is what asks for resampling of a plain picture.
    if (context.useCustomImageDPI()) {
      dpi = context.customImageDPI();
      resample = true;
    }
    // The box is in units of 1/72 inch, so at 300 dpi the factor is about 4.17 and a 144 by 72 box
    // needs 600 by 300 pixels.
    double factor = dpi > 0 ? dpi / 72.0 : 1;
    Size wanted = imageSize();
    Size target{std::round(wanted.width * factor), std::round(wanted.height * factor)};
    // A filtered picture is never enlarged.
    if (isFiltered()) resample = picture->size().width >= target.width && picture->size().height >= target.height;
    // A target side that rounds to zero cannot be made into a picture, so the source is used.
    if (!resample || target.width < 1 || target.height < 1) return picture;
    if (dynamic_cast<BitmapContext*>(&gc)) {
      // Into a bitmap the picture is resampled once, where it is drawn: from a reduced
      // decode when it is much larger, box-filtered only where bilinear sampling would
      // skip pixels of it.
      const AffineTransform ctm = gc.getCTM();
      // The lengths of the transform's two axes give the real scale even under rotation. Scaled by
      // 2 and turned a quarter, a is 0 and b is 2, so a 100 wide box covers 200 pixels.
      boxFiltered = reducesBeyondBilinearReach(
          *picture, {wanted.width * std::hypot(ctm.a, ctm.b), wanted.height * std::hypot(ctm.c, ctm.d)});
      return picture;
    }
    // A filtered picture is made afresh on every call; a plain one is resampled once
    // per output size.
    bool keepCopy = !isFiltered();
    if (keepCopy)
      if (Ref<ZVImage> kept = outputCopyFromCache(picture.get(), target)) return kept;
    Ref<ZVImage> resampled = ZVImage::createWithCGSize(target);
    if (!resampled) return picture;
    ZVImageDrawingOptions options;
    options.autoFlip = false;
    options.blendMode = 17;
    options.highQuality = true;
    options.interpolationQuality = int(InterpolationQuality::High);
    resampled->lockFocus();
    picture->drawInRect({{0, 0}, target}, options);
    resampled->unlockFocus();
    // Done after drawing has finished and before caching, so the kept copy is the compressed one.
    if (jpeg) resampled = resampled->compressedCopy();
    if (keepCopy) addOutputCopyToCache(resampled, picture.get(), target);
    return resampled;
  }
  Ref<ZVImage> scaled = scaledImage();
  bool fast = context.useFastDrawPathForElement(e);
  // Stored before any filtering, so the table holds the plain scaled picture, and that is also
  // what a fast drawing shows.
  if (fast) addScaledImageToCache(scaled);
  if (isFiltered() && !fast) return filterImage(scaled);
  return scaled;
}

// Tells whether more than two source pixels fall on one target pixel along either axis. 4000
// pixels onto 600 is a reduction of 6.67; a reduced decode takes off a factor of 4, leaving 1.67,
// so bilinear sampling is enough. At 20 the factor stops at 8, leaving 2.5, and the answer is
// true.
bool ImageHelper::reducesBeyondBilinearReach(ZVImage& picture, Size target) {
  Ref<ZVImageRep> rep = picture.imageRep();
  // Pixels matter here, so the representation's pixel size is preferred to the picture's nominal
  // size.
  Size pixels = rep ? rep->pixelSize() : picture.size();
  if (!(target.width > 0 && target.height > 0)) return false;
  double reduction = std::max(pixels.width / target.width, pixels.height / target.height);
  // A JPEG that decodes reduced arrives at most twice the target, down to an eighth.
  Ref<BitmapImage> bitmap = reduction > 2 ? picture.CGImage() : nullptr;
  if (bitmap && bitmap->decodesReduced()) reduction /= std::min(8.0, std::exp2(std::floor(std::log2(reduction))));
  return reduction > 2;
}

void ImageHelper::drawImageInRectWithContext(GraphicsContext& gc, const Rect& rect, ComicDrawingContext& context,
                                             const ZVImageDrawingOptions& options) {
  Element* e = element();
  Ref<ZVImage> picture = context.cachedImageToUseWhenDrawingElement(e);
  // The fast path looks in the table first and leaves the stored image size alone, so repeated
  // drawing does not trigger rescaling.
  if (!picture && context.useFastDrawPathForElement(e)) {
    picture = scaledImageFromCache();
    if (!picture) {
      picture = scaledImage();
      addScaledImageToCache(picture);
    }
  }
  bool boxFiltered = false;
  if (!picture) {
    // Must come before the lookup, which computes its target from the image size.
    setImageSize(rect.size);
    picture = pictureForContext(gc, context, boxFiltered);
  }
  if (!picture) return;
  CurrentContextForDrawing current(gc);
  // Keeps the flip and the interpolation quality from leaking into what is drawn next.
  gc.saveGState();
  flipContextAroundRect(gc, rect);
  gc.setInterpolationQuality(InterpolationQuality::High);
  // Changed on a copy, since the caller's options are const.
  ZVImageDrawingOptions drawn = options;
  if (boxFiltered) drawn.interpolationQuality = int(InterpolationQuality::High);
  picture->drawInRect(rect, drawn);
  gc.restoreGState();
}

void ImageHelper::drawImageInRectWithContext(GraphicsContext& gc, const Rect& rect, ComicDrawingContext& context) {
  drawImageInRectWithContext(gc, rect, context, ZVImageDrawingOptions{});
}

Ref<ZVImage> ImageHelper::scaledImageFromCache() const {
  // The table is shared by all helpers, so each access to it takes the class-wide lock.
  std::lock_guard lock(tableLock());
  return sharedTable().objectForKey(Value(int64_t(m_serial))).asRef<ZVImage>();
}

void ImageHelper::addScaledImageToCache(const Ref<ZVImage>& picture) const {
  if (!picture) return;
  std::lock_guard lock(tableLock());
  sharedTable().setObjectForKey(Value(picture), Value(int64_t(m_serial)));
}

// Drops both entries, the scaled picture and the output copy, but reports only whether the scaled
// picture was there.
bool ImageHelper::removeScaledImageFromCache() const {
  std::lock_guard lock(tableLock());
  Value key{int64_t(m_serial)};
  bool had = bool(sharedTable().objectForKey(key));
  sharedTable().removeObjectForKey(key);
  sharedTable().removeObjectForKey(Value(-int64_t(m_serial)));
  return had;
}

// Gives the kept copy only if it was made from this very picture at this size. The source is
// remembered weakly, so a new picture placed at a freed one's address does not match. An entry
// that was evicted gives null, and the caller resamples.
Ref<ZVImage> ImageHelper::outputCopyFromCache(const ZVImage* source, Size size) const {
  {
    // Released at the end of the block, so this lock and the table's are not held together.
    std::lock_guard lock(m_lock);
    Ref<Object> madeFrom = m_outputCopySource.lock();
    if (!source || madeFrom.get() != source || m_outputCopySize != size) return nullptr;
  }
  std::lock_guard lock(tableLock());
  return sharedTable().objectForKey(Value(-int64_t(m_serial))).asRef<ZVImage>();
}

void ImageHelper::addOutputCopyToCache(const Ref<ZVImage>& copy, const ZVImage* source, Size size) const {
  if (!copy || !source) return;
  {
    std::lock_guard lock(m_lock);
    // The cast only serves to form the weak reference; the source is not changed.
    m_outputCopySource = WeakRef<Object>(const_cast<ZVImage*>(source));
    m_outputCopySize = size;
  }
  std::lock_guard lock(tableLock());
  sharedTable().setObjectForKey(Value(copy), Value(-int64_t(m_serial)));
}

uint64_t ImageHelper::sharedTableCount() {
  std::lock_guard lock(tableLock());
  return sharedTable().count();
}

QString ImageHelper::fileInfo() const {
  if (!m_imageHandle) return {};
  QString path = m_imageHandle->originalPath();
  // For display the original file name is preferred; fileURL asks the other way round, for the
  // file in present use.
  if (path.isEmpty()) path = m_imageHandle->path();
  return QFileInfo(path).fileName();
}

QString ImageHelper::fileURL() const {
  if (!m_imageHandle) return {};
  QString path = m_imageHandle->path();
  if (path.isEmpty()) path = m_imageHandle->originalPath();
  return path.isEmpty() ? QString() : QUrl::fromLocalFile(path).toString();
}

void ImageHelper::updateImageInfo() {
  if (!m_imageHandle) return;
  // Dropped first, so that the next request loads the file afresh instead of returning the old
  // picture.
  dropLoadedPictureOfHandle(*m_imageHandle);
  Ref<ZVImage> picture = m_imageHandle->image();
  if (!picture) return;
  Size size = picture->size();
  // A picture reporting a zero side is measured by its point size instead. The result becomes both
  // the actual size and the image size.
  if (size.width == 0 || size.height == 0) size = picture->pointSize();
  m_actualSize = size;
  setImageSize(size);
}

void ImageHelper::reconnectImagesFromComic(ComicBase* comic) {
  if (!m_imageHandle) return;
  // If the comic knows no such identifier the present handle stays. Going through setImageHandle
  // also counts the use.
  if (Ref<ImageHandle> own = comicHandleForID(comic, m_imageHandle->imageID())) setImageHandle(own.get());
}

QString ImageHelper::description() const {
  auto sizeText = [](Size s) { return QStringLiteral("{%1, %2}").arg(s.width).arg(s.height); };
  return QStringLiteral("%1 scaledSize: %2 imageSize: %3 imageName: %4")
      .arg(Object::description(), sizeText(m_scaledImageSize), sizeText(m_imageSize),
           m_imageHandle ? m_imageHandle->name() : QString());
}

void ImageHelper::encodeWithCoder(Coder& coder) const {
  coder.encodeObjectForKey(Value(m_imageHandle), ImageHandleKey);
  // Only the size carries information; the origin is written as zero and ignored on reading.
  coder.encodeRectForKey({{0, 0}, m_imageSize}, ImageRectKey);
  coder.encodeBoolForKey(m_flipVertical, FlippedVerticalKey);
  coder.encodeBoolForKey(m_flipHorizontal, FlippedHorizontalKey);
}

Ref<Object> ImageHelper::initWithCoder(Coder& coder) {
  m_imageSize = coder.decodeRectForKey(ImageRectKey).size;
  // The vertical key decides which pair of names is read. With it present, a missing horizontal
  // key leaves the default; without it, both flips come from the other names.
  if (coder.containsValueForKey(FlippedVerticalKey)) {
    m_flipVertical = coder.decodeBoolForKey(FlippedVerticalKey);
    if (coder.containsValueForKey(FlippedHorizontalKey)) m_flipHorizontal = coder.decodeBoolForKey(FlippedHorizontalKey);
  } else {
    m_flipVertical = coder.decodeBoolForKey(QStringLiteral("flipVertical"));
    m_flipHorizontal = coder.decodeBoolForKey(QStringLiteral("flipHorizontal"));
  }
  // Brightness stands for the whole group: if it is present all six values are read, otherwise
  // none. encodeWithCoder does not write them back.
  if (coder.containsValueForKey(QStringLiteral("brightness"))) {
    m_hasLegacyCorrections = true;
    m_legacy.brightness = coder.decodeFloatForKey(QStringLiteral("brightness"));
    m_legacy.saturation = coder.decodeFloatForKey(QStringLiteral("saturation"));
    m_legacy.contrast = coder.decodeFloatForKey(QStringLiteral("contrast"));
    m_legacy.exposure = coder.decodeFloatForKey(QStringLiteral("exposure"));
    m_legacy.sharpness = coder.decodeFloatForKey(QStringLiteral("sharpness"));
    m_legacy.blur = coder.decodeFloatForKey(QStringLiteral("blur"));
  }
  // Stored without a use: the reconnect pass gives the comic's handle, which counts.
  m_imageHandle = coder.decodeObjectForKey(ImageHandleKey).asRef<ImageHandle>();
  return Ref<Object>(this);
}

}  // namespace vg
