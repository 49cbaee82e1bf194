/*
 * Turns relative resource paths into real files and decodes images from them. Callers resolve a
 * path first and pass the result on; a failed lookup is an empty string, which the loader answers
 * with null, so no check is needed in between.
 */
#include "Dozoruzidov/ZVGraphKit/Catalogue/ZGKResourceFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include "Platform/Foundation/Bundle.h"
#include "Platform/Imaging/FilterContext.h"
#include "Platform/Imaging/FilterImage.h"

namespace vg {

QString ZGKResourceFilePath(const QString& relativePath) {
  if (relativePath.isEmpty() || relativePath.startsWith(u'~') || QDir::isAbsolutePath(relativePath)) return {};
  const QString root = QFileInfo(Bundle::resourcePath()).canonicalFilePath();
  if (root.isEmpty()) return {};
  const QString candidate = QFileInfo(root + u'/' + relativePath).canonicalFilePath();
  // Canonical paths resolve "..", "." and links, so the prefix test is exact.
  if (candidate.isEmpty() || !(candidate == root || candidate.startsWith(root + u'/'))) return {};
  return candidate;
}

Ref<FilterImage> ZGKImageWithContentsOfFile(const QString& path) {
  if (path.isEmpty()) return nullptr;
  QImageReader reader(path);
  reader.setAutoTransform(true);
  const QSize size = reader.size();
  // The size is asked for before decoding, so an oversized picture is refused without reading its
  // pixels. If the format cannot tell its size, decoding goes ahead.
  if (size.isValid() && (size.width() > 16384 || size.height() > 16384)) return nullptr;
  QImage image = reader.read();
  if (image.isNull()) return nullptr;
  // The buffer is built from 8-bit RGBA rows, so every picture is brought to that layout first.
  image = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
  auto buffer = bufferFromRGBA8(image.constBits(), image.width(), image.height(), size_t(image.bytesPerLine()));
  return buffer ? FilterImage::imageWithBuffer(std::move(buffer)) : nullptr;
}

bool ZGKIsImageFileName(const QString& fileName) {
  // The list of formats is fetched once, on the first call.
  static const QList<QByteArray> formats = QImageReader::supportedImageFormats();
  // Only the part after the last dot counts, in lower case, so "a.b.PNG" gives "png".
  const QByteArray suffix = QFileInfo(fileName).suffix().toLower().toUtf8();
  return !suffix.isEmpty() && formats.contains(suffix);
}

}  // namespace vg
