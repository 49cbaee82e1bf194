// Drops on a forwarding scroll view, over its document view or the empty margin beside
// it, reach the document view, and so does the end of the drag; a document view that
// takes no drops refuses them.
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVAppKit/ScrollViews/ZVDropForwarderScrollView.h"
#include "Platform/UI/Pasteboard/Pasteboard.h"
#include "Platform/UI/Pasteboard/PasteboardTypes.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

// Sends Qt drag events to a window and checks that a scroll view hands them on to the document
// view inside it. This document view counts the calls it gets and keeps the dropped texts. It is
// never registered for dragged types itself, so what it records has come through the scroll view,
// which is. The window helper sets up that arrangement and turns view points into widget pixels.
class TextDropDocument : public View, public DraggingDestination {
 public:
  QStringList dropped;
  int entered = 0, exited = 0, concluded = 0, ended = 0;
  unsigned draggingEntered(DraggingInfo&) override {
    ++entered;
    return DragOperationCopy;
  }
  void draggingExited(DraggingInfo*) override { ++exited; }
  bool performDragOperation(DraggingInfo& info) override {
    const QString text = info.draggingPasteboard().stringForType(PasteboardTypeString);
    // Refusing empty text gives the tests a drop that is let in on entering but fails when
    // performed.
    if (text.isEmpty()) return false;
    dropped << text;
    return true;
  }
  void concludeDragOperation(DraggingInfo*) override { ++concluded; }
  void draggingEnded(DraggingInfo*) override { ++ended; }
};

namespace {

struct DropWindow {
  Ref<Window> window = Window::create(makeRect(100, 100, 300, 200), WindowStyleTitled);
  Ref<ZVDropForwarderScrollView> scrollView = ZVDropForwarderScrollView::create(makeRect(0, 0, 300, 200));

  // The document view must come from the caller, who keeps it for the checks; the scroll view
  // alone is registered for text.
  explicit DropWindow(View* document) {
    scrollView->setDocumentView(document);
    window->contentView()->addSubview(scrollView.get());
    registerForDraggedTypes(scrollView.get(), {PasteboardTypeString});
    window->makeKeyAndOrderFront();
  }
  ~DropWindow() { window->close(); }

  // A point of `view` in the widget's pixels (y down).
  QPoint widgetPoint(const View* view, Point point) const {
    // Converting to no view gives window coordinates, with y growing upwards.
    const Point base = view->convertPointToView(point, nullptr);
    // 200 is the content height, so a base y of 50 becomes pixel row 150.
    return {int(base.x), int(200 - base.y)};
  }
  bool drop(const QString& text, QPoint at) {
    QMimeData data;
    data.setText(text);
    // A drop needs an enter event before it, as the drag starts there.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(window->widget(), &enter);
    QDropEvent dropEvent(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(window->widget(), &dropEvent);
    // Both are needed: an accepted event with the ignore action still means that nothing was
    // dropped.
    return dropEvent.isAccepted() && dropEvent.dropAction() != Qt::IgnoreAction;
  }
};

TEST(ZVDropForwarderScrollView, DropsOverTheDocumentOrItsMarginReachTheDocumentView) {
  auto document = make<TextDropDocument>();
  document->initWithFrame(makeRect(0, 0, 100, 60));
  DropWindow w(document.get());
  // Confirms that the document view could not have received the drops by its own registration.
  ASSERT_EQ(registeredDraggedTypes(document.get()), QStringList());

  const QPoint onDocument = w.widgetPoint(document.get(), {50, 30});
  QPoint inMargin(280, 20);
  // Keeps the margin point well away from the document's row. If the document point is at y 30,
  // then 20 is just 10 away and the point moves to 180; at 170 it stays at 20.
  if (std::abs(inMargin.y() - onDocument.y()) < 60) inMargin.setY(180);
  ASSERT_NE(w.window->contentView()->hitTest(Point{double(inMargin.x()), double(200 - inMargin.y())}), document.get());

  EXPECT_TRUE(w.drop(QStringLiteral("on the page"), onDocument));
  EXPECT_TRUE(w.drop(QStringLiteral("beside the page"), inMargin));
  EXPECT_EQ(document->dropped, (QStringList{"on the page", "beside the page"}));
  EXPECT_EQ(document->entered, 2);
  EXPECT_EQ(document->concluded, 2);
  EXPECT_EQ(document->ended, 2);

  // Leaving the scroll view reaches the document view too.
  QMimeData data;
  data.setText(QStringLiteral("passing"));
  QDragEnterEvent enter(inMargin, Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(w.window->widget(), &enter);
  QDragLeaveEvent leave;
  QApplication::sendEvent(w.window->widget(), &leave);
  // The drag left without a drop, so exited rises while the list of texts stays at two.
  EXPECT_EQ(document->exited, 1);
  EXPECT_EQ(document->dropped.size(), 2);
  // A refused drop ends the drag too.
  EXPECT_FALSE(w.drop(QString(), onDocument));
  // Two completed drops and the refused one make 3; the drag that left is not counted as ended
  // here. Concluding needs a successful drop, so that count stays at 2.
  EXPECT_EQ(document->ended, 3);
  EXPECT_EQ(document->concluded, 2);
}

// A plain view does not implement the dragging destination, so the registered scroll view has
// nobody to forward to and must refuse, in the margin as well as over the document.
TEST(ZVDropForwarderScrollView, ADocumentViewThatTakesNoDropsRefusesThem) {
  Ref<View> plain = View::create(makeRect(0, 0, 100, 60));
  DropWindow w(plain.get());
  EXPECT_FALSE(w.drop(QStringLiteral("refused"), QPoint(280, 20)));
  EXPECT_FALSE(w.drop(QStringLiteral("refused"), w.widgetPoint(plain.get(), {50, 30})));
}

}  // namespace
}  // namespace vg
