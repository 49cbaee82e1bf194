#include "Platform/ImageIO/ImageSource.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QImageReader>
#include <QMimeDatabase>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cmath>

#include "Platform/Foundation/Error.h"
#include "Platform/Graphics/BitmapImage.h"
#include "Platform/ImageIO/CMYKJPEGDecoder.h"
#include "Platform/ImageIO/JPEG2000Codec.h"
#include "Platform/ImageIO/PNGChunkCheck.h"
#include "Platform/Foundation/RegularFile.h"

namespace vg {

VG_DEFINE_CLASS(ImageSource)

namespace {

std::atomic<int> gAllocationLimitMB{1024};
// Enough for the headers of any JPEG or PNG (EXIF and ICC segments come first).
constexpr qint64 kHeaderBytes = 1 << 20;

struct TypeName {
  const char* format;
  const char* type;
};
constexpr TypeName kTypeNames[] = {
    {"jpeg", "public.jpeg"}, {"jpg", "public.jpeg"}, {"png", "public.png"}, {"tiff", "public.tiff"},
    {"tif", "public.tiff"}, {"gif", "com.compuserve.gif"}, {"bmp", "com.microsoft.bmp"},
    {"webp", "org.webmproject.webp"}, {"ico", "com.microsoft.ico"}, {"icns", "com.apple.icns"},
    {"jp2", "public.jpeg-2000"}, {"svg", "public.svg-image"},
};

// Formats decoded by our own codecs rather than a Qt reader.
constexpr const char* kOwnFormats[] = {"jp2"};

QList<QByteArray> readableFormats() {
  QList<QByteArray> formats = QImageReader::supportedImageFormats();
  for (const char* format : kOwnFormats)
    if (!formats.contains(format)) formats << format;
  return formats;
}

void prepare(QImageReader& reader) {
  reader.setAutoTransform(false);  // orientation is applied when drawing
  reader.setAllocationLimit(gAllocationLimitMB.load(std::memory_order_relaxed));
}

// The bytes from the start of the file that hold its header facts (a TIFF's
// directory may sit anywhere, so a TIFF is read whole).
QByteArray readHead(QFile& file) {
  QByteArray head = file.read(kHeaderBytes);
  if (head.startsWith(QByteArray("II*\0", 4)) || head.startsWith(QByteArray("MM\0*", 4))) {
    qint64 size = file.size();
    if (size > head.size() && size <= qint64(gAllocationLimitMB.load()) << 20) head += file.readAll();
  }
  return head;
}

// Opens a regular file for reading without waiting on a pipe or device; false for any
// other kind of item.
bool openRegularFile(QFile& file) {
  struct stat st;
  const int fd = openRegularFileForReading(QFile::encodeName(file.fileName()), &st, FinalLink::Follow);
  if (fd < 0) return false;
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return false;
  }
  return true;
}

// The largest power-of-two scale-down (up to `most`) that keeps at least the size asked for.
int scaleDenominator(double scale, int most = 8) {
  int denominator = 1;
  while (denominator < most && 1.0 / (denominator * 2) >= scale) denominator *= 2;
  return denominator;
}

// Pictures of at least this many pixels are decoded only when their pixels are wanted,
// and drawn much smaller from a reduced decode, where their reader decodes reduced.
constexpr double DeferredDecodePixels = 4096.0 * 4096.0;

// Decodes with Qt's reader for the format, at `scaled` when valid (readers that support
// it scale while decoding), converting an embedded profile to sRGB.
QImage readWithQt(const QByteArray& bytes, const QByteArray& format, QSize scaled, bool* converted) {
  QByteArray data = bytes;
  QBuffer buffer(&data);
  if (!buffer.open(QIODevice::ReadOnly)) return {};
  QImageReader reader(&buffer, format);
  prepare(reader);
  if (scaled.isValid()) reader.setScaledSize(scaled);
  QImage image;
  if (!reader.read(&image)) return {};
  QColorSpace space = image.colorSpace();
  if (space.isValid() && space != QColorSpace(QColorSpace::SRgb) && image.format() != QImage::Format_Grayscale8 &&
      image.format() != QImage::Format_Indexed8) {
    image.convertToColorSpace(QColorSpace::SRgb);
    if (converted) *converted = true;
  }
  return image;
}

// A picture decoded on first use, reduced where drawn much smaller, when it is large
// and its reader scales while decoding (it never holds the whole picture then); none
// otherwise.
Ref<BitmapImage> deferredPicture(const QByteArray& bytes, const QByteArray& format, QSize size, const QString& name) {
  if (double(size.width()) * size.height() < DeferredDecodePixels) return nullptr;
  QByteArray data = bytes;
  QBuffer buffer(&data);
  if (!buffer.open(QIODevice::ReadOnly)) return nullptr;
  QImageReader reader(&buffer, format);
  if (!reader.supportsOption(QImageIOHandler::ScaledSize)) return nullptr;
  const QImage::Format stored = reader.imageFormat();
  if (stored == QImage::Format_Invalid) return nullptr;
  // A palette may or may not hold transparency: kept as if it did.
  const bool alpha = stored == QImage::Format_Indexed8 || stored == QImage::Format_Mono ||
                     stored == QImage::Format_MonoLSB || QImage::toPixelFormat(stored).alphaUsage() == QPixelFormat::UsesAlpha;
  const BitmapImage::DeferredPixels pixels = alpha                                  ? BitmapImage::DeferredPixels::Alpha
                                             : stored == QImage::Format_Grayscale8 ? BitmapImage::DeferredPixels::Grey
                                                                                    : BitmapImage::DeferredPixels::Opaque;
  return BitmapImage::createDeferred(size, pixels, name.toUtf8(), [bytes, format, size](int denominator) {
    const QSize reduced = denominator <= 1 ? QSize()
                                           : QSize((size.width() + denominator - 1) / denominator,
                                                   (size.height() + denominator - 1) / denominator);
    return readWithQt(bytes, format, reduced, nullptr);
  });
}

// A name that stays the same for one JPEG file, so a PDF embeds it once.
QByteArray passThroughJPEGName(const QString& path, const QByteArray& bytes) {
  return "vg-jpeg:" + path.toUtf8() + ':' + QByteArray::number(qlonglong(bytes.size())) + ':' +
         QByteArray::number(qHash(bytes.left(4096)));
}

}  // namespace

