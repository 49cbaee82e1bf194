/*
 * Reads a palette role from the running Qt application on each call, so a new palette shows at the
 * next one; without an application object the fixed fallback is returned.
 */
#include "Dozoruzidov/ZVAppKit/Theme/ZVSystemColors.h"

#include <QGuiApplication>
#include <QPalette>

namespace vg {

namespace {
RGBAColor paletteColor(QPalette::ColorRole role, RGBAColor fallback) {
  if (!qGuiApp) return fallback;
  const QColor c = QGuiApplication::palette().color(QPalette::Active, role);
  return {c.redF(), c.greenF(), c.blueF(), 1};
}
}  // namespace

RGBAColor controlAccentColor() { return paletteColor(QPalette::Highlight, {0.0, 0.48, 1.0, 1}); }

RGBAColor controlBackgroundColor() { return paletteColor(QPalette::Button, {0.96, 0.96, 0.96, 1}); }

}  // namespace vg
