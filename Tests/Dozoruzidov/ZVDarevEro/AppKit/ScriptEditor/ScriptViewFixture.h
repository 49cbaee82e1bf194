// The script pane in an offscreen window under a document view controller, with the
// script view focused, and helpers that type and click through the window.
#pragma once
#include <QApplication>
#include <QTest>

#include "Dozoruzidov/ZVDarevEro/AppKit/ScriptEditor/ZCKNSScriptViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ScriptEditor/ZCKScriptVerticalRulerView.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UndoManager.h"
#include "Platform/Text/TextStorage.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Events/EventSource.h"
#include "Platform/UI/Windows/Window.h"
#include "ScriptEditorTestSupport.h"

namespace vg::test {

// Counts the delayed re-parses and the ranges they start at.
class CountingScriptController : public ZCKNSScriptViewController {
 public:
  std::vector<Range> reparses;
  std::vector<ZCKScriptStanzaRef>* scriptViewDidChangeTextForRange(ZCKScriptView& view, Range range) override {
    reparses.push_back(range);
    return ZCKNSScriptViewController::scriptViewDidChangeTextForRange(view, range);
  }
};

struct ScriptViewFixture : ::testing::Test {
  ScriptDocument open;
  Ref<Window> window;
  Ref<CountingScriptController> controller;

  void SetUp() override {
    window = Window::create(makeRect(100, 100, 560, 420), WindowStyleTitled);
    controller = make<CountingScriptController>();
    controller->loadPane(makeRect(0, 0, 560, 420));
    controller->setParentViewController(open.dvc.get());
    controller->viewDidLoad();
    window->contentView()->addSubview(controller->scrollView());
    window->makeKeyAndOrderFront();
    QApplication::setActiveWindow(window->widget());
    window->makeFirstResponder(view());
  }
  void TearDown() override {
    if (window) window->close();
    QCoreApplication::processEvents();
  }

  ZCKScriptView* view() const { return controller->scriptView(); }
  QString text() const { return view()->string(); }
  ScriptMetaData& metaData() const { return open.metaData(); }
  // Sets the document's script text as opening a document does, and lets the parse run.
  void load(const QString& script) {
    controller->setScriptText(AttributedString::withString(script, Script::defaultScriptTypingAttributes()).get());
    settle();
  }
  // Waits for the delayed re-parse.
  bool settle(int timeoutMs = 2000) {
    return RunLoop::runUntil([this] { return !view()->hasPendingStanzaUpdate(); }, timeoutMs);
  }
  void type(const QString& keys) {
    QTest::keyClicks(window->widget(), keys);
    QCoreApplication::processEvents();
  }
  void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(window->widget(), k, modifiers);
    QCoreApplication::processEvents();
  }
  Point inWindow(Point p) const { return view()->convertPointToView(p, nullptr); }
  // A press at a point of the view's bounds with the click count (the release is not sent).
  void press(Point p, int clicks) {
    Ref<Event> down = Event::mouseEvent(EventType::LeftMouseDown, inWindow(p), 0, window.get(), clicks);
    window->sendEvent(*down);
    QCoreApplication::processEvents();
  }
  Point middleOfCharacter(size_t index) {
    Rect caret = view()->caretRectForCharacterIndex(index);
    return {caret.origin.x + 2, caret.origin.y + caret.size.height / 2};
  }
  std::vector<ZCKScriptStanzaRef> stanzas() const { return view()->stanzas(); }
  QImage grab(const QString& name) {
    view()->displayIfNeeded();
    const QImage image = window->widget()->grab().toImage();
    if (!qEnvironmentVariableIsEmpty("VG_UI_GRAB_DIR")) image.save(qEnvironmentVariable("VG_UI_GRAB_DIR") + "/" + name);
    return image;
  }
};

}  // namespace vg::test
