// Large paints onto a bitmap, a band of rows at a time on the worker threads: each band
// draws through a Cairo context of its own over the same pixels, so that one paint of
// a frame-sized area is not left to a single core.
#pragma once
#include <functional>

#include <cairo.h>

namespace vg {

// A box of device space: x0, y0, x1, y1.
using DeviceClipBox = double[4];

// Below this many device pixels a paint stays on the calling thread.
constexpr double MinPixelsToPaintInBands = 256.0 * 1024;

// The extent of Cairo's clip of `cr` in device space: x0, y0, x1, y1.
void deviceClipExtents(cairo_t* cr, double extents[4]);
// Whether Cairo's own clip of `cr` lets through all that the box `clip` does on its
// target of `width` by `height` pixels: a clip set on the Cairo context directly, which
// the caller's box does not know, would not.
bool clipTakesInBox(cairo_t* cr, const double clip[4], int width, int height);

// Paints with `paint` what `cr` would paint with `op`, in bands of rows, when its
// target is a bitmap of 32-bit pixels, Cairo's clip is no smaller than `clip` (the box
// the caller keeps, which must be the whole clip), `op` leaves alone what it does not
// paint on, and the area `extent` (device box, all that is painted on) leaves of the
// clip is large. `paint` gets a context in the target's device space with `op`,
// clipped to `clip` and to its band; it sets the source and the path from no Cairo
// object shared with another band. False, with nothing drawn, when the paint is better
// left whole.
bool paintInDeviceBands(cairo_t* cr, cairo_operator_t op, const DeviceClipBox& clip, const DeviceClipBox& extent,
                        const std::function<void(cairo_t*)>& paint);

}  // namespace vg
