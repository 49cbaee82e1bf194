// The shared panels with a document window: the toolbar's Colors and Fonts items open
// them, and the font panel's Bigger reaches the selection as "changeFont:" so that a
// selected balloon's text grows, one undo step.
#include <QAction>
#include <gtest/gtest.h>

#include "ApplicationWindow/DocumentWindowFixture.h"
#include "Application/ZKADocument.h"
#include "Application/Window/ZKAWindowController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/ZCKDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/BalloonFixtures.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UndoManager.h"
#include "Platform/UI/Containers/Toolbar.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Panels/ColorPanel.h"
#include "Platform/UI/Panels/FontPanel.h"

namespace vg {
namespace {

// The helpers work on a document window made by the fixture's delegate. newWindow makes it key and
// lets the run loop turn once before the test touches it; item finds a toolbar item by identifier.
// The test opens both panels through toolbar actions, makes the document window key again, then
// presses the font panel's buttons and reads the result from the balloon's bubble and the undo
// count.
class ColorAndFontPanelWindowTest : public test::DocumentWindowFixture {
 protected:
  ZKAWindowController* newWindow() {
    ZKAWindowController* c = m_delegate->newDocument();
    c->window()->makeKeyWindow();
    RunLoop::runFor(0);
    return c;
  }
  // The pointer is borrowed from the toolbar, which keeps the item; null when no item has the
  // identifier, so callers check before they trigger it.
  static ToolbarItem* item(ZKAWindowController* c, const QString& identifier) {
    for (const Ref<ToolbarItem>& item : c->toolbar()->items())
      if (item->itemIdentifier() == identifier) return item.get();
    return nullptr;
  }
};

TEST_F(ColorAndFontPanelWindowTest, ToolbarItemsOpenThePanelsAndBiggerGrowsTheSelectedBalloon) {
  ZKAWindowController* c = newWindow();
  ASSERT_TRUE(c->toolbar()->insertItemWithItemIdentifier(ToolbarShowColorsItemIdentifier, 0));
  // Both go in at index 0, so Fonts ends up ahead of Colors; the lookups below go by identifier
  // and don't depend on that order.
  ASSERT_TRUE(c->toolbar()->insertItemWithItemIdentifier(ToolbarShowFontsItemIdentifier, 0));
  ToolbarItem* colors = item(c, ToolbarShowColorsItemIdentifier);
  ToolbarItem* fonts = item(c, ToolbarShowFontsItemIdentifier);
  ASSERT_TRUE(colors && fonts);
  colors->qAction()->trigger();
  EXPECT_TRUE(ColorPanel::shared().isVisible());
  fonts->qAction()->trigger();
  FontPanel& panel = FontPanel::shared();
  EXPECT_TRUE(panel.isVisible());
  c->window()->makeKeyWindow();

  Comic& comic = *c->zkaDocument()->comic();
  Ref<Balloon> balloon = test::simpleBalloon(1, makePoint(200, 200), makeSize(160, 80), makePoint(150, 320));
  balloon->primaryBubble()->setPlainText(QStringLiteral("Louder!"));
  comic.addElementToAssembly(balloon.get(), comic.pages().front().get());
  RunLoop::runFor(0);
  ZKADocumentViewController* dvc = c->documentViewController();
  dvc->selectElement(balloon.get(), false);
  Bubble* bubble = balloon->primaryBubble();
  const double before = bubble->selectedFontSize().toDouble();
  ASSERT_GT(before, 0);
  UndoManager* undo = c->zkaDocument()->undoManager();
  // Counted after the balloon is added and selected, so the one extra step expected below can only
  // come from Bigger.
  const size_t steps = undo->undoCount();

  panel.biggerButton()->performClick();
  RunLoop::runFor(0);
  const double bigger = bubble->selectedFontSize().toDouble();
  EXPECT_GT(bigger, before);
  EXPECT_EQ(undo->undoCount(), steps + 1);
  panel.smallerButton()->performClick();
  RunLoop::runFor(0);
  // Smaller is held against the grown size, not the first one: the test asks only that the text
  // shrinks, not that it returns exactly to where it began.
  EXPECT_LT(bubble->selectedFontSize().toDouble(), bigger);
  // The panels are shared by the whole process, so they are closed here rather than left open for
  // the next test.
  ColorPanel::shared().close();
  panel.close();
}

}  // namespace
}  // namespace vg
