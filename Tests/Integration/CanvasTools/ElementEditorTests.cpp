// Element editors in the program's document window: a handle drag through the selection
// tool and the handle's own tracking loop, keys on the selected element, lock badges and
// the find panel selecting each hit.
#include <QImage>

#include "ComicToolFixture.h"
#include "Dozoruzidov/ZVAppKit/Find/ZVFindPanel.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKElementEditorAppKitInterface.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKOperatorDecorations.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Sound/ZCKLoopedSoundEffectPlayer.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Tools/ZCKSelectionAppKitTool.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Bubble.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/UI/Sound/Sound.h"

namespace vg::test {

// A corner handle at the element's top left: a drag resizes the element by the pointer's
// travel, shows the size read-out and plays the resizing sound.
class CornerProbe : public ZCKOperatorAffordance {
  VG_OBJECT(CornerProbe, ZCKOperatorAffordance)

 public:
  // Written by the probe on a drag step and read by the tests once drag() returns. Being static
  // they outlive a test, so a test presets the one whose old value could mislead it; -1 stands for
  // no drag step recorded.
  static inline int readoutsDuringDrag = -1;
  static inline bool soundDuringDrag = false;
  ZCKElementEditor* editor() const { return dynamic_cast<ZCKElementEditor*>(operatorObject()); }
  // The handle is a 10 by 10 square centred on the frame's origin: for a frame at (100, 100) it
  // runs from (95, 95) to (105, 105), so a press at exactly (100, 100) lands in its middle.
  Rect handleRect() const {
    ZCKElementEditor* e = editor();
    const Rect f = e ? e->frame() : RectZero;
    return {{f.origin.x - 5, f.origin.y - 5}, {10, 10}};
  }
  Rect extent() const override { return handleRect(); }
  bool hitTest(Point p) override { return handleRectContainsPoint(handleRect(), p, operatorScale()); }
  // The size at the press is kept because continueDrag() works from the whole travel since then,
  // not from the previous step. The read-out and the sound started here must be gone again once
  // endDrag() has run.
  void beginDrag(Point p) override {
    ZCKOperatorAffordance::beginDrag(p);
    m_startSize = editor()->editingSize();
    addReadoutOfClass(ZCKOperatorSizeDecoration::staticClass());
    startDragSound(ZCKSoundEffectResizing);
  }
  void continueDrag(Point p) override {
    ZCKOperatorAffordance::continueDrag(p);
    // The handle sits at the top left, so moving right or down shrinks the element. From 120 by
    // 80, a pointer 20 right and 10 down of the press gives 100 by 70.
    editor()->resizeToSize({m_startSize.width - (p.x - m_initialPoint.x), m_startSize.height - (p.y - m_initialPoint.y)});
    // Taken after the resize and overwritten at every step, so the test sees the count from the
    // last one.
    readoutsDuringDrag = int(editor()->dynamicDecorations().size());
    // Loaded means started: a muted player loads nothing (the test machine may have no audio).
    soundDuringDrag = ZCKLoopedSoundEffectPlayer::loadedSound(ZCKSoundEffectResizing) != nullptr;
  }
  void endDrag(Point p) override {
    stopDragSound();
    ZCKOperatorAffordance::endDrag(p);
  }
  void draw() override {
    if (GraphicsContext* gc = GraphicsContext::current()) {
      gc->setFillColor({0, 0.8, 0, 1});
      gc->fillRect(handleRect());
    }
  }
  QString undoActionName() const override { return QStringLiteral("Resize"); }

