// Image decoding, drawing and writing. A 24 MP JPEG (a photograph scaled up, made
// at start) is decoded in full and at one eighth beside libjpeg-turbo's own full
// decode of the same file (the floor; also `djpeg` as a process when installed);
// a 12 MP picture is drawn into an A4 bitmap at 150 dpi; 12 MP are written as PNG
// and JPEG.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <QStandardPaths>

#include <cstdio>
#include <memory>
#include <vector>

#include <jpeglib.h>

#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/BitmapImage.h"
#include "Platform/ImageIO/ImageDestination.h"
#include "Platform/ImageIO/ImageSource.h"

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
// pixels (a decoded picture is new memory each time, as ours is).
void BM_DecodeJPEG24MP_LibjpegTurboFloor(benchmark::State& state) {
  const QByteArray& bytes = jpegBytes();
  for (auto _ : state) {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&info);
    std::unique_ptr<unsigned char[]> pixels(new unsigned char[size_t(info.output_width) * info.output_height * 4]);
    while (info.output_scanline < info.output_height) {
      JSAMPROW row = pixels.get() + size_t(info.output_scanline) * info.output_width * 4;
      jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    benchmark::DoNotOptimize(pixels.get());
  }
}
BENCHMARK(BM_DecodeJPEG24MP_LibjpegTurboFloor)->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_Draw12MPIntoA4At150dpi_Low)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Draw12MPIntoA4At150dpi_High)->Unit(benchmark::kMillisecond);

void write12MP(benchmark::State& state, const QString& type) {
  const vg::Ref<vg::BitmapImage>& image = picture12MP();
  vg::ImageDestinationProperties properties;
  properties.lossyCompressionQuality = 0.9;
  for (auto _ : state) {
    QByteArray data = vg::encodeImage(image.get(), type, properties);
    benchmark::DoNotOptimize(data.data());
  }
}
void BM_Write12MP_PNG(benchmark::State& state) { write12MP(state, QStringLiteral("public.png")); }
void BM_Write12MP_JPEG(benchmark::State& state) { write12MP(state, QStringLiteral("public.jpeg")); }
BENCHMARK(BM_Write12MP_PNG)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Write12MP_JPEG)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  jpegBytes();  // the test file is made before anything is timed
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
