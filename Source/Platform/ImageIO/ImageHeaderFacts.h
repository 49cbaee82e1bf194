// Facts read from an image file's header without decoding its pixels: EXIF
// orientation and resolution (JFIF density, EXIF 282/283/296, PNG pHYs, TIFF tags,
// JP2 resolution boxes).
#pragma once
#include <QByteArray>
#include <optional>

namespace vg {

struct ImageHeaderFacts {
  int orientation = 0;  // 0 when the file has none
  // Dots per inch; absent when the file has none or gives a value that is not
  // positive and finite.
  std::optional<double> dpiWidth;
  std::optional<double> dpiHeight;
  int jpegComponents = 0;  // colour components of a JPEG frame (4: CMYK)
  // When the picture was taken, as EXIF writes it ("YYYY:MM:DD HH:MM:SS"): the original
  // date, else the digitised one, else the file's date of IFD0; empty when none.
  QByteArray dateTimeOriginal;
};

// Reads JPEG, PNG, TIFF and JP2 headers; other data gives no facts. Never reads past
// the data, whatever it holds.
ImageHeaderFacts readImageHeaderFacts(const QByteArray& data);

}  // namespace vg
