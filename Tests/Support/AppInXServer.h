// The program started inside a test in a real X server: its folders and settings in a
// temporary folder, its menus installed, and a new document window shown and key.
#pragma once
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QStyleHints>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cmath>
#include <functional>
#include <memory>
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

// Counts the button and key releases that reach the program's windows, so that a test
// waits until the input it sent through the X server has been handled.
class ReleaseWatch : public QObject {
 public:
  ReleaseWatch() { QCoreApplication::instance()->installEventFilter(this); }
  int buttonReleases = 0;
  int keyReleases = 0;

 protected:
  bool eventFilter(QObject* target, QEvent* event) override {
    // Counted once, at the window; the window hands them on to its widgets.
    if (target->isWindowType()) {
      if (event->type() == QEvent::MouseButtonRelease) ++buttonReleases;
      if (event->type() == QEvent::KeyRelease) ++keyReleases;
    }
    return false;
  }
};

// Whether the condition holds within `ms`, the program's events handled meanwhile.
inline bool waitFor(const std::function<bool()>& condition, int ms) {
  QElapsedTimer clock;
  clock.start();
  while (!condition()) {
    if (clock.elapsed() > ms) return false;
    QTest::qWait(10);
  }
  return true;
}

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
    m_releases = std::make_unique<ReleaseWatch>();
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
    m_releases.reset();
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
  // `beforeRelease` runs `holdMs` after the last one, then the button goes up. Returns
  // once the program has handled the release.
  void drag(const std::vector<QPoint>& path, int holdMs = 0, const std::function<void()>& beforeRelease = {}) {
    const int released = m_releases->buttonReleases;
    awaitNewClickAt(path.front());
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
    pressedAt(path.front());
    QElapsedTimer clock;
    clock.start();
    while (!done && clock.elapsed() < 10000) QTest::qWait(10);
    EXPECT_TRUE(waitFor([&] { return m_releases->buttonReleases > released; }, 10000)) << "the button's release never came";
    settle();
  }
  void click(QPoint at) { drag({at, at}); }
  // A double click, handled: the second click follows as soon as the program has handled
  // the first one, as a quick hand's does; the server's stamps on them are what make them
  // a double click, however late the program handles them.
  void doubleClick(QPoint at) {
    const int released = m_releases->buttonReleases;
    awaitNewClickAt(at);
    m_input.click(at);
    EXPECT_TRUE(waitFor([&] { return m_releases->buttonReleases > released; }, 10000)) << "the first click never came";
    RunLoop::runFor(0);
    m_input.click(at);
    pressedAt(at);
    EXPECT_TRUE(waitFor([&] { return m_releases->buttonReleases > released + 1; }, 10000)) << "the second click never came";
    settle();
  }
  // A press where the last one was, within the double-click interval, would add to its
  // clicks: the user's next click there comes later.
  void awaitNewClickAt(QPoint at) {
    const qint64 interval = QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100;
    if (m_lastPress.isValid() && (at - m_lastPressAt).manhattanLength() <= 12 && m_lastPress.elapsed() < interval)
      QTest::qWait(int(interval - m_lastPress.elapsed()));
  }
  void pressedAt(QPoint at) {
    m_lastPressAt = at;
    m_lastPress.start();
  }
  // A key typed with the modifiers held, handled.
  void typeKey(unsigned long keysym, const std::vector<unsigned long>& modifiers = {}) {
    const int released = m_releases->keyReleases;
    m_input.typeKey(keysym, modifiers);
    EXPECT_TRUE(waitFor([&] { return m_releases->keyReleases >= released + 1 + int(modifiers.size()); }, 10000))
        << "the key's release never came";
    settle();
  }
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
  std::unique_ptr<ReleaseWatch> m_releases;
  QElapsedTimer m_lastPress;
  QPoint m_lastPressAt;
  TemporaryFolder m_folder;
  std::vector<std::pair<const char*, QByteArray>> m_saved;
  Ref<ZKAAppDelegate> m_delegate;
  ZKAWindowController* m_window = nullptr;
};

}  // namespace vg::test
