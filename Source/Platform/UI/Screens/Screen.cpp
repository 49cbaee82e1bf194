/*
 * Describes the displays through Qt's screen list and converts rectangles between Qt's y-down
 * space and the y-up space used here. A Screen holds just the output's name and looks up the
 * QScreen again for each question. It can therefore outlive a display that is unplugged: its
 * frames are then empty and its scale is 1.
 */
#include "Platform/UI/Screens/Screen.h"

#include <QGuiApplication>
#include <QScreen>

#include "Platform/Graphics/Screen.h"
#include "Platform/UI/Application/Application.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

VG_DEFINE_CLASS(Screen)

namespace {

// A plain QCoreApplication has no screens to ask for, so the cast tells it apart.
bool haveGuiApplication() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

double primaryHeight() {
  QScreen* primary = haveGuiApplication() ? QGuiApplication::primaryScreen() : nullptr;
  return primary ? primary->geometry().height() : 0;
}

}  // namespace

std::vector<Ref<Screen>> Screen::screens() {
  std::vector<Ref<Screen>> result;
  if (!haveGuiApplication()) return result;
  QList<QScreen*> list = QGuiApplication::screens();
  // The primary screen first, as the platform lists the menu-bar screen.
  if (QScreen* primary = QGuiApplication::primaryScreen(); primary && list.removeOne(primary)) list.prepend(primary);
  for (QScreen* screen : list) result.push_back(forQScreen(screen));
  return result;
}

Ref<Screen> Screen::forQScreen(QScreen* qscreen) {
  // Each call makes a new object, so compare two Screens by name and not by address.
  if (!qscreen) return nullptr;
  auto screen = make<Screen>();
  screen->m_name = qscreen->name();
  return screen;
}

Ref<Screen> Screen::mainScreen() {
  // The key window may have no screen, in which case the first screen answers too.
  if (Window* key = Application::shared().keyWindow())
    if (Ref<Screen> screen = key->screen()) return screen;
  return menuBarScreen();
}

Ref<Screen> Screen::menuBarScreen() {
  auto list = screens();
  return list.empty() ? nullptr : list.front();
}

void Screen::resetCachedDPIs() { ZVScreen::resetCachedDPIs(); }

QScreen* Screen::qscreen() const {
  if (!haveGuiApplication()) return nullptr;
  for (QScreen* screen : QGuiApplication::screens())
    if (screen->name() == m_name) return screen;
  return nullptr;
}

Rect Screen::rectFromQt(double x, double y, double width, double height) {
  // The origin moves from the top edge to the bottom one. With a primary height of 1080, y 100 and
  // height 200 give 1080 - 300 = 780; rectToQt does the same sum and gets 100 back.
  return makeRect(x, primaryHeight() - (y + height), width, height);
}

Rect Screen::rectToQt(const Rect& rect) {
  return makeRect(rect.origin.x, primaryHeight() - (rect.origin.y + rect.size.height), rect.size.width, rect.size.height);
}

Rect Screen::frame() const {
  QScreen* screen = qscreen();
  if (!screen) return {};
  const QRect g = screen->geometry();
  return rectFromQt(g.x(), g.y(), g.width(), g.height());
}

Rect Screen::visibleFrame() const {
  QScreen* screen = qscreen();
  if (!screen) return {};
  const QRect g = screen->availableGeometry();
  return rectFromQt(g.x(), g.y(), g.width(), g.height());
}

double Screen::backingScaleFactor() const {
  QScreen* screen = qscreen();
  return screen ? screen->devicePixelRatio() : 1;
}

Size Screen::dpi() const { return screenDPI(qscreen()); }

}  // namespace vg
