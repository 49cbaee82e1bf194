/*
 * Keeps a private copy of a gradient, draws it in a bevelled frame and takes new ones from the
 * shared panel or a presets popover. Either source acts as the sender of "gradientChanged:", from
 * which the well reads the "gradient" key, copies the value and pushes it to the bound object.
 * activate and deactivate tie the well to the panel and release it, with m_isActive recording
 * which state holds.
 */
#include "Dozoruzidov/ZVAppKit/Colors/ZVGradientWell.h"

#include "Dozoruzidov/ZVAppKit/Bindings/ZVAppKitBindingAdditions.h"
#include "Dozoruzidov/ZVAppKit/Colors/ZVGradientsViewController.h"
#include "Dozoruzidov/ZVAppKit/Colors/ZVWellDrawing.h"
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVColorAdditions.h"
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVGradient.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/UI/Panels/Popover.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

VG_DEFINE_CLASS(ZVGradientWell)

void ZVGradientWell::describe(ClassBuilder<ZVGradientWell>& b) {
  b.property("gradient", &ZVGradientWell::gradient, &ZVGradientWell::setGradient);
  b.property("isEnabled", &ZVGradientWell::isEnabledValue, &ZVGradientWell::setIsEnabled);
  b.action("activate:", &ZVGradientWell::activate);
  b.action("gradientChanged:", &ZVGradientWell::gradientChanged);
}

Ref<ZVGradient> ZVGradientWell::defaultGradient() {
  return ZVGradient::gradientWithStartingColorEndingColor(colorWithCalibratedHexRGBAlpha(0xF3F3F3, 1),
                                                          colorWithCalibratedHexRGBAlpha(0xCBCBCB, 1));
}

// A new well is disabled and ignores presses until it is enabled.
ZVGradientWell::ZVGradientWell() : m_gradient(defaultGradient()) { setEnabled(false); }

ZVGradientWell::~ZVGradientWell() {
  // Cleared first, so that a deactivate call from here on returns at once. The panel is only
  // looked up, never made, while a well is being destroyed.
  m_isActive = false;
  if (ZVGradientPanel* panel = ZVGradientPanel::existingSharedGradientPanel()) panel->gradientWellWillGoAway(this);
}

Ref<ZVGradientWell> ZVGradientWell::create(const Rect& frame) {
  auto well = make<ZVGradientWell>();
  well->initWithFrame(frame);
  well->setAccessibilityLabel(QStringLiteral("Gradient"));
  return well;
}

void ZVGradientWell::setGradient(const Ref<ZVGradient>& gradient) {
  willChangeValueForKey(GradientBinding);
  // The copy keeps later edits of the caller's object out of this well. A null gradient is allowed
  // and leaves just the frame to draw. Observers hear of the change, but the binding is pushed
  // only by gradientChanged.
  m_gradient = gradient ? dynamicCast<ZVGradient>(gradient->copy()) : nullptr;
  didChangeValueForKey(GradientBinding);
  setNeedsDisplay(true);
}

void ZVGradientWell::setIsEnabled(bool enabled) {
  // The change calls are what observers of "isEnabled" rely on; setEnabled is wrapped here for
  // that reason.
  willChangeValueForKey(QStringLiteral("isEnabled"));
  setEnabled(enabled);
  didChangeValueForKey(QStringLiteral("isEnabled"));
  setNeedsDisplay(true);
}

void ZVGradientWell::setNilValueForKey(const QString& key) {
  // A null value for "isEnabled", as a binding may deliver, counts as disabled.
  if (key == QLatin1String("isEnabled")) return setIsEnabled(false);
  DrawnControl::setNilValueForKey(key);
}

void ZVGradientWell::activate(Object*) {
  Ref<ZVGradientWell> hold(this);
  ZVGradientPanel* panel = ZVGradientPanel::sharedGradientPanel();
  if (!panel) return;
  panel->editGradientOfWell(this);
  panel->makeKeyAndOrderFront(this);
  // Set after the panel has taken the well: should deactivate run on this well during
  // editGradientOfWell, the well still ends up active.
  m_isActive = true;
  setNeedsDisplay(true);
}

void ZVGradientWell::deactivate() {
  // An inactive well must not go further, or it would clear the panel's well, target and action
  // while another well is being edited. Clearing the flag before calling the panel also stops a
  // second round if the panel calls deactivate back.
  if (!m_isActive) return;
  m_isActive = false;
  if (ZVGradientPanel* panel = ZVGradientPanel::existingSharedGradientPanel()) {
    panel->setGradientWell(nullptr);
    panel->setTarget(nullptr);
    panel->setAction(QString());
  }
  setNeedsDisplay(true);
}

void ZVGradientWell::gradientChanged(Object* sender) {
  if (!sender) return;
  Ref<ZVGradient> g = sender->valueForKey(GradientBinding).asRef<ZVGradient>();
  // A sender without a gradient changes nothing, so the well cannot be emptied this way.
  if (!g) return;
  // The well takes the value before the binding is told, so the bound object gets the new
  // gradient.
  setGradient(g);
  notifyBoundObjectForKey(*this, GradientBinding);
}

void ZVGradientWell::mouseDown(Event&) {
  if (!isEnabled()) return;
  // Each press makes a new controller and popover. m_popover keeps the latest one, and the
  // controller compares that popover's window with its own before closing it.
  Ref<ZVGradientsViewController> controller = make<ZVGradientsViewController>();
  controller->setSourceWell(this);
  m_popover = make<Popover>();
  m_popover->setContentViewController(controller.get());
  m_popover->showRelativeToRect(bounds(), this, RectEdge::MinY);
}

// ---- Drawing -----------------------------------------------------------------------

Ref<Color> ZVGradientWell::bgcolor() const { return zvEnclosingViewColor(*this, Color::calibratedRGB(0, 1, 0)); }
Rect ZVGradientWell::outerBounds() const { return zvWellOuterBounds(bounds()); }
Rect ZVGradientWell::innerBounds() const { return zvWellInnerBounds(bounds()); }

const ZVGradient& ZVGradientWell::bevelShadingLight() {
  // Made on first use and never freed, so the returned reference stays valid for the whole run;
  // all wells share it.
  static Ref<ZVGradient>* shading = new Ref<ZVGradient>(zvWellShading(0xF3F3F3, 0xCBCBCB, -90));
  return **shading;
}

const ZVGradient& ZVGradientWell::bevelShadingDark() {
  static Ref<ZVGradient>* shading = new Ref<ZVGradient>(zvWellShading(0xB0B0B0, 0xAAAAAA, -90));
  return **shading;
}

void ZVGradientWell::drawWell(const std::function<void(const Rect& inner)>& fillInner) {
  zvDrawWell(bounds(), zvWellAppearance(*this, isEnabled(), bgcolor(), bevelShadingLight(), bevelShadingDark()), fillInner);
}

void ZVGradientWell::drawRect(const Rect&) {
  drawWell([this](const Rect& inner) {
    // With no gradient the inner rect is left as the frame drawing made it.
    if (!m_gradient) return;
    Ref<ZVBezierPath> path = ZVBezierPath::bezierPathWithRect(inner);
    m_gradient->fillPath(path.get(), GraphicsContext::current());
  });
}

}  // namespace vg
