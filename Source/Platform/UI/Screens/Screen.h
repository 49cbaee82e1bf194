// Screens: frames in the global space with y up (origin at the bottom left of the
// first screen), the visible frame without panels, the backing scale factor (the
// device pixel ratio) and the physical resolution.
#pragma once
#include <QString>
#include <vector>

#include "Platform/Foundation/Runtime.h"

class QScreen;

namespace vg {

class Screen : public Object {
  VG_OBJECT(Screen, Object)

 public:
  Screen() = default;
  static std::vector<Ref<Screen>> screens();
  // The screen of the key window, else the first screen; none without a display.
  static Ref<Screen> mainScreen();
  // The first screen of the list (where the menu bar would be).
  static Ref<Screen> menuBarScreen();
  static Ref<Screen> forQScreen(QScreen* screen);
  // Drops every cached resolution.
  static void resetCachedDPIs();

  Rect frame() const;
  Rect visibleFrame() const;
  double backingScaleFactor() const;
  // (horizontal, vertical) DPI, cached per screen (see screenDPI in the graphics layer).
  Size dpi() const;
  // The screen's identity ("NSScreenNumber" of the platform: here the output's name).
  const QString& name() const { return m_name; }
  QScreen* qscreen() const;

  // Global Qt coordinates (y down) to ours (y up), and back.
  static Rect rectFromQt(double x, double y, double width, double height);
  static Rect rectToQt(const Rect& rect);

 private:
  QString m_name;
};

}  // namespace vg
