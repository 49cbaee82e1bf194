/*
 * Prepares the detectors' two inputs: the cascade folder, with a log line for missing files, and a
 * picture repacked from float RGBA into bytes.
 */
#include "Platform/Imaging/DetectionSupport.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

#include "Platform/Foundation/UnifiedLog.h"

namespace vg {

namespace {
const char* const kHaarCascadeFolder = "/usr/share/opencv4/haarcascades/";

// Never deleted, so the log stays usable while other statics are destroyed at exit.
const UnifiedLog& cascadeLog() {
  static const UnifiedLog* log = new UnifiedLog(QStringLiteral("com.zevrant.platform"), QStringLiteral("imaging"));
  return *log;
}
}  // namespace

std::string haarCascadeFolder(std::initializer_list<const char*> files) {
  // A missing file is only logged; the folder is answered either way.
  for (const char* file : files)
    if (!QFileInfo::exists(QLatin1String(kHaarCascadeFolder) + QLatin1String(file)))
      cascadeLog().write(LogType::Info, QStringLiteral("No cascade %1; detection goes on without it").arg(QLatin1String(file)));
  return kHaarCascadeFolder;
}

BGRPicture detectionPicture(const PixelBuffer& picture) {
  const PixelRect& r = picture.rect();
  BGRPicture out;
  if (r.isEmpty()) return out;
  out.width = r.width;
  out.height = r.height;
  out.pixels.resize(size_t(r.width) * size_t(r.height) * 3);
  std::vector<float> row(size_t(r.width) * 4);
  for (int line = 0; line < r.height; ++line) {
    picture.readRGBARow(r.x, r.maxY() - 1 - line, r.width, row.data());
    const float* p = row.data();
    uint8_t* d = out.pixels.data() + size_t(line) * size_t(r.width) * 3;
    for (int x = 0; x < r.width; ++x, p += 4, d += 3) {
      // A fully clear pixel has no colour to recover and becomes black instead of dividing by
      // zero.
      const float inv = p[3] > 0 ? 1.0f / p[3] : 0.0f;
      for (int c = 0; c < 3; ++c) d[2 - c] = uint8_t(std::clamp(std::lrint(p[c] * inv * 255.0f + 0.5f), 0L, 255L));
    }
  }
  return out;
}

}  // namespace vg
