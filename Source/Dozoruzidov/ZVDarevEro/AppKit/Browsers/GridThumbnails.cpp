/*
 * Fills grid items with thumbnails from a bounded store, or asks the loader for them. fill() shows
 * a kept image at once; otherwise it sets the placeholder and starts a request whose callback
 * stores the result through keep() and updates the item if it still shows that path.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/Browsers/GridThumbnails.h"

#include "Platform/Graphics/BitmapImage.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Browsers/ZCKPhotosCollectionViewItem.h"

namespace vg {

GridThumbnails::GridThumbnails(int pixels, size_t kept) : m_pixels(pixels), m_capacity(std::max<size_t>(1, kept)) {}

RasterImage* GridThumbnails::kept(const QString& path) const {
  auto found = m_images.constFind(path);
  return found == m_images.constEnd() ? nullptr : found->get();
}

void GridThumbnails::keep(const QString& path, Ref<RasterImage> image) {
  // A path already kept is not queued again, so `m_order` holds each path once and eviction goes
  // by first arrival, not by last use.
  if (!m_images.contains(path)) m_order.push_back(path);
  m_images.insert(path, std::move(image));
  while (m_order.size() > m_capacity) {
    m_images.remove(m_order.front());
    m_order.pop_front();
  }
}

void GridThumbnails::forget() {
  m_loader.cancelAll();
  m_images.clear();
  m_order.clear();
}

void GridThumbnails::fill(ZCKPhotosCollectionViewItem& item, const QString& path, RasterImage* placeholder) {
  // Items are reused for other files, so the request for the previous one is dropped first.
  if (item.thumbnailRequest) m_loader.cancel(item.thumbnailRequest);
  item.thumbnailRequest = 0;
  item.shownPath = path;
  if (RasterImage* image = kept(path)) {
    item.imageView()->setImage(image);
    return;
  }
  item.imageView()->setImage(placeholder);
  WeakRef<ZCKPhotosCollectionViewItem> weak(&item);
  item.thumbnailRequest = m_loader.request(path, m_pixels, [this, weak, path](const QImage& picture) {
    Ref<ZCKPhotosCollectionViewItem> shown = weak.lock();
    // The item may be gone or show another file by now; the thumbnail is kept either way.
    if (shown && shown->shownPath == path) shown->thumbnailRequest = 0;
    if (picture.isNull()) return;
    Ref<BitmapImage> bitmap = BitmapImage::create(picture);
    Ref<RasterImage> image = bitmap ? RasterImage::createWithBitmap(bitmap.get(), makeSize(picture.width(), picture.height())) : nullptr;
    if (!image) return;
    keep(path, image);
    if (shown && shown->shownPath == path) shown->imageView()->setImage(image.get());
  });
}

}  // namespace vg
