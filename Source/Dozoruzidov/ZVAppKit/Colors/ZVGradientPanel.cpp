/*
 * Runs the one gradient panel that the wells share, editing its own copy of the current well's
 * gradient. Changes come in by observing the well's gradient key; edits go out through
 * updateTarget, whose action makes the well read the panel's gradient back. m_notifying keeps the
 * second direction from echoing into the first. editGradientOfWell has to run before edits can
 * reach a well, and a well being destroyed must call gradientWellWillGoAway while the panel
 * observes it.
 */
#include "Dozoruzidov/ZVAppKit/Colors/ZVGradientPanel.h"

#include <QDir>
#include <QObject>
#include <mutex>

#include "Dozoruzidov/ZVAppKit/Colors/ZVColorWell.h"
#include "Dozoruzidov/ZVAppKit/Colors/ZVGradientsView.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVGradient.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/UI/Application/Application.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Controls/SegmentedControl.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Events/FunctionKeys.h"
#include "Platform/UI/Panels/SavePanel.h"

namespace vg {

VG_DEFINE_CLASS(ZVGradientPanelAnchor)
VG_DEFINE_CLASS(ZVGradientPanel)

namespace {

// Names the property observed on the well and also the panel's own, which the well reads back.
const QString GradientKey = QStringLiteral("gradient");
const QString ColorStopsKey = QStringLiteral("colorStops");

// The lock guards both fields; tried remembers an attempt to build the panel, so a failed one
// isn't repeated.
struct SharedPanel {
  std::mutex lock;
  Ref<ZVGradientPanelAnchor>* anchor = nullptr;  // kept for the whole run
  bool tried = false;
};

SharedPanel& sharedPanel() {
  static SharedPanel shared;
  return shared;
}

}  // namespace

// The panel: the stop editor over the angle and centre square, with the stop's colour
// well, the kind, Reverse and the save button beside the square.
VG_REGISTER_INTERFACE("ZVGradientPanel", [](NibContext& c) {
  auto* anchor = dynamic_cast<ZVGradientPanelAnchor*>(c.owner());
  Ref<ZVGradientPanel> panel = make<ZVGradientPanel>();
  panel->initWithContentRect(makeRect(0, 0, 250, 232), WindowStyleTitled | WindowStyleClosable | WindowStyleUtility);
  panel->setTitle(QObject::tr("Gradient"));
  c.add(panel);
  View* content = panel->contentView();
  Ref<ZVGradientColorEditor> stops = ZVGradientColorEditor::create(makeRect(10, 180, 230, 44));
  Ref<ZVGradientPositionEditor> position = ZVGradientPositionEditor::create(makeRect(10, 10, 140, 140));
  Ref<ZVColorWell> well = ZVColorWell::create(makeRect(160, 122, 80, 28));
  well->setContinuous(true);
  // The well reports to the stop editor, not to the panel. A new colour travels from the well to
  // the editor, from there to the panel as its delegate, and on to the panel's target.
  well->setTarget(stops.get());
  well->setAction(QStringLiteral("setColor:"));
  stops->setColorWell(well.get());
  Ref<SegmentedControl> kind =
      SegmentedControl::create(makeRect(160, 86, 80, 26), {QObject::tr("Axial"), QObject::tr("Radial")});
  kind->setTarget(panel.get());
  kind->setAction(QStringLiteral("setType:"));
  Ref<Button> reverse = Button::create(makeRect(160, 50, 80, 28), ButtonType::MomentaryPush, QObject::tr("Reverse"));
  reverse->setTarget(panel.get());
  reverse->setAction(QStringLiteral("reverse:"));
  Ref<Button> save = Button::create(makeRect(160, 12, 80, 28), ButtonType::MomentaryPush, QObject::tr("Save…"));
  save->setTarget(panel.get());
  save->setAction(QStringLiteral("exportGradient:"));
  for (View* v : {static_cast<View*>(stops.get()), static_cast<View*>(position.get()), static_cast<View*>(well.get()),
                  static_cast<View*>(kind.get()), static_cast<View*>(reverse.get()), static_cast<View*>(save.get())})
    content->addSubview(v);
  stops->setDelegate(panel.get());
  position->setDelegate(panel.get());
  panel->setOutlets(stops.get(), position.get(), kind.get(), reverse.get(), save.get());
  // Held weakly here; the panel was also added to the top-level objects, which the anchor keeps.
  if (anchor) anchor->panel = WeakRef<ZVGradientPanel>(panel.get());
});

void ZVGradientPanel::describe(ClassBuilder<ZVGradientPanel>& b) {
  // No setter is registered: the gradient can be read by key but is changed through setGradient.
  b.property("gradient", &ZVGradientPanel::gradientValue);
  b.action("setType:", &ZVGradientPanel::setType);
  b.action("reverse:", &ZVGradientPanel::reverse);
  b.action("exportGradient:", &ZVGradientPanel::exportGradient);
}

ZVGradientPanel::ZVGradientPanel() = default;

// The editors share the gradient, so it can outlive the panel and must not keep it as an observer.
ZVGradientPanel::~ZVGradientPanel() { endObservingGradient(); }

ZVGradientPanel* ZVGradientPanel::sharedGradientPanel() {
  SharedPanel& shared = sharedPanel();
  std::lock_guard<std::mutex> guard(shared.lock);
  // Without a widget application the answer is null but tried stays false, so a later call can
  // still build the panel.
  if (!shared.anchor && !shared.tried && haveWidgetApplication()) {
    shared.tried = true;
    Ref<ZVGradientPanelAnchor> anchor = make<ZVGradientPanelAnchor>();
    bool found = false;
    // The lock is held during the whole build and isn't recursive, so nothing run from here may
    // ask for the shared panel.
    anchor->topLevelObjects = InterfaceBuilderRegistry::shared().instantiate(nibName(), anchor.get(), &found);
    if (!found || !anchor->panel.lock()) {
      ZVLogError("can't load %@ nib!", nibName());
    } else {
      shared.anchor = new Ref<ZVGradientPanelAnchor>(anchor);
      configureToolbarForPanel(anchor->panel.lock().get());
    }
  }
  return shared.anchor ? (*shared.anchor)->panel.lock().get() : nullptr;
}

ZVGradientPanel* ZVGradientPanel::existingSharedGradientPanel() {
  SharedPanel& shared = sharedPanel();
  std::lock_guard<std::mutex> guard(shared.lock);
  // Null until sharedGradientPanel has succeeded; asking here never builds the panel.
  return shared.anchor ? (*shared.anchor)->panel.lock().get() : nullptr;
}

void ZVGradientPanel::setOutlets(ZVGradientColorEditor* colorEditor, ZVGradientPositionEditor* positionEditor,
                                 SegmentedControl* segments, Button* reverseButton, Button* saveButton) {
  m_colorEditor = WeakRef<ZVGradientColorEditor>(colorEditor);
  m_positionEditor = WeakRef<ZVGradientPositionEditor>(positionEditor);
  m_segmentCtrl = WeakRef<SegmentedControl>(segments);
  m_reverseButton = WeakRef<Button>(reverseButton);
  m_saveButton = Ref<Button>(saveButton);
}

// The save button stays: nothing else offers to save the gradient as a preset.
void ZVGradientPanel::awakeFromNib() {}

// ---- The well and the gradient -----------------------------------------------------

void ZVGradientPanel::editGradientOfWell(Object* well) {
  // Goes first because it deactivates the old well, which clears the target and action. When the
  // same well is edited again, setting them earlier would lose them.
  setGradientWell(well);
  setTarget(well);
  setAction(QStringLiteral("gradientChanged:"));
}

void ZVGradientPanel::setGradientWell(Object* well) {
  Ref<ZVGradientPanel> hold(this);
  if (Object* old = m_observedWell) {
    old->removeObserver(this, GradientKey);
    // The panel forgets the old well before deactivating it, so a call back into the panel from
    // there finds nothing left to detach.
    m_observedWell = nullptr;
    m_gradientWell = WeakRef<Object>();
    if (auto* protocol = dynamic_cast<ZVGradientWellProtocol*>(old)) protocol->deactivate();
  }
  auto* protocol = dynamic_cast<ZVGradientWellProtocol*>(well);
  // Anything that isn't a gradient well, null included, leaves the panel empty and observing no
  // well.
  if (!protocol) {
    m_gradientWell = WeakRef<Object>();
    setGradient(nullptr);
    return;
  }
  m_gradientWell = WeakRef<Object>(well);
  // Fetched by hand, since ObservingOptionNew reports later changes and not the present value.
  setGradient(protocol->gradient().get());
  m_observedWell = well;
  well->addObserver(this, GradientKey, ObservingOptionNew);
}

void ZVGradientPanel::gradientWellWillGoAway(Object* well) {
  // A well that the panel isn't observing has nothing to detach here.
  if (!well || well != m_observedWell) return;
  well->removeObserver(this, GradientKey);
  m_observedWell = nullptr;
  m_gradientWell = WeakRef<Object>();
  // The target is compared by address, because the caller may already be in its destructor. For
  // the same reason the well isn't asked to deactivate.
  if (m_target.identity() == static_cast<const void*>(well)) setTarget(nullptr), setAction(QString());
  setGradient(nullptr);
}

void ZVGradientPanel::beginObservingGradient() {
  if (m_gradient) m_gradient->addObserver(this, ColorStopsKey, ObservingOptionNew);
}

void ZVGradientPanel::endObservingGradient() {
  if (m_gradient) m_gradient->removeObserver(this, ColorStopsKey);
}

void ZVGradientPanel::setGradient(ZVGradient* gradient) {
  // Null passes this test even when there is no gradient, so the editors and controls are still
  // brought up to date.
  if (gradient && gradient == m_gradient.get()) return;
  // The order matters: the observer has to leave the old gradient before m_gradient is replaced
  // and join the new one after.
  endObservingGradient();
  // Edits must not change the well's object directly. Both editors below get this same copy, so a
  // change made in one shows in the other after a redraw.
  m_gradient = gradient ? dynamicCast<ZVGradient>(gradient->copy()) : nullptr;
  beginObservingGradient();
  if (ZVGradientColorEditor* editor = colorEditor()) editor->setGradient(m_gradient.get());
  if (ZVGradientPositionEditor* editor = positionEditor()) editor->setGradient(m_gradient.get());
  if (SegmentedControl* segments = segmentCtrl(); segments && m_gradient)
    segments->setSelectedSegment(m_gradient->type() == ZVGradient::Linear ? 0 : 1);
  // A gradient of several stops from a well must not find the controls still disabled
  // by an earlier one-stop gradient.
  updateControlsForStopCount();
}

void ZVGradientPanel::updateTarget() {
  Ref<ZVGradientPanel> hold(this);
  // The action makes the well store a new gradient, which notifies this panel. Without the flag,
  // setGradient would copy it and reset the stop editor to stop 0, so dragging stop 2 would jump
  // to another stop at the first move.
  m_notifying = true;
  if (Ref<Object> target(this->target()); target && !m_action.isEmpty())
    objectPerformAction(target.get(), m_action, this);
  m_notifying = false;
}

void ZVGradientPanel::updateControlsForStopCount() {
  // With one stop or no gradient, the kind and Reverse controls are disabled.
  const bool several = m_gradient && !m_gradient->isSingleColorGradient();
  if (SegmentedControl* segments = segmentCtrl()) segments->setEnabled(several);
  if (Button* button = reverseButton()) button->setEnabled(several);
}

void ZVGradientPanel::observeValueForKeyPath(const QString& keyPath, Object* object, const Change& change,
                                             void* context) {
  if (m_notifying) return;
  if (keyPath == GradientKey && object == m_observedWell) {
    // The well's gradient was changed from elsewhere; a null value, as for a mixed selection,
    // empties the panel.
    setGradient(change.newValue.as<ZVGradient>());
  } else if (keyPath == ColorStopsKey && object == m_gradient.get()) {
    // Adding a second stop enables the controls, and removing one of two disables them again.
    updateControlsForStopCount();
  } else {
    PanelWindow::observeValueForKeyPath(keyPath, object, change, context);
  }
}

// ---- Edits -------------------------------------------------------------------------

void ZVGradientPanel::gradientColorEditorDidChangeGradient(ZVGradientColorEditor&) {
  // The stop editor redraws itself; the other editor shows the same gradient and has to be told.
  if (ZVGradientPositionEditor* editor = positionEditor()) editor->setNeedsDisplay(true);
  updateTarget();
}

void ZVGradientPanel::gradientPositionEditorDidChangeGradient(ZVGradientPositionEditor&) {
  if (ZVGradientColorEditor* editor = colorEditor()) editor->setNeedsDisplay(true);
  updateTarget();
}

void ZVGradientPanel::setType(Object* sender) {
  auto* segments = dynamic_cast<SegmentedControl*>(sender);
  if (!m_gradient || !segments) return;
  // A control with no segment selected reports a negative index, which counts as linear.
  m_gradient->setType(segments->selectedSegment() <= 0 ? ZVGradient::Linear : ZVGradient::Radial);
  if (ZVGradientPositionEditor* editor = positionEditor()) editor->setNeedsDisplay(true);
  updateTarget();
}

void ZVGradientPanel::reverse(Object*) {
  if (!m_gradient) return;
  // Offsets 0, 0.25 and 1 become 1, 0.75 and 0. The loop moves the stops without reordering the
  // list, so the selected index still means the same stop.
  for (const Ref<ZVColorStop>& stop : m_gradient->colorStops()) stop->setOffset(1 - stop->offset());
  updateTarget();
  if (ZVGradientColorEditor* editor = colorEditor()) editor->setNeedsDisplay(true);
  if (ZVGradientPositionEditor* editor = positionEditor()) editor->setNeedsDisplay(true);
}

void ZVGradientPanel::keyDown(Event& event) {
  const QString& characters = event.characters();
  if (characters.isEmpty()) return;
  const char16_t key = characters.at(0).unicode();
  // The removal comes back through the delegate call, which updates the target, so nothing more is
  // needed here.
  if (key == 0x7F || key == DeleteFunctionKey || key == DeleteCharFunctionKey)
    if (ZVGradientColorEditor* editor = colorEditor()) editor->deleteSelectedColorStop();
}

void ZVGradientPanel::close() {
  Ref<ZVGradientPanel> hold(this);
  // Detaches the well first, so a closed panel neither observes it nor keeps a gradient to edit.
  setGradientWell(nullptr);
  PanelWindow::close();
}

// ---- Presets -----------------------------------------------------------------------

bool ZVGradientPanel::writeGradientToFile(const QString& path) const {
  // False when there is no gradient or the write fails.
  return m_gradient && m_gradient->writeToFile(path);
}

void ZVGradientPanel::exportGradient(Object*) {
  if (!m_gradient) return;
  Ref<SavePanel> save = SavePanel::savePanel();
  save->setAllowedFileTypes({QStringLiteral("gradient")});
  // The user's own presets, where the preset grid reads them: the application's folder
  // is not the user's to write.
  const QString folder = ZVGradientsView::userPresetsFolder();
  // Creates missing parent folders too, and does no harm when the folder exists.
  QDir().mkpath(folder);
  save->setDirectory(folder);
  save->setNameFieldStringValue(Bundle::localizedString(QStringLiteral("New Gradient")) + QStringLiteral(".gradient"));
  m_savePanel = save;
  Ref<ZVGradientPanel> self(this);
  // The sheet answers after this method has returned, so the captured references keep both panels
  // alive until then. What is saved is the gradient held at that moment, not the one at the time
  // the sheet opened.
  save->beginSheetModalForWindow(this, [self, save](ModalResponse code) {
    if (code == ModalResponseOK) self->writeGradientToFile(save->path());
    // A later export may have stored another save panel, which must stay.
    if (self->m_savePanel == save) self->m_savePanel = nullptr;
  });
}

}  // namespace vg
