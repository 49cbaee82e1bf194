#include "Platform/UI/Images/FileIcons.h"

#include <QApplication>
#include <QBuffer>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QPixmap>

#include "Platform/UI/Application/Application.h"

namespace vg {

Ref<RasterImage> iconForFile(const QString& path, int size) {
  if (!haveWidgetApplication()) return nullptr;
  QFileIconProvider provider;
  const QFileInfo info(path);
  QIcon icon = info.exists() ? provider.icon(info) : provider.icon(QAbstractFileIconProvider::File);
  if (icon.isNull()) icon = provider.icon(QAbstractFileIconProvider::File);
  const QPixmap pixmap = icon.pixmap(size, size);
  if (pixmap.isNull()) return nullptr;
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  pixmap.toImage().save(&buffer, "PNG");
  Ref<RasterImage> image = RasterImage::createWithData(png);
  if (image) image->setSize(makeSize(size, size));
  return image;
}

}  // namespace vg
