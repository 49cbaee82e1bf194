// The tail, connector and caption thread handles in the program's document window,
// driven by presses and drags on the canvas: every change one named undo step, the saved
// document holding it, and no coordinate that is not a finite number ever stored.
#include <QApplication>
#include <QMenu>
#include <cmath>

#include "ComicToolFixture.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKCaptionEditorAppKitThreadAffordance.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKEditorAppKitBalloonTailAffordance.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Tools/ZCKSelectionAppKitTool.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Bubble.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Tail.h"
#include "Dozoruzidov/ZVDarevEro/Model/PathNode.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/Caption.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/CaptionThread.h"
#include "Platform/Text/AttributedString.h"
#include "Platform/UI/Menus/Menu.h"

namespace vg::test {

namespace {
// Rejects infinities as well as NaN, and is the base of the PathNode overload further down and of
// storesOnlyNumbers().
bool finite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }
// Equal but for the last bits lost to the round trip through window coordinates.
::testing::AssertionResult near(Point a, Point b) {
  // Each axis is compared on its own. A NaN on either side makes the comparison false, so such a
  // point falls through to the failure below instead of counting as near.
  if (std::abs(a.x - b.x) < 1e-9 && std::abs(a.y - b.y) < 1e-9) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ") is not (" << b.x << ", " << b.y << ")";
}
// A null node passes, because a tail or bubble without a curvature node stores no coordinates that
// could go wrong. Otherwise the node's location and both its control points must hold.
bool finite(const PathNode* n) { return !n || (finite(n->location()) && finite(n->controlPoint1()) && finite(n->controlPoint2())); }
}  // namespace

// Shared ground for the handle tests: select an element, find the editor that carries its handles,
// drag, then check the model. The caption tests derive from it for select() and editorOf().
class TailHandleTest : public ComicToolFixture {
 protected:
  ZCKSelectionAppKitTool* tool() const { return dynamic_cast<ZCKSelectionAppKitTool*>(controller()->selectionTool()); }
  // Matches by element identity among the editors the selection tool holds now, and gives null for
  // an element that has none. The tool keeps ownership, so the pointer is good only while that
  // editor stays in the list.
  ZCKElementEditor* editorOf(Element* e) const {
    for (const auto& editor : tool()->editors())
      if (editor->element() == e) return editor.get();
    return nullptr;
  }
  // Tests look up editors and press handles straight after this call, so it settles before it
  // returns.
  void select(Element* e) {
    dvc()->selectElement(e, false);
    settle();
  }
  // Every point the balloon stores, and what it derives from them, is a number.
  ::testing::AssertionResult storesOnlyNumbers(Balloon* b) {
    // Stops at the first bad value and names the part that holds it. Frame values count too: they
    // are derived, so a bad stored point can show up there first.
    if (!finite(b->center()) || !finite(b->frame().origin) || !std::isfinite(b->frame().size.width))
      return ::testing::AssertionFailure() << "balloon frame";
    for (Tail* t : b->tails())
      if (!finite(t->endPoint()) || !finite(t->startPoint()) || !finite(t->curvature()))
        return ::testing::AssertionFailure() << t->description().toStdString();
    for (Bubble* bubble : b->bubbles())
      if (!finite(bubble->center()) || !finite(bubble->curvature())) return ::testing::AssertionFailure() << "bubble";
    return ::testing::AssertionSuccess();
  }
};

