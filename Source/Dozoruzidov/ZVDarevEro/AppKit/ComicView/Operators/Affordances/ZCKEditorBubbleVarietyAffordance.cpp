/*
 * Resolves the bubble behind the operator's element, which may be the bubble itself or a balloon
 * around it, and reports a one by one rectangle at the editor's centre; both go through editor(),
 * which is null when the operator is no element editor.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKEditorBubbleVarietyAffordance.h"

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKTailHandleGeometry.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKElementEditor.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Balloon.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Bubble.h"

namespace vg {

VG_DEFINE_CLASS(ZCKEditorBubbleVarietyAffordance)

ZCKElementEditor* ZCKEditorBubbleVarietyAffordance::editor() const {
  return dynamic_cast<ZCKElementEditor*>(operatorObject());
}

Bubble* ZCKEditorBubbleVarietyAffordance::bubble() const {
  ZCKElementEditor* e = editor();
  Element* element = e ? e->element() : nullptr;
  // The direct cast comes first; a balloon answers with its primary bubble, and other elements
  // give null.
  if (auto* b = dynamic_cast<Bubble*>(element)) return b;
  auto* balloon = dynamic_cast<Balloon*>(element);
  return balloon ? balloon->primaryBubble() : nullptr;
}

Rect ZCKEditorBubbleVarietyAffordance::extent() const {
  ZCKElementEditor* e = editor();
  return ZCKHandleRectCenteredAt(e ? e->center() : Point{0, 0}, {1, 1});
}

}  // namespace vg
