// A canvas larger than its window shows scroll bars; moving one, or turning the wheel,
// scrolls the canvas and the rulers with it, while a wheel with Control zooms.
#include <QCoreApplication>
#include <QScrollBar>
#include <QWheelEvent>

#include "ComicWindowTestSupport.h"
#include "Platform/UI/Views/ClipView.h"

namespace vg {
namespace {

using test::ComicWindow;

QScrollBar* shownScrollBar(ComicWindow& w, Qt::Orientation orientation) {
  for (QScrollBar* bar : w.window->widget()->findChildren<QScrollBar*>())
    if (bar->orientation() == orientation && bar->isVisible()) return bar;
  return nullptr;
}

TEST(ZCKComicScrolling, ACanvasLargerThanItsWindowScrollsByItsScrollBarsAndTheRulersFollow) {
  ComicWindow w(2);
  ZCKComicView* canvas = w.controller->comicView();
  ClipView* clip = w.controller->clipView();
  canvas->setZoom(2);
  w.grab(QStringLiteral("scrollbars-before.png"));
  QScrollBar* vertical = shownScrollBar(w, Qt::Vertical);
  QScrollBar* horizontal = shownScrollBar(w, Qt::Horizontal);
  ASSERT_TRUE(vertical);
  ASSERT_TRUE(horizontal);
  // Each bar spans what the canvas hides (in points of the window, the canvas being
  // zoomed), beside the visible part, not over it.
  const Rect shown = clip->bounds();
  const Size canvasSize = canvas->frame().size;
  EXPECT_EQ(vertical->maximum(), std::lround(canvasSize.height - shown.size.height));
  EXPECT_EQ(horizontal->maximum(), std::lround(canvasSize.width - shown.size.width));
  const QRect clipPixels = clip->widget()->geometry();
  const QPoint verticalAt = vertical->mapTo(w.window->widget(), QPoint(0, 0));
  const QPoint horizontalAt = horizontal->mapTo(w.window->widget(), QPoint(0, 0));
  const QPoint clipAt = clip->widget()->mapTo(w.window->widget(), QPoint(0, 0));
  EXPECT_GE(verticalAt.x(), clipAt.x() + clipPixels.width());
  EXPECT_GE(horizontalAt.y(), clipAt.y() + clipPixels.height());

  // The user pages down with the vertical bar: the canvas shows what lies below.
  ZVRulerView* ruler = w.controller->scrollView()->verticalRulerView();
  ASSERT_FALSE(ruler->needsDisplay());
  const QPoint pageCorner = w.windowPixel({0, 0}, 0);
  const double rulerBefore = ruler->convertPointFromView({0, 0}, canvas).y;
  const int value = vertical->value();
  vertical->triggerAction(QAbstractSlider::SliderPageStepAdd);
  const int moved = vertical->value() - value;
  ASSERT_GT(moved, 0);
  EXPECT_DOUBLE_EQ(clip->bounds().origin.y, std::round(shown.origin.y) + moved) << "on whole points";
  const double ratio = w.window->backingScaleFactor();
  const double pageMoved = (pageCorner.y() - w.windowPixel({0, 0}, 0).y()) / ratio;
  EXPECT_NEAR(pageMoved, moved, 1);
  // The ruler's marks moved with the page and are drawn again.
  EXPECT_NEAR(rulerBefore - ruler->convertPointFromView({0, 0}, canvas).y, pageMoved, 1);
  EXPECT_TRUE(ruler->needsDisplay());
  w.grab(QStringLiteral("scrollbars-after.png"));
  EXPECT_FALSE(ruler->needsDisplay());

  // A wheel turned towards the user scrolls down, and the bar follows; with Control it zooms.
  QWidget* target = w.window->widget();
  const QPointF over = QPointF(clip->widget()->mapTo(target, clipPixels.center() - clipPixels.topLeft()));
  struct Turn {
    Qt::KeyboardModifiers modifiers;
    bool zooms;
  };
  for (const Turn& turn : {Turn{Qt::NoModifier, false}, Turn{Qt::ControlModifier, true}}) {
    const float zoom = canvas->zoom();
    const double top = clip->bounds().origin.y;
    QWheelEvent wheel(over, target->mapToGlobal(over), QPoint(), QPoint(0, -120), Qt::NoButton, turn.modifiers,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(target, &wheel);
    if (turn.zooms) {
      EXPECT_NEAR(canvas->zoom(), zoom / 1.1f, 0.01);
      continue;
    }
    EXPECT_FLOAT_EQ(canvas->zoom(), zoom);
    EXPECT_GT(clip->bounds().origin.y, top);
    EXPECT_EQ(vertical->value(), std::lround(clip->bounds().origin.y - canvas->frame().origin.y));
  }
}

}  // namespace
}  // namespace vg
