#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <cmath>

#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Dozoruzidov/ZVGraphics3DKit/Extrusion/ZV3DPathRenderer.h"
#include "Platform/Graphics/BitmapContext.h"

using namespace vg;

namespace {

Ref<ZVBezierPath> square(bool counterClockwise = true) {
  Ref<ZVBezierPath> p = ZVBezierPath::bezierPath();
  p->moveToPoint({0, 0});
  if (counterClockwise) {
    p->lineToPoint({100, 0});
    p->lineToPoint({100, 100});
    p->lineToPoint({0, 100});
  } else {
    p->lineToPoint({0, 100});
    p->lineToPoint({100, 100});
    p->lineToPoint({100, 0});
  }
  p->closePath();
  return p;
}

Ref<ZV3DPathRenderer> rendererFor(const Ref<ZVBezierPath>& path) {
  Ref<ZV3DPathRenderer> r = ZV3DPathRenderer::create();
  r->setPath(path);
  return r;
}

size_t lineCount(const ZV3DPathRenderer& r) {
  size_t n = 0;
  for (const auto& f : r.faces()) n += f->lines().size();
  return n;
}

}  // namespace

TEST(ZV3DPathRenderer, BoundsFollowTheExtrusion) {
  Ref<ZV3DPathRenderer> r = rendererFor(ZVBezierPath::bezierPathWithRect(makeRect(0, 0, 100, 100)));
  EXPECT_EQ(r->bounds(), makeRect(8, 8, 104, 104));  // moved by (10, 10), grown by 2
  r->setPerspective(1);  // the move shrinks by cos(0.2π)
  double moved = 10 * std::cos(M_PI * 0.2);
  EXPECT_NEAR(r->bounds().origin.x, moved - 2, 1e-5);
  EXPECT_NEAR(r->bounds().size.width, 104, 1e-9);
  EXPECT_EQ(ZV3DPathRenderer::create()->bounds(), makeRect(-2, -2, 4, 4));
}

TEST(ZV3DPathRenderer, SquareKeepsOnlyTheWallsFacingTheReader) {
  for (bool ccw : {true, false}) {
    Ref<ZV3DPathRenderer> r = rendererFor(square(ccw));
    r->_buildFaces();
    // Positive sums prev.y·x − y·prev.x: the counter-clockwise square (y up) counts −1.
    EXPECT_EQ(r->normalDirection(), ccw ? -1 : 1);
    // Of the four walls (three lines and the closing one) the two on the far side of
    // the (10, 10) extrusion are turned away.
    ASSERT_EQ(r->faces().size(), 2u) << ccw;
    for (const auto& f : r->faces()) {
      const ZVFlatQuad& q = f->quad();
      EXPECT_EQ(q.a.z, 0);
      EXPECT_EQ(q.c.z, 50);
      EXPECT_EQ(q.c.x, q.b.x + 10);
      EXPECT_EQ(q.c.y, q.b.y + 10);
      EXPECT_TRUE(q.a.x == 100 || q.a.y == 100);
    }
  }
}

TEST(ZV3DPathRenderer, ShadingAndPerspective) {
  Ref<ZV3DPathRenderer> r = rendererFor(square());
  r->_buildFaces();
  // Light angle 0 with normal direction −1 lights along (0, 1): the wall at y = 100,
  // normal (0, 5000, −1000), gets acos(0.98) / π of the red; the wall at x = 100 is at
  // right angles to it (half).
  std::vector<double> reds;
  for (const auto& f : r->faces()) {
    EXPECT_EQ(f->color()->component(1), 0);
    reds.push_back(f->color()->component(0));
  }
  std::sort(reds.begin(), reds.end());
  ASSERT_EQ(reds.size(), 2u);
  EXPECT_NEAR(reds[1], 0.5, 1e-6);
  EXPECT_NEAR(reds[0], std::acos(5000 / std::hypot(5000.0, 1000.0)) / M_PI, 1e-5);
  r->setUseShading(false);
  r->_buildFaces();
  for (const auto& f : r->faces()) EXPECT_EQ(f->color()->component(0), 1);

  // Perspective 1 shrinks the far end to the far centre.
  r->setPerspective(1);
  r->_buildFaces();
  for (const auto& f : r->faces()) {
    EXPECT_NEAR(f->quad().c.x, 60, 1e-4);
    EXPECT_NEAR(f->quad().d.y, 60, 1e-4);
  }
}

TEST(ZV3DPathRenderer, SettersRebuildOnlyOnChange) {
  Ref<ZV3DPathRenderer> r = rendererFor(square());
  Ref<BitmapContext> context = BitmapContext::create(10, 10);
  CurrentGraphicsContextScope scope(context.get());
  r->draw();
  ASSERT_TRUE(r->hasFaces());
  r->setDepth(0.5f);
  r->setShadingColor(Color::calibratedRGB(1, 0, 0));
  r->setPath(square());  // equal in value
  r->setShowEdges(true);
  EXPECT_TRUE(r->hasFaces());
  // Edges turned on after the build draw outlines but add no side lines.
  r->draw();
  EXPECT_EQ(lineCount(*r), 0u);
  r->setDepth(1);
  EXPECT_FALSE(r->hasFaces());
  EXPECT_EQ(r->normalDirection(), 0);
  r->draw();
  // Each visible wall gets the edge lines at its two square corners.
  EXPECT_EQ(lineCount(*r), 4u);
}

