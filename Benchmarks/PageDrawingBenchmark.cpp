// Drawing a page of 20 elements (19 styled shapes and panels and one 12-megapixel
// photograph) into an A4 bitmap at 150 dpi and into a PDF, each beside its anchor in
// the same run:
// - the page with its picture decoded beside Cairo drawing that decoded picture once,
//   bilinear, at its size on a white page (goal <= 1.5x);
// - the page from scratch (no decoded pixels kept between iterations) beside reading
//   the file, libjpeg's reduced decode at the same reduction and one bilinear draw
//   (goal <= 1.5x);
// each both for the whole page and for a page that holds only the photograph in its
// panel, which is what the anchors draw;
// - the PDF beside its floor: the same rectangles and the same JPEG passed through
//   undecoded, with Cairo directly (goal <= 2x).
#include <benchmark/benchmark.h>

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <cairo-pdf.h>
#include <cairo.h>


#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/PageFormat.h"
#include "Dozoruzidov/ZVDarevEro/Model/Drawing/ExportDrawingContext.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Shape.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageHelper.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageManager.h"
#include "Dozoruzidov/ZVDarevEro/Model/ModelClasses.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImageRep.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/PDFContext.h"

#include "LibjpegFloor.h"

namespace {

using namespace vg;

constexpr double PageWidth = 595, PageHeight = 842, DPI = 150;
const Rect PhotoFrame{{40, 60}, {515, 386}};

struct Fixture {
  QTemporaryDir folder;
  QString photoPath;
  QByteArray photoBytes;
  Ref<Comic> comic;
  Page* page = nullptr;
  // A second page that holds only the photograph in its panel: what the anchors draw.
  Page* photoPage = nullptr;
  std::vector<Image*> images;
  std::vector<Rect> shapeFrames;

  Fixture() {
    registerModelClasses();
    // A 4000 x 3000 JPEG with some structure in it.
    QImage photo(4000, 3000, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(photo.scanLine(y));
      for (int x = 0; x < photo.width(); ++x) row[x] = qRgb(x * 255 / 4000, y * 255 / 3000, (x ^ y) & 0xff);
    }
    photoPath = folder.filePath(QStringLiteral("photo.jpg"));
    photo.save(photoPath, "JPEG", 85);
    QFile file(photoPath);
    file.open(QIODevice::ReadOnly);
    photoBytes = file.readAll();

    comic = Comic::createWithPageFormat(PageFormat::pageFormatWithName(QStringLiteral("A4")).get());
    comic->imageManager()->setWorkingImageDir(folder.filePath(QStringLiteral("Images")));
    auto addPage = [&] {
      Ref<Page> made = comic->newPage();
      comic->addPage(made.get());
      return made.get();
    };
    page = addPage();
    photoPage = addPage();
    Stylesheet* sheet = comic->stylesheet();
    StyleDef* shapeStyle = sheet->styleWithNameType(StyleNameDefault, QStringLiteral("Shape"));
    StyleDef* panelStyle = sheet->styleWithNameType(StyleNameDefault, QStringLiteral("Panel"));
    StyleDef* imageStyle = sheet->styleWithNameType(StyleNameDefault, QStringLiteral("Image"));

    for (Page* onto : {page, photoPage}) {
      auto panel = Panel::panelWithStyleSize(panelStyle, PhotoFrame.size);
      panel->moveToPoint({PhotoFrame.origin.x + PhotoFrame.size.width / 2, PhotoFrame.origin.y + PhotoFrame.size.height / 2});
      comic->addElementToAssembly(panel.get(), onto);
      auto image = Image::createWithSizeStyle(PhotoFrame.size, imageStyle);
      image->setCenter(panel->center());
      image->setImageHandle(comic->imageManager()->trackImageAtLocation(photoPath).get());
      comic->addElementToAssembly(image.get(), onto);
      image->setPanel(panel.get());
      images.push_back(image.get());
    }
    for (int i = 0; i < 18; ++i) {
      Rect frame{{40 + (i % 6) * 88.0, 480 + (i / 6) * 110.0}, {70, 80}};
      shapeFrames.push_back(frame);
      Ref<Element> e = i % 3 == 2 ? Ref<Element>(Panel::panelWithStyleSize(panelStyle, frame.size))
                                  : Ref<Element>(Shape::createWithSizeStyleType(frame.size, shapeStyle, i % 9));
      e->moveToPoint({frame.origin.x + 35, frame.origin.y + 40});
      if (i % 4 == 0) e->setValueForKey(Value(true), StyleShadowEnabled);
      comic->addElementToAssembly(e.get(), page);
    }
  }

