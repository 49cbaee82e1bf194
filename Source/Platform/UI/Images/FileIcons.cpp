/*
 * Finds icons and kinds for files through the desktop theme and the MIME database, without opening
 * the files. iconForFile renders the icon found and carries it over to a RasterImage as PNG data.
 */
#include "Platform/UI/Images/FileIcons.h"

#include <QApplication>
#include <QBuffer>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPixmap>

#include "Platform/UI/WidgetApplication.h"

namespace vg {

namespace {

class NameOnlyIconProvider final : public QFileIconProvider {
 public:
  using QFileIconProvider::icon;
  QIcon icon(const QFileInfo& info) const override {
    // Pipes, devices and missing paths are not regular files and get the plain icon.
    if (!info.isFile()) return icon(info.isDir() ? Folder : File);
    const QMimeType mime = typeOf(info);
    // Tries the exact type's icon, then its generic one, then the plain file icon.
    QIcon themed = QIcon::fromTheme(mime.iconName(), QIcon::fromTheme(mime.genericIconName()));
    return themed.isNull() ? icon(File) : themed;
  }
  QString type(const QFileInfo& info) const override {
    if (!info.isFile()) return QFileIconProvider::type(info);
    const QMimeType mime = typeOf(info);
    return mime.comment().isEmpty() ? mime.name() : mime.comment();
  }

 private:
  QMimeType typeOf(const QFileInfo& info) const {
    // MatchExtension keeps the lookup to the name; the default mode may read the contents.
    return m_types.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
  }
  QMimeDatabase m_types;
};

}  // namespace

QAbstractFileIconProvider& nameOnlyFileIconProvider() {
  static NameOnlyIconProvider provider;
  return provider;
}

Ref<RasterImage> iconForFile(const QString& path, int size) {
  if (!haveWidgetApplication()) return nullptr;
  QAbstractFileIconProvider& provider = nameOnlyFileIconProvider();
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
  // The pixmap may have come out smaller or denser than asked, so the size is set explicitly.
  if (image) image->setSize(makeSize(size, size));
  return image;
}

}  // namespace vg
