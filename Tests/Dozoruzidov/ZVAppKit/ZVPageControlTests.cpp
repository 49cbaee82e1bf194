// Page dots: laid out centred, a release on a dot makes its page current (a release
// between dots does nothing), pages beyond the last are clamped, one page hides them.
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVAppKit/Views/ZVPageControl.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

class StyleBrowser : public Object {
  VG_OBJECT(StyleBrowser, Object)
 public:
  int page() const { return m_page; }
  void setPage(int v) { setAndNotify(m_page, v, QStringLiteral("page")); }
  static void describe(ClassBuilder<StyleBrowser>& b) { b.property("page", &StyleBrowser::page, &StyleBrowser::setPage); }

 private:
  int m_page = 1;
};
VG_DEFINE_CLASS(StyleBrowser)

namespace {

class PageObserver : public Object {
 public:
  std::vector<double> pages;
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
    Ref<Event> up = Event::mouseEvent(EventType::LeftMouseUp, dots->convertPointToView(inView, nullptr), 0, window.get());
    dots->mouseUp(*up);
  };
  releaseAt(makePoint(rects[2].origin.x + 2.5, 7.5));
  releaseAt(makePoint(rects[1].origin.x - 3, 7.5));  // between dots
  EXPECT_EQ(dots->currentPage(), 2u);
  dots->setCurrentPage(9);
  EXPECT_EQ(dots->currentPage(), 2u);
  EXPECT_EQ(model->pages, (std::vector<double>{2, 2}));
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
  dots->bind(QStringLiteral("currentPage"), browser.get(), QStringLiteral("page"));
  EXPECT_EQ(dots->currentPage(), 1u);
  const Rect last = dots->dotRects()[2];
  const Point at = dots->convertPointToView(makePoint(last.origin.x + 2.5, last.origin.y + 2.5), nullptr);
  Ref<Event> down = Event::mouseEvent(EventType::LeftMouseDown, at, 0, window.get());
  Ref<Event> up = Event::mouseEvent(EventType::LeftMouseUp, at, 0, window.get());
  window->sendEvent(*down);
  window->sendEvent(*up);
  EXPECT_EQ(browser->page(), 2);
  EXPECT_EQ(dots->accessibilityChildren().size(), 3u);
  EXPECT_TRUE(dots->accessibilityChildren()[2].selected);
  dots->unbind(QStringLiteral("currentPage"));
}

}  // namespace
}  // namespace vg