void ImageSource::setAllocationLimitMB(int megabytes) { gAllocationLimitMB.store(std::max(1, megabytes)); }
int ImageSource::allocationLimitMB() { return gAllocationLimitMB.load(); }

QString ImageSource::typeForFormat(const QByteArray& qtFormat) {
  QByteArray lower = qtFormat.toLower();
  for (const TypeName& name : kTypeNames)
    if (lower == name.format) return QString::fromLatin1(name.type);
  return QStringLiteral("public.") + QString::fromLatin1(lower);
}

QStringList ImageSource::readableTypes() {
  QStringList types;
  for (const QByteArray& format : readableFormats()) {
    QString type = typeForFormat(format);
    if (!types.contains(type)) types << type;
  }
  return types;
}

QStringList ImageSource::extensionsForType(const QString& type) {
  QStringList extensions;
  QList<QByteArray> formats = readableFormats();
  for (const QByteArray& format : formats)
    if (typeForFormat(format) == type) extensions << QString::fromLatin1(format.toLower());
  for (const TypeName& name : kTypeNames)
    if (type == QLatin1String(name.type) && !extensions.contains(QLatin1String(name.format)))
      if (formats.contains(name.format)) extensions << QString::fromLatin1(name.format);
  return extensions;
}

Ref<ImageSource> ImageSource::createWithURL(const QString& path) {
  Ref<ImageSource> source = make<ImageSource>();
  source->m_path = path;
  return source->open() ? source : nullptr;
}

Ref<ImageSource> ImageSource::createWithData(const QByteArray& data) {
  Ref<ImageSource> source = make<ImageSource>();
  source->m_data = data;
  return source->open() ? source : nullptr;
}

Ref<ImageSource> ImageSource::createWithURL(const QString& path, Ref<Error>* error) {
  Ref<ImageSource> source = make<ImageSource>();
  source->m_path = path;
  if (source->open()) return source;
  setError(error, source->openingError());
  return nullptr;
}

Ref<ImageSource> ImageSource::createWithData(const QByteArray& data, Ref<Error>* error) {
  Ref<ImageSource> source = make<ImageSource>();
  source->m_data = data;
  if (source->open()) return source;
  setError(error, source->openingError());
  return nullptr;
}

Ref<Error> ImageSource::openingError() const {
  if (m_refusedSize.width > 0) {
    const QString description =
        QStringLiteral("The picture is too large to open: %1 \u00D7 %2 pixels need more than the %3 MB of memory allowed for one picture.")
            .arg(qint64(m_refusedSize.width))
            .arg(qint64(m_refusedSize.height))
            .arg(allocationLimitMB());
    return Error::create(ImageSourceErrorDomain, ImageSourceErrorTooLarge,
                         makeDictionary({{LocalizedDescriptionKey, Value(description)}}));
  }
  return Error::create(ImageSourceErrorDomain, ImageSourceErrorUnreadable,
                       makeDictionary({{LocalizedDescriptionKey, Value(QStringLiteral("The picture could not be read."))}}));
}

