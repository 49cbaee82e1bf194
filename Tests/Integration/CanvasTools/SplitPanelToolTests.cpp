// The split panel tool from the Insert menu, dragged across panels as the user drags:
// the parts of each panel the line crosses, their areas and the gap between them, the
// z order, one undo step, and the lines that cut nothing.
#include <gtest/gtest.h>

#include "Integration/CanvasTools/ComicToolFixture.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Tools/ZCKSplitPanelTool.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Menus/MenuItem.h"

namespace vg {
namespace {

class SplitPanelToolTest : public test::ComicToolFixture {
 protected:
  ZCKSplitPanelTool* startTool() {
    MenuItem* item = Menu::mainMenu()->itemWithTitle(QStringLiteral("Insert"))->submenu()->itemWithTitle(QStringLiteral("Split Panel"));
    EXPECT_NE(item, nullptr);
    if (!item || !item->performAction()) return nullptr;
    return dynamic_cast<ZCKSplitPanelTool*>(controller()->activeTool());
  }
  std::vector<Panel*> panels() const { return page()->panels(); }
  static double area(const Panel* panel) { return std::abs(panel->outlinePath()->area()); }
};

TEST_F(SplitPanelToolTest, ALineAcrossAPanelSplitsItIntoTwoWhoseAreasAddUpInOneUndoStep) {
  Ref<Panel> panel = addPanel({{200, 250}, {200, 300}});
  undo()->removeAllActions();
  const double original = area(panel.get());
  ZCKSplitPanelTool* tool = startTool();
  ASSERT_NE(tool, nullptr);
  tool->setPanelGutter(0);
  // Across the panel's middle, a little off the horizontal: the line locks to it.
  drag({{150, 400}, {300, 401}, {450, 402}});
  std::vector<Panel*> parts = panels();
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_NEAR(area(parts[0]) + area(parts[1]), original, 0.5);
  // The new part lies directly below the cut one, which kept its place, style and frame side.
  EXPECT_EQ(parts[1], panel.get());
  EXPECT_EQ(page()->zOrderIndexOfElement(parts[0]) + 1, page()->zOrderIndexOfElement(panel.get()));
  EXPECT_EQ(parts[0]->styleDef(), panel->styleDef());
  const Rect upper = parts[0]->frame().origin.y < panel->frame().origin.y ? parts[0]->frame() : panel->frame();
  const Rect lower = parts[0]->frame().origin.y < panel->frame().origin.y ? panel->frame() : parts[0]->frame();
  EXPECT_NEAR(RectGetMaxY(upper), 400, 0.01);
  EXPECT_NEAR(RectGetMinY(lower), 400, 0.01);
  EXPECT_NEAR(upper.size.width, 200, 0.01);
  // One undo step puts the panel back whole.
  EXPECT_EQ(undo()->undoCount(), 1u);
  undo()->undo();
  ASSERT_EQ(panels().size(), 1u);
  EXPECT_NEAR(area(panels().front()), original, 0.01);
  EXPECT_EQ(panels().front()->frame(), (Rect{{200, 250}, {200, 300}}));
  // The tool stays until Escape.
  EXPECT_EQ(controller()->activeTool(), tool);
  Ref<Event> escape = Event::keyEvent(EventType::KeyDown, 0, window(), QString(QChar(27)), QString(QChar(27)), false, 0);
  window()->sendEvent(*escape);
  EXPECT_EQ(controller()->activeTool(), controller()->selectionTool());
}

TEST_F(SplitPanelToolTest, PanelsSideBySideAreBothCutWithTheGutterBetweenTheirParts) {
  Ref<Panel> left = addPanel({{100, 200}, {150, 200}});
  Ref<Panel> right = addPanel({{300, 200}, {150, 200}});
  const double original = area(left.get());
  ZCKSplitPanelTool* tool = startTool();
  ASSERT_NE(tool, nullptr);
  const double g = tool->panelGutter();
  ASSERT_GT(g, 0);
  drag({{50, 300}, {250, 300}, {500, 300}});
  ASSERT_EQ(panels().size(), 4u);
  for (Panel* cut : {left.get(), right.get()}) {
    const size_t index = page()->zOrderIndexOfElement(cut);
    ASSERT_GT(index, 0u);
    auto* part = dynamic_cast<Panel*>(page()->elements()[index - 1].get());
    ASSERT_NE(part, nullptr);
    // The two parts and the gap of twice the gutter make the panel.
    EXPECT_NEAR(area(cut) + area(part) + 2 * g * 150, original, 0.5);
    const Rect a = cut->frame(), b = part->frame();
    const double gap = a.origin.y > b.origin.y ? RectGetMinY(a) - RectGetMaxY(b) : RectGetMinY(b) - RectGetMaxY(a);
    EXPECT_NEAR(gap, 2 * g, 0.01);
  }
}

TEST_F(SplitPanelToolTest, LinesThatDoNotCrossAPanelOrAreTooShortCutNothing) {
  Ref<Panel> panel = addPanel({{200, 250}, {200, 300}});
  const Rect frame = panel->frame();
  ASSERT_NE(startTool(), nullptr);
  undo()->removeAllActions();
  drag({{300, 400}, {500, 400}});  // starts inside the panel
  drag({{150, 100}, {450, 100}});  // passes above it
  drag({{150, 400}, {155, 400}});  // 5 points
  click({150, 400});               // no drag at all
  ASSERT_EQ(panels().size(), 1u);
  EXPECT_EQ(panel->frame(), frame);
  EXPECT_EQ(undo()->undoCount(), 0u);
  // Across a narrow panel, a line just over 5 points long is enough; one under is not.
  Ref<Panel> narrow = addPanel({{300, 600}, {4, 50}});
  drag({{299.55, 625}, {304.45, 625}});
  EXPECT_EQ(panels().size(), 2u);
  drag({{299.35, 625}, {304.65, 625}});
  EXPECT_EQ(panels().size(), 3u);
}

TEST_F(SplitPanelToolTest, TheLineLocksToMultiplesOf45DegreesWithinThree) {
  ZCKSplitPanelTool* tool = startTool();
  ASSERT_NE(tool, nullptr);
  tool->hit(controller()->convertPointFromPage({100, 100}, page()));
  const double pi = 3.14159265358979323846;
  const struct {
    double degrees;
    double expected;
  } cases[] = {{44, 45}, {41, 41}, {2.5, 0}, {-3.5, -3.5}, {92, 90}, {180, 180}, {268, 270}};
  for (const auto& c : cases) {
    const double r = c.degrees * pi / 180;
    const Point snapped = tool->snapSecondPoint({100 + 200 * std::cos(r), 100 + 200 * std::sin(r)});
    const double got = std::atan2(snapped.y - 100, snapped.x - 100) * 180 / pi;
    double difference = std::fmod(got - c.expected + 540, 360) - 180;
    EXPECT_NEAR(difference, 0, 1e-6) << c.degrees;
    EXPECT_NEAR(ZVDistanceBetweenPoints({100, 100}, snapped), 200, 1e-6) << c.degrees;
  }
  tool->cancelDrag(ZVPointInvalid);
}

TEST_F(SplitPanelToolTest, TheDraggedLineIsDrawnDashedOverThePage) {
  Ref<Panel> panel = addPanel({{200, 250}, {200, 300}});
  ZCKSplitPanelTool* tool = startTool();
  ASSERT_NE(tool, nullptr);
  tool->hit(controller()->convertPointFromPage({150, 400}, page()));
  tool->drag(controller()->convertPointFromPage({450, 400}, page()));
  // The extent covers the line grown by 10 points, in canvas coordinates.
  const Rect extent = tool->extent();
  EXPECT_EQ(extent.origin, controller()->convertPointFromPage({140, 390}, page()));
  EXPECT_EQ(extent.size, (Size{320, 20}));
  canvas()->display();
  const QImage shown = window()->widget()->grab().toImage();
  if (!qEnvironmentVariableIsEmpty("VG_UI_GRAB_DIR")) shown.save(qEnvironmentVariable("VG_UI_GRAB_DIR") + "/split-line.png");
  // Along the line dark dashes alternate with light gaps (a one-pixel line between two
  // pixel rows shows grey).
  int dark = 0, changes = 0;
  bool wasDark = false;
  for (double x = 160; x < 280; x += 1) {  // the part of the line in view
    const Point base = inWindow({x, 400});
    const double ratio = shown.devicePixelRatio();
    const QColor c = shown.pixelColor(int(base.x * ratio), int((window()->widget()->height() - base.y) * ratio));
    const bool isDark = c.lightness() < 180;
    dark += isDark;
    changes += x > 160 && isDark != wasDark;
    wasDark = isDark;
  }
  EXPECT_GT(dark, 30);
  EXPECT_LT(dark, 90);
  EXPECT_GT(changes, 10);
  tool->endDrag(controller()->convertPointFromPage({150, 400}, page()));  // back to the press: too short
  EXPECT_EQ(panels().size(), 1u);
}

}  // namespace
}  // namespace vg
