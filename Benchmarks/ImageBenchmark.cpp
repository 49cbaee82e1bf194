// Image decoding, drawing and writing, each beside its floor in the same run. A 24 MP
// JPEG (a photograph scaled up, made at start) is decoded in full and at one eighth
// beside libjpeg-turbo's own decodes of the same file at the same scale (also `djpeg`
// as a process when installed); a 12 MP picture is drawn into an A4 bitmap at 150 dpi
// beside Cairo drawing it with the same filter; 12 MP are written as PNG and JPEG
// beside libpng's and libjpeg's own writers.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <QStandardPaths>

#include <cstdio>
#include <optional>
#include <vector>

#include <cairo.h>
#include <jpeglib.h>
#include <png.h>

#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/BitmapImage.h"
#include "Platform/ImageIO/ImageDestination.h"
#include "Platform/ImageIO/ImageSource.h"

#include "LibjpegFloor.h"

namespace {

QImage photo(int width, int height) {
  QImage source(QStringLiteral("/work/shared/photos/coffee.png"));
  if (source.isNull()) {
    source = QImage(640, 480, QImage::Format_RGB32);
    for (int y = 0; y < source.height(); ++y)
      for (int x = 0; x < source.width(); ++x) source.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
  }
  return source.convertToFormat(QImage::Format_RGB32).scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

const QString& jpegPath() {
  static const QString path = [] {
    QString file = QDir::temp().filePath(QStringLiteral("vg-image-benchmark-24mp.jpg"));
    QImageWriter writer(file, "jpeg");
    writer.setQuality(90);
    writer.write(photo(6000, 4000));
    return file;
  }();
  return path;
}

const QByteArray& jpegBytes() {
  static const QByteArray bytes = [] {
    QFile file(jpegPath());
    file.open(QIODevice::ReadOnly);
    return file.readAll();
  }();
  return bytes;
}

void BM_DecodeJPEG24MP_Ours(benchmark::State& state) {
  for (auto _ : state) {
    vg::Ref<vg::ImageSource> source = vg::ImageSource::createWithURL(jpegPath());
    vg::Ref<vg::BitmapImage> image = source->createImage();
    // Decoding waits until the pixels are asked for.
    benchmark::DoNotOptimize(image->image().constBits());
  }
}
BENCHMARK(BM_DecodeJPEG24MP_Ours)->Unit(benchmark::kMillisecond);

void BM_DecodeJPEG24MP_OneEighth_Ours(benchmark::State& state) {
  for (auto _ : state) {
    vg::Ref<vg::ImageSource> source = vg::ImageSource::createWithURL(jpegPath());
    vg::Ref<vg::BitmapImage> image = source->createImage({750, 500});
    benchmark::DoNotOptimize(image->image().constBits());
  }
}
BENCHMARK(BM_DecodeJPEG24MP_OneEighth_Ours)->Unit(benchmark::kMillisecond);

// The floor: libjpeg-turbo decoding the same bytes into a fresh buffer of 32-bit
// pixels (a decoded picture is new memory each time, as ours is, from the same
// allocator of zeroed pixels on huge pages).
void libjpegTurboDecode(benchmark::State& state, double keptWidth) {
  const QByteArray& bytes = jpegBytes();
  for (auto _ : state) {
    QImage pixels = libjpegDecode(bytes, keptWidth);
    benchmark::DoNotOptimize(pixels.constBits());
  }
}
void BM_DecodeJPEG24MP_LibjpegTurboFloor(benchmark::State& state) { libjpegTurboDecode(state, 6000); }
void BM_DecodeJPEG24MP_OneEighth_LibjpegTurboFloor(benchmark::State& state) { libjpegTurboDecode(state, 750); }
BENCHMARK(BM_DecodeJPEG24MP_LibjpegTurboFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeJPEG24MP_OneEighth_LibjpegTurboFloor)->Unit(benchmark::kMillisecond);

// djpeg as a process (includes starting it and writing PPM to /dev/null).
void BM_DecodeJPEG24MP_Djpeg(benchmark::State& state) {
  QString djpeg = QStandardPaths::findExecutable(QStringLiteral("djpeg"));
  if (djpeg.isEmpty()) {
    state.SkipWithError("djpeg not installed");
    return;
  }
  for (auto _ : state) {
    QProcess process;
    process.start(djpeg, {QStringLiteral("-outfile"), QStringLiteral("/dev/null"), jpegPath()});
    process.waitForFinished(-1);
  }
}
BENCHMARK(BM_DecodeJPEG24MP_Djpeg)->Unit(benchmark::kMillisecond);

const vg::Ref<vg::BitmapImage>& picture12MP() {
  static const vg::Ref<vg::BitmapImage> image = vg::BitmapImage::create(photo(4000, 3000));
  return image;
}

// A4 at 150 dpi is 1240 x 1754 pixels; the picture fills its width.
void drawIntoA4(benchmark::State& state, vg::InterpolationQuality quality) {
  const vg::Ref<vg::BitmapImage>& image = picture12MP();
  vg::Ref<vg::BitmapContext> page = vg::BitmapContext::create(1240, 1754);
  page->setInterpolationQuality(quality);
  for (auto _ : state) {
    page->drawImage(vg::makeRect(0, 412, 1240, 930), image.get());
    benchmark::DoNotOptimize(page->data());
  }
}
void BM_Draw12MPIntoA4At150dpi_Low(benchmark::State& state) { drawIntoA4(state, vg::InterpolationQuality::Low); }
void BM_Draw12MPIntoA4At150dpi_High(benchmark::State& state) { drawIntoA4(state, vg::InterpolationQuality::High); }

// The floor: Cairo drawing the same pixels into the same rect of an A4 page with the
// filter ours asks for (bilinear for low quality, Cairo's good filter for high).
void cairoDrawIntoA4(benchmark::State& state, cairo_filter_t filter) {
  QImage pixels = picture12MP()->image();
  cairo_surface_t* picture = cairo_image_surface_create_for_data(pixels.bits(), CAIRO_FORMAT_RGB24, pixels.width(),
                                                                 pixels.height(), int(pixels.bytesPerLine()));
  cairo_surface_t* page = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1240, 1754);
  cairo_t* cr = cairo_create(page);
  cairo_translate(cr, 0, 412);
  cairo_scale(cr, 1240.0 / pixels.width(), 930.0 / pixels.height());
  cairo_set_source_surface(cr, picture, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), filter);
  for (auto _ : state) {
    cairo_paint(cr);
    cairo_surface_flush(page);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(page));
  }
  cairo_destroy(cr);
  cairo_surface_destroy(page);
  cairo_surface_destroy(picture);
}
void BM_Draw12MPIntoA4At150dpi_Low_CairoFloor(benchmark::State& state) { cairoDrawIntoA4(state, CAIRO_FILTER_BILINEAR); }
void BM_Draw12MPIntoA4At150dpi_High_CairoFloor(benchmark::State& state) { cairoDrawIntoA4(state, CAIRO_FILTER_GOOD); }
BENCHMARK(BM_Draw12MPIntoA4At150dpi_Low)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Draw12MPIntoA4At150dpi_Low_CairoFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Draw12MPIntoA4At150dpi_High)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Draw12MPIntoA4At150dpi_High_CairoFloor)->Unit(benchmark::kMillisecond);

