// The selection tool in the program's document window: presses, rubber bands and drags
// reach it through the canvas's responder chain, and every check reads the model.
#include <gtest/gtest.h>

#include "Integration/CanvasTools/ComicToolFixture.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Tools/ZCKSelectionAppKitTool.h"
#include "Dozoruzidov/ZVAppKit/Rulers/ZVRulerView.h"
#include "Dozoruzidov/ZVAppKit/ScrollViews/ZVScrollView.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Bubble.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/ViewSettings.h"

namespace vg {
namespace {

using test::ComicToolFixture;

class SelectionToolTest : public ComicToolFixture {
 protected:
  std::vector<Element*> selection() const { return dvc()->selectedElements(); }
  ZCKSelectionAppKitTool* tool() const { return dynamic_cast<ZCKSelectionAppKitTool*>(controller()->activeTool()); }
};

TEST_F(SelectionToolTest, TheSelectionToolIsTheCanvasToolAndTakesItsPresses) {
  ASSERT_NE(tool(), nullptr);
  EXPECT_TRUE(controller()->selectionToolIsActive());
  EXPECT_EQ(canvas()->nextResponder(), static_cast<Responder*>(tool()));
  // What the tool does not take goes on to the clip view.
  EXPECT_EQ(tool()->nextResponder(), static_cast<Responder*>(controller()->clipView()));
  Ref<Shape> shape = addShape({{100, 100}, {80, 60}});
  click({140, 130});
  ASSERT_EQ(selection().size(), 1u);
  EXPECT_EQ(selection().front(), shape.get());
  ASSERT_EQ(tool()->editors().size(), 1u);
  EXPECT_EQ(tool()->editors().front()->element(), shape.get());
  // A press on empty canvas clears it.
  click({300, 300});
  EXPECT_TRUE(selection().empty());
  EXPECT_TRUE(tool()->editors().empty());
  EXPECT_EQ(tool()->state(), ZCKSelectionTool::Idle);
}

TEST_F(SelectionToolTest, ADragMovesABalloonByWholePointsAsOneUndoStep) {
  Ref<Balloon> balloon = addBalloon({200, 200});
  const Point before = balloon->center();
  const Point grab = balloon->primaryBubble()->center();
  const size_t steps = undo()->undoCount();
  drag({grab, {grab.x + 10.4, grab.y - 5}, {grab.x + 25, grab.y - 14.6}, {grab.x + 40, grab.y - 25}});
  EXPECT_NEAR(balloon->center().x, before.x + 40, 1e-9);
  EXPECT_NEAR(balloon->center().y, before.y - 25, 1e-9);
  // The balloon's bubble was selected by the press, and the drag moved the balloon.
  ASSERT_EQ(selection().size(), 1u);
  EXPECT_EQ(selection().front(), balloon->primaryBubble());
  EXPECT_EQ(undo()->undoCount(), steps + 1);
  undo()->undo();
  EXPECT_NEAR(balloon->center().x, before.x, 1e-9);
  EXPECT_NEAR(balloon->center().y, before.y, 1e-9);
}

TEST_F(SelectionToolTest, APressAndReleaseWithinTheThresholdMovesNothing) {
  Ref<Shape> shape = addShape({{100, 100}, {80, 60}});
  const Point before = shape->center();
  drag({{140, 130}, {141, 131}, {141.5, 129}});
  EXPECT_EQ(shape->center(), before);
  EXPECT_EQ(tool()->clickCount(), 1u);
  ASSERT_EQ(selection().size(), 1u);
}

TEST_F(SelectionToolTest, ARubberBandSelectsExactlyTheElementsItEncloses) {
  Ref<Shape> a = addShape({{60, 60}, {40, 40}});
  Ref<Shape> b = addShape({{140, 70}, {40, 40}});
  Ref<Shape> c = addShape({{300, 300}, {40, 40}});
  drag({{40, 40}, {120, 120}, {200, 130}});
  const std::vector<Element*> chosen = selection();
  ASSERT_EQ(chosen.size(), 2u);
  EXPECT_NE(std::find(chosen.begin(), chosen.end(), a.get()), chosen.end());
  EXPECT_NE(std::find(chosen.begin(), chosen.end(), b.get()), chosen.end());
  EXPECT_EQ(std::find(chosen.begin(), chosen.end(), c.get()), chosen.end());
  EXPECT_TRUE(tool()->dragSelectedElements().empty());
  // With Shift the band toggles: a and b go, c comes.
  drag({{30, 30}, {350, 350}}, ModifierShift);
  ASSERT_EQ(selection().size(), 1u);
  EXPECT_EQ(selection().front(), c.get());
}

TEST_F(SelectionToolTest, ABandOutlinesWhatItCatchesWithoutHandlesAndTheSelectionGetsThem) {
  Ref<Shape> a = addShape({{60, 60}, {40, 40}});
  Ref<Shape> b = addShape({{140, 70}, {40, 40}});
  Ref<Shape> other = addShape({{230, 60}, {40, 40}});
  click({250, 80});
  ASSERT_EQ(selection().size(), 1u);
  // Mid-band: both shapes caught, outlined only, and the document's selection left alone
  // until the button comes up (the press cleared it once).
  size_t caught = 0, handles = 0, selectedMidBand = 99;
  int64_t state = -1;
  EventSource::shared().enqueue(mouse(EventType::LeftMouseDragged, inWindow({120, 120})));
  EventSource::shared().enqueue(mouse(EventType::LeftMouseDragged, inWindow({200, 130})));
  QTimer::singleShot(150, [&] {
    state = tool()->state();
    caught = tool()->dragSelectedElements().size();
    for (const auto& editor : tool()->dragSelectedEditors()) {
      EXPECT_TRUE(editor->isOutlineOnly());
      handles += editor->affordances().size();
    }
    selectedMidBand = selection().size();
    EventSource::shared().enqueue(mouse(EventType::LeftMouseUp, inWindow({200, 130})));
  });
  Ref<Event> down = mouse(EventType::LeftMouseDown, inWindow({40, 40}));
  window()->sendEvent(*down);
  RunLoop::runFor(0);
  EXPECT_EQ(state, ZCKSelectionTool::RubberBand);
  EXPECT_EQ(caught, 2u);
  EXPECT_EQ(handles, 0u);
  EXPECT_EQ(selectedMidBand, 0u);
  // Let go: the two are selected and their editors carry the resize handles.
  ASSERT_EQ(selection().size(), 2u);
  ASSERT_EQ(tool()->editors().size(), 2u);
  for (const auto& editor : tool()->editors()) {
    EXPECT_FALSE(editor->isOutlineOnly());
    EXPECT_NE(editor->affordanceWithTag(ZCKOperatorResizeAffordanceTag), nullptr);
  }
  EXPECT_TRUE(tool()->dragSelectedEditors().empty());
}

TEST_F(SelectionToolTest, ShiftClickTogglesAnElementInTheSelection) {
  Ref<Shape> a = addShape({{60, 60}, {40, 40}});
  Ref<Shape> b = addShape({{160, 60}, {40, 40}});
  click({80, 80});
  click({180, 80}, ModifierShift);
  EXPECT_EQ(selection().size(), 2u);
  click({80, 80}, ModifierShift);
  ASSERT_EQ(selection().size(), 1u);
  EXPECT_EQ(selection().front(), b.get());
  // Shift on empty canvas keeps the selection.
  click({400, 400}, ModifierShift);
  EXPECT_EQ(selection().size(), 1u);
}

TEST_F(SelectionToolTest, OptionOrAMiddleButtonDragDuplicatesAndMovesTheCopies) {
  Ref<Shape> shape = addShape({{100, 100}, {40, 40}});
  const size_t count = page()->elements().size();
  drag({{120, 120}, {140, 130}, {160, 140}}, ModifierOption);
  ASSERT_EQ(page()->elements().size(), count + 1);
  EXPECT_EQ(shape->center(), (Point{120, 120}));
  ASSERT_EQ(selection().size(), 1u);
  Element* copy = selection().front();
  EXPECT_NE(copy, shape.get());
  // The copy, placed beside the original, went along with the drag.
  EXPECT_GT(copy->center().x, 150);
  EXPECT_GT(copy->center().y, 135);
  // The second binding: the middle button.
  dvc()->selectElement(shape.get(), false);
  drag({{120, 120}, {120, 160}, {120, 200}}, 0, true);
  ASSERT_EQ(page()->elements().size(), count + 2);
  EXPECT_EQ(shape->center(), (Point{120, 120}));
  EXPECT_GT(selection().front()->center().y, 190);
}

TEST_F(SelectionToolTest, ShiftDuringAMoveLocksTheDominantAxis) {
  Ref<Shape> shape = addShape({{100, 100}, {40, 40}});
  // Shift comes down during the move: the axis is decided from where it was first seen.
  for (Point p : {Point{130, 121}, Point{150, 124}})
    EventSource::shared().enqueue(mouse(EventType::LeftMouseDragged, inWindow(p)));
  for (Point p : {Point{160, 125}, Point{180, 130}})
    EventSource::shared().enqueue(mouse(EventType::LeftMouseDragged, inWindow(p), ModifierShift));
  EventSource::shared().enqueue(mouse(EventType::LeftMouseUp, inWindow({180, 130}), ModifierShift));
  Ref<Event> down = mouse(EventType::LeftMouseDown, inWindow({120, 120}));
  window()->sendEvent(*down);
  RunLoop::runFor(0);
  // Horizontal movement only from (160, 125): y stays at 125 - 120 + 120.
  EXPECT_EQ(shape->center().y, 125);
  EXPECT_EQ(shape->center().x, 180);
}

TEST_F(SelectionToolTest, ADragLetGoOutsideTheWindowKeepsTheMoveAsOneUndoStep) {
  Ref<Shape> shape = addShape({{100, 100}, {40, 40}});
  const Point before = shape->center();
  const size_t steps = undo()->undoCount();
  dvc()->selectElement(shape.get(), false);
  const Point outside{-50, -50};
  EventSource::shared().enqueue(mouse(EventType::LeftMouseDragged, inWindow({150, 150})));
  EventSource::shared().enqueue(mouse(EventType::LeftMouseDragged, outside));
  EventSource::shared().enqueue(mouse(EventType::LeftMouseUp, outside));
  Ref<Event> down = mouse(EventType::LeftMouseDown, inWindow({120, 120}));
  window()->sendEvent(*down);
  RunLoop::runFor(0);
  EXPECT_NE(shape->center(), before);
  EXPECT_EQ(undo()->undoCount(), steps + 1);
  undo()->undo();
  EXPECT_EQ(shape->center(), before);
}

TEST_F(SelectionToolTest, AWindowClosedMidDragLeavesTheModelAsItWas) {
  Ref<Shape> shape = addShape({{100, 100}, {40, 40}});
  const Point before = shape->center();
  const size_t steps = undo()->undoCount();
  Ref<ZKADocument> document(m_window->zkaDocument());
  Ref<UndoManager> undoManager(undo());
  EventSource::shared().enqueue(mouse(EventType::LeftMouseDragged, inWindow({150, 150})));
  // The window goes while the button is still down.
  QTimer::singleShot(200, [this] {
    m_window->zkaDocument()->updateChangeCount(DocumentChangeType::Cleared);
    window()->close();
  });
  Ref<Event> down = mouse(EventType::LeftMouseDown, inWindow({120, 120}));
  window()->sendEvent(*down);
  RunLoop::runFor(0);
  EXPECT_EQ(shape->center(), before);
  EXPECT_LE(undoManager->undoCount(), steps + 1);
}

TEST_F(SelectionToolTest, HoldingThePointerAtTheCanvasEdgeKeepsScrolling) {
  controller()->comicView()->setZoom(2);
  Ref<Shape> shape = addShape({{100, 100}, {40, 40}});
  ClipView* clip = controller()->clipView();
  clip->scrollToPoint(clip->convertPointFromView(controller()->convertPointFromPage({0, 0}, page()), canvas()));
  RunLoop::runFor(0);
  const Rect visible = clip->documentVisibleRect();
  // A drag to just past the bottom edge of the visible area, then the pointer stays.
  const Point edgeCanvas{visible.origin.x + visible.size.width / 2, visible.origin.y + visible.size.height + 4};
  const Point edge = canvas()->convertPointToView(edgeCanvas, nullptr);
  EventSource::shared().enqueue(mouse(EventType::LeftMouseDragged, inWindow({130, 130})));
  EventSource::shared().enqueue(mouse(EventType::LeftMouseDragged, edge));
  QTimer::singleShot(900, [this, edge] { EventSource::shared().enqueue(mouse(EventType::LeftMouseUp, edge)); });
  Ref<Event> down = mouse(EventType::LeftMouseDown, inWindow({120, 120}));
  window()->sendEvent(*down);
  RunLoop::runFor(0);
  // The periodic events went on scrolling down while the pointer was still, and the
  // shape went along with the scrolled canvas.
  const Rect after = clip->documentVisibleRect();
  EXPECT_GT(after.origin.y, visible.origin.y + 20);
  const Point end = controller()->convertPointToPage(canvas()->convertPointFromView(edge, nullptr), page());
  EXPECT_GT(shape->center().y, 120 + 40);
  EXPECT_NEAR(shape->center().y, end.y, 1.0);
}

}  // namespace
}  // namespace vg

