/*
 * Turns the people mask of detectPeople into a square class map and keeps the segmenter that
 * callers fetch. The classical instance is built on first use and shared, while a replacement is
 * stored and read under one lock, so a caller that already holds a pointer keeps its segmenter
 * alive through a swap.
 */
#include <cmath>
#include <mutex>

#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/Segmentation/ZVSegmenter.h"
#include "Platform/Imaging/PeopleDetection.h"

namespace vg {

namespace {

class ClassicalSegmenter : public ZVSegmenter {
 public:
  std::optional<ZVSegmentationMap> segment(const PixelBuffer& picture) override {
    std::optional<PeopleMask> mask = detectPeople(picture);
    if (!mask) return std::nullopt;
    // Scale-fit into the map, centred, background around; nearest sampling.
    ZVSegmentationMap map;
    map.width = map.height = ZVSegmentationMapSide;
    map.classes.assign(size_t(map.width) * size_t(map.height), 0);
    // The smaller ratio keeps the whole mask inside the map. A 1026 x 513 mask gives fit 0.5, so w
    // = 513, h = 257 (256.5 rounded up) and y0 = 128, leaving background rows above and below.
    const double fit = std::min(double(map.width) / mask->width, double(map.height) / mask->height);
    const int w = std::max(1, int(std::lround(mask->width * fit))), h = std::max(1, int(std::lround(mask->height * fit)));
    const int x0 = (map.width - w) / 2, y0 = (map.height - h) / 2;
    for (int y = 0; y < h; ++y) {
      const int sy = std::min(mask->height - 1, int(y * double(mask->height) / h));
      for (int x = 0; x < w; ++x) {
        const int sx = std::min(mask->width - 1, int(x * double(mask->width) / w));
        if (mask->person[size_t(sy) * size_t(mask->width) + size_t(sx)])
          map.classes[size_t(y + y0) * size_t(map.width) + size_t(x + x0)] = ZVSegmentationPersonClass;
      }
    }
    return map;
  }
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