 private:
  Size m_startSize;
};
VG_DEFINE_CLASS(CornerProbe)

class ElementEditorTest : public ComicToolFixture {
 protected:
  // The resize slot and the mute switch are static state shared with other tests, so their old
  // values are saved before they are changed. The slot has to hold the probe before anything is
  // selected, since the tests expect the editor made for the selection to offer it.
  void SetUp() override {
    ComicToolFixture::SetUp();
    ZCKElementEditorAppKitInterface::initializeAffordanceRegistry();
    m_resizeSlot = ZCKElementEditorInterface::resizeAffordanceClass();
    ZCKElementEditorInterface::setResizeAffordanceClass(&CornerProbe::staticClass());
    m_wasMuted = Sound::isMuted();
    Sound::setMuted(false);
  }
  // Puts the shared slot and mute switch back, so that later tests get the program's own resize
  // handle and the former sound setting.
  void TearDown() override {
    ZCKElementEditorInterface::setResizeAffordanceClass(m_resizeSlot);
    Sound::setMuted(m_wasMuted);
    ComicToolFixture::TearDown();
  }
  ZCKSelectionAppKitTool* tool() const { return dynamic_cast<ZCKSelectionAppKitTool*>(controller()->selectionTool()); }
  // Null when the selection tool is not of this class and when it has no editor or several, so a
  // test that asserts on the result also asserts that exactly one element is being edited.
  ZCKElementEditor* onlyEditor() const {
    return tool() && tool()->editors().size() == 1 ? tool()->editors().front().get() : nullptr;
  }
  void select(Element* e) {
    dvc()->selectElement(e, false);
    settle();
  }
  // The canvas is made first responder so that the key reaches it and not a control that had the
  // focus. The event goes through the window's dispatch, and one turn of the run loop then lets
  // deferred work finish.
  void key(const QString& characters, uint64_t flags = 0) {
    window()->makeFirstResponder(canvas());
    Ref<Event> down = Event::keyEvent(EventType::KeyDown, flags, window(), characters, characters, false, 0);
    window()->sendEvent(*down);
    RunLoop::runFor(0);
  }
  // Pending drawing is flushed first, or the picture could show the canvas as it was before the
  // last change. The whole window is grabbed, which is why pixelAt() converts to window
  // coordinates.
  QImage grab() {
    canvas()->displayIfNeeded();
    return window()->widget()->grab().toImage();
  }
  QColor pixelAt(const QImage& image, Point pagePoint) {
    const Point w = inWindow(pagePoint);
    const double ratio = image.devicePixelRatio();
    // Window coordinates count y upwards from the bottom, image rows downwards from the top, hence
    // the subtraction. The ratio turns points into pixels: at a ratio of 2, a point 30 from the
    // left edge is read at column 60.
    return image.pixelColor(int(w.x * ratio), int((window()->widget()->height() - w.y) * ratio));
  }

