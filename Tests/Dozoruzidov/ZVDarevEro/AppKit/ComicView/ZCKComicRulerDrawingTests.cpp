// The canvas's rulers as drawn: the ticks between labels shorten when the widest label
// needs the room, labels stay on their page, a ruler below other views draws a line
// along its top, and a text view's paragraph shows its margin and tab markers.
#include <QTest>
#include <gtest/gtest.h>

#include "ComicWindowTestSupport.h"
#include "Dozoruzidov/ZVAppKit/Rulers/ZVRulerView.h"
#include "Dozoruzidov/ZVAppKit/ScrollViews/ZVScrollView.h"
#include "Platform/Text/ParagraphStyle.h"
#include "Platform/Text/TextTab.h"

namespace vg {
namespace {

using test::ComicWindow;

TEST(ZCKComicRulerDrawing, TickLengthsFollowTheWidestLabelAndLabelsStayOnTheirPage) {
  ComicWindow w(2);
  ZVRulerView* ruler = w.controller->scrollView()->horizontalRulerView();
  ASSERT_TRUE(ruler);
  ruler->setMeasurementUnits(QStringLiteral("Inches"));
  // An inch is 36 screen points: labels every 2 inches, half inches 18 apart.
  w.controller->comicView()->setZoom(0.5f);
  std::vector<ZVRulerView::Mark> marks;
  std::vector<ZVRulerView::Label> labels;
  ruler->layoutHashMarks(-1e6, 1e6, marks, labels);
  ASSERT_GE(labels.size(), 3u);
  EXPECT_EQ(labels[1].text, QStringLiteral("2"));
  // The widest label is measured as drawn: a digit or two of the 9-point font.
  const float widest = ruler->largestLabelLength();
  EXPECT_GT(widest, 3);
  EXPECT_LE(widest, 14.5);
  const double corner = ruler->convertPointFromView({0, 0}, w.controller->comicView()).x;
  auto lengthAt = [&](double inches) {
    const int at = int(corner + inches * 36);
    for (const auto& m : marks)
      if (m.offset == at) return m.length;
    return 0;
  };
  EXPECT_EQ(lengthAt(1), 8);    // whole inches: more room than the widest label
  EXPECT_EQ(lengthAt(0.5), 7);  // half inches: the widest label fits in 18 points
  EXPECT_EQ(lengthAt(0.25), 6);  // quarter inches, 9 points apart: one shorter
  EXPECT_FLOAT_EQ(ruler->snapInterval(), 18);
  // Every label is clipped to its own page's stretch of the ruler.
  const double pagePx = w.controller->pageSizeInPoints().width * 0.5;
  for (const auto& label : labels) {
    EXPECT_GE(label.position, label.pageStart - 0.01);
    EXPECT_LT(label.position, label.pageStart + label.pageLength);
    EXPECT_DOUBLE_EQ(label.pageLength, pagePx);
  }
  w.grab(QStringLiteral("rulers-half-zoom.png"));
}

TEST(ZCKComicRulerDrawing, ARulerBelowOtherViewsDrawsALineAlongItsTop) {
  ComicWindow w(1, {600, 400});
  ZVRulerView* ruler = w.controller->scrollView()->horizontalRulerView();
  EXPECT_FALSE(ruler->drawsTopSeparator());
  // Leave 40 points of the window's content above the scroll view.
  ZVScrollView* scroll = w.controller->scrollView();
  scroll->setFrame({{0, 0}, {600, 360}});
  EXPECT_TRUE(ruler->drawsTopSeparator());
  const QImage shot = w.grab(QStringLiteral("ruler-top-separator.png"));
  const double ratio = w.window->backingScaleFactor();
  const Point top = ruler->convertPointToView({300, 0.5}, nullptr);
  const QColor line = shot.pixelColor(int(top.x * ratio), int((400 - top.y) * ratio));
  const Point below = ruler->convertPointToView({300, 4}, nullptr);
  const QColor plain = shot.pixelColor(int(below.x * ratio), int((400 - below.y) * ratio));
  EXPECT_LT(line.lightness(), plain.lightness() - 20) << line.name().toStdString() << plain.name().toStdString();
}

TEST(ZCKComicRulerDrawing, AParagraphShowsItsMarginsAndOnlyItsOwnTabStops) {
  ComicWindow w(1);
  ZVRulerView* ruler = w.controller->scrollView()->horizontalRulerView();
  Ref<ParagraphStyle> defaults = ParagraphStyle::defaultParagraphStyle();
  auto style = Ref<MutableParagraphStyle>(static_cast<MutableParagraphStyle*>(defaults->mutableCopy().get()));
  style->setHeadIndent(10);
  style->setFirstLineHeadIndent(24);
  style->setTailIndent(-20);
  // The default's own stops: the three margin markers alone.
  std::vector<Ref<ZVRulerMarker>> markers = ZVRulerView::rulerMarkersForTextView(ruler, *style, defaults.get(), 400, 5);
  ASSERT_EQ(markers.size(), 3u);
  EXPECT_EQ(markers[0]->markerLocation, 15);
  EXPECT_EQ(markers[0]->representedObject.string(), QStringLiteral("NSHeadIndentRulerMarkerTag"));
  EXPECT_EQ(markers[1]->markerLocation, 385);  // the container's width less 20
  EXPECT_EQ(markers[1]->representedObject.string(), QStringLiteral("NSTailIndentRulerMarkerTag"));
  EXPECT_EQ(markers[2]->markerLocation, 29);
  EXPECT_EQ(markers[2]->imageName, QStringLiteral("RulerFirstParaLine"));
  // Its own stops: one marker each up to the right margin, by kind.
  style->setTabStops({TextTab::tabWithTypeLocation(TextTabType::LeftTab, 50),
                      TextTab::tabWithTypeLocation(TextTabType::CenterTab, 120),
                      TextTab::tabWithTypeLocation(TextTabType::DecimalTab, 390)});
  markers = ZVRulerView::rulerMarkersForTextView(ruler, *style, defaults.get(), 400, 5);
  ASSERT_EQ(markers.size(), 5u);
  EXPECT_EQ(markers[3]->imageName, QStringLiteral("RulerTabLeft"));
  EXPECT_EQ(markers[3]->markerLocation, 55);
  EXPECT_TRUE(markers[3]->removable);
  EXPECT_EQ(markers[4]->imageName, QStringLiteral("RulerTabCenter"));
  // A positive tail indent counts from the leading edge.
  style->setTailIndent(300);
  markers = ZVRulerView::rulerMarkersForTextView(ruler, *style, defaults.get(), 400, 5);
  EXPECT_EQ(markers[1]->markerLocation, 305);
}

}  // namespace
}  // namespace vg
