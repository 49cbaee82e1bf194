// Conversion of packed colour components between two colour spaces through a Little
// CMS transform, built once per pair of spaces, intent and format and then shared.
#pragma once
#include <cstddef>
#include <memory>

#include "Platform/Graphics/ColorSpace.h"

namespace vg {

class ColorTransform {
 public:
  // Component layout of both sides, without alpha. Double components use the colour's
  // own units: 0 to 1 for grey, RGB and CMYK, L* a* b* for Lab.
  enum class Format { Double, Byte };

  // The shared transform between the spaces; none when the spaces cannot be matched.
  static std::shared_ptr<const ColorTransform> cached(const ColorSpace& from, const ColorSpace& to,
                                                      RenderingIntent intent, Format format);
  ~ColorTransform();
  ColorTransform(const ColorTransform&) = delete;
  ColorTransform& operator=(const ColorTransform&) = delete;

  // Converts `count` colours from `in` (packed components of the source space) into
  // `out` (packed components of the destination). Safe to call from several threads.
  void convert(const void* in, void* out, size_t count) const;
  size_t inputComponents() const { return m_inComponents; }
  size_t outputComponents() const { return m_outComponents; }

  struct Private;
  explicit ColorTransform(std::unique_ptr<Private> p, size_t inComponents, size_t outComponents);

 private:
  std::unique_ptr<Private> m_private;
  size_t m_inComponents;
  size_t m_outComponents;
};

}  // namespace vg
