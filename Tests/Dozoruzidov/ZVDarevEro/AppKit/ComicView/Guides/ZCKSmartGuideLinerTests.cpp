// Smart guides over a page of shapes: what a drag snaps to, in which order, what is
// recorded and redisplayed, the manual guides and what is drawn.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include "Dozoruzidov/ZVDarevEro/Model/ComicTestSupport.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Guides/ZCKSmartGridSnapper.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Guides/ZCKSmartGuideLiner.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/ViewSettings.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/BitmapImage.h"
#include "Platform/Graphics/Color.h"

namespace vg {
namespace {

// The liner's page and elements, and the rectangles it asks to redisplay.
struct LinerPage : ZCKSmartGuideLinerDataSource, ZCKSmartGuideLinerDelegate, CKSmartGridSnapperDelegate {
  Ref<Comic> comic = test::newLetterComic();
  Ref<Page> page = comic->newPage();
  std::vector<Ref<Shape>> shapes;
  bool offerPage = false;
  std::vector<Rect> dirtied;
  Ref<ZCKSmartGuideLiner> liner;

  explicit LinerPage(const std::vector<Rect>& rects = {}) {
    comic->addPage(page.get());
    for (const Rect& r : rects) {
      Ref<Shape> shape = test::makeShape({r.minX() + r.size.width / 2, r.minY() + r.size.height / 2}, r.size);
      page->addElement(shape.get());
      shape->setPage(page.get());
      shapes.push_back(shape);
    }
    liner = ZCKSmartGuideLiner::createWithViewSettings(settings());
    liner->setDataSource(this);
    liner->setDelegate(this);
  }
  ~LinerPage() override {
    liner->setDataSource(nullptr);
    liner->setDelegate(nullptr);
  }
  ViewSettings* settings() const { return comic->viewSettings(); }
  Page* pageForSmartGuideLiner(ZCKSmartGuideLiner*) const override { return offerPage ? page.get() : nullptr; }
  std::vector<Element*> unselectedElementsForSmartGuideLiner(ZCKSmartGuideLiner*) const override {
    std::vector<Element*> elements;
    for (const Ref<Shape>& shape : shapes) elements.push_back(shape.get());
    return elements;
  }
  void smartGuideLinerDidDirtyRect(ZCKSmartGuideLiner*, const Rect& rect) override { dirtied.push_back(rect); }
  Page* pageForSmartGridSnapper(ZCKSmartGridSnapper*) const override { return page.get(); }
  bool smartGridSnapperShouldCenterGridOnPage(ZCKSmartGridSnapper*) const override { return false; }
};

// Which records a snap left shown, as letters: P page, E element, D distance; y then x.
std::string shown(const ZCKSmartGuideLiner& liner) {
  const ZCKSmartGuideRecords& g = liner.guides();
  std::string s;
  s += g.showPageVerticalGuide ? "P" : g.showElementVerticalGuide ? "E" : g.showVerticalDistanceGuide ? "D" : "-";
  s += g.showPageHorizontalGuide ? "P" : g.showElementHorizontalGuide ? "E" : g.showHorizontalDistanceGuide ? "D" : "-";
  return s;
}

TEST(ZCKSmartGuideLiner, RectangleDragsSnapToTheFirstCloseMatchPerAxis) {
  struct Case {
    const char* name;
    std::vector<Rect> elements;
    Rect dragged;
    Point delta;
    float zoom;
    Point snapped;
    const char* records;
  };
  const Rect a{{100, 100}, {50, 50}};
  const std::vector<Case> cases = {
      {"top edge to a neighbour's top", {a}, {{300, 140}, {40, 80}}, {0, -37}, 1, {0, -40}, "E-"},
      {"at zoom 2, 2.4 units snaps", {a}, {{300, 102.4}, {40, 80}}, {0, 0}, 2, {0, -2.4}, "E-"},
      {"at zoom 2, 2.5 units does not", {a}, {{300, 102.5}, {40, 80}}, {0, 0}, 2, {0, 0}, "--"},
      // B's centre is nearer, so B is asked first though A lines up more closely.
      {"the nearer element wins", {a, {{400, 102}, {50, 50}}}, {{300, 103}, {40, 40}}, {0, 0}, 1, {0, 4}, "E-"},
      {"left edges and the middle row", {a}, {{103, 118}, {60, 10}}, {0, 0}, 1, {-3, 2}, "EE"},
      // Gaps of 57 and 63 to the elements above and below: the middle moves by half.
      {"between two, by half the difference", {{{100, 0}, {40, 40}}, {{100, 200}, {40, 40}}},
       {{100, 97}, {40, 40}}, {0, 0}, 1, {0, 3}, "DE"},
      // Two stacked 20 apart, the dragged one 24 below them: it moves up all 4.
      {"below two stacked, by the whole difference", {{{100, 0}, {40, 40}}, {{100, 60}, {40, 40}}},
       {{100, 124}, {40, 40}}, {0, 0}, 1, {0, -4}, "DE"},
      {"below two stacked, 6 apart is out", {{{100, 0}, {40, 40}}, {{100, 60}, {40, 40}}},
       {{100, 126}, {40, 40}}, {0, 0}, 1, {0, 0}, "-E"},
      // The middles line up with C's, 1 apart, which ends the y search: the equal gaps
      // above and below (+3) are not tried.
      {"an element match ends the axis", {{{100, 0}, {40, 40}}, {{100, 200}, {40, 40}}, {{400, 96}, {40, 40}}},
       {{100, 97}, {40, 40}}, {0, 0}, 1, {0, -1}, "EE"},
      {"no elements", {}, {{100, 97}, {40, 40}}, {3, 4}, 1, {3, 4}, "--"},
  };
  for (const Case& c : cases) {
    LinerPage p(c.elements);
    p.settings()->setZoomLevel(c.zoom);
    const Point snapped = p.liner->guideDragOfRect(c.dragged, c.delta);
    EXPECT_NEAR(snapped.x, c.snapped.x, 1e-9) << c.name;
    EXPECT_NEAR(snapped.y, c.snapped.y, 1e-9) << c.name;
    EXPECT_EQ(shown(*p.liner), c.records) << c.name;
  }
}

TEST(ZCKSmartGuideLiner, ThePageBeatsItsMarginsWhichBeatTheManualGuidesWhichBeatElements) {
  LinerPage p(std::vector<Rect>{{{400, 301}, {40, 40}}});
  p.offerPage = true;
  const Rect frame = p.page->frame(), margins = p.page->marginRect();
  ASSERT_GT(margins.minY(), 12);
  ASSERT_GT(margins.minX(), 12);
  // Tall enough for its centre to be 1 off the page's and its top 2 off the page's top:
  // the centres are tried first.
  Point d = p.liner->guideDragOfRect({{200, 2}, {50, frame.size.height - 2}}, {0, 0});
  EXPECT_EQ(d.y, -1);
  EXPECT_EQ(shown(*p.liner), "P-");
  EXPECT_EQ(p.liner->guides().pageVerticalGuide, (Rect{{frame.minX(), frame.size.height / 2 - 0.25}, {frame.size.width, 0.5}}));
  // A top 2 below the top margin, 1 off a manual guide: the margin wins.
  p.settings()->addHorizontalGuide(margins.minY() + 3);
  d = p.liner->guideDragOfRect({{200, margins.minY() + 2}, {40, 40}}, {0, 0});
  EXPECT_EQ(d.y, -2);
  EXPECT_EQ(shown(*p.liner), "P-");
  // A top 3 above a manual guide and 1 above an element's: the guide wins, and draws
  // itself, so no record is kept.
  p.settings()->addHorizontalGuide(303);
  d = p.liner->guideDragOfRect({{200, 300}, {40, 40}}, {0, 0});
  EXPECT_EQ(d.y, 3);
  EXPECT_EQ(shown(*p.liner), "--");
  // Without the guides the element has it.
  p.settings()->clearManualGuides();
  d = p.liner->guideDragOfRect({{200, 300}, {40, 40}}, {0, 0});
  EXPECT_EQ(d.y, 1);
  EXPECT_EQ(shown(*p.liner), "E-");
  // The left margin, on x.
  d = p.liner->guideDragOfRect({{margins.minX() - 4, 500}, {40, 40}}, {0, 0});
  EXPECT_EQ(d.x, 4);
  EXPECT_EQ(p.liner->guides().pageHorizontalGuide,
            (Rect{{margins.minX() - 0.25, margins.minY()}, {0.5, margins.size.height}}));
}

TEST(ZCKSmartGuideLiner, PointsSnapOnTheAxesAskedAndNeverToSpacing) {
  struct Case {
    unsigned mask;
    Point snapped;
    const char* records;
  };
  for (const Case& c : std::vector<Case>{{1, {0, -2}, "E-"}, {2, {-3, 0}, "-E"}, {3, {-3, -2}, "EE"}, {0, {0, 0}, "--"}}) {
    LinerPage p({{{100, 100}, {50, 50}}, {{100, 300}, {50, 50}}});
    EXPECT_EQ(p.liner->guideDragOfPoint({103, 152}, {0, 0}, c.mask), c.snapped) << c.mask;
    EXPECT_EQ(shown(*p.liner), c.records) << c.mask;
  }
  // Halfway between two elements stacked 100 apart: no spacing for points.
  LinerPage p({{{100, 0}, {40, 40}}, {{100, 200}, {40, 40}}});
  EXPECT_EQ(p.liner->guideDragOfPoint({300, 118}, {0, 0}), (Point{0, 0}));
  EXPECT_EQ(shown(*p.liner), "--");
  // A point match records the line from the point to the far side of the element.
  LinerPage q(std::vector<Rect>{{{100, 100}, {50, 50}}});
  q.liner->guideDragOfPoint({300, 151}, {0, 0}, 1);
  EXPECT_EQ(q.liner->guides().elementVerticalGuide, (Rect{{100, 150}, {200, 0.5}}));
  // Its marks sit at the element's centre and at the point.
  EXPECT_EQ(q.liner->guides().rectVerticalCenters[0], 125);
  EXPECT_EQ(q.liner->guides().rectVerticalCenters[1], 300);
}

TEST(ZCKSmartGuideLiner, SnappingOffLeavesTheDeltaAndTheRecordsAlone) {
  LinerPage p(std::vector<Rect>{{{100, 100}, {50, 50}}});
  p.liner->guideDragOfRect({{300, 102}, {40, 80}}, {0, 0});
  ASSERT_EQ(shown(*p.liner), "E-");
  p.settings()->setSglEnabled(false);
  EXPECT_EQ(p.liner->guideDragOfRect({{300, 102}, {40, 40}}, {0, 1}), (Point{0, 1}));
  EXPECT_EQ(p.liner->guideDragOfPoint({103, 152}, {0, 1}), (Point{0, 1}));
  EXPECT_EQ(shown(*p.liner), "E-");
  EXPECT_FALSE(p.liner->hasAnythingToDraw());
  EXPECT_TRUE(RectIsNull(p.liner->extent()));
}

TEST(ZCKSmartGuideLiner, ClearingRedisplaysWhatEachShownGuideCovered) {
  LinerPage p({{{100, 0}, {40, 40}}, {{100, 200}, {40, 40}}});
  p.liner->guideDragOfRect({{100, 97}, {40, 40}}, {0, 0});
  ASSERT_EQ(shown(*p.liner), "DE");
  const ZCKSmartGuideRecords g = p.liner->guides();
  EXPECT_EQ(p.dirtied.size(), 2u);
  p.dirtied.clear();
  p.liner->clearGuideLines();
  EXPECT_EQ(shown(*p.liner), "--");
  ASSERT_EQ(p.dirtied.size(), 2u);
  EXPECT_EQ(p.dirtied[0], RectInset(g.elementHorizontalGuide, -1, 0));
  EXPECT_EQ(p.dirtied[1], g.verticalDistanceRedrawRect);
  p.dirtied.clear();
  p.liner->clearGuideLines();
  EXPECT_TRUE(p.dirtied.empty());
}

TEST(ZCKSmartGuideLiner, ManualGuidesAreHitWithinTwoScreenPointsUnlessLocked) {
  LinerPage p;
  ViewSettings* s = p.settings();
  s->addHorizontalGuide(100);
  s->addHorizontalGuide(102);
  s->addVerticalGuide(50);
  s->setZoomLevel(0.5f);
  size_t index = 99;
  EXPECT_TRUE(p.liner->pointOnHorizontalGuide({0, 103.9}, &index));
  EXPECT_EQ(index, 0u);  // both within reach: the first stored
  EXPECT_TRUE(p.liner->pointOnHorizontalGuide({0, 105.9}, &index));
  EXPECT_EQ(index, 1u);
  EXPECT_FALSE(p.liner->pointOnHorizontalGuide({0, 106}, &index));
  EXPECT_EQ(index, 2u);
  EXPECT_TRUE(p.liner->pointOnVerticalGuide({46.1, 0}, &index));
  EXPECT_FALSE(p.liner->pointOnVerticalGuide({46, 0}, &index));
  EXPECT_TRUE(p.liner->pointOnGuideLine({50, 300}));
  s->setManualGuidesLocked(true);
  EXPECT_FALSE(p.liner->pointOnGuideLine({50, 300}));
  EXPECT_TRUE(p.liner->pointOnVerticalGuide({50, 300}, &index));
  // Moving a guide changes the settings; an index past the end changes nothing.
  p.liner->setHorizontalGuide(1, {7, 250.25});
  p.liner->setVerticalGuide(0, {60.5, 7});
  p.liner->setVerticalGuide(5, {1, 1});
  EXPECT_EQ(s->horizontalGuides(), (std::vector<double>{100, 250.25}));
  EXPECT_EQ(s->verticalGuides(), (std::vector<double>{60.5}));
}

TEST(ZCKSmartGuideLiner, GridSnapsThePagePointsAfterTheGuides) {
  LinerPage p;
  Ref<ZCKSmartGridSnapper> snapper = ZCKSmartGridSnapper::createWithViewSettings(p.settings());
  snapper->setDelegate(&p);
  EXPECT_EQ(snapper->guideDragOfPoint({26.9, 27.1}, {0, 0}), (Point{0, 0}));
  p.settings()->setSnapToGrid(true);
  const Point d = snapper->guideDragOfPoint({26.9, 27.1}, {0, 0});
  EXPECT_NEAR(d.x, -8.9, 1e-9);
  EXPECT_NEAR(d.y, 8.9, 1e-9);
  EXPECT_EQ(snapper->guideDragOfRect({{3, 3}, {15, 15}}, {0.4, 0.4}).x, 0);
  EXPECT_EQ(snapper->guideDragOfPoint({0, 0}, {9, 11}, {1, 1}), (Point{18, 18}));
  // A spacing a document may hold snaps nothing.
  p.settings()->setMinorGridSteps(0);
  EXPECT_EQ(snapper->guideDragOfRect({{3, 3}, {15, 15}}, {0.4, 0.4}), (Point{0.4, 0.4}));
}

// Drawing.

QImage render(LinerPage& p, const std::function<void(GraphicsContext&)>& draw) {
  const Size size = p.comic->pageRect().size;
  Ref<BitmapContext> bitmap = BitmapContext::create(int(size.width), int(size.height));
  bitmap->setFillColor({1, 1, 1, 1});
  bitmap->fillRect({{0, 0}, size});
  bitmap->translateCTM(0, bitmap->height());
  bitmap->scaleCTM(1, -1);
  draw(*bitmap);
  Ref<BitmapImage> image = bitmap->takeImage();
  return image->image().copy();
}

void keep(const QImage& image, const char* name) {
  if (const QByteArray dir = qgetenv("VG_KEEP_RENDERS"); !dir.isEmpty())
    image.save(QDir(QString::fromUtf8(dir)).filePath(QString::fromLatin1(name)));
}

bool inked(const QImage& image, int x, int y) { return QColor(image.pixel(x, y)) != QColor(Qt::white); }
// Half-point lines cover pixels partly: a tint is enough.
bool cyanAt(const QImage& image, int x, int y) {
  const QColor c(image.pixel(x, y));
  return c.red() < 235 && c.green() > 240 && c.blue() > 240;
}

TEST(ZCKSmartGuideLiner, DrawsTheSnapsGuidesTheMarginsAndTheManualGuides) {
  LinerPage p({{{100, 0}, {40, 40}}, {{100, 200}, {40, 40}}});
  p.offerPage = true;
  // Between two stacked elements on y, their middle column on x.
  p.liner->guideDragOfRect({{100, 97}, {40, 40}}, {0, 0});
  ASSERT_EQ(shown(*p.liner), "DE");
  // Nothing on the page has a trim; the safe area is inside the margins.
  const Rect safe = p.comic->safeRect();
  ASSERT_NE(safe, p.comic->pageRect());
  QImage image = render(p, [&](GraphicsContext& gc) { p.liner->drawGuideLines(gc); });
  keep(image, "liner-distance.png");
  // The dimension lines 25 right of the elements, from 40 to 97 and 137 to 200.
  EXPECT_TRUE(cyanAt(image, 165, 70));
  EXPECT_TRUE(cyanAt(image, 165, 170));
  EXPECT_FALSE(inked(image, 165, 120));
  // The element guide down the middle column is broken around its marks.
  const ZCKSmartGuideRecords& g = p.liner->guides();
  const int x = int(g.elementHorizontalGuide.minX()), c0 = int(g.rectHorizontalCenters[0]);
  EXPECT_EQ(x, 120);
  EXPECT_TRUE(cyanAt(image, x, c0));       // the mark
  EXPECT_FALSE(inked(image, x, c0 + 15));  // the gap after it
  EXPECT_TRUE(cyanAt(image, x, c0 + 30));  // the line again
  // The safe area's dashed outline, in purple.
  int purple = 0;
  for (int y = int(safe.minY()) + 20; y < int(safe.minY()) + 60; ++y) {
    const QColor c(image.pixel(int(safe.minX()), y));
    if (c.blue() > c.green() + 30 && c.red() > c.green()) ++purple;
  }
  EXPECT_GT(purple, 5);
  EXPECT_LT(purple, 38);  // dashed
  EXPECT_TRUE(RectContainsPoint(p.liner->extent(), {165, 70}));
  EXPECT_TRUE(p.liner->hasAnythingToDraw());

  // A trim draws crop marks from the page edge to 2 short of each trim corner.
  p.comic->setTrimMargins({9, 9});
  p.liner->clearGuideLines();
  image = render(p, [&](GraphicsContext& gc) { p.liner->drawGuideLines(gc); });
  keep(image, "liner-trim.png");
  EXPECT_TRUE(inked(image, 9, 3));
  EXPECT_TRUE(inked(image, 3, 9));
  EXPECT_FALSE(inked(image, 3, 3));
  // The dirty area wholly inside the trim and the safe area draws no margins.
  image = render(p, [&](GraphicsContext& gc) { p.liner->drawGuideLines(gc, RectInset(safe, 30, 30)); });
  EXPECT_FALSE(inked(image, 9, 3));

  // Manual guides across the page's frame, in purple, whatever the smart guides say.
  p.settings()->addHorizontalGuide(400);
  p.settings()->addVerticalGuide(250);
  p.settings()->setSglEnabled(false);
  image = render(p, [&](GraphicsContext& gc) {
    p.liner->drawGuideLines(gc);
    p.liner->drawManualGuidesOnPage(gc, p.page.get());
  });
  keep(image, "liner-manual.png");
  EXPECT_TRUE(inked(image, 20, 400));
  EXPECT_TRUE(inked(image, 250, 700));
  EXPECT_FALSE(inked(image, 9, 3));
  EXPECT_FALSE(inked(image, 165, 70));
}

TEST(ZCKSmartGuideLiner, TheColoursComeFromTheOwnerAndFallBackToCyan) {
  LinerPage p(std::vector<Rect>{{{100, 100}, {50, 50}}});
  EXPECT_TRUE(p.liner->guidelinesColor()->isEqual(ZCKSmartGuideLiner::cyanColor().get()));
  p.liner->setGuidelinesColor(Color::calibratedRGB(1, 0, 0).get());
  p.liner->guideDragOfRect({{300, 102}, {40, 80}}, {0, 0});
  const QImage image = render(p, [&](GraphicsContext& gc) { p.liner->drawGuideLines(gc); });
  const QColor c(image.pixel(95, 100));
  EXPECT_GT(c.red(), 200);
  EXPECT_LT(c.green(), 180);
  p.liner->setGuidelinesColor(nullptr);
  EXPECT_TRUE(p.liner->guidelinesColor()->isEqual(ZCKSmartGuideLiner::cyanColor().get()));
}

}  // namespace
}  // namespace vg
