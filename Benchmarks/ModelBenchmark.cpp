// The element tree at comic scale: decoding 2,000 styled elements from an XML
// archive, observing every undoable key of 2,000 elements as undo tracking does, and
// element setters with and without an observer. Floors printed beside: parsing the
// same archive text alone, registering the same count of plain hash-map entries, and
// a plain field write.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <unordered_map>

#include <tinyxml2.h>

#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Shape.h"
#include "Dozoruzidov/ZVDarevEro/Model/ModelClasses.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleDefaults.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Dozoruzidov/ZVFoundation/ZVXMLArchiver.h"
#include "Dozoruzidov/ZVFoundation/ZVXMLUnarchiver.h"

namespace {

using namespace vg;

// Times decoding, observing and setting on elements of one generated page. buildPage makes that
// page from a default stylesheet; archiveText turns it once into XML bytes that decodeElements and
// its parse-only floor share, while beginTracking observes the live page itself. trackedKeys
// decides which keys are observed, both there and in setterObserved, and Tracker receives the
// changes. The model classes must be registered before elements are built or decoded, so the
// benchmarks that need them call registerModelClasses first, directly or through archiveText.
constexpr int ElementCount = 2000;

struct Comic {
  Ref<Stylesheet> sheet = Stylesheet::defaultStylesheetForTypes({QStringLiteral("Panel"), QStringLiteral("Shape")});
  Ref<Page> page = make<Page>();
};

Ref<Page> buildPage(Stylesheet* sheet) {
  auto page = make<Page>();
  StyleDef* panelStyle = sheet->styleWithNameType(StyleNameDefault, QStringLiteral("Panel"));
  StyleDef* shapeStyle = sheet->styleWithNameType(StyleNameDefault, QStringLiteral("Shape"));
  for (int i = 0; i < ElementCount; ++i) {
    // Both branches become Ref<Element> so that the conditional has one type. Odd i gives panels,
    // so shapes see only even i and their type i % 10 takes just 0, 2, 4, 6 and 8.
    Ref<Element> e = i % 2 ? Ref<Element>(Panel::panelWithStyleSize(panelStyle, {100, 80}))
                           : Ref<Element>(Shape::createWithSizeStyleType({40, 40}, shapeStyle, i % 10));
    // Fifty elements a row, 10 apart, with i / 50 as integer division: i = 123 lands in column 23
    // of row 2, at (230, 20).
    e->moveToPoint({double(i % 50) * 10, double(i / 50) * 10});
    // Every seventh element gets a stroke width of its own on top of its style, from 1 to 5: i = 7
    // gives 3, i = 14 gives 5.
    if (i % 7 == 0) e->setValueForKey(Value(float(1 + i % 5)), StyleStrokeWidth);
    page->addElement(e.get());
    e->setPage(page.get());
  }
  return page;
}

QByteArray archiveText() {
  // Runs on the first call only, so later calls get the same bytes without archiving again.
  // decodeElements relies on this for registering the model classes.
  static QByteArray text = [] {
    registerModelClasses();
    auto sheet = Stylesheet::defaultStylesheetForTypes({QStringLiteral("Panel"), QStringLiteral("Shape")});
    Ref<Page> page = buildPage(sheet.get());
    // The archiver writes to a path, hence the folder. It is removed when the lambda returns,
    // after f, declared later, has been closed.
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("index.xml"));
    ZVXMLArchiver::archiveRootObjectToFileCustomNamespacePrefixUrl(Value(page), file, QStringLiteral("xg"),
                                                                   QStringLiteral("http://vignora/xg"));
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();
  return text;
}

void decodeElements(benchmark::State& state) {
  QByteArray text = archiveText();
  size_t count = 0;
  for (auto _ : state) {
    Value root = ZVXMLUnarchiver::unarchiveObjectWithDataCustomNamespacePrefixUrlWarnings(
        text, QStringLiteral("xg"), QString(), makeArray());
    // A root that is not a Page counts as 0, so a failed decode shows in the elements counter.
    count = root.as<Page>() ? root.as<Page>()->elements().size() : 0;
    benchmark::DoNotOptimize(root);
  }
  state.counters["elements"] = double(count);
  state.counters["bytes"] = double(text.size());
}
BENCHMARK(decodeElements)->Unit(benchmark::kMillisecond);

void decodeElementsFloorParseOnly(benchmark::State& state) {
  QByteArray text = archiveText();
  for (auto _ : state) {
    // Made anew on each pass, so building and freeing the nodes are both timed.
    tinyxml2::XMLDocument doc;
    doc.Parse(text.constData(), size_t(text.size()));
    benchmark::DoNotOptimize(doc.RootElement());
  }
}
BENCHMARK(decodeElementsFloorParseOnly)->Unit(benchmark::kMillisecond);

class Tracker : public Object {
 public:
  void observeValueForKeyPath(const QString&, Object*, const Change& change, void*) override {
    benchmark::DoNotOptimize(change.oldValue);
  }
};

// Joins the keys of the required fragments with the undoable properties. Nothing removes
// duplicates, so callers must add and remove observers from equal lists to stay balanced.
QStringList trackedKeys(const Element& e) {
  QStringList keys;
  for (const QString& f : e.requiredFragments()) keys += *keysInFragment(f);
  for (const QString& k : e.undoableProperties()) keys += k;
  return keys;
}

void beginTracking(benchmark::State& state) {
  registerModelClasses();
  auto sheet = Stylesheet::defaultStylesheetForTypes({QStringLiteral("Panel"), QStringLiteral("Shape")});
  Ref<Page> page = buildPage(sheet.get());
  auto tracker = make<Tracker>();
  std::vector<QStringList> keys;
  // Collected before timing, so that only the registration is measured. keys[i] belongs to
  // elements()[i], so the page's order must not change afterwards.
  for (const auto& e : page->elements()) keys.push_back(trackedKeys(*e));
  size_t observed = 0;
  for (auto _ : state) {
    // Reset on each pass, so the counter reports one pass and not the sum.
    observed = 0;
    for (size_t i = 0; i < keys.size(); ++i)
      for (const QString& k : keys[i]) {
        page->elements()[i]->addObserver(tracker.get(), k, ObservingOptionOld | ObservingOptionNew);
        ++observed;
      }
    // Removal is not timed, but each pass needs it to start from unobserved elements. It also
    // leaves nothing registered when tracker is destroyed, which happens before page.
    state.PauseTiming();
    for (size_t i = 0; i < keys.size(); ++i)
      for (const QString& k : keys[i]) page->elements()[i]->removeObserver(tracker.get(), k);
    state.ResumeTiming();
  }
  state.counters["observations"] = double(observed);
}
BENCHMARK(beginTracking)->Unit(benchmark::kMillisecond);

void beginTrackingFloorHashEntries(benchmark::State& state) {
  // 2,000 * 70 = 140,000 entries. The 70 is fixed, not taken from trackedKeys; compare it with the
  // observations counter when the keys change.
  size_t total = size_t(ElementCount) * 70;
  for (auto _ : state) {
    std::unordered_map<size_t, int> table;
    // The multiplier is odd, so different i give different keys and each emplace adds an entry.
    for (size_t i = 0; i < total; ++i) table.emplace(i * 2654435761u, int(i));
    benchmark::DoNotOptimize(table);
  }
}
BENCHMARK(beginTrackingFloorHashEntries)->Unit(benchmark::kMillisecond);

void setterUnobserved(benchmark::State& state) {
  registerModelClasses();
  auto e = Element::create({10, 10}, nullptr);
  double x = 0;
  for (auto _ : state) {
    e->setCenter({x, x});
    // Each pass sets another center than the last, so a setter that skips equal values would still
    // do its work.
    x += 1;
  }
  benchmark::DoNotOptimize(e->center());
}
BENCHMARK(setterUnobserved);

void setterObserved(benchmark::State& state) {
  registerModelClasses();
  auto sheet = Stylesheet::defaultStylesheetForTypes({QStringLiteral("Shape")});
  auto e = Shape::createWithSizeStyleType({10, 10}, sheet->styleWithNameType(StyleNameDefault, "Shape"), 0);
  auto tracker = make<Tracker>();
  for (const QString& k : trackedKeys(*e)) e->addObserver(tracker.get(), k, ObservingOptionOld | ObservingOptionNew);
  double x = 0;
  for (auto _ : state) {
    e->setCenter({x, x});
    x += 1;
  }
  // The list is computed again here, so it must match the one used for adding.
  for (const QString& k : trackedKeys(*e)) e->removeObserver(tracker.get(), k);
}
BENCHMARK(setterObserved);

void setterFloorPlainField(benchmark::State& state) {
  struct Plain {
    Point center;
  };
  Plain p;
  double x = 0;
  for (auto _ : state) {
    p.center = {x, x};
    // Inside the loop, so the compiler cannot merge the stores into one.
    benchmark::DoNotOptimize(p);
    x += 1;
  }
}
BENCHMARK(setterFloorPlainField);

}  // namespace

BENCHMARK_MAIN();
