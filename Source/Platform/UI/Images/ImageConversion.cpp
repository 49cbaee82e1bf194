/*
 * Converts our images and colours to Qt's, giving a null icon or an invalid colour when there is
 * nothing to convert.
 */
#include "Platform/UI/Images/ImageConversion.h"

#include <QPixmap>

#include "Platform/Graphics/BitmapImage.h"
#include "Platform/Graphics/Color.h"
#include "Platform/UI/Images/RasterImage.h"

namespace vg {

// The image is rendered to a bitmap first, so PDF and handler-drawn images work too.
QIcon iconFromImage(const RasterImage* image) {
  if (!image || !image->isValid()) return {};
  Ref<BitmapImage> bitmap = image->bitmapImage();
  return bitmap ? QIcon(QPixmap::fromImage(bitmap->image())) : QIcon();
}

QColor qColorFromColor(const Color* color) {
  if (!color) return {};
  const RGBAColor c = color->rgba();
  return QColor::fromRgbF(float(c.red), float(c.green), float(c.blue), float(c.alpha));
}

}  // namespace vg
