#include "Platform/Imaging/PeopleDetection.h"

#include <QFileInfo>
#include <mutex>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include "Platform/Foundation/UnifiedLog.h"

namespace vg {

namespace {

const UnifiedLog& imagingLog() {
  static const UnifiedLog* log = new UnifiedLog(QStringLiteral("com.zevrant.platform"), QStringLiteral("imaging"));
  return *log;
}

// The cascades of Debian's opencv-data package, at its fixed place.
const char* const kCascadeFolder = "/usr/share/opencv4/haarcascades/";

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
    auto load = [](cv::CascadeClassifier& c, const char* file) {
      const std::string path = std::string(kCascadeFolder) + file;
      if (!QFileInfo::exists(QString::fromStdString(path)) || !c.load(path))
        imagingLog().write(LogType::Info, QStringLiteral("No cascade %1; people are found without it").arg(QLatin1String(file)));
    };
    load(m_fullBody, "haarcascade_fullbody.xml");
    load(m_upperBody, "haarcascade_upperbody.xml");
    load(m_face, "haarcascade_frontalface_default.xml");
  }

  std::mutex m_mutex;
  bool m_loaded = false;
  cv::HOGDescriptor m_hog;
  cv::CascadeClassifier m_fullBody, m_upperBody, m_face;
};

}  // namespace

std::optional<PeopleMask> detectPeople(const PixelBuffer& picture) {
  const PixelRect& r = picture.rect();
  if (r.isEmpty()) return std::nullopt;
  // Detection at most 640 pixels a side, rows top first, 8-bit BGR.
  const double scale = std::min(1.0, 640.0 / std::max(r.width, r.height));
  cv::Mat full(r.height, r.width, CV_8UC3);
  for (int row = 0; row < r.height; ++row) {
    const float* p = picture.row(r.maxY() - 1 - row);
    auto* d = full.ptr<uint8_t>(row);
    for (int x = 0; x < r.width; ++x, p += 4, d += 3) {
      const float inv = p[3] > 0 ? 1.0f / p[3] : 0.0f;
      for (int c = 0; c < 3; ++c) d[2 - c] = cv::saturate_cast<uint8_t>(p[c] * inv * 255.0f + 0.5f);
    }
  }
  cv::Mat small;
  cv::resize(full, small, cv::Size(), scale, scale, cv::INTER_AREA);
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
