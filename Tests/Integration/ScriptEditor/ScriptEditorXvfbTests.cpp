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
#include "TestSupport.h"
// Last: Xlib's macros would break the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace vg {
namespace {

class Keyboard {
 public:
  Keyboard() : m_display(XOpenDisplay(nullptr)) {}
  ~Keyboard() {
    if (m_display) XCloseDisplay(m_display);
  }
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;
  bool ok() const {
    int event, error, major, minor;
    return m_display && XTestQueryExtension(m_display, &event, &error, &major, &minor);
  }
  void click(QPoint global) {
    XTestFakeMotionEvent(m_display, -1, global.x(), global.y(), 0);
    XTestFakeButtonEvent(m_display, 1, True, 0);
    XTestFakeButtonEvent(m_display, 1, False, 0);
    XFlush(m_display);
  }
  // Letters, digits, blanks, ':', '.' and line ends, as key presses.
  void type(const QString& text) {
    for (QChar c : text) {
      KeySym sym = NoSymbol;
      bool shift = false;
      if (c == u'\n') sym = XK_Return;
      else if (c == u' ') sym = XK_space;
      else if (c == u':') sym = XK_semicolon, shift = true;
      else if (c == u'.') sym = XK_period;
      else if (c.isDigit()) sym = XK_0 + (c.unicode() - u'0');
      else if (c.isLetter()) sym = XK_a + (c.toLower().unicode() - u'a'), shift = c.isUpper();
      if (sym == NoSymbol) continue;
      if (shift) XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, XK_Shift_L), True, 0);
      XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, sym), True, 0);
      XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, sym), False, 0);
      if (shift) XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, XK_Shift_L), False, 0);
      XFlush(m_display);
      QTest::qWait(8);
    }
  }

 private:
  Display* m_display;
};

class ScriptEditorInXServer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    ASSERT_TRUE(m_keys.ok());
    for (const char* name : {"VG_DEFAULTS_DIR", "XDG_STATE_HOME", "XDG_CONFIG_DIRS", "VG_NO_ALERTS"})
      m_saved.push_back({name, qgetenv(name)});
    qputenv("VG_DEFAULTS_DIR", m_folder.file(QStringLiteral("defaults")).toUtf8());
    qputenv("XDG_STATE_HOME", m_folder.file(QStringLiteral("state")).toUtf8());
    qputenv("XDG_CONFIG_DIRS", m_folder.file(QStringLiteral("etc")).toUtf8());
    qputenv("VG_NO_ALERTS", "1");
    PageFormat::setUserPageFormatPath(m_folder.file(QStringLiteral("PageFormats.plist")));
    m_delegate = ZKAAppDelegate::createWithDocumentController(startApplication({QStringLiteral("vignora")}));
    m_delegate->installMainMenu();
    m_window = m_delegate->newDocument();
    m_window->window()->makeKeyWindow();
    m_window->window()->widget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window->window()->widget()->windowHandle()));
    ASSERT_TRUE(RunLoop::runUntil([] { return RunLoop::pendingDelayedPerformCount() == 0; }, 20000));
  }
  void TearDown() override {
    for (const Ref<ZKAWindowController>& c : std::vector<Ref<ZKAWindowController>>(m_delegate->windowControllers()))
      if (c->isWindowLoaded() && !c->window()->isClosed()) {
        c->zkaDocument()->updateChangeCount(DocumentChangeType::Cleared);
        c->window()->close();
      }
    Application::shared().setDelegate(nullptr);
    m_delegate = nullptr;
    for (const auto& [name, value] : m_saved) qputenv(name, value);
    UserDefaults::resetStandardUserDefaults({});
    PageFormat::resetClassState();
  }
  ZKADocumentViewController* dvc() const { return m_window->documentViewController(); }
  ZCKNSScriptViewController* editor() const { return dvc()->scriptEditorController(); }
  ZCKScriptView* view() const { return editor()->scriptView(); }
  QPoint onScreen(Point inView) const {
    const Point w = view()->convertPointToView(inView, nullptr);
    QWidget* widget = m_window->window()->widget();
    return widget->mapToGlobal(QPoint(int(w.x), int(widget->height() - w.y)));
  }

  Keyboard m_keys;
  test::TemporaryFolder m_folder;
  std::vector<std::pair<const char*, QByteArray>> m_saved;
  Ref<ZKAAppDelegate> m_delegate;
  ZKAWindowController* m_window = nullptr;
};

TEST_F(ScriptEditorInXServer, TypedPagesParseWithinHalfASecondAreSavedAndReplaceAllUndoesInOneStep) {
  // View > Show Script Editor.
  ASSERT_TRUE(Application::shared().sendAction(QStringLiteral("toggleScriptEditor:"), nullptr, nullptr));
  ASSERT_TRUE(dvc()->scriptEditorIsVisible());
  QTest::qWait(100);
  m_keys.click(onScreen({60, 20}));
  ASSERT_TRUE(RunLoop::runUntil([this] { return m_window->window()->firstResponder() == view(); }, 3000));

  m_keys.type(QStringLiteral("PAGE 1\n\nPANEL 1\n\nCAPTION: Night falls.\n\nPAGE 2\n\nPANEL 1\n\nCAPTION: Dawn."));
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
