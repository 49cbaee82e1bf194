// Pictures of controls for a person to look at: saved under VG_RENDER_DIR when set.
#pragma once
#include <QImage>
#include <QString>

namespace vg {

inline void keepShot(const QImage& image, const QString& name) {
  if (const QByteArray dir = qgetenv("VG_RENDER_DIR"); !dir.isEmpty())
    image.save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Whether any pixel of the rows [top, bottom) of the image is dark (text drawn there).
inline bool hasDarkPixels(const QImage& image, int top, int bottom, int left = 0, int right = -1) {
  if (right < 0) right = image.width();
  for (int y = std::max(0, top); y < std::min(bottom, image.height()); ++y)
    for (int x = std::max(0, left); x < std::min(right, image.width()); ++x)
      if (qGray(image.pixel(x, y)) < 100) return true;
  return false;
}

}  // namespace vg
