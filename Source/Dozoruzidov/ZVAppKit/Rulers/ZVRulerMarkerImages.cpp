/*
 * Loads, sizes and tints a marker image on the first request for its name, then answers later
 * requests from a cache that lasts as long as the process.
 */
#include "Dozoruzidov/ZVAppKit/Rulers/ZVRulerMarkerImages.h"

#include <QFileInfo>
#include <QHash>

#include "Dozoruzidov/ZVAppKit/Images/RasterImage+ZVAdditions.h"
#include "Dozoruzidov/ZVAppKit/Theme/ZVSystemColors.h"
#include "Platform/Foundation/Bundle.h"

namespace vg {

RasterImage* ZVRulerMarkerImage(const QString& name) {
  static QHash<QString, Ref<RasterImage>> images;
  if (auto it = images.constFind(name); it != images.constEnd()) return it->get();
  Ref<RasterImage> tinted;
  // Names are resource names, never paths.
  if (!name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.startsWith(QLatin1Char('.'))) {
    const QString base = Bundle::resourcePath() + QStringLiteral("/Images/") + name;
    // The 2x file comes first; one that is absent or doesn't decode gives way to the plain file.
    for (const QString& path : {base + QStringLiteral("@2x.png"), base + QStringLiteral(".png")}) {
      if (!QFileInfo(path).isFile()) continue;
      Ref<RasterImage> image = RasterImage::createWithContentsOfFile(path);
      if (!image || !image->isValid()) continue;
      image->setSize({ZVRulerMarkerImageSize, ZVRulerMarkerImageSize});
      tinted = imageWithTintColor(*image, controlAccentColor());
      break;
    }
  }
  // A failed lookup is stored as null too, so drawing doesn't probe the disk again for it. The
  // cache owns the image and callers get a borrowed pointer.
  images.insert(name, tinted);
  return tinted.get();
}

}  // namespace vg
