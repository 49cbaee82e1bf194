// What the detectors share on this side of the detection module (engine-internal: include
// only from .cpp files): the cascades' folder and the picture they look at.
#pragma once
#include "Platform/Imaging/ObjectDetectors.h"
#include "Platform/Imaging/PixelBuffer.h"

namespace vg {

// The cascades of Debian's opencv-data package, at its fixed place; each file named that
// is missing gets a log line.
std::string haarCascadeFolder(std::initializer_list<const char*> files);

// The picture (premultiplied RGBA, y up) as straight 8-bit BGR, rows top first; empty
// for an empty picture.
BGRPicture detectionPicture(const PixelBuffer& picture);

}  // namespace vg
