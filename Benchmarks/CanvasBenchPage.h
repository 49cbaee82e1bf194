// The busy page of the canvas benchmarks, and their floor.
//
// The page: a photograph in a panel across its top and `elements` shapes in a grid
// below it, every fourth with a shadow. The floor: the part of the page the canvas shows
// painted from scratch at the canvas's scale, each element drawn straight into one
// bitmap of the visible area, with the answers the canvas's layers give the model.
#pragma once
#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <cmath>

#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Drawing/OffscreenDrawingContext.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Shape.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageManager.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/RectFunctions.h"

namespace vg::bench {

// The element counts and zooms (in percent) every canvas benchmark runs.
inline void canvasSizesAndZooms(benchmark::internal::Benchmark* b) {
  for (int elements : {30, 500, 2000})
    for (int zoom : {100, 175, 400}) b->Args({elements, zoom});
  b->ArgNames({"elements", "zoom"});
}

// A 2400 x 1800 photograph (a JPEG) in `folder`, tracked by the comic.
inline Ref<ImageHandle> benchPhoto(Comic& comic, const QString& folder) {
  const QString path = QDir(folder).filePath(QStringLiteral("photo.jpg"));
  if (!QImage(path).isNull()) return comic.imageManager()->trackImageAtLocation(path);
  QImage photo(2400, 1800, QImage::Format_RGB32);
  for (int y = 0; y < photo.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(photo.scanLine(y));
    for (int x = 0; x < photo.width(); ++x) row[x] = qRgb(x * 255 / 2400, y * 255 / 1800, (x ^ y) & 0xff);
  }
  photo.save(path, "JPEG", 85);
  return comic.imageManager()->trackImageAtLocation(path);
}

// The photograph in a panel across the page's top third, `elements` shapes in a grid
// over the rest.
inline void fillBusyPage(Comic& comic, Page& page, int elements, ImageHandle* photo) {
  Stylesheet* sheet = comic.stylesheet();
  StyleDef* shapeStyle = sheet->styleWithNameType(StyleNameDefault, QStringLiteral("Shape"));
  StyleDef* panelStyle = sheet->styleWithNameType(StyleNameDefault, QStringLiteral("Panel"));
  StyleDef* imageStyle = sheet->styleWithNameType(StyleNameDefault, QStringLiteral("Image"));
  const Rect frame = comic.pageRect();
  const Rect photoFrame{{frame.origin.x + 40, frame.origin.y + 40}, {frame.size.width - 80, frame.size.height / 3 - 50}};
  auto panel = Panel::panelWithStyleSize(panelStyle, photoFrame.size);
  panel->moveToPoint({photoFrame.origin.x + photoFrame.size.width / 2, photoFrame.origin.y + photoFrame.size.height / 2});
  comic.addElementToAssembly(panel.get(), &page);
  auto image = Image::createWithSizeStyle(photoFrame.size, imageStyle);
  image->setCenter(panel->center());
  image->setImageHandle(photo);
  comic.addElementToAssembly(image.get(), &page);
  image->setPanel(panel.get());
  const Rect grid{{frame.origin.x + 20, frame.origin.y + frame.size.height / 3},
                  {frame.size.width - 40, frame.size.height * 2 / 3 - 20}};
  const int columns = std::max(1, int(std::ceil(std::sqrt(elements * grid.size.width / grid.size.height))));
  const int rows = (elements + columns - 1) / columns;
  const double pitchX = grid.size.width / columns, pitchY = grid.size.height / std::max(rows, 1);
  for (int i = 0; i < elements; ++i) {
    Ref<Shape> shape = Shape::createWithSizeStyleType({pitchX * 0.7, pitchY * 0.7}, shapeStyle, i % 9);
    if (i % 4 == 0) shape->setValueForKey(Value(true), StyleShadowEnabled);
    comic.addElementToAssembly(shape.get(), &page);
    shape->moveToPoint({grid.origin.x + pitchX * (i % columns + 0.5), grid.origin.y + pitchY * (i / columns + 0.5)});
  }
}

// The answers the canvas's layers give the model, for a page drawn straight.
class FromScratchContext : public OffscreenDrawingContext {
 public:
  FromScratchContext(Page* page, float scale) : m_page(page), m_scale(scale) {}
  bool highQuality() const override { return false; }
  float scale() const override { return m_scale; }
  bool shouldEmitPictavo2Mask() const override { return false; }
  Page* currentPage() const override { return m_page; }
  bool shouldDrawMasterPage() const override { return true; }

 private:
  Page* m_page;
  float m_scale;
};

// Paints the page's area `visible` (page coordinates) at `scale` device pixels a point
// into a new bitmap, from nothing.
inline void paintVisiblePageFromScratch(Page& page, const Rect& visible, float scale) {
  const int width = int(std::ceil(visible.size.width * scale)), height = int(std::ceil(visible.size.height * scale));
  if (width < 1 || height < 1) return;
  Ref<BitmapContext> bitmap = BitmapContext::create(width, height);
  FromScratchContext context(&page, scale);
  // The bitmap grows upwards, the page downwards.
  bitmap->translateCTM(0, height);
  bitmap->scaleCTM(scale, -scale);
  bitmap->translateCTM(-visible.origin.x, -visible.origin.y);
  bitmap->clipToRect(visible);
  bitmap->setFillColor({1, 1, 1, 1});
  bitmap->fillRect(visible);
  page.drawBackgroundInRectWithContext(*bitmap, visible, context);
  page.drawElementsInRectWithContext(*bitmap, visible, context);
  page.drawForegroundInRectWithContext(*bitmap, visible, context);
  benchmark::DoNotOptimize(bitmap.get());
}

// Milliseconds a from-scratch paint of the visible page takes: the median of `runs`.
inline double fromScratchFloorMs(Page& page, const Rect& visible, float scale, int runs = 7) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer clock;
    clock.start();
    paintVisiblePageFromScratch(page, visible, scale);
    times.push_back(clock.nsecsElapsed() / 1e6);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace vg::bench
