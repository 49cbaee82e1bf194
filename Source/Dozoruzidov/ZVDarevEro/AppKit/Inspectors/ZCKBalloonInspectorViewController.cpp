/*
 * Lays out the balloon's text, stroke and tail controls and puts the less used ones in two
 * popovers. Nearly every control is bound to a key path of the selected elements, so values travel
 * between control and document without code here. The alignment control and the popover builder
 * are free functions that other inspectors can call, with the inspector passed in to do the
 * binding. The tail options live in a view controller of their own, which also serves as the
 * drawing context for its pop-up previews.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ZCKBalloonInspectorViewController.h"

#include "Dozoruzidov/ZVAppKit/Colors/ZVColorWell.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ZCKStokePreview.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Controls/PopUpButton.h"
#include "Platform/UI/Controls/SegmentedControl.h"
#include "Platform/UI/Controls/TextField.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Panels/Popover.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

VG_DEFINE_CLASS(ZCKBalloonInspectorViewController)
VG_DEFINE_CLASS(ZCKBalloonTailStrokeOptionsViewController)

namespace {
QString localized(const char* text) { return Bundle::localizedString(QString::fromUtf8(text)); }
// Turns a style key into the path of that style on the selected elements, the form the bindings
// and observers expect.
QString selectionKey(const QString& key) { return ZCKElementsSelectionPath + key; }
}  // namespace

// The binding picks a segment by tag and not by position, so a stored alignment of 1 selects the
// third segment, Right, and 2 selects the middle one. A control with fewer than three segments is
// left as it is.
void updateHorizontalAlignmentTags(SegmentedControl& control) {
  if (control.segmentCount() < 3) return;
  control.setTag(0, 0);
  control.setTag(2, 1);
  control.setTag(1, 2);
}

Ref<SegmentedControl> makeHorizontalAlignmentControl(ZCKInspectorViewController& inspector) {
  Ref<SegmentedControl> control = SegmentedControl::create(
      makeRect(0, 0, 140, 24), {localized("Left"), localized("Center"), localized("Right")}, SegmentSwitchTracking::SelectOne);
  // The tags go on before the control is bound, so that the first value from the selection already
  // finds its segment.
  updateHorizontalAlignmentTags(*control);
  // The text alignment (left 0, right 1, centre 2) the segments tag.
  inspector.bindControl(control.get(), SelectedTagBinding, selectionKey(QStringLiteral("textAlignment")), localized("Alignment"));
  return control;
}

// The rows function is called once, before this returns, and is not kept. A caller's lambda may
// therefore capture its own locals by reference.
Ref<Popover> makeOptionsPopover(ZCKInspectorViewController& inspector, const std::function<void(FormBuilder&)>& rows) {
  (void)inspector;
  FormBuilder form(ZCKInspectorViewController::InspectorWidth, 90);
  rows(form);
  // A plain view controller is enough as the content, since the controls are bound through the
  // inspector and need nothing from their container.
  auto content = make<ViewController>();
  content->setView(form.view().get());
  auto popover = make<Popover>();
  popover->setBehavior(PopoverBehavior::Transient);
  popover->setContentViewController(content.get());
  return popover;
}

// ---- Tail stroke options -------------------------------------------------------------------

Ref<ZCKBalloonTailStrokeOptionsViewController> ZCKBalloonTailStrokeOptionsViewController::create(
    ZCKInspectorViewController& inspector) {
  auto controller = make<ZCKBalloonTailStrokeOptionsViewController>();
  controller->m_strokePopUp = makeStrokeTypePopUpButton();
  controller->m_endPointPopUp = makeEndpointPopUpButton();
  // Bound through the inspector and not through this controller, so the pop-ups follow the same
  // selection as the rest of the inspector.
  inspector.bindControl(controller->m_strokePopUp.get(), SelectedTagBinding, selectionKey(StyleBalloonTailKindStrokeType),
                        localized("Tail Stroke"));
  inspector.bindControl(controller->m_endPointPopUp.get(), SelectedTagBinding,
                        selectionKey(StyleBalloonTailKindStrokeEndpoint), localized("Tail End Point"));
  Ref<ZVColorWell> color = ZVColorWell::create(makeRect(0, 0, 44, 24));
  inspector.bindControl(color.get(), ColorBinding, selectionKey(StyleBalloonTailKindStrokeColor), localized("Tail Stroke Color"));
  FormBuilder form(ZCKInspectorViewController::InspectorWidth, 90);
  form.row(localized("Stroke:"), controller->m_strokePopUp.get())
      .row(localized("End point:"), controller->m_endPointPopUp.get())
      .row(localized("Width:"), inspector.lengthField(selectionKey(StyleBalloonTailKindStrokeWidth), localized("Tail Stroke Width")).get())
      .row(localized("Color:"), color.get());
  controller->setView(form.view().get());
  // Comes last because it draws into the pop-ups' items and so needs both of them to exist.
  controller->_updateStrokingPreview();
  return controller;
}

void ZCKBalloonTailStrokeOptionsViewController::_updateStrokingPreview() {
  if (m_strokePopUp) updateStrokingPreviewWithContext(*m_strokePopUp, *this);
  // The tail has a single end point setting, and its previews are drawn as right end points.
  if (m_endPointPopUp) updateRightEndpointPreviewWithContext(*m_endPointPopUp, *this);
}

// ---- Balloon inspector ---------------------------------------------------------------------

void ZCKBalloonInspectorViewController::describe(ClassBuilder<ZCKBalloonInspectorViewController>& b) {
  // These names must match the action strings given to the buttons in buildControls, as the
  // buttons refer to the methods by name only.
  b.action("showAdvancedOptions:", &ZCKBalloonInspectorViewController::showAdvancedOptions)
      .action("showTailStrokeOptions:", &ZCKBalloonInspectorViewController::showTailStrokeOptions);
}

void ZCKBalloonInspectorViewController::buildControls(FormBuilder& form) {
  m_alignment = makeHorizontalAlignmentControl(*this);
  m_strokeWidth = lengthField(selectionKey(StyleStrokeWidth), localized("Stroke Width"));
  Ref<ZVColorWell> strokeColor = ZVColorWell::create(makeRect(0, 0, 44, 24));
  bindControl(strokeColor.get(), ColorBinding, selectionKey(StyleStrokeColor), localized("Stroke Color"));
  Ref<Button> advanced = Button::buttonWithTitle(localized("Text Options…"), QStringLiteral("showAdvancedOptions:"), this);
  Ref<Button> tail = Button::buttonWithTitle(localized("Tail Stroke…"), QStringLiteral("showTailStrokeOptions:"), this);
  form.row(localized("Alignment:"), m_alignment.get())
      .row(localized("Margin:"), lengthField(selectionKey(StyleTextMargin), localized("Margin")).get())
      .row(localized("Stroke:"), m_strokeWidth.get())
      .row(localized("Stroke color:"), strokeColor.get())
      .row(localized("Tail width:"), lengthField(selectionKey(StyleBalloonTailWidth), localized("Tail Width")).get())
      .fullRow(advanced.get())
      .fullRow(tail.get());

  // Both popovers are built together with the form, not on the first click, so the show methods
  // have only to present them.
  m_advancedOptions = makeOptionsPopover(*this, [this](FormBuilder& rows) {
    rows.row(localized("Line spacing:"), numberField(selectionKey(StyleTextLineSpacing), localized("Line Spacing"), 0, 10).get())
        .row(localized("Vertical:"),
             numberField(selectionKey(StyleTextVerticalJustification), localized("Vertical Alignment"), 0, 2).get());
  });
  m_tailOptions = ZCKBalloonTailStrokeOptionsViewController::create(*this);
  // Assembled by hand because makeOptionsPopover wraps its rows in a plain view controller, while
  // this content is the tail options controller itself.
  m_tailStrokeOptions = make<Popover>();
  m_tailStrokeOptions->setBehavior(PopoverBehavior::Transient);
  m_tailStrokeOptions->setContentViewController(m_tailOptions.get());
}

void ZCKBalloonInspectorViewController::viewDidLoad() {
  ZCKElementInspectorViewController::viewDidLoad();
  // Called once directly for the font that is already selected; the observer below then handles
  // later changes of the family.
  synchronizeFontDisplay();
  observeDvcKeyPath(ZCKTextSelectionPath + QStringLiteral("selectedFontFamily"), [this] { synchronizeFontDisplay(); });
  updateHorizontalAlignmentTags();
}

// Has the same name as the free function, which it hides inside the class; the vg:: prefix is what
// keeps this from being looked up as a call to itself. Nothing happens before buildControls has
// made the control.
void ZCKBalloonInspectorViewController::updateHorizontalAlignmentTags() {
  if (m_alignment) vg::updateHorizontalAlignmentTags(*m_alignment);
}

void ZCKBalloonInspectorViewController::showAdvancedOptions(Object* sender) { showPopover(m_advancedOptions.get(), sender); }

void ZCKBalloonInspectorViewController::showTailStrokeOptions(Object* sender) {
  showPopover(m_tailStrokeOptions.get(), sender);
}

}  // namespace vg
