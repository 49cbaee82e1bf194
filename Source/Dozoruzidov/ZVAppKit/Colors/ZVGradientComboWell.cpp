/*
 * Shows a gradient, or a dash for mixed values, in a bevelled frame and reports the user's edits.
 * setGradient is the single place that replaces the stored gradient. Picked colours and edits from
 * the gradient panel meet in gradientChanged, which stores the new gradient and then calls
 * userActed. The shared gradient panel observes the well it edits, so the well has to let go of it
 * both on deactivation and on destruction.
 */
#include "Dozoruzidov/ZVAppKit/Colors/ZVGradientComboWell.h"

#include <algorithm>

#include "Dozoruzidov/ZVAppKit/Bindings/ZVAppKitBindingAdditions.h"
#include "Dozoruzidov/ZVAppKit/Colors/ZVGradientWell.h"
#include "Dozoruzidov/ZVAppKit/Colors/ZVGradientsViewController.h"
#include "Dozoruzidov/ZVAppKit/Colors/ZVWellDrawing.h"
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVGradient.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Platform/Foundation/Bindings/SelectionMarkers.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/UI/Panels/Popover.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

VG_DEFINE_CLASS(ZVGradientComboWell)

void ZVGradientComboWell::describe(ClassBuilder<ZVGradientComboWell>& b) {
  b.property("gradient", &ZVGradientComboWell::gradient, &ZVGradientComboWell::setGradient);
  b.property("isEnabled", &ZVGradientComboWell::isEnabledValue, &ZVGradientComboWell::setIsEnabled);
  b.action("activateGradient:", &ZVGradientComboWell::activateGradient);
  b.action("gradientChanged:", &ZVGradientComboWell::gradientChanged);
}

// setGradient copies, so the shared default itself is not what this well holds.
ZVGradientComboWell::ZVGradientComboWell() { setGradient(ZVGradientWell::defaultGradient()); }

ZVGradientComboWell::~ZVGradientComboWell() {
  unbindAll();
  // The panel is still registered as this well's observer and must be told before the well is
  // gone. Asking for the existing panel avoids building one just to say goodbye.
  if (ZVGradientPanel* panel = ZVGradientPanel::existingSharedGradientPanel()) panel->gradientWellWillGoAway(this);
}

Ref<ZVGradientComboWell> ZVGradientComboWell::create(const Rect& frame) {
  auto well = make<ZVGradientComboWell>();
  well->initWithFrame(frame);
  return well;
}

// Drawn by the well itself, like the views.
QWidget* ZVGradientComboWell::makeWidget() { return View::makeWidget(); }
void ZVGradientComboWell::updateWidget() { setNeedsDisplay(true); }

void ZVGradientComboWell::setGradient(const Ref<ZVGradient>& gradient) {
  // Comes before the identity test: after a marker the stored gradient is null, so setting null
  // again would return early and leave the dash on screen.
  if (m_multipleValues) {
    m_multipleValues = false;
    setNeedsDisplay(true);
  }
  // Compares objects, not contents. As the well keeps a copy, an equal gradient in another object
  // still passes and notifies observers, while the well's own gradient handed back does nothing.
  if (gradient == m_gradient) return;
  willChangeValueForKey(GradientBinding);
  m_gradient = gradient ? dynamicCast<ZVGradient>(gradient->copy()) : nullptr;
  didChangeValueForKey(GradientBinding);
  setNeedsDisplay(true);
  if (m_gradient && m_gradient->countOfColorStops() > 0)
    ColorWell::setColor(m_gradient->colorStops().front()->color().get());
}

void ZVGradientComboWell::showMarkerForBinding(const QString& binding, const Value& marker, const Value& placeholder) {
  if (binding != GradientBinding) return ColorWell::showMarkerForBinding(binding, marker, placeholder);
  // Must come before the flag is set, because setGradient clears it. Markers other than the
  // multiple-values one leave the well empty, without a dash.
  setGradient(nullptr);
  m_multipleValues = marker.isIdenticalTo(multipleValuesMarker());
  setNeedsDisplay(true);
}

void ZVGradientComboWell::userPickedColor(Color* color) {
  if (!color || !isEnabled()) return;
  Ref<ZVGradientComboWell> hold(this);
  setGradient(ZVGradient::gradientWithSingleColor(Ref<Color>(color)));
  // The well acts as its own sender: gradientChanged reads back the gradient just stored, its
  // setGradient finds nothing to change, and userActed still runs.
  gradientChanged(this);
}

