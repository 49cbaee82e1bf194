// The graphics kit's vocabulary for keyed points, sizes and rectangles in XML archives:
// "zv:point" (x, y), "zv:size" (w, h) and "zv:rect" (x, y, w, h) under the key element.
#pragma once

namespace vg {

// Installs the geometry coders in the XML archiver and unarchiver; idempotent.
void registerZVGeometryXMLCoding();

}  // namespace vg
