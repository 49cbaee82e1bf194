// Faces found by OpenCV's frontal-face cascade (Debian's opencv-data) in a picture
// turned upright by its EXIF orientation.
#pragma once
#include <cstdint>
#include <vector>

#include "Platform/Foundation/Geometry.h"
#include "Platform/Imaging/PixelBuffer.h"

namespace vg {

struct DetectedFace {
  // In the upright picture, as fractions of its size, origin at the top left.
  Rect bounds;
  // Mean straight colour of the middle of the face.
  float red = 0, green = 0, blue = 0;
};

// The faces in the picture (premultiplied RGBA, y up) once turned upright by the EXIF
// orientation (1 to 8; anything else is taken as 1), looked at no larger than 640 pixels
// a side. None for an empty picture or when the cascade cannot be loaded. Safe to call
// from several threads.
std::vector<DetectedFace> detectFaces(const PixelBuffer& picture, int64_t orientation);

}  // namespace vg