// Follows one tail drag through the live model, undo and redo, and a save, close and reopen. The
// tail handle sits on the editor of the primary bubble, so the bubble is selected and not the
// balloon.
TEST_F(TailHandleTest, DraggingTheTailEndMovesItAsOneNamedStepTheSavedDocumentKeepsAndUndoRestores) {
  Ref<Balloon> balloon = addBalloon({300, 300});
  Tail* tail = balloon->tails().front();
  // A copy, so it still holds the old position after the drag has moved the tail.
  const Point before = tail->endPoint();
  select(balloon->primaryBubble());
  ZCKElementEditor* editor = editorOf(balloon->primaryBubble());
  ASSERT_NE(editor, nullptr);
  ASSERT_NE(dynamic_cast<ZCKEditorAppKitBalloonTailAffordance*>(editor->affordanceWithTag(ZCKEditorBalloonTailAffordanceTag)),
            nullptr);
  // Counted after the selection is made, so the difference checked below belongs to the drag
  // alone.
  const size_t steps = undo()->undoCount();
  drag({before, {before.x + 20, before.y + 10}, {before.x + 40, before.y + 30}});
  EXPECT_EQ(tail->endPoint(), (Point{before.x + 40, before.y + 30}));
  EXPECT_EQ(undo()->undoCount(), steps + 1);
  // The name belongs to the latest undo step. Comparing the editor pointer afterwards shows that
  // the drag kept the same editor object and did not replace it.
  EXPECT_EQ(undo()->undoActionName(), QStringLiteral("Move Tail"));
  // Still selected, handles back.
  EXPECT_EQ(editorOf(balloon->primaryBubble()), editor);

  const QString saved = m_folder.file(QStringLiteral("Tail.vignora"));
  // Supplies the path directly, so the save needs nobody to answer a file panel.
  m_window->setSavePathChooser([saved] { return saved; });
  ASSERT_TRUE(m_window->saveDocument());
  // The file was written with the moved tail, so undoing and redoing here touches only the model
  // in memory.
  undo()->undo();
  EXPECT_EQ(tail->endPoint(), before);
  undo()->redo();
  EXPECT_EQ(tail->endPoint(), (Point{before.x + 40, before.y + 30}));
  // Undo and redo came after the save. Clearing the change count leaves the window no unsaved
  // changes to ask about when it closes.
  m_window->zkaDocument()->updateChangeCount(DocumentChangeType::Cleared);
  m_window->window()->close();
  RunLoop::runFor(0);
  // Reads the file into a fresh document, so the checks below see what was written and not the
  // objects this test already holds.
  ZKAWindowController* again = m_delegate->openFile(saved);
  ASSERT_TRUE(again);
  Balloon* reread = nullptr;
  for (const Ref<Element>& e : again->zkaDocument()->comic()->pages().front()->elements())
    if (auto* b = dynamic_cast<Balloon*>(e.get())) reread = b;
  ASSERT_NE(reread, nullptr);
  ASSERT_EQ(reread->tails().size(), 1u);
  EXPECT_EQ(reread->tails().front()->endPoint(), (Point{before.x + 40, before.y + 30}));
}

