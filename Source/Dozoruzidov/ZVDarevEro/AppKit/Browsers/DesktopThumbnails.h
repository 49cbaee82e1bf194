// Thumbnails of picture files, shared with the desktop through the freedesktop thumbnail
// cache ($XDG_CACHE_HOME/thumbnails): a valid cached one is read, else one is made from
// the picture (scaled while decoding, within the image layer's limits) and stored for
// the next reader. Safe to call from any thread.
#pragma once
#include <QImage>
#include <QString>

namespace vg {

// The cache file of a picture for thumbnails of up to `pixels` square ("normal" 128,
// "large" 256, "x-large" 512, "xx-large" 1024): the MD5 of its file URI, ".png".
QString desktopThumbnailPath(const QString& file, int pixels);
// A cached thumbnail of the file that is still valid (its recorded URI and modification
// time match, at most 1024 pixels square, a regular file that is no link); null otherwise.
QImage cachedDesktopThumbnail(const QString& file, int pixels);
// The picture fitted into `pixels` square, upright; null when it is not a picture the
// image layer reads (or one it refuses, such as a picture over its pixel limit).
QImage makeThumbnail(const QString& file, int pixels);
// A cached thumbnail, else a new one, written to the cache (readable by the user only):
// a new file in the cache's own folder renamed over the entry, so that a link or pipe
// planted there is replaced, never written through; nothing is stored when a cache
// folder is a link or another user's. Null when the file is no readable picture.
QImage desktopThumbnail(const QString& file, int pixels);

}  // namespace vg
