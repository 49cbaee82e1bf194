// OpenCV's Haar cascades and HOG people detector, in a module of their own loaded on
// first use: the detection libraries and what they pull in cost more at launch than
// the rest of the program's libraries. Engine-internal: include only from .cpp files.
#pragma once
#include <memory>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

namespace vg {

class HaarCascade {
 public:
  virtual ~HaarCascade() = default;
  // Objects at least `minimumSide` pixels a side in the 8-bit grey picture.
  virtual std::vector<cv::Rect> detect(const cv::Mat& grey, double scaleStep, int neighbours, int minimumSide) = 0;
};

class HOGPeopleDetector {
 public:
  virtual ~HOGPeopleDetector() = default;
  // Upright people in the 8-bit BGR picture.
  virtual std::vector<cv::Rect> detect(const cv::Mat& picture) = 0;
};

class ObjectDetectors {
 public:
  virtual ~ObjectDetectors() = default;
  // None when the file is missing or not a cascade.
  virtual std::unique_ptr<HaarCascade> loadCascade(const std::string& path) = 0;
  virtual std::unique_ptr<HOGPeopleDetector> peopleDetector() = 0;
};

// The module's detectors, loaded once; none, with a log line, when the module cannot be
// found or loaded. Safe to call from several threads.
ObjectDetectors* objectDetectors();

}  // namespace vg

// The module's one entry point.
extern "C" vg::ObjectDetectors* vgObjectDetectors();