// PNG is written with the writer's default compression (a lossy quality means
// nothing to it); JPEG at quality 0.9. Each reports the bytes it wrote.
void write12MP(benchmark::State& state, const QString& type, std::optional<double> quality) {
  const vg::Ref<vg::BitmapImage>& image = picture12MP();
  vg::ImageDestinationProperties properties;
  properties.lossyCompressionQuality = quality;
  size_t bytes = 0;
  for (auto _ : state) {
    QByteArray data = vg::encodeImage(image.get(), type, properties);
    bytes = size_t(data.size());
    benchmark::DoNotOptimize(data.data());
  }
  state.counters["bytes"] = double(bytes);
}
void BM_Write12MP_PNG(benchmark::State& state) { write12MP(state, QStringLiteral("public.png"), std::nullopt); }
void BM_Write12MP_JPEG(benchmark::State& state) { write12MP(state, QStringLiteral("public.jpeg"), 0.9); }

// The floors: libpng at its default compression and filters, writing the same opaque
// rows as RGB (as ours does) into memory, and libjpeg compressing the same 32-bit rows
// at the same quality into memory.
void BM_Write12MP_PNG_LibpngFloor(benchmark::State& state) {
  const QImage& pixels = picture12MP()->image();
  size_t bytes = 0;
  for (auto _ : state) {
    std::vector<unsigned char> data;
    data.reserve(524288);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &data,
        [](png_structp writing, png_bytep chunk, png_size_t length) {
          auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(writing));
          out->insert(out->end(), chunk, chunk + length);
        },
        nullptr);
    png_set_IHDR(png, info, png_uint_32(pixels.width()), png_uint_32(pixels.height()), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_set_bgr(png);
    png_set_filler(png, 0, PNG_FILLER_AFTER);
    for (int y = 0; y < pixels.height(); ++y) png_write_row(png, pixels.constScanLine(y));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    bytes = data.size();
    benchmark::DoNotOptimize(data.data());
  }
  state.counters["bytes"] = double(bytes);
}

void BM_Write12MP_JPEG_LibjpegTurboFloor(benchmark::State& state) {
  const QImage& pixels = picture12MP()->image();
  size_t bytes = 0;
  for (auto _ : state) {
    auto [data, size] = libjpegEncode(pixels, 90);
    benchmark::DoNotOptimize(data);
    free(data);
    bytes = size;
  }
  state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_Write12MP_PNG)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Write12MP_PNG_LibpngFloor)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Write12MP_JPEG)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write12MP_JPEG_LibjpegTurboFloor)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  jpegBytes();  // the test file is made before anything is timed
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
