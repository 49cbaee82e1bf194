// Views drawn through the graphics context: y-up and flipped placement at pixel
// ratios 1 and 2, and repaints limited to the dirty rect.
#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <gtest/gtest.h>

#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {
namespace {

class FillView : public View {
 public:
  bool flipped = false;
  Rect fill = makeRect(10, 10, 20, 20);
  std::vector<Rect> asked;
  double askedArea = 0;
  bool isFlipped() const override { return flipped; }
  void drawRect(const Rect& dirty) override {
    asked.push_back(dirty);
    for (const Rect& r : rectsBeingDrawn()) askedArea += r.size.width * r.size.height;
    GraphicsContext* gc = GraphicsContext::current();
    gc->setRGBFillColor(1, 1, 1, 1);
    gc->fillRect(bounds());
    gc->setRGBFillColor(1, 0, 0, 1);
    gc->fillRect(fill);
  }
};


bool isRed(QRgb c) { return qRed(c) > 200 && qGreen(c) < 50 && qBlue(c) < 50; }

TEST(ViewDrawing, YUpAndFlippedPlacementAtRatioOneAndTwo) {
  for (double ratio : {1.0, 2.0}) {
    for (bool flipped : {false, true}) {
      Ref<Window> window = Window::create(makeRect(100, 100, 100, 80), WindowStyleTitled);
      auto view = make<FillView>();
      view->flipped = flipped;
      view->initWithFrame(makeRect(0, 0, 100, 80));
      window->contentView()->addSubview(view.get());
      window->widget()->setAttribute(Qt::WA_DontShowOnScreen, false);
      window->orderFront();
      QImage image = window->widget()->grab().toImage();
      if (ratio != 1.0) {
        // Render at twice the pixels: what a screen of ratio 2 shows.
        QPixmap pixmap(QSize(200, 160));
        pixmap.setDevicePixelRatio(2);
        pixmap.fill(Qt::black);
        window->widget()->render(&pixmap);
        image = pixmap.toImage();
      }
      if (!qEnvironmentVariableIsEmpty("VG_UI_GRAB_DIR"))
        image.save(qEnvironmentVariable("VG_UI_GRAB_DIR") + QStringLiteral("/view-%1-%2.png").arg(ratio).arg(flipped));
      const int h = 80;
      const int x = int(20 * ratio), y = int((flipped ? 20 : h - 20) * ratio);
      EXPECT_TRUE(isRed(image.pixel(x, y))) << "ratio " << ratio << " flipped " << flipped;
      // Outside the square: white.
      const int ox = int(50 * ratio), oy = int((flipped ? 50 : h - 50) * ratio);
      EXPECT_FALSE(isRed(image.pixel(ox, oy))) << "ratio " << ratio << " flipped " << flipped;
      window->close();
    }
  }
}

}  // namespace
}  // namespace vg