  const Class* m_resizeSlot = nullptr;
  bool m_wasMuted = false;
};

TEST_F(ElementEditorTest, AHandleDragIsOneNamedUndoStepWithAReadoutAndASoundAndTheHandlesShowAgain) {
  Ref<Shape> shape = addShape({{100, 100}, {120, 80}});
  select(shape.get());
  ZCKElementEditor* editor = onlyEditor();
  ASSERT_NE(editor, nullptr);
  ASSERT_NE(editor->affordanceWithTag(ZCKOperatorResizeAffordanceTag), nullptr);
  // The handle draws over the canvas.
  EXPECT_GT(pixelAt(grab(), {100, 100}).green(), 150);
  // Counted after the shape was added and selected, so that the difference below belongs to the
  // drag alone.
  const size_t steps = undo()->undoCount();
  CornerProbe::readoutsDuringDrag = -1;
  // Two moves and a release, with a total travel of (20, 10). The final size must be 100 by 70 and
  // the undo stack must grow by one, not by one for each move.
  drag({{100, 100}, {110, 105}, {120, 110}});
  EXPECT_DOUBLE_EQ(shape->size().width, 100);
  EXPECT_DOUBLE_EQ(shape->size().height, 70);
  EXPECT_EQ(undo()->undoCount(), steps + 1);
  EXPECT_EQ(undo()->undoActionName(), QStringLiteral("Resize"));
  // The read-out showed while dragging and left at the end; the sound looped and stopped.
  EXPECT_EQ(CornerProbe::readoutsDuringDrag, 1);
  // The same editor is asked again after the release: the read-out counted during the drag must
  // have been taken away.
  EXPECT_TRUE(editor->dynamicDecorations().empty());
  EXPECT_TRUE(CornerProbe::soundDuringDrag);
  Sound* s = ZCKLoopedSoundEffectPlayer::loadedSound(ZCKSoundEffectResizing);
  // The player may keep the sound loaded after a drag or hold none at all. Either is fine so long
  // as nothing is still playing.
  EXPECT_TRUE(!s || !s->isPlaying());
  EXPECT_EQ(editor->state(), ZCKElementEditor::Idle);
  EXPECT_FALSE(editor->isRespondingToUserInput());
  // One undo takes the whole drag back.
  undo()->undo();
  EXPECT_DOUBLE_EQ(shape->size().width, 120);
  EXPECT_DOUBLE_EQ(shape->size().height, 80);
  // A click on the handle that changes nothing leaves no step.
  const size_t now = undo()->undoCount();
  // Press and release at the same point with no move between them, so continueDrag() has no travel
  // to apply. Neither a new step nor an open undo group may remain.
  click({100, 100});
  EXPECT_EQ(undo()->undoCount(), now);
  EXPECT_EQ(undo()->groupingLevel(), 0u);
}

TEST_F(ElementEditorTest, MutedSoundsStaySilentDuringADrag) {
  // Overrides the unmuting done in SetUp(); TearDown() restores the setting found before the test.
  Sound::setMuted(true);
  // A sound paused while muted is forgotten.
  ZCKLoopedSoundEffectPlayer::pauseSoundEffect(ZCKSoundEffectResizing);
  Ref<Shape> shape = addShape({{100, 100}, {120, 80}});
  select(shape.get());
  // Preset to the wrong answer: the flag turns false only if continueDrag() really ran and found
  // no sound loaded, so a drag that missed the handle fails the test too.
  CornerProbe::soundDuringDrag = true;
  drag({{100, 100}, {110, 105}});
  EXPECT_FALSE(CornerProbe::soundDuringDrag);
}

TEST_F(ElementEditorTest, ArrowKeysNudgeTheSelectionByOneAndShiftArrowsByTen) {
  Ref<Shape> shape = addShape({{100, 100}, {120, 80}});
  select(shape.get());
  const Point c = shape->center();
  // Page y grows downwards, so the up arrow takes one from it.
  key(QString(QChar(0xF700)));
  EXPECT_DOUBLE_EQ(shape->center().y, c.y - 1);
  // The flag is the Shift key, which makes the step ten points instead of one.
  key(QString(QChar(0xF703)), 0x20000);
  EXPECT_DOUBLE_EQ(shape->center().x, c.x + 10);
  EXPECT_FALSE(std::isnan(shape->center().x));
  undo()->undo();
  EXPECT_DOUBLE_EQ(shape->center().x, c.x);
}

// A panel nudged together with an element inside it does not carry that element: each
// moves once. Nudged alone, the panel takes its contents along.
TEST_F(ElementEditorTest, APanelNudgedWithAnElementInsideMovesItOnce) {
  Ref<Panel> panel = addPanel({{100, 100}, {200, 200}});
  Ref<Shape> inside = addShape({{150, 150}, {40, 40}});
  // Membership is set explicitly; the test does not count on the shape joining the panel because
  // it lies inside it.
  inside->setPanel(panel.get());
  settle();
  ASSERT_EQ(inside->panel(), panel.get());
  const Point p = panel->center(), s = inside->center();
  dvc()->selectElements({panel.get(), inside.get()}, false);
  settle();
  // The panel's centre goes from x 200 to 201 and the shape's from 170 to 171. Were the panel to
  // carry its contents as well, the shape would end at 172.
  key(QString(QChar(0xF703)));
  EXPECT_DOUBLE_EQ(panel->center().x, p.x + 1);
  EXPECT_DOUBLE_EQ(inside->center().x, s.x + 1);
  key(QString(QChar(0xF701)), 0x20000);
  EXPECT_DOUBLE_EQ(panel->center().y, p.y + 10);
  EXPECT_DOUBLE_EQ(inside->center().y, s.y + 10);
  // Now the panel alone is selected, so the shape can get back to its first x only by being
  // carried along.
  select(panel.get());
  key(QString(QChar(0xF702)));
  EXPECT_DOUBLE_EQ(panel->center().x, p.x);
  EXPECT_DOUBLE_EQ(inside->center().x, s.x);
}

TEST_F(ElementEditorTest, ALockedElementShowsOnlyItsLockBadgeAndRefusesKeysAndHandles) {
  Ref<Shape> shape = addShape({{100, 100}, {120, 80}});
  shape->setLocked(true);
  settle();
  select(shape.get());
  ZCKElementEditor* editor = onlyEditor();
  ASSERT_NE(editor, nullptr);
  // The lock badge takes the place of the handles: a resize handle left beside it would make the
  // count two.
  ASSERT_EQ(editor->affordances().size(), 1u);
  EXPECT_EQ(editor->affordances().front()->tag(), ZCKEditorLockedAffordanceTag);
  const QImage image = grab();
  if (!qEnvironmentVariableIsEmpty("VG_UI_GRAB_DIR")) image.save(qEnvironmentVariable("VG_UI_GRAB_DIR") + "/locked.png");
  // A crossed mark at the top right corner: its diagonal darkens the page outside the
  // shape; beyond the 7 by 7 mark the page stays white.
  const QColor mark = pixelAt(image, {222.5, 102.5});
  EXPECT_LT(mark.lightness(), 200);
  EXPECT_GT(pixelAt(image, {226, 106}).lightness(), 240);
  const Point c = shape->center();
  // The down arrow would add one to y if the lock were ignored.
  key(QString(QChar(0xF701)));
  EXPECT_EQ(shape->center().y, c.y);
  // Unlocking brings the handles back at once.
  shape->setLocked(false);
  settle();
  // The shape was not selected again: the editor obtained while it was locked must swap its badge
  // for handles itself.
  EXPECT_NE(editor->affordanceWithTag(ZCKOperatorResizeAffordanceTag), nullptr);
  EXPECT_EQ(editor->affordanceWithTag(ZCKEditorLockedAffordanceTag), nullptr);
  // A pinned element shows a 20 by 20 pin badge centred on it, in page points.
  shape->setPinned(true);
  settle();
  ZCKOperatorDecoration* badge = editor->decorationWithTag(ZCKElementEditorPinnedDecorationTag);
  ASSERT_NE(badge, nullptr);
  // The shape spans (100, 100) to (220, 180), so its centre is (160, 140) and a 20 by 20 badge
  // around that starts at (150, 130).
  EXPECT_EQ(badge->extent(), (Rect{{150, 130}, {20, 20}}));
  const QImage pinned = grab();
  // Two points right of the centre and three above it, inside the badge, where its red head is
  // drawn.
  const QColor head = pixelAt(pinned, {162, 137});
  EXPECT_GT(head.red(), 180);
  EXPECT_LT(head.green(), 80);
  EXPECT_GT(pixelAt(pinned, {221.4, 97.9}).green(), 200) << "nothing at the corner";
  canvas()->setZoom(2);
  // The extent is in page points, so doubling the zoom must leave it unchanged.
  EXPECT_EQ(badge->extent(), (Rect{{150, 130}, {20, 20}}));
}

TEST_F(ElementEditorTest, ARotateGestureTurnsByTheNegatedAmountWithARotateReadout) {
  Ref<Shape> shape = addShape({{100, 100}, {120, 80}});
  // A small starting angle makes the turn pass zero: 5 - 10 is -5, which the model reports as 355.
  shape->setAngle(5);
  select(shape.get());
  ZCKElementEditor* editor = onlyEditor();
  ASSERT_NE(editor, nullptr);
  auto* iface = dynamic_cast<ZCKElementEditorAppKitInterface*>(editor->platformInterface());
  ASSERT_NE(iface, nullptr);
  Ref<Event> turn = Event::gestureEvent(EventType::Rotate, inWindow({160, 140}), 10, 0, window());
  EXPECT_TRUE(iface->rotate(*turn));
  EXPECT_FLOAT_EQ(shape->angle(), 355);
  // The gesture is still open after its first event, so the state and the read-out last until
  // endGesture().
  EXPECT_EQ(editor->state(), ZCKElementEditor::Rotating);
  EXPECT_EQ(editor->dynamicDecorations().size(), 1u);
  iface->endGesture();
  EXPECT_EQ(editor->state(), ZCKElementEditor::Idle);
  EXPECT_TRUE(editor->dynamicDecorations().empty());
  // Path-node handles keep 7 screen points: 3.5 page points at zoom 2.
  canvas()->setZoom(2);
  EXPECT_DOUBLE_EQ(iface->pathNodeHandleSize().width, 3.5);
}

TEST_F(ElementEditorTest, FindSelectsEachHitInTurnAcrossPages) {
  Ref<Balloon> first = addBalloon({200, 200}, QStringLiteral("the red door"));
  Ref<Page> second = comic()->newPage();
  comic()->addPage(second.get());
  StyleDef* style = comic()->stylesheet()->styleWithNameType(StyleNameDefault, QStringLiteral("Balloon"));
  // Built by hand because addBalloon() places its balloon on the first page.
  Ref<Balloon> other = Balloon::balloonWithTypeStyleAndText(0, style, QStringLiteral("a red herring"));
  comic()->addElementToAssembly(other.get(), second.get());
  other->moveToPoint({150, 150});
  notNew(other.get());
  settle();
  ZVFindPanel* panel = ZVFindPanel::sharedFindPanel();
  ASSERT_NE(panel, nullptr);
  // Calls the controller's search directly, with the shared panel as an argument and no typing or
  // button presses.
  ASSERT_TRUE(controller()->findPanelFindTextOptions(*panel, QStringLiteral("red"), ZVFindPanel::FindForwardOptions));
  settle();
  ASSERT_NE(onlyEditor(), nullptr);
  // The hit is the bubble that holds the text, not the balloon around it.
  EXPECT_EQ(onlyEditor()->element(), first->primaryBubble());
  // The same search again goes on from the current hit, so it leaves the first page and must bring
  // the second one into editing.
  ASSERT_TRUE(controller()->findPanelFindTextOptions(*panel, QStringLiteral("red"), ZVFindPanel::FindForwardOptions));
  settle();
  ASSERT_NE(onlyEditor(), nullptr);
  EXPECT_EQ(onlyEditor()->element(), other->primaryBubble());
  EXPECT_EQ(controller()->editingPage(), second.get());
}

}  // namespace vg::test
