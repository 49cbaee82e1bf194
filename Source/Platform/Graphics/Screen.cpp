/*
 * Answers the resolution and backing scale of screens, choosing the main one by window focus. A
 * resolution is computed from pixels and physical size on the main thread, then kept by screen
 * name in a list that one mutex guards. Other threads only read that list, and the answers fall
 * back to 96 DPI or scale 1 when there is no screen.
 */
#include "Platform/Graphics/Screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <QWindow>
#include <cmath>
#include <map>
#include <mutex>

namespace vg {

namespace {

constexpr double UnknownDPI = 96;

std::mutex gDPILock;
std::vector<std::pair<QString, Size>> gCachedDPIs;  // by screen name, in the order measured

// The pointer leads into the vector, so callers hold gDPILock and copy the value before anything
// is appended or cleared.
const Size* cachedDPI(const QString& name) {
  for (const auto& [key, dpi] : gCachedDPIs)
    if (key == name) return &dpi;
  return nullptr;
}

// The screen of the focused window (the key window), else the primary screen, as the
// interface layer's main screen; other threads never look at windows.
QScreen* mainScreen() {
  // Without a GUI application there are no screens to ask, and the callers use their defaults.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return nullptr;
  if (QThread::currentThread() == QCoreApplication::instance()->thread())
    if (QWindow* focus = QGuiApplication::focusWindow(); focus && focus->screen()) return focus->screen();
  return QGuiApplication::primaryScreen();
}

}  // namespace

Size screenDPIFromPhysicalSize(double pixelsWide, double pixelsHigh, double millimetresWide, double millimetresHigh) {
  // Written as negated comparisons so that NaN fails too.
  if (!(millimetresWide > 0) || !(millimetresHigh > 0) || !(pixelsWide > 0) || !(pixelsHigh > 0)) {
    return makeSize(UnknownDPI, UnknownDPI);
  }
  const float inch = 25.4f;
  float horizontal = float(pixelsWide / (millimetresWide / inch));
  float vertical = float(pixelsHigh / (millimetresHigh / inch));
  // 100 across and 110 down give about 105.1 for both.
  float d = std::sqrt((horizontal * horizontal + vertical * vertical) * 0.5f);
  if (!std::isfinite(d) || d <= 0) return makeSize(UnknownDPI, UnknownDPI);
  return makeSize(d, d);
}

Size screenDPI(QScreen* screen) {
  if (!screen) return makeSize(UnknownDPI, UnknownDPI);
  std::lock_guard lock(gDPILock);
  if (const Size* found = cachedDPI(screen->name())) return *found;
  // Displays are measured on the main thread only.
  if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* first = screens.isEmpty() ? nullptr : screens.first();
    if (first && first != screen)
      if (const Size* found = cachedDPI(first->name())) return *found;
    // The last resort is the earliest measurement, whichever screen it came from.
    return gCachedDPIs.empty() ? makeSize(UnknownDPI, UnknownDPI) : gCachedDPIs.front().second;
  }
  QSizeF millimetres = screen->physicalSize();
  // The size is in logical pixels; the ratio turns it into physical ones.
  QSize pixels = screen->size() * screen->devicePixelRatio();
  Size dpi = screenDPIFromPhysicalSize(pixels.width(), pixels.height(), millimetres.width(), millimetres.height());
  gCachedDPIs.emplace_back(screen->name(), dpi);
  return dpi;
}

Size ZVScreen::mainScreenDPI() { return screenDPI(mainScreen()); }

double ZVScreen::mainScreenScale() {
  QScreen* screen = mainScreen();
  return screen ? screen->devicePixelRatio() : 1;
}

double ZVScreen::maxScreenScale() {
  double scale = 1;
  if (mainScreen()) {
    for (QScreen* screen : QGuiApplication::screens()) scale = std::max(scale, screen->devicePixelRatio());
  }
  return scale;
}

void ZVScreen::resetCachedDPIs() {
  std::lock_guard lock(gDPILock);
  gCachedDPIs.clear();
}

}  // namespace vg
