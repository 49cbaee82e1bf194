// The thumbnails of a browser's grid: made off the main thread at one fixed size, the
// last few hundred kept, each put into the item that still shows its file.
#pragma once
#include <QHash>
#include <QString>
#include <deque>

#include "Platform/UI/Images/RasterImage.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Browsers/ThumbnailLoader.h"

namespace vg {

class ZCKPhotosCollectionViewItem;

class GridThumbnails {
 public:
  explicit GridThumbnails(int pixels, size_t kept = 400);
  // Shows the file in the item: its thumbnail at once when kept, else `placeholder`
  // until the thumbnail is made (a file that gives none keeps the placeholder).
  void fill(ZCKPhotosCollectionViewItem& item, const QString& path, RasterImage* placeholder);
  // The kept thumbnail of a file; none when it was not made (yet).
  RasterImage* kept(const QString& path) const;
  ThumbnailLoader& loader() { return m_loader; }
  int pixels() const { return m_pixels; }
  void forget();

 private:
  void keep(const QString& path, Ref<RasterImage> image);
  int m_pixels;
  size_t m_capacity;
  QHash<QString, Ref<RasterImage>> m_images;
  std::deque<QString> m_order;  // oldest first
  ThumbnailLoader m_loader;
};

}  // namespace vg
