// The canvas's rulers draw their markers from the marker images, tinted with the accent
// colour and standing with their origin on the marker's location.
#include "ComicWindowTestSupport.h"
#include "Dozoruzidov/ZVAppKit/Rulers/ZVRulerMarkerImages.h"

namespace vg {
namespace {

using test::ComicWindow;

TEST(ZCKComicRulerMarkers, MarkersShowTheirImagesInTheAccentColourAtTheirLocations) {
  ComicWindow w(1);
  ZVRulerView* ruler = w.controller->scrollView()->horizontalRulerView();
  ASSERT_TRUE(ruler);
  for (const char* name : {"RulerTabLeft", "RulerTabRight", "RulerTabCenter", "RulerTabDecimal", "RulerParaMargin", "RulerFirstParaLine"})
    EXPECT_NE(ZVRulerMarkerImage(QString::fromLatin1(name)), nullptr) << name;
  EXPECT_EQ(ZVRulerMarkerImage(QStringLiteral("../RulerTabLeft")), nullptr);
  EXPECT_EQ(ZVRulerMarkerImage(QStringLiteral("NoSuchMarker")), nullptr);

  // Canvas x of each marker; the canvas starts at the ruler's left.
  const double left = 100, right = 200, margin = 300;
  ruler->setMarkers({ZVRulerView::leftTabMarkerWithRulerView(ruler, left), ZVRulerView::rightTabMarkerWithRulerView(ruler, right),
                     ZVRulerView::leftMarginMarkerWithRulerView(ruler, margin)});
  const QImage shot = w.grab(QStringLiteral("ruler-markers.png"));
  const RGBAColor accent = controlAccentColor();
  const double ratio = w.window->backingScaleFactor();
  const double t = ZVRulerView::RuleThickness;
  // Whether the ruler point (canvas x + dx, y) shows the accent colour.
  auto tinted = [&](double canvasX, double dx, double y) {
    const double x = ruler->convertPointFromView({canvasX, 0}, w.controller->comicView()).x + dx;
    const Point pixel = PointApplyAffineTransform({x, y}, ruler->transformToWindowPixels());
    const QColor c = shot.pixelColor(int(std::floor(pixel.x * ratio)), int(std::floor(pixel.y * ratio)));
    return std::abs(c.redF() - accent.red) < 0.1 && std::abs(c.greenF() - accent.green) < 0.1 && std::abs(c.blueF() - accent.blue) < 0.1;
  };
  struct Probe {
    const char* what;
    double canvasX, dx, y;
    bool accent;
  };
  const Probe probes[] = {
      {"left tab stem", left, 0.5, t - 5, true},       {"left tab foot runs right", left, 3.5, t - 1, true},
      {"nothing left of a left tab", left, -3.5, t - 1, false},
      {"right tab stem", right, 0.5, t - 5, true},     {"right tab foot runs left", right, -3.5, t - 1, true},
      {"nothing right of a right tab", right, 3.5, t - 1, false},
      {"margin triangle tip", margin, 0, t - 1.5, true}, {"margin triangle top", margin, -3.5, t - 5.5, true},
      {"beside the margin tip", margin, -3.5, t - 1, false},
      {"above the markers", left, 0.5, 2, false},
  };
  for (const Probe& p : probes) EXPECT_EQ(tinted(p.canvasX, p.dx, p.y), p.accent) << p.what;
  ruler->setMarkers({});
}

}  // namespace
}  // namespace vg
