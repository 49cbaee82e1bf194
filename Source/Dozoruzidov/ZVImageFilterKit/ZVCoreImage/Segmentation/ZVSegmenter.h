// What the segmentation filters ask of a model: a class number per pixel for a picture,
// at the model's resolution, the picture fitted into it and centred (scale-fit) with
// class 0 around it. No learned model can be shipped here, so the default segmenter is
// classical: people found by OpenCV's HOG people detector and body and face cascades,
// refined with GrabCut, as class 15 ("person") on class 0 ("background").
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "Platform/Imaging/PixelBuffer.h"

namespace vg {

struct ZVSegmentationMap {
  int width = 0, height = 0;
  std::vector<int32_t> classes;  // rows top first
  int32_t at(int x, int y) const { return classes[size_t(y) * size_t(width) + size_t(x)]; }
};

class ZVSegmenter {
 public:
  virtual ~ZVSegmenter() = default;
  // The class map of the picture (premultiplied RGBA, y up); none when it cannot tell.
  virtual std::optional<ZVSegmentationMap> segment(const PixelBuffer& picture) = 0;
};

inline constexpr int32_t ZVSegmentationPersonClass = 15;
inline constexpr int ZVSegmentationMapSide = 513;

// The classical segmenter (people and background).
std::shared_ptr<ZVSegmenter> ZVClassicalSegmenter();
// The segmenter the filters use: the classical one unless replaced (tests give a fake
// with a known class map; none restores the default).
std::shared_ptr<ZVSegmenter> ZVCurrentSegmenter();
void ZVSetSegmenter(std::shared_ptr<ZVSegmenter> segmenter);

}  // namespace vg
