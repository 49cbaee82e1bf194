/*
 * Runs the face detector on a converted copy of the picture and repacks what it finds as
 * DetectedFace values, passing the orientation on unchanged.
 */
#include "Platform/Imaging/FaceDetection.h"

#include "Platform/Imaging/DetectionSupport.h"

namespace vg {

std::vector<DetectedFace> detectFaces(const PixelBuffer& picture, int64_t orientation) {
  ObjectDetectors* detectors = objectDetectors();
  if (!detectors || picture.rect().isEmpty()) return {};
  // Initialised once, even with several threads calling, so this function logs a missing cascade a
  // single time.
  static const std::string folder = haarCascadeFolder({"haarcascade_frontalface_default.xml"});
  std::vector<DetectedFace> faces;
  for (const FoundFace& found : detectors->detectFaces(detectionPicture(picture), 640, orientation, folder)) {
    DetectedFace face;
    face.bounds = makeRect(found.x, found.y, found.width, found.height);
    face.red = found.red, face.green = found.green, face.blue = found.blue;
    faces.push_back(face);
  }
  return faces;
}

}  // namespace vg
