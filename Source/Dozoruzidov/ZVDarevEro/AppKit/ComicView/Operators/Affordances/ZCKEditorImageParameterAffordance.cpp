/*
 * Casts the operator's element to an image, giving null when there is no element editor or the
 * element is of another type, and reports a one by one rectangle at the editor's centre, or at the
 * origin without an editor.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKEditorImageParameterAffordance.h"

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKTailHandleGeometry.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKElementEditor.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"

namespace vg {

VG_DEFINE_CLASS(ZCKEditorImageParameterAffordance)

ZCKElementEditor* ZCKEditorImageParameterAffordance::editor() const {
  return dynamic_cast<ZCKElementEditor*>(operatorObject());
}

Image* ZCKEditorImageParameterAffordance::image() const {
  ZCKElementEditor* e = editor();
  return e ? dynamic_cast<Image*>(e->element()) : nullptr;
}

Rect ZCKEditorImageParameterAffordance::extent() const {
  ZCKElementEditor* e = editor();
  return ZCKHandleRectCenteredAt(e ? e->center() : Point{0, 0}, {1, 1});
}

}  // namespace vg
