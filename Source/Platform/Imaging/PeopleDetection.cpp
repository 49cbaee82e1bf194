#include "Platform/Imaging/PeopleDetection.h"

#include <mutex>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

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
      std::vector<double> weights;
      m_hog.detectMultiScale(image, bodies, weights, 0, cv::Size(8, 8), cv::Size(16, 16), 1.05, 2);
      cv::Mat grey;
      cv::cvtColor(image, grey, cv::COLOR_BGR2GRAY);
      cv::equalizeHist(grey, grey);
      for (cv::CascadeClassifier* c : {&m_fullBody, &m_upperBody}) {
        std::vector<cv::Rect> found;
        if (!c->empty()) c->detectMultiScale(grey, found, 1.1, 3, 0, cv::Size(24, 24));
        bodies.insert(bodies.end(), found.begin(), found.end());
      }
      if (!m_face.empty()) m_face.detectMultiScale(grey, faces, 1.1, 4, 0, cv::Size(20, 20));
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
    m_hog.setSVMDetector(cv::HOGDescriptor::getDefaultPeopleDetector());
    loadHaarCascade(m_fullBody, "haarcascade_fullbody.xml");
    loadHaarCascade(m_upperBody, "haarcascade_upperbody.xml");
    loadHaarCascade(m_face, "haarcascade_frontalface_default.xml");
  }

  std::mutex m_mutex;
  bool m_loaded = false;
  cv::HOGDescriptor m_hog;
  cv::CascadeClassifier m_fullBody, m_upperBody, m_face;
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
