/*
 * Shows the comic's grid spacing and subdivisions and writes them back on OK. loadView builds the
 * controls, viewWillAppear fills them from the view settings, and takeMinorGridSteps keeps the
 * steps field and its stepper equal while the sheet is open. Nothing reaches the settings before
 * ok runs, so Cancel has nothing to undo.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Sheets/ZCKGridSettingsViewController.h"

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Sheets/ZCKSheetLayout.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/ViewSettings.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Controls/Slider.h"
#include "Platform/UI/Controls/TextField.h"
#include "Platform/UI/InterfaceFiles/FormBuilder.h"

namespace vg {

VG_DEFINE_CLASS(ZCKGridSettingsViewController)

Ref<ZCKGridSettingsViewController> ZCKGridSettingsViewController::createWithController(ZCKComicViewController* controller) {
  return createFor<ZCKGridSettingsViewController>(controller, QStringLiteral("Grid Settings"));
}

void ZCKGridSettingsViewController::loadView() {
  Ref<TextField> spacing = TextField::create(makeRect(0, 0, 80, 22));
  m_majorGridSpacing = WeakRef<TextField>(spacing.get());
  Ref<TextField> steps = TextField::create(makeRect(0, 0, 50, 22));
  // The field and the stepper send the same action to this controller, which tells them apart by
  // the sender.
  steps->setTarget(this);
  steps->setAction(QStringLiteral("takeMinorGridSteps:"));
  m_minorGridSteps = WeakRef<TextField>(steps.get());
  Ref<Stepper> stepper = Stepper::create(makeRect(0, 0, 19, 22), 1, 100, 1);
  stepper->setTarget(this);
  stepper->setAction(QStringLiteral("takeMinorGridSteps:"));
  m_minorGridStepper = WeakRef<Stepper>(stepper.get());
  // The stepper sits beside the steps field.
  Ref<View> stepsRow = View::create(makeRect(0, 0, 75, 22));
  stepsRow->addSubview(steps.get());
  // The field is 50 wide, so 56 leaves a gap of 6, and the stepper's 19 ends exactly at the row's
  // width of 75.
  stepper->setFrameOrigin({56, 0});
  stepsRow->addSubview(stepper.get());

  Ref<Button> ok = Button::buttonWithTitle(QStringLiteral("OK"), QStringLiteral("ok:"), this);
  FormBuilder form(ZCKSheetWidth, 140);
  form.gap(ZCKSheetMargin - 8)
      .row(QStringLiteral("Grid spacing (pt):"), spacing.get())
      .row(QStringLiteral("Subdivisions:"), stepsRow.get());
  setView(ZCKSheetWithButtons(form, this, ok.get()).get());
}

void ZCKGridSettingsViewController::viewWillAppear() {
  ZCKComicViewController* controller = comicViewController();
  ViewSettings* settings = controller ? controller->settings() : nullptr;
  // Without a controller or settings the controls stay as loadView made them.
  if (!settings) return;
  if (TextField* spacing = majorGridSpacing()) spacing->setDoubleValue(settings->majorGridSpacing());
  if (TextField* steps = minorGridSteps()) steps->setIntValue(settings->minorGridSteps());
  // Field and stepper start from the same setting, so the first click on the stepper continues
  // from the number shown.
  if (Stepper* stepper = minorGridStepper()) stepper->setIntValue(settings->minorGridSteps());
}

void ZCKGridSettingsViewController::takeMinorGridSteps(Object* sender) {
  TextField* steps = minorGridSteps();
  Stepper* stepper = minorGridStepper();
  if (!steps || !stepper) return;
  // The control that was used is the source and the other one is overwritten; copying the wrong
  // way would undo the user's change.
  if (sender == stepper) steps->setIntValue(stepper->intValue());
  else stepper->setIntValue(steps->intValue());
}

void ZCKGridSettingsViewController::ok(Object*) {
  // Held strongly because the controller is still needed for the redraw and the dismissal after
  // the settings are stored.
  Ref<ZCKComicViewController> controller(comicViewController());
  if (!controller) return;
  if (ViewSettings* settings = controller->settings()) {
    if (TextField* spacing = majorGridSpacing()) settings->setMajorGridSpacing(float(spacing->displayedText().toDouble()));
    if (TextField* steps = minorGridSteps()) settings->setMinorGridSteps(steps->displayedText().toInt());
  }
  // The redraw is requested after both values are stored, so the canvas draws the new grid.
  controller->setNeedsDisplay();
  dismiss();
}

}  // namespace vg
