/*
 * Checks a brush made of coloured vector paths, from text to pixels. Path data and SVG files are
 * parsed into parallel lists of paths and colours, which are then measured, centred, copied and
 * transformed. The drawing tests make a bitmap the current graphics context, let the brush fill or
 * stroke in place or bent along a spine, and read pixels back after the scope ends. Parser
 * warnings are gathered by WarningCapture, which has to exist before the parse it watches.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "Dozoruzidov/ZVGraphics2DKit/PathTestSupport.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVAffineTransform.h"
#include "Dozoruzidov/ZVGraphics2DKit/Brushes/ZVVectorBrush.h"
#include "Platform/Foundation/UnifiedLog.h"
#include "Platform/Graphics/BitmapContext.h"
#include "TestSupport.h"

using namespace vg;
using namespace vg::test;

namespace {

// Gathers log texts while it lives, keeping what follows the first bar. The sink it registers
// points at this object and is set to null at the end, so a capture must not be moved or nested in
// another.
class WarningCapture {
 public:
  WarningCapture() {
    UnifiedLog::setCaptureSink([this](const LogEntry& e) {
      qsizetype bar = e.text.indexOf(QStringLiteral(" | "));
      m_messages.push_back(bar < 0 ? e.text : e.text.mid(bar + 3));
    });
  }
  ~WarningCapture() { UnifiedLog::setCaptureSink(nullptr); }
  const std::vector<QString>& messages() const { return m_messages; }

 private:
  std::vector<QString> m_messages;
};

Ref<ZVBezierPath> parse(const char* d) {
  Ref<ZVBezierPath> path = ZVBezierPath::bezierPath();
  ZVVectorBrush::appendPathData(*path, d);
  return path;
}

// Writes the text to brush.svg in the folder and loads it from there. Truncating lets one test
// call this repeatedly with the same folder, and the file is closed before loading so that
// buffered bytes have been written out.
Ref<ZVVectorBrush> brushFromText(const TemporaryFolder& folder, const char* svg) {
  QString file = folder.file(QStringLiteral("brush.svg"));
  QFile out(file);
  EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
  out.write(svg);
  out.close();
  return ZVVectorBrush::vectorBrushWithSVGFile(file);
}

void expectColor(const RGBAColor& c, double r, double g, double b, double a) {
  EXPECT_DOUBLE_EQ(c.red, r);
  EXPECT_DOUBLE_EQ(c.green, g);
  EXPECT_DOUBLE_EQ(c.blue, b);
  EXPECT_DOUBLE_EQ(c.alpha, a);
}

}  // namespace

TEST(ZVVectorBrush, PathDataCommands) {
  struct Case {
    const char* d;
    std::vector<El> elements;
  };
  // S and s mirror the previous control about the current point: (10, 10) about (10, 0) gives (10,
  // -10), and (15, 15) about (15, 10) gives (15, 5). H and V keep the other coordinate. After Z
  // the current point is back at the subpath's start, so m1 1 from (0.5, -15) lands on (1.5, -14).
  const std::vector<Case> cases = {
      {"M 0 0 L 10 0 L 10 10 Z", {M(0, 0), L(10, 0), L(10, 10), Z()}},
      {"m 1 1 l 2 0", {M(1, 1), L(3, 1)}},
      {"M0,0H5V7h-2v-3", {M(0, 0), L(5, 0), L(5, 7), L(3, 7), L(3, 4)}},
      {"M 0 0 C 0 10 10 10 10 0 S 20 -10 20 0",
       {M(0, 0), C({0, 10}, {10, 10}, {10, 0}), C({10, -10}, {20, -10}, {20, 0})}},
      // Relative curve and smooth curve: last control kept absolute.
      {"M 10 10 c 0 5 5 5 5 0 s 5 -5 5 0", {M(10, 10), C({10, 15}, {15, 15}, {15, 10}), C({15, 5}, {20, 5}, {20, 10})}},
      // Decimals, exponents, signs glued to the numbers, a run of commands.
      {"M.5-1.5e1L2E0,3Zm1 1", {M(0.5, -15), L(2, 3), Z(0.5, -15), M(1.5, -14)}},
      // A command without its numbers reads them as 0.
      {"M 4 4 L", {M(4, 4), L(0, 0)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.d);
    Ref<ZVBezierPath> path = parse(c.d);
    ASSERT_EQ(size_t(path->elementCount()), c.elements.size()) << path->description().toStdString();
    size_t i = 0;
    for (const El& e : c.elements) {
      Point pts[3];
      EXPECT_EQ(path->elementAtIndexAssociatedPoints(int64_t(i), pts), e.type) << "element " << i;
      // A close is compared by type alone, so the point given to Z in the table is not checked
      // here.
      if (e.type != ZVClosePathBezierPathElement) {
        EXPECT_EQ(pts[0], e.p0) << "element " << i;
        if (e.type == ZVCurveToBezierPathElement) {
          EXPECT_EQ(pts[1], e.p1) << "element " << i;
          EXPECT_EQ(pts[2], e.p2) << "element " << i;
        }
      }
      ++i;
    }
  }
}

TEST(ZVVectorBrush, ExtraNumbersAreReportedCharacterByCharacter) {
  WarningCapture log;
  // L takes one point; 20 0 is left over as the characters 2, 0 and 0, and the two zeros fold into
  // one warning.
  Ref<ZVBezierPath> path = parse("M0 0 L 10 0 20 0");
  expectElements(*path, {M(0, 0), L(10, 0)});
  // Repeated warnings of one read fold into one line with their count.
  std::vector<QString> expected = {QStringLiteral("Unexpected char '2' found"),
                                   QStringLiteral("Unexpected char '0' found (2 times)")};
  EXPECT_EQ(log.messages(), expected);
  // Unknown letters are skipped the same way.
  EXPECT_EQ(parse("M 1 1 Q 2 2")->elementCount(), 1);
  EXPECT_EQ(parse("")->elementCount(), 0);
}

TEST(ZVVectorBrush, Colors) {
  auto orange = ZVVectorBrush::deSerializeColor("#FF8000");
  ASSERT_TRUE(orange);
  expectColor(*orange, 1, 128 / 255.0, 0, 1);
  expectColor(*ZVVectorBrush::deSerializeColor("rgb(0,0,255)"), 0, 0, 1, 1);
  expectColor(*ZVVectorBrush::deSerializeColor("rgb( 10, 20,30)"), 10 / 255.0, 20 / 255.0, 30 / 255.0, 1);
  // Short hex is read as one number and not as a digit per channel: ff is 0x0000FF, which is blue.
  expectColor(*ZVVectorBrush::deSerializeColor("#ff"), 0, 0, 1, 1);
  // A bad colour gives an empty result in place of black. The rgb form needs three numbers parted
  // by commas.
  for (const char* bad : {"none", "", "#", "#zz", "rgb(1 2 3)", "red", "rgb(1,2)"}) {
    EXPECT_FALSE(ZVVectorBrush::deSerializeColor(bad)) << bad;
  }
  EXPECT_FALSE(ZVVectorBrush::deSerializeColor(nullptr));
}

TEST(ZVVectorBrush, ReadsTheSVGSubset) {
  TemporaryFolder folder;
  Ref<ZVVectorBrush> brush = brushFromText(folder, R"SVG(<?xml version="1.0"?>
<svg xmlns="http://www.w3.org/2000/svg">
  <path d="M 0 0 L 10 0 L 10 10 Z"/>
  <path fill="#FF0000" stroke="rgb(0,255,0)" opacity="0.5" fill-opacity="0.25" d="M 0 0 H 4"/>
  <path fill="none"/>
  <g fill="#0000FF" fill-opacity="0.3">
    <polyline points="0,0 5,5 10,0"/>
    <polygon fill="#00FF00" points="0 0, 5 5 10,0"/>
    <text>ignored</text>
    <g><path d="M 1 1 L 2 2"/></g>
  </g>
  <rect x="0" y="0" width="5" height="5"/>
  <polygon points="1,2 3"/>
</svg>)SVG");
  // Six remain because the path without data, the text and the rect add nothing. Order follows the
  // document, through nested groups, and colors()[i] belongs to paths()[i].
  ASSERT_EQ(brush->paths().size(), 6u);
  ASSERT_EQ(brush->colors().size(), 6u);
  expectElements(*brush->paths()[0], {M(0, 0), L(10, 0), L(10, 10), Z()});
  expectColor(brush->colors()[0], 0, 0, 0, 1);
  // fill, then stroke replace the colour; opacity sets alpha; fill-opacity is not read on a path.
  expectColor(brush->colors()[1], 0, 1, 0, 0.5);
  // The polyline takes the group's blue and its opacity, which is read as a float and so expected
  // as double(0.3f). It stays open, while the polygon after it is closed.
  expectElements(*brush->paths()[2], {M(0, 0), L(5, 5), L(10, 0)});
  expectColor(brush->colors()[2], 0, 0, 1, double(0.3f));
  expectElements(*brush->paths()[3], {M(0, 0), L(5, 5), L(10, 0), Z()});
  expectColor(brush->colors()[3], 0, 1, 0, 1);  // a colour attribute brings its own alpha
  // A nested group starts again from black.
  expectColor(brush->colors()[4], 0, 0, 0, 1);
  // A polygon with a dangling number keeps the pairs it has.
  expectElements(*brush->paths()[5], {M(1, 2), Z(1, 2)});

  EXPECT_EQ(brush->width(), 10.0f);
  EXPECT_EQ(brush->startOffset(), 0.0f);
}

TEST(ZVVectorBrush, UnreadableFilesGiveEmptyBrushes) {
  TemporaryFolder folder;
  EXPECT_TRUE(ZVVectorBrush::vectorBrushWithSVGFile(folder.file(QStringLiteral("missing.svg")))->paths().empty());
  // Text that breaks off inside a tag and a root other than svg both yield a brush with no paths.
  EXPECT_TRUE(brushFromText(folder, "<svg><path d=\"M 0 0")->paths().empty());
  EXPECT_TRUE(brushFromText(folder, "<notsvg><path d=\"M 0 0 L 1 1\"/></notsvg>")->paths().empty());
  Ref<ZVVectorBrush> empty = make<ZVVectorBrush>();
  EXPECT_TRUE(RectIsNull(empty->bounds()));
  empty->center();
  EXPECT_TRUE(RectIsNull(empty->bounds()));
}

TEST(ZVVectorBrush, BoundsCentreAndCopy) {
  Ref<ZVVectorBrush> brush = make<ZVVectorBrush>();
  brush->addPathWithColor(parse("M 10 20 L 30 20 L 30 28 Z").get(), {1, 0, 0, 1});
  brush->addPathWithColor(parse("M 40 22 L 50 26").get(), {0, 0, 1, 0.5});
  EXPECT_EQ(brush->bounds(), (Rect{{10, 20}, {40, 8}}));
  brush->center();
  // The box spans x 10 to 50 and y 20 to 28. Centring moves its left edge to x = 0 and its middle,
  // y = 24, to 0, so y then starts at -4.
  EXPECT_EQ(brush->bounds(), (Rect{{0, -4}, {40, 8}}));

  brush->setWidth(30);
  brush->setStartOffset(5);
  Ref<ZVVectorBrush> copy = brush->copyBrush();
  EXPECT_EQ(copy->width(), 10.0f);
  EXPECT_EQ(copy->startOffset(), 0.0f);
  ASSERT_EQ(copy->paths().size(), 2u);
  // The copy holds separate but equal paths, which is why scaling it below leaves the original's
  // bounds alone. Width 30 and offset 5 are not carried over.
  EXPECT_NE(copy->paths()[0].get(), brush->paths()[0].get());
  EXPECT_TRUE(copy->paths()[0]->isEqual(brush->paths()[0].get()));
  EXPECT_EQ(copy->colors()[1], (RGBAColor{0, 0, 1, 0.5}));

  Ref<ZVAffineTransform> scale = ZVAffineTransform::transform();
  scale->scaleBy(2);
  copy->transformUsingAffineTransform(scale.get());
  EXPECT_EQ(copy->bounds(), (Rect{{0, -8}, {80, 16}}));
  EXPECT_EQ(brush->bounds(), (Rect{{0, -4}, {40, 8}}));
}

TEST(ZVVectorBrush, DrawsInPlace) {
  Ref<ZVVectorBrush> brush = make<ZVVectorBrush>();
  brush->addPathWithColor(parse("M 0 0 H 10 V 10 H 0 Z").get(), {1, 0, 0, 1});
  brush->addPathWithColor(parse("M 20 0 H 30 V 10 H 20 Z").get(), {0, 0, 1, 0.5});

  Ref<BitmapContext> own = BitmapContext::create(40, 20);
  {
    CurrentGraphicsContextScope scope(own.get());
    brush->fill();
  }
  PremultipliedPixel red = own->pixelAt(5, 5);
  EXPECT_EQ(red.red, 255);
  EXPECT_EQ(red.alpha, 255);
  PremultipliedPixel halfBlue = own->pixelAt(25, 5);
  // Pixels are premultiplied, so blue at alpha 0.5 stores 0.5 × 255, about 128, in both channels.
  EXPECT_NEAR(halfBlue.blue, 128, 1);
  EXPECT_NEAR(halfBlue.alpha, 128, 1);
  EXPECT_EQ(own->pixelAt(15, 5).alpha, 0);

  // In one colour at each path's own alpha.
  Ref<BitmapContext> tinted = BitmapContext::create(40, 20);
  {
    CurrentGraphicsContextScope scope(tinted.get());
    brush->fillWithColor({0, 1, 0, 1});
  }
  EXPECT_EQ(tinted->pixelAt(5, 5).green, 255);
  // The tint has alpha 1, yet this path keeps its own 0.5.
  EXPECT_NEAR(tinted->pixelAt(25, 5).green, 128, 1);
  EXPECT_EQ(tinted->pixelAt(25, 5).red, 0);
  // The fill colour of the context is left as it was.
  EXPECT_EQ(tinted->fillColor(), (RGBAColor{0, 0, 0, 1}));

  // Strokes take the first colour's alpha.
  Ref<BitmapContext> stroked = BitmapContext::create(40, 20);
  {
    CurrentGraphicsContextScope scope(stroked.get());
    brush->strokeWithColor({0, 0, 0, 1});
  }
  EXPECT_EQ(stroked->pixelAt(5, 5).alpha, 0);
  EXPECT_GT(stroked->pixelAt(10, 5).alpha, 0);
}

TEST(ZVVectorBrush, DrawsAlongAPath) {
  // A black band 100 long and 2 across, bent along a straight line and a right angle.
  Ref<ZVVectorBrush> brush = make<ZVVectorBrush>();
  brush->addPathWithColor(parse("M 0 -1 H 100 V 1 H 0 Z").get(), {0, 0, 0, 0.5});
  // The art is 2 high, so a width of 6 triples it: about a spine at y = 20 it covers 17 to 23,
  // which takes in row 22 and leaves row 24 clear.
  brush->setWidth(6);
  Ref<ZVBezierPath> spine = ZVBezierPath::bezierPathWithLineFromTo({10, 20}, {110, 20});

  Ref<BitmapContext> bitmap = BitmapContext::create(120, 40);
  {
    CurrentGraphicsContextScope scope(bitmap.get());
    brush->fillPathWithColor(spine.get(), {1, 0, 0, 1});
  }
  // Red at the art's own alpha, 6 wide about the line, from its start to its end.
  EXPECT_NEAR(bitmap->pixelAt(60, 20).red, 128, 1);
  EXPECT_NEAR(bitmap->pixelAt(60, 20).alpha, 128, 1);
  EXPECT_NEAR(bitmap->pixelAt(15, 22).alpha, 128, 1);
  EXPECT_EQ(bitmap->pixelAt(60, 24).alpha, 0);
  EXPECT_EQ(bitmap->pixelAt(5, 20).alpha, 0);
  EXPECT_EQ(bitmap->pixelAt(115, 20).alpha, 0);

  // Along an L-shaped spine the band turns the corner.
  Ref<ZVBezierPath> corner = ZVBezierPath::bezierPath();
  corner->moveToPoint({10, 5});
  corner->lineToPoint({60, 5});
  corner->lineToPoint({60, 35});
  Ref<BitmapContext> bent = BitmapContext::create(120, 40);
  {
    CurrentGraphicsContextScope scope(bent.get());
    brush->fillPath(corner.get());
  }
  EXPECT_GT(bent->pixelAt(30, 5).alpha, 100);
  EXPECT_GT(bent->pixelAt(60, 25).alpha, 100);
  // The point (30, 25) lies inside the bend, away from both legs. The art is 100 long, so a band
  // that failed to turn would cover (90, 5).
  EXPECT_EQ(bent->pixelAt(30, 25).alpha, 0);
  EXPECT_EQ(bent->pixelAt(90, 5).alpha, 0);

  // No target, or no art: nothing is drawn.
  Ref<BitmapContext> none = BitmapContext::create(20, 20);
  {
    CurrentGraphicsContextScope scope(none.get());
    brush->fillPathWithColor(nullptr, {1, 0, 0, 1});
    make<ZVVectorBrush>()->fillPath(spine.get());
    brush->strokePath(nullptr);
  }
  EXPECT_EQ(none->pixelAt(10, 10).alpha, 0);
}
