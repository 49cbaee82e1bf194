/*
 * Finds people in a picture through the separately loaded detectors and returns a mask at
 * detection size. The picture is converted before the detectors are checked, because the fallback
 * needs its size: without detectors the result is an all-zero mask, not an absent one.
 */
#include "Platform/Imaging/PeopleDetection.h"

#include <algorithm>
#include <cmath>

#include "Platform/Foundation/UnifiedLog.h"
#include "Platform/Imaging/DetectionSupport.h"

namespace vg {

namespace {

// Allocated once and never destroyed, so it can still be used while the program exits.
const UnifiedLog& imagingLog() {
  static const UnifiedLog* log = new UnifiedLog(QStringLiteral("com.zevrant.platform"), QStringLiteral("imaging"));
  return *log;
}

}  // namespace

std::optional<PeopleMask> detectPeople(const PixelBuffer& picture) {
  if (picture.rect().isEmpty()) return std::nullopt;
  ObjectDetectors* detectors = objectDetectors();
  const BGRPicture full = detectionPicture(picture);
  if (!detectors) {
    // No detector: nobody found, at the size a detection looks at.
    const double scale = std::min(1.0, 640.0 / std::max(full.width, full.height));
    // A 1920 x 1080 picture gives 640 x 360; smaller pictures keep their size. The floor of 1
    // keeps very thin pictures from rounding to nothing.
    PeopleMask none;
    none.width = std::max(1, int(std::lround(full.width * scale)));
    none.height = std::max(1, int(std::lround(full.height * scale)));
    none.person.assign(size_t(none.width) * size_t(none.height), 0);
    return none;
  }
  static const std::string folder = haarCascadeFolder(
      {"haarcascade_fullbody.xml", "haarcascade_upperbody.xml", "haarcascade_frontalface_default.xml"});
  FoundPeople found = detectors->detectPeople(full, 640, folder);
  // Just logged: the mask that came with the error is still returned.
  if (!found.error.empty()) imagingLog().write(LogType::Error, QStringLiteral("GrabCut failed: ") + QString::fromStdString(found.error));
  PeopleMask out;
  out.width = found.width;
  out.height = found.height;
  out.person = std::move(found.person);
  return out;
}

}  // namespace vg