bool ImageSource::open() {
  QByteArray head;
  QImageReader reader;
  QFile file(m_path);
  QBuffer buffer;
  if (m_path.isEmpty()) {
    head = m_data.left(kHeaderBytes);
    buffer.setData(m_data);
    if (!buffer.open(QIODevice::ReadOnly)) return false;
    reader.setDevice(&buffer);
  } else {
    if (!openRegularFile(file)) return false;
    head = readHead(file);
    file.seek(0);
    reader.setDevice(&file);
  }
  if (isPNGData(head) && !pngChunksLieWithin(*reader.device(), true)) return false;
  prepare(reader);
  QSize size;
  if (isJPEG2000(head)) {
    std::optional<QSize> declared = readJPEG2000Size(head);
    if (!declared) return false;
    m_format = "jp2";
    size = *declared;
  } else {
    // canRead and size look at the header only; nothing is decoded here.
    if (!reader.canRead()) return false;
    m_format = reader.format();
    size = reader.size();
  }
  if (!size.isValid() || size.isEmpty()) return false;
  // A header that declares more pixels than may be allocated is refused here.
  if (double(size.width()) * size.height() * 4 > double(allocationLimitMB()) * 1024 * 1024) {
    m_refusedSize = {double(size.width()), double(size.height())};
    return false;
  }
  m_pixelSize = {double(size.width()), double(size.height())};
  m_type = typeForFormat(m_format);
  m_facts = readImageHeaderFacts(head);
  if (m_facts.orientation == 0) {
    // Formats whose headers we do not parse ourselves: ask the reader.
    QImageIOHandler::Transformations t = reader.transformation();
    static constexpr int kOrientationOf[8] = {1, 2, 4, 3, 6, 7, 5, 8};  // by Qt's transformation bits
    if (t != QImageIOHandler::TransformationNone) m_facts.orientation = kOrientationOf[int(t) & 7];
  }
  return true;
}

Ref<BitmapImage> ImageSource::createImage(Size maxPixelSize) const {
  QByteArray bytes = m_data;
  if (!m_path.isEmpty()) {
    QFile file(m_path);
    if (!openRegularFile(file)) return nullptr;
    if (file.size() > qint64(allocationLimitMB()) << 20) return nullptr;
    bytes = file.readAll();
  }
  if (isPNGData(bytes)) {
    QBuffer whole(&bytes);
    if (!whole.open(QIODevice::ReadOnly) || !pngChunksLieWithin(whole, false)) return nullptr;
  }
  QSize scaled;
  double scale = 1;
  if (maxPixelSize.width > 0 && maxPixelSize.height > 0 && m_pixelSize.width > 0 && m_pixelSize.height > 0) {
    scale = std::min({1.0, maxPixelSize.width / m_pixelSize.width, maxPixelSize.height / m_pixelSize.height});
    if (scale < 1)
      scaled = QSize(std::max(1, int(std::lround(m_pixelSize.width * scale))),
                     std::max(1, int(std::lround(m_pixelSize.height * scale))));
  }
  if (!scaled.isValid() && m_type == QLatin1String("public.jpeg") && !m_path.isEmpty() && m_facts.jpegComponents != 4) {
    // Pixels that would decode unchanged wait until someone asks for them.
    std::optional<PlainJPEGHeader> header = readPlainJPEGHeader(bytes, allocationLimitMB());
    if (header && QSizeF(header->size) == QSizeF(m_pixelSize.width, m_pixelSize.height))
      return BitmapImage::createDeferredJPEG(header->size, header->grey, bytes, passThroughJPEGName(m_path, bytes),
                                             [bytes](int denominator) {
                                               return decodeJPEG(bytes, allocationLimitMB(), denominator);
                                             });
  }
  QImage image;
  bool converted = false;
  if (m_type == QLatin1String("public.jpeg") && m_facts.jpegComponents == 4) {
    image = decodeCMYKJPEG(bytes, allocationLimitMB());
    if (!image.isNull() && scaled.isValid()) image = image.scaled(scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    converted = true;
  } else if (m_type == QLatin1String("public.jpeg") &&
             !(image = decodeJPEG(bytes, allocationLimitMB(), scaled.isValid() ? scaleDenominator(scale) : 1)).isNull()) {
    if (scaled.isValid() && image.size() != scaled) image = image.scaled(scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QColorSpace space = image.colorSpace();
    if (space.isValid() && space != QColorSpace(QColorSpace::SRgb)) {
      image.convertToColorSpace(QColorSpace::SRgb);
      converted = true;
    }
  } else if (m_format == "jp2") {
    image = decodeJPEG2000(bytes, allocationLimitMB(), scaled.isValid() ? std::countr_zero(unsigned(scaleDenominator(scale, 32))) : 0);
    if (!image.isNull() && scaled.isValid() && image.size() != scaled)
      image = image.scaled(scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  } else {
    const QSize stored(int(m_pixelSize.width), int(m_pixelSize.height));
    if (!scaled.isValid())
      if (Ref<BitmapImage> deferred = deferredPicture(bytes, m_format, stored, m_path)) return deferred;
    image = readWithQt(bytes, m_format, scaled, &converted);
    if (image.isNull()) return nullptr;
  }
  if (image.isNull()) return nullptr;
  if (image.format() == QImage::Format_Indexed8 && image.allGray() && !image.hasAlphaChannel())
    image = image.convertToFormat(QImage::Format_Grayscale8);
  Ref<BitmapImage> result = BitmapImage::create(std::move(image));
  // Unchanged JPEG pixels carry their file for PDF output.
  if (result && !converted && !scaled.isValid() && m_type == QLatin1String("public.jpeg") && !m_path.isEmpty())
    result->setSourceJPEG(bytes, passThroughJPEGName(m_path, bytes));
  return result;
}

}  // namespace vg
