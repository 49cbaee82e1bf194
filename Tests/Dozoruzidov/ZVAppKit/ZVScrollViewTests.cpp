// The scroll view of the canvas: rulers along the top and left, the view where they
// meet, and the corner, bottom-left and top-right views placed beside the scrollers,
// which make room for them.
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVAppKit/ScrollViews/ZVScrollView.h"
#include "Platform/Text/ParagraphStyle.h"
#include "Platform/UI/Events/Event.h"

namespace vg {
namespace {

Ref<View> sized(double width, double height) {
  auto view = make<View>();
  view->initWithFrame(makeRect(0, 0, width, height));
  return view;
}

TEST(ZVScrollView, TilingPlacesTheRulersAndExtraViewsBesideTheScrollers) {
  // Coordinates grow upwards; the scroll view is 300 x 200, scrollers 15, rulers 16 thick.
  struct Case {
    const char* name;
    bool rulers, extras;
    Rect clip, hRuler, vRuler, hScroller, vScroller;
  };
  const Case cases[] = {
      {"rulers", true, false, makeRect(16, 15, 269, 169), makeRect(16, 184, 269, 16), makeRect(0, 15, 16, 169),
       makeRect(16, 0, 269, 15), makeRect(285, 15, 15, 169)},
      {"no rulers", false, false, makeRect(0, 15, 285, 185), {}, {}, makeRect(0, 0, 285, 15),
       makeRect(285, 15, 15, 185)},
      // A 30 x 20 corner view, a 40 x 15 bottom-left and a 25 x 16 top-right accessory.
      {"extras", true, true, makeRect(16, 15, 269, 169), makeRect(16, 184, 259, 16), makeRect(0, 15, 16, 169),
       makeRect(40, 0, 230, 15), makeRect(285, 20, 15, 164)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ref<ZVScrollView> scroll = ZVScrollView::create(makeRect(0, 0, 300, 200));
    scroll->setHasHorizontalScroller(true);
    Ref<View> document = sized(1000, 1000);
    scroll->setDocumentView(document.get());
    scroll->setHorizontalRulerView(ZVRulerView::create(ZVRulerOrientation::Horizontal).get());
    scroll->setVerticalRulerView(ZVRulerView::create(ZVRulerOrientation::Vertical).get());
    Ref<View> origin = make<ZVRulerOriginView>();
    origin->initWithFrame(makeRect(0, 0, 5, 5));
    scroll->setRulerOriginView(origin.get());
    Ref<View> corner = sized(30, 20), bottomLeft = sized(40, 15), topRight = sized(25, 16);
    if (c.extras) {
      scroll->setCornerView(corner.get());
      scroll->setBottomLeftAccessoryView(bottomLeft.get());
      scroll->setTopRightAccessoryView(topRight.get());
    }
    scroll->setRulersVisible(c.rulers);
    EXPECT_EQ(scroll->contentView()->frame(), c.clip);
    EXPECT_EQ(scroll->horizontalScroller()->frame(), c.hScroller);
    EXPECT_EQ(scroll->verticalScroller()->frame(), c.vScroller);
    // The rulers measure the document and sit in the scroll view only when shown.
    EXPECT_EQ(scroll->horizontalRulerView()->documentView(), document.get());
    EXPECT_EQ(scroll->horizontalRulerView()->superview() == scroll.get(), c.rulers);
    EXPECT_EQ(origin->superview(), scroll.get());
    EXPECT_EQ(origin->isHidden(), !c.rulers);
    if (c.rulers) {
      EXPECT_EQ(scroll->horizontalRulerView()->frame(), c.hRuler);
      EXPECT_EQ(scroll->verticalRulerView()->frame(), c.vRuler);
      EXPECT_EQ(origin->frame(), makeRect(0, 184, 16, 16));
    }
    if (c.extras) {
      EXPECT_EQ(corner->frame(), makeRect(270, 0, 30, 20));
      EXPECT_EQ(bottomLeft->frame(), makeRect(0, 0, 40, 15));
      EXPECT_EQ(topRight->frame(), makeRect(275, 184, 25, 16));
      // Replacing a view takes the old one out.
      Ref<View> other = sized(10, 10);
      scroll->setCornerView(other.get());
      EXPECT_EQ(corner->superview(), nullptr);
      EXPECT_EQ(other->superview(), scroll.get());
    }
  }
}

// A document view that takes the presses on its rulers.
class PressedDocument : public View, public RulerViewClient {
 public:
  int presses = 0;
  void rulerViewHandleMouseDown(RulerView&, Event&) override { ++presses; }
};

TEST(ZVScrollView, RulersRegisterTheirUnitsWithThePlatformAndTakeTheRuleAlone) {
  // The standard units, with the platform's rulers too.
  ASSERT_TRUE(ZVRulerView::unitNamed(QStringLiteral("Inches")));
  const RulerView::Unit* centimetres = RulerView::registeredUnitWithName(QStringLiteral("Centimeters"));
  ASSERT_TRUE(centimetres);
  EXPECT_EQ(centimetres->abbreviation, QStringLiteral("cm"));
  EXPECT_NEAR(centimetres->pointsPerUnit, 28.3464567, 1e-5);
  EXPECT_EQ(centimetres->stepDownCycle.size(), 2u);
  // A unit registered later is known to both and measures the ruler; a second
  // registration replaces the first.
  ZVRulerView::registerZVUnitWithName(QStringLiteral("Panels"), QStringLiteral("pn"), 100, {2}, {0.5f});
  ZVRulerView::registerZVUnitWithName(QStringLiteral("Panels"), QStringLiteral("pn"), 144, {2}, {0.5f});
  ASSERT_TRUE(RulerView::registeredUnitWithName(QStringLiteral("Panels")));
  EXPECT_EQ(RulerView::registeredUnitWithName(QStringLiteral("Panels"))->pointsPerUnit, 144);
  Ref<ZVRulerView> ruler = ZVRulerView::create(ZVRulerOrientation::Horizontal);
  ruler->setMeasurementUnits(QStringLiteral("Panels"));
  EXPECT_EQ(ruler->selectedUnit().pointsPerUnit, 144);
  ruler->setMeasurementUnits(QStringLiteral("Furlongs"));
  EXPECT_EQ(ruler->selectedUnit().abbreviation, QStringLiteral("in"));

  // Our ruler is the rule alone; a platform ruler adds the markers' room.
  ruler->setReservedThicknessForMarkers(10);
  EXPECT_EQ(ruler->requiredThickness(), ZVRulerView::RuleThickness);
  ruler->setMarkers({});
  EXPECT_EQ(ruler->reservedThicknessForMarkers(), 0);
  Ref<ScrollView> scroll = ScrollView::create(makeRect(0, 0, 300, 200));
  scroll->setDocumentView(sized(1000, 1000).get());
  Ref<RulerView> plain = RulerView::create(scroll.get(), RulerView::Orientation::Horizontal);
  plain->setRuleThickness(16);
  plain->setReservedThicknessForMarkers(10);
  EXPECT_EQ(plain->requiredThickness(), 26);
  scroll->setHorizontalRulerView(plain.get());
  scroll->setRulersVisible(true);
  EXPECT_EQ(plain->frame().size.height, 26);

  // Markers know their ruler and stand on their location by their image origin.
  Ref<ZVRulerMarker> right = ZVRulerView::rightTabMarkerWithRulerView(ruler.get(), 50);
  EXPECT_EQ(right->ruler(), ruler.get());
  EXPECT_EQ(right->imageOriginX, 9 - 4);
  EXPECT_EQ(ZVRulerView::leftTabMarkerWithRulerView(ruler.get(), 50)->imageOriginX, 4);
  EXPECT_EQ(ZVRulerView::rightIndentMarkerWithRulerView(ruler.get(), 50)->imageName, QStringLiteral("RulerParaMargin"));
  EXPECT_EQ(ZVRulerView::rulerAccessoryViewForTextView(nullptr, *ParagraphStyle::defaultParagraphStyle(), ruler.get(), true), nullptr);

  // A press on the ruler goes to a client view that takes ruler presses.
  auto client = make<PressedDocument>();
  client->initWithFrame(makeRect(0, 0, 100, 100));
  ruler->setClientView(client.get());
  Ref<Event> down = Event::mouseEvent(EventType::LeftMouseDown, makePoint(5, 5), 0, nullptr);
  ruler->mouseDown(*down);
  EXPECT_EQ(client->presses, 1);
}

}  // namespace
}  // namespace vg
