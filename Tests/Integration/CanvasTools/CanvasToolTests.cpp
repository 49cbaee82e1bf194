// Switching the canvas's tools, the chain each tool takes, and the shape, element-frame
// and pan tools driven as the user drives them.
#include <gtest/gtest.h>

#include "Integration/CanvasTools/ComicToolFixture.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Tools/ZCKDrawElementTool.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Tools/ZCKDrawShapeAppKitTool.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Tools/ZCKPanAppKitTool.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Tools/ZCKSelectionAppKitTool.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Tools/ZCKToolFactory.h"
#include "Dozoruzidov/ZVDarevEro/Model/Path.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Menus/MenuItem.h"

namespace vg {
namespace {

using test::ComicToolFixture;

// Counts the lifecycle messages a tool gets.
class CountingTool : public ZCKTool {
  VG_OBJECT(CountingTool, ZCKTool)
 public:
  // Neither override calls the base, so a switch to or from this tool changes nothing but the two
  // counts.
  void willBeSelected() override { ++selected; }
  void willBeDeselected() override { ++deselected; }
  int selected = 0, deselected = 0;
};
VG_DEFINE_CLASS(CountingTool)

class CanvasToolTest : public ComicToolFixture {};

// The counts tell a real switch from a repeated one: selected stays 1 when the same tool is passed
// twice, and deselected reaches 1 only once null has brought the selection tool back.
TEST_F(CanvasToolTest, SwitchingToolsDeselectsTheOldOneFirstAndNilMeansTheSelectionTool) {
  ZCKTool* selection = controller()->selectionTool();
  ASSERT_EQ(controller()->activeTool(), selection);
  auto counting = make<CountingTool>();
  counting->setDelegate(controller());
  controller()->switchTool(counting.get());
  EXPECT_EQ(counting->selected, 1);
  controller()->switchTool(counting.get());  // already active: nothing
  EXPECT_EQ(counting->selected, 1);
  EXPECT_EQ(counting->deselected, 0);
  controller()->switchTool(nullptr);
  EXPECT_EQ(counting->deselected, 1);
  EXPECT_EQ(controller()->activeTool(), selection);
  // The base answers: no extent, no redisplay; not busy; the identity conversions.
  EXPECT_FALSE(counting->isBusy());
  EXPECT_EQ(counting->convertPointToPage({3, 4}, page()), (Point{3, 4}));
  // The tool is its own operator interface. The cast gives both sides the same pointer type, so
  // the comparison is one of identity.
  EXPECT_EQ(counting->platformInterface(), static_cast<ZCKOperatorInterface*>(counting.get()));
}

TEST_F(CanvasToolTest, DrawShapeFromTheMenuMakesAClosedShapeAndReturnsToTheSelectionTool) {
  Menu* insert = Menu::mainMenu()->itemWithTitle(QStringLiteral("Insert"))->submenu();
  MenuItem* item = insert->itemWithTitle(QStringLiteral("Draw Shape"));
  ASSERT_NE(item, nullptr);
  // Taken before drawing starts: the finished shape must add exactly one element, and a single
  // undo must come back to this number.
  const size_t count = page()->elements().size();
  ASSERT_TRUE(item->performAction());
  auto* tool = dynamic_cast<ZCKDrawShapeAppKitTool*>(controller()->activeTool());
  ASSERT_NE(tool, nullptr);
  // The tool is spliced in front of the clip view and shows its palette.
  EXPECT_EQ(canvas()->nextResponder(), static_cast<Responder*>(tool));
  EXPECT_EQ(tool->nextResponder(), static_cast<Responder*>(controller()->clipView()));
  ASSERT_NE(tool->infoWindow(), nullptr);
  expectPaletteHelpWhole(tool->infoWindow(), QStringLiteral("end an open line."), QStringLiteral("draw-shape-palette.png"));
  click({100, 100});
  click({200, 100});
  // A drag after a click pulls the node's handles out: the window hands the drag to the tool.
  for (auto [type, p] : {std::pair{EventType::LeftMouseDown, Point{200, 200}}, std::pair{EventType::LeftMouseDragged, Point{230, 220}},
                         std::pair{EventType::LeftMouseUp, Point{230, 220}}}) {
    // The point is converted to window coordinates and the event goes through the window, so its
    // dispatch to the tool is tested too.
    Ref<Event> e = mouse(type, inWindow(p));
    window()->sendEvent(*e);
  }
  // The path is read while the tool is still active. The closing click below hands over to the
  // selection tool, and this raw pointer is not used after that.
  ASSERT_NE(tool->path(), nullptr);
  EXPECT_EQ(tool->path()->nodes().size(), 3u);
  EXPECT_EQ(tool->path()->nodes().back()->type(), 3);
  // 3 across and 3 up from (100, 100) is about 4.24 points away, so the click ends the path
  // instead of adding a fourth node.
  click({103, 97});  // within 5 points of the first: closes
  EXPECT_EQ(controller()->activeTool(), controller()->selectionTool());
  EXPECT_EQ(canvas()->nextResponder(), static_cast<Responder*>(controller()->selectionTool()));
  ASSERT_EQ(page()->elements().size(), count + 1);
  auto* shape = dynamic_cast<Shape*>(page()->elements().back().get());
  ASSERT_NE(shape, nullptr);
  EXPECT_TRUE(shape->hasUserContour());
  EXPECT_TRUE(shape->boolValueForKey(StyleFillEnabled));
  ASSERT_EQ(dvc()->selectedElements().size(), 1u);
  EXPECT_EQ(dvc()->selectedElements().front(), shape);
  // One undo removes the whole shape, not just its last node.
  undo()->undo();
  EXPECT_EQ(page()->elements().size(), count);
}

TEST_F(CanvasToolTest, ADoubleClickEndsAnOpenUnfilledShape) {
  controller()->drawNewShape(nullptr);
  click({100, 100});
  click({200, 100});
  click({200, 200});
  // The same point again, now as the second click of a double click.
  click({200, 200}, 0, 2);
  EXPECT_EQ(controller()->activeTool(), controller()->selectionTool());
  auto* shape = dynamic_cast<Shape*>(page()->elements().back().get());
  ASSERT_NE(shape, nullptr);
  EXPECT_FALSE(shape->boolValueForKey(StyleFillEnabled));
  // The nodes span 100 to 200 both ways, so the centre is the middle of the bounds, (150, 150).
  // The mean of the three nodes would be about (166.7, 133.3).
  EXPECT_NEAR(shape->center().x, 150, 1e-9);
  EXPECT_NEAR(shape->center().y, 150, 1e-9);
}

TEST_F(CanvasToolTest, ThePanToolScrollsByThePointerDeltaOverTheScale) {
  canvas()->setZoom(2);
  ClipView* clip = controller()->clipView();
  clip->scrollToPoint({100, 100});
  RunLoop::runFor(0);
  auto pan = ZCKPanAppKitTool::create(controller());
  controller()->switchTool(pan.get());
  EXPECT_EQ(canvas()->nextResponder(), static_cast<Responder*>(pan.get()));
  const Rect before = canvas()->visibleRect();
  Ref<Event> moved = mouse(EventType::LeftMouseDragged, inWindow({200, 200}));
  // The drag event has the same location as the press, so only the deltas can move the view.
  moved->setDeltas(-10, -6);
  EventSource::shared().enqueue(moved);
  // The drag and the release are queued before the press is sent, so they are already waiting, in
  // that order, when the press is handled.
  EventSource::shared().enqueue(mouse(EventType::LeftMouseUp, inWindow({200, 200})));
  Ref<Event> down = mouse(EventType::LeftMouseDown, inWindow({200, 200}));
  window()->sendEvent(*down);
  RunLoop::runFor(0);
  const Rect after = canvas()->visibleRect();
  // Dragging left and up by 10 and 6 screen points at zoom 2 reveals 5 and 3 points more
  // to the right and below.
  EXPECT_NEAR(after.origin.x - before.origin.x, 5, 1e-6);
  EXPECT_NEAR(after.origin.y - before.origin.y, 3, 1e-6);
  controller()->switchTool(nullptr);
  EXPECT_EQ(canvas()->nextResponder(), static_cast<Responder*>(controller()->selectionTool()));
}

TEST_F(CanvasToolTest, TheDrawElementToolTracksAFrameInWholePoints) {
  auto tool = make<ZCKDrawElementTool>();
  tool->setDelegate(controller());
  controller()->switchTool(tool.get());
  // Offsets from the page's corner are added in canvas coordinates, which works because one page
  // point is one canvas unit at this zoom.
  const Point origin = controller()->convertPointFromPage({0, 0}, page());
  auto view = [&](double x, double y) { return Point{origin.x + x, origin.y + y}; };
  ASSERT_TRUE(tool->hit(view(10.3, 20.2)));
  // A press only marks the starting corner; the frame stays null until the first drag.
  EXPECT_TRUE(RectIsNull(tool->currentFrame()));
  EXPECT_FALSE(tool->hit(view(50, 50)));  // a second press is not taken
  // 40.6 - 10.3 is 30.3 and 60.4 - 20.2 is 40.2, giving a size of 30 by 40. The origin keeps its
  // fraction and still comes from the first press, not the refused one at (50, 50).
  ASSERT_TRUE(tool->drag(view(40.6, 60.4)));
  const Rect frame = tool->currentFrame();
  EXPECT_NEAR(frame.origin.x, 10.3, 1e-9);
  EXPECT_NEAR(frame.size.width, 30, 1e-9);
  EXPECT_NEAR(frame.size.height, 40, 1e-9);
  // No release was sent, so the tool is still drawing when the switch below puts it away.
  EXPECT_TRUE(tool->isDrawing());
  controller()->switchTool(nullptr);
}

}  // namespace
}  // namespace vg
