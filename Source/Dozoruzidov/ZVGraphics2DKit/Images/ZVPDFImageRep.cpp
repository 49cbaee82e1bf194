/*
 * Presents the first page of a PDF as an image that can be drawn at any size, turned into a bitmap
 * or written out as a new PDF. m_URL is both the file path and the key in the shared image cache.
 * Users of the document go through pdfDocument(), which looks it up by that key and falls back to
 * loadImage(), which opens it, records the page size and caches it again. The cache may therefore
 * drop a document between calls. m_lock is not recursive, so URL() must not be called while it is
 * held.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVPDFImageRep.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <numbers>

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/StringFormat.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/PDF/PDFDocument.h"
#include "Platform/Graphics/PDFContext.h"
#include "Platform/Graphics/RectFunctions.h"

namespace vg {

VG_DEFINE_CLASS(ZVPDFImageRep)

namespace {

// Bytes read from the start of a file to recognise a PDF.
constexpr qint64 kSniffBytes = 4096;

}  // namespace

ZVPDFImageRep::~ZVPDFImageRep() {
  // Only a document of our own goes with us; a file's entry may serve other
  // representations of the same file, which reopen it on demand anyway.
  if (!m_data.isEmpty()) uncacheImageWithKey(m_URL);
}

QStringList ZVPDFImageRep::supportedExtensions() { return {QStringLiteral("pdf"), QStringLiteral("PDF")}; }

bool ZVPDFImageRep::canInitWithURL(const QString& path) {
  // A matching suffix is enough and the file is not opened, so even a missing file passes. The
  // match is case-sensitive: "Pdf" is not in the list and goes on to the check of the file's first
  // bytes.
  if (supportedExtensions().contains(QFileInfo(path).suffix())) return true;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  QByteArray head = file.read(kSniffBytes);
  // The mark must stand at the very first byte, and something must follow it: a file holding just
  // the four bytes "%PDF" is refused.
  return head.size() >= 5 && head.startsWith("%PDF");
}

Ref<ZVPDFImageRep> ZVPDFImageRep::initByReferencingURL(const QString& path) {
  // Only the path is stored. The file is opened when the size or the document is first asked for.
  std::lock_guard lock(m_lock);
  m_URL = path;
  return Ref<ZVPDFImageRep>(this);
}

Ref<ZVPDFImageRep> ZVPDFImageRep::initWithContentsOfURL(const QString& path) {
  initByReferencingURL(path);
  // Needs the path stored by the call above. A failed load still returns this object, so the
  // caller has to ask isEmpty().
  loadImage();
  return Ref<ZVPDFImageRep>(this);
}

Ref<ZVPDFImageRep> ZVPDFImageRep::createWithData(const QByteArray& data) {
  Ref<ZVPDFImageRep> rep = make<ZVPDFImageRep>();
  // A key no file has: the document lives in memory with this representation.
  rep->m_URL = QStringLiteral("memory:pdf/") +
               QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex()) +
               QStringLiteral("/") + QString::number(quintptr(rep.get()), 16);
  // Must be set before loadImage(), which picks between bytes and file by whether m_data is empty;
  // otherwise it would try to open the memory key as a file.
  rep->m_data = data;
  rep->loadImage();
  return rep;
}

QString ZVPDFImageRep::URL() const {
  std::lock_guard lock(m_lock);
  return m_URL;
}

Ref<PDFDocument> ZVPDFImageRep::loadImage() {
  // Taken through URL() so that the lock is free again before the slow work of opening the
  // document.
  QString url = URL();
  Ref<PDFDocument> document =
      m_data.isEmpty() ? PDFDocument::createWithFile(url) : PDFDocument::createWithData(m_data);
  if (!document) {
    ZVLogError("Couldn't create PDF document from data provider");
    return nullptr;
  }
  Rect media = document->mediaBox(), crop = document->cropBox();
  // Each side takes the smaller box: media 612 by 792 with crop 500 by 700 gives 500 by 700.
  Size size = {std::min(media.size.width, crop.size.width), std::min(media.size.height, crop.size.height)};
  // The size of the page as displayed: a quarter turn exchanges width and height.
  int angle = document->rotation() % 360;
  // The remainder keeps its sign in C++, so -90 stays -90 and becomes 270 here.
  if (angle < 0) angle += 360;
  if (angle == 90 || angle == 270) std::swap(size.width, size.height);
  setPixelSize(size);
  setPDFDocument(document.get());
  return document;
}

Ref<PDFDocument> ZVPDFImageRep::pdfDocument() {
  // The shared entry pointer keeps the entry alive while its document is read, even if the cache
  // drops it at that moment. An entry without a document counts as a miss.
  if (ZVImageCacheEntryPtr entry = cachedImageWithKey(URL()); entry && entry->pdfDocument) return entry->pdfDocument;
  return loadImage();
}

void ZVPDFImageRep::setPDFDocument(PDFDocument* document) {
  if (!document) {
    uncacheImageWithKey(URL());
    return;
  }
  auto entry = std::make_shared<ZVImageCacheEntry>();
  entry->pdfDocument = document;
  cacheImageWithKey(std::move(entry), URL());
}

Size ZVPDFImageRep::pixelSize() {
  Size size = ZVImageRep::pixelSize();
  // Both sides zero means nothing has been loaded yet. After a failed load the size stays zero, so
  // the next call tries again.
  if (size.width == 0 && size.height == 0) {
    loadImage();
    // Asks the base class again, since calling this override would recurse without end when the
    // load fails.
    size = ZVImageRep::pixelSize();
  }
  return size;
}

void ZVPDFImageRep::drawInRect(const Rect& rect, const ZVImageDrawingOptions&) {
  drawInRectInContext(rect, GraphicsContext::current());
}

void ZVPDFImageRep::drawInRectInContext(const Rect& rect, GraphicsContext* context) {
  Ref<PDFDocument> document = context ? pdfDocument() : nullptr;
  if (!document) return;
  Rect box = RectIntersection(document->cropBox(), document->mediaBox());
  if (RectIsEmpty(box)) return;
  float bx = float(box.minX()), by = float(box.minY()), bw = float(box.size.width), bh = float(box.size.height);
  // Box centre to the origin, turn clockwise by the page's rotation, scale to the
  // rect, centre on the rect.
  AffineTransform t1 = AffineTransformMakeTranslation(-(bw * 0.5f + bx), -(bh * 0.5f + by));
  int angle = document->rotation() % 360;
  if (angle < 0) angle += 360;
  AffineTransform r = AffineTransformMakeRotation(-double(float(angle * 0.017453292519943295)));
  bool quarter = angle == 90 || angle == 270;
  // The scale follows the rotation, so it must use the sides as displayed. A 200 by 100 page
  // turned by 90 is 100 wide and 200 high; in a 50 by 100 rect both factors are 0.5.
  float effectiveWidth = quarter ? bh : bw, effectiveHeight = quarter ? bw : bh;
  AffineTransform s = AffineTransformMakeScale(float(rect.size.width) / effectiveWidth, float(rect.size.height) / effectiveHeight);
  AffineTransform t2 = AffineTransformMakeTranslation(float(rect.size.width) * 0.5f + float(rect.minX()),
                                                      float(rect.size.height) * 0.5f + float(rect.minY()));
  // The left argument applies first, so the order is centre, turn, scale, place. For an unturned
  // 200 by 100 box at the origin and a 100 by 50 rect at (10, 20), the corner (0, 0) goes to
  // (-100, -50), then (-50, -25), then (10, 20).
  AffineTransform all = AffineTransformConcat(AffineTransformConcat(AffineTransformConcat(t1, r), s), t2);
  context->saveGState();
  context->concatCTM(all);
  document->drawFirstPage(context);
  context->restoreGState();
}

Ref<BitmapImage> ZVPDFImageRep::CGImage() {
  Size size = pixelSize();
  if (size.width <= 0 || size.height <= 0) return nullptr;
  Ref<ZVImage> image = ZVImage::createWithCGSize(size);
  image->lockFocus();
  if (GraphicsContext* context = GraphicsContext::current()) {
    // A PDF page does not paint its own paper, so without this white fill its empty areas would
    // stay transparent.
    context->setRGBFillColor(1, 1, 1, 1);
    context->fillRect(makeRect(0, 0, size.width, size.height));
    drawInRect(makeRect(0, 0, size.width, size.height), {});
  }
  image->unlockFocus();
  Ref<ZVImageRep> rep = image->imageRep();
  return rep ? rep->CGImage() : nullptr;
}

QByteArray ZVPDFImageRep::PDFRepresentation() {
  Ref<PDFDocument> document = pdfDocument();
  if (!document || document->pageCount() < 1) return {};
  // The new page covers the whole media box, not the smaller cropped size that pixelSize() may
  // report.
  Rect media = document->mediaBox();
  Ref<PDFContext> context = PDFContext::createWithData(media);
  if (!context) return {};
  context->beginPage();
  document->drawFirstPage(context.get());
  context->endPage();
  // Closing writes the end of the PDF, so the bytes are complete only after this.
  context->close();
  return context->data();
}

Ref<ZVImageRep> ZVPDFImageRep::copyRep() const {
  Ref<ZVPDFImageRep> rep = make<ZVPDFImageRep>();
  std::lock_guard lock(m_lock);
  rep->m_URL = m_URL;
  rep->m_data = m_data;
  // The last part of the key is exchanged for the copy's own address: memory:pdf/hash/1a becomes
  // memory:pdf/hash/2b.
  if (!m_data.isEmpty())  // its own key, so that releasing one copy leaves the other's document
    rep->m_URL = m_URL.section(QLatin1Char('/'), 0, -2) + QStringLiteral("/") + QString::number(quintptr(rep.get()), 16);
  return rep;
}

// Drops only the cached document. m_URL and m_data stay, so the next pdfDocument() call opens it
// again.
void ZVPDFImageRep::purge() { uncacheImageWithKey(URL()); }

QString ZVPDFImageRep::description() const {
  // Describing the object can open the PDF, because a cache miss here loads it.
  Ref<PDFDocument> document = const_cast<ZVPDFImageRep*>(this)->pdfDocument();
  return stringWithFormat("%@ - PDFDocument: %p URL: %@", ZVImageRep::description(),
                          static_cast<const void*>(document.get()), URL());
}

void ZVPDFImageRep::encodeWithCoder(Coder& coder) const {
  QString url = URL();
  coder.encodeObjectForKey(url.isEmpty() ? Value() : Value(url), QStringLiteral("_URL"));
}

Ref<Object> ZVPDFImageRep::initWithCoder(Coder& coder) {
  // The base class decodes before the lock is taken, so a call to URL() from there could not
  // deadlock.
  ZVImageRep::initWithCoder(coder);
  std::lock_guard lock(m_lock);
  m_URL = coder.decodeObjectForKey(QStringLiteral("_URL")).string();
  return Ref<Object>(this);
}

}  // namespace vg
