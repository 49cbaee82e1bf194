// Bilinear resampling in row bands: the same pixels for any split, Cairo's filtering
// within a unit, and large pictures drawn into a bitmap through it where Cairo drew
// them before.
#include <gtest/gtest.h>

#include <cairo.h>

#include <QImage>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/BitmapImage.h"
#include "Platform/Graphics/ImageResampling.h"

using namespace vg;

namespace {

// Gradients with a fine checker over them, so every filter weight shows; with
// `alpha`, the alpha varies too (premultiplied).
QImage resamplingSource(int width, int height, bool alpha) {
  QImage image(width, height, alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      const int checker = ((x / 3 + y / 2) & 1) * 60;
      const int a = alpha ? 40 + (x * 7 + y * 3) % 216 : 255;
      row[x] = qPremultiply(qRgba((x * 255 / width + checker) % 256, (y * 255 / height) % 256, (x ^ y) & 0xff, a));
    }
  }
  return image;
}

ResamplePixels pixelsOf(QImage& image) {
  return {image.bits(), image.width(), image.height(), int(image.bytesPerLine()),
          image.format() == QImage::Format_RGB32};
}

struct ResampleCase {
  const char* name;
  ResampleMap map;
  bool alpha;
};

const ResampleCase kResampleCases[] = {
    {"downscale with a fractional offset", {1.7777, 0, 0, 1.7777, 13.37, -7.25}, false},
    {"upscale", {0.43, 0, 0, 0.43, 2.5, 1.125}, false},
    {"flipped", {1.25, 0, 0, -1.25, 0.5, 800.0}, false},
    {"rotated", {1.1 * 0.9397, 1.1 * 0.3420, -1.1 * 0.3420, 1.1 * 0.9397, 180.0, -60.0}, false},
    {"with alpha", {0.9, 0, 0.05, 1.3, -4.0, 3.0}, true},
};

TEST(ImageResampling, BandsGiveTheSerialPixelsAndCairosFiltering) {
  for (const ResampleCase& c : kResampleCases) {
    SCOPED_TRACE(c.name);
    QImage source = resamplingSource(640, 480, c.alpha);
    QImage serial(700, 520, source.format()), banded(700, 520, source.format());
    serial.fill(0x12345678);
    banded.fill(0x9abcdef0);
    ASSERT_TRUE(resampleBilinear(pixelsOf(source), c.map, pixelsOf(serial), false));
    ASSERT_TRUE(resampleBilinear(pixelsOf(source), c.map, pixelsOf(banded), true));
    ASSERT_EQ(std::memcmp(serial.constBits(), banded.constBits(), size_t(serial.sizeInBytes())), 0);

    // Cairo's bilinear pattern of the same map: the fixed-point rounding of the map
    // may move a filter weight by one step (1/128), which across the checker's
    // sharpest edges is two units of a channel, in about one channel in a hundred.
    cairo_surface_t* from = cairo_image_surface_create_for_data(
        source.bits(), c.alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, source.width(), source.height(),
        int(source.bytesPerLine()));
    QImage expected(serial.size(), source.format());
    cairo_surface_t* to = cairo_image_surface_create_for_data(
        expected.bits(), c.alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, expected.width(), expected.height(),
        int(expected.bytesPerLine()));
    cairo_t* cr = cairo_create(to);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(from);
    cairo_matrix_t m;
    cairo_matrix_init(&m, c.map.a, c.map.b, c.map.c, c.map.d, c.map.tx, c.map.ty);
    cairo_pattern_set_matrix(pattern, &m);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_set_source(cr, pattern);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_surface_flush(to);
    int worst = 0;
    size_t differing = 0;
    for (int y = 0; y < serial.height(); ++y) {
      const uchar* ours = serial.constScanLine(y);
      const uchar* theirs = expected.constScanLine(y);
      for (int i = 0; i < serial.width() * 4; ++i) {
        if (c.alpha == false && i % 4 == 3) continue;  // the unused byte of opaque pixels
        const int difference = std::abs(int(ours[i]) - int(theirs[i]));
        worst = std::max(worst, difference);
        differing += difference != 0;
      }
    }
    EXPECT_LE(worst, 2);
    EXPECT_LT(differing, size_t(serial.width()) * size_t(serial.height()) * 3 / 100);
    cairo_pattern_destroy(pattern);
    cairo_destroy(cr);
    cairo_surface_destroy(to);
    cairo_surface_destroy(from);
  }
}

