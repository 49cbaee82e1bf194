// People found in a picture by OpenCV's HOG people detector and body and face cascades
// (Debian's opencv-data), refined with GrabCut: a mask of the detection-sized picture.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "Platform/Imaging/PixelBuffer.h"

namespace vg {

struct PeopleMask {
  int width = 0, height = 0;
  std::vector<uint8_t> person;  // non-zero where a person is; rows top first
};

// The mask of the picture (premultiplied RGBA, y up) scaled to at most 640 pixels a side;
// none for an empty picture. Safe to call from several threads.
std::optional<PeopleMask> detectPeople(const PixelBuffer& picture);

}  // namespace vg
