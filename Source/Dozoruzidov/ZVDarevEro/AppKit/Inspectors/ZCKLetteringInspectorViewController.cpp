/*
 * Lays out the form for the selected lettering and keeps the layout segments and the slant label
 * in step with the document. Rows such as spacing and stroke are bound to keys under the elements'
 * selection path, so values travel through the bindings. The layout mode takes its own route:
 * changeLayout hands the clicked segment to the selected letterings, and an observer on the mode's
 * key has synchronizeLayoutModeDisplay read it back. The controls are created in buildControls,
 * and until that has run the mode display does nothing.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ZCKLetteringInspectorViewController.h"

#include "Dozoruzidov/ZVAppKit/Views/ZVXYOffsetView.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Selection/ZCKBaseDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Lettering/Lettering.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Platform/Foundation/Bindings/SelectionMarkers.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/UI/Controls/SegmentedControl.h"
#include "Platform/UI/Controls/TextField.h"

namespace vg {

VG_DEFINE_CLASS(ZCKLetteringInspectorViewController)

namespace {
QString localized(const char* text) { return Bundle::localizedString(QString::fromUtf8(text)); }
QString selectionKey(const QString& key) { return ZCKElementsSelectionPath + key; }
}  // namespace

void ZCKLetteringInspectorViewController::describe(ClassBuilder<ZCKLetteringInspectorViewController>& b) {
  b.action("changeLayout:", &ZCKLetteringInspectorViewController::changeLayout);
}

void ZCKLetteringInspectorViewController::buildControls(FormBuilder& form) {
  // One segment per layout mode, in mode order: glyphs bent into the envelope, or set along the layout path.
  m_layoutMode = SegmentedControl::create(makeRect(0, 0, 150, 24), {localized("Shape"), localized("Path")});
  // The segments send an action instead of being bound, because the new mode goes to each
  // lettering through changeLayoutMode and not as a plain write to the style key.
  m_layoutMode->setTarget(this);
  m_layoutMode->setAction(QStringLiteral("changeLayout:"));
  m_offsetView = ZVXYOffsetView::create(makeRect(0, 0, 80, 80));
  m_offsetView->setXOffsetMaximumValue(100);
  m_offsetView->setYOffsetMaximumValue(100);
  m_offsetView->setXOffsetMinimumValue(-100);
  m_offsetView->setYOffsetMinimumValue(-100);
  bindControl(m_offsetView.get(), QStringLiteral("xOffsetValue"), selectionKey(Style3DXOffset), localized("3D Offset"));
  bindControl(m_offsetView.get(), QStringLiteral("yOffsetValue"), selectionKey(Style3DYOffset), localized("3D Offset"));
  m_skewField = numberField(selectionKey(QStringLiteral("skew")), localized("Skew"), -10, 10);
  // The slant row has to stay last in this chain. form.lastLabel() is read straight after it, so a
  // row added below would make the layout mode rename the wrong label.
  form.row(localized("Layout:"), m_layoutMode.get())
      .row(localized("Spacing:"), numberField(selectionKey(StyleLetteringSpacing), localized("Letter Spacing"), -100, 100).get())
      .row(localized("Baseline:"), lengthField(selectionKey(StyleLetteringBaseline), localized("Baseline"), true).get())
      .row(localized("Stroke:"), lengthField(selectionKey(StyleStrokeWidth), localized("Stroke Width")).get())
      .row(localized("3D:"), m_offsetView.get())
      .row(localized("Skew"), m_skewField.get());
  // The slant field's label names what the slant does in the layout mode.
  m_skewLabel = Ref<TextField>(form.lastLabel());
}

void ZCKLetteringInspectorViewController::viewDidLoad() {
  ZCKElementInspectorViewController::viewDidLoad();
  synchronizeFontDisplay();
  synchronizeLayoutModeDisplay();
  observeDvcKeyPath(ZCKTextSelectionPath + QStringLiteral("selectedFontFamily"), [this] { synchronizeFontDisplay(); });
  observeDvcKeyPath(selectionKey(StyleLetteringLayoutMode), [this] { synchronizeLayoutModeDisplay(); });
}

void ZCKLetteringInspectorViewController::changeLayout(Object* sender) {
  auto* control = dynamic_cast<SegmentedControl*>(sender);
  if (!control || !dvc()) return;
  // The segment index is passed on as the mode without translation: 0 for Shape, 1 for Path.
  // Reordering the segments would change what a click means.
  const int mode = control->selectedSegment();
  for (Element* e : dvc()->selectedElements())
    if (auto* lettering = dynamic_cast<Lettering*>(e)) lettering->changeLayoutMode(mode);
  setUndoActionName(localized("Layout"));
}

void ZCKLetteringInspectorViewController::synchronizeLayoutModeDisplay() {
  // Testing m_layoutMode covers the label too, since buildControls sets both in one run.
  if (!dvc() || !m_layoutMode) return;
  const Value mode = dvc()->valueForKeyPath(selectionKey(StyleLetteringLayoutMode));
  // When the selection gives no number for the mode, the segment and the label keep what they last
  // showed.
  if (!mode.isNumber()) return;
  m_layoutMode->setSelectedSegment(mode.toInt());
  m_skewLabel->setStringValue(mode.toInt() == 0 ? localized("Skew") : localized("Shear"));
}

}  // namespace vg
