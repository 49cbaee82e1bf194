// The interface layer's drawing and event paths, each beside Qt doing the same work
// alone: compositing a 2000 x 1500 view whose content is a cached image (whole frame
// and a 240 x 180 dirty rect), and, in an X server (run it as
// `xvfb-run -a -s "-screen 0 1920x1200x24" InterfaceBenchmark`), the time from a pointer
// move sent by a second X connection to the repaint it causes, through a mouse loop,
// as p50 and p99.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPaintEvent>
#include <QTest>
#include <QWidget>
#include <algorithm>

#include "Platform/Graphics/BitmapImage.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/UI/Application/Application.h"
#include "Platform/UI/Events/EventSource.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/Window.h"
#include "InterfaceBenchmarkMain.h"
// Last: Xlib's macros would break the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

using namespace vg;

namespace {

constexpr int Width = 2000, Height = 1500;

QImage pageImage() {
  QImage image(Width, Height, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < Height; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < Width; ++x) row[x] = qRgb(x * 255 / Width, y * 255 / Height, (x ^ y) & 255);
  }
  return image;
}

// A view whose content is a cached image, as the canvas composites its layers.
class CachedImageView : public View {
 public:
  Ref<BitmapImage> image;
  int64_t paints = 0;
  bool isOpaque() const override { return true; }
  void drawRect(const Rect&) override {
    GraphicsContext::current()->drawImage(bounds(), image.get());
    ++paints;
  }
};

// Qt alone: a widget that paints the same image with QPainter.
class PlainImageWidget : public QWidget {
 public:
  QImage image;
  int64_t paints = 0;
  bool moved = false;
  explicit PlainImageWidget(QImage i) : image(std::move(i)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
  }
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(event->rect(), image, event->rect());
    ++paints;
  }
  void mouseMoveEvent(QMouseEvent*) override {
    moved = true;
    repaint(QRect(10, 10, 240, 180));
  }
};

struct ViewSetup {
  Ref<vg::Window> window = vg::Window::create(makeRect(0, 0, Width, Height), WindowStyleTitled);
  Ref<CachedImageView> view = make<CachedImageView>();
  ViewSetup() {
    view->initWithFrame(makeRect(0, 0, Width, Height));
    view->image = BitmapImage::create(pageImage());
    window->contentView()->addSubview(view.get());
    window->makeKeyAndOrderFront();
    (void)QTest::qWaitForWindowExposed(window->widget()->windowHandle());
    QCoreApplication::processEvents();
  }
  ~ViewSetup() { window->close(); }
};

void ViewCompositeFullFrame(benchmark::State& state) {
  ViewSetup setup;
  for (auto _ : state) setup.view->display();
}
BENCHMARK(ViewCompositeFullFrame)->Unit(benchmark::kMillisecond);

void QtCompositeFullFrame(benchmark::State& state) {
  PlainImageWidget widget(pageImage());
  widget.resize(Width, Height);
  widget.show();
  (void)QTest::qWaitForWindowExposed(widget.windowHandle());
  for (auto _ : state) widget.repaint();
}
BENCHMARK(QtCompositeFullFrame)->Unit(benchmark::kMillisecond);

void ViewCompositeDirtyRect(benchmark::State& state) {
  ViewSetup setup;
  for (auto _ : state) {
    setup.view->setNeedsDisplayInRect(makeRect(900, 700, 240, 180));
    setup.window->displayIfNeeded();
  }
}
BENCHMARK(ViewCompositeDirtyRect)->Unit(benchmark::kMicrosecond);

void QtCompositeDirtyRect(benchmark::State& state) {
  PlainImageWidget widget(pageImage());
  widget.resize(Width, Height);
  widget.show();
  (void)QTest::qWaitForWindowExposed(widget.windowHandle());
  for (auto _ : state) widget.repaint(QRect(900, 620, 240, 180));
}
BENCHMARK(QtCompositeDirtyRect)->Unit(benchmark::kMicrosecond);

// ---- Event to repaint in an X server ------------------------------------------------

