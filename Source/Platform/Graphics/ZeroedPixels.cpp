/*
 * Hands out zero-filled 32-bit images by one of two routes, chosen by size. Below 4 MiB QImage
 * allocates the memory and it is filled explicitly; from there up an anonymous mapping supplies
 * pages that are already zero. The record of the mapping travels with the image as its cleanup
 * data, so the pixels live until QImage calls the release function.
 */
#include "Platform/Graphics/ZeroedPixels.h"

#include <sys/mman.h>

#include <cstdint>

namespace vg {

namespace {

constexpr size_t kHugePage = size_t(2) << 20;
// Below this, the general allocator serves better.
constexpr size_t kZeroedMappingMinimum = size_t(4) << 20;

// Holds what mmap returned, not the aligned address the pixels start at, because munmap has to
// cover the whole mapping.
struct ZeroedMapping {
  void* base;
  size_t length;
};

void releaseZeroedMapping(void* info) {
  auto* mapping = static_cast<ZeroedMapping*>(info);
  munmap(mapping->base, mapping->length);
  delete mapping;
}

}  // namespace

QImage createZeroedImage(int width, int height, QImage::Format format) {
  if (width <= 0 || height <= 0) return {};
  const size_t bytesPerLine = size_t(width) * 4;
  const size_t bytes = bytesPerLine * size_t(height);
  if (bytes < kZeroedMappingMinimum) {
    QImage image(width, height, format);
    if (!image.isNull()) image.fill(0);
    return image;
  }
  // Mapped with a huge page of slack, so the pixels can start on a huge-page boundary.
  const size_t length = (bytes + kHugePage - 1) / kHugePage * kHugePage + kHugePage;
  void* mapped = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return {};
  auto start = reinterpret_cast<uintptr_t>(mapped);
  // A 5 MiB image rounds up to 6 MiB and maps 8, so moving the start up to a 2 MiB boundary still
  // leaves room for every pixel.
  auto aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
  madvise(reinterpret_cast<void*>(aligned), length - (aligned - start), MADV_HUGEPAGE);
  auto* mapping = new ZeroedMapping{mapped, length};
  QImage image(reinterpret_cast<uchar*>(aligned), width, height, qsizetype(bytesPerLine), format, releaseZeroedMapping,
               mapping);
  if (image.isNull()) releaseZeroedMapping(mapping);
  return image;
}

}  // namespace vg
