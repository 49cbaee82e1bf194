// Smart guides in a real X server, driven by pointer and key events from a second X
// connection (XTest): a shape dragged near another's edge snaps to it and the guide shows
// on the canvas while the drag lasts; with Ctrl held the same drag does not snap; with
// the grid snapped to, the dragged shape's nearest corner lands on a grid line.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include "Application/ApplicationStartup.h"
#include "Application/Window/ZKAAppDelegate.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/View/ZCKComicView.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/PageFormat.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/ViewSettings.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Shape.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Graphics/AffineTransform.h"
#include "Platform/UI/Windows/Window.h"
#include "Support/AppInXServer.h"
#include "TestSupport.h"
// Last: Xlib's macros (None, Above, Below...) would break the headers above.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace vg {
namespace {

class SmartGuidesInXServer : public test::AppInXServer {
 protected:
  void SetUp() override {
    AppInXServer::SetUp();
    showFirstPageAtActualSize();
  }

  // The pointer goes through the points with the button down, 30 ms apart; before it
  // lets go, the window is grabbed as it shows the drag's last step.
  QImage dragGrabbingBeforeRelease(const std::vector<QPoint>& path) {
    QImage shown;
    drag(path, 150, [&] {
      canvas()->displayIfNeeded();
      shown = m_window->window()->widget()->grab().toImage();
    });
    return shown;
  }
  // Whether a guide-coloured pixel lies within two pixels of the page point, in a grab.
  bool guideNear(const QImage& shot, Point pagePoint) const {
    const QPoint at = m_window->window()->widget()->mapFromGlobal(onScreen(pagePoint));
    const double ratio = shot.devicePixelRatio();
    for (int dx = -2; dx <= 2; ++dx) {
      const QPoint p(int((at.x() + dx) * ratio), int(at.y() * ratio));
      if (!shot.rect().contains(p)) continue;
      const QColor c = shot.pixelColor(p);
      if (c.red() < 200 && c.green() > 200 && c.blue() > 200) return true;
    }
    return false;
  }
  void keep(const QImage& shot, const char* name) const {
    if (!qEnvironmentVariableIsEmpty("VG_UI_GRAB_DIR")) shot.save(qEnvironmentVariable("VG_UI_GRAB_DIR") + "/" + name);
  }
};

TEST_F(SmartGuidesInXServer, ADragNearAnEdgeSnapsAndShowsTheGuideAndCtrlSuspendsIt) {
  ASSERT_TRUE(comic()->viewSettings()->sglEnabled());
  Ref<Shape> anchor = addShape({{100, 100}, {40, 40}});
  Ref<Shape> dragged = addShape({{300, 300}, {40, 40}});
  // Grabbed at its middle and let go with its left edge 2 points right of the anchor's:
  // within the 5 screen points of the guides at 100%.
  const auto path = [this](Point from, double dx) {
    std::vector<QPoint> points;
    for (int i = 0; i <= 10; ++i) points.push_back(onScreen({from.x + dx * i / 10, from.y}));
    return points;
  };
  QImage during = dragGrabbingBeforeRelease(path(dragged->center(), -198));
  keep(during, "smart-guide-during-drag.png");
  EXPECT_DOUBLE_EQ(dragged->frame().minX(), 100);
  EXPECT_DOUBLE_EQ(dragged->frame().minY(), 300);
  // The middles lined up first (122 against 120): the guide ran down x = 120 between the
  // shapes while the drag lasted.
  EXPECT_TRUE(guideNear(during, {120.25, 220}));
  EXPECT_FALSE(guideNear(during, {200, 220}));
  // Let go, it is gone.
  canvas()->displayIfNeeded();
  const QImage after = m_window->window()->widget()->grab().toImage();
  keep(after, "smart-guide-after-drag.png");
  EXPECT_FALSE(guideNear(after, {120.25, 220}));

  // Back where it started, then the same drag with Ctrl held: no snapping, no guide.
  dragged->moveToPoint({320, 320});
  settle();
  m_input.key(XK_Control_L, true);
  QTest::qWait(50);
  during = dragGrabbingBeforeRelease(path(dragged->center(), -198));
  m_input.key(XK_Control_L, false);
  settle();
  keep(during, "smart-guide-ctrl-drag.png");
  EXPECT_DOUBLE_EQ(dragged->frame().minX(), 102);
  EXPECT_FALSE(guideNear(during, {120.25, 220}));
}

TEST_F(SmartGuidesInXServer, WithSnapToGridTheNearestCornerLandsOnTheGrid) {
  ViewSettings* settings = comic()->viewSettings();
  settings->setSglEnabled(false);
  settings->setSnapToGrid(true);
  ASSERT_EQ(settings->majorGridSpacing() / float(settings->minorGridSteps()), 18.0f);
  Ref<Shape> dragged = addShape({{300, 300}, {40, 40}});
  std::vector<QPoint> path;
  const Point from = dragged->center();
  for (int i = 0; i <= 10; ++i) path.push_back(onScreen({from.x - 191.0 * i / 10, from.y}));
  dragGrabbingBeforeRelease(path);
  // Let go with its left edge at 109 and its bottom at 340: the left edge goes 1 back to
  // 108 (6 × 18), the bottom 2 down to 342 (19 × 18); those are the smallest moves.
  EXPECT_DOUBLE_EQ(dragged->frame().minX(), 108);
  EXPECT_DOUBLE_EQ(dragged->frame().maxY(), 342);
}

}  // namespace
}  // namespace vg
