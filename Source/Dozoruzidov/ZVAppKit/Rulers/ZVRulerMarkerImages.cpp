#include "Dozoruzidov/ZVAppKit/Rulers/ZVRulerMarkerImages.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QPalette>

#include "Dozoruzidov/ZVAppKit/Images/RasterImage+ZVAdditions.h"
#include "Platform/Foundation/Bundle.h"

namespace vg {

RGBAColor ZVControlAccentColor() {
  if (!qGuiApp) return {0.0, 0.48, 1.0, 1};
  const QColor c = QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight);
  return {c.redF(), c.greenF(), c.blueF(), 1};
}

RasterImage* ZVRulerMarkerImage(const QString& name) {
  static QHash<QString, Ref<RasterImage>> images;
  if (auto it = images.constFind(name); it != images.constEnd()) return it->get();
  Ref<RasterImage> tinted;
  // Names are resource names, never paths.
  if (!name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.startsWith(QLatin1Char('.'))) {
    const QString base = Bundle::resourcePath() + QStringLiteral("/Images/") + name;
    for (const QString& path : {base + QStringLiteral("@2x.png"), base + QStringLiteral(".png")}) {
      if (!QFileInfo(path).isFile()) continue;
      Ref<RasterImage> image = RasterImage::createWithContentsOfFile(path);
      if (!image || !image->isValid()) continue;
      image->setSize({ZVRulerMarkerImageSize, ZVRulerMarkerImageSize});
      tinted = imageWithTintColor(*image, ZVControlAccentColor());
      break;
    }
  }
  images.insert(name, tinted);
  return tinted.get();
}

}  // namespace vg
