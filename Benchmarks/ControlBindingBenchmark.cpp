// One model change pushed to 1,000 bound text fields (Qt's offscreen platform), beside
// a plain loop setting the same text into as many line edits (the floor).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>

#include "Dozoruzidov/ZVFoundation/Controllers/ZVArrayController.h"
#include "Platform/UI/Controls/TextField.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {
namespace {

class Item : public Object {
  VG_OBJECT(Item, Object)
 public:
  const QString& name() const { return m_name; }
  // The key given here is the same "name" that describe registers below and that the bound key
  // path selection.name ends in. All three must agree, or the change is announced for a property
  // the text fields do not follow.
  void setName(const QString& name) { setAndNotify(m_name, name, QStringLiteral("name")); }
  static void describe(ClassBuilder<Item>& b) { b.property("name", &Item::name, &Item::setName); }

 private:
  QString m_name;
};
VG_DEFINE_CLASS(Item)

constexpr int Controls = 1000;

void TextFieldsBoundToSelection(benchmark::State& state) {
  auto item = make<Item>();
  auto controller = ZVArrayController::createWithContent(Value(makeArray({item})));
  Ref<Window> window = Window::create(makeRect(0, 0, 400, 300), WindowStyleTitled);
  std::vector<Ref<TextField>> fields;
  for (int i = 0; i < Controls; ++i) {
    fields.push_back(TextField::create(makeRect(0, 0, 100, 22)));
    window->contentView()->addSubview(fields.back().get());
    fields.back()->bind(ValueBinding, controller.get(), QStringLiteral("selection.name"));
  }
  int n = 0;
  // The counter gives each pass a new text ("1", "2", "3"), so the setter never gets the value it
  // already holds.
  for (auto _ : state) item->setName(QString::number(++n));
  // Checked once, after timing: the last field bound must show the final number, otherwise the run
  // is reported as an error instead of a time.
  auto* last = qobject_cast<QLineEdit*>(fields.back()->controlWidget());
  if (!last || last->text() != QString::number(n)) state.SkipWithError("not propagated");
  // The bindings are taken down while the item, the controller and the window still exist.
  for (auto& f : fields) f->unbindAll();
  window->close();
}
BENCHMARK(TextFieldsBoundToSelection)->Unit(benchmark::kMillisecond);

void LineEditsFloorPlainLoop(benchmark::State& state) {
  auto item = make<Item>();
  std::vector<std::unique_ptr<QLineEdit>> edits;
  for (int i = 0; i < Controls; ++i) edits.push_back(std::make_unique<QLineEdit>());
  int n = 0;
  for (auto _ : state) {
    item->setName(QString::number(++n));
    // The value is read by key inside the inner loop, so each edit pays for one key lookup as well
    // as its setText.
    for (auto& e : edits) e->setText(item->valueForKey(QStringLiteral("name")).string());
  }
}
BENCHMARK(LineEditsFloorPlainLoop)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vg

int main(int argc, char** argv) {
  // This must come before the QApplication, whose constructor picks the platform plugin.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
