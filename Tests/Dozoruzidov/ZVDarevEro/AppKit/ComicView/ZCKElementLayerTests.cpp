// The canvas draws a page through its element cache layers exactly as the headless
// imager draws it, and a change re-renders only the layers whose look changed.
#include <gtest/gtest.h>

#include "ComicCanvasTestSupport.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Layers/ZCKElementLayer.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/GroupElement.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Layers/ZCKElementLayerCache.h"

namespace vg {
namespace {

// Sums the absolute red, green and blue differences and leaves alpha out, so the range is 0 to
// 765. The limit of 6 used below lets two renders differ by two levels in each channel, as
// rounding and antialiasing may cause.
int colourDistance(QColor a, QColor b) {
  return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

TEST(ZCKElementLayer, ThePageMatchesTheHeadlessRenderAtEveryElementCentre) {
  struct Case {
    float zoom;
    double ratio;
  };
  // The cases raise the zoom or the device ratio one at a time, so the values printed with a
  // failure tell which factor broke the match.
  for (Case c : {Case{1, 1}, Case{2, 1}, Case{1, 2}}) {
    test::CanvasComic fixture;
    fixture.comic->viewSettings()->setZoomLevel(c.zoom);
    fixture.canvas.ratio = c.ratio;
    const QImage canvas = fixture.canvasRender();
    const QImage headless = fixture.imagerRender();
    // The same pixel is probed in both images, so a size mismatch has to end the test before any
    // probe is made.
    ASSERT_EQ(canvas.size(), headless.size()) << c.zoom << " " << c.ratio;
    if (!qEnvironmentVariableIsEmpty("VG_UI_GRAB_DIR"))
      canvas.save(qEnvironmentVariable("VG_UI_GRAB_DIR") + QStringLiteral("/canvas-%1-%2.png").arg(c.zoom).arg(c.ratio));
    const double s = fixture.controller->scale();
    for (const auto& shape : fixture.shapes) {
      const Point centre = shape->center();
      // Page coordinates become pixels through the controller's scale, cut to whole pixels: a
      // centre at (100, 120) with a scale of 2 is probed at (200, 240).
      const QPoint probe(int(centre.x * s), int(centre.y * s));
      const QColor drawn = canvas.pixelColor(probe), expected = headless.pixelColor(probe);
      EXPECT_LE(colourDistance(drawn, expected), 6) << c.zoom << " " << c.ratio << " at " << probe.x() << "," << probe.y();
      // Two blank renders would agree with each other, so the pixel must also show that something
      // was drawn.
      EXPECT_NE(drawn, QColor(Qt::white));
    }
    // A point on no element is white in both, and the element's edge lands in the same place.
    const QPoint blank(int(500 * s), int(700 * s));
    // Both images are held against white rather than against each other, since a stray mark common
    // to both would pass a comparison.
    EXPECT_EQ(canvas.pixelColor(blank), QColor(Qt::white));
    EXPECT_EQ(headless.pixelColor(blank), QColor(Qt::white));
    const Point corner = fixture.shapes[0]->extent().origin;
    // Two page units inside the corner lies near the edge, where a misplaced bitmap shows up even
    // though the middle of the shape would still be filled.
    const QPoint inside(int((corner.x + 2) * s), int((corner.y + 2) * s));
    EXPECT_LE(colourDistance(canvas.pixelColor(inside), headless.pixelColor(inside)), 6);
  }
}

TEST(ZCKElementLayer, AGroupsLayerDrawsItsMembersAsTheHeadlessRenderDoes) {
  test::CanvasComic fixture;
  // Shape 1 stays outside the group, so the loop below covers members drawn through the group as
  // well as an element drawn beside it.
  Ref<GroupElement> group = fixture.page->groupElements({fixture.shapes[0].get(), fixture.shapes[2].get()});
  ASSERT_TRUE(group);
  const QImage canvas = fixture.canvasRender();
  const QImage headless = fixture.imagerRender();
  ASSERT_EQ(canvas.size(), headless.size());
  if (!qEnvironmentVariableIsEmpty("VG_UI_GRAB_DIR")) canvas.save(qEnvironmentVariable("VG_UI_GRAB_DIR") + "/canvas-group.png");
  // With false as second argument the lookup returns null for an element without a cached layer
  // instead of making one, so a result here proves that the render above created it.
  ZCKElementLayer* layer = fixture.controller->layerForElement(group.get(), false);
  ASSERT_TRUE(layer);  // the group is drawn from its own cache
  const double s = fixture.controller->scale();
  for (const auto& shape : fixture.shapes) {
    const QPoint probe(int(shape->center().x * s), int(shape->center().y * s));
    EXPECT_NE(canvas.pixelColor(probe), QColor(Qt::white)) << probe.x() << "," << probe.y();
    EXPECT_LE(colourDistance(canvas.pixelColor(probe), headless.pixelColor(probe)), 6);
  }
}

TEST(ZCKElementLayer, AMoveReusesTheBitmapARestyleRerendersOnlyItsLayer) {
  test::CanvasComic fixture;
  // Fills the cache, so that the render counts below start from one per layer.
  fixture.canvasRender();
  std::vector<ZCKElementLayer*> layers;
  for (const auto& shape : fixture.shapes) {
    ZCKElementLayer* layer = fixture.controller->layerForElement(shape.get(), false);
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->renderCount(), 1);
    layers.push_back(layer);
  }

  ASSERT_EQ(fixture.shapes[0]->comic(), fixture.comic.get());
  fixture.group([&] { fixture.shapes[0]->setCenter({300, 500}); });
  const QImage moved = fixture.canvasRender();
  for (ZCKElementLayer* layer : layers) EXPECT_EQ(layer->renderCount(), 1);
  // Page coordinates serve directly as pixels here, which holds only while the scale is 1.
  EXPECT_NE(moved.pixelColor(300, 500), QColor(Qt::white));  // drawn at its new place
  EXPECT_EQ(moved.pixelColor(100, 120), QColor(Qt::white));  // and gone from the old one

  fixture.group([&] { fixture.shapes[2]->setValueForKey(Value(3.0), QStringLiteral("stroke_width")); });
  fixture.canvasRender();
  EXPECT_EQ(layers[0]->renderCount(), 1);
  EXPECT_EQ(layers[1]->renderCount(), 1);
  // The expected counts are 1, 1 and 2: the move added nothing, and the new stroke width cost one
  // rendering of the third shape's layer.
  EXPECT_EQ(layers[2]->renderCount(), 2);
}

// The cache holds what a frame draws whatever its budget; past the budget, the layers
// no frame drew for longest leave first, and forget their controller.
TEST(ZCKElementLayer, TheLayerCacheKeepsWhatAFrameDrawsAndDropsTheLeastRecentlyDrawnPastItsBudget) {
  test::CanvasComic fixture(12);
  ZCKNSBaseComicViewController& c = *fixture.controller;
  ZCKElementLayerCache* cache = c.elementLayers();
  // The target can be tiny because its pixels are never read; drawing serves to mark layers as
  // used in a frame.
  Ref<BitmapContext> scratch = BitmapContext::create(10, 10);
  // The begin and end calls bracket one frame, and the order of the indices is the order of
  // drawing, which later decides what leaves first.
  auto frame = [&](std::vector<size_t> drawn) {
    c.beginDrawingFrame();
    for (size_t i : drawn) c.drawElement(*scratch, *fixture.shapes[i]);
    c.endDrawingFrame();
  };
  auto bytesOf = [&](std::vector<size_t> shapes) {
    uint64_t total = 0;
    // The lookup does not create layers and its result is used unchecked, so pass only shapes that
    // are still cached.
    for (size_t i : shapes) total += c.layerForElement(fixture.shapes[i].get(), false)->cachedBytes();
    return total;
  };
  frame({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
  ASSERT_EQ(cache->count(), 12u);
  EXPECT_EQ(cache->bytes(), bytesOf({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  // A budget below what the frame drew drops none of it.
  cache->setBudgetBytes(bytesOf({0, 1}));
  EXPECT_EQ(cache->count(), 12u);
  // Lifts the bound again so that the next two frames change how recently layers were drawn
  // without dropping any.
  cache->setBudgetBytes(ZCKElementLayerCache::DefaultBudgetBytes);

  // Shapes 0 to 4 become more recent than 5 to 9, and the next frame puts 10 and 11 ahead of both.
  frame({0, 1, 2, 3, 4});
  frame({10, 11});
  // This reference keeps the layer alive after the cache lets go of it, so its controller can
  // still be asked for below.
  Ref<ZCKElementLayer> dropped(c.layerForElement(fixture.shapes[5].get(), false));
  // The sum is taken while the four layers are cached, and setting it trims at once. Shapes 0 to 4
  // shared a frame, yet 0, 1 and 2 leave before 3 and 4 because they were drawn earlier within it.
  cache->setBudgetBytes(bytesOf({3, 4, 10, 11}));
  // Shapes 5 to 9 were drawn longest ago, then 0, 1 and 2.
  for (size_t i = 0; i < 12; ++i)
    EXPECT_EQ(c.layerForElement(fixture.shapes[i].get(), false) != nullptr, i == 3 || i == 4 || i == 10 || i == 11) << i;
  EXPECT_EQ(dropped->comicViewController(), nullptr);
  // A zoom change keeps the bound: the layers out of view leave as the others grow.
  fixture.comic->viewSettings()->setZoomLevel(2);
  frame({10, 11});
  c.updateElementLayersCacheSizeForZoom(2);
  // Layers drawn by the last frame stay even past the budget, hence the larger of the two values.
  // Doubling the zoom gives a bitmap about four times the pixels, so two layers can outgrow a
  // budget that held four.
  EXPECT_LE(cache->bytes(), std::max(cache->budgetBytes(), bytesOf({10, 11})));
}

TEST(ZCKElementLayer, GeometryAlignsTheBitmapOnDevicePixels) {
  test::CanvasComic fixture(1);
  fixture.comic->viewSettings()->setZoomLevel(3);
  // At zoom 3 a device pixel is a third of a page unit, and this centre is chosen to fall off that
  // grid.
  fixture.shapes[0]->setCenter({100.2, 120.7});
  ZCKElementLayer* layer = fixture.controller->layerForElement(fixture.shapes[0].get());
  // The geometry has to be updated before the delta is read and before the content is rendered at
  // the resulting size.
  layer->updateLayerGeometry();
  const float unit = 1.0f / 3;
  const Rect extent = layer->currentStyledExtent();
  // The delta is the bitmap's origin in page units. Snapping to the pixel grid may shift it from
  // the styled extent's origin, but by less than one device pixel.
  EXPECT_LT(std::abs(layer->delta().x - extent.origin.x), unit);
  EXPECT_LT(std::abs(layer->delta().y - extent.origin.y), unit);
  // Distance in device pixels from the bitmap's origin to the element's. It must be whole: 2
  // passes, while 2.5 would put the element between pixels.
  const double offset = (fixture.shapes[0]->extent().origin.x - layer->delta().x) * 3;
  EXPECT_NEAR(offset, std::round(offset), 1e-3);
  layer->updateLayerContent();
  // Partial pixels round up so the far edge is not cut off: a width of 50.1 at zoom 3 is 150.3
  // pixels and needs 151.
  EXPECT_EQ(layer->layerPixelSize().width, std::ceil(float(extent.size.width * 3)));

  // An element of no extent gets no bitmap and draws nothing.
  auto empty = test::makeShape({10, 10}, {0, 0});
  auto emptyLayer = ZCKElementLayer::layerForElement(empty.get(), fixture.controller.get());
  EXPECT_FALSE(emptyLayer->isReady());
}

TEST(ZCKElementLayer, AZoomBeyondTheCanvasRangeSizesLayersAtTheRangesEnd) {
  // A document or a default may say anything; layers are sized within the canvas's range.
  for (const float zoom : {1e38f, std::numeric_limits<float>::infinity(), 1e-30f}) {
    SCOPED_TRACE(zoom);
    test::CanvasComic fixture(1);
    fixture.comic->viewSettings()->setZoomLevel(zoom);
    // The two huge zooms end at 4 and the tiny one at 0.25.
    const float expected = zoom > 1 ? 4.0f : 0.25f;
    EXPECT_EQ(fixture.controller->zoom(), expected);
    ZCKElementLayer* layer = fixture.controller->layerForElement(fixture.shapes[0].get());
    layer->updateLayerGeometry();
    layer->updateLayerContent();
    // An unclamped infinite zoom would carry through the multiplication into the pixel size.
    EXPECT_TRUE(std::isfinite(layer->layerPixelSize().width) && std::isfinite(layer->layerPixelSize().height));
    // Allows one pixel beyond the rounded width at zoom 4, so an extent 100 wide may take up to
    // 401 pixels.
    EXPECT_LE(layer->layerPixelSize().width, std::ceil(float(layer->currentStyledExtent().size.width) * 4) + 1);
  }
}

}  // namespace
}  // namespace vg

#include <QCoreApplication>
#include <cmath>
#include <limits>
#include <QFile>
#include <QTemporaryDir>

#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageManager.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Platform/Foundation/OperationQueue.h"
#include "Platform/Foundation/UnifiedLog.h"

namespace vg {
namespace {

TEST(ZCKElementLayer, APictureThatFailsToDecodeDrawsTheSubstituteAndLogsOnce) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("broken.jpg"));
  {
    // The inner scope closes the file, which writes its buffered bytes to disk before the image
    // manager is given the path.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArrayLiteral("\xff\xd8\xff\xe0 not really a picture"));
  }
  test::CanvasComic fixture(1);
  Comic* comic = fixture.comic.get();
  comic->imageManager()->setWorkingImageDir(folder.filePath(QStringLiteral("Images")));
  StyleDef* style = comic->stylesheet()->styleWithNameType(StyleNameDefault, QStringLiteral("Image"));
  auto image = Image::createWithSizeStyle({200, 150}, style);
  image->setCenter({300, 400});
  image->setImageHandle(comic->imageManager()->trackImageAtLocation(path).get());
  comic->addElementToAssembly(image.get(), fixture.page.get());

  std::vector<QString> messages;
  // The sink refers to the local message list, so it has to be removed before that list goes out
  // of scope.
  UnifiedLog::setCaptureSink([&](const LogEntry& e) { messages.push_back(e.text); });
  QImage shown;
  for (int frame = 0; frame < 4; ++frame) {
    // Marking the layer dirty makes the next frame render it again; a clean layer would reuse its
    // bitmap and the single log entry would prove nothing. In the first round there is no layer
    // yet.
    if (ZCKElementLayer* layer = fixture.controller->layerForElement(image.get(), false)) layer->setNeedsDisplay(true);
    shown = fixture.canvasRender();
    fixture.controller->imageProcessingQueue()->waitUntilAllOperationsAreFinished();
    // Runs what the finished background work posted to this thread, so it must come after the
    // wait.
    QCoreApplication::processEvents();
  }
  UnifiedLog::setCaptureSink(nullptr);
  const auto failures = std::count_if(messages.begin(), messages.end(), [](const QString& m) {
    return m.contains(QLatin1String("unable to load image for file"));
  });
  EXPECT_EQ(failures, 1);
  if (!qEnvironmentVariableIsEmpty("VG_UI_GRAB_DIR")) shown.save(qEnvironmentVariable("VG_UI_GRAB_DIR") + "/broken-picture.png");
  const QImage headless = fixture.imagerRender();
  // The picture is 200 by 150 around (300, 400), so it spans y from 325 to 475 and this probe lies
  // 15 below its top edge.
  EXPECT_NE(shown.pixelColor(300, 340), QColor(Qt::white));  // the substitute picture
  for (QPoint probe : {QPoint(300, 400), QPoint(250, 360)})
    EXPECT_LE(colourDistance(shown.pixelColor(probe), headless.pixelColor(probe)), 6) << probe.x() << "," << probe.y();
}

}  // namespace
}  // namespace vg

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Layers/ZCKImageElementLayer.h"

namespace vg {
namespace {

TEST(ZCKElementLayer, AnImageIsRenderedInTheBackgroundAndShownWhenItArrives) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("photo.png"));
  QImage photo(640, 480, QImage::Format_RGB32);
  // One flat colour survives scaling unchanged, so the quick and the final rendering can both be
  // compared with the exact value.
  photo.fill(QColor(30, 60, 200));
  ASSERT_TRUE(photo.save(path));
  test::CanvasComic fixture(1);
  Comic* comic = fixture.comic.get();
  comic->imageManager()->setWorkingImageDir(folder.filePath(QStringLiteral("Images")));
  StyleDef* style = comic->stylesheet()->styleWithNameType(StyleNameDefault, QStringLiteral("Image"));
  auto image = Image::createWithSizeStyle({320, 240}, style);
  image->setCenter({300, 400});
  image->setImageHandle(comic->imageManager()->trackImageAtLocation(path).get());
  comic->addElementToAssembly(image.get(), fixture.page.get());
  auto settle = [&] {
    // Waiting comes first, because a result posted after the events were processed would stay
    // undelivered.
    fixture.controller->imageProcessingQueue()->waitUntilAllOperationsAreFinished();
    QCoreApplication::processEvents();
  };

  // The first draw shows the quickly scaled picture and starts one background rendering.
  QImage shown = fixture.canvasRender();
  // The cast also gives null when no layer is cached, so the next check covers both its presence
  // and its type.
  auto* layer = dynamic_cast<ZCKImageElementLayer*>(fixture.controller->layerForElement(image.get(), false));
  ASSERT_TRUE(layer);
  EXPECT_EQ(layer->enqueuedCount(), 1);
  EXPECT_EQ(shown.pixelColor(300, 400), QColor(30, 60, 200));
  settle();
  EXPECT_TRUE(layer->needsDisplay());  // the delivered picture waits for the next draw
  EXPECT_TRUE(layer->cachedImageToUseWhenDrawingElement(image.get()));

  // Showing the delivery starts nothing new.
  shown = fixture.canvasRender();
  settle();
  EXPECT_EQ(layer->enqueuedCount(), 1);
  EXPECT_TRUE(layer->isClean());
  EXPECT_EQ(shown.pixelColor(300, 400), QColor(30, 60, 200));

  // A change of the picture's look renders it again, once.
  fixture.group([&] { image->setValueForKey(Value(2.0), QStringLiteral("stroke_width")); });
  // The style change marks the layer at once, before any frame is drawn.
  EXPECT_FALSE(layer->isClean());
  fixture.canvasRender();
  settle();
  // One rendering for the first draw and one for the new stroke width; the delivery in between
  // added none.
  EXPECT_EQ(layer->enqueuedCount(), 2);
}

}  // namespace
}  // namespace vg
