/*
 * Both functions change only the fire date; neither invalidates the timer.
 */
#include "Dozoruzidov/ZVFoundation/CSTimerExtensions.h"

namespace vg {

void pause(Timer& timer) { timer.setFireDate(Timer::distantFuture()); }

void resume(Timer& timer) { timer.setFireDate(Date::now()); }

}  // namespace vg
