// A balloon's tail handles in a real X server, dragged by pointer events from a second X
// connection: the tail's end and the connector of a second bubble, each one undo step the
// saved document keeps.
#include <QTest>
#include <gtest/gtest.h>

#include "Application/Window/ZKAAppDelegate.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Balloon.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Bubble.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Tail.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Path.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Integration/CanvasTools/CanvasToolInXServer.h"
#include "Platform/Foundation/UndoManager.h"
#include "Platform/UI/Windows/Window.h"
#include "TestSupport.h"

namespace vg {
namespace {

using test::CanvasToolInXServer;

// Checks three states of one tail: dragged, undone, and read back from disk. The file is saved
// while the tail is moved and the undo comes after, so the live tail must show the old point and
// the reopened document the new one. Saving after the undo would make the last check meaningless.
TEST_F(CanvasToolInXServer, DraggingATailEndMovesItTheSavedDocumentHoldsItAndUndoPutsItBack) {
  StyleDef* style = comic()->stylesheet()->styleWithNameType(StyleNameDefault, QStringLiteral("Balloon"));
  Ref<Balloon> balloon = Balloon::balloonWithTypeStyleAndText(0, style, QStringLiteral("Look out"));
  comic()->addElementToAssembly(balloon.get(), page());
  balloon->moveToPoint({220, 300});
  // Not new: a new balloon would open its text editor when selected.
  balloon->setVirgin(false);
  balloon->primaryBubble()->setVirgin(false);
  dvc()->selectElement(balloon->primaryBubble(), false);
  settle();
  // A plain pointer used again after the undo, so the test also relies on the undo changing this
  // same Tail instead of replacing it.
  Tail* tail = balloon->tails().front();
  const Point before = tail->endPoint();
  std::vector<QPoint> path;
  // Nine points, 5 right and 4 down apart, starting on the tail's end so that the press lands on
  // its handle. The last, i = 8, is 40 right and 32 down, which the checks after the drag expect.
  for (int i = 0; i <= 8; ++i) path.push_back(onScreen({before.x + 5.0 * i, before.y + 4.0 * i}));
  // Counted just before the drag, because adding and placing the balloon may have left steps of
  // their own; only the difference of one matters.
  const size_t steps = undo()->undoCount();
  drag(path);
  // Where the pointer let go, to the screen pixel.
  EXPECT_NEAR(tail->endPoint().x, before.x + 40, 1.0);
  EXPECT_NEAR(tail->endPoint().y, before.y + 32, 1.0);
  EXPECT_EQ(undo()->undoCount(), steps + 1);
  EXPECT_EQ(undo()->undoActionName(), QStringLiteral("Move Tail"));
  // The point actually reached, not before plus (40, 32), since the drag is only good to a pixel.
  // This lets the reread tail be compared exactly.
  const Point moved = tail->endPoint();

  const QString file = m_folder.file(QStringLiteral("Tail.vignora"));
  m_window->setSavePathChooser([file] { return file; });
  ASSERT_TRUE(m_window->saveDocument());
  // Goes through the application's action dispatch with no target named, as a command would,
  // instead of calling the undo manager directly.
  ASSERT_TRUE(Application::shared().sendAction(QStringLiteral("undo:"), nullptr, nullptr));
  EXPECT_EQ(tail->endPoint(), before);
  // The undo came after the save, so the document differs from its file again. Clearing the count
  // leaves close() no unsaved change to ask about.
  m_window->zkaDocument()->updateChangeCount(DocumentChangeType::Cleared);
  m_window->window()->close();
  settle();
  ZKAWindowController* again = m_delegate->openFile(file);
  ASSERT_TRUE(again);
  Balloon* reread = nullptr;
  // Keeps the last balloon on the first page, which is enough because the test added just one. If
  // none was read, the pointer stays null and the next check stops the test.
  for (const Ref<Element>& e : again->zkaDocument()->comic()->pages().front()->elements())
    if (auto* b = dynamic_cast<Balloon*>(e.get())) reread = b;
  ASSERT_NE(reread, nullptr);
  ASSERT_EQ(reread->tails().size(), 1u);
  EXPECT_EQ(reread->tails().front()->endPoint(), moved);
}

// Follows the same order as the tail test: drag, save, undo, close, reopen. Here the dragged point
// is the curvature of the second bubble, which must be selected by a click first.
TEST_F(CanvasToolInXServer, DraggingTheConnectorOfASecondBubbleBendsItTheSavedDocumentHoldsItAndUndoPutsItBack) {
  StyleDef* style = comic()->stylesheet()->styleWithNameType(StyleNameDefault, QStringLiteral("Balloon"));
  Ref<Balloon> balloon = Balloon::balloonWithTypeStyleAndText(0, style, QStringLiteral("First"));
  comic()->addElementToAssembly(balloon.get(), page());
  balloon->moveToPoint({150, 200});
  balloon->setVirgin(false);
  balloon->primaryBubble()->setVirgin(false);
  settle();
  // A second bubble as a balloon dropped on the balloon adds it: selected, its text typed.
  controller()->extendBalloonWithType(balloon.get(), balloon->primaryBubble()->type());
  settle();
  ASSERT_EQ(balloon->bubbles().size(), 2u);
  // Index 1 is the added bubble, as the balloon had one before. The Ref keeps it alive for the
  // checks after the undo.
  Ref<Bubble> second(balloon->bubbles()[1]);
  // A click on the empty page ends the typing; a click on the bubble selects it.
  click(onScreen({40, 600}));
  click(onScreen(second->center()));
  // Proves that both clicks did their work before the drag depends on them: exactly this bubble is
  // selected, and nothing else with it.
  ASSERT_EQ(dvc()->selectedElements(), std::vector<Element*>{second.get()});
  ASSERT_NE(second->curvature(), nullptr);
  const Point node = second->curvature()->location();
  std::vector<QPoint> path;
  // Eight steps of 4 right and 3 up end at 8 * 4 = 32 and 8 * -3 = -24 from the node.
  for (int i = 0; i <= 8; ++i) path.push_back(onScreen({node.x + 4.0 * i, node.y - 3.0 * i}));
  const size_t steps = undo()->undoCount();
  drag(path);
  const Point bent = second->curvature()->location();
  EXPECT_NEAR(bent.x, node.x + 32, 1.0);
  EXPECT_NEAR(bent.y, node.y - 24, 1.0);
  EXPECT_TRUE(second->isTailEdited());
  EXPECT_EQ(undo()->undoCount(), steps + 1);
  EXPECT_EQ(undo()->undoActionName(), QStringLiteral("Bend Connector"));
  // Writes a picture only when the variable names a directory. It is taken before the undo, while
  // the connector is still bent.
  if (!qEnvironmentVariableIsEmpty("VG_UI_GRAB_DIR"))
    m_window->window()->widget()->grab().save(qEnvironmentVariable("VG_UI_GRAB_DIR") + QStringLiteral("/connector-bent.png"));

  const QString file = m_folder.file(QStringLiteral("Connector.vignora"));
  m_window->setSavePathChooser([file] { return file; });
  ASSERT_TRUE(m_window->saveDocument());
  ASSERT_TRUE(Application::shared().sendAction(QStringLiteral("undo:"), nullptr, nullptr));
  // The tolerance covers rounding only; a bend left in place would be off by about 32.
  EXPECT_NEAR(second->curvature()->location().x, node.x, 1e-9);
  EXPECT_NEAR(second->curvature()->location().y, node.y, 1e-9);
  m_window->zkaDocument()->updateChangeCount(DocumentChangeType::Cleared);
  m_window->window()->close();
  settle();
  ZKAWindowController* again = m_delegate->openFile(file);
  ASSERT_TRUE(again);
  Balloon* reread = nullptr;
  for (const Ref<Element>& e : again->zkaDocument()->comic()->pages().front()->elements())
    if (auto* b = dynamic_cast<Balloon*>(e.get())) reread = b;
  ASSERT_NE(reread, nullptr);
  ASSERT_EQ(reread->bubbles().size(), 2u);
  ASSERT_NE(reread->bubbles()[1]->curvature(), nullptr);
  // Compared with the bent point, not the node, as the file was saved before the undo. The
  // tolerance is looser than for the undo because the value has been through the file.
  EXPECT_NEAR(reread->bubbles()[1]->curvature()->location().x, bent.x, 1e-6);
  EXPECT_NEAR(reread->bubbles()[1]->curvature()->location().y, bent.y, 1e-6);
}

}  // namespace
}  // namespace vg
