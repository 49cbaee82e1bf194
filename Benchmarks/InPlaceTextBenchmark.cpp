// Typing in place on the canvas of the program's document window (in an X server:
// `VG_XVFB_SCREEN=1920x1200x24 scripts/with-xvfb.sh build-tests/Benchmarks/InPlaceTextBenchmark`):
// one keystroke in a balloon of 200 characters, from the key event to the repainted
// window, the balloon refitted to its text. The goal beside it: 2 ms.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include "Application/ApplicationStartup.h"
#include "Application/Window/ZKAAppDelegate.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/TextEditing/ZCKTextView.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/View/ZCKComicView.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Balloon.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Bubble.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Text/TextStorage.h"
#include "Platform/UI/Application/Application.h"
#include "Platform/UI/Events/EventSource.h"
#include "Platform/UI/Windows/Window.h"
#include "CanvasWindowBench.h"
#include "InterfaceBenchmarkMain.h"

using namespace vg;

namespace {

struct TypingWindow : bench::CanvasWindow {
  Ref<Balloon> balloon;

  TypingWindow() {
    StyleDef* style = comic()->stylesheet()->styleWithNameType(StyleNameDefault, QStringLiteral("Balloon"));
    QString text;
    while (text.size() < 200) text += QStringLiteral("Typing in a balloon. ");
    text.truncate(200);
    balloon = Balloon::balloonWithTypeStyleAndText(0, style, text);
    comic()->addElementToAssembly(balloon.get(), page());
    balloon->moveToPoint({300, 300});
    showFirstPage();
    // A double click opens the text view; the caret goes to the end.
    const Point at = inWindow(balloon->primaryBubble()->center());
    for (int clicks : {1, 2}) {
      EventSource::shared().enqueue(Event::mouseEvent(EventType::LeftMouseUp, at, 0, w(), clicks));
      w()->sendEvent(*Event::mouseEvent(EventType::LeftMouseDown, at, 0, w(), clicks));
      RunLoop::runFor(0);
    }
    RunLoop::runFor(150);
    key(QString(QChar(0xF72B)), 119, ModifierCommand);  // to the end of the text
    w()->displayIfNeeded();
  }
  bool editing() const { return dynamic_cast<ZCKTextView*>(w()->firstResponder()) != nullptr; }
  void key(const QString& characters, int keyCode = -1, uint64_t flags = 0) {
    w()->sendEvent(*Event::keyEvent(EventType::KeyDown, flags, w(), characters, characters, false, keyCode));
  }
  // One keystroke to the repainted window, in seconds.
  double keystroke(const QString& characters, int keyCode) {
    QElapsedTimer clock;
    clock.start();
    key(characters, keyCode);
    w()->displayIfNeeded();
    return clock.nsecsElapsed() / 1e9;
  }
};

void KeystrokeIn200CharacterBalloon(benchmark::State& state) {
  TypingWindow t;
  if (!t.editing()) {
    state.SkipWithError("the balloon's text view did not open");
    return;
  }
  bool typing = true;
  for (auto _ : state) {
    // A letter, then Backspace: the balloon keeps about 200 characters.
    state.SetIterationTime(typing ? t.keystroke(QStringLiteral("x"), 7) : t.keystroke(QString(QChar(0x7F)), 51));
    typing = !typing;
  }
  state.counters["goal_ms"] = 2;
  state.counters["characters"] = double(t.balloon->primaryBubble()->textStorage()->length());
}
BENCHMARK(KeystrokeIn200CharacterBalloon)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(400);

}  // namespace

int main(int argc, char** argv) { return bench::runInterfaceBenchmarks(argc, argv); }
