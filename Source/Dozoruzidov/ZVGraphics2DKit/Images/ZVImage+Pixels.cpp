// Looking at an image's pixels: the colour of one pixel, the average colour, the
// used area and trimming, sub-images and colour-space copies.
#include <cmath>

#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVColorAdditions.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/BitmapImage.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/RectFunctions.h"

namespace vg {

// Takes y from the top. A point outside the picture, or a picture without a representation, gives
// transparent black and not null.
Ref<Color> ZVImage::colorAtXY(double x, double y) const {
  Ref<Color> none = zvColorWithCalibratedRedGreenBlueAlpha(0, 0, 0, 0);
  Ref<ZVImageRep> rep = imageRep();
  if (!rep) return none;
  double px = std::round(x), py = std::round(y);  // halves away from zero
  Size pixels = rep->pixelSize();
  double width = pixels.width, height = pixels.height;
  // Tested after rounding: in a picture 10 wide, x = 9.5 becomes 10 and is outside, while -0.4
  // becomes zero and is inside. The negated form also turns NaN away.
  if (!(px >= 0 && py >= 0 && px < width && py < height)) return none;
  // The image drawn shifted so that the pixel of column px, row py from the top
  // (orientation applied) lands on a 1 x 1 bitmap.
  Ref<BitmapContext> tiny = BitmapContext::create(1, 1);
  if (!tiny) return none;
  {
    CurrentGraphicsContextScope scope(tiny.get());
    ZVImageDrawingOptions options;
    // Copy takes the pixel's own alpha unblended, and no interpolation keeps its neighbours out of
    // it.
    options.blendMode = int(BlendMode::Copy);
    options.interpolationQuality = int(InterpolationQuality::None);
    // The context counts from the bottom, so in a picture 10 high row 2 from the top is row 7, and
    // the origin for column 3 is (-3, -7).
    drawInRect(makeRect(-px, -(height - py - 1), width, height), options);
  }
  PremultipliedPixel p = tiny->pixelAt(0, 0);
  float a = float(p.alpha) / 255.0f;
  if (a == 0) return none;
  // The bitmap holds colour multiplied by alpha, so it is divided out again: red 64 at alpha 128
  // gives 0.5. The limit of 1 catches rounding.
  return zvColorWithCalibratedRedGreenBlueAlpha(std::min(1.0, p.red / 255.0 / a), std::min(1.0, p.green / 255.0 / a),
                                                std::min(1.0, p.blue / 255.0 / a), a);
}

Ref<Color> ZVImage::averageColor() const {
  Ref<BitmapImage> image = CGImage();
  if (!image || image->width() <= 0 || image->height() <= 0) return Color::clear();
  // Premultiplied values weigh each pixel by its alpha, so clear pixels add no colour. One opaque
  // red and one clear pixel average to red 128 and alpha 128, which is pure red at about half
  // opacity.
  QImage pixels = image->image().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  double sum[4] = {0, 0, 0, 0};
  for (int y = 0; y < pixels.height(); ++y) {
    auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
    double rowSum[4] = {0, 0, 0, 0};
    for (int x = 0; x < pixels.width(); ++x) {
      rowSum[0] += qRed(row[x]);
      rowSum[1] += qGreen(row[x]);
      rowSum[2] += qBlue(row[x]);
      rowSum[3] += qAlpha(row[x]);
    }
    for (int i = 0; i < 4; ++i) sum[i] += rowSum[i];
  }
  // Rounded to bytes as a 1 x 1 bitmap would hold them.
  double n = double(pixels.width()) * pixels.height();
  double alpha = std::round(sum[3] / n);
  // Also keeps the division in channel from dividing by zero.
  if (alpha <= 0) return Color::clear();
  auto channel = [&](double total) { return std::min(1.0, std::round(total / n) / alpha); };
  return Color::deviceRGB(channel(sum[0]), channel(sum[1]), channel(sum[2]), alpha / 255);
}

Ref<ZVImage> ZVImage::subimageFromRect(const Rect& rect) const {
  Size s = size();
  // A rect with negative sides is turned the right way round first, then cut to the picture;
  // nothing left gives null.
  Rect area = RectIntersection(RectStandardize(rect), makeRect(0, 0, s.width, s.height));
  if (RectIsEmpty(area)) return nullptr;
  Ref<BitmapImage> image = CGImage();
  Ref<BitmapImage> part = image ? image->croppedTo(area) : nullptr;
  return part ? createWithCGImage(part.get()) : nullptr;
}

Rect ZVImage::usedArea() const {
  Size s = size();
  return usedAreaFromCandidate(makeRect(0, 0, s.width, s.height));
}

Rect ZVImage::usedAreaFromCandidate(const Rect& candidate) const {
  if (RectIsEmpty(candidate)) return RectNull;
  Size s = size();
  double right = std::trunc(std::min(std::trunc(candidate.maxX()), s.width));
  double top = std::trunc(std::min(std::trunc(candidate.maxY()), s.height));
  double left = std::max(0.0, std::trunc(candidate.minX())), bottom = std::max(0.0, std::trunc(candidate.minY()));
  double w = right - left, h = top - bottom;
  // Written as negations so that NaN sides end here too, before they are converted to int.
  if (!(w > 0) || !(h > 0) || w > 32767 || h > 32767) return RectNull;
  Ref<BitmapImage> image = CGImage();
  if (!image) return RectNull;
  // The alpha of the image at the size it reports, rows from the top.
  QImage alpha;
  // Pixels that already match the area are scanned as they are; otherwise the picture is redrawn
  // at its reported size, shifted so that the area's corner falls on the origin.
  if (image->width() == int(w) && image->height() == int(h) && left == 0 && bottom == 0) {
    alpha = image->image();
  } else {
    Ref<BitmapContext> context = BitmapContext::create(int(w), int(h));
    if (!context) return RectNull;
    context->drawImage(makeRect(-left, -bottom, s.width, s.height), image.get());
    // The QImage only wraps the context's memory, which goes away with this block, hence the deep
    // copy.
    alpha = QImage(context->data(), int(w), int(h), context->bytesPerRow(), QImage::Format_ARGB32_Premultiplied).copy();
  }
  if (!alpha.hasAlphaChannel()) return makeRect(0, 0, w, h);  // opaque everywhere
  alpha = alpha.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // The first column starts past the right edge, so the first marked pixel always replaces it; a
  // firstRow still negative after the scan means that all is clear.
  int firstColumn = int(w), lastColumn = -1, firstRow = -1, lastRow = -1;
  for (int y = 0; y < alpha.height(); ++y) {
    auto* row = reinterpret_cast<const QRgb*>(alpha.constScanLine(y));
    bool marked = false;
    for (int x = 0; x < alpha.width(); ++x) {
      // Only alpha 0 counts as unused; even alpha 1 extends the area.
      if (qAlpha(row[x]) == 0) continue;
      marked = true;
      firstColumn = std::min(firstColumn, x);
      lastColumn = std::max(lastColumn, x);
    }
    if (marked) {
      if (firstRow < 0) firstRow = y;
      lastRow = y;
    }
  }
  if (firstRow < 0) return RectNull;
  // Both ends are included: columns 3 to 7 make a width of 5.
  return makeRect(firstColumn, firstRow, lastColumn - firstColumn + 1, lastRow - firstRow + 1);
}

// Null for a picture that is clear all over or has no pixels to look at.
Ref<ZVImage> ZVImage::imageByTrimmingTransparentBorders() const {
  Rect used = usedArea();
  return RectIsNull(used) ? nullptr : subimageFromRect(used);
}

// May return the receiver itself, when it has no image or is already monochrome, so the result is
// not always a separate object.
Ref<ZVImage> ZVImage::grayscaleImage() {
  Ref<BitmapImage> image = CGImage();
  if (!image || image->colorModel() == ColorModel::Monochrome) return Ref<ZVImage>(this);
  QImage grey = image->image().convertToFormat(QImage::Format_Grayscale8);
  if (image->hasAlpha()) {
    // Grey pixels that keep their alpha.
    QImage withAlpha = image->image().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < withAlpha.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(withAlpha.scanLine(y));
      for (int x = 0; x < withAlpha.width(); ++x) {
        int g = qGray(row[x]);
        row[x] = qRgba(g, g, g, qAlpha(row[x]));
      }
    }
    return createWithCGImage(BitmapImage::create(withAlpha).get());
  }
  return createWithCGImage(BitmapImage::create(grey).get());
}

// Like grayscaleImage() it may return the receiver itself. The converted copy is opaque, as
// Format_RGB32 stores no alpha.
Ref<ZVImage> ZVImage::rgbImage() {
  Ref<BitmapImage> image = CGImage();
  if (!image || image->colorModel() == ColorModel::RGB) return Ref<ZVImage>(this);
  return createWithCGImage(BitmapImage::create(image->image().convertToFormat(QImage::Format_RGB32)).get());
}

}  // namespace vg
