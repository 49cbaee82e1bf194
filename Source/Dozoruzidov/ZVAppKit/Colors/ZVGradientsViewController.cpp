/*
 * Builds the contents of two preset popovers and carries what is chosen there to the well that
 * opened them. Each interface is registered under its controller's class name; loadView builds it,
 * and the builder makes the controller the delegate of the grids. A choice is stored first and
 * then sent as "gradientChanged:" with the controller as sender, because the well reads the
 * gradient back from it. When the press ends, the plain controller closes its popover, while the
 * combo controller clears its selection and leaves the popover open.
 */
#include "Dozoruzidov/ZVAppKit/Colors/ZVGradientsViewController.h"

#include <QObject>

#include "Dozoruzidov/ZVAppKit/Colors/ZVGradientComboWell.h"
#include "Dozoruzidov/ZVAppKit/Colors/ZVGradientWell.h"
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVGradient.h"
#include "Platform/Graphics/Color.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/InterfaceFiles/InterfaceBuilder.h"
#include "Platform/UI/Colors/ColorPanel.h"
#include "Platform/UI/Panels/Popover.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

VG_DEFINE_CLASS(ZVGradientsViewController)
VG_DEFINE_CLASS(ZVGradientComboViewController)

namespace {

// The action is sent by name to the target, so the name has to match one registered in the
// controller's describe.
Ref<Button> command(const Rect& frame, const QString& title, const char* action, Object* target) {
  Ref<Button> button = Button::create(frame, ButtonType::MomentaryPush, title);
  button->setAction(QString::fromLatin1(action));
  button->setTarget(target);
  return button;
}

}  // namespace

// The presets over the gradient panel's command.
VG_REGISTER_INTERFACE("ZVGradientsViewController", [](NibContext& c) {
  // An owner of another class comes out null: the views are still built, but the button has no
  // target and nothing is connected.
  auto* owner = dynamic_cast<ZVGradientsViewController*>(c.owner());
  Ref<View> view = View::create(makeRect(0, 0, 190, 190));
  c.add(view);
  // 180 x 150 is exactly 12 x 10 cells of 15 points. With margins of 5 at the sides and top, and
  // 35 below for the button, that makes the 190 x 190 view.
  Ref<ZVGradientsView> presets = ZVGradientsView::create(makeRect(5, 35, 180, 150));
  view->addSubview(presets.get());
  view->addSubview(
      command(makeRect(5, 4, 180, 26), QObject::tr("Show Gradient Panel…"), "showGradientPanel:", owner).get());
  if (!owner) return;
  presets->setDelegate(owner);
  owner->setGradientsView(presets.get());
  owner->setView(view.get());
});

// The colour swatches beside the presets, over the two panels' commands.
VG_REGISTER_INTERFACE("ZVGradientComboViewController", [](NibContext& c) {
  auto* owner = dynamic_cast<ZVGradientComboViewController*>(c.owner());
  Ref<View> view = View::create(makeRect(0, 0, 375, 190));
  c.add(view);
  // Two grids of 180 with gaps of 5 fill the width: 5 + 180 + 5 + 180 + 5 = 375, so the presets
  // start at 190.
  Ref<ZVColorView> colors = ZVColorView::create(makeRect(5, 35, 180, 150));
  Ref<ZVGradientsView> presets = ZVGradientsView::create(makeRect(190, 35, 180, 150));
  view->addSubview(colors.get());
  view->addSubview(presets.get());
  view->addSubview(command(makeRect(5, 4, 180, 26), QObject::tr("Show Colors…"), "showColorPanel:", owner).get());
  view->addSubview(
      command(makeRect(190, 4, 180, 26), QObject::tr("Show Gradient Panel…"), "showGradientPanel:", owner).get());
  if (!owner) return;
  colors->setDelegate(owner);
  presets->setDelegate(owner);
  owner->setColorsView(colors.get());
  owner->setGradientsView(presets.get());
  owner->setView(view.get());
});

void ZVGradientsViewController::describe(ClassBuilder<ZVGradientsViewController>& b) {
  // The well's gradientChanged reads this key from its sender, so the name must stay the same as
  // the well's own. It is registered without a setter.
  b.property("gradient", &ZVGradientsViewController::gradientValue);
  b.action("showGradientPanel:", &ZVGradientsViewController::showGradientPanel);
}

void ZVGradientComboViewController::describe(ClassBuilder<ZVGradientComboViewController>& b) {
  b.action("showColorPanel:", &ZVGradientComboViewController::showColorPanel);
}

ZVGradientsViewController::ZVGradientsViewController() = default;
ZVGradientsViewController::~ZVGradientsViewController() = default;

void ZVGradientsViewController::loadView() {
  Ref<ZVGradientsViewController> hold(this);
  // The name comes from the object's own class, so the registered interface names have to follow
  // the class names.
  InterfaceBuilderRegistry::shared().instantiate(objectClass().name(), this);
  // When no interface set a view, the base class supplies one.
  if (!isViewLoaded()) ViewController::loadView();
}

