// An offscreen window holding a text view that has the focus, with helpers that
// type, press keys and click through the window as the user would.
#pragma once
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "Platform/Foundation/UndoManager.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/Text/LayoutManager.h"
#include "Platform/Text/TextStorage.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Events/EventSource.h"
#include "Platform/UI/Text/TextView.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

// A delegate that records what the view tells it and gives the view an undo manager.
struct RecordingDelegate : TextViewDelegate {
  Ref<UndoManager> undo = make<UndoManager>();
  std::vector<QString> commands;
  QStringList takenCommands;  // answered as performed
  int changes = 0, selectionChanges = 0;
  UndoManager* undoManagerForTextView(TextView&) override { return undo.get(); }
  bool textViewDoCommandBySelector(TextView&, const QString& selector) override {
    commands.push_back(selector);
    return takenCommands.contains(selector);
  }
  void textDidChange(TextView&) override { ++changes; }
  void textViewDidChangeSelection(TextView&, Range) override { ++selectionChanges; }
};

struct TextViewFixture : ::testing::Test {
  Ref<Window> window;
  Ref<TextView> view;
  RecordingDelegate delegate;

  // The view (300 x 200 points of text) at (20, 20) of its window, `scale` pixels per point of text.
  void open(double scale = 1.0) {
    window = Window::create(makeRect(100, 100, 40 + 300 * scale, 40 + 200 * scale), WindowStyleTitled);
    view = TextView::create(makeRect(20, 20, 300 * scale, 200 * scale));
    view->setBoundsSize({300, 200});
    view->setDelegate(&delegate);
    window->contentView()->addSubview(view.get());
    window->makeKeyAndOrderFront();
    QApplication::setActiveWindow(window->widget());
    window->makeFirstResponder(view.get());
  }
  void SetUp() override { open(); }
  void TearDown() override {
    if (window) window->close();
    // Lets the undo manager's end-of-turn group close before the next test.
    QCoreApplication::processEvents();
  }

  QWidget* widget() const { return window->widget(); }
  QString text() const { return view->string(); }
  void type(const QString& keys) {
    QTest::keyClicks(widget(), keys);
    QCoreApplication::processEvents();
  }
  void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(widget(), k, modifiers);
    QCoreApplication::processEvents();
  }
  // A point of the view's bounds in window base coordinates.
  Point inWindow(Point p) const { return view->convertPointToView(p, nullptr); }
  // A press (and release) at a bounds point, `clicks` as the click count; drags before the release.
  void click(Point p, int clicks = 1, uint64_t flags = 0, std::vector<Point> dragTo = {}) {
    EventSource& source = EventSource::shared();
    for (Point d : dragTo) source.enqueue(Event::mouseEvent(EventType::LeftMouseDragged, inWindow(d), flags, window.get(), clicks));
    Point up = dragTo.empty() ? p : dragTo.back();
    source.enqueue(Event::mouseEvent(EventType::LeftMouseUp, inWindow(up), flags, window.get(), clicks));
    Ref<Event> down = Event::mouseEvent(EventType::LeftMouseDown, inWindow(p), flags, window.get(), clicks);
    window->sendEvent(*down);
    QCoreApplication::processEvents();
  }
  // The caret position (the middle of its rect) in the text container's coordinates.
  double caretX() {
    Rect caret = view->caretRectForCharacterIndex(view->selectedRange().location);
    return caret.origin.x + caret.size.width / 2 - view->textContainerOrigin().x;
  }
  // The view's pixels as the screen shows them.
  QImage grab() { return window->widget()->grab().toImage(); }
};

}  // namespace vg
