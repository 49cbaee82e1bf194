// A page looks the same wherever it is drawn: on the canvas, in the thumbnail a save
// stores, in the picture of the pages strip and in an export.
#include <QImage>
#include <gtest/gtest.h>

#include "../../Model/DrawingTestSupport.h"
#include "ComicWindowTestSupport.h"
#include "Dozoruzidov/ZVDarevEro/Logic/Imaging/ZCKComicImager.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/DocumentLoading/PackageThumbnails.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/Exporting/ZCKExporter.h"

namespace vg {
namespace {

TEST(PageWalk, APageLooksTheSameWhereverItIsDrawn) {
  test::ComicWindow w(1, {700, 900});
  Comic* comic = w.comic.comic.get();
  Page* page = comic->pages()[0].get();
  // A pale cyan page under a magenta texture that multiplies: blue-violet where the page is bare.
  test::setFlatFill(*page, 0.5, 1, 1);
  page->setValueForKey(Value(true), StyleTextureEnabled);
  page->setValueForKey(Value(test::solidPicture(1, 0.5, 1)), StyleTextureImageHandle);
  page->setValueForKey(Value(1), StyleTextureBlendMode);  // multiply
  const Point bare{306, 600};

  struct Drawn {
    const char* where;
    QImage pixels;
    double scale;  // pixels per point
  };
  std::vector<Drawn> drawn;
  const QImage canvas = w.grab("page-walk-canvas.png");
  const QPoint onCanvas = w.windowPixel(bare, 0);
  drawn.push_back({"canvas", canvas.copy(onCanvas.x(), onCanvas.y(), 1, 1), 0});
  std::unique_ptr<ZCKPageSource> pages = makeComicPageSource(*comic);
  drawn.push_back({"export", QImage::fromData(renderPageData(*pages, 0, "png", 72, 1)), 1});
  Ref<BitmapImage> thumbnail = renderPageThumbnail(*page, 512);
  ASSERT_TRUE(thumbnail);
  drawn.push_back({"saved thumbnail", thumbnail->image(), 512.0 / 792});
  Ref<ZVImage> strip = ZCKComicImager().imageOfPageScaleTrim(page, 0.5, false);
  ASSERT_TRUE(strip);
  drawn.push_back({"pages strip", QImage::fromData(strip->PNGRepresentation()), 0.5});
  for (const Drawn& d : drawn) {
    SCOPED_TRACE(d.where);
    ASSERT_FALSE(d.pixels.isNull());
    const QColor at = d.scale == 0 ? d.pixels.pixelColor(0, 0)
                                   : d.pixels.pixelColor(int(bare.x * d.scale), int(bare.y * d.scale));
    EXPECT_NEAR(at.red(), 128, 3);
    EXPECT_NEAR(at.green(), 128, 3);
    EXPECT_NEAR(at.blue(), 255, 3);
  }
}

}  // namespace
}  // namespace vg
