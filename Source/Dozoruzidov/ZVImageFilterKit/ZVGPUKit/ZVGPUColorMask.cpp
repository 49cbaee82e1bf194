/*
 * Decides for each texel whether its straight colour lies close enough to a reference colour, and
 * writes the answer as a black or white mask. ZVGPUColorMaskTest holds the comparison, with a
 * table for opaque texels and a division by alpha for translucent ones. The fragment builds such a
 * test from its bindings, and forFilterPass builds the same test from a filter without rendering,
 * so both give matching answers. After construction the test is not changed, which lets parallel
 * bands share it.
 */
#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUColorMask.h"

#include <vector>

#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUFilter.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUFunctionLibrary.h"
#include "Platform/Imaging/ParallelBands.h"

namespace vg {

namespace {

using ZVGPUFragmentPointer = void (*)(const ZVGPUBindings&, ZVGPUTexture2D&);

// Demands that pixels, content size and extent coincide at the origin, so that byte x of a marked
// row stands for pixel x of the pass with no scaling or shift.
bool isWholeRGBA8Image(const ZVGPUImage& image) {
  const ZVGPUTexture2D& t = *image.texture();
  const Size pixels{double(t.width()), double(t.height())};
  return t.pixelFormat() == ZVGPUTexture2DPixelFormatRGBA8888 && t.isValid() && t.contentSize() == pixels &&
         image.extent().origin == Point{0, 0} && image.extent().size == pixels;
}

}  // namespace

// The extra 1e-6 absorbs float rounding, so a colour exactly at the limit counts as inside. With
// tolerance 0 it admits a channel difference of about 0.001, well below one 8-bit step of 0.0039.
ZVGPUColorMaskTest::ZVGPUColorMaskTest(const std::array<float, 4>& colour, float tolerance)
    : m_colour{colour[0], colour[1], colour[2]}, m_tolerance(tolerance + 1e-6f) {
  // Fully transparent texels have no straight colour and are judged as black. The answer is the
  // same for all of them, so it is worked out once.
  m_clearInside = inside(0, 0, 0);
  for (int c = 0; c < 3; ++c)
    for (int v = 0; v < 256; ++v) {
      // For a reference channel of 1.0, byte 204 is 0.8 and stores 0.04. An opaque texel then
      // costs three lookups and two additions.
      const float d = float(v) / 255.0f - m_colour[c];
      m_opaqueDistance[c][v] = d * d;
    }
}

ZVGPUColorMaskTest ZVGPUColorMaskTest::fromBindings(const ZVGPUBindings& b) {
  return ZVGPUColorMaskTest(b.floats(QStringLiteral("color")), b.floatValue(QStringLiteral("tolerance")));
}

std::optional<ZVGPUColorMaskTest> ZVGPUColorMaskTest::forFilterPass(const ZVGPUFilter& filter) {
  const Ref<ZVGPURenderPipelineDescriptor>& pipeline = filter.filterPipelineDescriptor();
  const std::vector<ZVGPUArgument>* reflection = filter.filterPipelineReflection();
  if (filter.isDisabled() || !filter.inputImage() || !pipeline || !reflection || !pipeline->vertexFunction ||
      !pipeline->fragmentFunction)
    return std::nullopt;
  // target() yields a pointer only if the std::function holds exactly this function pointer type.
  // A body wrapped in a lambda gives null, and so no test.
  const ZVGPUFragmentPointer* body = pipeline->fragmentFunction->body.target<ZVGPUFragmentPointer>();
  if (!body || *body != &ZVGPUColorMaskFragment) return std::nullopt;
  const Value format = filter.parameter(ZVGPUFilterOutputPixelFormatKey);
  // A missing format becomes -1 and yields no test, because the pass would then render with
  // renderImage's own default of 6.
  const int64_t code = format.isNumber() ? format.toInt64() : -1;
  if ((code != ZVGPUTexture2DPixelFormatRGBA8888 && code != ZVGPUTexture2DPixelFormatRGB888) ||
      !isWholeRGBA8Image(*filter.inputImage()))
    return std::nullopt;
  ZVGPUBindings bindings(*reflection);
  // Uses the setter that renderImage uses, so colour and tolerance reach the test with the same
  // conversions as in the pass.
  for (const auto& [key, value] : filter.parameters()) filter.setFragmentParameterValueForName(value, key, bindings);
  return fromBindings(bindings);
}

bool ZVGPUColorMaskTest::inside(float r, float g, float b) const {
  // Compares squares and takes no root: a bound tolerance of 0.04 accepts distances up to 0.2.
  const float dr = r - m_colour[0], dg = g - m_colour[1], db = b - m_colour[2];
  return dr * dr + dg * dg + db * db <= m_tolerance;
}

bool ZVGPUColorMaskTest::translucentInside(const uint8_t* s) const {
  // Divides the premultiplied colour by alpha: red 64 at alpha 128 is judged as 0.5. Alpha 0 skips
  // the division and takes the stored answer for black.
  const float a = s[3] / 255.0f, k = a > 0 ? 1.0f / a : 0.0f;
  return a > 0 ? inside(s[0] / 255.0f * k, s[1] / 255.0f * k, s[2] / 255.0f * k) : m_clearInside;
}

void ZVGPUColorMaskTest::markRow(const uint8_t* rgba, int count, uint8_t* out, uint8_t yes, uint8_t no) const {
  for (int x = 0; x < count; ++x, rgba += 4) out[x] = insideTexel(rgba) ? yes : no;
}

void ZVGPUColorMaskTest::markTexture(const ZVGPUTexture2D& texture, uint8_t* out, size_t outStride, uint8_t yes,
                                     uint8_t no) const {
  const uint8_t* pixels = texture.bytes();
  const size_t stride = size_t(texture.bytesPerRow());
  // Each band writes its own rows of out, which must have room for height rows of outStride bytes.
  // Bytes past the texture's width in a row stay untouched.
  forEachIndex(texture.height(), [&](int begin, int end) {
    for (int y = begin; y < end; ++y) markRow(pixels + size_t(y) * stride, texture.width(), out + size_t(y) * outStride, yes, no);
  });
}

// First channel 0 where the texel's (un-premultiplied) value lies within the squared
// tolerance of the colour, 1 elsewhere.
void ZVGPUColorMaskFragment(const ZVGPUBindings& b, ZVGPUTexture2D& target) {
  const ZVGPUTexture2D* in = b.texture(0);
  const ZVGPUColorMaskTest test = ZVGPUColorMaskTest::fromBindings(b);
  if (in && in->pixelFormat() == 1 && target.pixelFormat() == 1 && in->width() == target.width() &&
      in->height() == target.height()) {
    const uint8_t* source = in->bytes();
    uint8_t* destination = target.bytes();
    const size_t stride = size_t(target.bytesPerRow());
    forEachIndex(target.height(), [&](int begin, int end) {
      // One row of marks per band, so that threads don't share it.
      std::vector<uint8_t> marks(size_t(target.width()));
      for (int y = begin; y < end; ++y) {
        // Inside is marked 0 and outside 255, so matching texels come out black.
        test.markRow(source + size_t(y) * stride, target.width(), marks.data(), 0, 255);
        uint8_t* d = destination + size_t(y) * stride;
        for (uint8_t m : marks) d[0] = d[1] = d[2] = m, d[3] = 255, d += 4;
      }
    });
    return;
  }
  ZVGPUShadeEachTexel(target, [&](int x, int y) {
    const ZVGPUFloat4 t = ZVGPUSampleAt(in, target, x, y);
    // Zero alpha is compared as black here too, in agreement with m_clearInside on the fast path.
    const ZVGPUFloat4 u = t.a <= 0 ? ZVGPUFloat4{0, 0, 0, 0} : ZVGPUFloat4{t.r / t.a, t.g / t.a, t.b / t.a, t.a};
    return test.inside(u.r, u.g, u.b) ? ZVGPUFloat4{0, 0, 0, 1} : ZVGPUFloat4{1, 1, 1, 1};
  });
}

}  // namespace vg
