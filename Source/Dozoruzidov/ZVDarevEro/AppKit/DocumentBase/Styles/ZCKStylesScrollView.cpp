/*
 * Ignores wheel events and slides the strip by program only: scrollToXPosition records start,
 * target and time, and animationStep schedules itself again until the time is up.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Styles/ZCKStylesScrollView.h"

#include <algorithm>

#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Views/ClipView.h"

namespace vg {

VG_DEFINE_CLASS(ZCKStylesScrollView)

Ref<ZCKStylesScrollView> ZCKStylesScrollView::create(const Rect& frame) {
  auto view = make<ZCKStylesScrollView>();
  view->initWithFrame(frame);
  view->setHasHorizontalScroller(false);
  view->setHasVerticalScroller(false);
  return view;
}

void ZCKStylesScrollView::scrollWheel(Event&) {}

// Eased steps, one every 20 ms, ending exactly at x.
void ZCKStylesScrollView::scrollToXPosition(double x) {
  ClipView* clip = contentView();
  if (!clip) return;
  // Cancels the pending step so two chains never compete; the new slide starts from wherever the
  // old one had got to.
  if (m_animation) RunLoop::cancelPerform(m_animation);
  m_animation = 0;
  m_from = clip->bounds().origin.x;
  m_to = x;
  m_start = std::chrono::steady_clock::now();
  animationStep();
}

void ZCKStylesScrollView::animationStep() {
  ClipView* clip = contentView();
  if (!clip) return;
  const double t = std::min(1.0, std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count() / AnimationSeconds);
  // Progress follows the clock, so late steps catch up. After 0.125 s t is 0.25 and the eased
  // value 0.15625: a slide from 0 to 200 stands at 31.25.
  const double eased = t * t * (3 - 2 * t);
  clip->scrollToPoint({m_from + (m_to - m_from) * eased, clip->bounds().origin.y});
  if (t >= 1) {
    m_animation = 0;
    return;
  }
  WeakRef<ZCKStylesScrollView> weak(this);
  m_animation = RunLoop::performAfterDelay(0.02, [weak] {
    if (Ref<ZCKStylesScrollView> self = weak.lock()) self->animationStep();
  });
}

}  // namespace vg
