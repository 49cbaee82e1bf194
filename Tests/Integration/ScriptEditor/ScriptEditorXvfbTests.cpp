// The script editor of a document window in a real X server, typed into with key events
// from a second X connection (XTest) as the user types: the typed pages are parsed
// within the half second after the last key, the saved document holds the script, and a
// replace-all of the find panel is one step of the Edit menu's undo.
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include "Application/ApplicationStartup.h"
#include "Application/Window/ZKAAppDelegate.h"
#include "Application/Window/ZKADocumentViewController.h"
#include "Dozoruzidov/ZVAppKit/Find/ZVFindPanel.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ScriptEditor/ZCKNSScriptViewController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/PageFormat.h"
#include "Dozoruzidov/ZVDarevEro/Model/Script/Script.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UndoManager.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UI/Application/Application.h"
#include "Platform/UI/Controls/TextField.h"
#include "Platform/UI/Windows/Window.h"
#include "Support/AppInXServer.h"
#include "TestSupport.h"

namespace vg {
namespace {

class ScriptEditorInXServer : public test::AppInXServer {
 protected:
  ZKADocumentViewController* dvc() const { return m_window->documentViewController(); }
  ZCKNSScriptViewController* editor() const { return dvc()->scriptEditorController(); }
  ZCKScriptView* view() const { return editor()->scriptView(); }
  QPoint viewPointOnScreen(Point inView) const {
    const Point w = view()->convertPointToView(inView, nullptr);
    QWidget* widget = m_window->window()->widget();
    return widget->mapToGlobal(QPoint(int(w.x), int(widget->height() - w.y)));
  }
};

TEST_F(ScriptEditorInXServer, TypedPagesParseWithinHalfASecondAreSavedAndReplaceAllUndoesInOneStep) {
  // View > Show Script Editor.
  ASSERT_TRUE(Application::shared().sendAction(QStringLiteral("toggleScriptEditor:"), nullptr, nullptr));
  ASSERT_TRUE(dvc()->scriptEditorIsVisible());
  QTest::qWait(100);
  m_input.click(viewPointOnScreen({60, 20}));
  ASSERT_TRUE(RunLoop::runUntil([this] { return m_window->window()->firstResponder() == view(); }, 3000));

  m_input.type(QStringLiteral("PAGE 1\n\nPANEL 1\n\nCAPTION: Night falls.\n\nPAGE 2\n\nPANEL 1\n\nCAPTION: Dawn."));
  QElapsedTimer sinceLastKey;
  sinceLastKey.start();
  ASSERT_TRUE(RunLoop::runUntil([this] { return editor()->parser().countOfPages() == 2 && !view()->hasPendingStanzaUpdate(); }, 3000));
  EXPECT_LT(sinceLastKey.elapsed(), 900);  // the half-second delay and one parse
  const std::vector<ZCKScriptStanzaRef>& stanzas = view()->stanzas();
  ASSERT_FALSE(stanzas.empty());
  EXPECT_TRUE(stanzas.back()->isCaption());
  EXPECT_EQ(stanzas.back()->text, QStringLiteral("Dawn."));
  Script* script = m_window->zkaDocument()->script();
  EXPECT_EQ(script->text()->string(), view()->string());

  // Saved: the package's script holds the typed text.
  const QString path = m_folder.file(QStringLiteral("typed.vignora"));
  Ref<Error> error;
  ASSERT_TRUE(m_window->zkaDocument()->saveToPath(path, ZCKDocumentUTIType, SaveOperationType::SaveTo, &error));
  QFile rtf(Script::scriptRTFForPath(path));
  ASSERT_TRUE(rtf.open(QIODevice::ReadOnly));
  const QByteArray saved = rtf.readAll();
  EXPECT_TRUE(saved.contains("CAPTION: Night falls.")) << saved.left(400).constData();
  EXPECT_TRUE(saved.contains("PAGE 2"));

  // Find panel: PANEL -> FRAME everywhere, then the Edit menu's undo once.
  const QString typed = view()->string();
  ZVFindPanel* panel = ZVFindPanel::sharedFindPanel();
  ASSERT_TRUE(panel);
  ASSERT_TRUE(Application::shared().sendAction(QStringLiteral("findAll:"), nullptr, nullptr));
  panel->findTextField()->setStringValue(QStringLiteral("PANEL"));
  panel->replaceTextField()->setStringValue(QStringLiteral("FRAME"));
  panel->replaceAll(nullptr);
  EXPECT_EQ(view()->string().count(QStringLiteral("FRAME 1")), 2);
  m_window->window()->makeKeyWindow();
  RunLoop::runFor(50);
  ASSERT_TRUE(Application::shared().sendAction(QStringLiteral("undo:"), nullptr, nullptr));
  EXPECT_EQ(view()->string(), typed);
  ASSERT_TRUE(RunLoop::runUntil([this] { return !view()->hasPendingStanzaUpdate(); }, 3000));
  EXPECT_EQ(script->text()->string(), typed);
  panel->close();
}

}  // namespace
}  // namespace vg
