// What the colour and gradient swatch views share: the grid on whole points, the chosen
// cell's two-tone frame, and a press dragged over the cells.
#pragma once
#include <functional>

#include "Platform/Foundation/Geometry.h"

namespace vg {

class Event;

// Strokes the bounds and the lines between `columns` x `rows` cells into the current context.
void zvStrokeSwatchGrid(const Rect& bounds, double cellWidth, double cellHeight, int columns, int rows);
// One-point black and white frames drawn inside the cell.
void zvFrameSelectedSwatch(const Rect& cell);
// Hands the press and each drag to `each` until the button comes up.
void zvTrackSwatchPress(const Event& press, const std::function<void(const Event&)>& each);

}  // namespace vg
