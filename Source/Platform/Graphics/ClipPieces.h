// A paint through a clip whose edges fall inside pixels: Cairo then composites every
// pixel through a coverage mask. Cut into the pixels wholly inside, painted through a
// clip on whole pixels (a plain composite), and the thin rim around them, the pixels
// come out the same, faster (a filter's samples may round a level apart, as they do
// under any other clip).
#pragma once
#include <cairo.h>

#include <functional>

namespace vg {

// Paints with `paint` (which sets no clip of its own) through the current clip and the
// device box `box` (x0, y0, x1, y1), in pieces of whole pixels.
void paintThroughBoxInPieces(cairo_t* cr, const double box[4], const std::function<void()>& paint);

}  // namespace vg
