// Face and people detection (OpenCV's Haar cascades, HOG people detector and GrabCut), in
// a module of its own loaded on first use: OpenCV and what it pulls in cost more at launch
// than the rest of the program's libraries. Engine-internal: include only from .cpp files.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vg {

// A straight 8-bit BGR picture, rows top first.
struct BGRPicture {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // width * height * 3
};

struct FoundFace {
  // In the upright picture, as fractions of its size, origin at the top left.
  double x = 0, y = 0, width = 0, height = 0;
  // Mean colour of the middle of the face, 0 to 1.
  float red = 0, green = 0, blue = 0;
};

struct FoundPeople {
  int width = 0, height = 0;
  std::vector<uint8_t> person;  // non-zero where a person is; rows top first
  std::string error;  // when refining the mask failed (the mask is then the rough one)
};

// The detectors read their cascades from `cascadeFolder` (a fixed folder of the system);
// a cascade that is missing or unreadable is left out. Safe to call from several threads.
class ObjectDetectors {
 public:
  virtual ~ObjectDetectors() = default;
  // The faces of the picture reduced to at most `maximumSide` pixels a side and turned
  // upright by the EXIF orientation (1 to 8; anything else is taken as 1).
  virtual std::vector<FoundFace> detectFaces(const BGRPicture& picture, int maximumSide, int64_t orientation,
                                             const std::string& cascadeFolder) = 0;
  // The mask of the people in the picture reduced to at most `maximumSide` pixels a side.
  virtual FoundPeople detectPeople(const BGRPicture& picture, int maximumSide, const std::string& cascadeFolder) = 0;
};

// The module's detectors, loaded once; none, with a log line, when the module cannot be
// found or loaded. Safe to call from several threads.
ObjectDetectors* objectDetectors();

}  // namespace vg

// The module's one entry point.
extern "C" vg::ObjectDetectors* vgObjectDetectors();
