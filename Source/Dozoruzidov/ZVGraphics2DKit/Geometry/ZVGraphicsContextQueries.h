// Queries of the calling thread's current drawing context, which every drawing
// operation of the path kit draws into.
#pragma once
#include "Platform/Graphics/GraphicsContext.h"

namespace vg {

// The current drawing context; none when there is none.
GraphicsContext* ZVGetCurrentGraphicsContext();
// Whether the current context draws to the screen (not a bitmap, printer or PDF);
// NO when there is no current context.
bool ZVCurrentContextIsDrawingToScreen();

}  // namespace vg
