// Pastes at the largest size one paste may add, through the Edit command into an open
// document, without a window and in the program's window to its next paint: as many
// captions as allowed, one caption of all the text allowed, and that text as plain
// text. Beside each, its floor: reading the same pasteboard data back into elements,
// which every paste must do first.
#include <benchmark/benchmark.h>

#include <QWidget>

#include "Application/ApplicationStartup.h"
#include "Application/Window/ZKAAppDelegate.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/View/ZCKComicView.h"
#include "InterfaceBenchmarkMain.h"

#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Document/ZCKDocument.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Pasteboard/ZCKPasteboard.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Pasteboard/ZCKSmartCopyPaster.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Selection/ZCKBaseDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/ModelClasses.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/Caption.h"
#include "Platform/Foundation/RunLoop.h"

using namespace vg;

namespace {

// Prepares pasteboard bytes at the limits set by ZCKSmartCopyPaster and times what pasting them
// costs. The bytes are either an archive from captionsArchive or UTF-8 text from words, which
// repeats a sample and cuts it to the exact length. pasteOnce and pasteInWindow put them on a
// named pasteboard and paste into a new document on each pass, while unarchiveOnce only reads the
// archive back. The two archives are static, so a paste and its floor work on the same bytes.
QString words(size_t length) {
  static const QString sample = QStringLiteral("Meanwhile the rain kept falling on the old town and nobody slept. ");
  QString text;
  while (size_t(text.size()) < length) text += sample;
  text.truncate(qsizetype(length));
  return text;
}

// The archive of `count` captions of `length` characters each, made in a document.
QByteArray captionsArchive(size_t count, size_t length) {
  registerModelClasses();
  Ref<ZCKDocument> doc = ZCKDocument::untitledDocument();
  StyleDef* style = doc->comic()->stylesheet()->styleWithNameType(StyleNameDefault, QStringLiteral("Caption"));
  // captions keeps the objects alive while elements holds the plain pointers that archiveElements
  // takes.
  std::vector<Ref<Caption>> captions;
  std::vector<Element*> elements;
  for (size_t i = 0; i < count; ++i) {
    captions.push_back(Caption::captionWithStyleAndText(style, words(length)));
    // Fifty captions a row, 10 apart, with rows 7 apart, starting at (40, 40): i = 123 is column
    // 23 of row 2, at (270, 54).
    captions.back()->moveToPoint({double(40 + (i % 50) * 10), double(40 + (i / 50) * 7)});
    elements.push_back(captions.back().get());
  }
  // The captions are archived without being added to a page. Their style comes from the document's
  // stylesheet, so the document is closed only afterwards.
  QByteArray archive = ZCKSmartCopyPaster::archiveElements(elements);
  doc->close();
  return archive;
}

void pasteOnce(benchmark::State& state, const QString& type, const QByteArray& data) {
  for (auto _ : state) {
    // Each pass needs a fresh document, or the elements of earlier pastes would pile up on the
    // page. Making it and filling the pasteboard is not timed.
    state.PauseTiming();
    Ref<ZCKDocument> doc = ZCKDocument::untitledDocument();
    auto dvc = make<ZCKBaseDocumentViewController>();
    dvc->setDocument(doc.get());
    int refused = 0;
    // A beep during the paste is taken as a refusal. Without this count, a refused paste would
    // pass for a very fast one.
    dvc->setBeepHandler([&] { ++refused; });
    ZCKPasteboard* board = ZCKPasteboard::pasteboardWithName(QStringLiteral("benchmark"));
    board->declareTypes({type});
    board->setDataForType(data, type);
    state.ResumeTiming();
    dvc->pasteFromPasteboard(*board);
    // Timed with the paste, so that work it leaves for the run loop's next turn is counted too.
    RunLoop::runFor(0);
    state.PauseTiming();
    if (refused) state.SkipWithError("the paste was refused");
    // Read before the controller lets go of the document, as it goes through the selected page.
    state.counters["elements"] = double(dvc->selectedPage()->elements().size());
    dvc->setDocument(nullptr);
    doc->close();
    state.ResumeTiming();
  }
  state.counters["bytes"] = double(data.size());
}

// The same in a new window of the program, to the window's next paint.
void pasteInWindow(benchmark::State& state, const QString& type, const QByteArray& data) {
  // The application starts once, before the loop; only the window is new on each pass.
  Ref<ZKAAppDelegate> delegate = ZKAAppDelegate::createWithDocumentController(startApplication({QStringLiteral("vignora")}));
  for (auto _ : state) {
    state.PauseTiming();
    ZKAWindowController* c = delegate->newDocument();
    // The empty window is painted before timing starts, so its first paint is not charged to the
    // paste.
    c->comicViewController()->comicView()->display();
    c->window()->widget()->repaint();
    ZCKPasteboard* board = ZCKPasteboard::pasteboardWithName(QStringLiteral("benchmark"));
    board->declareTypes({type});
    board->setDataForType(data, type);
    ZCKBaseDocumentViewController* dvc = c->documentViewController();
    state.ResumeTiming();
    dvc->pasteFromPasteboard(*board);
    RunLoop::runFor(0);
    // QWidget::repaint paints at once instead of queueing the paint, so the timed part ends with
    // the pasted elements on screen.
    c->comicViewController()->comicView()->display();
    c->window()->widget()->repaint();
    state.PauseTiming();
    // No beep handler is set here, so this count is what shows whether the paste added its
    // elements.
    state.counters["elements"] = double(dvc->selectedPage()->elements().size());
    // Clears the change count before closing, so that the window does not close on a document
    // marked as changed.
    c->zkaDocument()->updateChangeCount(DocumentChangeType::Cleared);
    c->window()->close();
    // One more turn of the run loop, still untimed, lets work queued by the close finish before
    // the next window opens.
    RunLoop::runFor(0);
    state.ResumeTiming();
  }
  state.counters["bytes"] = double(data.size());
}

void unarchiveOnce(benchmark::State& state, const QByteArray& data) {
  // Taking the size keeps the result in use. Freeing the elements is part of the time.
  for (auto _ : state) benchmark::DoNotOptimize(ZCKSmartCopyPaster::unarchiveElements(data).size());
  state.counters["bytes"] = double(data.size());
}

const QByteArray& manyCaptions() {
  // Built on the first call, which happens while the arguments of a runner are evaluated and so
  // before its timing. At 12 characters each caption reads "Meanwhile th", so the number of
  // captions carries the weight.
  static const QByteArray archive = captionsArchive(ZCKSmartCopyPaster::MaximumPastedElements, 12);
  return archive;
}
const QByteArray& longCaption() {
  static const QByteArray archive = captionsArchive(1, ZCKSmartCopyPaster::MaximumPastedCharacters);
  return archive;
}

void BM_PasteMostCaptions(benchmark::State& state) { pasteOnce(state, ZCKElementPboardType, manyCaptions()); }
// Real time is reported instead of CPU time, so waiting counts as well.
BENCHMARK(BM_PasteMostCaptions)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
void BM_PasteMostCaptions_Floor_Unarchive(benchmark::State& state) { unarchiveOnce(state, manyCaptions()); }
BENCHMARK(BM_PasteMostCaptions_Floor_Unarchive)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_PasteMostCaptionsInWindow(benchmark::State& state) { pasteInWindow(state, ZCKElementPboardType, manyCaptions()); }
BENCHMARK(BM_PasteMostCaptionsInWindow)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_PasteLongestCaption(benchmark::State& state) { pasteOnce(state, ZCKElementPboardType, longCaption()); }
BENCHMARK(BM_PasteLongestCaption)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
void BM_PasteLongestCaption_Floor_Unarchive(benchmark::State& state) { unarchiveOnce(state, longCaption()); }
BENCHMARK(BM_PasteLongestCaption_Floor_Unarchive)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_PasteLongestText(benchmark::State& state) {
  // The sample is plain ASCII, so the UTF-8 data has as many bytes as the text has characters.
  pasteOnce(state, ZCKStringPboardType, words(ZCKSmartCopyPaster::MaximumPastedCharacters).toUtf8());
}
BENCHMARK(BM_PasteLongestText)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
void BM_PasteLongestTextInWindow(benchmark::State& state) {
  pasteInWindow(state, ZCKStringPboardType, words(ZCKSmartCopyPaster::MaximumPastedCharacters).toUtf8());
}
BENCHMARK(BM_PasteLongestTextInWindow)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // Set first, because the application is started later, from inside the window benchmarks.
  qputenv("VG_NO_ALERTS", "1");
  return vg::bench::runInterfaceBenchmarks(argc, argv);
}
