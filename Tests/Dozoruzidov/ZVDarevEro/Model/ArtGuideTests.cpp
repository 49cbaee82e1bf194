/*
 * Checks the art guides: grid, radial and perspective. Guides are written to an archive and read
 * back, perspective presets are applied through a type and a reset, and copies and hit tests are
 * compared with the guide they came from. Choosing a perspective type changes no angles by itself;
 * the preset values arrive with the reset, so the two calls belong together in that order.
 */
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVDarevEro/Model/Pages/ArtGuide.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"
#include "ModelTestSupport.h"

using namespace vg;
using namespace vg::test;

namespace {

TEST(ArtGuide, ArchivesEveryKindAndKeepsDefaultsForMissingKeys) {
  TemporaryFolder folder;
  auto grid = make<GridArtGuide>();
  grid->setCenter({10, 20});
  grid->setSize({30, 40});
  grid->setAngle(15);
  grid->setTag(7);
  grid->setLocked(true);
  grid->setMajorSpacing(10.1);
  grid->setMinorDivisions(5);
  auto perspective = make<PerspectiveArtGuide>();
  perspective->setType(2);
  // Loads the preset of type 2, which is where the xRot of 45 checked after reading comes from.
  perspective->reset();
  perspective->setOffset({3, 4});
  auto list = makeArray();
  list->push_back(Value(grid));
  list->push_back(Value(make<RadialArtGuide>()));
  list->push_back(Value(perspective));
  Value back = roundTrip(Value(list), folder);
  ASSERT_TRUE(back.array());
  ASSERT_EQ(back.array()->size(), 3u);
  auto* g = back.array()->at(0).as<GridArtGuide>();
  ASSERT_TRUE(g);
  // The frame is centred on the guide's centre: 10 - 30 / 2 = -5.
  EXPECT_EQ(g->frame().origin.x, -5);
  EXPECT_EQ(g->frame().size.height, 40);
  EXPECT_EQ(g->angle(), 15);
  EXPECT_EQ(g->tag(), 7);
  EXPECT_TRUE(g->locked());
  // The spacing comes back with float precision, so it equals 10.1f widened to double and not the
  // double 10.1.
  EXPECT_EQ(g->majorSpacing(), double(10.1f));
  EXPECT_EQ(g->minorDivisions(), 5);
  auto* r = back.array()->at(1).as<RadialArtGuide>();
  ASSERT_TRUE(r);
  // The focus was never set on this guide, so its invalid default point has to survive the
  // archive.
  EXPECT_FALSE(ZVPointIsValid(r->focus()));
  auto* p = back.array()->at(2).as<PerspectiveArtGuide>();
  ASSERT_TRUE(p);
  EXPECT_EQ(p->xRot(), 45);
  EXPECT_EQ(p->offset().y, 4);
  EXPECT_EQ(p->type(), 2);
}

TEST(ArtGuide, PerspectivePresets) {
  struct Case {
    int32_t type;
    float xRot, yRot, fov;
  };
  const Case cases[] = {{0, 0, 0, 53}, {1, 0, 45, 53}, {2, 45, 45, 53}, {3, -45, 45, 53}, {4, -144.7356f, 45, 0}};
  for (const Case& c : cases) {
    auto guide = make<PerspectiveArtGuide>();
    // A leftover rotation that no preset contains; the reset has to bring it back to 0.
    guide->setZRot(12);
    guide->setType(c.type);
    // Type 4 gives this check its force: its preset has a fov of 0, so seeing 53 here shows that
    // setType alone applied nothing.
    EXPECT_EQ(guide->fov(), 53) << "a new guide keeps its defaults until reset";
    guide->reset();
    EXPECT_NEAR(guide->xRot(), c.xRot, 1e-3) << c.type;
    EXPECT_EQ(guide->yRot(), c.yRot) << c.type;
    EXPECT_EQ(guide->zRot(), 0) << c.type;
    EXPECT_EQ(guide->fov(), c.fov) << c.type;
  }
}

TEST(ArtGuide, CopiesAreIndependentAndHitTestsIgnoreTheAngle) {
  auto radial = make<RadialArtGuide>();
  radial->setCenter({50, 50});
  radial->setSize({20, 10});
  radial->setAngle(90);
  radial->setFocus({1, 2});
  auto copy = dynamicCast<RadialArtGuide>(radial->copy());
  ASSERT_TRUE(copy);
  copy->setFocus({5, 5});
  copy->setCenter({0, 0});
  EXPECT_EQ(radial->focus().x, 1);
  EXPECT_EQ(radial->center().x, 50);
  EXPECT_EQ(copy->size().width, 20);
  // The unrotated frame runs from 40 to 60 across and from 45 to 55 down, so (59, 51) is in and
  // (51, 59) is out. If the angle of 90 were honoured, the two answers would swap.
  EXPECT_TRUE(radial->containsPoint({59, 51}));
  EXPECT_FALSE(radial->containsPoint({51, 59}));
  // The list starts with the perspective guide's own properties and ends with one that grid guides
  // have as well, so the order of the names is part of what is checked.
  EXPECT_EQ(PerspectiveArtGuide::undoableProperties().first(), QStringLiteral("xRot"));
  EXPECT_EQ(PerspectiveArtGuide::undoableProperties().last(), QStringLiteral("locked"));
}

}  // namespace
