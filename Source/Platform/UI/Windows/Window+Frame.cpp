/*
 * Converts between window and screen coordinates, keeps a window's frame in the user defaults, and
 * forces drawing. Naming a window for autosave restores the frame stored under that name or,
 * failing that, stores the current one; from then on moves and resizes save it again. Stored text
 * is checked completely before it is applied.
 */
#include <QCoreApplication>
#include <QWidget>
#include <cmath>

#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UI/Application/Application.h"
#include "Platform/UI/Screens/Screen.h"
#include "Platform/UI/Windows/Window.h"
#include "Platform/UI/Windows/WindowWidget.h"

namespace vg {

namespace {

QString autosaveKey(const QString& name) { return QStringLiteral("NSWindow Frame ") + name; }

}  // namespace

// ---- Coordinates -------------------------------------------------------------------

Rect Window::convertRectToScreen(const Rect& rect) const {
  // Both systems are y up, so only the origin is added: (10, 20) in a window at (100, 200) is
  // (110, 220) on the screen.
  const Point origin = frame().origin;
  return makeRect(rect.origin.x + origin.x, rect.origin.y + origin.y, rect.size.width, rect.size.height);
}

Rect Window::convertRectFromScreen(const Rect& rect) const {
  const Point origin = frame().origin;
  return makeRect(rect.origin.x - origin.x, rect.origin.y - origin.y, rect.size.width, rect.size.height);
}

Point Window::convertPointToScreen(Point point) const { return convertRectToScreen({point, {}}).origin; }
Point Window::convertPointFromScreen(Point point) const { return convertRectFromScreen({point, {}}).origin; }

double Window::backingScaleFactor() const { return m_widget ? m_widget->devicePixelRatioF() : 1; }

Ref<Screen> Window::screen() const {
  if (m_widget && m_widget->screen()) return Screen::forQScreen(m_widget->screen());
  return Screen::menuBarScreen();
}

// ---- Frame autosave ----------------------------------------------------------------

bool Window::setFrameAutosaveName(const QString& name) {
  if (name == m_autosaveName) return true;
  if (!name.isEmpty()) {
    // Two registered windows may not share a name, as they would overwrite each other's frame. The
    // empty name turns autosave off and is exempt.
    for (const Ref<Window>& other : Application::shared().windows())
      if (other.get() != this && other->m_autosaveName == name) return false;
  }
  m_autosaveName = name;
  // The name is already set here, but setFrameUsingName clears it for the time it applies the
  // frame.
  if (!name.isEmpty() && !setFrameUsingName(name)) saveFrameUsingName(name);
  return true;
}

void Window::saveFrameUsingName(const QString& name) const {
  if (name.isEmpty()) return;
  const Rect f = frame();
  UserDefaults::standardUserDefaults().setObjectForKey(
      Value(QStringLiteral("%1 %2 %3 %4").arg(f.origin.x).arg(f.origin.y).arg(f.size.width).arg(f.size.height)),
      autosaveKey(name));
}

bool Window::setFrameUsingName(const QString& name) {
  std::optional<QString> saved = UserDefaults::standardUserDefaults().stringForKey(autosaveKey(name));
  if (!saved) return false;
  const QStringList parts = saved->split(u' ', Qt::SkipEmptyParts);
  if (parts.size() != 4) return false;
  double v[4];
  for (int i = 0; i < 4; ++i) {
    bool ok = false;
    v[i] = parts[i].toDouble(&ok);
    if (!ok || !std::isfinite(v[i])) return false;
  }
  // Empty and absurdly large sizes are refused, leaving the window's present frame untouched; the
  // origin need only be finite.
  if (!(v[2] > 0) || !(v[3] > 0) || v[2] > 100000 || v[3] > 100000) return false;
  const QString keep = m_autosaveName;
  m_autosaveName.clear();  // not saved back while applying
  setFrame(makeRect(v[0], v[1], v[2], v[3]));
  m_autosaveName = keep;
  return true;
}

void Window::display() {
  if (m_widget) m_widget->repaint();
}

void Window::displayIfNeeded() {
  // Delivers only the update requests already queued for the widget, so nothing is drawn when none
  // is pending, unlike repaint.
  if (m_widget) QCoreApplication::sendPostedEvents(m_widget, QEvent::UpdateRequest);
}

}  // namespace vg