TEST(ImageResampling, RefusesWhatItCannotSampleAndWritesNothing) {
  QImage source = resamplingSource(64, 48, false);
  QImage destination(32, 32, QImage::Format_RGB32);
  destination.fill(0xff102030);
  const QImage untouched = destination.copy();
  const ResamplePixels none{};
  const ResampleMap nan{NAN, 0, 0, 1, 0, 0};
  const ResampleMap beyondFixedPoint{1, 0, 0, 1, 1e6, 0};
  const ResampleMap hugeScale{40000, 0, 0, 1, 0, 0};
  EXPECT_FALSE(resampleBilinear(none, {}, pixelsOf(destination), true));
  EXPECT_FALSE(resampleBilinear(pixelsOf(source), {}, none, true));
  for (const ResampleMap& map : {nan, beyondFixedPoint, hugeScale})
    EXPECT_FALSE(resampleBilinear(pixelsOf(source), map, pixelsOf(destination), true));
  EXPECT_EQ(destination, untouched);
}

// Cairo drawing the picture as the context did before bands: the same transforms,
// clip and pattern, on the calling thread.
QImage drawnByCairo(const QImage& picture, const Rect& rect, double rotation, double alpha, bool triangleClip,
                    int size) {
  QImage pixels(size, size, QImage::Format_ARGB32_Premultiplied);
  pixels.fill(Qt::white);
  cairo_surface_t* target = cairo_image_surface_create_for_data(pixels.bits(), CAIRO_FORMAT_ARGB32, size, size,
                                                                int(pixels.bytesPerLine()));
  cairo_t* cr = cairo_create(target);
  cairo_translate(cr, 0, size);
  cairo_scale(cr, 1, -1);
  cairo_translate(cr, size / 2.0, size / 2.0);
  cairo_rotate(cr, rotation);
  cairo_translate(cr, -size / 2.0, -size / 2.0);
  if (triangleClip) {
    cairo_move_to(cr, 20, 30);
    cairo_line_to(cr, size - 40.5, 60);
    cairo_line_to(cr, size / 2.0, size - 25.25);
    cairo_close_path(cr);
  } else {
    cairo_rectangle(cr, 10, 100, size - 60, size - 150);
  }
  cairo_clip(cr);
  QImage source = picture;
  cairo_surface_t* from = cairo_image_surface_create_for_data(
      source.bits(), source.hasAlphaChannel() ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, source.width(),
      source.height(), int(source.bytesPerLine()));
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(from);
  cairo_matrix_t m;
  cairo_matrix_init_translate(&m, rect.minX(), rect.maxY());
  cairo_matrix_scale(&m, rect.size.width / source.width(), -rect.size.height / source.height());
  cairo_matrix_invert(&m);
  cairo_pattern_set_matrix(pattern, &m);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  cairo_rectangle(cr, rect.minX(), rect.minY(), rect.size.width, rect.size.height);
  cairo_clip(cr);
  cairo_set_source(cr, pattern);
  cairo_paint_with_alpha(cr, alpha);
  cairo_pattern_destroy(pattern);
  cairo_surface_destroy(from);
  cairo_destroy(cr);
  cairo_surface_destroy(target);
  return pixels;
}

TEST(ImageResampling, LargePictureDrawnIntoABitmapMatchesCairoThroughTheClip) {
  struct DrawCase {
    const char* name;
    Rect rect;
    double rotation;
    double alpha;
    bool pictureAlpha;
    bool triangleClip;
  };
  const DrawCase cases[] = {
      {"reduced, fractional frame", makeRect(31.3, 17.6, 702.4, 541.9), 0, 1, false, true},
      {"rotated, half transparent", makeRect(60, 80, 650, 600), 0.35, 0.5, false, true},
      {"enlarged picture with alpha", makeRect(-20.5, 40.25, 820, 700), 0, 1, true, true},
      // Whole pixels under a rectangular clip: resampled straight into the bitmap.
      {"whole pixels, clipped to a rectangle", makeRect(40, 30, 690, 600), 0, 1, false, false},
      {"fractional frame inside a rectangular clip", makeRect(20.5, 140.25, 620, 500.25), 0, 1, true, false},
  };
  constexpr int Size = 760;
  for (const DrawCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage picture = resamplingSource(c.pictureAlpha ? 400 : 1000, c.pictureAlpha ? 300 : 750, c.pictureAlpha);
    Ref<BitmapContext> bitmap = BitmapContext::create(Size, Size);
    ASSERT_TRUE(bitmap);
    bitmap->setFillColor({1, 1, 1, 1});
    bitmap->fillRect(makeRect(0, 0, Size, Size));
    bitmap->translateCTM(Size / 2.0, Size / 2.0);
    bitmap->rotateCTM(c.rotation);
    bitmap->translateCTM(-Size / 2.0, -Size / 2.0);
    bitmap->beginPath();
    if (c.triangleClip) {
      bitmap->moveToPoint({20, 30});
      bitmap->addLineToPoint({Size - 40.5, 60});
      bitmap->addLineToPoint({Size / 2.0, Size - 25.25});
      bitmap->closePath();
    } else {
      bitmap->addRect(makeRect(10, 100, Size - 60, Size - 150));
    }
    bitmap->clip();
    bitmap->setAlpha(c.alpha);
    bitmap->drawImage(c.rect, BitmapImage::create(picture).get());

    const QImage expected = drawnByCairo(picture, c.rect, c.rotation, c.alpha, c.triangleClip, Size);
    const QImage drawn(bitmap->data(), Size, Size, bitmap->bytesPerRow(), QImage::Format_ARGB32_Premultiplied);
    int worst = 0;
    size_t painted = 0;
    for (int y = 0; y < Size; ++y)
      for (int x = 0; x < Size; ++x) {
        const QRgb ours = drawn.pixel(x, y), theirs = expected.pixel(x, y);
        if (theirs != qRgb(255, 255, 255)) ++painted;
        for (int shift : {0, 8, 16, 24})
          worst = std::max(worst, std::abs(int((ours >> shift) & 0xff) - int((theirs >> shift) & 0xff)));
      }
    EXPECT_LE(worst, 2);  // one step of a filter weight, as above
    EXPECT_GT(painted, size_t(Size) * Size / 4);  // the picture was drawn, not only the white
    // Outside the clip the white stays as it was.
    EXPECT_EQ(drawn.pixel(Size - 2, 1), qRgb(255, 255, 255));
    EXPECT_EQ(drawn.pixel(1, Size - 2), qRgb(255, 255, 255));
  }
}