void ZVGradientsViewController::closePopover() {
  View* v = isViewLoaded() ? view() : nullptr;
  Window* window = v ? v->window() : nullptr;
  // Closes the well's popover only if this view sits in its window. A later press replaces the
  // well's popover, and that newer one must not be closed by an older controller.
  if (auto* well = dynamic_cast<ZVGradientWell*>(sourceWell());
      well && well->presetsPopover() && well->presetsPopover()->popoverWindow() == window)
    well->presetsPopover()->close();
}

void ZVGradientsViewController::showGradientPanel(Object*) {
  Ref<Object> well(sourceWell());
  // The panel is opened before the popover closes; the Ref above keeps the well alive through both
  // steps.
  if (auto* plain = dynamic_cast<ZVGradientWell*>(well.get())) plain->activate(this);
  closePopover();
}

void ZVGradientsViewController::gradientsViewDidChooseGradient(ZVGradientsView&, ZVGradient* gradient) {
  // A drag reports its swatch again and again. Comparing pointers lets each change through once:
  // moving over cells 3, 3, 4 sends two actions.
  if (!gradient || gradient == m_selectedGradient.get()) return;
  // Stored before the action is sent, since the well asks for the gradient during that call.
  m_selectedGradient = Ref<ZVGradient>(gradient);
  if (Ref<Object> well(sourceWell()); well) objectPerformAction(well.get(), QStringLiteral("gradientChanged:"), this);
}

Ref<ZVGradient> ZVGradientsViewController::selectedGradientForGradientsView(ZVGradientsView&) {
  return m_selectedGradient;
}

// Runs at the end of a press even when nothing was chosen, so the popover closes then too.
void ZVGradientsViewController::gradientsViewDidMouseUp(ZVGradientsView&) { closePopover(); }

// ---- The combo well's popover ------------------------------------------------------

void ZVGradientComboViewController::setSelectedGradient(ZVGradient* gradient) {
  if (gradient == m_selectedGradient.get()) return;
  m_selectedGradient = Ref<ZVGradient>(gradient);
  // One selection serves both grids, so both redraw: choosing a colour has to take the frame off
  // the preset chosen before.
  if (ZVGradientsView* presets = gradientsView()) presets->setNeedsDisplay(true);
  if (ZVColorView* colors = colorsView()) colors->setNeedsDisplay(true);
}

void ZVGradientComboViewController::commonDidChooseGradient(ZVGradient* gradient) {
  Ref<ZVGradientComboViewController> hold(this);
  setSelectedGradient(gradient);
  // Sent even when the selection did not change; only the redraw is skipped for the same gradient.
  if (Ref<Object> well(sourceWell()); well) objectPerformAction(well.get(), QStringLiteral("gradientChanged:"), this);
}

// Takes the frames away once the press ends. The well is not told and keeps the gradient it was
// given.
void ZVGradientComboViewController::commonMouseUp() { setSelectedGradient(nullptr); }

void ZVGradientComboViewController::gradientsViewDidChooseGradient(ZVGradientsView&, ZVGradient* gradient) {
  commonDidChooseGradient(gradient);
}

Ref<ZVGradient> ZVGradientComboViewController::selectedGradientForGradientsView(ZVGradientsView&) {
  return m_selectedGradient;
}

void ZVGradientComboViewController::gradientsViewDidMouseUp(ZVGradientsView&) { commonMouseUp(); }

void ZVGradientComboViewController::colorViewDidChooseColor(ZVColorView&, Color* color) {
  if (!color) return;
  // A colour travels as a gradient of one colour, so swatches and presets reach the well by the
  // same path.
  Ref<ZVGradient> single = ZVGradient::gradientWithSingleColor(Ref<Color>(color));
  commonDidChooseGradient(single.get());
}

void ZVGradientComboViewController::colorViewDidMouseUp(ZVColorView&) { commonMouseUp(); }

Ref<Color> ZVGradientComboViewController::selectedColorForColorView(ZVColorView&) {
  // Only a gradient of one colour can match a swatch; any other selection leaves the colour grid
  // without a frame. The null test has to come first.
  if (!m_selectedGradient || !m_selectedGradient->isSingleColorGradient()) return nullptr;
  return m_selectedGradient->colorStops().front()->color();
}

void ZVGradientComboViewController::showGradientPanel(Object*) {
  Ref<Object> well(sourceWell());
  if (auto* combo = dynamic_cast<ZVGradientComboWell*>(well.get())) combo->activateGradient(this);
}

void ZVGradientComboViewController::showColorPanel(Object*) {
  Ref<Object> well(sourceWell());
  auto* combo = dynamic_cast<ZVGradientComboWell*>(well.get());
  // The colour panel is shared, so its setting is left alone unless the source is a combo well.
  // Nothing here turns continuous off again.
  if (!combo) return;
  ColorPanel::shared().setContinuous(true);
  combo->activate(true);
}

}  // namespace vg
