// The program's document window as the canvas benchmarks use it: a new document, its
// window key, its first page shown at zoom 1, and presses dragged a step at a time.
#pragma once
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QTimer>
#include <optional>

#include "Application/ApplicationStartup.h"
#include "Application/Window/ZKAAppDelegate.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/View/ZCKComicView.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Selection/ZCKBaseDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Events/EventSource.h"
#include "Platform/UI/Windows/Window.h"

namespace vg::bench {

struct CanvasWindow {
  Ref<ZKAAppDelegate> delegate;
  ZKAWindowController* window = nullptr;

  CanvasWindow() {
    delegate = ZKAAppDelegate::createWithDocumentController(startApplication({QStringLiteral("vignora")}));
    window = delegate->newDocument();
    window->window()->makeKeyWindow();
    RunLoop::runUntil([] { return RunLoop::pendingDelayedPerformCount() == 0; }, 20000);
  }
  ~CanvasWindow() {
    window->zkaDocument()->updateChangeCount(DocumentChangeType::Cleared);
    window->window()->close();
  }
  CanvasWindow(const CanvasWindow&) = delete;
  CanvasWindow& operator=(const CanvasWindow&) = delete;

  Comic* comic() const { return window->zkaDocument()->comic(); }
  Window* w() const { return window->window(); }
  ZCKComicViewController* controller() const { return window->comicViewController(); }
  Page* page() const { return comic()->pages().front().get(); }
  Point inWindow(Point pagePoint) const {
    return controller()->comicView()->convertPointToView(controller()->convertPointFromPage(pagePoint, page()), nullptr);
  }
  // The first page at zoom 1, drawn.
  void showFirstPage() {
    controller()->comicView()->setZoom(1);
    controller()->revealPage(page());
    controller()->comicView()->display();
    RunLoop::runFor(0);
  }

  // Nothing selected, and the window redrawn after it.
  void deselectAll() {
    if (ZCKBaseDocumentViewController* dvc = window->documentViewController()) dvc->deselectAll();
    w()->displayIfNeeded();
    RunLoop::runFor(0);
  }

  // One press: the drag events come one at a time, each after the window has repainted
  // what the previous one changed. Answers the seconds per step; none when the press
  // started no drag (the tool took no events after the press).
  std::optional<double> press(Point from, Point by, int steps) {
    Window* win = w();
    int step = 0;
    QElapsedTimer clock;
    QTimer feeder;
    feeder.setInterval(0);
    QObject::connect(&feeder, &QTimer::timeout, [&] {
      if (EventSource::shared().queuedCount()) return;
      win->displayIfNeeded();
      if (step == 0) clock.start();
      if (step == steps) {
        feeder.stop();
        EventSource::shared().enqueue(
            Event::mouseEvent(EventType::LeftMouseUp, inWindow({from.x + by.x, from.y + by.y}), 0, win));
        return;
      }
      ++step;
      const Point p{from.x + by.x * step / steps, from.y + by.y * step / steps};
      EventSource::shared().enqueue(Event::mouseEvent(EventType::LeftMouseDragged, inWindow(p), 0, win));
    });
    feeder.start();
    Ref<Event> down = Event::mouseEvent(EventType::LeftMouseDown, inWindow(from), 0, win);
    win->sendEvent(*down);
    if (!clock.isValid()) return std::nullopt;
    const double seconds = clock.nsecsElapsed() / 1e9;
    RunLoop::runFor(0);
    return seconds / steps;
  }
};

// The seconds per step of a press as the iteration's time; a press that started no drag
// ends the benchmark with an error instead. False then.
inline bool recordPress(benchmark::State& state, std::optional<double> secondsPerStep) {
  if (!secondsPerStep) {
    state.SkipWithError("the press started no drag");
    return false;
  }
  state.SetIterationTime(*secondsPerStep);
  return true;
}

}  // namespace vg::bench
