// Scroll views: the scrollers span the document's frame in the clip view's points, move
// the clip view there when the user drags them, and follow a document that grows or
// is zoomed.
#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "Platform/UI/Containers/ScrollView.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {
namespace {

class Document : public View {
 public:
  bool flipped = true;
  bool isFlipped() const override { return flipped; }
};

QScrollBar* barOf(View* scroller) {
  return scroller && scroller->widget() ? scroller->widget()->findChild<QScrollBar*>() : nullptr;
}

TEST(ScrollView, ScrollersSpanTheDocumentInClipPointsAndFollowItsZoomAndSize) {
  struct Case {
    bool flipped;
    double zoom;  // clip points per document point
  };
  for (const Case& c : {Case{true, 1}, Case{true, 2}, Case{false, 2}}) {
    SCOPED_TRACE(testing::Message() << "flipped " << c.flipped << " zoom " << c.zoom);
    Ref<Window> window = Window::create(makeRect(0, 0, 300, 200), WindowStyleTitled);
    Ref<ScrollView> scroll = ScrollView::create(makeRect(0, 0, 300, 200));
    scroll->setHasHorizontalScroller(true);
    window->contentView()->addSubview(scroll.get());
    auto document = make<Document>();
    document->flipped = c.flipped;
    document->initWithFrame(makeRect(0, 0, 600, 1000));
    scroll->setDocumentView(document.get());
    // Zoomed: the document draws its bounds enlarged, its frame grows with the zoom.
    document->setFrameSize({600 * c.zoom, 1000 * c.zoom});
    document->setBoundsSize({600, 1000});
    window->orderFront();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window->widget()->windowHandle()));
    QScrollBar* vertical = barOf(scroll->verticalScroller());
    QScrollBar* horizontal = barOf(scroll->horizontalScroller());
    ASSERT_TRUE(vertical && horizontal);
    const Size clip = scroll->contentSize();
    EXPECT_EQ(vertical->maximum(), std::lround(1000 * c.zoom - clip.height));
    EXPECT_EQ(horizontal->maximum(), std::lround(600 * c.zoom - clip.width));
    EXPECT_EQ(vertical->pageStep(), int(clip.height));

    // Dragged to 300 points from the top: the clip view shows the document from there.
    vertical->setValue(300);
    horizontal->setValue(100);
    const Rect shown = scroll->contentView()->bounds();
    EXPECT_EQ(shown.origin.x, 100);
    EXPECT_EQ(c.flipped ? shown.origin.y : 1000 * c.zoom - shown.maxY(), 300);
    const Rect visible = scroll->documentVisibleRect();
    EXPECT_NEAR(c.flipped ? visible.origin.y : 1000 - visible.maxY(), 300 / c.zoom, 1e-9);

    // The document grows: the range follows without a scroll.
    document->setFrameSize({600 * c.zoom, 1500 * c.zoom});
    EXPECT_EQ(vertical->maximum(), std::lround(1500 * c.zoom - clip.height));
    window->close();
  }
}

// The scroll bars draw their own track and knob: the knob lies where the style puts the
// slider (where a click takes it), at the top and then at the end of the document.
TEST(ScrollView, ScrollersDrawTheirKnobWhereTheStylePlacesTheSlider) {
  Ref<Window> window = Window::create(makeRect(0, 0, 300, 200), WindowStyleTitled);
  Ref<ScrollView> scroll = ScrollView::create(makeRect(0, 0, 300, 200));
  window->contentView()->addSubview(scroll.get());
  auto document = make<Document>();
  document->initWithFrame(makeRect(0, 0, 280, 1000));
  scroll->setDocumentView(document.get());
  window->orderFront();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window->widget()->windowHandle()));
  QScrollBar* bar = barOf(scroll->verticalScroller());
  ASSERT_TRUE(bar);
  const QColor knob = bar->palette().color(QPalette::Dark), track = bar->palette().color(QPalette::Window);
  ASSERT_NE(knob, track);
  for (int value : {0, bar->maximum()}) {
    SCOPED_TRACE(value);
    bar->setValue(value);
    EXPECT_EQ(scroll->contentView()->bounds().origin.y, value);
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = Qt::Vertical;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = option.sliderValue = bar->value();
    option.pageStep = bar->pageStep();
    option.singleStep = bar->singleStep();
    const QRect slider = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
    // Past the slider's far end, the track.
    const QPoint beyond = value == 0 ? QPoint(slider.center().x(), slider.bottom() + 4)
                                     : QPoint(slider.center().x(), slider.top() - 4);
    // Painted straight into a window's kind of image, and through a grab's picture.
    QImage direct(bar->size(), QImage::Format_ARGB32_Premultiplied);
    direct.fill(Qt::transparent);
    bar->render(&direct);
    for (const QImage& shown : {direct, bar->grab().toImage()}) {
      EXPECT_EQ(shown.pixelColor(slider.center()).rgb(), knob.rgb());
      EXPECT_EQ(shown.pixelColor(beyond).rgb(), track.rgb());
    }
  }
  window->close();
}

// A notch of a mouse wheel over the document scrolls the platform's number of lines.
TEST(ScrollView, AWheelNotchScrollsThePlatformsLines) {
  Ref<Window> window = Window::create(makeRect(0, 0, 300, 200), WindowStyleTitled);
  Ref<ScrollView> scroll = ScrollView::create(makeRect(0, 0, 300, 200));
  window->contentView()->addSubview(scroll.get());
  auto document = make<Document>();
  document->initWithFrame(makeRect(0, 0, 300, 2000));
  scroll->setDocumentView(document.get());
  window->orderFront();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window->widget()->windowHandle()));
  const double top = scroll->contentView()->bounds().origin.y;
  // One notch toward the user, as the X server reports it.
  QWidget* target = window->widget();
  const QPointF at(150, 100);
  QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(target, &wheel);
  const double moved = scroll->contentView()->bounds().origin.y - top;
  EXPECT_EQ(moved, scroll->lineScroll() * QApplication::wheelScrollLines());
  EXPECT_GE(moved, 40);
  window->close();
}

}  // namespace
}  // namespace vg
