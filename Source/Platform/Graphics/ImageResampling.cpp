#include "Platform/Graphics/ImageResampling.h"

#include <pixman.h>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>

#include <cmath>

namespace vg {

namespace {

constexpr double ResampleFixedOne = 65536.0;

bool isEmptyResamplePixels(const ResamplePixels& p) {
  return !p.data || p.width <= 0 || p.height <= 0 || p.bytesPerRow < p.width * 4 || p.bytesPerRow % 4 != 0;
}

pixman_format_code_t resamplePixmanFormat(const ResamplePixels& p) {
  return p.opaque ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8;
}

// The map in 16.16 fixed point. Its translation is chosen so that the destination's
// centre lands exactly where the map puts it: the rounding of the linear part then
// drifts by half as much at the edges.
bool fixedResampleTransform(const ResampleMap& map, const ResamplePixels& destination, pixman_transform_t& out) {
  const double linear[4] = {map.a, map.b, map.c, map.d};
  for (double v : linear)
    if (!std::isfinite(v) || std::fabs(v) >= 32767) return false;
  const double cx = destination.width / 2.0, cy = destination.height / 2.0;
  const double centreX = map.a * cx + map.c * cy + map.tx, centreY = map.b * cx + map.d * cy + map.ty;
  if (!std::isfinite(centreX) || !std::isfinite(centreY)) return false;
  const auto fixedOf = [](double v) { return pixman_fixed_t(std::llround(v * ResampleFixedOne)); };
  const pixman_fixed_t a = fixedOf(map.a), b = fixedOf(map.b), c = fixedOf(map.c), d = fixedOf(map.d);
  const double tx = std::round(centreX * ResampleFixedOne - (double(a) * cx + double(c) * cy));
  const double ty = std::round(centreY * ResampleFixedOne - (double(b) * cx + double(d) * cy));
  // Every sample, corners included, must stay within the fixed-point range.
  const double reach = (std::fabs(map.a) + std::fabs(map.b) + std::fabs(map.c) + std::fabs(map.d)) *
                       (double(destination.width) + double(destination.height));
  if (std::fabs(tx) / ResampleFixedOne + reach >= 32767 || std::fabs(ty) / ResampleFixedOne + reach >= 32767)
    return false;
  out = {{{a, c, pixman_fixed_t(tx)}, {b, d, pixman_fixed_t(ty)}, {0, 0, pixman_fixed_1}}};
  return true;
}

// Rows [first, end) of the destination. Each band has pixman images of its own (their
// reference counts are not atomic); every pixel's sample depends only on its row and
// column, so bands can run in any order.
void resampleBilinearRows(const ResamplePixels& source, const pixman_transform_t& transform,
                          const ResamplePixels& destination, int first, int end) {
  pixman_image_t* from = pixman_image_create_bits(resamplePixmanFormat(source), source.width, source.height,
                                                  reinterpret_cast<uint32_t*>(source.data), source.bytesPerRow);
  pixman_image_t* to = pixman_image_create_bits(
      resamplePixmanFormat(destination), destination.width, end - first,
      reinterpret_cast<uint32_t*>(destination.data + size_t(first) * size_t(destination.bytesPerRow)),
      destination.bytesPerRow);
  if (from && to) {
    pixman_image_set_transform(from, &transform);
    pixman_image_set_filter(from, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_set_repeat(from, PIXMAN_REPEAT_PAD);
    pixman_image_composite32(PIXMAN_OP_SRC, from, nullptr, to, 0, first, 0, 0, 0, 0, destination.width, end - first);
  }
  if (to) pixman_image_unref(to);
  if (from) pixman_image_unref(from);
}

}  // namespace

bool resampleBilinear(const ResamplePixels& source, const ResampleMap& map, const ResamplePixels& destination,
                      bool inParallel) {
  if (isEmptyResamplePixels(source) || isEmptyResamplePixels(destination)) return false;
  pixman_transform_t transform;
  if (!fixedResampleTransform(map, destination, transform)) return false;
  if (!inParallel) {
    resampleBilinearRows(source, transform, destination, 0, destination.height);
    return true;
  }
  // Bands of a few dozen rows, never merged: cheap to schedule, and a worker that the
  // system preempts holds up only a small one.
  tbb::parallel_for(
      tbb::blocked_range<int>(0, destination.height, 32),
      [&](const tbb::blocked_range<int>& rows) {
        resampleBilinearRows(source, transform, destination, rows.begin(), rows.end());
      },
      tbb::simple_partitioner());
  return true;
}

}  // namespace vg
