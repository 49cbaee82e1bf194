/*
 * Answers each query by asking GraphicsContext afresh, so the result follows whichever context is
 * current at the call.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGraphicsContextQueries.h"

namespace vg {

GraphicsContext* ZVGetCurrentGraphicsContext() { return GraphicsContext::current(); }

bool ZVCurrentContextIsDrawingToScreen() {
  GraphicsContext* context = GraphicsContext::current();
  return context && context->isDrawingToScreen();
}

}  // namespace vg
