/*
 * Paints the badge in three fills, the triangle first and then the bar and the dot over it.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Templates/WarningBadge.h"

#include <cmath>

#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/GraphicsContext.h"

namespace vg {

void drawWarningBadge(GraphicsContext& g, Point origin, double side) {
  const double x = origin.x, y = origin.y, s = side;
  g.beginPath();
  g.moveToPoint({x + s / 2, y});
  g.addLineToPoint({x + s, y + s});
  g.addLineToPoint({x, y + s});
  g.closePath();
  g.setFillColor(RGBAColor{1.0, 0.8, 0.0, 1.0});
  g.fillPath();
  g.setFillColor(RGBAColor{0.1, 0.1, 0.1, 1.0});
  // With a side of 50 the bar runs from 15 to 33 and the dot from 38 to 42 below the top, both
  // centred on 25.
  g.fillRect(makeRect(x + s / 2 - 2, y + std::round(s * 0.3), 4, std::round(s * 0.36)));
  g.fillRect(makeRect(x + s / 2 - 2, y + std::round(s * 0.76), 4, 4));
}

}  // namespace vg
