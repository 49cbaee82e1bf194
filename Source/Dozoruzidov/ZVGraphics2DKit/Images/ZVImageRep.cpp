/*
 * Supplies the behaviour that concrete pixel sources inherit: a pixel size kept under a lock,
 * encoding through the virtual CGImage(), and archiving of flip and size. A subclass that provides
 * CGImage() gets the encoders with it.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImageRep.h"

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometryKeyedCoding.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/StringFormat.h"
#include "Platform/Graphics/BitmapImage.h"
#include "Platform/ImageIO/ImageDestination.h"

namespace vg {

VG_DEFINE_CLASS(ZVImageRep)

Size ZVImageRep::pixelSize() {
  std::lock_guard lock(m_sizeLock);
  return m_pixelSize;
}

void ZVImageRep::setPixelSize(Size size) {
  std::lock_guard lock(m_sizeLock);
  m_pixelSize = size;
}

void ZVImageRep::updateOrientation(int64_t orientation) {
  // Orientations 5 to 8 exchange the sides, so a swap is due only when moving between that group
  // and the lower one. A 4000 x 3000 picture going from 1 to 6 becomes 3000 x 4000; from 6 to 8 it
  // stays.
  if ((m_orientation < 5) != (orientation < 5)) {
    std::lock_guard lock(m_sizeLock);
    std::swap(m_pixelSize.width, m_pixelSize.height);
  }
  m_orientation = orientation;
}

QByteArray ZVImageRep::representationWithTypeCompressionQuality(const QString& type, double quality) {
  // Tested before CGImage(), so an unsupported type costs no decoding.
  if (writerFormatForType(type).isEmpty()) {
    ZVLogError("unable to create image destination");
    return {};
  }
  Ref<BitmapImage> image = CGImage();
  ImageDestinationProperties properties;
  properties.lossyCompressionQuality = quality;
  return encodeImage(image.get(), type, properties);
}

Ref<ZVImageRep> ZVImageRep::compressedCopy() const { return copyRep(); }

void ZVImageRep::purge() { uncacheImageWithKey(URL()); }

QString ZVImageRep::description() const {
  // The qualified call bypasses subclass overrides, so describing an object reads the stored size
  // and cannot start loading a file.
  Size size = const_cast<ZVImageRep*>(this)->ZVImageRep::pixelSize();
  return stringWithFormat("%@ - pixelSize: %@ flipped: %d", Object::description(),
                          stringWithFormat("{%g, %g}", size.width, size.height), int(m_flipped));
}

void ZVImageRep::encodeWithCoder(Coder& coder) const {
  coder.encodeBoolForKey(m_flipped, QStringLiteral("_flipped"));
  encodeZVSizeForKey(coder, const_cast<ZVImageRep*>(this)->ZVImageRep::pixelSize(), QStringLiteral("_pixelSize"));
}

Ref<Object> ZVImageRep::initWithCoder(Coder& coder) {
  m_flipped = coder.decodeBoolForKey(QStringLiteral("_flipped"));
  setPixelSize(decodeZVSizeForKey(coder, QStringLiteral("_pixelSize")));
  return Ref<Object>(this);
}

}  // namespace vg