// Under a rectangular clip that cuts through pixels, the whole pixels are resampled
// straight into the bitmap and the cut ones are painted through the clip: the same
// pixels as when the clip holds a second rectangle and the picture goes by a tile.
// (Both resample from the same corner: the filter's fixed point starts there.)
TEST(ImageResampling, PixelsCutByARectangularClipAreThoseOfAnyClip) {
  const QImage picture = resamplingSource(1000, 750, false);
  const Rect frame = makeRect(31.3, 17.6, 702.4, 541.9), clip = makeRect(12.4, 40.7, 700.2, 650.9);
  // Within the frame, right of the clip: the clip's extents keep their corner.
  const Rect apart = makeRect(720, 300, 10, 20);
  auto draw = [&](bool twoRectangles) {
    Ref<BitmapContext> bitmap = BitmapContext::create(760, 760);
    bitmap->setFillColor({1, 1, 1, 1});
    bitmap->fillRect(makeRect(0, 0, 760, 760));
    bitmap->saveGState();  // a clip that ends with its state clips nothing after
    bitmap->clipToRect(makeRect(300, 300, 20, 20));
    bitmap->restoreGState();
    bitmap->beginPath();
    bitmap->addRect(clip);
    if (twoRectangles) bitmap->addRect(apart);
    bitmap->clip();
    bitmap->drawImage(frame, BitmapImage::create(picture).get());
    return QImage(bitmap->data(), 760, 760, bitmap->bytesPerRow(), QImage::Format_ARGB32_Premultiplied).copy();
  };
  const QImage straight = draw(false), tiled = draw(true);
  int cut = 0;
  for (int y = 0; y < 760; ++y)
    for (int x = 0; x < 760; ++x) {
      if (x >= 720 && x < 730 && y >= 440 && y < 460) continue;  // the second rectangle (y up)
      ASSERT_EQ(straight.pixel(x, y), tiled.pixel(x, y)) << x << ", " << y;
      const QRgb p = straight.pixel(x, y);
      cut += (x == 31 || x == 712 || y == 200 || y == 719) && p != qRgb(255, 255, 255);
    }
  EXPECT_GT(cut, 500);  // the cut edges were painted, partly
  EXPECT_EQ(straight.pixel(5, 300), qRgb(255, 255, 255));
}

// A clip set on the Cairo context itself (as the view does with the exposed region)
// bounds a picture as any clip does.
TEST(ImageResampling, AClipSetOnCairoItselfBoundsAPicture) {
  const QImage picture = resamplingSource(1000, 750, false);
  Ref<BitmapContext> bitmap = BitmapContext::create(760, 760);
  bitmap->setFillColor({1, 1, 1, 1});
  bitmap->fillRect(makeRect(0, 0, 760, 760));
  cairo_t* cr = bitmap->cairoContext();
  cairo_matrix_t saved;
  cairo_get_matrix(cr, &saved);
  cairo_identity_matrix(cr);
  cairo_rectangle(cr, 100.5, 120, 300, 250);  // device pixels
  cairo_clip(cr);
  cairo_set_matrix(cr, &saved);
  bitmap->drawImage(makeRect(31.3, 17.6, 702.4, 541.9), BitmapImage::create(picture).get());
  const QImage drawn(bitmap->data(), 760, 760, bitmap->bytesPerRow(), QImage::Format_ARGB32_Premultiplied);
  EXPECT_NE(drawn.pixel(200, 200), qRgb(255, 255, 255));
  for (QPoint outside : {QPoint(60, 300), QPoint(450, 300), QPoint(200, 100), QPoint(200, 400)})
    EXPECT_EQ(drawn.pixel(outside), qRgb(255, 255, 255)) << outside.x() << ", " << outside.y();
}

}  // namespace
