// Cursor rects and tracking rects of a window driven by moves without a button.
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <utility>
#include <gtest/gtest.h>

#include "Platform/UI/Cursors/Cursor.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/CursorRectTable.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {
namespace {

class HotView : public View {
 public:
  int resets = 0;
  int entered = 0, exited = 0;
  void resetCursorRects() override {
    ++resets;
    addCursorRect(makeRect(10, 10, 40, 40), Cursor::crosshairCursor().get());
  }
  void mouseEntered(Event&) override { ++entered; }
  void mouseExited(Event&) override { ++exited; }
};

TEST(CursorRects, ACursorRectSetsTheCursorOnMovesAndResetsOutside) {
  Ref<Window> window = Window::create(makeRect(0, 0, 200, 100), WindowStyleTitled);
  auto view = make<HotView>();
  view->initWithFrame(makeRect(100, 0, 100, 100));
  window->contentView()->addSubview(view.get());
  window->makeKeyAndOrderFront();
  QWindow* handle = window->widget()->windowHandle();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(handle));
  view->addTrackingRect(makeRect(0, 0, 30, 30), view.get(), nullptr, false);

  // Window (130, 30) is the view's (30, 30): inside the cursor rect and the tracking rect.
  QTest::mouseMove(handle, QPoint(130, 70));
  EXPECT_EQ(view->resets, 1);
  EXPECT_EQ(window->widget()->cursor().shape(), Qt::CrossCursor);
  EXPECT_EQ(window->cursorRects().activeCursor(), Cursor::crosshairCursor().get());
  QTest::mouseMove(handle, QPoint(125, 80));  // view (25, 20): still inside both
  EXPECT_EQ(view->entered, 1);
  EXPECT_EQ(view->exited, 0);
  QTest::mouseMove(handle, QPoint(20, 50));  // outside the view
  EXPECT_EQ(window->widget()->cursor().shape(), Qt::ArrowCursor);
  EXPECT_EQ(window->cursorRects().activeCursor(), nullptr);
  EXPECT_EQ(view->entered, 1);
  EXPECT_EQ(view->exited, 1);
  QTest::mouseMove(handle, QPoint(10, 40));
  EXPECT_EQ(view->exited, 1);
  // The table is rebuilt only after an invalidation.
  EXPECT_EQ(view->resets, 1);
  window->invalidateCursorRectsForView(view.get());
  QTest::mouseMove(handle, QPoint(140, 60));
  EXPECT_EQ(view->resets, 2);
  window->close();
}

// An owner told of an entry may remove and add tracking rects: a removed rect is told
// nothing more, an added one is first looked at on the next move.
class RearrangingOwner : public View {
 public:
  std::function<void()> onEntry;
  int entered = 0;
  void mouseEntered(Event&) override {
    ++entered;
    if (onEntry) std::exchange(onEntry, nullptr)();
  }
};

TEST(CursorRects, TrackingOwnersMayRemoveAndAddRectsWhileTold) {
  Ref<Window> window = Window::create(makeRect(0, 0, 200, 100), WindowStyleTitled);
  auto view = make<View>();
  view->initWithFrame(makeRect(0, 0, 200, 100));
  window->contentView()->addSubview(view.get());
  window->makeKeyAndOrderFront();
  QWindow* handle = window->widget()->windowHandle();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(handle));
  auto first = make<RearrangingOwner>(), second = make<RearrangingOwner>(), added = make<RearrangingOwner>();
  const Rect all = makeRect(0, 0, 200, 100);
  view->addTrackingRect(all, first.get(), nullptr, false);
  const int64_t secondTag = view->addTrackingRect(all, second.get(), nullptr, false);
  first->onEntry = [&] {
    view->removeTrackingRect(secondTag);
    view->addTrackingRect(all, added.get(), nullptr, false);
  };
  QTest::mouseMove(handle, QPoint(50, 50));
  EXPECT_EQ(first->entered, 1);
  EXPECT_EQ(second->entered, 0);
  EXPECT_EQ(added->entered, 0);
  QTest::mouseMove(handle, QPoint(60, 50));
  EXPECT_EQ(first->entered, 1);
  EXPECT_EQ(second->entered, 0);
  EXPECT_EQ(added->entered, 1);
  window->close();
}

}  // namespace
}  // namespace vg
