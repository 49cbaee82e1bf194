/*
 * Loads, draws, edits and encodes a picture by delegating to one replaceable representation. The
 * init methods choose it, from a path through the factory table or directly from bytes or a
 * bitmap, and the create methods run them on a fresh object. Queries, drawing and encoding take a
 * counted reference to it under a lock and work on that, so a representation replaced by another
 * thread cannot vanish in mid-call. lockFocus swaps in a memory bitmap to draw on and must be
 * paired with unlockFocus. A stored size stands in while the representation's own is unknown.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometryKeyedCoding.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVFileBitmapImageRep.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVLayeredBitmapImageRep.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVMemoryBitmapImageRep.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVPDFImageRep.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/StringFormat.h"
#include "Platform/Graphics/BitmapImage.h"
#include "Platform/Graphics/GraphicsContext.h"

namespace vg {

VG_DEFINE_CLASS(ZVImage)

ZVImageDrawingOptions ZVImageDrawingOptions::fromDictionary(const Dictionary* options) {
  // Values are taken over unchecked; drawWithOptions later maps quality and blend numbers outside
  // its ranges to a default.
  ZVImageDrawingOptions result;
  if (!options) return result;
  if (const Value* v = options->find(ZVImageDrawingHighQualityKey)) result.highQuality = v->toBool();
  if (const Value* v = options->find(ZVImageDrawingInterpolationQualityKey)) result.interpolationQuality = v->toInt();
  if (const Value* v = options->find(ZVImageDrawingBlendModeKey)) result.blendMode = v->toInt();
  if (const Value* v = options->find(ZVImageDrawingAlphaKey)) result.alpha = v->toFloat();
  if (const Value* v = options->find(ZVImageDrawingAutoFlipKey)) result.autoFlip = v->toBool();
  return result;
}

// ---- Representation classes ------------------------------------------------------------

namespace {

// Each instantiation is a plain function, so its address fits the function pointer in RepFactory.
template <class Rep>
Ref<ZVImageRep> referenceWith(const QString& path) {
  Ref<Rep> rep = make<Rep>();
  return rep->initByReferencingURL(path);
}

// A function-local static is built on first use, so the lock is ready even if an image is asked
// for during static initialisation.
std::mutex& namedImagesLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

// Order matters: a path goes to the first entry whose canInitWithURL accepts it. The memory class
// has no file behind it, so its entry refuses every path, yet it still adds its extensions to
// supportedExtensions().
const std::vector<ZVImage::RepFactory>& ZVImage::imageRepFactories() {
  static const std::vector<RepFactory> factories = {
      {&ZVFileBitmapImageRep::staticClass(), &ZVFileBitmapImageRep::canInitWithURL,
       &ZVFileBitmapImageRep::supportedExtensions, &referenceWith<ZVFileBitmapImageRep>},
      {&ZVMemoryBitmapImageRep::staticClass(), [](const QString&) { return false; },
       &ZVMemoryBitmapImageRep::supportedExtensions, [](const QString&) { return Ref<ZVImageRep>(); }},
      {&ZVLayeredBitmapImageRep::staticClass(), &ZVLayeredBitmapImageRep::canInitWithURL,
       &ZVLayeredBitmapImageRep::supportedExtensions, &referenceWith<ZVLayeredBitmapImageRep>},
      {&ZVPDFImageRep::staticClass(), &ZVPDFImageRep::canInitWithURL, &ZVPDFImageRep::supportedExtensions,
       &referenceWith<ZVPDFImageRep>},
  };
  return factories;
}

QStringList ZVImage::supportedExtensions() {
  // Joined once, in table order and without removing duplicates, so an extension claimed by two
  // classes would be listed twice.
  static const QStringList extensions = [] {
    QStringList all;
    for (const RepFactory& factory : imageRepFactories()) all += factory.supportedExtensions();
    return all;
  }();
  return extensions;
}

// Judges by the name alone: the file is not opened and need not exist. Only the part after the
// last dot counts, so "scan.old.PNG" is tested as "png".
bool ZVImage::isImageURL(const QString& path) {
  // Extensions compare without case (a file named "photo.Jpg" is an image too).
  QString extension = QFileInfo(path).suffix().toLower();
  if (extension.isEmpty()) return false;
  for (const QString& known : supportedExtensions())
    if (known.toLower() == extension) return true;
  return false;
}

// The size test asks for at least one byte after the five-byte signature, so the bare text "%PDF-"
// is refused. So is data in which the signature starts later than the first byte.
bool ZVImage::isPDFData(const QByteArray& data) { return data.size() >= 6 && data.startsWith("%PDF-"); }

// ---- Creation --------------------------------------------------------------------------

Ref<ZVImage> ZVImage::initByReferencingURL(const QString& path) {
  if (path.isEmpty()) return nullptr;
  // The first factory that accepts the path decides. If it then yields no representation the call
  // fails, and later factories are not tried. m_size is left alone, so size() depends on the
  // representation until someone stores a size.
  for (const RepFactory& factory : imageRepFactories()) {
    if (!factory.canInitWithURL(path)) continue;
    Ref<ZVImageRep> rep = factory.initByReferencingURL(path);
    if (!rep) return nullptr;
    setImageRep(rep.get());
    return Ref<ZVImage>(this);
  }
  return nullptr;
}

Ref<ZVImage> ZVImage::initWithContentsOfURL(const QString& path) {
  if (!initByReferencingURL(path)) return nullptr;
  // The pixel size is not checked: if the representation cannot find it out, the image is still
  // returned, with a stored size of 0 x 0. isValid() tells the two cases apart.
  m_size = imageRep()->pixelSize();
  return Ref<ZVImage>(this);
}

Ref<ZVImage> ZVImage::initWithCGSize(Size size) {
  m_size = size;
  return Ref<ZVImage>(this);
}

Ref<ZVImage> ZVImage::initWithCGImage(BitmapImage* image) {
  Ref<ZVMemoryBitmapImageRep> rep = ZVMemoryBitmapImageRep::createWithCGImage(image);
  setImageRep(rep.get());
  // description() and encodeWithCoder() read m_size directly, so it has to be filled in here
  // although size() would ask the representation.
  m_size = rep->pixelSize();
  return Ref<ZVImage>(this);
}

Ref<ZVImage> ZVImage::initWithData(const QByteArray& data) {
  // A PDF keeps its bytes in memory: no temporary file whose removal would lose
  // the picture once the cache lets the document go.
  Ref<ZVImageRep> rep = isPDFData(data) ? Ref<ZVImageRep>(ZVPDFImageRep::createWithData(data))
                                        : Ref<ZVImageRep>(ZVMemoryBitmapImageRep::createWithData(data));
  if (!rep) {
    ZVLogError("unable to create image from data");
    return nullptr;
  }
  setImageRep(rep.get());
  m_size = rep->pixelSize();
  return Ref<ZVImage>(this);
}

Ref<ZVImage> ZVImage::imageWithCGImage(BitmapImage* image) { return createWithCGImage(image); }
// If the init call answers null, nothing else refers to the fresh object and it is destroyed at
// the end of the statement.
Ref<ZVImage> ZVImage::createByReferencingURL(const QString& path) { return make<ZVImage>()->initByReferencingURL(path); }
Ref<ZVImage> ZVImage::createWithContentsOfURL(const QString& path) { return make<ZVImage>()->initWithContentsOfURL(path); }
Ref<ZVImage> ZVImage::createWithCGSize(Size size) { return make<ZVImage>()->initWithCGSize(size); }
Ref<ZVImage> ZVImage::createWithCGImage(BitmapImage* image) { return make<ZVImage>()->initWithCGImage(image); }
Ref<ZVImage> ZVImage::createWithData(const QByteArray& data) { return make<ZVImage>()->initWithData(data); }

// Answers one shared instance per name, so drawing into it or resizing it shows for everyone who
// asked for that name. The lock is held through the load, which keeps two threads from creating
// the same image twice. It is not recursive: nothing called below may come back to imageNamed.
Ref<ZVImage> ZVImage::imageNamed(const QString& name) {
  std::lock_guard lock(namedImagesLock());
  static QHash<QString, Ref<ZVImage>>* table = new QHash<QString, Ref<ZVImage>>();  // lives for the whole run
  if (auto it = table->constFind(name); it != table->constEnd()) return *it;
  Ref<ZVImage> image;
  // Names are resource names, never paths.
  if (!name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && name != QLatin1String("..")) {
    QFileInfo info(name);
    // Splitting and rejoining leaves "photo.large.png" as it is but drops a lone trailing dot, so
    // "icon." looks for the file "icon".
    QString base = info.completeBaseName(), extension = info.suffix();
    QString fileName = extension.isEmpty() ? base : base + QLatin1Char('.') + extension;
    const QStringList folders = {Bundle::resourcePath(), Bundle::resourcePath() + QStringLiteral("/Images")};
    // Factories are the outer loop, so class order outranks folder order. A file that exists but
    // fails to load ends the folder loop only, and the next factory gets its turn.
    for (const RepFactory& factory : imageRepFactories()) {
      for (const QString& folder : folders) {
        QString path = folder + QLatin1Char('/') + fileName;
        if (QFileInfo(path).isFile() && factory.canInitWithURL(path)) {
          image = createWithContentsOfFile(path);
          break;
        }
      }
      if (image) break;
    }
  }
  // The system's named images do not exist here.
  if (!image) {
    ZVLogError("Failed to find image named: %@ in mainBundle", name);
    return nullptr;
  }
  // Only successes are stored; a missing name is searched for again on the next call.
  table->insert(name, image);
  return image;
}

// ---- Queries ---------------------------------------------------------------------------

Ref<ZVImageRep> ZVImage::imageRep() const {
  std::lock_guard lock(m_repLock);
  return m_imageRep;
}

// The lock covers just the exchange of the pointer. A caller still working with the previous
// representation holds its own reference from imageRep().
void ZVImage::setImageRep(ZVImageRep* rep) {
  std::lock_guard lock(m_repLock);
  m_imageRep = rep;
}

bool ZVImage::isJPEG() const { Ref<ZVImageRep> rep = imageRep(); return rep && rep->isJPEG(); }
bool ZVImage::isValid() const { Ref<ZVImageRep> rep = imageRep(); return rep && rep->isValid(); }
bool ZVImage::isVector() const { Ref<ZVImageRep> rep = imageRep(); return rep && rep->isVector(); }
int64_t ZVImage::orientation() const { Ref<ZVImageRep> rep = imageRep(); return rep ? rep->orientation() : 0; }
Size ZVImage::pointSize() const { Ref<ZVImageRep> rep = imageRep(); return rep ? rep->pointSize() : Size{}; }
QString ZVImage::URL() const { Ref<ZVImageRep> rep = imageRep(); return rep ? rep->URL() : QString(); }

// The stored size is used only if both pixel sides are 0. Once the representation knows its size,
// a value given to setSize() no longer shows here.
Size ZVImage::size() const {
  Ref<ZVImageRep> rep = imageRep();
  Size pixels = rep ? rep->pixelSize() : Size{};
  return pixels.width == 0 && pixels.height == 0 ? m_size : pixels;
}

// ---- Drawing ---------------------------------------------------------------------------

template <class F>
void ZVImage::drawWithOptions(const ZVImageDrawingOptions& options, F&& draw) const {
  // Without a current context or a representation nothing is drawn and no error is reported; a
  // blank image therefore draws nothing.
  GraphicsContext* context = GraphicsContext::current();
  Ref<ZVImageRep> rep = imageRep();
  if (!context || !rep) return;
  context->saveGState();
  // Quality starts at 2, highQuality raises it to 3, and a non-zero interpolationQuality overrides
  // both. With highQuality set and interpolationQuality 1, antialiasing is on but interpolation is
  // 1; a value of 7 falls back to Default.
  int quality = 2;
  if (options.highQuality) {
    context->setShouldAntialias(true);
    quality = 3;
  }
  if (options.interpolationQuality != 0) quality = options.interpolationQuality;
  context->setInterpolationQuality(quality >= 1 && quality <= 3 ? InterpolationQuality(quality) : InterpolationQuality::Default);
  int mode = options.blendMode;
  // The number is cast to the enum, so it must be range-checked first; anything outside becomes
  // Normal.
  context->setBlendMode(mode >= 0 && mode <= int(BlendMode::PlusLighter) ? BlendMode(mode) : BlendMode::Normal);
  context->setAlpha(options.alpha);
  draw(rep.get());
  // Undoes the quality, blend mode and alpha set above, so the callback must not return early past
  // this function or leave its own saved states open.
  context->restoreGState();
}

void ZVImage::drawInRect(const Rect& rect, const ZVImageDrawingOptions& options) const {
  drawWithOptions(options, [&](ZVImageRep* rep) { rep->drawInRect(rect, options); });
}

void ZVImage::drawInRectFromRect(const Rect& rect, const Rect& fromRect, const ZVImageDrawingOptions& options) const {
  drawWithOptions(options, [&](ZVImageRep* rep) { rep->drawInRectFromRect(rect, fromRect, options); });
}

void ZVImage::drawAtPoint(Point point, const ZVImageDrawingOptions& options) const {
  // Uses the pixel size, so one image pixel covers one unit of the context whatever the image's
  // point size is.
  Size s = size();
  drawInRect(makeRect(point.x, point.y, s.width, s.height), options);
}

// The operation is a blend mode number and the fraction an alpha: 17 with 0.5 draws in copy mode
// at half alpha.
void ZVImage::drawInRectOperationFraction(const Rect& rect, int operation, double fraction) const {
  ZVImageDrawingOptions options;
  options.blendMode = operation;
  options.alpha = float(fraction);
  options.highQuality = true;
  drawInRect(rect, options);
}

void ZVImage::tileWithRect(const Rect& rect, const ZVImageDrawingOptions& options) const {
  drawWithOptions(options, [&](ZVImageRep* rep) { rep->tileWithRect(rect, options); });
}

// ---- Focus -----------------------------------------------------------------------------

void ZVImage::lockFocus() {
  Size s = size();
  // Written as a negated test so that a NaN side is refused too. unlockFocus repeats it, so both
  // calls ignore the same images.
  if (!(s.width >= 1 && s.height >= 1)) return;
  Ref<ZVImageRep> rep = imageRep();
  // An image already backed by a memory bitmap keeps it, so repeated focus sessions add to the
  // earlier drawing.
  Ref<ZVMemoryBitmapImageRep> memory = dynamicCast<ZVMemoryBitmapImageRep>(rep);
  if (!memory) {
    if (auto* bitmap = dynamic_cast<ZVBitmapImageRep*>(rep.get())) {
      // A file's pixels go in upright, so that what is drawn over them lines up.
      Ref<ZVImageRep> upright = bitmap->normalizedImageRep();
      memory = dynamicCast<ZVMemoryBitmapImageRep>(upright);
      if (!memory) memory = ZVMemoryBitmapImageRep::createWithCGImage(upright->CGImage().get());
    } else {
      memory = ZVMemoryBitmapImageRep::createWithCGSize(s);
      if (rep) {
        // A PDF keeps its picture: it is drawn into the new bitmap.
        memory->lockFocus();
        ZVImageDrawingOptions options;
        rep->drawInRect(makeRect(0, 0, s.width, s.height), options);
        memory->unlockFocus();
      }
    }
  }
  // Set after the old picture has been drawn in, so that drawing is done before the image's flip
  // is handed to the bitmap.
  memory->setFlipped(m_flipped);
  // From here on the memory bitmap is the image's representation, also after unlockFocus; URL(),
  // isVector() and the other queries answer from it.
  setImageRep(memory.get());
  memory->lockFocus();
}

void ZVImage::unlockFocus() {
  Size s = size();
  if (!(s.width >= 1 && s.height >= 1)) return;
  // Finds the bitmap through the current representation, so that must not be replaced between the
  // two calls, or the focused bitmap is never unlocked.
  if (Ref<ZVMemoryBitmapImageRep> memory = dynamicCast<ZVMemoryBitmapImageRep>(imageRep())) memory->unlockFocus();
}

// ---- Copies ----------------------------------------------------------------------------

Ref<ZVImage> ZVImage::copyImage() const {
  // The copy stores the effective size, not m_size, so it keeps a size even if the copied
  // representation does not know one.
  Ref<ZVImage> image = make<ZVImage>()->initWithCGSize(size());
  Ref<ZVImageRep> rep = imageRep();
  if (rep) image->setImageRep(rep->copyRep().get());
  image->m_flipped = m_flipped;
  return image;
}

Ref<Object> ZVImage::copy() const { return copyImage(); }

Ref<ZVImage> ZVImage::compressedCopy() const {
  Ref<ZVImage> image = make<ZVImage>()->initWithCGSize(size());
  Ref<ZVImageRep> rep = imageRep();
  if (rep) image->setImageRep(rep->compressedCopy().get());
  return image;
}

Ref<ZVImage> ZVImage::normalizedImage() {
  // Answers the receiver itself, not a copy, so later changes to the result change this image as
  // well.
  if (orientation() <= 1) return Ref<ZVImage>(this);
  Size s = size();
  Ref<ZVImage> image = createWithCGSize(s);
  // Makes the new bitmap the current context, which is where drawAtPoint then draws this image.
  image->lockFocus();
  drawAtPoint({0, 0}, {});
  image->unlockFocus();
  return image;
}

// ---- Encodings -------------------------------------------------------------------------

Ref<BitmapImage> ZVImage::CGImage() const {
  // Tries ever less direct sources: the representation's bitmap, its PNG data decoded, a fresh
  // drawing, then the placeholder. A result is thus no proof that the picture could be read, which
  // is why writeToFile asks the representation first.
  Ref<ZVImageRep> rep = imageRep();
  if (rep) {
    if (Ref<BitmapImage> image = rep->CGImage()) return image;
    QByteArray png = rep->PNGRepresentation();
    if (!png.isEmpty())
      if (Ref<ZVMemoryBitmapImageRep> decoded = ZVMemoryBitmapImageRep::createWithData(png))
        if (Ref<BitmapImage> image = decoded->CGImage()) return image;
  }
  Size s = size();
  if (s.width >= 1 && s.height >= 1) {
    // A blank 100 x 50 image has no representation, so the drawing below adds nothing and the
    // result is the untouched 100 x 50 bitmap.
    Ref<ZVImage> drawn = createWithCGSize(s);
    drawn->lockFocus();
    ZVImageDrawingOptions options;
    options.highQuality = true;
    drawInRect(makeRect(0, 0, s.width, s.height), options);
    drawn->unlockFocus();
    if (Ref<ZVImageRep> drawnRep = drawn->imageRep())
      if (Ref<BitmapImage> image = drawnRep->CGImage()) return image;
  }
  // Reached when a side is below 1 or the drawing gave no bitmap.
  if (Ref<ZVImage> placeholder = imageNamed(QStringLiteral("placeholder.png")))
    if (Ref<ZVImageRep> placeholderRep = placeholder->imageRep()) return placeholderRep->CGImage();
  return nullptr;
}

QByteArray ZVImage::representationWithTypeCompressionQuality(const QString& type, double quality) const {
  Ref<ZVImageRep> rep = imageRep();
  return rep ? rep->representationWithTypeCompressionQuality(type, quality) : QByteArray();
}
QByteArray ZVImage::PNGRepresentation() const { return representationWithTypeCompressionQuality(ZVUTTypePNG, 1.0); }
QByteArray ZVImage::JPEGRepresentation() const { return representationWithTypeCompressionQuality(ZVUTTypeJPEG, 1.0); }
QByteArray ZVImage::TIFFRepresentation() const { return representationWithTypeCompressionQuality(ZVUTTypeTIFF, 1.0); }

QByteArray ZVImage::bestRepresentation() const {
  Ref<ZVImageRep> rep = imageRep();
  if (rep && rep->isVector()) return rep->PDFRepresentation();
  return PNGRepresentation();
}

Ref<ZVImageRep> ZVImage::vectorImageRep() const {
  Ref<ZVImageRep> rep = imageRep();
  return rep && rep->isVector() ? rep : nullptr;
}

// ---- Upkeep, description and coding ----------------------------------------------------

void ZVImage::purge() {
  ZVLogDebug("purge");
  if (Ref<ZVImageRep> rep = imageRep()) rep->purge();
}

void ZVImage::updateOrientation(int64_t orientation) {
  Ref<ZVImageRep> rep = imageRep();
  if (!rep) return;
  rep->updateOrientation(orientation);
  // Changing the orientation can exchange width and height, so the stored size is brought into
  // step.
  m_size = rep->pixelSize();
}

// Shows the stored size, which can differ from size() when a file was only referenced.
QString ZVImage::description() const {
  Ref<ZVImageRep> rep = imageRep();
  return stringWithFormat("%@ - size: %@ imageRep: %@", Object::description(),
                          stringWithFormat("{%g, %g}", m_size.width, m_size.height),
                          rep ? rep->description() : QStringLiteral("(null)"));
}

void ZVImage::encodeWithCoder(Coder& coder) const {
  coder.encodeBoolForKey(m_flipped, QStringLiteral("_flipped"));
  Ref<ZVImageRep> rep = imageRep();
  coder.encodeObjectForKey(rep ? Value(Ref<Object>(rep)) : Value(), QStringLiteral("_imageRep"));
  encodeZVSizeForKey(coder, m_size, QStringLiteral("_size"));
}

// The keys must match those of encodeWithCoder, or values already archived are not found.
Ref<Object> ZVImage::initWithCoder(Coder& coder) {
  m_flipped = coder.decodeBoolForKey(QStringLiteral("_flipped"));
  setImageRep(coder.decodeObjectForKey(QStringLiteral("_imageRep")).as<ZVImageRep>());
  m_size = decodeZVSizeForKey(coder, QStringLiteral("_size"));
  return Ref<Object>(this);
}

}  // namespace vg
