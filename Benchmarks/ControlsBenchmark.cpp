// Containers and menus of the interface layer against the speeds they must reach:
// scrolling a 5,000-item collection view (each item drawing itself) at 60 frames a
// second or better, and opening a 200-item menu with validation in 10 ms or less.
// Run in an X server: `xvfb-run -a -s "-screen 0 1920x1200x24" ControlsBenchmark`.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>

#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/UI/Application/Application.h"
#include "Platform/UI/Containers/CollectionView.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Windows/Window.h"
#include "InterfaceBenchmarkMain.h"

using namespace vg;

namespace {

// An item's view: a swatch and a frame, drawn through the graphics context.
class SwatchView : public View {
 public:
  void drawRect(const Rect&) override {
    GraphicsContext* g = GraphicsContext::current();
    const Rect b = bounds();
    // The red part follows the item's vertical position, so rows differ in colour. At y = 100 the
    // remainder is 2 and red is 0.2 + 0.6 * 2 / 7, about 0.37; for positions from zero up it stays
    // between 0.2 and about 0.71.
    g->setRGBFillColor(0.2 + 0.6 * (int(frame().origin.y) % 7) / 7.0, 0.5, 0.7, 1);
    g->fillRect(makeRect(4, 4, b.size.width - 8, b.size.height - 8));
    g->setRGBStrokeColor(0.1, 0.1, 0.1, 1);
    // The half-unit inset keeps a line one unit wide wholly inside the bounds.
    g->strokeRect(makeRect(0.5, 0.5, b.size.width - 1, b.size.height - 1));
  }
};

class GridSource : public Object, public CollectionViewDataSource {
 public:
  int numberOfItemsInSection(CollectionView&, int) override { return 5000; }
  Ref<CollectionViewItem> itemForIndexPath(CollectionView& view, ItemIndexPath path) override {
    // The identifier must be the one the factory is registered under in CollectionViewScroll.
    Ref<CollectionViewItem> item = view.makeItemWithIdentifier(QStringLiteral("swatch"), path);
    item->setRepresentedObject(Value(path.item));
    return item;
  }
};

void CollectionViewScroll(benchmark::State& state) {
  Ref<Window> window = Window::create(makeRect(100, 100, 1000, 800), WindowStyleTitled);
  Ref<ScrollView> scroll = ScrollView::create(makeRect(0, 0, 1000, 800));
  window->contentView()->addSubview(scroll.get());
  Ref<CollectionView> grid = CollectionView::create(makeRect(0, 0, 985, 800));
  grid->registerItemFactory(QStringLiteral("swatch"), [] {
    auto item = make<CollectionViewItem>();
    auto view = make<SwatchView>();
    view->initWithFrame(makeRect(0, 0, 100, 100));
    item->setView(view.get());
    return item;
  });
  auto source = make<GridSource>();
  // The factory and the data source are both in place before reloadData. The local reference to
  // the source lasts until the function ends.
  grid->setDataSource(source.get());
  scroll->setDocumentView(grid.get());
  grid->reloadData();
  window->makeKeyAndOrderFront();
  window->display();
  QApplication::processEvents();
  // The furthest scroll offset: the laid-out height less the 800 units that are visible. It is
  // read after reloadData and display, when the grid has its items.
  const double maxY = grid->frame().size.height - 800;
  double y = 0, step = 37;
  QElapsedTimer clock;
  double total = 0;
  int frames = 0;
  for (auto _ : state) {
    clock.start();
    y += step;
    // At either end the direction turns. y has already moved by the old step, so two new steps are
    // added: with maxY at 1000, 999 becomes 1036, then 1036 - 74 = 962, one step back from 999.
    if (y > maxY || y < 0) step = -step, y += 2 * step;
    scroll->contentView()->scrollToPoint(makePoint(0, y));
    // Drawing and event handling both fall inside the clock, so a frame's time covers more than
    // the change of offset.
    window->display();
    QApplication::processEvents();
    total += double(clock.nsecsElapsed()) / 1e9;
    ++frames;
  }
  // This is the mean over the whole run, so a single slow frame hardly shows: 600 frames in 6
  // seconds give 100.
  state.counters["frames_per_second"] = frames / total;
  state.counters["floor_frames_per_second"] = 60;
  // To be read against the 5,000 items of the source: it tells how many item objects the grid made
  // while scrolling.
  state.counters["items_made"] = grid->instantiatedItemCount();
  window->close();
}
BENCHMARK(CollectionViewScroll)->Iterations(600)->Unit(benchmark::kMillisecond);

class ValidatingTarget : public Responder {
  VG_OBJECT(ValidatingTarget, Responder)
 public:
  void act(Object*) {}
  bool validateUserInterfaceItem(const QString&, Object* item) override {
    auto* menuItem = dynamic_cast<MenuItem*>(item);
    // Tags divisible by three are refused. With tags 0 to 199 that turns down 67 items and accepts
    // 133, so both answers occur. An object that is not a menu item is accepted.
    return !menuItem || menuItem->tag() % 3 != 0;
  }
  // The name registered here is the action string each menu item is given below.
  template <class B> static void describe(B& b) { b.action("act:", &ValidatingTarget::act); }
};

void MenuOpenWithValidation(benchmark::State& state) {
  Ref<Window> window = Window::create(makeRect(100, 100, 400, 300), WindowStyleTitled);
  window->makeKeyAndOrderFront();
  auto target = make<ValidatingTarget>();
  Ref<Menu> menu = Menu::create(QStringLiteral("Big"));
  for (int i = 0; i < 200; ++i) {
    MenuItem* item = menu->addItem(QStringLiteral("Item %1").arg(i), QStringLiteral("act:"));
    item->setTarget(target.get());
    item->setTag(i);
  }
  QElapsedTimer clock;
  std::vector<double> ms;
  for (auto _ : state) {
    clock.start();
    menu->popUpAtPointInView(makePoint(10, 290), window->contentView());
    QApplication::processEvents();
    // The sample is taken before the menu closes. The framework's own time also includes the
    // closing, so the opening time is found in the counters.
    ms.push_back(double(clock.nsecsElapsed()) / 1e6);
    menu->qMenu()->close();
    QApplication::processEvents();
  }
  std::sort(ms.begin(), ms.end());
  // Indexing works as a percentile only because the samples are sorted. With 200 of them the
  // median is read at index 100 and the 99th percentile at index 198.
  state.counters["p50_ms"] = ms[ms.size() / 2];
  state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  state.counters["ceiling_ms"] = 10;
  window->close();
}
// The fixed count gives the percentiles 200 samples in each run.
BENCHMARK(MenuOpenWithValidation)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace

VG_DEFINE_CLASS(ValidatingTarget)

int main(int argc, char** argv) {
  return vg::bench::runInterfaceBenchmarks(argc, argv);
}
