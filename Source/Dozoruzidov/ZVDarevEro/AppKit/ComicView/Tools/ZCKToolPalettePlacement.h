#pragma once

namespace vg {

class Window;
class ZVScrollView;

// Puts a tool's palette centred over the canvas, straddling its top edge.
void placeToolPaletteOverCanvas(Window& palette, ZVScrollView& scroll, const Window& documentWindow);

}  // namespace vg
