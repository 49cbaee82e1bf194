/*
 * Runs windows modally and attaches sheets to parents. A modal run blocks its caller in a nested
 * event loop: runModalForWindow lists a record from its own stack frame, and the stop functions
 * write the answer into the last record and quit its loop. Sheets don't block: beginSheet stores
 * an entry with the completion, and finishSheet, reached through endSheet or the parent's closing,
 * takes it out and hands over the code.
 */
#include "Platform/UI/Windows/ModalSession.h"

#include <QEventLoop>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

namespace {

struct ModalRun {
  Ref<Window> window;
  QEventLoop* loop = nullptr;
  ModalResponse code = ModalResponseStop;
  bool stopped = false;
};

std::vector<ModalRun*>& modalRuns() {
  static std::vector<ModalRun*> runs;
  return runs;
}

struct Sheet {
  WeakRef<Window> parent;
  Ref<Window> sheet;
  ModalCompletion completion;
  Ref<Object> parentCloseObserver;
  Qt::WindowFlags flags;
};

void finishSheet(Window* parent, Window* sheet, ModalResponse code, bool parentClosing);

std::vector<Sheet>& sheets() {
  static std::vector<Sheet> list;
  return list;
}

}  // namespace

ModalResponse runModalForWindow(Window* window) {
  if (!window) return ModalResponseAbort;
  ModalRun run;
  run.window = Ref<Window>(window);
  modalRuns().push_back(&run);
  QWidget* widget = window->widget();
  if (widget) widget->setWindowModality(Qt::ApplicationModal);
  window->center();
  window->makeKeyAndOrderFront();
  // The window closing ends the run as a stop.
  Ref<Object> observer = NotificationCenter::defaultCenter().addObserverForName(
      WindowWillCloseNotification, window, [&run](const Notification&) {
        if (!run.stopped) {
          run.stopped = true;
          run.code = ModalResponseStop;
          if (run.loop) run.loop->quit();
        }
      });
  // A stop that came while the window was being shown found no loop to quit, so the loop must not
  // start then. Without a widget the run ends at once with the code it has, a stop by default.
  if (widget && !run.stopped) {
    QEventLoop loop;
    run.loop = &loop;
    loop.exec(QEventLoop::DialogExec);
    run.loop = nullptr;
  }
  // The observer and the list both point at this frame's record, so both must let go of it before
  // the return.
  NotificationCenter::defaultCenter().removeObserver(observer.get());
  std::erase(modalRuns(), &run);
  if (!window->isClosed()) {
    window->orderOut();
    if (widget) widget->setWindowModality(Qt::NonModal);
  }
  return run.code;
}

void stopModalWithCode(ModalResponse code) {
  if (modalRuns().empty()) return;
  ModalRun* run = modalRuns().back();
  // The first answer stands: after a stop with ModalResponseOK, an abort or the window closing
  // before the run has ended still leaves 1.
  if (run->stopped) return;
  run->stopped = true;
  run->code = code;
  if (run->loop) run->loop->quit();
}

void stopModal() { stopModalWithCode(ModalResponseStop); }
void abortModal() { stopModalWithCode(ModalResponseAbort); }
Window* modalWindow() { return modalRuns().empty() ? nullptr : modalRuns().back()->window.get(); }

// Looks at the whole stack of runs, while modalWindow answers only the innermost.
bool isModalWindow(const Window* window) {
  return window && std::any_of(modalRuns().begin(), modalRuns().end(),
                               [window](const ModalRun* run) { return run->window.get() == window; });
}

// ---- Sheets ------------------------------------------------------------------------

Window* attachedSheet(const Window* parent) {
  for (const Sheet& s : sheets())
    if (s.parent.lock().get() == parent) return s.sheet.get();
  return nullptr;
}

Window* sheetParent(const Window* sheet) {
  for (const Sheet& s : sheets())
    if (s.sheet.get() == sheet) return s.parent.lock().get();
  return nullptr;
}

void beginSheet(Window* parent, Window* sheet, ModalCompletion completion) {
  // One sheet per parent and one parent per sheet; a refused call drops the completion without
  // running it.
  if (!parent || !sheet || attachedSheet(parent) || sheetParent(sheet)) return;
  Sheet entry;
  entry.parent = WeakRef<Window>(parent);
  entry.sheet = Ref<Window>(sheet);
  entry.completion = std::move(completion);
  WeakRef<Window> weakParent(parent);
  // The raw sheet pointer stays good because the list entry owns the sheet, and finishSheet
  // removes this observer along with the entry.
  entry.parentCloseObserver = NotificationCenter::defaultCenter().addObserverForName(
      WindowWillCloseNotification, parent, [sheet](const Notification&) {
        if (Window* p = sheetParent(sheet)) finishSheet(p, sheet, ModalResponseCancel, true);
      });
  sheets().push_back(std::move(entry));
  QWidget* parentWidget = parent->widget();
  QWidget* sheetWidget = sheet->widget();
  if (parentWidget && sheetWidget) {
    // A dialog of the parent, blocking only the parent's input; placed at its top centre.
    const QRect geometry = sheetWidget->geometry();
    // Kept before setParent replaces them, so finishSheet can give the sheet its own flags back.
    sheets().back().flags = sheetWidget->windowFlags();
    sheetWidget->setParent(parentWidget, Qt::Dialog | Qt::FramelessWindowHint);
    sheetWidget->setWindowModality(Qt::WindowModal);
    const QRect p = parentWidget->geometry();
    // With the parent at x 100 and 800 wide, a sheet 300 wide lands at 100 + 500 / 2 = 350.
    sheetWidget->setGeometry(p.x() + (p.width() - geometry.width()) / 2, p.y(), geometry.width(), geometry.height());
  }
  sheet->makeKeyAndOrderFront();
}

void endSheet(Window* parent, Window* sheet, ModalResponse code) { finishSheet(parent, sheet, code, false); }

namespace {

void finishSheet(Window* parent, Window* sheet, ModalResponse code, bool parentClosing) {
  Ref<Window> holdSheet(sheet);
  auto& list = sheets();
  auto it = std::find_if(list.begin(), list.end(),
                         [&](const Sheet& s) { return s.sheet.get() == sheet && s.parent.lock().get() == parent; });
  if (it == list.end()) return;  // not shown, or ended already: the completion ran once
  // Taken out of the list before anything else runs, so the completion can begin a new sheet on
  // this parent, and a repeated end finds nothing.
  Sheet entry = std::move(*it);
  list.erase(it);
  NotificationCenter::defaultCenter().removeObserver(entry.parentCloseObserver.get());
  if (QWidget* sheetWidget = sheet->widget()) {
    sheetWidget->hide();  // before the modality changes, so Qt drops it from its modal stack
    sheetWidget->setWindowModality(Qt::NonModal);
    sheetWidget->setParent(nullptr, entry.flags);
  }
  if (!sheet->isClosed()) sheet->orderOut();
  if (parent && !parentClosing && !parent->isClosed()) parent->makeKeyAndOrderFront();
  if (entry.completion) entry.completion(code);
}

}  // namespace

}  // namespace vg
