// The platform additions: cached named cursors, modifier tests, fitting a rect on
// screen, subview ordering and the responder-chain dump.
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVAppKit/Additions/ZVAppKitAdditions.h"
#include "Platform/Foundation/UnifiedLog.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {
namespace {

TEST(ZVAppKitAdditions, CursorsAreCachedByImageAndHotSpot) {
  Ref<Cursor> a = zvCursorWithImageNamed(QStringLiteral("CursorWarp"), makePoint(2, 2));
  Ref<Cursor> b = zvCursorWithImageNamed(QStringLiteral("CursorWarp"), makePoint(2, 2));
  Ref<Cursor> c = zvCursorWithImageNamed(QStringLiteral("CursorWarp"), makePoint(3, 3));
  ASSERT_TRUE(a && c);
  EXPECT_EQ(a.get(), b.get());
  EXPECT_NE(a.get(), c.get());
  EXPECT_EQ(warpCursor().get(), a.get());
  EXPECT_EQ(penCursor()->hotSpot(), makePoint(5, 2));
  for (auto make : {resizeHorizontalCursor, resizeVerticalCursor, resizeDiagonalUpCursor, resizeDiagonalDownCursor,
                    rotateCursor, rotate90Cursor, rotate180Cursor, rotate270Cursor, penAddCursor, penCloseCursor})
    EXPECT_TRUE(make());
  EXPECT_FALSE(zvCursorWithImageNamed(QStringLiteral("NoSuchCursor")));
  EXPECT_FALSE(zvCursorWithImageNamed(QStringLiteral("../Images/placeholder")));  // names, never paths
}

TEST(ZVAppKitAdditions, ModifierTestsReadTheirOwnBit) {
  Ref<Event> shiftAndCaps = Event::mouseEvent(EventType::LeftMouseDown, {}, ModifierShift | ModifierCapsLock, nullptr);
  Ref<Event> capsOnly = Event::mouseEvent(EventType::LeftMouseDown, {}, ModifierCapsLock, nullptr);
  EXPECT_TRUE(shiftKeyIsDown(*shiftAndCaps));
  EXPECT_FALSE(shiftKeyIsDown(*capsOnly));
  Ref<Event> all = Event::mouseEvent(EventType::LeftMouseDown, {}, ModifierCommand | ModifierOption | ModifierControl,
                                     nullptr);
  EXPECT_TRUE(commandKeyIsDown(*all) && optionKeyIsDown(*all) && controlKeyIsDown(*all));
  EXPECT_FALSE(shiftKeyIsDown(*all));
}

TEST(ZVAppKitAdditions, RectsFitOnScreenWithoutResizing) {
  const Rect visible = makeRect(0, 40, 1000, 700);
  // 50 points off the right edge and 20 below the bottom.
  EXPECT_EQ(rectInsideRectForRect(visible, makeRect(650, 20, 400, 300)), makeRect(600, 40, 400, 300));
  EXPECT_EQ(rectInsideRectForRect(visible, makeRect(-10, 600, 400, 300)), makeRect(0, 440, 400, 300));
  // Larger than the frame: aligned with its bottom and left edges.
  EXPECT_EQ(rectInsideRectForRect(visible, makeRect(-100, 0, 2000, 2000)), makeRect(0, 40, 2000, 2000));
}

TEST(ZVAppKitAdditions, SubviewOrderAndChainDump) {
  auto left = View::create(makeRect(10, 0, 5, 5));
  auto right = View::create(makeRect(20, 0, 5, 5));
  EXPECT_EQ(compareSubviewsByX(left.get(), right.get()), -1);
  EXPECT_EQ(compareSubviewsByX(right.get(), left.get()), 1);
  EXPECT_EQ(compareSubviewsByX(left.get(), left.get()), 0);
  EXPECT_EQ(compareSubviewsByX(left.get(), nullptr), 1);

  Ref<Window> window = Window::create(makeRect(0, 0, 100, 100), WindowStyleTitled);
  auto flipped = make<ZVFlippedView>();
  flipped->initWithFrame(makeRect(0, 0, 10, 10));
  window->contentView()->addSubview(flipped.get());
  EXPECT_TRUE(flipped->isFlipped());
  std::vector<QString> lines;
  UnifiedLog::setCaptureSink([&](const LogEntry& e) { lines.push_back(e.text); });
  dumpResponderChain(flipped.get());
  UnifiedLog::setCaptureSink(nullptr);
  ASSERT_EQ(lines.size(), 3u);  // the view, the content view, the window
  EXPECT_TRUE(lines[0].contains(QStringLiteral("ZVFlippedView")));
  EXPECT_EQ(zvConvertBaseToScreen(window.get(), makePoint(5, 6)),
            makePoint(window->frame().origin.x + 5, window->frame().origin.y + 6));
  window->close();
}

}  // namespace
}  // namespace vg
