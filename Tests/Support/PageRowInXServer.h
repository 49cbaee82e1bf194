// A new comic of three pages shown two to a row in a real X server, with page 3 (the
// start of the second row) being edited, and what its tests need: points of any page on
// the screen, the window as the screen shows it, and menu items chosen by their titles.
#pragma once
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QStringList>

#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/ZCKDocumentViewController.h"
#include "Platform/Foundation/UndoManager.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Menus/MenuItem.h"
#include "Support/AppInXServer.h"

namespace vg::test {

class PageRowInXServer : public AppInXServer {
 protected:
  void SetUp() override {
    AppInXServer::SetUp();
    dvc()->addNewPage();
    dvc()->addNewPage();
    dvc()->twoPagesDisplay();
    ASSERT_TRUE(RunLoop::runUntil([] { return RunLoop::pendingDelayedPerformCount() == 0; }, 20000));
    ASSERT_EQ(comic()->pages().size(), 3u);
    canvas()->setZoom(zoom());
    dvc()->selectPage(pageAt(2));
    controller()->revealPage(pageAt(2));
    settle();
  }
  // The canvas's zoom while the test runs.
  virtual float zoom() const { return 1; }

  ZKADocumentViewController* dvc() const { return m_window->documentViewController(); }
  UndoManager* undo() const { return m_window->zkaDocument()->undoManager(); }
  Page* pageAt(size_t index) const { return comic()->pages()[index].get(); }
  // A point of the page where the X server shows it.
  QPoint onPage(Page* page, Point pagePoint) const {
    const Point c = controller()->convertPointFromPage(pagePoint, page);
    const Point pixel = PointApplyAffineTransform(c, canvas()->transformToWindowPixels());
    const double ratio = m_window->window()->backingScaleFactor();
    return m_window->window()->widget()->mapToGlobal(QPoint(int(std::lround(pixel.x / ratio)), int(std::lround(pixel.y / ratio))));
  }
  // The window as the screen shows it, saved under the name when VG_UI_GRAB_DIR is set.
  QImage shot(const QString& name) const {
    canvas()->display();
    const QImage image = m_window->window()->widget()->grab().toImage();
    if (!qEnvironmentVariableIsEmpty("VG_UI_GRAB_DIR")) image.save(qEnvironmentVariable("VG_UI_GRAB_DIR") + u'/' + name);
    return image;
  }
  // What the X server shows of the window now: only what the program drew, where it
  // asked to draw again, is new.
  QImage screenShot(const QString& name) {
    settle();
    QWidget* widget = m_window->window()->widget();
    const QImage image = widget->screen()->grabWindow(widget->winId()).toImage();
    if (!qEnvironmentVariableIsEmpty("VG_UI_GRAB_DIR")) image.save(qEnvironmentVariable("VG_UI_GRAB_DIR") + u'/' + name);
    return image;
  }
  // The colour the shot shows at a point of the page.
  QColor shownAt(const QImage& image, Page* page, Point pagePoint) const {
    const QPoint p = m_window->window()->widget()->mapFromGlobal(onPage(page, pagePoint));
    return image.pixelColor(int(p.x() * image.devicePixelRatio()), int(p.y() * image.devicePixelRatio()));
  }
  // Chooses the menu item at the path of titles ("Insert", "Shape", "Star") as the menu
  // bar does, after validating it; false when it is missing or disabled.
  static bool choose(const QStringList& titles) {
    Menu* menu = Menu::mainMenu();
    for (qsizetype i = 0; menu && i < titles.size(); ++i) {
      menu->update();
      MenuItem* item = menu->itemWithTitle(titles[i]);
      if (!item) return false;
      if (i + 1 == titles.size()) {
        const bool chosen = item->isEnabled() && item->performAction();
        RunLoop::runFor(0);
        return chosen;
      }
      menu = item->submenu();
    }
    return false;
  }
  // The page's elements of the class, back to front.
  static std::vector<Element*> elementsOf(Page* page, const Class& cls) {
    std::vector<Element*> found;
    for (const Ref<Element>& e : page->elements())
      if (e->isKindOfClass(cls)) found.push_back(e.get());
    return found;
  }
};

}  // namespace vg::test
