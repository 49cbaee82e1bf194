// What the canvas of the program's window shows of each page is what the document holds
// there: after shapes are inserted on page 2 from the Insert menu, deleted with the
// Delete key, brought back with Undo, nudged onto page 1 with the arrow keys, and after
// a zoom and a scroll away and back, the pixels the window shows of each page equal the
// headless page image at the same scale.
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include "Integration/Application/DocumentWindowFixture.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Layers/ZCKElementLayer.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/View/ZCKComicView.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/ViewSettings.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Shape.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/Exporting/Imaging/ZCKPageImager.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Layers/ZCKElementLayerCache.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Platform/Graphics/AffineTransform.h"
#include "Platform/Foundation/UndoManager.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/UI/Application/Application.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Menus/MenuItem.h"
#include "Platform/UI/Views/ClipView.h"
#include "Platform/UI/Windows/CursorRectTable.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {
namespace {

class CanvasShowsTheDocumentTest : public test::DocumentWindowFixture {
 protected:
  void SetUp() override {
    DocumentWindowFixture::SetUp();
    m_window = openKeyWindow();
  }
  ZCKComicViewController* controller() const { return m_window->comicViewController(); }
  ZCKComicView* canvas() const { return controller()->comicView(); }
  Comic* comic() const { return m_window->zkaDocument()->comic(); }
  static void send(const char* action) {
    EXPECT_TRUE(Application::shared().sendAction(QString::fromLatin1(action), nullptr, nullptr)) << action;
    RunLoop::runFor(0);
  }
  void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(m_window->window()->widget(), key, modifiers);
    RunLoop::runFor(0);
  }
  // A shape from Insert > Shape on the page being edited, then put at `centre`.
  Shape* insertShapeAt(Page* page, Point centre) {
    MenuItem* item = test::menuItemWithAction(Menu::mainMenu(), QStringLiteral("insertShape:"));
    EXPECT_TRUE(item && item->performAction());
    RunLoop::runFor(0);
    auto* shape = dynamic_cast<Shape*>(page->elements().empty() ? nullptr : page->elements().back().get());
    EXPECT_TRUE(shape);
    if (shape) shape->moveToPoint(centre);
    return shape;
  }
  void deleteWithTheKey(Element* element) {
    m_window->documentViewController()->selectElement(element, false);
    press(Qt::Key_Delete);
  }

  // The window's pixels as they are on screen: what the canvas last painted, not a new
  // rendering of it.
  QImage shown() {
    canvas()->displayIfNeeded();
    QWindow* handle = m_window->window()->widget()->windowHandle();
    return handle->screen()->grabWindow(handle->winId()).toImage();
  }
  // The share of the visible pixels of page `index` that differ from the headless image
  // of the page at the canvas's scale; -1 when none of the page is visible.
  double mismatchOfPage(const QImage& window, size_t index, const QString& name) {
    Page* page = comic()->pages()[index].get();
    const double s = controller()->scale();
    const Size size = comic()->pageRect().size;
    ZCKPageImager imager(comic()->pageRect(), comic());
    imager.setIconRect(Rect{{0, 0}, {std::ceil(size.width * s), std::ceil(size.height * s)}});
    Ref<ZVImage> icon = imager.iconForPage(page);
    const QImage headless = icon ? QImage::fromData(icon->PNGRepresentation()) : QImage();
    EXPECT_FALSE(headless.isNull());
    const AffineTransform toWindow = canvas()->transformToWindowPixels();
    const Rect visible = RectIntersection(controller()->drawableRectForPageAtIndex(index), canvas()->visibleRect());
    if (RectIsEmpty(visible)) return -1;
    if (!qEnvironmentVariableIsEmpty("VG_UI_GRAB_DIR")) {
      window.save(qEnvironmentVariable("VG_UI_GRAB_DIR") + QStringLiteral("/canvas-%1.png").arg(name));
      headless.save(qEnvironmentVariable("VG_UI_GRAB_DIR") + QStringLiteral("/headless-%1-page%2.png").arg(name).arg(index + 1));
    }
    int compared = 0, differing = 0;
    // Every second pixel, a pixel in from the page's edge.
    const Rect inner = RectInset(visible, 1.5 / s, 1.5 / s);
    for (double y = inner.origin.y; y < inner.origin.y + inner.size.height; y += 2 / s)
      for (double x = inner.origin.x; x < inner.origin.x + inner.size.width; x += 2 / s) {
        const Point onWindow = PointApplyAffineTransform({x, y}, toWindow);
        const Point onPage = controller()->convertPointToPageAtIndex({x, y}, index);
        const QPoint w(int(onWindow.x), int(onWindow.y)), h(int(onPage.x * s), int(onPage.y * s));
        if (!window.rect().contains(w) || !headless.rect().contains(h)) continue;
        const QRgb a = window.pixel(w), b = headless.pixel(h);
        ++compared;
        differing += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 90;
      }
    return compared ? double(differing) / compared : -1;
  }
  // Every visible page matches its headless image.
  void expectEveryPageMatches(const QString& step) {
    m_window->documentViewController()->deselectAll();
    RunLoop::runFor(0);
    const QImage window = shown();
    int seen = 0;
    for (size_t i = 0; i < comic()->pages().size(); ++i) {
      const double mismatch = mismatchOfPage(window, i, step);
      if (mismatch < 0) continue;
      ++seen;
      EXPECT_LT(mismatch, 0.003) << step.toStdString() << ", page " << i + 1;
    }
    EXPECT_GE(seen, 1) << step.toStdString();
  }
  void scrollTo(Point canvasPoint) {
    auto* clip = dynamic_cast<ClipView*>(canvas()->superview());
    ASSERT_TRUE(clip);
    clip->scrollToPoint(clip->convertPointFromView(canvasPoint, canvas()));
    RunLoop::runFor(0);
  }

