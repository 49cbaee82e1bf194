// Writing and reading an XML object archive of about 100,000 objects, plain and gzip,
// and the XML library's bare parse of the same text for comparison.
#include <benchmark/benchmark.h>
#include <tinyxml2.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include "Dozoruzidov/ZVFoundation/ZVXMLArchiver.h"
#include "Dozoruzidov/ZVFoundation/ZVXMLUnarchiver.h"

namespace vg {
namespace {

// A model object with the usual mix of keyed values.
class BenchNode : public Object {
  VG_OBJECT(BenchNode, Object)
 public:
  QString name;
  int32_t index = 0;
  double weight = 0;
  bool visible = true;
  // The root and the groups hold an array of nodes here; a leaf leaves it empty.
  Value children;
  // Set in leaves only: the leaf before it in the same group.
  Value link;

  bool supportsCoding() const override { return true; }
  // Values are stored under keys, so each key and its type must agree with initWithCoder; a field
  // added to one method has to be added to the other.
  void encodeWithCoder(Coder& coder) const override {
    coder.encodeObjectForKey(Value(name), QStringLiteral("name"));
    coder.encodeInt32ForKey(index, QStringLiteral("index"));
    coder.encodeDoubleForKey(weight, QStringLiteral("weight"));
    coder.encodeBoolForKey(visible, QStringLiteral("visible"));
    coder.encodeObjectForKey(children, QStringLiteral("children"));
    coder.encodeObjectForKey(link, QStringLiteral("link"));
  }
  Ref<Object> initWithCoder(Coder& coder) override {
    name = coder.decodeObjectForKey(QStringLiteral("name")).string();
    index = coder.decodeInt32ForKey(QStringLiteral("index"));
    weight = coder.decodeDoubleForKey(QStringLiteral("weight"));
    visible = coder.decodeBoolForKey(QStringLiteral("visible"));
    children = coder.decodeObjectForKey(QStringLiteral("children"));
    link = coder.decodeObjectForKey(QStringLiteral("link"));
    return Ref<Object>(this);
  }
};
VG_DEFINE_CLASS(BenchNode)

constexpr int Groups = 1000;
// The count covers nodes only: 1000 × 99 + 1000 + 1. The arrays that hold them are 1,001 more.
constexpr int LeavesPerGroup = 99;  // with the groups and the root: 100,001 objects

Ref<BenchNode> makeGraph() {
  auto root = make<BenchNode>();
  root->name = QStringLiteral("comic");
  ArrayPtr groups = makeArray();
  for (int g = 0; g < Groups; ++g) {
    auto group = make<BenchNode>();
    group->name = QStringLiteral("page %1").arg(g);
    group->index = g;
    ArrayPtr leaves = makeArray();
    // Starts null in each group, so links never cross groups. The first leaf links to nothing and
    // the other 98 point back to their neighbour, which gives the archive shared objects but no
    // cycles.
    Ref<BenchNode> previous;
    for (int l = 0; l < LeavesPerGroup; ++l) {
      auto leaf = make<BenchNode>();
      // The é takes two bytes in UTF-8, so the text is not pure ASCII.
      leaf->name = QStringLiteral("balloon \u00e9 %1").arg(l);
      leaf->index = l;
      // Gives weights with a fraction for every leaf but the first: l = 2 in group 3 gives 0.74 +
      // 3 = 3.74.
      leaf->weight = l * 0.37 + g;
      // Every third leaf is hidden, 33 of the 99, so both values of the flag occur.
      leaf->visible = l % 3 != 0;
      leaf->link = Value(previous);
      leaves->push_back(Value(leaf));
      previous = leaf;
    }
    group->children = Value(leaves);
    groups->push_back(Value(group));
  }
  root->children = Value(groups);
  return root;
}

// The order of the members matters: the two paths are made from the folder, so it must be declared
// before them.
struct Fixture {
  QTemporaryDir folder;
  Ref<BenchNode> graph = makeGraph();
  QString plain = folder.filePath("index.xml");
  QString gzip = folder.filePath("index.xml.gz");
  QByteArray text;
  Fixture() {
    BenchNode::staticClass();
    ZVXMLArchiver::archiveRootObjectToFileCustomNamespacePrefixUrl(Value(graph), plain, "xg", {});
    // The two calls differ only in the path, so the file name alone asks for gzip.
    ZVXMLArchiver::archiveRootObjectToFileCustomNamespacePrefixUrl(Value(graph), gzip, "xg", {});
    QFile f(plain);
    // If the file cannot be opened, the text stays empty.
    if (f.open(QIODevice::ReadOnly)) text = f.readAll();
  }
};

Fixture& fixture() {
  // Built on the first call and kept until the process ends, so all benchmarks share one graph and
  // one pair of input files.
  static Fixture* f = new Fixture;
  return *f;
}

void write(benchmark::State& state, const QString& path) {
  // Fetched before the loop, so building the graph is never timed.
  Fixture& f = fixture();
  for (auto _ : state) {
    bool ok = ZVXMLArchiver::archiveRootObjectToFileCustomNamespacePrefixUrl(Value(f.graph), path, "xg", {});
    benchmark::DoNotOptimize(ok);
  }
  // The size on disk of the last file written, which for gzip is the compressed size.
  state.counters["bytes"] = double(QFile(path).size());
}

void read(benchmark::State& state, const QString& path) {
  for (auto _ : state) {
    // The root is released at the end of each pass, so freeing the whole graph counts towards the
    // time.
    Value root = ZVXMLUnarchiver::unarchiveObjectWithFileCustomNamespacePrefixUrlWarnings(path, "xg", {}, nullptr);
    benchmark::DoNotOptimize(root.object());
  }
}

// Writes go to files of their own, so the inputs of the read benchmarks stay untouched.
void BM_WritePlain(benchmark::State& state) { write(state, fixture().folder.filePath("out.xml")); }
void BM_WriteGzip(benchmark::State& state) { write(state, fixture().folder.filePath("out.xml.gz")); }
void BM_ReadPlain(benchmark::State& state) { read(state, fixture().plain); }
void BM_ReadGzip(benchmark::State& state) { read(state, fixture().gzip); }

// The unarchiver on text in memory: parsing and decoding.
void BM_UnarchiveText(benchmark::State& state) {
  const QByteArray& text = fixture().text;
  for (auto _ : state) {
    Value root = ZVXMLUnarchiver::unarchiveObjectWithDataCustomNamespacePrefixUrlWarnings(text, "xg", {}, nullptr);
    benchmark::DoNotOptimize(root.object());
  }
  // Total bytes over all passes, from which the library prints a throughput that can be set
  // against the bare parse.
  state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
}

// The XML library's own parse of the same text, building its document and nothing else.
void BM_TinyXML2ParseText(benchmark::State& state) {
  const QByteArray& text = fixture().text;
  for (auto _ : state) {
    // A new document each pass, so building and freeing its nodes are both timed.
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    // TinyXML-2 parses in a copy of its own, so the shared text can be parsed again.
    auto error = document.Parse(text.constData(), size_t(text.size()));
    benchmark::DoNotOptimize(error);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
}

// No benchmark depends on another having run: whichever comes first builds the fixture, so a
// filter can pick any one alone.
BENCHMARK(BM_WritePlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteGzip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadGzip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnarchiveText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TinyXML2ParseText)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vg

BENCHMARK_MAIN();
