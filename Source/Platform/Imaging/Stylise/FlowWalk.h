// Following a flow field's streamline from a point, one pixel a step both ways.
#pragma once
#include <cmath>

#include "Platform/Imaging/PixelBuffer.h"

namespace vg {

struct FlowVector {
  float x, y;
};

// The unit flow direction at a pixel ((0, 1) where the field has none).
FlowVector flowAt(const PixelBuffer* flow, int x, int y);

inline int nearest(float v) { return int(std::floor(v + 0.5f)); }

// Calls visit(x, y, step) at the start (step 0) and at each of `steps` positions
// forwards and backwards along the streamline; directions are kept consistent
// (a tangent pointing back is turned round).
template <class Visit>
void walkFlow(const PixelBuffer* flow, float x0, float y0, int steps, Visit&& visit) {
  visit(x0, y0, 0);
  const FlowVector start = flowAt(flow, nearest(x0), nearest(y0));
  for (int direction : {1, -1}) {
    float x = x0, y = y0, vx = start.x * float(direction), vy = start.y * float(direction);
    for (int s = 1; s <= steps; ++s) {
      x += vx, y += vy;
      visit(x, y, s);
      FlowVector t = flowAt(flow, nearest(x), nearest(y));
      if (t.x * vx + t.y * vy < 0) t.x = -t.x, t.y = -t.y;
      vx = t.x, vy = t.y;
    }
  }
}

}  // namespace vg
