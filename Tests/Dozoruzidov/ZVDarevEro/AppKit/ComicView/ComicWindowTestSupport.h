// A window showing a comic on the canvas, as the document window will, and typing and
// clicking in its controls.
#pragma once
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <cmath>
#include <gtest/gtest.h>

#include "ComicCanvasTestSupport.h"
#include "Dozoruzidov/ZVAppKit/ScrollViews/ZVScrollView.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/View/ZCKComicView.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Controls/TextField.h"
#include "Platform/UI/Windows/Window.h"

namespace vg::test {

struct ComicWindow {
  CanvasComic comic;
  Ref<Window> window;
  Ref<ZCKComicViewController> controller;

  explicit ComicWindow(int pages = 1, Size size = {700, 500}) {
    // Starts at 1 because CanvasComic has already added the first page.
    for (int i = 1; i < pages; ++i) {
      Ref<Page> page = comic.comic->newPage();
      comic.comic->addPage(page.get());
    }
    window = Window::create(Rect{{0, 0}, size}, WindowStyleTitled);
    controller = ZCKComicViewController::createWithComic(comic.comic.get(), Rect{{0, 0}, size});
    window->contentView()->addSubview(controller->scrollView());
    window->orderFront();
    // Exposure is awaited before viewDidAppear, so the controller hears of it only once the window
    // is on screen. A timeout records a failure but construction goes on.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window->widget()->windowHandle()));
    controller->viewDidAppear();
  }
  ~ComicWindow() { window->close(); }

  QImage grab(const QString& name) {
    // Flushes pending redraws so the grab shows the current state.
    controller->comicView()->displayIfNeeded();
    const QImage image = window->widget()->grab().toImage();
    if (!qEnvironmentVariableIsEmpty("VG_UI_GRAB_DIR")) image.save(qEnvironmentVariable("VG_UI_GRAB_DIR") + "/" + name);
    return image;
  }
  // A point of page `index` to the window's pixels, through the controller and the view.
  QPoint windowPixel(Point pagePoint, size_t index) {
    // Page to canvas, canvas to window, then times the device pixel ratio: a window x of 10.4 at
    // ratio 2 is 20.8, floored to column 20 of the image from grab().
    const Point canvas = controller->convertPointFromPageAtIndex(pagePoint, index);
    const Point pixel = PointApplyAffineTransform(canvas, controller->comicView()->transformToWindowPixels());
    const double ratio = window->backingScaleFactor();
    return {int(std::floor(pixel.x * ratio)), int(std::floor(pixel.y * ratio))};
  }
};

// Replaces the field's text the way the user would.
inline void typeInto(TextField* field, const QString& text) {
  QWidget* edit = field->controlWidget();
  // A failed assertion leaves only this helper; the calling test runs on.
  ASSERT_NE(edit, nullptr);
  edit->setFocus();
  // Select all, then delete, so the typed text replaces the old instead of joining it.
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClicks(edit, text);
}

inline void click(Button* button) {
  ASSERT_NE(button->controlWidget(), nullptr);
  QTest::mouseClick(button->controlWidget(), Qt::LeftButton);
}

// Depth first, the view itself before its subviews: the first exact title match wins, and null
// means none. The view passed in must not be null.
inline Button* buttonTitled(View* view, const QString& title) {
  if (auto* button = dynamic_cast<Button*>(view); button && button->title() == title) return button;
  for (const Ref<View>& sub : view->subviews())
    if (Button* found = buttonTitled(sub.get(), title)) return found;
  return nullptr;
}

}  // namespace vg::test
