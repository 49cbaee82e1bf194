// The photo library of the photos browser. Linux has no system photo library: the
// user's pictures folder (XDG_PICTURES_DIR) stands in for it. Its pictures, walked
// through its subfolders, are the library; each subfolder is an album (with the albums
// of its own subfolders inside); a picture's date is its EXIF original date, else the
// file's modification date. Everything here may run off the main thread.
#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

#include "Platform/Foundation/Geometry.h"

namespace vg {

// One picture of the library.
struct PhotoAsset {
  QString path;
  QDateTime creationDate;
  Size pixelSize;  // upright
  QString originalFilename() const;
  friend bool operator==(const PhotoAsset&, const PhotoAsset&) = default;
};

// What an album of the source list shows.
enum class PhotoCollectionKind { Library, Recents, Panoramas, Screenshots, Album };

struct PhotoCollection {
  PhotoCollectionKind kind = PhotoCollectionKind::Library;
  QString folder;  // the library's folder, or the album's
  friend bool operator==(const PhotoCollection&, const PhotoCollection&) = default;
};

class PhotoLibrary {
 public:
  // The user's pictures folder; empty when the desktop names none.
  static QString picturesFolder();
  // Whether the folder can be listed (the stand-in for being allowed to read photos).
  static bool isReadable(const QString& folder);

  // A picture by its file; none when it is no picture the image layer reads.
  static std::optional<PhotoAsset> assetForFile(const QString& path);
  // Whether the name is one of a bitmap picture kind the image layer reads.
  static bool hasPictureExtension(const QString& path);
  // The date an EXIF date string gives ("YYYY:MM:DD HH:MM:SS", local time); invalid
  // when it is not one.
  static QDateTime dateFromEXIF(const QByteArray& text);

  // The collection's pictures, newest first (equal dates by path). The library and its
  // smart albums walk `root` through its subfolders (hidden ones and links to folders
  // are skipped); an album lists its own folder only.
  static std::vector<PhotoAsset> fetchAssets(const PhotoCollection& collection, const QString& root);
  // The albums inside a folder: its subfolders that are not hidden, by name.
  static QStringList albumFolders(const QString& folder);
  // The folder that holds screenshots, when the library has one.
  static QString screenshotsFolder(const QString& root);

  // Pictures added within this many days are recent; this wide for its height or more
  // a panorama.
  static constexpr int RecentDays = 30;
  static constexpr double PanoramaRatio = 2.0;
};

}  // namespace vg
