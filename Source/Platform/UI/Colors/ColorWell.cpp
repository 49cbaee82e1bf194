/*
 * Keeps a colour in step with a checkable button and with the shared panel. At most one well is
 * recorded as active, in a weak reference shared by the class, and activation hands that role over
 * before the panel shows the new well's colour. Colours set by code go through storeValue, while
 * picks go through userChangedValue.
 */
#include "Platform/UI/Colors/ColorWell.h"

#include <QToolButton>

#include "Platform/Graphics/Color.h"
#include "Platform/UI/Images/ImageConversion.h"
#include "Platform/UI/Colors/ColorPanel.h"

namespace vg {

VG_DEFINE_CLASS(ColorWell)

void ColorWell::describe(ClassBuilder<ColorWell>& b) {
  b.property("color", &ColorWell::objectValue, &ColorWell::setObjectValue);
}

namespace {

// Being weak, the reference does not keep a well alive: once the well is gone, activeWell() gives
// null.
WeakRef<ColorWell>& activeWellStorage() {
  static WeakRef<ColorWell> well;
  return well;
}

}  // namespace

ColorWell::~ColorWell() = default;

Ref<ColorWell> ColorWell::create(const Rect& frame) {
  auto well = make<ColorWell>();
  well->m_color = Color::white();
  well->initWithFrame(frame);
  return well;
}

void ColorWell::setColor(Color* color) {
  m_color = Ref<Color>(color);
  storeValue(Value(color));
  updateWidget();
}

// Defined here, where Color is complete: in the header the pointer would become a bool.
Value ColorWell::objectValue() const { return Value(m_color.get()); }

void ColorWell::setObjectValue(const Value& value) { setColor(value.as<Color>()); }

void ColorWell::setBordered(bool bordered) {
  m_bordered = bordered;
  updateWidget();
}

ColorWell* ColorWell::activeWell() { return activeWellStorage().lock().get(); }

void ColorWell::activate(bool) {
  if (!isEnabled()) return;
  // The old well goes first, so that its button is unchecked and its m_active cleared before this
  // one takes the slot.
  if (Ref<ColorWell> other = activeWellStorage().lock(); other && other.get() != this) other->deactivate();
  activeWellStorage() = WeakRef<ColorWell>(this);
  m_active = true;
  updateWidget();
  if (haveWidgetApplication()) {
    ColorPanel& panel = ColorPanel::shared();
    panel.setColor(m_color.get());
    panel.orderFront(this);
  }
}

void ColorWell::deactivate() {
  m_active = false;
  // A well that is not the recorded one must leave the slot alone, or it would drop another well's
  // activation.
  if (activeWellStorage().lock().get() == this) activeWellStorage() = WeakRef<ColorWell>();
  updateWidget();
}

void ColorWell::userPickedColor(Color* color) {
  if (!isEnabled() || !color) return;
  m_color = Ref<Color>(color);
  updateWidget();
  userChangedValue(Value(color));
}

QWidget* ColorWell::makeControlWidget() {
  auto* swatch = new QToolButton();
  swatch->setCheckable(true);
  QObject::connect(swatch, &QToolButton::clicked, [this] {
    if (m_active) deactivate();
    else activate(true);
  });
  return swatch;
}

void ColorWell::updateWidget() {
  auto* swatch = static_cast<QToolButton*>(controlWidget());
  if (!swatch) return;
  const QColor c = qColorFromColor(m_color.get());
  // Qt toggles a checkable button before sending clicked, so the check mark is set again from
  // m_active; setChecked does not send clicked, so this cannot loop.
  swatch->setChecked(m_active);
  swatch->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: %2; }")
                            .arg(c.name(QColor::HexArgb), m_bordered ? QStringLiteral("1px solid gray")
                                                                      : QStringLiteral("none")));
}

}  // namespace vg