// Pulls the handles onto each other and far off the page, where lengths can shrink to zero. Apart
// from the tip pulled back, the cases check only that the stored numbers stay finite, not where
// the handle lands.
TEST_F(TailHandleTest, DegenerateDragsLeaveAValidModel) {
  Ref<Balloon> balloon = addBalloon({300, 300});
  Tail* tail = balloon->tails().front();
  select(balloon->primaryBubble());
  struct Case {
    const char* what;
    std::function<Point()> from;
    std::function<Point()> to;
  };
  // The cases run in order on one balloon, each starting from what the last one left. The first
  // two collapse the tail, and "tip back" draws it out to (200, 420) again before the curvature
  // handles are tried. That is why the points are functions and not fixed values.
  const Case cases[] = {
      {"tip onto the balloon's centre", [&] { return tail->endPoint(); }, [&] { return balloon->primaryBubble()->center(); }},
      {"tip onto the tail's start", [&] { return tail->endPoint(); }, [&] { return tail->startPoint(); }},
      {"tip back", [&] { return tail->endPoint(); }, [] { return Point{200, 420}; }},
      {"curvature node onto the tip", [&] { return tail->curvature()->location(); }, [&] { return tail->endPoint(); }},
      {"control point onto the node", [&] { return tail->curvature()->controlPoint1(); }, [&] { return tail->curvature()->location(); }},
      {"tip far off the page", [&] { return tail->endPoint(); }, [] { return Point{-5000, 90000}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    select(balloon->primaryBubble());
    // Both ends are read before the press, since the drag itself may move the point it aims at.
    // The middle stop lies halfway: from a tip at (200, 420) to (-5000, 90000) it is (-2400,
    // 45210).
    const Point from = c.from(), to = c.to();
    drag({from, {(from.x + to.x) / 2, (from.y + to.y) / 2}, to});
    ASSERT_TRUE(storesOnlyNumbers(balloon.get()));
    if (std::string(c.what) == "tip back") {
      EXPECT_EQ(tail->endPoint(), to);
    }
    if (std::string(c.what) == "curvature node onto the tip") {
      EXPECT_EQ(undo()->undoActionName(), QStringLiteral("Bend Tail"));
    }
  }
  // The node drag turned the automatic bend off for the whole balloon.
  EXPECT_TRUE(tail->isEdited());
}

TEST_F(TailHandleTest, DraggingTheConnectorNodeBendsItAsOneNamedStepTheSavedDocumentKeepsAndUndoRestores) {
  Ref<Balloon> balloon = addBalloon({100, 150});
  // A second bubble, as the Balloon drop on a balloon adds it: the new bubble is selected
  // with its text being typed; a click away ends the typing, a click on it selects it.
  controller()->extendBalloonWithType(balloon.get(), balloon->primaryBubble()->type());
  RunLoop::runFor(0);
  ASSERT_EQ(balloon->bubbles().size(), 2u);
  // The reference keeps the bubble alive through the drags and undos that follow.
  Ref<Bubble> second(balloon->bubbles()[1]);
  click({20, 500});
  click(second->center());
  settle();
  ASSERT_EQ(dvc()->selectedElements(), std::vector<Element*>{second.get()});
  ASSERT_NE(editorOf(second.get()), nullptr);
  ASSERT_NE(second->curvature(), nullptr);
  const Point node = second->curvature()->location();
  const Point to{node.x + 30, node.y - 20};
  // Taken after the bubble was added and before the first bend, so undoing down to this count
  // later removes the bends and leaves the second bubble in place.
  const size_t steps = undo()->undoCount();
  drag({node, {node.x + 15, node.y - 10}, to});
  ASSERT_NE(second->curvature(), nullptr);
  EXPECT_TRUE(near(second->curvature()->location(), to));
  EXPECT_TRUE(second->isTailEdited());
  EXPECT_EQ(undo()->undoCount(), steps + 1);
  EXPECT_EQ(undo()->undoActionName(), QStringLiteral("Bend Connector"));
  EXPECT_TRUE(storesOnlyNumbers(balloon.get()));
  // The connector's control point, then a drag onto the bubble's own centre.
  const Point control = second->curvature()->controlPoint2();
  drag({control, {control.x + 5, control.y + 5}, {control.x + 10, control.y + 12}});
  EXPECT_TRUE(near(second->curvature()->controlPoint2(), {control.x + 10, control.y + 12}));
  // Puts the node on the bubble's centre, where the connector has no length to bend, then drags it
  // from wherever it ended up back to the target. The node must still be movable after that.
  drag({to, second->center()});
  EXPECT_TRUE(storesOnlyNumbers(balloon.get()));
  drag({second->curvature()->location(), to});
  EXPECT_TRUE(near(second->curvature()->location(), to));

  const QString saved = m_folder.file(QStringLiteral("Connector.vignora"));
  m_window->setSavePathChooser([saved] { return saved; });
  ASSERT_TRUE(m_window->saveDocument());
  // Read before the undo loop, which takes the control point back as well. It is the value the
  // file should hold.
  const Point savedControl = second->curvature()->controlPoint2();
  while (undo()->undoCount() > steps) undo()->undo();
  // Several drags have been undone by now, and the node must be back where it stood before the
  // first of them.
  EXPECT_TRUE(near(second->curvature()->location(), node));
  m_window->zkaDocument()->updateChangeCount(DocumentChangeType::Cleared);
  m_window->window()->close();
  RunLoop::runFor(0);
  ZKAWindowController* again = m_delegate->openFile(saved);
  ASSERT_TRUE(again);
  Balloon* reread = nullptr;
  for (const Ref<Element>& e : again->zkaDocument()->comic()->pages().front()->elements())
    if (auto* b = dynamic_cast<Balloon*>(e.get())) reread = b;
  ASSERT_NE(reread, nullptr);
  ASSERT_EQ(reread->bubbles().size(), 2u);
  ASSERT_NE(reread->bubbles()[1]->curvature(), nullptr);
  EXPECT_TRUE(near(reread->bubbles()[1]->curvature()->location(), to));
  EXPECT_EQ(reread->bubbles()[1]->curvature()->controlPoint2(), savedControl);
}

// Adds captions and the handle's popup menu to the balloon fixture's selection helpers.
class CaptionThreadHandleTest : public TailHandleTest {
 protected:
  Ref<Caption> addCaption(Point centre, const QString& text) {
    StyleDef* style = comic()->stylesheet()->styleWithNameType(StyleNameDefault, QStringLiteral("Caption"));
    Ref<Caption> caption = Caption::captionWithStyleAndText(style, text);
    // Has to be set before the caption can be selected, or the text editor would open and get in
    // the way of the handle.
    caption->setVirgin(false);  // not new: a new caption opens its text editor when selected
    comic()->addElementToAssembly(caption.get(), page());
    caption->moveToPoint(centre);
    settle();
    return caption;
  }
  // Presses the handle and waits for the menu it pops up.
  Menu* pressForMenu(ZCKCaptionEditorAppKitThreadAffordance* handle, Point at) {
    click(at);
    // The menu may appear some time after the click, so this waits until the handle reports one
    // and Qt shows a popup. It gives null if the wait runs out. On success the menu is still open,
    // and the caller must close it.
    const bool shown = RunLoop::runUntil([&] { return handle->shownMenu() && QApplication::activePopupWidget(); }, 5000);
    return shown ? handle->shownMenu() : nullptr;
  }
};

TEST_F(CaptionThreadHandleTest, JoiningAThreadFromTheHandleMenuFlowsTheTextOnAsOneUndoStep) {
  Ref<Caption> first = addCaption({200, 150}, QStringLiteral("It was a dark and stormy night."));
  Ref<Caption> second = addCaption({200, 400}, QStringLiteral("The rain fell."));
  comic()->startCaptionThread(first.get());
  settle();
  CaptionThread* thread = first->thread();
  ASSERT_NE(thread, nullptr);
  select(second.get());
  auto* handle = dynamic_cast<ZCKCaptionEditorAppKitThreadAffordance*>(
      editorOf(second.get())->affordanceWithTag(ZCKCaptionEditorThreadAffordanceTag));
  ASSERT_NE(handle, nullptr);
  // One plain handle a quarter of the way along the top edge, 11 points on screen.
  const Rect f = second->frame();
  const Point at{f.origin.x + f.size.width / 4, f.origin.y};
  EXPECT_EQ(handle->locationForCaptionThreadHandle(nullptr), at);
  EXPECT_EQ(handle->rectForCaptionThreadHandle(nullptr).size, (Size{11, 11}));
  // Starting the thread came earlier, so only the join can raise the count from here.
  const size_t steps = undo()->undoCount();
  Menu* menu = pressForMenu(handle, at);
  ASSERT_NE(menu, nullptr);
  // The comic's one thread, then "Create New Thread"; no "Layout" or "Remove from Thread".
  ASSERT_EQ(menu->numberOfItems(), 3);
  EXPECT_EQ(menu->itemAtIndex(0)->title(), thread->startingWords());
  EXPECT_EQ(menu->itemAtIndex(2)->title(), QStringLiteral("Create New Thread"));
  EXPECT_EQ(undo()->undoCount(), steps);  // the press changed nothing
  // Triggers the action directly instead of clicking the item. That does not dismiss the popup, so
  // it is closed by hand before the checks go on.
  menu->itemAtIndex(0)->qAction()->trigger();
  menu->qMenu()->close();
  settle();

  ASSERT_EQ(second->thread(), thread);
  ASSERT_EQ(thread->captions().size(), 2u);
  // The joining caption goes to the end of the thread, which is also why its text comes second.
  EXPECT_EQ(thread->captions()[1].get(), second.get());
  // The thread's text is the first caption's, a new line, then the joining caption's.
  EXPECT_EQ(thread->text()->string(), QStringLiteral("It was a dark and stormy night.\nThe rain fell."));
  EXPECT_EQ(undo()->undoCount(), steps + 1);
  EXPECT_EQ(undo()->undoActionName(), QStringLiteral("Join Thread"));
  undo()->undo();
  settle();
  // Undo must give the caption its own text back as well as take it out of the thread, while the
  // first caption stays in the thread alone.
  EXPECT_EQ(second->thread(), nullptr);
  EXPECT_EQ(second->string()->string(), QStringLiteral("The rain fell."));
  EXPECT_EQ(thread->captions().size(), 1u);
}

}  // namespace vg::test
