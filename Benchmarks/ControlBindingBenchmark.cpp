// One model change pushed to 1,000 bound line edits (Qt's offscreen platform), beside
// a plain loop setting the same text into the same line edits (the floor).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>

#include "Dozoruzidov/ZVFoundation/Controllers/ZVArrayController.h"
#include "Platform/UI/Bindings/LineEditBinding.h"

namespace vg {
namespace {

class Item : public Object {
  VG_OBJECT(Item, Object)
 public:
  const QString& name() const { return m_name; }
  void setName(const QString& name) { setAndNotify(m_name, name, QStringLiteral("name")); }
  static void describe(ClassBuilder<Item>& b) { b.property("name", &Item::name, &Item::setName); }

 private:
  QString m_name;
};
VG_DEFINE_CLASS(Item)

constexpr int Controls = 1000;

void LineEditsBoundToSelection(benchmark::State& state) {
  auto item = make<Item>();
  auto controller = ZVArrayController::createWithContent(Value(makeArray({item})));
  std::vector<std::unique_ptr<QLineEdit>> edits;
  std::vector<Ref<LineEditBinding>> bindings;
  for (int i = 0; i < Controls; ++i) {
    edits.push_back(std::make_unique<QLineEdit>());
    bindings.push_back(LineEditBinding::create(edits.back().get()));
    bindings.back()->bind(ValueBinding, controller.get(), QStringLiteral("selection.name"));
  }
  int n = 0;
  for (auto _ : state) item->setName(QString::number(++n));
  if (edits.back()->text() != QString::number(n)) state.SkipWithError("not propagated");
  for (auto& b : bindings) b->unbindAll();
}
BENCHMARK(LineEditsBoundToSelection)->Unit(benchmark::kMillisecond);

void LineEditsFloorPlainLoop(benchmark::State& state) {
  auto item = make<Item>();
  std::vector<std::unique_ptr<QLineEdit>> edits;
  for (int i = 0; i < Controls; ++i) edits.push_back(std::make_unique<QLineEdit>());
  int n = 0;
  for (auto _ : state) {
    item->setName(QString::number(++n));
    for (auto& e : edits) e->setText(item->valueForKey(QStringLiteral("name")).string());
  }
}
BENCHMARK(LineEditsFloorPlainLoop)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vg

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
