// The canvas follows its window: a new document zooms to fit shortly after it appears
// (one from a file keeps its zoom), and a resized window lays the canvas out again
// unless a tool is busy with the user's input.
#include "ComicWindowTestSupport.h"
#include "Dozoruzidov/ZVAppKit/ScrollViews/ZVScrollView.h"
#include "Platform/UI/Views/ClipView.h"

namespace vg {
namespace {

using test::ComicWindow;

TEST(ZCKComicViewLayout, ANewDocumentZoomsToFitAndOneFromAFileKeepsItsZoom) {
  for (bool untitled : {false, true}) {
    ComicWindow w(1, {400, 300});
    EXPECT_FLOAT_EQ(w.controller->comicView()->zoom(), 1.0f);
    w.controller->setUntitledDocument(untitled);
    w.controller->viewDidAppear();
    EXPECT_FLOAT_EQ(w.controller->comicView()->zoom(), 1.0f) << "not before the delay";
    QTest::qWait(300);
    const float zoom = w.controller->comicView()->zoom();
    if (!untitled) {
      EXPECT_FLOAT_EQ(zoom, 1.0f);
      continue;
    }
    // The whole page is in view.
    const Size page = w.comic.comic->pageRect().size;
    const Size clip = w.controller->clipView()->frame().size;
    EXPECT_LT(zoom, 1.0f);
    EXPECT_LE(page.width * zoom, clip.width + 1);
    EXPECT_LE(page.height * zoom, clip.height + 1);
    EXPECT_FLOAT_EQ(w.controller->settings()->zoomLevel(), zoom);
  }
}

TEST(ZCKComicViewLayout, AResizedWindowLaysTheCanvasOutAgainUnlessAToolIsBusy) {
  ComicWindow w(1, {500, 400});
  ClipView* clip = w.controller->clipView();
  const auto canvasFillsTheClip = [&] {
    const Size visible = clip->bounds().size;  // at zoom 1
    const Size canvas = w.controller->comicView()->bounds().size;
    return canvas.width >= std::floor(visible.width) && canvas.height >= std::floor(visible.height);
  };
  ASSERT_TRUE(canvasFillsTheClip());

  w.window->setContentSize({1100, 1300});
  QTest::qWait(20);
  EXPECT_GE(clip->frame().size.height, 1200);
  EXPECT_TRUE(canvasFillsTheClip());
  EXPECT_FALSE(w.controller->boundsNeedAdjustment());

  // During a drag the resize is only recorded; the next adjustment catches up.
  w.controller->setRespondingToUserInput(true);
  w.window->setContentSize({1500, 1600});
  QTest::qWait(20);
  EXPECT_TRUE(w.controller->boundsNeedAdjustment());
  EXPECT_FALSE(canvasFillsTheClip());
  w.controller->setRespondingToUserInput(false);
  w.controller->adjustBoundsIfNeeded();
  EXPECT_FALSE(w.controller->boundsNeedAdjustment());
  EXPECT_TRUE(canvasFillsTheClip());
}

}  // namespace
}  // namespace vg
