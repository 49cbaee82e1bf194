#include "Platform/Imaging/DetectionSupport.h"

#include <QFileInfo>
#include <algorithm>
#include <opencv2/imgproc.hpp>
#include <string>

#include "Platform/Foundation/UnifiedLog.h"

namespace vg {

namespace {
// The cascades of Debian's opencv-data package, at its fixed place.
const char* const kHaarCascadeFolder = "/usr/share/opencv4/haarcascades/";

const UnifiedLog& cascadeLog() {
  static const UnifiedLog* log = new UnifiedLog(QStringLiteral("com.zevrant.platform"), QStringLiteral("imaging"));
  return *log;
}
}  // namespace

std::unique_ptr<HaarCascade> loadHaarCascade(const char* file) {
  const std::string path = std::string(kHaarCascadeFolder) + file;
  ObjectDetectors* detectors = objectDetectors();
  std::unique_ptr<HaarCascade> cascade;
  if (detectors && QFileInfo::exists(QString::fromStdString(path))) cascade = detectors->loadCascade(path);
  if (!cascade)
    cascadeLog().write(LogType::Info, QStringLiteral("No cascade %1; detection goes on without it").arg(QLatin1String(file)));
  return cascade;
}

cv::Mat detectionPicture(const PixelBuffer& picture, int maximumSide) {
  const PixelRect& r = picture.rect();
  if (r.isEmpty()) return {};
  cv::Mat full(r.height, r.width, CV_8UC3);
  std::vector<float> row(size_t(r.width) * 4);
  for (int line = 0; line < r.height; ++line) {
    picture.readRGBARow(r.x, r.maxY() - 1 - line, r.width, row.data());
    const float* p = row.data();
    auto* d = full.ptr<uint8_t>(line);
    for (int x = 0; x < r.width; ++x, p += 4, d += 3) {
      const float inv = p[3] > 0 ? 1.0f / p[3] : 0.0f;
      for (int c = 0; c < 3; ++c) d[2 - c] = cv::saturate_cast<uint8_t>(p[c] * inv * 255.0f + 0.5f);
    }
  }
  const double scale = std::min(1.0, double(maximumSide) / std::max(r.width, r.height));
  if (scale >= 1.0) return full;
  cv::Mat small;
  cv::resize(full, small, cv::Size(), scale, scale, cv::INTER_AREA);
  return small;
}

}  // namespace vg
