// Feeds arbitrary bytes to the image layer: the header facts, then an image source over
// the bytes and over a file of them, each decoded whole and reduced; then to the
// desktop's thumbnail cache as the cached thumbnail of that file. An empty corpus folder
// (the first folder argument) is seeded with small images of each writable format.
#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <cstdint>
#include <cstdlib>

#include "Dozoruzidov/ZVDarevEro/AppKit/Browsers/DesktopThumbnails.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Graphics/BitmapImage.h"
#include "Platform/ImageIO/ImageHeaderFacts.h"
#include "Platform/ImageIO/ImageSource.h"
#include "Platform/ImageIO/JPEG2000Codec.h"
#include "GuiFuzzSupport.h"

namespace vg {
namespace {

// Never destroyed: the files are removed at exit, after statics are gone.
const QString& scratchFolder() {
  static const QString* path =
      new QString(QDir::tempPath() + QStringLiteral("/vg-fuzz-image-%1").arg(QCoreApplication::applicationPid()));
  return *path;
}
const QString& inputFile() {
  static const QString* path = new QString(scratchFolder() + QStringLiteral("/input.png"));
  return *path;
}

void decode(ImageSource* source) {
  if (!source) return;
  (void)source->facts();
  if (Ref<BitmapImage> whole = source->createImage()) (void)whole->image();  // deferred JPEG pixels too
  if (Ref<BitmapImage> reduced = source->createImage({17, 13})) (void)reduced->image();
}

void writeSeeds(const QString& corpus) {
  QImage image(19, 11, QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgba(x * 13, y * 23, (x ^ y) * 7, 128 + x));
  image.setDotsPerMeterX(2835);
  image.setDotsPerMeterY(3937);
  for (const QByteArray& format : QImageWriter::supportedImageFormats()) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (image.save(&buffer, format.constData()) && !bytes.isEmpty())
      FileManager::writeFileAtomically(corpus + QStringLiteral("/seed.") + QString::fromLatin1(format), bytes);
  }
  QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (grey.save(&buffer, "JPEG")) FileManager::writeFileAtomically(corpus + QStringLiteral("/seed-grey.jpg"), bytes);
  QByteArray jp2 = encodeJPEG2000(image.convertToFormat(QImage::Format_RGB32), 0.5, 150.0);
  if (!jp2.isEmpty()) FileManager::writeFileAtomically(corpus + QStringLiteral("/seed.jp2"), jp2);
}

}  // namespace
}  // namespace vg

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // Small enough that every accepted header decodes well inside the fuzzer's memory.
  vg::ImageSource::setAllocationLimitMB(64);
  vg::fuzz::startGuiFuzzer(argc, argv, vg::writeSeeds);
  // The desktop's cache of this run, in its scratch folder.
  QDir().mkpath(vg::scratchFolder());
  qputenv("XDG_CACHE_HOME", (vg::scratchFolder() + QStringLiteral("/cache")).toUtf8());
  std::atexit([] { vg::FileManager::removeItem(vg::scratchFolder()); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vg;
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  (void)readImageHeaderFacts(bytes);
  decode(ImageSource::createWithData(bytes).get());
  // The file path reads headers and pixels its own way (a TIFF whole, a JPEG deferred).
  if (!FileManager::writeFileAtomically(inputFile(), bytes)) return 0;
  decode(ImageSource::createWithURL(inputFile()).get());
  // The same bytes as the file's cached thumbnail, read as a cache entry.
  const QString entry = desktopThumbnailPath(inputFile(), 128);
  if (QDir().mkpath(QFileInfo(entry).path()) && FileManager::writeFileAtomically(entry, bytes))
    (void)cachedDesktopThumbnail(inputFile(), 128);
  return 0;
}
