// Writing an image to a JPEG, PNG or TIFF file.
#include <QFileInfo>

#include <cmath>

#include "Dozoruzidov/ZVFoundation/ZVFileIOError.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVBitmapImageRep.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Platform/Graphics/BitmapImage.h"
#include "Platform/ImageIO/ImageDestination.h"

namespace vg {

namespace {

QString typeForExtension(const QString& extension) {
  if (extension == QLatin1String("jpeg") || extension == QLatin1String("jpg")) return ZVUTTypeJPEG;
  if (extension == QLatin1String("png")) return ZVUTTypePNG;
  if (extension == QLatin1String("tiff") || extension == QLatin1String("tif")) return ZVUTTypeTIFF;
  return {};
}

}  // namespace

bool ZVImage::writeToFile(const QString& path, [[maybe_unused]] bool atomically, double dpi, double compressionQuality, Ref<Error>* error) {
  if (dpi == 0) {
    // Derived from the image; without a point width (0 or unknown) it is 72.
    double points = pointSize().width;
    dpi = points > 0 && std::isfinite(points) ? size().width / points * 72 : 72;
    if (!(dpi > 0) || !std::isfinite(dpi)) dpi = 72;
  }
  QString extension = QFileInfo(path).suffix().toLower();
  QString type = typeForExtension(extension);
  if (type.isEmpty()) {
    ZVLogError("unsupported extension %@ for path %@", extension, path);
    return false;
  }
  if (!dynamic_cast<ZVBitmapImageRep*>(imageRep().get())) ZVLogWarn("ineffecient conversion of non-ZVBitmapImageRep");
  ZVImageRep::uncacheImageWithKey(path);

  // An image whose pixels cannot be had is not written (no placeholder picture).
  Ref<ZVImageRep> rep = imageRep();
  Ref<BitmapImage> image = rep ? rep->CGImage() : nullptr;
  if (!image && rep) {
    QByteArray png = rep->PNGRepresentation();
    if (!png.isEmpty()) image = ZVImage::createWithData(png) ? ZVImage::createWithData(png)->CGImage() : nullptr;
  }
  if (!image && !rep && size().width >= 1 && size().height >= 1) image = CGImage();  // a blank image: transparent pixels
  if (!image) {
    ZVLogError("unable to create image destination at %@", path);
    if (error) *error = ZVFileIOError::fileIOErrorWithPath(ZVFileIOErrorCannotWriteFile, path);
    return false;
  }

  ImageDestinationProperties properties;
  if (compressionQuality > 0) properties.lossyCompressionQuality = float(compressionQuality);
  if (dpi != 0) properties.dpi = float(dpi);
  properties.grey = image->colorModel() == ColorModel::Monochrome;
  // Staged beside the destination, so that the final rename never crosses file systems.
  const bool ok = writeImageToFile(image.get(), path, type, properties);
  if (!ok) {
    ZVLogError("unable to finalize image destination at %@", path);
    if (error) *error = ZVFileIOError::fileIOErrorWithPath(ZVFileIOErrorCannotWriteFile, path);
    return false;
  }
  return true;
}

}  // namespace vg