void ZVGradientComboWell::gradientChanged(Object* sender) {
  if (!sender) return;
  // Read by key, so the gradient panel and the well itself can both be the sender.
  Ref<ZVGradient> g = sender->valueForKey(GradientBinding).asRef<ZVGradient>();
  if (!g) return;
  setGradient(g);
  userActed();  // the binding writes, observers hear of it, the action goes
}

void ZVGradientComboWell::setIsEnabled(bool enabled) {
  willChangeValueForKey(QStringLiteral("isEnabled"));
  setEnabled(enabled);
  didChangeValueForKey(QStringLiteral("isEnabled"));
  setNeedsDisplay(true);
}

void ZVGradientComboWell::setNilValueForKey(const QString& key) {
  // Null can't become a bool, so a null value for this key disables the well.
  if (key == QLatin1String("isEnabled")) return setIsEnabled(false);
  ColorWell::setNilValueForKey(key);
}

void ZVGradientComboWell::activateGradient(Object*) {
  Ref<ZVGradientComboWell> hold(this);
  ZVGradientPanel* panel = ZVGradientPanel::sharedGradientPanel();
  if (!panel) return;
  // The panel takes over this well before it comes to the front, so it appears with the right
  // gradient.
  panel->editGradientOfWell(this);
  panel->makeKeyAndOrderFront(this);
  setNeedsDisplay(true);
}

bool ZVGradientComboWell::isGradientActive() const {
  ZVGradientPanel* panel = ZVGradientPanel::existingSharedGradientPanel();
  return panel && panel->target() == this;
}

// The panel takes another well: this one lets the panel go.
void ZVGradientComboWell::deactivate() {
  ColorWell::deactivate();
  ZVGradientPanel* panel = ZVGradientPanel::existingSharedGradientPanel();
  // The target is cleared only while it is still this well; a panel already aimed at another one
  // keeps its target and action.
  if (panel && panel->target() == this) {
    panel->setTarget(nullptr);
    panel->setAction(QString());
    setNeedsDisplay(true);
  }
}

void ZVGradientComboWell::mouseDown(Event&) {
  if (!isEnabled()) return;
  Ref<ZVGradientComboWell> hold(this);
  Ref<ZVGradientComboViewController> controller = make<ZVGradientComboViewController>();
  controller->setSelectedGradient(m_gradient.get());
  controller->setSourceWell(this);
  // The panel shows this well's gradient, and its edits come back to this well.
  if (ZVGradientPanel* panel = ZVGradientPanel::sharedGradientPanel()) {
    // Attaches the panel without showing it.
    panel->editGradientOfWell(this);
  }
  m_popover = make<Popover>();
  m_popover->setBehavior(PopoverBehavior::Transient);
  m_popover->setContentViewController(controller.get());
  // The well is flipped, so MaxY is its bottom edge.
  m_popover->showRelativeToRect(bounds(), this, RectEdge::MaxY);
}

// ---- Drawing -----------------------------------------------------------------------

Ref<Color> ZVGradientComboWell::bgcolor() const { return zvEnclosingViewColor(*this, Color::calibratedRGB(0, 1, 0)); }

const ZVGradient& ZVGradientComboWell::bevelShadingLight() { return ZVGradientWell::bevelShadingLight(); }

const ZVGradient& ZVGradientComboWell::bevelShadingDark() {
  // One shading for all the wells, held through a pointer that is never deleted, so the returned
  // reference stays valid for the whole run.
  static Ref<ZVGradient>* shading = new Ref<ZVGradient>(zvWellShading(0xB0B0B0, 0xAAAAAA, 90));
  return **shading;
}

void ZVGradientComboWell::drawRect(const Rect&) {
  const ZVWellAppearance look = zvWellAppearance(*this, isEnabled(), bgcolor(), bevelShadingLight(), bevelShadingDark());
  zvDrawWell(bounds(), look, [this](const Rect& inner) {
    if (m_multipleValues) {
      GraphicsContext* gc = GraphicsContext::current();
      // The dash is at most 12 wide and 2 high, centred. An inner rect of 40 by 20 gets 12 units
      // starting at x = 14, from y = 9 to 11; one 16 wide gets 8 units starting at x = 4.
      const double w = std::min(12.0, inner.size.width / 2);
      gc->setFillColor({0.3, 0.3, 0.3, 1});
      gc->fillRect({{inner.origin.x + (inner.size.width - w) / 2, inner.origin.y + inner.size.height / 2 - 1}, {w, 2}});
      return;
    }
    // Without a gradient only the frame is drawn.
    if (!m_gradient) return;
    Ref<ZVBezierPath> path = ZVBezierPath::bezierPathWithRect(inner);
    m_gradient->fillPath(path.get(), GraphicsContext::current());
  });
}

}  // namespace vg