TEST(ZV3DPathRenderer, CurvesAreCutIntoShortPiecesAndSorted) {
  Ref<ZV3DPathRenderer> r = rendererFor(ZVBezierPath::bezierPathWithOvalInRect(makeRect(0, 0, 100, 100)));
  r->_buildFaces();
  ASSERT_GT(r->faces().size(), 25u);
  for (const auto& f : r->faces()) {
    const ZVFlatQuad& q = f->quad();
    EXPECT_LE(std::hypot(q.b.x - q.a.x, q.b.y - q.a.y), 5.0f);
  }
  // Painter's order: no face is painted before one that lies behind it.
  const auto& faces = r->faces();
  for (size_t i = 0; i < faces.size(); ++i)
    for (size_t j = i + 1; j < faces.size(); ++j)
      EXPECT_NE(ZV3DPathRenderer::relationOfFaceToFace(faces[j].get(), faces[i].get()) * r->normalDirection(), -1)
          << i << " " << j;
}

TEST(ZV3DPathRenderer, OrientationFollowsTheLargerClosedSubpath) {
  Ref<ZVBezierPath> p = square(true);
  Ref<ZVBezierPath> small = ZVBezierPath::bezierPath();
  small->moveToPoint({10, 10});
  small->lineToPoint({10, 20});
  small->lineToPoint({20, 20});
  small->closePath();
  p->appendBezierPath(small.get());
  EXPECT_EQ(ZV3DPathRenderer::orientationOfPath(p.get()), -1);
  Ref<ZVBezierPath> q = square(false);
  q->appendBezierPath(small.get());
  EXPECT_EQ(ZV3DPathRenderer::orientationOfPath(q.get()), 1);
}

TEST(ZV3DPathRenderer, DrawsAnExtrudedStar) {
  constexpr int Side = 200;
  Ref<BitmapContext> context = BitmapContext::create(Side, Side);
  CurrentGraphicsContextScope scope(context.get());
  context->setRGBFillColor(1, 1, 1, 1);
  context->fillRect(makeRect(0, 0, Side, Side));
  Ref<ZV3DPathRenderer> r = rendererFor(
      ZVBezierPath::bezierPathWithStarInRectOffsetCount(makeRect(30, 30, 120, 120), 40, 5));
  r->setDX(60);
  r->setDY(60);
  r->setShadingColor(Color::calibratedRGB(0.2, 0.4, 1));
  r->setColor(Color::calibratedRGB(1, 0.8, 0));
  r->setEdgesColor(Color::black());
  r->setShowEdges(true);
  r->setLightAngle(45);
  r->draw();
  QImage image(context->data(), Side, Side, context->bytesPerRow(), QImage::Format_ARGB32_Premultiplied);
  image.copy().save(QDir::temp().filePath(QStringLiteral("vignora-extruded-star.png")));  // for looking at
  PremultipliedPixel centre = context->pixelAt(90, 90);  // front fill
  EXPECT_GT(centre.red, 200);
  EXPECT_LT(centre.blue, 60);
  PremultipliedPixel corner = context->pixelAt(5, 5);  // untouched page
  EXPECT_EQ(corner.red, 255);
  EXPECT_EQ(corner.blue, 255);
  // Somewhere beyond the front outline along the extrusion the blue side walls show.
  bool wall = false;
  for (int d = 0; d < 30 && !wall; ++d) {
    PremultipliedPixel p = context->pixelAt(90 + 40 + d, 90 + 40 + d);
    wall = p.blue > p.red + 30;
  }
  EXPECT_TRUE(wall);
}

TEST(ZV3DPathRenderer, LongCurvesSplitAtTheSilhouette) {
  // Without shading curves are not halved; each long quarter arc is walked unit by unit
  // and cut where the wall turns from facing the reader to facing away.
  Ref<ZV3DPathRenderer> r = rendererFor(ZVBezierPath::bezierPathWithOvalInRect(makeRect(0, 0, 20000, 20000)));
  r->setUseShading(false);
  r->_buildFaces();
  size_t lines = 0;
  for (const auto& f : r->faces())
    for (const auto& line : f->lines()) {
      ++lines;
      EXPECT_NEAR(line->to().x - line->from().x, 10, 1e-3);
      EXPECT_NEAR(line->to().y - line->from().y, 10, 1e-3);
    }
  EXPECT_GT(lines, 0u);
  EXPECT_LT(r->faces().size(), 20u);

  // An outline thirty million units long is walked in a bounded number of samples.
  r->setPath(ZVBezierPath::bezierPathWithOvalInRect(makeRect(0, 0, 1e7, 1e7)));
  r->_buildFaces();
  EXPECT_FALSE(r->faces().empty());
}
