// The detection module: OpenCV's objdetect behind the program's detector interfaces.
#include <opencv2/objdetect.hpp>

#include "Platform/Imaging/ObjectDetectors.h"

namespace vg {
namespace {

class OpenCVHaarCascade final : public HaarCascade {
 public:
  bool load(const std::string& path) {
    try {
      return m_classifier.load(path) && !m_classifier.empty();
    } catch (const cv::Exception&) {
      return false;
    }
  }
  std::vector<cv::Rect> detect(const cv::Mat& grey, double scaleStep, int neighbours, int minimumSide) override {
    std::vector<cv::Rect> found;
    m_classifier.detectMultiScale(grey, found, scaleStep, neighbours, 0, cv::Size(minimumSide, minimumSide));
    return found;
  }

 private:
  cv::CascadeClassifier m_classifier;
};

class OpenCVPeopleDetector final : public HOGPeopleDetector {
 public:
  OpenCVPeopleDetector() { m_hog.setSVMDetector(cv::HOGDescriptor::getDefaultPeopleDetector()); }
  std::vector<cv::Rect> detect(const cv::Mat& picture) override {
    std::vector<cv::Rect> found;
    std::vector<double> weights;
    m_hog.detectMultiScale(picture, found, weights, 0, cv::Size(8, 8), cv::Size(16, 16), 1.05, 2);
    return found;
  }

 private:
  cv::HOGDescriptor m_hog;
};

class OpenCVObjectDetectors final : public ObjectDetectors {
 public:
  std::unique_ptr<HaarCascade> loadCascade(const std::string& path) override {
    auto cascade = std::make_unique<OpenCVHaarCascade>();
    if (!cascade->load(path)) return nullptr;
    return cascade;
  }
  std::unique_ptr<HOGPeopleDetector> peopleDetector() override { return std::make_unique<OpenCVPeopleDetector>(); }
};

}  // namespace
}  // namespace vg

extern "C" __attribute__((visibility("default"))) vg::ObjectDetectors* vgObjectDetectors() {
  static vg::OpenCVObjectDetectors detectors;
  return &detectors;
}
