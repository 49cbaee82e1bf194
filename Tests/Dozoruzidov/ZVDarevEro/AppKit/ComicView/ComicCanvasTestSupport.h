// A comic of shapes on a letter page, a canvas stand-in with a chosen device pixel
// ratio, and renders of a page by the canvas's layers and by the headless imager.
#pragma once
#include <QImage>

#include "../../Model/ComicTestSupport.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKCanvasInterface.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKNSBaseComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/ViewSettings.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/Exporting/Imaging/ZCKPageImager.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/BitmapImage.h"

namespace vg::test {

struct CanvasStandIn : ZCKCanvasInterface {
  double ratio = 1;
  int redisplays = 0;
  double backingScaleFactor() const override { return ratio; }
  bool needsToDrawRect(const Rect&) const override { return true; }
  void setNeedsDisplayInRect(const Rect&) override { ++redisplays; }
  void setNeedsDisplay() override { ++redisplays; }
  Rect centerScanRect(const Rect& rect) const override { return rect; }
};

struct CanvasComic : ComicUndoWiring {
  Ref<Comic> comic = newLetterComic();
  Ref<Page> page = comic->newPage();
  std::vector<Ref<Shape>> shapes;
  CanvasStandIn canvas;
  Ref<ZCKNSBaseComicViewController> controller;

  explicit CanvasComic(int count = 3) {
    for (int i = 0; i < count; ++i) {
      Ref<Shape> shape = makeShape({100.0 + 150 * (i % 3), 120.0 + 200 * (i / 3)}, {80, 60});
      if (i == 1) shape->setAngle(30);
      page->addElement(shape.get());
      shape->setPage(page.get());
      shapes.push_back(shape);
    }
    comic->addPage(page.get());
    wire(comic.get());
    controller = ZCKNSBaseComicViewController::createWithComic(comic.get());
    controller->setCanvas(&canvas);
    controller->prepareForEditing();
  }

  // The page through the controller's layers at its current zoom and ratio.
  QImage canvasRender() {
    const double s = controller->scale();
    const Size size = comic->pageRect().size;
    Ref<BitmapContext> bitmap = BitmapContext::create(int(std::ceil(size.width * s)), int(std::ceil(size.height * s)));
    bitmap->translateCTM(0, bitmap->height());
    bitmap->scaleCTM(s, -s);
    controller->drawPage(*bitmap, page.get(), comic->pageRect());
    Ref<BitmapImage> image = bitmap->takeImage();
    return image->image().copy();
  }

  // The headless render at the same scale.
  QImage imagerRender() {
    const double s = controller->scale();
    const Size size = comic->pageRect().size;
    ZCKPageImager imager(comic->pageRect(), comic.get());
    imager.setIconRect(Rect{{0, 0}, {std::ceil(size.width * s), std::ceil(size.height * s)}});
    Ref<ZVImage> image = imager.iconForPage(page.get());
    return image ? QImage::fromData(image->PNGRepresentation()) : QImage();
  }
};

}  // namespace vg::test
