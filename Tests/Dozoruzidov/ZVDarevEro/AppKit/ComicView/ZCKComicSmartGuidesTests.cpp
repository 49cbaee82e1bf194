// Smart guides on the canvas: the controller's liner snaps against the editing page's
// elements, the guide shows in the window where it lined up, and goes when cleared.
#include <gtest/gtest.h>

#include "ComicWindowTestSupport.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Guides/ZCKSmartGuideLiner.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/ViewSettings.h"
#include "Platform/Graphics/Color.h"

namespace vg {
namespace {

bool cyanish(const QColor& c) { return c.red() < 200 && c.green() > 200 && c.blue() > 200; }

TEST(ZCKComicSmartGuides, ASnapShowsItsGuideOnTheEditingPageUntilCleared) {
  test::ComicWindow w(1, {700, 700});
  w.controller->setEditingPage(w.comic.page.get());
  ZCKSmartGuideLiner* liner = w.controller->smartGuideLiner();
  ASSERT_NE(liner, nullptr);
  EXPECT_EQ(w.controller->smartGuideLinerForTool(nullptr), liner);
  EXPECT_EQ(liner->dataSource(), w.controller.get());
  const QPoint onLine = w.windowPixel({360.25, 250}, 0);
  ASSERT_FALSE(cyanish(w.grab(QStringLiteral("guides-before.png")).pixelColor(onLine)));

  // The third shape spans x 360 to 440: a rectangle whose left edge is 2 to its right
  // snaps back onto it, and a line runs down x = 360 past both.
  const Point d = liner->guideDragOfRect({{362, 300}, {40, 40}}, {0, 0});
  EXPECT_EQ(d, (Point{-2, 0}));
  QImage shot = w.grab(QStringLiteral("guides-snapped.png"));
  EXPECT_TRUE(cyanish(shot.pixelColor(onLine))) << shot.pixelColor(onLine).name().toStdString();
  EXPECT_FALSE(cyanish(shot.pixelColor(w.windowPixel({380, 250}, 0))));

  // Cleared, the canvas redraws where it was.
  liner->clearGuideLines();
  shot = w.grab(QStringLiteral("guides-cleared.png"));
  EXPECT_FALSE(cyanish(shot.pixelColor(onLine))) << shot.pixelColor(onLine).name().toStdString();

  // Hidden guides neither snap nor draw.
  w.comic.comic->viewSettings()->setShowAlignmentGuides(false);
  EXPECT_EQ(liner->guideDragOfRect({{362, 300}, {40, 40}}, {0, 0}), (Point{0, 0}));
}

TEST(ZCKComicSmartGuides, AHandedOverLinerServesTheControllerAndARevertMakesAFreshOne) {
  test::ComicWindow w;
  Ref<ZCKSmartGuideLiner> handed = ZCKSmartGuideLiner::createWithViewSettings(w.comic.comic->viewSettings());
  handed->setGuidelinesColor(Color::calibratedRGB(1, 0, 0).get());
  w.controller->setSmartGuideLiner(handed.get());
  EXPECT_EQ(w.controller->smartGuideLiner(), handed.get());
  EXPECT_EQ(handed->delegate(), w.controller.get());
  // Over other settings (another comic), it is replaced, keeping its colours.
  Ref<Comic> other = test::newLetterComic();
  Ref<ZCKSmartGuideLiner> stale = ZCKSmartGuideLiner::createWithViewSettings(other->viewSettings());
  stale->setGuidelinesColor(Color::calibratedRGB(1, 0, 0).get());
  w.controller->setSmartGuideLiner(stale.get());
  ZCKSmartGuideLiner* fresh = w.controller->smartGuideLiner();
  EXPECT_NE(fresh, stale.get());
  EXPECT_EQ(fresh->viewSettings(), w.comic.comic->viewSettings());
  EXPECT_TRUE(fresh->guidelinesColor()->isEqual(stale->guidelinesColor()));
  EXPECT_EQ(stale->dataSource(), nullptr);
}

}  // namespace
}  // namespace vg
