// The program started inside a test in a real X server: its folders and settings in a
// temporary folder, its menus installed, and a new document window shown and key.
#pragma once
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

#include "Application/ApplicationStartup.h"
#include "Application/Window/ZKAAppDelegate.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/View/ZCKComicView.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/PageFormat.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Shape.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Graphics/AffineTransform.h"
#include "Platform/UI/Application/Application.h"
#include "Platform/UI/Windows/Window.h"
#include "Support/XTestInput.h"
#include "TestSupport.h"

namespace vg::test {

class AppInXServer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_input.ok());
    startProgram();
    openDocumentWindow();
  }
  void TearDown() override {
    m_input.releaseAll();
    quitProgram();
  }

  void startProgram() {
    for (const char* name : {"VG_DEFAULTS_DIR", "XDG_STATE_HOME", "XDG_CONFIG_DIRS", "VG_NO_ALERTS"})
      m_saved.push_back({name, qgetenv(name)});
    qputenv("VG_DEFAULTS_DIR", m_folder.file(QStringLiteral("defaults")).toUtf8());
    qputenv("XDG_STATE_HOME", m_folder.file(QStringLiteral("state")).toUtf8());
    qputenv("XDG_CONFIG_DIRS", m_folder.file(QStringLiteral("etc")).toUtf8());
    qputenv("VG_NO_ALERTS", "1");
    PageFormat::setUserPageFormatPath(m_folder.file(QStringLiteral("PageFormats.plist")));
    m_delegate = ZKAAppDelegate::createWithDocumentController(startApplication({QStringLiteral("vignora")}));
    m_delegate->installMainMenu();
  }
  // A new document's window, key and exposed, with its delayed start-up work done.
  void openDocumentWindow() {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    m_window = m_delegate->newDocument();
    ASSERT_NE(m_window, nullptr);
    m_window->window()->makeKeyWindow();
    m_window->window()->widget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window->window()->widget()->windowHandle()));
    ASSERT_TRUE(RunLoop::runUntil([] { return RunLoop::pendingDelayedPerformCount() == 0; }, 20000));
  }
  void quitProgram() {
    if (m_delegate)
      for (const Ref<ZKAWindowController>& c : std::vector<Ref<ZKAWindowController>>(m_delegate->windowControllers()))
        if (c->isWindowLoaded() && !c->window()->isClosed()) {
          c->zkaDocument()->updateChangeCount(DocumentChangeType::Cleared);
          c->window()->close();
        }
    Application::shared().setDelegate(nullptr);
    m_delegate = nullptr;
    for (const auto& [name, value] : m_saved) qputenv(name, value);
    UserDefaults::resetStandardUserDefaults({});
    PageFormat::resetClassState();
  }

  // The canvas of the window, at zoom 1 showing the first page.
  void showFirstPageAtActualSize() {
    canvas()->setZoom(1);
    controller()->revealPage(page());
    settle();
  }
  ZCKComicViewController* controller() const { return m_window->comicViewController(); }
  ZCKComicView* canvas() const { return controller()->comicView(); }
  Comic* comic() const { return m_window->zkaDocument()->comic(); }
  Page* page() const { return comic()->pages().front().get(); }
  void settle() {
    QTest::qWait(30);
    RunLoop::runFor(0);
  }
  // A page point where the X server shows it.
  QPoint onScreen(Point pagePoint) const {
    const Point c = controller()->convertPointFromPage(pagePoint, page());
    const Point pixel = PointApplyAffineTransform(c, canvas()->transformToWindowPixels());
    const double ratio = m_window->window()->backingScaleFactor();
    return m_window->window()->widget()->mapToGlobal(
        QPoint(int(std::lround(pixel.x / ratio)), int(std::lround(pixel.y / ratio))));
  }

  // The pointer goes through the points in steps of 30 ms with the button down;
  // `beforeRelease` runs `holdMs` after the last one, then the button goes up.
  void drag(const std::vector<QPoint>& path, int holdMs = 0, const std::function<void()>& beforeRelease = {}) {
    m_input.move(path.front());
    QTest::qWait(60);
    size_t step = 1;
    bool done = false;
    QTimer script;
    QObject::connect(&script, &QTimer::timeout, [&] {
      if (step < path.size()) {
        m_input.move(path[step++]);
        return;
      }
      script.stop();
      QTimer::singleShot(holdMs, [&] {
        if (beforeRelease) beforeRelease();
        m_input.button(false);
        done = true;
      });
    });
    script.start(30);
    m_input.button(true);
    QElapsedTimer clock;
    clock.start();
    while (!done && clock.elapsed() < 10000) QTest::qWait(10);
    settle();
  }
  void click(QPoint at) { drag({at, at}); }
  // A rectangle shape of the default style on the first page.
  Ref<Shape> addShape(const Rect& frame) {
    StyleDef* style = comic()->stylesheet()->styleWithNameType(StyleNameDefault, QStringLiteral("Shape"));
    Ref<Shape> shape = Shape::createWithSizeStyleType(frame.size, style, Shape::Rectangle);
    comic()->addElementToAssembly(shape.get(), page());
    shape->moveToPoint({frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2});
    settle();
    return shape;
  }

  XTestInput m_input;
  TemporaryFolder m_folder;
  std::vector<std::pair<const char*, QByteArray>> m_saved;
  Ref<ZKAAppDelegate> m_delegate;
  ZKAWindowController* m_window = nullptr;
};

}  // namespace vg::test