  ZKAWindowController* m_window = nullptr;
};

TEST_F(CanvasShowsTheDocumentTest, EachPageShowsWhatTheDocumentHoldsThroughEditsZoomAndScrolling) {
  send("addNewPage:");
  ASSERT_TRUE(test::finishDeferredWork());
  ASSERT_EQ(comic()->pages().size(), 2u);
  Page* one = comic()->pages()[0].get();
  Page* two = comic()->pages()[1].get();
  ASSERT_EQ(m_window->documentViewController()->selectedPage(), two);
  // The safe margins the guides show on the page being edited are no part of the page.
  if (comic()->viewSettings()->showAlignmentGuides()) send("showAlignmentGuides:");
  ASSERT_FALSE(comic()->viewSettings()->showAlignmentGuides());
  canvas()->setZoom(0.5);
  scrollTo(controller()->drawableRectForPageAtIndex(0).origin);

  // Four shapes on page 2, the first near its top, one off the page above it.
  std::vector<Shape*> shapes;
  for (Point centre : {Point{300, 40}, Point{150, 300}, Point{450, 500}, Point{300, -150}})
    shapes.push_back(insertShapeAt(two, centre));
  ASSERT_EQ(two->elements().size(), 4u);
  expectEveryPageMatches(QStringLiteral("inserted"));

  deleteWithTheKey(shapes[1]);
  deleteWithTheKey(shapes[2]);
  ASSERT_EQ(two->elements().size(), 2u);
  expectEveryPageMatches(QStringLiteral("deleted"));
  send("undo:");
  ASSERT_EQ(two->elements().size(), 3u);
  expectEveryPageMatches(QStringLiteral("undone"));
  // Once no undo can bring it back, nothing of the canvas keeps the deleted shape.
  WeakRef<Shape> deleted(shapes[1]);
  m_window->zkaDocument()->undoManager()->removeAllActions();
  EXPECT_FALSE(deleted.lock());

  // Nudged up with Shift+Up until it lands on page 1; its layer on page 2 goes.
  m_window->documentViewController()->selectElement(shapes[0], false);
  for (int i = 0; i < 20 && shapes[0]->page() != one; ++i) press(Qt::Key_Up, Qt::ShiftModifier);
  ASSERT_EQ(shapes[0]->page(), one);
  expectEveryPageMatches(QStringLiteral("moved"));
  for (ZCKElementLayer* layer : controller()->elementLayers()->layers())
    EXPECT_FALSE(layer->element() == shapes[0] && layer->page() != one);

  press(Qt::Key_Equal, Qt::ControlModifier);
  expectEveryPageMatches(QStringLiteral("zoomed"));
  const Rect all = controller()->drawableRectOfAllPages();
  scrollTo({all.origin.x, all.origin.y + all.size.height});
  scrollTo(controller()->drawableRectForPageAtIndex(0).origin);
  expectEveryPageMatches(QStringLiteral("scrolled"));
}

// Selected elements moved by Arrange > Align Left, with no tool involved, have their
// cursor rectangles made again where they now lie.
TEST_F(CanvasShowsTheDocumentTest, ElementsMovedUnderTheCanvasRenewTheirCursorRectangles) {
  Page* page = comic()->pages()[0].get();
  Shape* left = insertShapeAt(page, {150, 200});
  Shape* right = insertShapeAt(page, {400, 300});
  ASSERT_TRUE(left && right);
  m_window->documentViewController()->selectElement(left, false);
  m_window->documentViewController()->selectElement(right, true);
  RunLoop::runFor(0);
  CursorRectTable& cursors = m_window->window()->cursorRects();
  cursors.rebuild();
  ASSERT_TRUE(cursors.isValid());
  send("makeAlignLeft:");
  ASSERT_EQ(right->extent().origin.x, left->extent().origin.x);
  EXPECT_FALSE(cursors.isValid());
}

}  // namespace
}  // namespace vg
