/*
 * Carries out menu commands on the element editor that owns the extension. Smoothing and
 * sharpening change a mutable copy of the reshaping path and hand it back to the editor, while
 * starting or ending a reshape switches affordances found by tag. Without an editor the commands
 * do nothing.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKEditorReshapeExtension.h"

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKElementEditor.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Contour.h"
#include "Dozoruzidov/ZVDarevEro/Model/Lettering/Lettering.h"
#include "Dozoruzidov/ZVDarevEro/Model/Path.h"

namespace vg {

VG_DEFINE_CLASS(ZCKEditorReshapeExtension)

ZCKElementEditor* ZCKEditorReshapeExtension::editor() const { return dynamic_cast<ZCKElementEditor*>(operatorObject()); }

void ZCKEditorReshapeExtension::replacePath(bool smooth) {
  ZCKElementEditor* e = editor();
  Ref<Path> path = e ? e->reshapingPath() : nullptr;
  if (!path) return;
  Ref<MutablePath> changed = path->mutableCopyPath();
  if (smooth)
    changed->smooth();
  else
    changed->sharpen();
  e->replaceReshapingPath(changed.get());
  e->setNeedsDisplay();
}

void ZCKEditorReshapeExtension::smoothPath(Object*) { replacePath(true); }
void ZCKEditorReshapeExtension::sharpenPath(Object*) { replacePath(false); }

void ZCKEditorReshapeExtension::setReshaping(bool reshaping) {
  ZCKElementEditor* e = editor();
  if (!e) return;
  e->setNeedsDisplay();
  // The contour is made editable before its node handles are enabled. Ending a reshape leaves the
  // contour as it is.
  if (reshaping)
    if (auto* contour = dynamic_cast<Contour*>(e->element())) contour->makeContourEditable();
  if (ZCKOperatorAffordance* a = e->affordanceWithTag(ZCKEditorReshapeAffordanceTag)) a->setEnabled(reshaping);
  // Resize and rotation take the opposite state to reshaping, so they don't compete with the node
  // handles for a press. A tag with no affordance is skipped.
  for (int64_t tag : {ZCKOperatorResizeAffordanceTag, ZCKEditorRotationAffordanceTag})
    if (ZCKOperatorAffordance* a = e->affordanceWithTag(tag)) a->setEnabled(!reshaping);
  e->setNeedsDisplay();
}

void ZCKEditorReshapeExtension::startReshape(Object*) { setReshaping(true); }
void ZCKEditorReshapeExtension::endReshape(Object*) { setReshaping(false); }

bool ZCKEditorReshapeExtension::canPerformAction(const QString& action, Object*) const {
  if (action == QLatin1String("smoothPath:") || action == QLatin1String("sharpenPath:")) {
    ZCKElementEditor* e = editor();
    // Only a lettering refuses these two actions.
    return !(e && dynamic_cast<Lettering*>(e->element()));
  }
  return action == QLatin1String("startReshape:") || action == QLatin1String("endReshape:");
}

}  // namespace vg
