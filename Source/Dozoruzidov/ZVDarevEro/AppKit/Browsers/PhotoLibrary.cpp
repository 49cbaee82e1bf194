/*
 * Finds pictures in folders and describes them as assets. fetchAssets() picks the folder and depth
 * for a collection, addPictures() walks it and filters by name, and cachedAsset() reads each
 * file's facts through assetForFile() unless an unchanged result is already known. The kind's own
 * filter and the sort come last, on the finished list. The cache is shared by all threads behind
 * one mutex.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/Browsers/PhotoLibrary.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStandardPaths>
#include <algorithm>
#include <mutex>
#include <optional>

#include "Platform/ImageIO/ImageSource.h"

namespace vg {

namespace {

// Walking stops this deep and after this many pictures, whatever the folder holds.
constexpr int kDeepestFolder = 16;
constexpr size_t kMostPictures = 200000;

// Facts of pictures already read, by path, while the file stays the same.
struct CachedAsset {
  qint64 modified = 0;
  qint64 size = 0;
  // Empty when the file could not be read as a picture, so that failure is remembered too and the
  // file is not opened again until it changes.
  std::optional<PhotoAsset> asset;
};
std::mutex gCacheMutex;
QHash<QString, CachedAsset>& assetCache() {
  static QHash<QString, CachedAsset> cache;
  return cache;
}

const QSet<QString>& pictureExtensions() {
  static const QSet<QString> extensions = [] {
    QSet<QString> all;
    for (const QString& type : ImageSource::readableTypes())
      for (const QString& extension : ImageSource::extensionsForType(type)) all.insert(extension.toLower());
    // Vector pictures are left out, as the library lists bitmaps only.
    all.remove(QStringLiteral("svg"));
    all.remove(QStringLiteral("svgz"));
    return all;
  }();
  return extensions;
}

std::optional<PhotoAsset> cachedAsset(const QFileInfo& info) {
  const QString path = info.absoluteFilePath();
  const qint64 modified = info.lastModified().toMSecsSinceEpoch();
  {
    std::lock_guard lock(gCacheMutex);
    auto found = assetCache().constFind(path);
    if (found != assetCache().constEnd() && found->modified == modified && found->size == info.size()) return found->asset;
  }
  // The file is read without holding the lock, so a slow one does not hold up other threads. Two
  // threads may read the same file at once; the later insert simply replaces the earlier.
  std::optional<PhotoAsset> asset = PhotoLibrary::assetForFile(path);
  std::lock_guard lock(gCacheMutex);
  assetCache().insert(path, {modified, info.size(), asset});
  return asset;
}

void addPictures(const QString& folder, bool deep, std::vector<PhotoAsset>& out) {
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) return;
  QDirIterator it(folder, QDir::Files | QDir::Readable, deep ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
  const int baseDepth = QDir::cleanPath(folder).count(QLatin1Char('/'));
  while (it.hasNext() && out.size() < kMostPictures) {
    const QString path = it.next();
    const QFileInfo info = it.fileInfo();
    if (deep) {
      const QString relative = QDir(folder).relativeFilePath(path);
      // A leading dot catches a hidden file or folder at the top, "/." one further down, so
      // "trips/.old/a.jpg" is skipped although a.jpg itself is not hidden.
      if (relative.startsWith(QLatin1Char('.')) || relative.contains(QStringLiteral("/."))) continue;  // hidden
      // Depth is the difference in slashes: under /home/a/Pictures (3), the file
      // /home/a/Pictures/x/b.jpg (5) has depth 2.
      if (QDir::cleanPath(path).count(QLatin1Char('/')) - baseDepth > kDeepestFolder) continue;
    }
    if (info.isHidden() || !PhotoLibrary::hasPictureExtension(path)) continue;
    if (std::optional<PhotoAsset> asset = cachedAsset(info)) out.push_back(*asset);
  }
}

void newestFirst(std::vector<PhotoAsset>& assets) {
  std::sort(assets.begin(), assets.end(), [](const PhotoAsset& a, const PhotoAsset& b) {
    // Falling back to the path gives pictures with equal dates a fixed order from one fetch to the
    // next.
    if (a.creationDate != b.creationDate) return a.creationDate > b.creationDate;
    return a.path < b.path;
  });
}

}  // namespace

QString PhotoAsset::originalFilename() const { return QFileInfo(path).fileName(); }

QString PhotoLibrary::picturesFolder() { return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation); }

bool PhotoLibrary::isReadable(const QString& folder) {
  const QFileInfo info(folder);
  // Listing a folder needs read permission, and reaching the files in it needs execute permission.
  return !folder.isEmpty() && info.isDir() && info.isReadable() && info.isExecutable();
}

bool PhotoLibrary::hasPictureExtension(const QString& path) {
  const QString extension = QFileInfo(path).suffix().toLower();
  return !extension.isEmpty() && pictureExtensions().contains(extension);
}

QDateTime PhotoLibrary::dateFromEXIF(const QByteArray& text) {
  // The pattern is exactly 19 characters long, as in "2021:05:06 07:08:09"; cutting there drops
  // anything that trails the date, which would make the parse fail.
  QDateTime date = QDateTime::fromString(QString::fromLatin1(text.left(19)), QStringLiteral("yyyy:MM:dd HH:mm:ss"));
  return date.isValid() ? date : QDateTime();
}

std::optional<PhotoAsset> PhotoLibrary::assetForFile(const QString& path) {
  Ref<ImageSource> source = ImageSource::createWithURL(path);
  if (!source) return std::nullopt;
  PhotoAsset asset;
  asset.path = QFileInfo(path).absoluteFilePath();
  asset.creationDate = dateFromEXIF(source->facts().dateTimeOriginal);
  if (!asset.creationDate.isValid()) asset.creationDate = QFileInfo(path).lastModified();
  const Size stored = source->pixelSize();
  // Orientations from 5 up are stored on their side: 4000 by 3000 becomes 3000 by 4000. The
  // panorama test relies on these upright sides.
  asset.pixelSize = source->facts().orientation >= 5 ? makeSize(stored.height, stored.width) : stored;
  return asset;
}

QStringList PhotoLibrary::albumFolders(const QString& folder) {
  QStringList albums;
  const QDir dir(folder);
  for (const QFileInfo& info : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Readable, QDir::Name | QDir::IgnoreCase))
    if (!info.isHidden() && !info.isSymLink()) albums << info.absoluteFilePath();
  return albums;
}

QString PhotoLibrary::screenshotsFolder(const QString& root) {
  const QString folder = root + QStringLiteral("/Screenshots");
  return QFileInfo(folder).isDir() ? folder : QString();
}

std::vector<PhotoAsset> PhotoLibrary::fetchAssets(const PhotoCollection& collection, const QString& root) {
  std::vector<PhotoAsset> assets;
  switch (collection.kind) {
    case PhotoCollectionKind::Album: addPictures(collection.folder, false, assets); break;
    // Without such a folder the path is empty, addPictures() returns at once and the collection is
    // empty.
    case PhotoCollectionKind::Screenshots: addPictures(screenshotsFolder(root), false, assets); break;
    default: addPictures(root, true, assets); break;
  }
  if (collection.kind == PhotoCollectionKind::Recents) {
    const QDateTime since = QDateTime::currentDateTime().addDays(-RecentDays);
    // Goes by the file's modification time, not the asset's date, so a picture taken years ago but
    // saved last week is recent.
    std::erase_if(assets, [&](const PhotoAsset& a) { return QFileInfo(a.path).lastModified() < since; });
  } else if (collection.kind == PhotoCollectionKind::Panoramas) {
    std::erase_if(assets, [](const PhotoAsset& a) {
      // The height is tested first to avoid dividing by zero. At a ratio of 2.0, 6000 by 3000
      // stays and 5000 by 3000 (about 1.67) goes.
      return a.pixelSize.height <= 0 || a.pixelSize.width / a.pixelSize.height < PanoramaRatio;
    });
  }
  newestFirst(assets);
  return assets;
}

}  // namespace vg
