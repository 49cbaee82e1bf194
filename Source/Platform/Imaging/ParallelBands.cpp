#include "Platform/Imaging/ParallelBands.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>

namespace vg {

void forEachBand(const PixelRect& rect, const std::function<void(const PixelRect& band)>& body, bool splitColumns,
                 int minimumSize) {
  if (rect.isEmpty()) return;
  const int64_t rowPixels = splitColumns ? rect.height : rect.width;
  // Bands of roughly 32K pixels keep scheduling cheap and caches warm. A range is halved
  // while it is longer than the grain, so bands come out between half the grain and it,
  // and the same bands every time, however the threads share them: a kernel whose last
  // bits depend on where its bands start still gives the same pixels at each render.
  const int grain = std::max(int(std::max<int64_t>(1, 32768 / std::max<int64_t>(1, rowPixels))),
                             2 * std::max(minimumSize, 1) - 1);
  const int begin = splitColumns ? rect.x : rect.y;
  const int end = splitColumns ? rect.maxX() : rect.maxY();
  tbb::parallel_for(tbb::blocked_range<int>(begin, end, grain), [&](const tbb::blocked_range<int>& r) {
    PixelRect band = rect;
    if (splitColumns) {
      band.x = r.begin();
      band.width = r.end() - r.begin();
    } else {
      band.y = r.begin();
      band.height = r.end() - r.begin();
    }
    body(band);
  }, tbb::simple_partitioner());
}

void forEachIndex(int count, const std::function<void(int begin, int end)>& body) {
  if (count <= 0) return;
  tbb::parallel_for(tbb::blocked_range<int>(0, count),
                    [&](const tbb::blocked_range<int>& r) { body(r.begin(), r.end()); });
}

}  // namespace vg
