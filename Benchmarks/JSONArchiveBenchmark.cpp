// Writing and reading a JSON object archive of about 10,000 objects with shared leaves,
// beside the floor in the same run: Qt's JSON document writing and parsing the same
// archive's text (the syntax alone, without objects).
#include <benchmark/benchmark.h>

#include <QJsonDocument>

#include "Dozoruzidov/ZVFoundation/ZVJSONArchiver.h"
#include "Dozoruzidov/ZVFoundation/ZVJSONUnarchiver.h"

namespace vg {
namespace {

// A filter-graph node: a name, numbers, geometry and its inputs.
class BenchGraphNode : public Object {
  VG_OBJECT(BenchGraphNode, Object)
 public:
  QString name;
  double radius = 0;
  Rect extent;
  // An array of one source node and a point for the filters; the sources leave it at its default.
  Value inputs;

  bool supportsCoding() const override { return true; }
  // The keys and types here must match those in initWithCoder; a field added to one has to be
  // added to the other, or it is lost in the round trip.
  void encodeWithCoder(Coder& coder) const override {
    coder.encodeObjectForKey(Value(name), QStringLiteral("name"));
    coder.encodeDoubleForKey(radius, QStringLiteral("radius"));
    coder.encodeRectForKey(extent, QStringLiteral("extent"));
    coder.encodeObjectForKey(inputs, QStringLiteral("inputs"));
  }
  Ref<Object> initWithCoder(Coder& coder) override {
    name = coder.decodeObjectForKey(QStringLiteral("name")).string();
    radius = coder.decodeDoubleForKey(QStringLiteral("radius"));
    extent = coder.decodeRectForKey(QStringLiteral("extent"));
    inputs = coder.decodeObjectForKey(QStringLiteral("inputs"));
    return Ref<Object>(this);
  }
};
VG_DEFINE_CLASS(BenchGraphNode)

Value makeGraph() {
  // Builds 100 sources and 10,000 filters, 10,100 nodes in all, and returns the array of filters.
  // The sources are reached only through the filters' inputs.
  ArrayPtr sources = makeArray();
  for (int i = 0; i < 100; ++i) {
    auto source = make<BenchGraphNode>();
    source->name = QStringLiteral("source %1").arg(i);
    sources->push_back(Value(source));
  }
  ArrayPtr nodes = makeArray();
  for (int i = 0; i < 10000; ++i) {
    auto node = make<BenchGraphNode>();
    node->name = QStringLiteral("filter %1").arg(i);
    node->radius = i * 0.5;
    node->extent = makeRect(i, -i, 100, 200);
    // Each source serves 100 filters: source 7 is an input of filters 7, 107 and so on up to 9907.
    // This gives the archive its shared objects.
    node->inputs = Value(makeArray({(*sources)[size_t(i % 100)], Value(makePoint(i, i))}));
    nodes->push_back(Value(node));
  }
  return Value(nodes);
}

// The graph is built once, before the loop, so only the archiving is timed. The size goes out as a
// counter, which also keeps the result in use.
void BM_JSONArchiveWrite(benchmark::State& state) {
  const Value graph = makeGraph();
  size_t bytes = 0;
  for (auto _ : state) bytes = size_t(ZVJSONArchiver::archivedDataWithRootObject(graph).size());
  state.counters["bytes"] = double(bytes);
}

void BM_JSONArchiveRead(benchmark::State& state) {
  const QByteArray text = ZVJSONArchiver::archivedDataWithRootObject(makeGraph());
  // The unarchived graph is a temporary, so releasing its objects is timed along with making them.
  for (auto _ : state) benchmark::DoNotOptimize(ZVJSONUnarchiver::unarchivedRootObjectFromData(text));
}

void BM_JSONArchiveWrite_QJsonFloor(benchmark::State& state) {
  // Parsed before the loop, so that only writing the text is timed.
  const QJsonDocument document = QJsonDocument::fromJson(ZVJSONArchiver::archivedDataWithRootObject(makeGraph()));
  for (auto _ : state) benchmark::DoNotOptimize(document.toJson(QJsonDocument::Compact).size());
}

void BM_JSONArchiveRead_QJsonFloor(benchmark::State& state) {
  const QByteArray text = ZVJSONArchiver::archivedDataWithRootObject(makeGraph());
  // Asking isNull uses the result at almost no cost, so the time is that of parsing and freeing
  // the document.
  for (auto _ : state) benchmark::DoNotOptimize(QJsonDocument::fromJson(text).isNull());
}

// Registered in pairs, so each figure is printed next to its floor.
BENCHMARK(BM_JSONArchiveWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JSONArchiveWrite_QJsonFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JSONArchiveRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JSONArchiveRead_QJsonFloor)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vg

BENCHMARK_MAIN();