  ExportDrawingContext context(double scale) const {
    ExportDrawingContext context;
    context.settings.scale = float(scale);
    context.settings.useCustomImageDPI = true;
    context.settings.customImageDPI = int(DPI);
    return context;
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

// The page drawn into a fresh A4 bitmap at 150 dpi.
void drawPageAt150dpi(Page& page, ExportDrawingContext& context) {
  const double scale = DPI / 72;
  auto bitmap = BitmapContext::create(int(PageWidth * scale), int(PageHeight * scale));
  bitmap->translateCTM(0, PageHeight * scale);
  bitmap->scaleCTM(scale, -scale);
  page.drawPageWithContext(*bitmap, context);
  benchmark::DoNotOptimize(bitmap->data());
}

// Nothing decoded stays: neither the decoded-image cache nor the pictures' copies.
void forgetDecodedPictures(Fixture& f) {
  for (Image* image : f.images) image->purge();
  ZVImageRep::clearImageRepCache();
}

void pageAt150dpi(benchmark::State& state, Page& page) {
  Fixture& f = fixture();
  ExportDrawingContext context = f.context(DPI / 72);
  drawPageAt150dpi(page, context);  // the picture decoded before timing
  for (auto _ : state) drawPageAt150dpi(page, context);
}

void pageAt150dpiFromScratch(benchmark::State& state, Page& page) {
  Fixture& f = fixture();
  ExportDrawingContext context = f.context(DPI / 72);
  for (auto _ : state) {
    state.PauseTiming();
    forgetDecodedPictures(f);
    state.ResumeTiming();
    drawPageAt150dpi(page, context);
  }
}

// The whole page, and the page with the photograph alone.
void BM_PageIntoA4BitmapAt150dpi(benchmark::State& state) { pageAt150dpi(state, *fixture().page); }
void BM_PageIntoA4BitmapAt150dpi_FromScratch(benchmark::State& state) { pageAt150dpiFromScratch(state, *fixture().page); }
void BM_PhotoPageIntoA4BitmapAt150dpi(benchmark::State& state) { pageAt150dpi(state, *fixture().photoPage); }
void BM_PhotoPageIntoA4BitmapAt150dpi_FromScratch(benchmark::State& state) {
  pageAt150dpiFromScratch(state, *fixture().photoPage);
}
BENCHMARK(BM_PageIntoA4BitmapAt150dpi)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageIntoA4BitmapAt150dpi_FromScratch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhotoPageIntoA4BitmapAt150dpi)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhotoPageIntoA4BitmapAt150dpi_FromScratch)->Unit(benchmark::kMillisecond);

// A white A4 page at 150 dpi with the picture's pixels drawn once, bilinear, into the
// photo frame.
void drawPictureOntoWhitePage(cairo_surface_t* picture, int width, int height) {
  const double scale = DPI / 72;
  cairo_surface_t* page = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(PageWidth * scale), int(PageHeight * scale));
  cairo_t* cr = cairo_create(page);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_scale(cr, scale, scale);
  cairo_rectangle(cr, PhotoFrame.origin.x, PhotoFrame.origin.y, PhotoFrame.size.width, PhotoFrame.size.height);
  cairo_clip(cr);
  cairo_translate(cr, PhotoFrame.origin.x, PhotoFrame.origin.y);
  cairo_scale(cr, PhotoFrame.size.width / width, PhotoFrame.size.height / height);
  cairo_set_source_surface(cr, picture, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(page);
  benchmark::DoNotOptimize(cairo_image_surface_get_data(page));
  cairo_surface_destroy(page);
}

// The anchor of the page with its picture decoded: the decoded picture drawn once.
void BM_PageIntoA4BitmapAt150dpi_CairoBilinearAnchor(benchmark::State& state) {
  Fixture& f = fixture();
  QImage decoded = QImage(f.photoPath).convertToFormat(QImage::Format_RGB32);
  cairo_surface_t* picture = cairo_image_surface_create_for_data(decoded.bits(), CAIRO_FORMAT_RGB24, decoded.width(),
                                                                 decoded.height(), int(decoded.bytesPerLine()));
  for (auto _ : state) drawPictureOntoWhitePage(picture, decoded.width(), decoded.height());
  cairo_surface_destroy(picture);
}
BENCHMARK(BM_PageIntoA4BitmapAt150dpi_CairoBilinearAnchor)->Unit(benchmark::kMillisecond);

// The anchor of the page from scratch: the file read, decoded by libjpeg reduced by the
// largest power of two that keeps the frame's pixels (as ours), and drawn once.
void BM_PageIntoA4BitmapAt150dpi_FromScratch_ReducedDecodeAnchor(benchmark::State& state) {
  Fixture& f = fixture();
  const double framePixels = PhotoFrame.size.width * DPI / 72;
  for (auto _ : state) {
    QFile file(f.photoPath);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    QImage pixels = libjpegDecode(bytes, framePixels);
    const int width = pixels.width(), height = pixels.height();
    cairo_surface_t* picture = cairo_image_surface_create_for_data(pixels.bits(), CAIRO_FORMAT_RGB24, width, height,
                                                                   int(pixels.bytesPerLine()));
    drawPictureOntoWhitePage(picture, width, height);
    cairo_surface_destroy(picture);
  }
}
BENCHMARK(BM_PageIntoA4BitmapAt150dpi_FromScratch_ReducedDecodeAnchor)->Unit(benchmark::kMillisecond);

void BM_PageIntoPDF(benchmark::State& state) {
  Fixture& f = fixture();
  ExportDrawingContext context = f.context(1);
  context.settings.useCustomImageDPI = false;
  for (auto _ : state) {
    auto pdf = PDFContext::createWithData({{0, 0}, {PageWidth, PageHeight}});
    pdf->beginPage();
    pdf->translateCTM(0, PageHeight);
    pdf->scaleCTM(1, -1);
    f.page->drawPageWithContext(*pdf, context);
    pdf->endPage();
    pdf->close();
    benchmark::DoNotOptimize(pdf->data().size());
  }
}
BENCHMARK(BM_PageIntoPDF)->Unit(benchmark::kMillisecond);

cairo_status_t appendToBytes(void* bytes, const unsigned char* data, unsigned int length) {
  static_cast<QByteArray*>(bytes)->append(reinterpret_cast<const char*>(data), qsizetype(length));
  return CAIRO_STATUS_SUCCESS;
}

// The floor: the same page with Cairo alone, the photograph passed through as its JPEG:
// a surface of the picture's size that carries the bytes and no pixels, as ours draws
// it, so nothing is decoded. The PDF is written into memory, as ours is.
void BM_PageIntoPDFCairoFloor(benchmark::State& state) {
  Fixture& f = fixture();
  const QSize size = QImageReader(f.photoPath).size();
  const cairo_rectangle_t extents{0, 0, double(size.width()), double(size.height())};
  for (auto _ : state) {
    QByteArray written;
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(appendToBytes, &written, PageWidth, PageHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_surface_t* photo = cairo_recording_surface_create(CAIRO_CONTENT_COLOR, &extents);
    cairo_surface_set_mime_data(photo, CAIRO_MIME_TYPE_JPEG, reinterpret_cast<const unsigned char*>(f.photoBytes.constData()),
                                (unsigned long)(f.photoBytes.size()), nullptr, nullptr);
    cairo_save(cr);
    cairo_rectangle(cr, PhotoFrame.origin.x, PhotoFrame.origin.y, PhotoFrame.size.width, PhotoFrame.size.height);
    cairo_clip(cr);
    cairo_translate(cr, PhotoFrame.origin.x, PhotoFrame.origin.y);
    cairo_scale(cr, PhotoFrame.size.width / extents.width, PhotoFrame.size.height / extents.height);
    cairo_set_source_surface(cr, photo, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_rectangle(cr, PhotoFrame.origin.x, PhotoFrame.origin.y, PhotoFrame.size.width, PhotoFrame.size.height);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    for (const Rect& r : f.shapeFrames) {
      cairo_rectangle(cr, r.origin.x, r.origin.y, r.size.width, r.size.height);
      cairo_set_source_rgb(cr, 0, 1, 0);
      cairo_fill_preserve(cr);
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_stroke(cr);
    }
    cairo_show_page(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    cairo_surface_destroy(photo);
    benchmark::DoNotOptimize(written.size());
  }
}
BENCHMARK(BM_PageIntoPDFCairoFloor)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
