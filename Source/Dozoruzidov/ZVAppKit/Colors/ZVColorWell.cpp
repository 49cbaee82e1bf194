/*
 * Paints a flat colour inside a bevelled frame and turns a press into a choice of editor: the
 * swatch palette, plus the colour panel when that is already visible. The palette answers through
 * takeColorFromPalette, which stores the colour and may then report it as a user action. The two
 * bevel shadings form a small cache, filled while drawing and emptied by setFrame.
 */
#include "Dozoruzidov/ZVAppKit/Colors/ZVColorWell.h"

#include "Dozoruzidov/ZVAppKit/Colors/ZVColorPaletteController.h"
#include "Dozoruzidov/ZVAppKit/Colors/ZVWellDrawing.h"
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVGradient.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/UI/Colors/ColorPanel.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

VG_DEFINE_CLASS(ZVColorWell)

ZVColorWell::ZVColorWell() = default;
ZVColorWell::~ZVColorWell() = default;

Ref<ZVColorWell> ZVColorWell::create(const Rect& frame) {
  auto well = make<ZVColorWell>();
  well->setColor(Color::white().get());
  well->initWithFrame(frame);
  return well;
}

// Drawn by the well itself, like the views.
QWidget* ZVColorWell::makeWidget() { return View::makeWidget(); }

void ZVColorWell::updateWidget() { setNeedsDisplay(true); }

Ref<Color> ZVColorWell::bgcolor() const { return zvEnclosingViewColor(*this, Color::black()); }

// The reference points into the cached object, so use it at once and don't keep it across a
// setFrame.
const ZVGradient& ZVColorWell::bevelShadingLight() {
  if (!m_shadingLight) m_shadingLight = zvWellShading(0xF3F3F3, 0xCBCBCB, -90);
  return *m_shadingLight;
}

const ZVGradient& ZVColorWell::bevelShadingDark() {
  if (!m_shadingDark) m_shadingDark = zvWellShading(0xB0B0B0, 0xAAAAAA, 90);
  return *m_shadingDark;
}

void ZVColorWell::setFrame(const Rect& frame) {
  m_shadingLight = nullptr;
  m_shadingDark = nullptr;
  ColorWell::setFrame(frame);
}

void ZVColorWell::drawRect(const Rect&) {
  const ZVWellAppearance look = zvWellAppearance(*this, isEnabled(), bgcolor(), bevelShadingLight(), bevelShadingDark());
  zvDrawWell(bounds(), look, [this](const Rect& inner) {
    GraphicsContext* g = GraphicsContext::current();
    // A well without a colour paints opaque white.
    g->setFillColor(color() ? color()->rgba() : RGBAColor{1, 1, 1, 1});
    g->fillRect(inner);
  });
}

void ZVColorWell::mouseDown(Event&) {
  if (!isEnabled()) return;
  Ref<ZVColorWell> hold(this);
  // With the colour panel open, the panel now edits this well.
  if (ColorPanel::sharedColorPanelExists() && ColorPanel::shared().isVisible()) activate(true);
  if (ZVColorPaletteController* palette = ZVColorPaletteController::sharedColorPaletteForColorWell(this))
    palette->showColorPalette();
}

void ZVColorWell::takeColorFromPalette(Color* color, bool send) {
  if (!color) return;
  // Stored first, because sendColorAction passes no colour along and reports the one the well
  // holds.
  setColor(color);
  if (send) sendColorAction();
}

void ZVColorWell::sendColorAction() { userActed(true); }

}  // namespace vg
