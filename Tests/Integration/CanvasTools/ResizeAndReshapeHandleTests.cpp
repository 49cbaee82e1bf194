// The editors' resize, rotation and node handles in the program's document window:
// presses and drags through the window's event dispatch, the model, the undo steps
// and the saved document asserted. No drag ever stores a NaN or infinite coordinate.
#include <QImage>
#include <QSlider>
#include <QTest>
#include <cmath>

#include "Integration/CanvasTools/ComicToolFixture.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKEditorReshapeAffordance.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKElementEditor.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Tools/ZCKSelectionTool.h"
#include "Dozoruzidov/ZVAppKit/Additions/ZVAppKitAdditions.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Guides/ZCKSmartGridSnapper.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKEditorAppKitReshapeLetteringPathAffordance.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKEditorAppKitSmartShapeAffordance.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKEditorReshapeExtension.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Sound/ZCKLoopedSoundEffectPlayer.h"
#include "Dozoruzidov/ZVAppKit/Windows/ZVFloatingWindow.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/ViewSettings.h"
#include "Platform/UI/Application/Application.h"
#include "Platform/UI/Controls/Slider.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Menus/MenuItem.h"
#include "Platform/UI/Sound/Sound.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Contour.h"
#include "Dozoruzidov/ZVDarevEro/Model/Lettering/Lettering.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Path.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Platform/UI/Cursors/Cursor.h"
#include "Platform/UI/Windows/CursorRectTable.h"
#include "TestSupport.h"

