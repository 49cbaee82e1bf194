#include "Platform/Imaging/PeopleDetection.h"

#include <mutex>
#include <opencv2/imgproc.hpp>

#include "Platform/Foundation/UnifiedLog.h"
#include "Platform/Imaging/DetectionSupport.h"

namespace vg {

namespace {

const UnifiedLog& imagingLog() {
  static const UnifiedLog* log = new UnifiedLog(QStringLiteral("com.zevrant.platform"), QStringLiteral("imaging"));
  return *log;
}

class Detectors {
 public:
  // 255 where a person is, 0 elsewhere.
  cv::Mat personMask(const cv::Mat& image) {
    std::vector<cv::Rect> bodies, faces;
    {
      std::scoped_lock lock(m_mutex);
      load();
      if (m_hog) bodies = m_hog->detect(image);
      cv::Mat grey;
      cv::cvtColor(image, grey, cv::COLOR_BGR2GRAY);
      cv::equalizeHist(grey, grey);
      for (HaarCascade* c : {m_fullBody.get(), m_upperBody.get()}) {
        if (!c) continue;
        const std::vector<cv::Rect> found = c->detect(grey, 1.1, 3, 24);
        bodies.insert(bodies.end(), found.begin(), found.end());
      }
      if (m_face) faces = m_face->detect(grey, 1.1, 4, 20);
    }
    const cv::Rect all(0, 0, image.cols, image.rows);
    // A face stands for the head and shoulders below it.
    for (const cv::Rect& f : faces) bodies.push_back(cv::Rect(f.x - f.width, f.y - f.height / 2, f.width * 3, f.height * 7) & all);
    cv::Mat mask(image.size(), CV_8UC1, cv::Scalar(cv::GC_BGD));
    if (bodies.empty()) return cv::Mat::zeros(image.size(), CV_8UC1);
    for (const cv::Rect& b : bodies) mask(b & all).setTo(cv::GC_PR_FGD);
    for (const cv::Rect& f : faces) mask(f & all).setTo(cv::GC_FGD);
    cv::Mat background, foreground;
    try {
      cv::grabCut(image, mask, cv::Rect(), background, foreground, 3, cv::GC_INIT_WITH_MASK);
    } catch (const cv::Exception& e) {
      imagingLog().write(LogType::Error, QStringLiteral("GrabCut failed: ") + QString::fromUtf8(e.what()));
    }
    return (mask == cv::GC_FGD) | (mask == cv::GC_PR_FGD);
  }

 private:
  void load() {
    if (m_loaded) return;
    m_loaded = true;
    if (ObjectDetectors* detectors = objectDetectors()) m_hog = detectors->peopleDetector();
    m_fullBody = loadHaarCascade("haarcascade_fullbody.xml");
    m_upperBody = loadHaarCascade("haarcascade_upperbody.xml");
    m_face = loadHaarCascade("haarcascade_frontalface_default.xml");
  }

  std::mutex m_mutex;
  bool m_loaded = false;
  std::unique_ptr<HOGPeopleDetector> m_hog;
  std::unique_ptr<HaarCascade> m_fullBody, m_upperBody, m_face;
};

}  // namespace

std::optional<PeopleMask> detectPeople(const PixelBuffer& picture) {
  // Detection at most 640 pixels a side, rows top first, 8-bit BGR.
  const cv::Mat small = detectionPicture(picture, 640);
  if (small.empty()) return std::nullopt;
  static Detectors detectors;
  const cv::Mat mask = detectors.personMask(small);
  PeopleMask out;
  out.width = mask.cols;
  out.height = mask.rows;
  out.person.resize(size_t(mask.cols) * size_t(mask.rows));
  for (int y = 0; y < mask.rows; ++y) std::copy_n(mask.ptr<uint8_t>(y), mask.cols, out.person.data() + size_t(y) * size_t(mask.cols));
  return out;
}

}  // namespace vg
