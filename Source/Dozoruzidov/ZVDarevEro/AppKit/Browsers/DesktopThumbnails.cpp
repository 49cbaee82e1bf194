/*
 * Looks up, makes and stores thumbnails in the desktop's shared cache. desktopThumbnail() first
 * tries cachedDesktopThumbnail(), which accepts an entry only after checking its file, its size
 * and its recorded source; failing that, makeThumbnail() decodes the picture and storeEntry() puts
 * the result in the cache. Entry names and folders come from the same helpers for reading and
 * writing, so both sides agree on where a thumbnail lies. The functions share no state in memory,
 * only the cache folder.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/Browsers/DesktopThumbnails.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QTransform>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "Platform/Foundation/FileHandle.h"
#include "Platform/Foundation/RegularFile.h"
#include "Platform/Graphics/BitmapImage.h"
#include "Platform/ImageIO/ImageSource.h"
#include "Platform/ImageIO/PNGChunkCheck.h"

namespace vg {

namespace {

constexpr int kLargestCachedSide = 1024;
// Larger entries are treated as missing. A 1024 by 1024 picture at four bytes a pixel is 4 MiB
// before compression, so ordinary entries stay well below this.
constexpr qint64 kLargestEntryBytes = qint64(16) << 20;

QString sizeFolder(int pixels) {
  if (pixels <= 128) return QStringLiteral("normal");
  if (pixels <= 256) return QStringLiteral("large");
  if (pixels <= 512) return QStringLiteral("x-large");
  return QStringLiteral("xx-large");
}

// Must keep the same steps as sizeFolder(), since it gives the size at which that folder's entries
// are made: a request for 300 goes to "x-large" and is made at 512, and one for 2000 is made at
// 1024.
int folderPixels(int pixels) { return pixels <= 128 ? 128 : pixels <= 256 ? 256 : pixels <= 512 ? 512 : 1024; }

QByteArray fileURI(const QString& file) { return QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toEncoded(); }

QString cacheBase() {
  QString base = qEnvironmentVariable("XDG_CACHE_HOME");
  if (base.isEmpty() || !QDir::isAbsolutePath(base)) base = QDir::homePath() + QStringLiteral("/.cache");
  return base;
}

QString cacheRoot() { return cacheBase() + QStringLiteral("/thumbnails"); }

// A descriptor of "thumbnails/<size>" in the cache base, or -1. Each of the two is
// entered only when it is a real folder (never a link) owned by this user, and kept
// for the user alone; with `create`, a missing one is made.
int openCacheFolder(const QString& size, bool create) {
  if (create && !QDir().mkpath(cacheBase())) return -1;
  int folder = ::open(QFile::encodeName(cacheBase()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Each folder is opened relative to the descriptor of the one before, not by its full path, so
  // the folder that was checked is the one used even if a path is renamed meanwhile. The outer
  // descriptor is closed at each step; the caller owns the one returned.
  for (const QString& name : {QStringLiteral("thumbnails"), size}) {
    if (folder < 0) return -1;
    const QByteArray entry = QFile::encodeName(name);
    // EEXIST is no failure: the folder may have been there already or been made by another program
    // just now. What it really is gets checked after opening.
    if (create && ::mkdirat(folder, entry.constData(), 0700) != 0 && errno != EEXIST) {
      ::close(folder);
      return -1;
    }
    const int inner = ::openat(folder, entry.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    ::close(folder);
    folder = inner;
    struct stat status {};
    if (folder >= 0 && (::fstat(folder, &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid())) {
      ::close(folder);
      folder = -1;
    }
    // Only a writer tightens the permissions; a reader leaves the folder as it found it.
    if (folder >= 0 && create && (status.st_mode & 077) != 0) (void)::fchmod(folder, 0700);
  }
  return folder;
}

QByteArray entryName(const QString& file) {
  return QCryptographicHash::hash(fileURI(file), QCryptographicHash::Md5).toHex() + ".png";
}

// The entry's bytes when it is a regular file (never a link, pipe or device) of at
// most `maximumBytes`.
std::optional<QByteArray> readEntry(const QString& file, int pixels, qint64 maximumBytes) {
  const int folder = openCacheFolder(sizeFolder(pixels), false);
  if (folder < 0) return std::nullopt;
  const QByteArray name = entryName(file);
  struct stat status;
  int fd = -1;
  // The type is checked before opening because merely opening a device or pipe can have effects or
  // block. The entry could still be swapped between the two calls, so O_NOFOLLOW and O_NONBLOCK
  // cover the opening and the descriptor is checked again below.
  if (::fstatat(folder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode))
    fd = ::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  ::close(folder);
  if (fd < 0) return std::nullopt;
  QByteArray bytes;
  const bool read = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size <= maximumBytes &&
                    readAtMost(fd, maximumBytes, bytes) == 0;
  ::close(fd);
  return read ? std::optional<QByteArray>(std::move(bytes)) : std::nullopt;
}

// Puts the bytes in place of the entry: written to a new file beside it, then renamed
// over it, so that whatever the entry was (a link included) is replaced, never written
// through.
void storeEntry(const QString& file, int pixels, const QByteArray& bytes) {
  const int folder = openCacheFolder(sizeFolder(pixels), true);
  if (folder < 0) return;
  const QByteArray name = entryName(file);
  for (int attempt = 0; attempt < 8; ++attempt) {
    const QByteArray temporary =
        '.' + name + '.' + QByteArray::number(QRandomGenerator::global()->generate64(), 36) + ".tmp";
    // O_EXCL makes the call fail if the name is taken, so the bytes go only into a file made here.
    // A taken name leads to another random one, up to eight times; other errors give up.
    const int fd = ::openat(folder, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) break;
    const bool written = make<FileHandle>(fd)->writeData(bytes);
    // Renaming within one folder is atomic, so a reader sees the old entry or the complete new
    // one, never half a file. On failure the temporary file is removed.
    if (!written || ::renameat(folder, temporary.constData(), folder, name.constData()) != 0)
      ::unlinkat(folder, temporary.constData(), 0);
    break;
  }
  ::close(folder);
}

QByteArray modificationSeconds(const QFileInfo& info) {
  return QByteArray::number(info.lastModified().toSecsSinceEpoch());
}

// Turns stored pixels upright for an EXIF orientation (1-8).
QImage upright(QImage image, int orientation) {
  // Orientations 5 to 8 swap width and height: 6 turns 400 by 300 into 300 by 400. For 5 and 7 the
  // mirroring comes after the rotation, and the order matters. Values outside 2 to 8 leave the
  // image as it is.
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
  return cacheRoot() + QLatin1Char('/') + sizeFolder(pixels) + QLatin1Char('/') + QString::fromLatin1(entryName(file));
}

QImage cachedDesktopThumbnail(const QString& file, int pixels) {
  const QFileInfo info(file);
  if (!info.isFile()) return {};
  std::optional<QByteArray> bytes = readEntry(file, pixels, kLargestEntryBytes);
  if (!bytes) return {};
  QBuffer buffer(&*bytes);
  if (!buffer.open(QIODevice::ReadOnly) || !pngChunksLieWithin(buffer, false)) return {};
  QImageReader reader(&buffer, "png");
  // The limit is in megabytes; the largest side accepted below needs 4 at four bytes a pixel.
  reader.setAllocationLimit(16);
  reader.setAutoTransform(false);
  // The size is asked for before the pixels are decoded, so an oversized entry is turned down
  // without the cost of reading it.
  const QSize size = reader.size();
  if (!size.isValid() || size.width() > kLargestCachedSide || size.height() > kLargestCachedSide) return {};
  // The keys are read from the image: the reader's own text lookup splits them at their colon.
  QImage image;
  if (!reader.read(&image)) return {};
  // A picture changed since its thumbnail was stored has another modification time, so the entry
  // counts as missing and desktopThumbnail() replaces it.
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
  // Turning comes last and cannot break the fit, because the box is square: 256 by 192 becomes 192
  // by 256.
  return upright(std::move(image), orientation);
}

QImage desktopThumbnail(const QString& file, int pixels) {
  QImage image = cachedDesktopThumbnail(file, pixels);
  if (!image.isNull())
    return image.width() > pixels || image.height() > pixels
               ? image.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation)
               : image;
  // Made at the folder's full size rather than the requested one, so that the entry serves every
  // request that maps to this folder. A request for 200 stores a thumbnail of up to 256 and scales
  // its own copy down at the end.
  image = makeThumbnail(file, folderPixels(pixels));
  if (image.isNull()) return {};
  // Keys go on the image: the writer's own text option would split "Thumb::URI" at its colon.
  const QFileInfo info(file);
  // Setting the keys detaches this copy, so the image returned to the caller carries none of them.
  QImage stored = image;
  stored.setText(QStringLiteral("Thumb::URI"), QString::fromUtf8(fileURI(file)));
  stored.setText(QStringLiteral("Thumb::MTime"), QString::fromLatin1(modificationSeconds(info)));
  stored.setText(QStringLiteral("Thumb::Size"), QString::number(info.size()));
  stored.setText(QStringLiteral("Software"), QStringLiteral("Vignora"));
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  // A failed write only costs the next reader time.
  if (QImageWriter(&buffer, "png").write(stored)) storeEntry(file, pixels, png);
  if (image.width() > pixels || image.height() > pixels)
    image = image.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  return image;
}

}  // namespace vg