namespace vg::test {
namespace {

// Drives the handles of selected elements with presses and drags given in page points, where y
// grows downward, then checks the model, the undo stack and in places the drawn window or a
// reopened file. The usual order is to add an element, settle, select it so that the selection
// tool has an editor for it, and start the drag exactly where a handle sits. That starting point
// is worked out from the element's geometry, so a changed frame means changed drag coordinates.
// The finiteness check follows nearly every drag.
constexpr uint64_t Shift = 0x20000, Option = 0x80000;

class HandleTest : public ComicToolFixture {
 protected:
  // Every element of the page has finite geometry and a finite path.
  void expectFiniteModel() {
    // Covers the whole page and not just the dragged element, so a bad value passed on to a
    // panel's contents is found too.
    for (const Ref<Element>& e : page()->elements()) {
      EXPECT_TRUE(std::isfinite(e->center().x) && std::isfinite(e->center().y)) << "centre";
      EXPECT_TRUE(std::isfinite(e->size().width) && std::isfinite(e->size().height)) << "size";
      EXPECT_TRUE(std::isfinite(e->angle())) << "angle";
      // Elements that are not contours, and contours without a path, have no points to walk.
      if (auto* c = dynamic_cast<Contour*>(e.get()); c && c->path())
        for (int64_t i = 0; i < c->path()->elementCount(); ++i) {
          Point points[3];
          const uint64_t kind = c->path()->elementAtIndexAssociatedPoints(i, points);
          // Kind 2 is the one with three associated points; for the other kinds only the first
          // entry is read.
          for (int k = 0; k < (kind == 2 ? 3 : 1); ++k)
            EXPECT_TRUE(std::isfinite(points[k].x) && std::isfinite(points[k].y)) << "path point";
        }
    }
  }
  void select(Element* e) {
    dvc()->selectElement(e, false);
    settle();
  }
  // Looks the editor up by element identity in the selection tool's list. The result is null when
  // the element has no editor, so call it after select(). The pointer is borrowed from the list,
  // which keeps the ownership.
  ZCKElementEditor* editorOf(Element* e) {
    auto* tool = dynamic_cast<ZCKSelectionTool*>(controller()->selectionTool());
    if (!tool) return nullptr;
    for (const auto& editor : tool->editors())
      if (editor->element() == e) return editor.get();
    return nullptr;
  }
  // A selected shape with an editable outline and its node handles showing.
  Ref<Shape> editableShape(const Rect& frame) {
    Ref<Shape> shape = addShape(frame);
    select(shape.get());
    // Works on the current selection, so the shape has to be selected first.
    controller()->makeEditable(nullptr);
    settle();
    return shape;
  }
  QImage grab(const char* name) {
    // Pending drawing is done first, so that the grab does not show the state before the last
    // change.
    canvas()->displayIfNeeded();
    QImage image = window()->widget()->grab().toImage();
    // Saving is optional and needs VG_UI_GRAB_DIR; the image is returned either way.
    if (!qEnvironmentVariableIsEmpty("VG_UI_GRAB_DIR"))
      image.save(qEnvironmentVariable("VG_UI_GRAB_DIR") + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
    return image;
  }
  // Reads the colour drawn at a page point. The offset is in screen points and is added after the
  // page point has been converted, so {4, 0} means 4 points to the right at any zoom.
  QColor pixelAt(const QImage& image, Point pagePoint, Point screenOffset = {0, 0}) {
    const Point w = inWindow(pagePoint);
    const double ratio = image.devicePixelRatio();
    // Window points count from the bottom and image rows from the top, hence the flip. With a
    // height of 800, a window y of 500 and a ratio of 2, the row is (800 - 500) * 2 = 600.
    return image.pixelColor(int((w.x + screenOffset.x) * ratio), int((window()->widget()->height() - w.y + screenOffset.y) * ratio));
  }
  // Counts nodes after conversion to a Path, since the bezier path itself is indexed by elements.
  // The contour must have a path.
  size_t nodeCount(Contour* c) { return Path::pathFromBezierPath(c->path())->nodes().size(); }
};

TEST_F(HandleTest, ShiftCornerDragKeepsTheAspectRatioAndTheOppositeCorner) {
  Ref<Shape> shape = addShape(makeRect(100, 100, 120, 60));
  select(shape.get());
  // The mute flag is shared by the whole program, so it is put back afterwards. The checks in
  // between are EXPECTs, which do not leave the test early and skip that.
  const bool muted = Sound::isMuted();
  Sound::setMuted(false);
  // The last point is (162, 83) from the fixed corner, a ratio of about 1.95, so the exact 2:1
  // below has to come from Shift and not from the pointer's path.
  drag({{220, 160}, {240, 172}, {251, 177}, {262, 183}}, Shift);
  // The looped resizing sound played during the drag and is paused again.
  Sound* sound = ZCKLoopedSoundEffectPlayer::loadedSound(ZCKSoundEffectResizing);
  EXPECT_TRUE(sound);
  // The null test avoids a crash when no sound is loaded; the check above has already reported
  // that case.
  EXPECT_TRUE(!sound || !sound->isPlaying());
  Sound::setMuted(muted);
  expectFiniteModel();
  EXPECT_NEAR(shape->size().width / shape->size().height, 2.0, 1e-6);
  EXPECT_GT(shape->size().width, 120);
  EXPECT_NEAR(shape->frame().origin.x, 100, 1e-6);
  EXPECT_NEAR(shape->frame().origin.y, 100, 1e-6);
  EXPECT_EQ(undo()->undoActionName(), QStringLiteral("Resize"));
  // One undo takes back the whole drag, although it had several moves: the centre returns to 100 +
  // 120 / 2 and 100 + 60 / 2.
  undo()->undo();
  EXPECT_EQ(shape->size(), (Size{120, 60}));
  EXPECT_EQ(shape->center(), (Point{160, 130}));
}

// Option leaves a panel's contents as they are; the opposite edge stays put either way.
TEST_F(HandleTest, OptionDragResizesWithoutSubElementsKeepingTheOppositeEdge) {
  Ref<Panel> panel = addPanel(makeRect(100, 100, 120, 60));
  Ref<Shape> inside = addShape(makeRect(110, 110, 30, 20));
  inside->setPanel(panel.get());
  settle();
  select(panel.get());
  const Rect insideBefore = inside->frame();
  const size_t steps = undo()->undoCount();
  // The pointer goes 30 to the right and 6 down. A side handle takes only the 30, so the width
  // becomes 150 and the height stays 60.
  drag({{220, 130}, {240, 133}, {250, 136}}, Option);  // right middle handle
  expectFiniteModel();
  EXPECT_EQ(panel->frame(), makeRect(100, 100, 150, 60));
  EXPECT_EQ(inside->frame(), insideBefore);
  EXPECT_EQ(undo()->undoCount(), steps + 1);
  undo()->undo();
  EXPECT_EQ(panel->frame(), makeRect(100, 100, 120, 60));
  // Without Option the contents follow the panel.
  drag({{220, 130}, {240, 133}, {250, 136}});
  // The undo above put the right edge back at 220, so the same drag starts on the handle again and
  // differs only in the modifier.
  EXPECT_EQ(panel->frame(), makeRect(100, 100, 150, 60));
  EXPECT_NE(inside->frame(), insideBefore);
}

TEST_F(HandleTest, ARightHandleDraggedPastTheLeftEdgeContinuesFromThere) {
  Ref<Shape> shape = addShape(makeRect(100, 100, 120, 60));
  select(shape.get());
  // The third point, 99, is just past the left edge at 100, so the crossing happens in the middle
  // of the stroke and the drag then goes on to 60.
  drag({{220, 130}, {160, 130}, {99, 130}, {60, 130}});
  expectFiniteModel();
  EXPECT_NEAR(shape->frame().origin.x + shape->size().width, 100, 1.0);  // the former left edge stays
  // The element now spans about 60 to 100: the pointer leads the left edge, and the edge that was
  // the left one has become the right.
  EXPECT_NEAR(shape->frame().origin.x, 60, 1.0);
  EXPECT_EQ(shape->size().height, 60);
}

TEST_F(HandleTest, TheRotationHandleTurnsTheElementInFifteenDegreeStepsWithShift) {
  Ref<Shape> shape = addShape(makeRect(100, 100, 120, 60));  // centre (160, 130)
  select(shape.get());
  // The rotate cursor over the handle, 10 page points above the top edge's middle.
  window()->cursorRects().rebuild();
  // The top edge is at y = 100, so the handle is at 90. The lookup reads a stored table, which is
  // why it is rebuilt after the selection.
  EXPECT_EQ(window()->cursorRects().cursorAt(inWindow({160, 90})), rotateCursor().get());
  // Gives the page point at an angle clockwise from straight up and a distance r from the centre.
  // at(0, 40) is (160, 90), the handle's own place.
  auto at = [](double degrees, double r) {
    const double a = degrees * M_PI / 180;
    return Point{160 + r * std::sin(a), 130 - r * std::cos(a)};
  };
  // The pointer ends at 52 degrees. That is 7 from 45 and 8 from 60, so the nearest step is 45.
  drag({{160, 90}, at(20, 60), at(52, 80)}, Shift);
  expectFiniteModel();
  EXPECT_EQ(shape->angle(), 45);
  EXPECT_EQ(undo()->undoActionName(), QStringLiteral("Rotate"));
  // After the first turn the handle sits at 45 degrees, still 40 points from the centre, so the
  // second press has to start there. Without Shift the angle follows the pointer to 131.
  drag({at(45, 40), at(100, 80), at(131, 80)});
  EXPECT_NEAR(shape->angle(), 131, 0.01);
  // Only the second turn is undone, so each drag is a step of its own.
  undo()->undo();
  EXPECT_EQ(shape->angle(), 45);
}

TEST_F(HandleTest, DegenerateDragsLeaveAValidModel) {
  Ref<Shape> shape = addShape(makeRect(100, 100, 120, 60));
  select(shape.get());
  // Crush the element onto a point past its opposite corner and back.
  drag({{220, 160}, {100, 100}, {40, 40}, {100, 100}});
  expectFiniteModel();
  // The pointer rests exactly on the opposite corner during the drag, which would make both sides
  // 0; they are kept at 1 or more.
  EXPECT_GE(shape->size().width, 1);
  EXPECT_GE(shape->size().height, 1);
  // All the handles of an element of size zero fall on one point, and its aspect ratio, which
  // Shift asks for, would be 0 / 0.
  Ref<Shape> dot = addShape(makeRect(250, 250, 0, 0));
  select(dot.get());
  drag({{250, 250}, {250, 250}, {251, 250}}, Shift);
  expectFiniteModel();
}

TEST_F(HandleTest, OptionClickOnAnEdgeAddsOneNodeThereAndDeleteRemovesIt) {
  Ref<Shape> shape = editableShape(makeRect(100, 100, 120, 60));
  ASSERT_TRUE(shape->hasUserContour());
  const size_t before = nodeCount(shape.get());
  const size_t steps = undo()->undoCount();
  // The middle of the top edge is 60 points from either corner, so the press hits the outline and
  // not an existing node.
  click({160, 100}, Option);
  expectFiniteModel();
  ASSERT_EQ(nodeCount(shape.get()), before + 1);
  EXPECT_EQ(undo()->undoCount(), steps + 1);
  EXPECT_EQ(undo()->undoActionName(), QStringLiteral("Add Node"));
  auto* reshape = dynamic_cast<ZCKEditorReshapeAffordance*>(editorOf(shape.get())->reshapeAffordance());
  ASSERT_TRUE(reshape);
  // The new node is the only one selected. The Delete key below depends on that.
  ASSERT_EQ(reshape->selectedIndexPaths().size(), 1u);
  EXPECT_EQ(reshape->selectedPathNodes().front()->location(), (Point{160, 100}));

  // Delete through the canvas's key handling removes the selected node.
  Ref<Event> key = Event::keyEvent(EventType::KeyDown, 0, window(), QString(QChar(0x7F)), QString(QChar(0x7F)), false, 51);
  window()->sendEvent(*key);
  RunLoop::runFor(0);
  EXPECT_EQ(nodeCount(shape.get()), before);
  expectFiniteModel();
  // With the handles still shown and no node selected, the key deletes nothing and beeps.
  ASSERT_TRUE(reshape->selectedIndexPaths().empty());
  // The counter is a running total, so only its growth by one is checked.
  const uint64_t beeps = Sound::beepCount();
  const size_t afterDelete = undo()->undoCount();
  window()->sendEvent(*key);
  RunLoop::runFor(0);
  EXPECT_EQ(Sound::beepCount(), beeps + 1);
  EXPECT_EQ(nodeCount(shape.get()), before);
  EXPECT_EQ(undo()->undoCount(), afterDelete);
  // With no node selected, the key must not fall through to deleting the selected element itself.
  EXPECT_EQ(page()->elements().size(), 1u) << "the shape stays";
  // A single undo brings the node back, which also shows that the key press that only beeped left
  // no step on the stack.
  undo()->undo();
  EXPECT_EQ(nodeCount(shape.get()), before + 1);
}

TEST_F(HandleTest, DraggingANodeReshapesTheContourAndTheSavedDocumentKeepsIt) {
  Ref<Shape> shape = editableShape(makeRect(100, 100, 120, 60));
  // Moves the bottom-right node from (220, 160) to (270, 200), so the outline reaches from 100 to
  // 270 across and from 100 to 200 down, a frame of 170 by 100.
  drag({{220, 160}, {250, 180}, {270, 200}});
  expectFiniteModel();
  EXPECT_EQ(shape->frame(), makeRect(100, 100, 170, 100));
  EXPECT_EQ(undo()->undoActionName(), QStringLiteral("Reshape"));
  // Collapse a node onto its neighbour: coincident nodes stay finite.
  drag({{270, 200}, {100, 160}, {100, 160}});
  expectFiniteModel();

  const QString saved = m_folder.file(QStringLiteral("Reshaped.vignora"));
  // Supplies the path that the user would otherwise choose, so saving can run without a dialog.
  // The lambda holds its own copy of the string.
  m_window->setSavePathChooser([saved] { return saved; });
  ASSERT_TRUE(m_window->saveDocument());
  // Taken before the window closes, to compare with the shape read back from the file.
  const Rect frame = shape->frame();
  m_window->window()->close();
  RunLoop::runFor(0);
  ZKAWindowController* again = m_delegate->openFile(saved);
  ASSERT_TRUE(again);
  Page* reread = again->zkaDocument()->comic()->pages().front().get();
  ASSERT_FALSE(reread->elements().empty());
  auto* kept = dynamic_cast<Shape*>(reread->elements().back().get());
  ASSERT_TRUE(kept);
  EXPECT_TRUE(kept->hasUserContour());
  // Compared exactly: writing and reading the contour must not shift or round the frame.
  EXPECT_EQ(kept->frame(), frame);
}

TEST_F(HandleTest, TheSmartHandleOfARoundedRectangleStopsAtTheMiddle) {
  StyleDef* style = comic()->stylesheet()->styleWithNameType(StyleNameDefault, QStringLiteral("Shape"));
  Ref<Shape> shape = Shape::createWithSizeStyleType({120, 60}, style, Shape::RoundedRectangle);
  comic()->addElementToAssembly(shape.get(), page());
  shape->moveToPoint({160, 130});
  shape->setInset({10, 0});
  settle();
  select(shape.get());
  // The left edge is at 100 and the inset is 10, so the press is at x = 110. The pointer ends 140
  // from the left edge, but the inset stops at 60, half the width of 120.
  drag({{110, 100}, {150, 101}, {240, 104}});  // the handle sits at the radius on the top edge
  expectFiniteModel();
  EXPECT_EQ(shape->inset().x, 60);
  EXPECT_EQ(undo()->undoActionName(), QStringLiteral("Reshape"));
  undo()->undo();
  EXPECT_EQ(shape->inset().x, 10);
}

TEST_F(HandleTest, ShiftLocksALineEndTo45DegreesWhileTheOtherEndStays) {
  StyleDef* style = comic()->stylesheet()->styleWithNameType(StyleNameDefault, QStringLiteral("Shape"));
  Ref<Shape> line = Shape::createLineShapeTypeSizeAndStyle(2, {100, 0}, style);  // (0,0) to (100,0)
  comic()->addElementToAssembly(line.get(), page());
  line->moveToPoint({150, 150});  // from (100, 150) to (200, 150)
  settle();
  select(line.get());
  const Point fixed{100, 150};
  // 30 degrees above the line, 80 points from the fixed end.
  const Point pointer{fixed.x + 80 * std::cos(M_PI / 6), fixed.y - 80 * std::sin(M_PI / 6)};
  drag({{200, 150}, {190, 140}, pointer}, Shift);
  expectFiniteModel();
  Ref<MutablePath> path = Path::pathFromBezierPath(line->path());
  // Must hold before the nodes are indexed, so it ends the test on failure.
  ASSERT_EQ(path->nodes().size(), 2u);
  EXPECT_NEAR(path->nodes()[0]->location().x, fixed.x, 1e-6);
  EXPECT_NEAR(path->nodes()[0]->location().y, fixed.y, 1e-6);
  const Point end = path->nodes()[1]->location();
  // 30 degrees is 15 away from 45 and 30 away from 0, so the line locks to 45. Its length stays
  // 80, which gives 80 / sqrt(2), about 56.57, both across and up.
  EXPECT_NEAR(end.x - fixed.x, 80 / std::sqrt(2.0), 1e-3);
  EXPECT_NEAR(fixed.y - end.y, 80 / std::sqrt(2.0), 1e-3);
}

TEST_F(HandleTest, AnUntouchedMiddleNodeOfALetteringEnvelopeStaysCentred) {
  StyleDef* style = comic()->stylesheet()->styleWithNameType(StyleNameDefault, QStringLiteral("Lettering"));
  Ref<Lettering> lettering = Lettering::create({120, 60}, style, QStringLiteral("BOOM"));
  lettering->setVirgin(false);
  comic()->addElementToAssembly(lettering.get(), page());
  lettering->moveToPoint({160, 130});
  settle();
  select(lettering.get());
  controller()->makeEditable(nullptr);
  settle();
  // The node's location serves directly as a page point because the lettering is not rotated.
  const Point corner = lettering->editingPath()->nodes()[0]->location();
  drag({corner, {corner.x - 10, corner.y - 6}, {corner.x - 20, corner.y - 12}});
  expectFiniteModel();
  Ref<MutablePath> envelope = lettering->editingPath();
  const auto& nodes = envelope->nodes();
  ASSERT_EQ(nodes.size(), 6u);
  EXPECT_NEAR(nodes[0]->location().x, corner.x - 20, 1e-6);
  EXPECT_FALSE(lettering->topNodeIsEdited());
  // Node 1 lies halfway between nodes 0 and 2 as long as it has not been edited itself. With node
  // 0 moved by (-20, -12) and node 2 in place, it shifts by (-10, -6).
  EXPECT_NEAR(nodes[1]->location().x, (nodes[0]->location().x + nodes[2]->location().x) / 2, 1e-6);
  EXPECT_NEAR(nodes[1]->location().y, (nodes[0]->location().y + nodes[2]->location().y) / 2, 1e-6);
}

TEST_F(HandleTest, AScalePointSlidesAlongTheLayoutPathNoFurtherThanFivePercent) {
  StyleDef* style = comic()->stylesheet()->styleWithNameType(StyleNameDefault, QStringLiteral("Lettering"));
  Ref<Lettering> lettering = Lettering::create({120, 60}, style, QStringLiteral("BOOM"));
  lettering->setVirgin(false);
  // The drag below needs a layout path; it is asserted to exist once the lettering is editable.
  lettering->changeLayoutMode(1);
  comic()->addElementToAssembly(lettering.get(), page());
  lettering->moveToPoint({160, 130});
  settle();
  select(lettering.get());
  controller()->makeEditable(nullptr);
  settle();
  ASSERT_TRUE(lettering->layoutPath());
  const ZVBezierPath* layout = lettering->layoutPath().get();
  // pointAt takes a distance along the path and not a fraction, hence the multiplication by the
  // length. The middle scale point sits at half of it.
  const Point middle = layout->pointAt(0.5 * layout->length());
  const Point start = layout->pointAt(0);
  drag({middle, {(middle.x + start.x) / 2, (middle.y + start.y) / 2}, {start.x - 30, start.y}});
  expectFiniteModel();
  ASSERT_EQ(lettering->scalePoints().size(), 3u);
  // Scale points store their place as a fraction of the path. The pointer goes beyond the start,
  // but the middle point stops at 0.05, short of the first one at 0.
  EXPECT_NEAR(lettering->scalePoints()[1].x, 0.05, 1e-9);
  EXPECT_EQ(lettering->scalePoints()[0].x, 0);
}

TEST_F(HandleTest, TheReshapeExtensionSwapsTheHandlesAndKeepsLetteringPathsAsTheyAre) {
  Ref<Shape> shape = addShape(makeRect(100, 100, 120, 60));
  select(shape.get());
  ZCKElementEditor* editor = editorOf(shape.get());
  ASSERT_TRUE(editor);
  auto extension = make<ZCKEditorReshapeExtension>();
  extension->initWithOperator(editor);
  EXPECT_TRUE(extension->canPerformAction(QStringLiteral("smoothPath:"), nullptr));
  EXPECT_TRUE(extension->canPerformAction(QStringLiteral("startReshape:"), nullptr));
  EXPECT_FALSE(extension->canPerformAction(QStringLiteral("copy:"), nullptr));
  extension->startReshape(nullptr);
  EXPECT_TRUE(shape->hasUserContour());
  // Node handles and resize handles take turns: starting a reshape switches the resize handles
  // off, and ending it switches them on again.
  EXPECT_FALSE(editor->affordanceWithTag(ZCKOperatorResizeAffordanceTag)->enabled());
  extension->endReshape(nullptr);
  EXPECT_TRUE(editor->affordanceWithTag(ZCKOperatorResizeAffordanceTag)->enabled());

  StyleDef* style = comic()->stylesheet()->styleWithNameType(StyleNameDefault, QStringLiteral("Lettering"));
  Ref<Lettering> lettering = Lettering::create({120, 60}, style, QStringLiteral("BOOM"));
  lettering->setVirgin(false);
  comic()->addElementToAssembly(lettering.get(), page());
  settle();
  select(lettering.get());
  // The same extension is pointed at the lettering's editor, fetched after the new selection.
  // Smoothing is then refused, while ending a reshape stays available.
  extension->initWithOperator(editorOf(lettering.get()));
  EXPECT_FALSE(extension->canPerformAction(QStringLiteral("smoothPath:"), nullptr));
  EXPECT_TRUE(extension->canPerformAction(QStringLiteral("endReshape:"), nullptr));
}

TEST_F(HandleTest, KnobsAndTheRotationHandleKeepTheirScreenSizeAtEveryZoom) {
  Ref<Shape> shape = addShape(makeRect(20, 40, 100, 60));
  select(shape.get());
  for (const float zoom : {1.0f, 2.0f}) {
    canvas()->setZoom(zoom);
    // Comes after the zoom change, so that the page points sampled below lie inside the grabbed
    // window.
    controller()->revealPage(page());
    settle();
    const QImage image = grab(zoom == 1 ? "handles-zoom1" : "handles-zoom2");
    // The knob on the bottom-right corner: white in the middle, a blue ring 4 screen points out.
    const QColor middle = pixelAt(image, {120, 100});
    EXPECT_GT(middle.red(), 200) << zoom;
    EXPECT_GT(middle.blue(), 200) << zoom;
    // Walks to the right from a page point, from 2 to 6 screen points in half-point steps, and
    // returns the first distance whose colour passes. It returns 0 when none does, which fails the
    // lower bounds below.
    auto found = [&](Point at, auto&& test) {
      for (double d = 2; d <= 6; d += 0.5)
        if (test(pixelAt(image, at, {d, 0}))) return d;
      return 0.0;
    };
    // Blue has to exceed red by more than 60, which rules out white, grey and black. A knob that
    // grew with the zoom would have its ring at 8 points at zoom 2, outside the walk.
    const double ring = found({120, 100}, [](QColor c) { return c.blue() > c.red() + 60; });
    EXPECT_GE(ring, 3) << zoom;
    EXPECT_LE(ring, 5) << zoom;
    // The rotation handle 10 page points above the top edge: a white circle of 10 screen
    // points with a black rim.
    const QColor knob = pixelAt(image, {70, 30});
    EXPECT_GT(knob.red(), 200) << zoom;
    EXPECT_GT(knob.green(), 200) << zoom;
    const double rim = found({70, 30}, [](QColor c) { return c.red() < 120 && c.green() < 120; });
    // A circle 10 points across has its rim 5 from the centre; the bounds leave a point either way
    // for smoothed edges.
    EXPECT_GE(rim, 4) << zoom;
    EXPECT_LE(rim, 6) << zoom;
  }
  // Nothing is asserted about this picture; it is drawn so that it can be saved and looked at.
  editableShape(makeRect(40, 140, 100, 60));
  canvas()->setZoom(1);
  settle();
  grab("node-handles");
}

TEST_F(HandleTest, ResizeHandlesSnapToTheGrid) {
  controller()->settings()->setSnapToGrid(true);
  Ref<Shape> shape = addShape(makeRect(100, 100, 120, 60));
  select(shape.get());
  drag({{220, 160}, {228.3, 166.2}, {236.6, 171.7}});
  expectFiniteModel();
  const Point corner{shape->frame().origin.x + shape->size().width, shape->frame().origin.y + shape->size().height};
  // The snapper returns the shift that would bring the point onto the grid, so a zero shift means
  // the corner is already there.
  const Point offGrid = controller()->smartGridSnapper()->guideDragOfPoint(corner, {0, 0});
  EXPECT_EQ(offGrid, (Point{0, 0}));
  // Shows that the corner was pulled to the grid and did not simply stop at the pointer.
  EXPECT_NE(corner, (Point{236.6, 171.7}));
  EXPECT_EQ(shape->frame().origin, (Point{100, 100}));
}

TEST_F(HandleTest, ALoneStarShowsAPaletteWhoseSliderSetsItsPoints) {
  StyleDef* style = comic()->stylesheet()->styleWithNameType(StyleNameDefault, QStringLiteral("Shape"));
  Ref<Shape> star = Shape::createWithSizeStyleType({100, 100}, style, Shape::Star);
  comic()->addElementToAssembly(star.get(), page());
  star->moveToPoint({160, 160});
  settle();
  select(star.get());
  // Held by a Ref because the affordance is asked for its palette once more after the deselection,
  // when its editor may be gone.
  Ref<ZCKEditorAppKitSmartShapeAffordance> smart(
      dynamic_cast<ZCKEditorAppKitSmartShapeAffordance*>(editorOf(star.get())->affordanceWithTag(ZCKEditorSmartShapeAffordanceTag)));
  ASSERT_TRUE(smart);
  ASSERT_TRUE(smart->palette());
  EXPECT_EQ(smart->selectedShape(), star.get());
  Slider* slider = nullptr;
  for (const auto& v : smart->palette()->contentView()->subviews())
    if (auto* s = dynamic_cast<Slider*>(v.get())) slider = s;
  ASSERT_TRUE(slider);
  const int32_t before = star->count();
  auto* qt = static_cast<QSlider*>(slider->controlWidget());
  ASSERT_TRUE(qt);
  qt->setFocus();
  // End moves a QSlider to its maximum, which is 20 points here. The key goes through the real
  // widget, so the slider's action is tested along with the model.
  QTest::keyClick(qt, Qt::Key_End);
  EXPECT_EQ(star->count(), 20);
  // Makes sure that the star did not have 20 points from the start, which would let the check
  // above pass without any change.
  EXPECT_NE(before, 20);
  // Deselecting closes it.
  dvc()->deselectAll();
  settle();
  EXPECT_FALSE(smart->palette());
}

TEST_F(HandleTest, AnOptionPressOnTheLayoutPathOffersToAddAPathNode) {
  StyleDef* style = comic()->stylesheet()->styleWithNameType(StyleNameDefault, QStringLiteral("Lettering"));
  Ref<Lettering> lettering = Lettering::create({120, 60}, style, QStringLiteral("BOOM"));
  lettering->setVirgin(false);
  lettering->changeLayoutMode(1);
  comic()->addElementToAssembly(lettering.get(), page());
  lettering->moveToPoint({160, 130});
  settle();
  select(lettering.get());
  controller()->makeEditable(nullptr);
  settle();
  const ZVBezierPath* layout = lettering->layoutPath().get();
  // At 0.3 of the length the press is clear of both ends and of the scale point in the middle.
  const Point onPath = layout->pointAt(0.3 * layout->length());
  const size_t before = Path::pathFromBezierPath(lettering->layoutPath().get())->nodes().size();
  click(onPath, Option);
  auto* affordance = dynamic_cast<ZCKEditorAppKitReshapeLetteringPathAffordance*>(editorOf(lettering.get())->reshapeAffordance());
  ASSERT_TRUE(affordance);
  EXPECT_NEAR(affordance->insertPoint().x, onPath.x, 1e-6);
  Ref<Menu> menu = affordance->menu();
  ASSERT_EQ(menu->items().size(), 2u);
  EXPECT_EQ(menu->items()[0]->title(), QStringLiteral("Add Path Node"));
  EXPECT_EQ(menu->items()[1]->title(), QStringLiteral("Add Scale Node"));
  const MenuItem& add = *menu->items()[0];
  // Sends the item's action to its target directly, as choosing it would, without waiting for the
  // menu to open.
  EXPECT_TRUE(Application::shared().sendAction(add.actionName(), add.target(), menu->items()[0].get()));
  expectFiniteModel();
  Ref<MutablePath> after = Path::pathFromBezierPath(lettering->layoutPath().get());
  ASSERT_EQ(after->nodes().size(), before + 1);
  // The new node lies between the two ends, so it has index 1, and it is also the active one that
  // delete: acts on next.
  EXPECT_EQ(after->nodes()[1]->type(), PathNodeFullCurve);
  // Deleting an end node is refused; the new middle node goes.
  EXPECT_EQ(affordance->activeIndexPath()->item, 1u);
  EXPECT_TRUE(affordance->tryToPerform(QStringLiteral("delete:"), nullptr));
  EXPECT_EQ(Path::pathFromBezierPath(lettering->layoutPath().get())->nodes().size(), before);
  RunLoop::runFor(150);  // the menu's delayed pop-up finds an affordance still there
}

TEST_F(HandleTest, RotatedElementsKeepTheOppositeHandleAndTheAnchorNodeInPlace) {
  // Resizing a turned element: the opposite corner stays where it is on the page.
  Ref<Shape> shape = addShape(makeRect(100, 100, 120, 60));
  shape->rotateByDegrees(30);
  settle();
  select(shape.get());
  // Converts with the shape's current frame and angle, so both page points have to be taken before
  // the drag changes them.
  auto corner = [&](Point local) { return shape->convertPointFromElement(local); };
  const Point fixed = corner({100, 100});
  const Point grab = corner({220, 160});
  drag({grab, {grab.x + 10, grab.y + 4}, {grab.x + 24, grab.y + 9}});
  expectFiniteModel();
  EXPECT_GT(shape->size().width, 120);
  // The frame is kept unrotated and turns about its centre. Resizing moves the centre, so the
  // frame's origin may change while the corner on the page stays still; only the converted point
  // can be compared.
  const Point stays = shape->convertPointFromElement(shape->frame().origin);
  EXPECT_NEAR(stays.x, fixed.x, 1e-6);
  EXPECT_NEAR(stays.y, fixed.y, 1e-6);
  EXPECT_NEAR(shape->angle(), 30, 1e-6);

  // Dragging a node of a turned outline keeps the first unselected node on the page.
  Ref<Shape> outline = editableShape(makeRect(100, 220, 120, 60));
  outline->rotateByDegrees(20);
  settle();
  Ref<MutablePath> nodes = Path::pathFromBezierPath(outline->path());
  // Node 0 is the one that must stay and node 2 the one dragged. Both are noted in page points,
  // since the element's own coordinates may shift when the outline changes its frame.
  const Point first = outline->convertPointFromElement(nodes->nodes()[0]->location());
  const Point far = outline->convertPointFromElement(nodes->nodes()[2]->location());
  select(outline.get());
  controller()->makeEditable(nullptr);
  settle();
  drag({far, {far.x + 10, far.y + 5}, {far.x + 20, far.y + 15}});
  expectFiniteModel();
  Ref<MutablePath> after = Path::pathFromBezierPath(outline->path());
  const Point firstAfter = outline->convertPointFromElement(after->nodes()[0]->location());
  EXPECT_NEAR(firstAfter.x, first.x, 1e-6);
  EXPECT_NEAR(firstAfter.y, first.y, 1e-6);
  const Point farAfter = outline->convertPointFromElement(after->nodes()[2]->location());
  // The dragged node is allowed one point of difference, while the anchor above has to match
  // almost exactly.
  EXPECT_NEAR(farAfter.x, far.x + 20, 1.0);
  EXPECT_NEAR(farAfter.y, far.y + 15, 1.0);
}

TEST_F(HandleTest, CommandTurnsACornerIntoARotationHandleRoundingTo15DegreesWithShift) {
  constexpr uint64_t Command = 0x100000;
  // The bottom-right corner is (60, 30) from the centre. Measured clockwise from straight up, that
  // is 90 + atan(30 / 60), or 116.57 degrees.
  Ref<Shape> shape = addShape(makeRect(100, 100, 120, 60));  // centre (160, 130)
  select(shape.get());
  // The bottom-right corner lies at 116.57 degrees; the pointer goes to 180 (straight down).
  drag({{220, 160}, {200, 190}, {160, 210}}, Command | Shift);
  expectFiniteModel();
  EXPECT_EQ(shape->angle(), 60);  // 180 - 116.57 = 63.4, to the nearest 15
  // An unchanged size shows that the corner turned the shape instead of resizing it.
  EXPECT_EQ(shape->size(), (Size{120, 60}));
  EXPECT_EQ(undo()->undoActionName(), QStringLiteral("Rotate"));
}

}  // namespace
}  // namespace vg::test
