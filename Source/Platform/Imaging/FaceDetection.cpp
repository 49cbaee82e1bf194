#include "Platform/Imaging/FaceDetection.h"

#include <algorithm>
#include <mutex>
#include <opencv2/imgproc.hpp>

#include "Platform/Imaging/DetectionSupport.h"

namespace vg {

namespace {

// Rows top first: the stored picture turned as its EXIF orientation says it displays.
cv::Mat uprightPicture(const cv::Mat& stored, int64_t orientation) {
  cv::Mat out;
  switch (orientation) {
    case 2: cv::flip(stored, out, 1); break;
    case 3: cv::rotate(stored, out, cv::ROTATE_180); break;
    case 4: cv::flip(stored, out, 0); break;
    case 5: cv::transpose(stored, out); break;
    case 6: cv::rotate(stored, out, cv::ROTATE_90_CLOCKWISE); break;
    case 7: cv::transpose(stored, out), cv::flip(out, out, -1); break;
    case 8: cv::rotate(stored, out, cv::ROTATE_90_COUNTERCLOCKWISE); break;
    default: out = stored; break;
  }
  return out;
}

class FaceCascade {
 public:
  std::vector<cv::Rect> find(const cv::Mat& grey) {
    std::scoped_lock lock(m_mutex);
    if (!m_loaded) m_loaded = true, m_face = loadHaarCascade("haarcascade_frontalface_default.xml");
    if (!m_face) return {};
    // Faces of a tenth of the picture or more, confirmed by several neighbours, so
    // texture is not taken for a face.
    const int smallest = std::max(24, std::min(grey.cols, grey.rows) / 10);
    return m_face->detect(grey, 1.1, 6, smallest);
  }

 private:
  std::mutex m_mutex;
  bool m_loaded = false;
  std::unique_ptr<HaarCascade> m_face;
};

}  // namespace

std::vector<DetectedFace> detectFaces(const PixelBuffer& picture, int64_t orientation) {
  const cv::Mat stored = detectionPicture(picture, 640);
  if (stored.empty()) return {};
  const cv::Mat upright = uprightPicture(stored, orientation);
  cv::Mat grey;
  cv::cvtColor(upright, grey, cv::COLOR_BGR2GRAY);
  cv::equalizeHist(grey, grey);
  static FaceCascade cascade;
  std::vector<DetectedFace> faces;
  for (const cv::Rect& r : cascade.find(grey)) {
    // The middle of the box: cheeks, nose and forehead rather than hair and background.
    const cv::Rect middle = cv::Rect(r.x + r.width / 4, r.y + r.height / 4, r.width / 2, r.height / 2) &
                            cv::Rect(0, 0, upright.cols, upright.rows);
    if (middle.empty()) continue;
    const cv::Scalar mean = cv::mean(upright(middle));
    DetectedFace face;
    face.bounds = makeRect(double(r.x) / upright.cols, double(r.y) / upright.rows, double(r.width) / upright.cols,
                           double(r.height) / upright.rows);
    face.blue = float(mean[0] / 255.0), face.green = float(mean[1] / 255.0), face.red = float(mean[2] / 255.0);
    faces.push_back(face);
  }
  return faces;
}

}  // namespace vg
