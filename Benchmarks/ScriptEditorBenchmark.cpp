// A keystroke in the script editor holding a 50-page script of 100,000 characters: the
// typed character goes in through the typing path, the text storage is processed (the
// script font kept, the parse pruned, the re-parse scheduled, not run) and the visible
// part of the view repaints. Goal: 8 ms. Beside it, the deferred re-parse from the edited
// paragraph to the end, which runs half a second later, off the keystroke.
#include <benchmark/benchmark.h>

#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Document/ZCKDocument.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Selection/ZCKBaseDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ScriptEditor/ZCKNSScriptViewController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Script/Script.h"
#include "InterfaceBenchmarkMain.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Text/TextStorage.h"
#include "Platform/UI/Windows/Window.h"

using namespace vg;

namespace {

// 50 pages of about 2,000 characters: panels with captions, balloons and continuations.
QString fiftyPageScript() {
  QString script;
  for (int page = 1; page <= 50; ++page) {
    script += QStringLiteral("PAGE %1\n\n").arg(page);
    for (int panel = 1; script.size() < page * 2000; ++panel) {
      script += QStringLiteral("PANEL %1\nThe street at night, rain on the cobbles, a lamp flickering over the door.\n\n").arg(panel);
      script += QStringLiteral("CAPTION: Somewhere in the old town, an hour before dawn.\n\n");
      script += QStringLiteral("JOHN: Who's there? I can hear you breathing behind the crates.\n");
      script += QStringLiteral("CONT: Come out where I can see you.\n\n");
      script += QStringLiteral("SFX: KRAK\n\n");
    }
  }
  return script.left(100000);
}

struct ScriptPane {
  Ref<ZCKDocument> doc = ZCKDocument::untitledDocument();
  Ref<ZCKBaseDocumentViewController> dvc = make<ZCKBaseDocumentViewController>();
  Ref<Window> window = Window::create(makeRect(0, 0, 700, 800), WindowStyleTitled);
  Ref<ZCKNSScriptViewController> controller = ZCKNSScriptViewController::create(makeRect(0, 0, 700, 800));

  ScriptPane() {
    dvc->setDocument(doc.get());
    controller->setParentViewController(dvc.get());
    controller->viewDidLoad();
    window->contentView()->addSubview(controller->scrollView());
    window->orderFront();
    window->makeFirstResponder(controller->scriptView());
    controller->setScriptText(AttributedString::withString(fiftyPageScript(), Script::defaultScriptTypingAttributes()).get());
    controller->scriptView()->updateStanzas();
    ZCKScriptView* view = controller->scriptView();
    // The middle of the script in view.
    const size_t middle = view->string().indexOf(QStringLiteral("CAPTION"), 50000) + 9;
    view->setSelectedRange({middle, 0});
    view->scrollRangeToVisible({middle, 0});
    view->displayIfNeeded();
  }
  ~ScriptPane() {
    window->close();
    doc->close();
  }
};

void KeystrokeToRepaintIn50PageScript(benchmark::State& state) {
  ScriptPane pane;
  ZCKScriptView* view = pane.controller->scriptView();
  bool reparsedOnKey = false;
  int i = 0;
  for (auto _ : state) {
    if (i++ % 2 == 0) view->insertText(QStringLiteral("x"));
    else view->deleteBackward(nullptr);
    view->displayIfNeeded();
    reparsedOnKey |= !view->hasPendingStanzaUpdate();
  }
  state.counters["goal_ms"] = 8;
  state.counters["characters"] = double(view->string().size());
  state.counters["reparsed_on_key"] = reparsedOnKey ? 1 : 0;
}
BENCHMARK(KeystrokeToRepaintIn50PageScript)->Unit(benchmark::kMillisecond);

void DeferredReparseAfterAnEditMidScript(benchmark::State& state) {
  ScriptPane pane;
  ZCKScriptView* view = pane.controller->scriptView();
  for (auto _ : state) {
    state.PauseTiming();
    view->insertText(QStringLiteral("x"));
    view->deleteBackward(nullptr);
    state.ResumeTiming();
    view->updateStanzas();
  }
  state.counters["stanzas"] = double(view->stanzas().size());
}
BENCHMARK(DeferredReparseAfterAnEditMidScript)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return vg::bench::runInterfaceBenchmarks(argc, argv); }
