// The "ColorMask" pass: texels whose un-premultiplied value lies within a squared
// distance of a colour. Its test also runs outside a pass, one byte per pixel, for
// callers that want only the yes/no answer of a filter's pass as it stands.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace vg {

class ZVGPUBindings;
class ZVGPUFilter;
class ZVGPUTexture2D;

class ZVGPUColorMaskTest {
 public:
  // `tolerance` is the squared distance as bound to the pass.
  ZVGPUColorMaskTest(const std::array<float, 4>& colour, float tolerance);
  // The test of a pass's "color" and "tolerance".
  static ZVGPUColorMaskTest fromBindings(const ZVGPUBindings& bindings);
  // The test the filter's next pass would make, when that pass is the kit's colour mask
  // over its input image (8-bit RGBA whose pixel size is its content size and extent)
  // into an 8-bit RGBA target; none otherwise (disabled, other function or formats).
  static std::optional<ZVGPUColorMaskTest> forFilterPass(const ZVGPUFilter& filter);

  bool inside(float r, float g, float b) const;
  // One premultiplied 8-bit RGBA texel.
  bool insideTexel(const uint8_t* rgba) const {
    return rgba[3] == 255 ? opaqueInside(rgba) : translucentInside(rgba);
  }
  // One byte per texel of a row of premultiplied 8-bit RGBA: `yes` where inside, `no` elsewhere.
  void markRow(const uint8_t* rgba, int count, uint8_t* out, uint8_t yes, uint8_t no) const;
  // The same over a whole 8-bit RGBA texture in parallel bands, into rows of `outStride` bytes.
  void markTexture(const ZVGPUTexture2D& texture, uint8_t* out, size_t outStride, uint8_t yes, uint8_t no) const;

 private:
  bool opaqueInside(const uint8_t* p) const {
    return m_opaqueDistance[0][p[0]] + m_opaqueDistance[1][p[1]] + m_opaqueDistance[2][p[2]] <= m_tolerance;
  }
  bool translucentInside(const uint8_t* p) const;

  float m_colour[3];
  float m_tolerance;
  bool m_clearInside;
  // Squared distance per channel value of opaque texels.
  float m_opaqueDistance[3][256];
};

// The kit's "ColorMaskFragment".
void ZVGPUColorMaskFragment(const ZVGPUBindings& bindings, ZVGPUTexture2D& target);

}  // namespace vg
