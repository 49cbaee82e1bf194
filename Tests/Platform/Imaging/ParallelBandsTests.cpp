// Bands cover their rect once, hold at least the rows or columns asked for, and are the
// same bands however many threads share them.
#include <gtest/gtest.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "Platform/Imaging/ParallelBands.h"

namespace vg {
namespace {

// Gathers the bands, puts them in order and walks along the split axis, where each must begin
// exactly where the last one ended.
TEST(ParallelBands, CoverTheRectOnceWithBandsOfTheLeastSizeAsked) {
  struct Case {
    PixelRect rect;
    bool splitColumns;
    int minimumSize;
  };
  // The last two cases are short: 10 rows can't fill one band of 16, and 47 rows are one too few
  // for three.
  for (const Case& c : {Case{{-3, 7, 4000, 3000}, false, 16}, Case{{0, 0, 4000, 3000}, false, 1},
                        Case{{5, -2, 900, 700}, true, 16}, Case{{0, 0, 4000, 10}, false, 16},
                        Case{{0, 0, 4000, 47}, false, 16}}) {
    // The callback may run on several threads at once, and bands arrive in no fixed order, hence
    // the lock here and the sort below.
    std::mutex mutex;
    std::vector<PixelRect> bands;
    forEachBand(c.rect, [&](const PixelRect& band) { std::lock_guard lock(mutex); bands.push_back(band); },
                c.splitColumns, c.minimumSize);
    std::sort(bands.begin(), bands.end(), [&](const PixelRect& a, const PixelRect& b) {
      return c.splitColumns ? a.x < b.x : a.y < b.y;
    });
    const int length = c.splitColumns ? c.rect.width : c.rect.height;
    int next = c.splitColumns ? c.rect.x : c.rect.y;
    for (const PixelRect& band : bands) {
      EXPECT_EQ(c.splitColumns ? band.y : band.x, c.splitColumns ? c.rect.y : c.rect.x);
      EXPECT_EQ(c.splitColumns ? band.height : band.width, c.splitColumns ? c.rect.height : c.rect.width);
      EXPECT_EQ(c.splitColumns ? band.x : band.y, next);
      const int size = c.splitColumns ? band.width : band.height;
      // A rect shorter than the minimum must come as one band of its full length: 10 rows for a
      // minimum of 16.
      EXPECT_GE(size, std::min(c.minimumSize, length)) << c.rect.width << " x " << c.rect.height;
      next += size;
    }
    // Reaching the far edge exactly rules out a missing tail, which the checks inside the loop
    // can't see.
    EXPECT_EQ(next, (c.splitColumns ? c.rect.x : c.rect.y) + length);
  }
}

TEST(ParallelBands, AreTheSameOnAnyNumberOfThreads) {
  // Start rows are enough to compare, since the test above shows that bands follow one another
  // without gaps.
  auto bandsOn = [](int threads, int minimumSize) {
    std::mutex mutex;
    std::vector<int> starts;
    tbb::task_arena(threads).execute([&] {
      forEachBand({0, 0, 4000, 3000}, [&](const PixelRect& band) { std::lock_guard lock(mutex); starts.push_back(band.y); },
                  false, minimumSize);
    });
    std::sort(starts.begin(), starts.end());
    return starts;
  };
  for (int minimumSize : {1, 16}) {
    const auto one = bandsOn(1, minimumSize);
    EXPECT_EQ(bandsOn(8, minimumSize), one) << minimumSize;
    EXPECT_EQ(bandsOn(3, minimumSize), one) << minimumSize;
  }
}

}  // namespace
}  // namespace vg
