// Drawing a page of 20 elements (19 styled shapes and panels and one 12-megapixel
// photograph) into an A4 bitmap at 150 dpi and into a PDF. The PDF run prints its
// floor beside it: the same paths and one JPEG passthrough drawn with Cairo directly,
// in the same run. Goals: bitmap <= 60 ms after the picture is decoded; PDF <= 2x the floor.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QTemporaryDir>

#include <cairo-pdf.h>
#include <cairo.h>

#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/PageFormat.h"
#include "Dozoruzidov/ZVDarevEro/Model/Drawing/ExportDrawingContext.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Shape.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageManager.h"
#include "Dozoruzidov/ZVDarevEro/Model/ModelClasses.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/PDFContext.h"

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
    Ref<Page> made = comic->newPage();
    comic->addPage(made.get());
    page = made.get();
    Stylesheet* sheet = comic->stylesheet();
    StyleDef* shapeStyle = sheet->styleWithNameType(StyleNameDefault, QStringLiteral("Shape"));
    StyleDef* panelStyle = sheet->styleWithNameType(StyleNameDefault, QStringLiteral("Panel"));
    StyleDef* imageStyle = sheet->styleWithNameType(StyleNameDefault, QStringLiteral("Image"));

    auto panel = Panel::panelWithStyleSize(panelStyle, PhotoFrame.size);
    panel->moveToPoint({PhotoFrame.origin.x + PhotoFrame.size.width / 2, PhotoFrame.origin.y + PhotoFrame.size.height / 2});
    comic->addElementToAssembly(panel.get(), page);
    auto image = Image::createWithSizeStyle(PhotoFrame.size, imageStyle);
    image->setCenter(panel->center());
    image->setImageHandle(comic->imageManager()->trackImageAtLocation(photoPath).get());
    comic->addElementToAssembly(image.get(), page);
    image->setPanel(panel.get());
    for (int i = 0; i < 18; ++i) {
      Rect frame{{40 + (i % 6) * 88.0, 480 + (i / 6) * 110.0}, {70, 80}};
      shapeFrames.push_back(frame);
      Ref<Element> e = i % 3 == 2 ? Ref<Element>(Panel::panelWithStyleSize(panelStyle, frame.size))
                                  : Ref<Element>(Shape::createWithSizeStyleType(frame.size, shapeStyle, i % 9));
      e->moveToPoint({frame.origin.x + 35, frame.origin.y + 40});
      if (i % 4 == 0) e->setValueForKey(Value(true), StyleShadowEnabled);
      comic->addElementToAssembly(e.get(), page);
    }
    // Decoded once before timing.
    image->image()->CGImage();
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

void BM_PageIntoA4BitmapAt150dpi(benchmark::State& state) {
  Fixture& f = fixture();
  double scale = DPI / 72;
  ExportDrawingContext context = f.context(scale);
  for (auto _ : state) {
    auto bitmap = BitmapContext::create(int(PageWidth * scale), int(PageHeight * scale));
    bitmap->translateCTM(0, PageHeight * scale);
    bitmap->scaleCTM(scale, -scale);
    f.page->drawPageWithContext(*bitmap, context);
    benchmark::DoNotOptimize(bitmap->data());
  }
  state.counters["goal_ms"] = 60;
}
BENCHMARK(BM_PageIntoA4BitmapAt150dpi)->Unit(benchmark::kMillisecond);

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

cairo_status_t discard(void*, const unsigned char*, unsigned int) { return CAIRO_STATUS_SUCCESS; }

// The floor: the same page drawn with Cairo alone, the photograph passed through as JPEG.
void BM_PageIntoPDFCairoFloor(benchmark::State& state) {
  Fixture& f = fixture();
  QImage decoded(f.photoPath);
  QImage argb = decoded.convertToFormat(QImage::Format_RGB32);
  for (auto _ : state) {
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(discard, nullptr, PageWidth, PageHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_surface_t* photo = cairo_image_surface_create_for_data(const_cast<uchar*>(argb.constBits()), CAIRO_FORMAT_RGB24,
                                                                 argb.width(), argb.height(), int(argb.bytesPerLine()));
    auto* copy = new QByteArray(f.photoBytes);
    cairo_surface_set_mime_data(photo, CAIRO_MIME_TYPE_JPEG, reinterpret_cast<const unsigned char*>(copy->constData()),
                                copy->size(), [](void* data) { delete static_cast<QByteArray*>(data); }, copy);
    cairo_save(cr);
    cairo_rectangle(cr, PhotoFrame.origin.x, PhotoFrame.origin.y, PhotoFrame.size.width, PhotoFrame.size.height);
    cairo_clip(cr);
    cairo_translate(cr, PhotoFrame.origin.x, PhotoFrame.origin.y);
    cairo_scale(cr, PhotoFrame.size.width / argb.width(), PhotoFrame.size.height / argb.height());
    cairo_set_source_surface(cr, photo, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(photo);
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
  }
}
BENCHMARK(BM_PageIntoPDFCairoFloor)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
