// A comic at document scale: reading a 200-page comic of 2,000 elements and 500
// picture records (no pixels decoded) and beginning undo tracking, and undoing and
// redoing a style change applied to all 2,000 elements. Each prints its goal beside
// it (counter "goal_ms"); the floor is parsing the same archive text alone.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <tinyxml2.h>

#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/PageFormat.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Shape.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageManager.h"
#include "Dozoruzidov/ZVDarevEro/Model/ModelClasses.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Dozoruzidov/ZVFoundation/ZVXMLArchiver.h"
#include "Dozoruzidov/ZVFoundation/ZVXMLUnarchiver.h"
#include "Platform/Foundation/FileManager.h"

namespace {

using namespace vg;

// Builds one large comic in code and measures two things on it: reading it back from its XML
// archive, and undoing or redoing a change to every element. The archive is written once, on first
// use, and its text is then shared by the read benchmark and the parse-only floor, so both work on
// identical bytes. The undo benchmark builds its own comic instead, because it changes the
// elements. The goals are only reported as counters; nothing here fails when one is missed.
constexpr int PageCount = 200, ElementsPerPage = 10, PictureCount = 500;

Ref<Comic> buildComic(const QString& workingFolder) {
  registerModelClasses();
  auto comic = Comic::createWithPageFormat(PageFormat::pageFormatWithName(QStringLiteral("US Letter")).get());
  Stylesheet* sheet = comic->stylesheet();
  StyleDef* panelStyle = sheet->styleWithNameType(StyleNameDefault, QStringLiteral("Panel"));
  StyleDef* shapeStyle = sheet->styleWithNameType(StyleNameDefault, QStringLiteral("Shape"));
  for (int p = 0; p < PageCount; ++p) {
    auto page = comic->newPage();
    for (int i = 0; i < ElementsPerPage; ++i) {
      // Odd positions become panels and even ones shapes, five of each per page. The shape types
      // used are therefore 0, 2, 4, 6 and 8.
      Ref<Element> e = i % 2 ? Ref<Element>(Panel::panelWithStyleSize(panelStyle, {100, 80}))
                             : Ref<Element>(Shape::createWithSizeStyleType({40, 40}, shapeStyle, i % 10));
      e->moveToPoint({double(i) * 50, double(i) * 60});
      page->addElement(e.get());
      e->setPage(page.get());
    }
    comic->addPage(page.get());
  }
  comic->imageManager()->setWorkingImageDir(workingFolder);
  for (int i = 0; i < PictureCount; ++i) {
    // Only paths and IDs are registered; this function writes no picture files.
    QString path = workingFolder + QStringLiteral("/picture-%1.jpg").arg(i);
    comic->imageManager()->trackImageAtLocationWithID(path, QStringLiteral("ID-%1").arg(i));
  }
  return comic;
}

// The comic goes through a real file, but the text is kept in memory, so disk access stays out of
// the timings. If the file can't be read, the text is empty.
struct Archive {
  QTemporaryDir dir;
  QByteArray text;
  Archive() {
    auto comic = buildComic(dir.filePath(QStringLiteral("Images")));
    QString file = dir.filePath(QStringLiteral("index.xml"));
    ZVXMLArchiver::archiveRootObjectToFileCustomNamespacePrefixUrl(Value(comic), file, QStringLiteral("xg"),
                                                                   QStringLiteral("http://vignora/xg"));
    text = FileManager::readFile(file).value_or(QByteArray());
  }
};

Archive& archive() {
  // Built on the first call and kept until the program exits. Callers fetch it before their loops,
  // so building and archiving are not timed.
  static Archive a;
  return a;
}

void BM_ReadComicAndBeginUndoTracking(benchmark::State& state) {
  const QByteArray& text = archive().text;
  auto undo = make<ZVCoalescingUndoManager>();
  for (auto _ : state) {
    Value root = ZVXMLUnarchiver::unarchiveObjectWithDataCustomNamespacePrefixUrlWarnings(text, QStringLiteral("xg"), QString(),
                                                                                         makeArray());
    auto comic = root.asRef<Comic>();
    // Guards against timing a failed or partial read: anything but 200 x 10 = 2,000 elements ends
    // the benchmark with an error.
    if (!comic || comic->elements().size() != size_t(PageCount * ElementsPerPage)) {
      state.SkipWithError("the comic did not read back");
      return;
    }
    comic->setUndoManager(undo.get());
    comic->beginUndoTracking();
    benchmark::DoNotOptimize(comic.get());
    // Tracking is ended and both comic and root are let go while the clock is stopped, so tearing
    // down the comic doesn't count as reading. The undo manager outlives each comic and is used
    // again.
    state.PauseTiming();
    comic->endUndoTracking();
    comic = nullptr;
    root = Value();
    state.ResumeTiming();
  }
  state.counters["goal_ms"] = 500;
}
BENCHMARK(BM_ReadComicAndBeginUndoTracking)->Unit(benchmark::kMillisecond);

// Floor: parsing the archive text alone.
void BM_ParseArchiveTextOnly(benchmark::State& state) {
  const QByteArray& text = archive().text;
  for (auto _ : state) {
    // A new document per iteration, so freeing the parsed tree is part of this time.
    tinyxml2::XMLDocument doc;
    doc.Parse(text.constData(), size_t(text.size()));
    benchmark::DoNotOptimize(doc.RootElement());
  }
}
BENCHMARK(BM_ParseArchiveTextOnly)->Unit(benchmark::kMillisecond);

// Undo (arg 0) or redo (arg 1) of one stroke-width change made to all 2,000 elements.
void BM_UndoRedoStyleChange(benchmark::State& state) {
  QTemporaryDir dir;
  auto comic = buildComic(dir.filePath(QStringLiteral("Images")));
  auto undo = make<ZVCoalescingUndoManager>();
  // Groups are opened and closed by hand below, which makes the 2,000 changes a single undo step.
  undo->setGroupsByEvent(false);
  comic->setUndoManager(undo.get());
  comic->beginUndoTracking();
  bool redo = state.range(0) == 1;
  float width = 1;
  for (auto _ : state) {
    state.PauseTiming();
    undo->beginUndoGrouping();
    // A width not used before makes each iteration a real change: 2 the first time, then 3. In the
    // redo case the elements still hold the last width, so repeating it would change nothing.
    width += 1;
    for (const auto& e : comic->elements()) e->setValueForKey(Value(width), StyleStrokeWidth);
    undo->endUndoGrouping();
    // A redo needs something undone first, so that undo runs before the clock restarts. Either
    // way, only the single call after ResumeTiming is measured.
    if (redo) undo->undo();
    state.ResumeTiming();
    if (redo) undo->redo();
    else undo->undo();
  }
  // Tracking ends while the undo manager is still alive: as a later local, it is destroyed before
  // the comic.
  comic->endUndoTracking();
  state.counters["goal_ms"] = 50;
}
BENCHMARK(BM_UndoRedoStyleChange)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
