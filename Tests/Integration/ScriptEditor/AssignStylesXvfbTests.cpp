// The assign-styles sheet in a real X server, used with the pointer as a user does (XTest
// from a second connection): Format ▸ Assign Styles to Script Elements… from the menu
// bar, a click on a character's item, a style from the menu that pops up, Done, and
// Control-S; the saved script maps the character to the style.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include "Application/ZKADocument.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Styles/ZCKAssignStyleWindowController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/ZCKDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Styles/ZCKAppKitStyleThumbnailCache.h"
#include "Dozoruzidov/ZVDarevEro/Model/Script/Script.h"
#include "Dozoruzidov/ZVDarevEro/Model/Script/ScriptMetaData.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleDef.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Menus/MenuItem.h"
#include "Platform/UI/Windows/ModalSession.h"
#include "Support/AppInXServer.h"
// Last: Xlib's macros would break the headers above.
#include <X11/keysym.h>

namespace vg {
namespace {

// Builds a document on disk whose script has ANNA and BOB speaking and whose stylesheet has one
// added Balloon style, then opens it through the app delegate. The helpers turn widget rectangles
// into screen points for m_input and look up the sheet's controller afresh. Input takes effect
// only once events have run, so the test follows its clicks and keys with bounded waits on the
// state the next step needs. The mapping is checked first in the open document, then in a script
// read again from path.
class AssignStylesInXServer : public test::AppInXServer {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_input.ok());
    startProgram();
    path = m_folder.file(QStringLiteral("Script.vignora"));
    auto writer = make<ZKADocument>();
    writer->initUntitled();
    writer->script()->setText(
        AttributedString::withString(QStringLiteral("PAGE 1\nPANEL 1\nANNA: Hello.\nBOB: Hi.\n")).get());
    Ref<StyleDef> style = writer->comic()->stylesheet()->newUserDefinedStyleForType(QStringLiteral("Balloon"));
    style->setName(QStringLiteral("Shout"));
    writer->comic()->stylesheet()->addStyleType(style.get(), QStringLiteral("Balloon"));
    ASSERT_TRUE(writer->saveToPath(path, ZCKDocumentUTIType, SaveOperationType::SaveAs));
    // Closed before openFile, so the window under test shows what was read back from path.
    writer->close();
    m_window = m_delegate->openFile(path);
    ASSERT_TRUE(m_window);
    m_window->window()->makeKeyWindow();
    m_window->window()->widget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window->window()->widget()->windowHandle()));
    // Delayed work left over from opening has to drain first, or it could still change the window
    // while the test clicks.
    ASSERT_TRUE(RunLoop::runUntil([] { return RunLoop::pendingDelayedPerformCount() == 0; }, 20000));
  }
  // The shared application and the main menu outlive the fixture, so both are reset here for the
  // next test in the process.
  void TearDown() override {
    AppInXServer::TearDown();
    Application::shared().resetTerminationForTesting();
    Menu::setMainMenu(nullptr);
  }
  // The rect is in the widget's own coordinates: one at (10, 0) sized 100 by 20 gives (59, 9),
  // which mapToGlobal then offsets to the screen.
  static QPoint middleOf(QWidget* widget, QRect rect) { return widget->mapToGlobal(rect.center()); }
  static QPoint middleOf(QWidget* widget) { return widget->mapToGlobal(widget->rect().center()); }
  // Clicks the action of the menu bar or of a shown menu, once it is shown.
  bool clickMenuAction(QWidget* menu, const QString& text) {
    for (QAction* action : menu->actions()) {
      // Mnemonic marks are dropped before comparing, so "F&ormat" matches "Format"; text() returns
      // a copy, so the action keeps its mark.
      if (action->text().remove(QLatin1Char('&')) != text) continue;
      // QMenuBar and QMenu each have their own actionGeometry, so menu must be one of the two.
      // True means the action was clicked, not that anything opened; callers wait for that
      // themselves.
      const QRect at = qobject_cast<QMenuBar*>(menu) ? qobject_cast<QMenuBar*>(menu)->actionGeometry(action)
                                                     : qobject_cast<QMenu*>(menu)->actionGeometry(action);
      m_input.click(middleOf(menu, at));
      settle();
      return true;
    }
    return false;
  }
  // Null while no sheet controller exists, which lets the test poll it.
  ZCKAssignStyleWindowController* sheet() const {
    return dynamic_cast<ZCKAssignStyleWindowController*>(m_window->documentViewController()->assignStyleController());
  }

  QString path;
};

