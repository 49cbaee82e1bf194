#include <QFileInfo>
#include <mutex>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/Segmentation/ZVSegmenter.h"

namespace vg {

namespace {

// The cascades of Debian's opencv-data package, at its fixed place.
const char* const kCascadeFolder = "/usr/share/opencv4/haarcascades/";

class ClassicalSegmenter : public ZVSegmenter {
 public:
  std::optional<ZVSegmentationMap> segment(const PixelBuffer& picture) override {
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
    const cv::Mat mask = personMask(small);
    // Scale-fit into the map, centred, background around.
    ZVSegmentationMap map;
    map.width = map.height = ZVSegmentationMapSide;
    map.classes.assign(size_t(map.width) * size_t(map.height), 0);
    const double fit = std::min(double(map.width) / small.cols, double(map.height) / small.rows);
    const int w = std::max(1, int(std::lround(small.cols * fit))), h = std::max(1, int(std::lround(small.rows * fit)));
    cv::Mat fitted;
    cv::resize(mask, fitted, cv::Size(w, h), 0, 0, cv::INTER_NEAREST);
    const int x0 = (map.width - w) / 2, y0 = (map.height - h) / 2;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (fitted.at<uint8_t>(y, x)) map.classes[size_t(y + y0) * size_t(map.width) + size_t(x + x0)] = ZVSegmentationPersonClass;
    return map;
  }

 private:
  // 255 where a person is, 0 elsewhere.
  cv::Mat personMask(const cv::Mat& image) {
    std::vector<cv::Rect> bodies, faces;
    {
      std::scoped_lock lock(m_mutex);
      loadDetectors();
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
      ZVLOG(ZVLogLevelError, "GrabCut failed: %@", QString::fromUtf8(e.what()));
    }
    cv::Mat person = (mask == cv::GC_FGD) | (mask == cv::GC_PR_FGD);
    return person;
  }

  void loadDetectors() {
    if (m_loaded) return;
    m_loaded = true;
    m_hog.setSVMDetector(cv::HOGDescriptor::getDefaultPeopleDetector());
    auto load = [](cv::CascadeClassifier& c, const char* file) {
      const std::string path = std::string(kCascadeFolder) + file;
      if (!QFileInfo::exists(QString::fromStdString(path)) || !c.load(path))
        ZVLOG(ZVLogLevelInfo, "No cascade %@; people are found without it", QString::fromLatin1(file));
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

std::mutex gSegmenterLock;
std::shared_ptr<ZVSegmenter> gSegmenter;

}  // namespace

std::shared_ptr<ZVSegmenter> ZVClassicalSegmenter() {
  static const std::shared_ptr<ZVSegmenter> shared = std::make_shared<ClassicalSegmenter>();
  return shared;
}

std::shared_ptr<ZVSegmenter> ZVCurrentSegmenter() {
  std::scoped_lock lock(gSegmenterLock);
  return gSegmenter ? gSegmenter : ZVClassicalSegmenter();
}

void ZVSetSegmenter(std::shared_ptr<ZVSegmenter> segmenter) {
  std::scoped_lock lock(gSegmenterLock);
  gSegmenter = std::move(segmenter);
}

}  // namespace vg
