/*
 * Makes a column of sections and stacks its visible views by their current heights; a hidden one
 * takes no room.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ZCKInspectorStackView.h"

namespace vg {

VG_DEFINE_CLASS(ZCKInspectorStackView)

Ref<ZCKInspectorStackView> ZCKInspectorStackView::create(const Rect& frame) {
  auto stack = make<ZCKInspectorStackView>();
  stack->initWithFrame(frame);
  stack->setSpacing(6);
  return stack;
}

void ZCKInspectorStackView::layoutFromTop() {
  double top = edgeInset();
  for (const Ref<View>& v : arrangedSubviews()) {
    if (v->isHidden()) continue;
    const Size s = v->frame().size;
    // With an inset of 10 and a spacing of 6, views 40 and 20 high start at 10 and 56.
    v->setFrame(makeRect(edgeInset(), top, s.width, s.height));
    top += s.height + spacing();
  }
}

}  // namespace vg
