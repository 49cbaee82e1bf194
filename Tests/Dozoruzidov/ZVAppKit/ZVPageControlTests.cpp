// Page dots: laid out centred, a release on a dot makes its page current (a release
// between dots does nothing), pages beyond the last are clamped, one page hides them;
// the current page's tint moves to the new dot in a short animation.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QVariantAnimation>
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVAppKit/Views/ZVPageControl.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

// Stands in for the object a page control is bound to: its page is a declared property, so a
// binding can read it, write it and hear of changes by name.
class StyleBrowser : public Object {
  VG_OBJECT(StyleBrowser, Object)
 public:
  int page() const { return m_page; }
  void setPage(int v) { setAndNotify(m_page, v, QStringLiteral("page")); }
  static void describe(ClassBuilder<StyleBrowser>& b) { b.property("page", &StyleBrowser::page, &StyleBrowser::setPage); }

 private:
  // Starts at 1, not at the control's own first page 0, so a bound control that shows 1 must have
  // taken the value from here.
  int m_page = 1;
};
VG_DEFINE_CLASS(StyleBrowser)

namespace {

class PageObserver : public Object {
 public:
  std::vector<double> pages;
  // Reads the value back from the object instead of from the change record, so the list holds what
  // the property gives at the moment of each notification.
  void observeValueForKeyPath(const QString& keyPath, Object* object, const Change&, void*) override {
    pages.push_back(object->valueForKey(keyPath).toDouble());
  }
};

TEST(ZVPageControl, ReleaseOnADotMakesItsPageCurrent) {
  Ref<Window> window = Window::create(makeRect(100, 100, 200, 100), WindowStyleTitled);
  Ref<ZVPageControl> dots = ZVPageControl::create(makeRect(0, 0, 100, 20));
  dots->awakeFromNib();
  window->contentView()->addSubview(dots.get());
  dots->setNumberOfPages(3);
  const std::vector<Rect> rects = dots->dotRects();
  ASSERT_EQ(rects.size(), 3u);
  // Total 5 x 3 + 8 x 2 = 31: the first dot at (100 - 31) / 2 = 34.5; y = 7.5 - 2.5 = 5.
  EXPECT_EQ(rects[0], makeRect(34.5, 5, 5, 5));
  EXPECT_EQ(rects[2].origin.x, 34.5 + 26);

  auto model = make<PageObserver>();
  dots->addObserver(model.get(), QStringLiteral("currentPage"));
  auto releaseAt = [&](Point inView) {
    // Event locations are in window coordinates, which converting to a null view gives. The
    // release goes straight to mouseUp with no press before it, so the release alone must choose
    // the page.
    Ref<Event> up = Event::mouseEvent(EventType::LeftMouseUp, dots->convertPointToView(inView, nullptr), 0, window.get());
    dots->mouseUp(*up);
  };
  // The middle of the third dot: 60.5 + 2.5 = 63 across and 5 + 2.5 = 7.5 up.
  releaseAt(makePoint(rects[2].origin.x + 2.5, 7.5));
  // 47.5 - 3 = 44.5 lies in the gap from 39.5, where the first dot ends, to 47.5, where the second
  // begins.
  releaseAt(makePoint(rects[1].origin.x - 3, 7.5));  // between dots
  EXPECT_EQ(dots->currentPage(), 2u);
  dots->setCurrentPage(9);
  EXPECT_EQ(dots->currentPage(), 2u);
  // The first 2 comes from the release on the third dot and the second from setCurrentPage(9),
  // which notifies even though clamping leaves the page at 2. The release between dots adds no
  // entry.
  EXPECT_EQ(model->pages, (std::vector<double>{2, 2}));
  // The observer is registered by plain pointer and, declared after the control, is released
  // before it, so it is taken off here first.
  dots->removeObserver(model.get(), QStringLiteral("currentPage"));

  dots->setNumberOfPages(1);
  EXPECT_TRUE(dots->dotRects().empty());
  dots->setHidesForSinglePage(false);
  EXPECT_EQ(dots->dotRects().size(), 1u);
  window->close();
}

TEST(ZVPageControl, AClickOnADotWritesTheBoundPage) {
  Ref<Window> window = Window::create(makeRect(100, 100, 200, 100), WindowStyleTitled);
  Ref<ZVPageControl> dots = ZVPageControl::create(makeRect(0, 0, 100, 20));
  dots->awakeFromNib();
  window->contentView()->addSubview(dots.get());
  dots->setNumberOfPages(3);
  auto browser = make<StyleBrowser>();
  // Binding pulls the model's page into the control at once, hence the 1 expected before any
  // click.
  dots->bind(QStringLiteral("currentPage"), browser.get(), QStringLiteral("page"));
  EXPECT_EQ(dots->currentPage(), 1u);
  const Rect last = dots->dotRects()[2];
  const Point at = dots->convertPointToView(makePoint(last.origin.x + 2.5, last.origin.y + 2.5), nullptr);
  Ref<Event> down = Event::mouseEvent(EventType::LeftMouseDown, at, 0, window.get());
  Ref<Event> up = Event::mouseEvent(EventType::LeftMouseUp, at, 0, window.get());
  // Press and release go through the window here, so the control must be found under the point,
  // unlike the direct mouseUp call in the test above.
  window->sendEvent(*down);
  window->sendEvent(*up);
  EXPECT_EQ(browser->page(), 2);
  EXPECT_EQ(dots->accessibilityChildren().size(), 3u);
  EXPECT_TRUE(dots->accessibilityChildren()[2].selected);
  dots->unbind(QStringLiteral("currentPage"));
}

TEST(ZVPageControl, DotLayersTakeTheTintsAndTheCurrentTintMovesAnimated) {
  Ref<Window> window = Window::create(makeRect(100, 100, 200, 100), WindowStyleTitled);
  Ref<ZVPageControl> dots = ZVPageControl::create(makeRect(0, 0, 100, 20));
  dots->awakeFromNib();
  EXPECT_DOUBLE_EQ(dots->animationDuration(), 0.04);
  window->contentView()->addSubview(dots.get());
  const RGBAColor red{1, 0, 0, 1}, blue{0, 0, 1, 1};
  dots->setPageIndicatorTintColor(red);
  dots->setCurrentPageIndicatorTintColor(blue);
  dots->setDotLength(6);
  dots->setDotMargin(4);
  dots->setNumberOfPages(3);
  dots->layout();
  ASSERT_EQ(dots->dotLayers().size(), 3u);
  // Total 6 x 3 + 4 x 2 = 26: the first dot at (100 - 26) / 2 = 37.
  EXPECT_EQ(dots->dotLayers()[1]->frame, makeRect(37 + 10, 4, 6, 6));
  EXPECT_EQ(dots->dotLayers()[0]->fillColor, blue);
  EXPECT_EQ(dots->dotLayers()[2]->fillColor, red);

  dots->setAnimationDuration(0.05);
  // Moves from page 0 to 2: the first layer goes back from blue to red under one key while the
  // third goes from red to blue under the other.
  dots->setCurrentPage(2);
  ASSERT_TRUE(dots->dotLayers()[0]->animationForKey(QStringLiteral("oldPageAnimation")));
  QVariantAnimation* incoming = dots->dotLayers()[2]->animationForKey(QStringLiteral("newPageAnimation"));
  ASSERT_TRUE(incoming);
  // The control takes seconds and Qt milliseconds: 0.05 s becomes 50.
  EXPECT_EQ(incoming->duration(), 50);
  QElapsedTimer clock;
  clock.start();
  // The animation advances only while events are processed. The five second limit ends the loop if
  // it never finishes.
  while (incoming->state() == QAbstractAnimation::Running && clock.elapsed() < 5000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  // The colours stay when the animations end.
  EXPECT_EQ(dots->dotLayers()[2]->fillColor, blue);
  EXPECT_EQ(dots->dotLayers()[0]->fillColor, red);
  window->makeKeyAndOrderFront();
  const QImage shot = dots->widget()->grab().toImage();
  if (!qEnvironmentVariableIsEmpty("VG_UI_GRAB_DIR")) shot.save(qEnvironmentVariable("VG_UI_GRAB_DIR") + "/page-dots.png");
  const double ratio = shot.devicePixelRatio();
  auto colourAt = [&](const Rect& dot) {
    // View coordinates grow upwards and image rows downwards, so y is flipped within the height of
    // 20. For the third dot at (57, 4), the sample is column 60, row 20 - 4 - 3 = 13, both times
    // the pixel ratio.
    return shot.pixelColor(int((dot.origin.x + 3) * ratio), int((20 - dot.origin.y - 3) * ratio));
  };
  // The tints are pure blue and pure red, so a dot still painted in its former tint would give
  // about 0 in the channel tested.
  EXPECT_GT(colourAt(dots->dotLayers()[2]->frame).blue(), 200);
  EXPECT_GT(colourAt(dots->dotLayers()[0]->frame).red(), 200);

  // One page with hidesForSinglePage: no dots at all.
  dots->setNumberOfPages(1);
  dots->layout();
  EXPECT_TRUE(dots->dotLayers().empty());
  window->close();
}

}  // namespace
}  // namespace vg
