// Pausing and resuming a timer by moving its fire date.
#pragma once
#include "Platform/Foundation/Timer.h"

namespace vg {

// Sets the fire date to the distant future: the timer stays valid but does not fire.
void pause(Timer& timer);
// Sets the fire date to now: the timer fires at the next turn of the run loop.
void resume(Timer& timer);

}  // namespace vg
