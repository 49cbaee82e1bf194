// What the OpenCV detectors share (engine-internal: include only from .cpp files): the
// Haar cascades of Debian's opencv-data, and the picture they look at.
#pragma once
#include <opencv2/core.hpp>
#include <opencv2/objdetect.hpp>

#include "Platform/Imaging/PixelBuffer.h"

namespace vg {

// Loads the named cascade file of the package into `classifier`; false, with a log line,
// when the file is missing or unreadable (the classifier stays empty).
bool loadHaarCascade(cv::CascadeClassifier& classifier, const char* file);

// The picture (premultiplied RGBA, y up) as straight 8-bit BGR, rows top first, reduced
// by area averaging to at most `maximumSide` pixels a side; empty for an empty picture.
cv::Mat detectionPicture(const PixelBuffer& picture, int maximumSide);

}  // namespace vg