namespace vg {
namespace {

class SelectionToolGuideTest : public test::ComicToolFixture {};

TEST_F(SelectionToolGuideTest, APressOnAManualGuideDragsItAndARulerTakesItAway) {
  ViewSettings* settings = comic()->viewSettings();
  settings->setShowAlignmentGuides(true);
  settings->addHorizontalGuide(200);
  Ref<Shape> shape = addShape({{100, 100}, {40, 40}});
  dvc()->selectElement(shape.get(), false);
  // The guide follows the drag; the selection stays.
  drag({{300, 200}, {300, 230}, {310, 250.4}});
  ASSERT_EQ(settings->horizontalGuides().size(), 1u);
  EXPECT_NEAR(settings->horizontalGuides().front(), 250.4, 1e-3);
  ASSERT_EQ(dvc()->selectedElements().size(), 1u);
  EXPECT_EQ(dvc()->selectedElements().front(), shape.get());
  // Let go over the horizontal ruler: the guide goes.
  ZVRulerView* ruler = controller()->scrollView()->horizontalRulerView();
  const Point overRuler = ruler->convertPointToView({200, 8}, nullptr);
  EventSource::shared().enqueue(mouse(EventType::LeftMouseDragged, inWindow({300, 100})));
  EventSource::shared().enqueue(mouse(EventType::LeftMouseUp, overRuler));
  Ref<Event> down = mouse(EventType::LeftMouseDown, inWindow({300, 250.4}));
  window()->sendEvent(*down);
  RunLoop::runFor(0);
  EXPECT_TRUE(settings->horizontalGuides().empty());
  // Locked guides are not taken: the press is a rubber band.
  settings->addHorizontalGuide(200);
  settings->setManualGuidesLocked(true);
  drag({{300, 200}, {300, 260}});
  EXPECT_NEAR(settings->horizontalGuides().front(), 200, 1e-9);
}

}  // namespace
}  // namespace vg