// A second connection to the X server for XTest; none (the benchmark skipped) without one.
Display* openXTestDisplay(benchmark::State& state) {
  Display* display = QGuiApplication::platformName() == QLatin1String("xcb") ? XOpenDisplay(nullptr) : nullptr;
  if (!display) {
    state.SkipWithError("needs an X server with XTest: run under xvfb-run");
    for (auto _ : state) {
    }
  }
  return display;
}

void reportPercentiles(benchmark::State& state, std::vector<double>& ms) {
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  state.counters["p50_ms"] = ms[ms.size() / 2];
  state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
}

// Runs the benchmark loop inside a mouse-down: each pointer move is taken by the
// loop, marks a 240 x 180 rect dirty and is repainted.
class LoopView : public CachedImageView {
 public:
  benchmark::State* state = nullptr;
  Display* display = nullptr;
  QPoint origin;
  std::vector<double> latencies;
  void mouseDown(Event&) override {
    int step = 0;
    QElapsedTimer clock;
    for (auto _ : *state) {
      ++step;
      clock.start();
      XTestFakeMotionEvent(display, -1, origin.x() + 100 + step % 200, origin.y() + 100, 0);
      XFlush(display);
      Ref<Event> next = EventSource::shared().nextEvent(EventMaskMouseTracking, 2);
      if (!next) {
        state->SkipWithError("no event reached the loop");
        break;
      }
      setNeedsDisplayInRect(makeRect(10, 10, 240, 180));
      window()->displayIfNeeded();
      latencies.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
  }
};

void EventToRepaintThroughMouseLoop(benchmark::State& state) {
  Display* display = openXTestDisplay(state);
  if (!display) return;
  Ref<vg::Window> window = vg::Window::create(makeRect(0, 0, 800, 600), WindowStyleTitled);
  auto view = make<LoopView>();
  view->initWithFrame(makeRect(0, 0, 800, 600));
  view->image = BitmapImage::create(pageImage());
  window->contentView()->addSubview(view.get());
  window->makeKeyAndOrderFront();
  (void)QTest::qWaitForWindowExposed(window->widget()->windowHandle());
  view->state = &state;
  view->display = display;
  view->origin = window->widget()->mapToGlobal(QPoint(0, 0));
  XTestFakeMotionEvent(display, -1, view->origin.x() + 50, view->origin.y() + 50, 0);
  XTestFakeButtonEvent(display, 1, True, 0);
  XFlush(display);
  (void)QTest::qWaitFor([&] { return !view->latencies.empty() || state.error_occurred(); }, 5000);
  XTestFakeButtonEvent(display, 1, False, 0);
  XFlush(display);
  QTest::qWait(20);
  reportPercentiles(state, view->latencies);
  window->close();
  XCloseDisplay(display);
}
BENCHMARK(EventToRepaintThroughMouseLoop)->Iterations(2000)->Unit(benchmark::kMicrosecond);

void EventToRepaintQtAlone(benchmark::State& state) {
  Display* display = openXTestDisplay(state);
  if (!display) return;
  PlainImageWidget widget(pageImage());
  widget.resize(800, 600);
  widget.show();
  widget.activateWindow();
  (void)QTest::qWaitForWindowExposed(widget.windowHandle());
  const QPoint origin = widget.mapToGlobal(QPoint(0, 0));
  std::vector<double> latencies;
  QElapsedTimer clock;
  int step = 0;
  for (auto _ : state) {
    ++step;
    widget.moved = false;
    clock.start();
    XTestFakeMotionEvent(display, -1, origin.x() + 100 + step % 200, origin.y() + 100, 0);
    XFlush(display);
    while (!widget.moved && clock.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    latencies.push_back(double(clock.nsecsElapsed()) / 1e6);
  }
  reportPercentiles(state, latencies);
  XCloseDisplay(display);
}
BENCHMARK(EventToRepaintQtAlone)->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return vg::bench::runInterfaceBenchmarks(argc, argv);
}
