// Bindings and controllers at the sizes the interface reaches: one model change pushed
// to 1,000 bound controls, and rearranging an array controller of 10,000 objects, each
// beside a plain loop doing the same work (the floor).
#include <benchmark/benchmark.h>

#include <unordered_set>

#include "Dozoruzidov/ZVAppKit/Bindings/ZVBindingManager.h"
#include "Dozoruzidov/ZVFoundation/Controllers/ZVArrayController.h"
#include "Platform/Foundation/Bindings/KeyValueBinding.h"

namespace vg {
namespace {

class Item : public Object {
  VG_OBJECT(Item, Object)
 public:
  Item() = default;
  Item(QString name, int rank) : m_name(std::move(name)), m_rank(rank) {}
  const QString& name() const { return m_name; }
  void setName(const QString& name) { setAndNotify(m_name, name, QStringLiteral("name")); }
  int rank() const { return m_rank; }
  static void describe(ClassBuilder<Item>& b) { b.property("name", &Item::name, &Item::setName).property("rank", &Item::rank); }

 private:
  QString m_name;
  int m_rank = 0;
};
VG_DEFINE_CLASS(Item)

// A control's bound property.
class Control : public Object {
  VG_OBJECT(Control, Object)
 public:
  Value value() const { return m_value; }
  void setValue(const Value& v) { m_value = v; }
  static void describe(ClassBuilder<Control>& b) { b.property("value", &Control::value, &Control::setValue); }

 private:
  Value m_value;
};
VG_DEFINE_CLASS(Control)

constexpr int Controls = 1000;

std::vector<Ref<Control>> makeControls() {
  std::vector<Ref<Control>> controls;
  for (int i = 0; i < Controls; ++i) controls.push_back(make<Control>());
  return controls;
}

// 1,000 controls bound to the name of the selected item of an array controller.
void BindingSelectionChange(benchmark::State& state) {
  auto item = make<Item>(QStringLiteral("a"), 0);
  auto controller = ZVArrayController::createWithContent(Value(makeArray({item})));
  auto controls = makeControls();
  for (auto& c : controls) bindToObject(*c, ValueBinding, controller.get(), QStringLiteral("selection.name"));
  int n = 0;
  for (auto _ : state) item->setName(QString::number(++n));
  if (controls.back()->value().string() != QString::number(n)) state.SkipWithError("not propagated");
  for (auto& c : controls) unbindAll(*c);
}
BENCHMARK(BindingSelectionChange)->Unit(benchmark::kMillisecond);

// 1,000 controls bound by the engine straight to the item's name.
void BindingEngineModelChange(benchmark::State& state) {
  auto item = make<Item>(QStringLiteral("a"), 0);
  auto controls = makeControls();
  for (auto& c : controls) zv_bind(*c, ValueBinding, item.get(), QStringLiteral("name"));
  int n = 0;
  for (auto _ : state) item->setName(QString::number(++n));
  if (controls.back()->value().string() != QString::number(n)) state.SkipWithError("not propagated");
  for (auto& c : controls) zv_unbindAll(*c);
}
BENCHMARK(BindingEngineModelChange)->Unit(benchmark::kMillisecond);

// Floor: the same change, then each control set by hand through key-value coding.
void BindingFloorPlainLoop(benchmark::State& state) {
  auto item = make<Item>(QStringLiteral("a"), 0);
  auto controls = makeControls();
  int n = 0;
  for (auto _ : state) {
    item->setName(QString::number(++n));
    for (auto& c : controls) c->setValueForKey(item->valueForKeyPath(QStringLiteral("name")), ValueBinding);
  }
}
BENCHMARK(BindingFloorPlainLoop)->Unit(benchmark::kMillisecond);

constexpr int Objects = 10000;

ValueArray makeItems() {
  ValueArray items;
  for (int i = 0; i < Objects; ++i) items.push_back(Value(make<Item>(QStringLiteral("item %1").arg((i * 7919) % Objects), i)));
  return items;
}

// Rearranging 10,000 objects: filter, sort by name, keep the selection of 100 objects,
// with an observer of the arranged objects' count and one of the selection's name.
void RearrangeTenThousand(benchmark::State& state) {
  auto controller = ZVArrayController::createWithContent(Value(makeArray(makeItems())));
  IndexSet selection;
  for (size_t i = 0; i < Objects; i += 100) selection.add(i);
  controller->setSelectionIndexes(selection);
  auto control = make<Control>();
  auto other = make<Control>();
  bindToObject(*control, ValueBinding, controller.get(), QStringLiteral("arrangedObjects.@count"));
  bindToObject(*other, ValueBinding, controller.get(), QStringLiteral("selection.name"));
  controller->setSortDescriptors({SortDescriptor::create(QStringLiteral("name"))});
  bool odd = false;
  for (auto _ : state) {
    odd = !odd;
    controller->setFilterPredicate(
        Predicate::withBlock([odd](const Value& v) { return (v.as<Item>()->rank() % 3 == 0) != odd; }));
  }
  unbindAll(*control);
  unbindAll(*other);
}
BENCHMARK(RearrangeTenThousand)->Unit(benchmark::kMillisecond);

// Floor: the same filter and sort over a plain array, and the selection found again.
void RearrangeFloorPlainLoop(benchmark::State& state) {
  ValueArray items = makeItems();
  ValueArray selected;
  for (size_t i = 0; i < Objects; i += 100) selected.push_back(items[i]);
  SortDescriptors byName{SortDescriptor::create(QStringLiteral("name"))};
  bool odd = false;
  for (auto _ : state) {
    odd = !odd;
    ValueArray arranged;
    for (const Value& v : items)
      if ((v.as<Item>()->rank() % 3 == 0) != odd) arranged.push_back(v);
    sortValues(arranged, byName);
    std::unordered_set<Value> wanted(selected.begin(), selected.end());
    std::vector<size_t> indexes;
    for (size_t i = 0; i < arranged.size(); ++i)
      if (wanted.count(arranged[i])) indexes.push_back(i);
    benchmark::DoNotOptimize(indexes.data());
  }
}
BENCHMARK(RearrangeFloorPlainLoop)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vg

BENCHMARK_MAIN();