TEST_F(AssignStylesInXServer, APointerMapsACharacterToAStyleAndControlSSavesIt) {
  QMenuBar* bar = m_window->menuBar();
  ASSERT_TRUE(bar);
  ASSERT_TRUE(clickMenuAction(bar, QStringLiteral("Format")));
  QMenu* format = nullptr;
  // The opened menu is recognised by being visible, whatever its title.
  ASSERT_TRUE(RunLoop::runUntil([&] {
    for (QAction* a : bar->actions())
      if (a->menu() && a->menu()->isVisible()) format = a->menu();
    return format != nullptr;
  }, 5000));
  ASSERT_TRUE(clickMenuAction(format, QStringLiteral("Assign Styles to Script Elements…")));
  ASSERT_TRUE(RunLoop::runUntil([&] { return sheet() && sheet()->window()->widget()->isVisible(); }, 5000));
  Ref<ZCKAssignStyleWindowController> assign(sheet());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(assign->window()->widget()->windowHandle()));
  // Item positions are read only after the thumbnails are drawn and events have settled.
  if (auto* cache = dynamic_cast<ZCKAppKitStyleThumbnailCache*>(m_window->documentViewController()->styleThumbnailCache()))
    cache->waitUntilThumbnailsAreDrawn();
  settle();

  // ANNA's item, then Shout in the menu that pops up under the pointer.
  CollectionViewItem* anna = assign->elementsCollectionView()->itemAtIndexPath({0, 1});
  ASSERT_TRUE(anna && anna->view()->widget());
  m_input.click(middleOf(anna->view()->widget()));
  QMenu* styles = assign->styleMenu()->qMenu();
  ASSERT_TRUE(RunLoop::runUntil([&] { return styles->isVisible(); }, 5000)) << "no style menu";
  // Found by represented object rather than by title; a negative index means the style never
  // reached the menu.
  const int shout = assign->styleMenu()->indexOfItemWithRepresentedObject(Value(QStringLiteral("Shout")));
  ASSERT_GE(shout, 0);
  QAction* choice = assign->styleMenu()->itemAtIndex(shout)->qAction();
  m_input.click(middleOf(styles, styles->actionGeometry(choice)));
  ASSERT_TRUE(RunLoop::runUntil([&] {
    return m_window->zkaDocument()->script()->metaData()->styleNameForScriptTag(QStringLiteral("ANNA")) ==
           QLatin1String("Shout");
  }, 5000));
  // BOB staying unmapped shows that the choice applied to the clicked item alone.
  EXPECT_TRUE(m_window->zkaDocument()->script()->metaData()->styleNameForScriptTag(QStringLiteral("BOB")).isEmpty());
  if (!qEnvironmentVariableIsEmpty("VG_UI_GRAB_DIR"))
    assign->window()->widget()->grab().save(qEnvironmentVariable("VG_UI_GRAB_DIR") + QStringLiteral("/assign-styles-x.png"));

  // Done ends the sheet; Control-S saves the document in place.
  m_input.click(middleOf(assign->doneButton()->widget()));
  ASSERT_TRUE(RunLoop::runUntil([&] { return !attachedSheet(m_window->window()); }, 5000));
  // assign still holds a reference, so this checks that the view controller let go of the sheet,
  // not that it was destroyed.
  EXPECT_FALSE(m_window->documentViewController()->assignStyleController());
  // Keys go to the active window, so Control-S must wait until the document window is active
  // again.
  ASSERT_TRUE(RunLoop::runUntil([&] { return m_window->window()->widget()->isActiveWindow(); }, 5000));
  m_input.typeKey(XK_s, {XK_Control_L});
  ASSERT_TRUE(RunLoop::runUntil([&] { return !m_window->zkaDocument()->isDocumentEdited(); }, 10000)) << "not saved";
  // Read from disk once the edited flag has cleared, so the result does not depend on the open
  // document's memory.
  Ref<Script> saved = Script::scriptWithContentsOfFile(path, nullptr);
  ASSERT_TRUE(saved && saved->metaData());
  EXPECT_EQ(saved->metaData()->styleNameForScriptTag(QStringLiteral("ANNA")), QStringLiteral("Shout"));
}

}  // namespace
}  // namespace vg
