// What the OpenCV detectors share (engine-internal: include only from .cpp files): the
// Haar cascades of Debian's opencv-data, and the picture they look at.
#pragma once
#include <memory>
#include <opencv2/core.hpp>

#include "Platform/Imaging/ObjectDetectors.h"
#include "Platform/Imaging/PixelBuffer.h"

namespace vg {

// The named cascade file of the package; none, with a log line, when the file is missing
// or unreadable or the detection module is not there.
std::unique_ptr<HaarCascade> loadHaarCascade(const char* file);

// The picture (premultiplied RGBA, y up) as straight 8-bit BGR, rows top first, reduced
// by area averaging to at most `maximumSide` pixels a side; empty for an empty picture.
cv::Mat detectionPicture(const PixelBuffer& picture, int maximumSide);

}  // namespace vg
