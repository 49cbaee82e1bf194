#include "Dozoruzidov/ZVDarevEro/AppKit/Browsers/DesktopThumbnails.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTransform>
#include <QUrl>

#include "Platform/Graphics/BitmapImage.h"
#include "Platform/ImageIO/ImageSource.h"

namespace vg {

namespace {

constexpr int kLargestCachedSide = 1024;

QString sizeFolder(int pixels) {
  if (pixels <= 128) return QStringLiteral("normal");
  if (pixels <= 256) return QStringLiteral("large");
  if (pixels <= 512) return QStringLiteral("x-large");
  return QStringLiteral("xx-large");
}

int folderPixels(int pixels) { return pixels <= 128 ? 128 : pixels <= 256 ? 256 : pixels <= 512 ? 512 : 1024; }

QString cacheRoot() {
  QString base = qEnvironmentVariable("XDG_CACHE_HOME");
  if (base.isEmpty() || !QDir::isAbsolutePath(base)) base = QDir::homePath() + QStringLiteral("/.cache");
  return base + QStringLiteral("/thumbnails");
}

QByteArray fileURI(const QString& file) { return QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toEncoded(); }

QByteArray modificationSeconds(const QFileInfo& info) {
  return QByteArray::number(info.lastModified().toSecsSinceEpoch());
}

// Turns stored pixels upright for an EXIF orientation (1-8).
QImage upright(QImage image, int orientation) {
  switch (orientation) {
    case 2: return image.mirrored(true, false);
    case 3: return image.transformed(QTransform().rotate(180));
    case 4: return image.mirrored(false, true);
    case 5: return image.transformed(QTransform().rotate(90)).mirrored(true, false);
    case 6: return image.transformed(QTransform().rotate(90));
    case 7: return image.transformed(QTransform().rotate(-90)).mirrored(true, false);
    case 8: return image.transformed(QTransform().rotate(-90));
    default: return image;
  }
}

}  // namespace

QString desktopThumbnailPath(const QString& file, int pixels) {
  const QByteArray hash = QCryptographicHash::hash(fileURI(file), QCryptographicHash::Md5).toHex();
  return cacheRoot() + QLatin1Char('/') + sizeFolder(pixels) + QLatin1Char('/') + QString::fromLatin1(hash) +
         QStringLiteral(".png");
}

QImage cachedDesktopThumbnail(const QString& file, int pixels) {
  const QFileInfo info(file);
  const QString path = desktopThumbnailPath(file, pixels);
  QFile cached(path);
  if (!info.isFile() || !QFileInfo(path).isFile() || cached.size() > 16 * 1024 * 1024 || !cached.open(QIODevice::ReadOnly))
    return {};
  QImageReader reader(&cached, "png");
  reader.setAllocationLimit(16);
  reader.setAutoTransform(false);
  const QSize size = reader.size();
  if (!size.isValid() || size.width() > kLargestCachedSide || size.height() > kLargestCachedSide) return {};
  // The keys are read from the image: the reader's own text lookup splits them at their colon.
  QImage image;
  if (!reader.read(&image)) return {};
  if (image.text(QStringLiteral("Thumb::URI")).toUtf8() != fileURI(file) ||
      image.text(QStringLiteral("Thumb::MTime")).toLatin1() != modificationSeconds(info))
    return {};
  return image;
}

QImage makeThumbnail(const QString& file, int pixels) {
  Ref<ImageSource> source = ImageSource::createWithURL(file);
  if (!source || pixels <= 0) return {};
  const int orientation = source->facts().orientation;
  Ref<BitmapImage> bitmap = source->createImage(makeSize(pixels, pixels));
  if (!bitmap) return {};
  QImage image = bitmap->image();
  if (image.isNull()) return {};
  if (image.width() > pixels || image.height() > pixels)
    image = image.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  return upright(std::move(image), orientation);
}

QImage desktopThumbnail(const QString& file, int pixels) {
  QImage image = cachedDesktopThumbnail(file, pixels);
  if (!image.isNull())
    return image.width() > pixels || image.height() > pixels
               ? image.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation)
               : image;
  const int stored = folderPixels(pixels);
  image = makeThumbnail(file, stored);
  if (image.isNull()) return {};
  const QFileInfo info(file);
  const QString path = desktopThumbnailPath(file, pixels);
  // The cache belongs to the user alone; a failed write only costs the next reader time.
  if (QDir().mkpath(QFileInfo(path).absolutePath())) {
    QFile::setPermissions(cacheRoot(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile::setPermissions(QFileInfo(path).absolutePath(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QSaveFile out(path);
    if (out.open(QIODevice::WriteOnly)) {
      // Keys go on the image: the writer's own text option would split "Thumb::URI" at its colon.
      QImage stored = image;
      stored.setText(QStringLiteral("Thumb::URI"), QString::fromUtf8(fileURI(file)));
      stored.setText(QStringLiteral("Thumb::MTime"), QString::fromLatin1(modificationSeconds(info)));
      stored.setText(QStringLiteral("Thumb::Size"), QString::number(info.size()));
      stored.setText(QStringLiteral("Software"), QStringLiteral("Vignora"));
      QImageWriter writer(&out, "png");
      if (writer.write(stored)) {
        out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        out.commit();
      }
    }
  }
  if (image.width() > pixels || image.height() > pixels)
    image = image.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  return image;
}

}  // namespace vg
