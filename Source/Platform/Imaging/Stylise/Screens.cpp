// Kernels that depend on where a pixel is: halftone dot screens (colour, CMYK), line
// and hatched screens, crayon strokes, noise; and the two-image mixes (unsharp mask,
// gloom, luminance sharpening) and the histogram picture.
#include <cmath>
#include <cstdint>
#include <numbers>

#include "Platform/Imaging/ColorKernels.h"
#include "Platform/Imaging/Stylise/PixelAccess.h"
#include "Platform/Imaging/Stylise/ScreenKernels.h"

namespace vg {

using namespace stylise;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// A repeatable value in [0, 1) for a pixel and a seed.
float hashNoise(int x, int y, uint32_t seed) {
  // Casting to unsigned makes negative coordinates usable and lets the products wrap. With no
  // stored state, a pixel gets the same value whichever band computes it.
  uint32_t h = uint32_t(x) * 0x8da6b343u ^ uint32_t(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  h *= 0x846ca68bu;
  h ^= h >> 16;
  // Keeps the top 24 bits, which a float holds exactly. The largest result is therefore 16777215 /
  // 16777216; converting all 32 bits could round up to 1.
  return float(h >> 8) * (1.0f / 16777216.0f);
}

// The dot screen's spot function at a point: 0 at a dot's centre, 1 between dots.
float spot(float x, float y, float period, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  // Turns the point into the screen's own axes and counts in periods, so whole numbers of u and v
  // fall on dot centres.
  const float u = (c * x + s * y) / period, v = (-s * x + c * y) / period;
  // At u = v = 0 both cosines are 1 and the result is 0; at u = v = 0.5 both are -1 and it is 1;
  // midway along one axis it is 0.5.
  return 0.5f - 0.25f * (std::cos(2 * kPi * u) + std::cos(2 * kPi * v));
}

// Ink coverage for an amount of ink (0..1) against the screen value, with an edge `soft`
// wide in screen units.
float ink(float amount, float screen, float soft) {
  // Coverage is one half where amount equals screen, and ramps over `soft` around that. Amount 0.5
  // against screen 0.45 with soft 0.2 gives 0.25 + 0.5 = 0.75. The floor on soft prevents a
  // division by zero.
  return std::clamp((amount - screen) / std::max(soft, 1e-3f) + 0.5f, 0.0f, 1.0f);
}

// Hands f the colour with alpha divided out and multiplies it back afterwards. f edits c[0] to
// c[2] in place; the source alpha is what gets written, so a change to c[3] has no effect. Where
// alpha is 0 the colour becomes 0. An f that returns early leaves the colour as it was.
template <class PixelFunction>
void forEachPixel(const PixelBuffer* in, PixelBuffer& out, const PixelRect& band, PixelFunction&& f) {
  forBandPixels(in, out, band, [&](int x, int y, float* d) {
      const float* p = clampedPixel(*in, x, y);
      const float a = p[3], inv = a > 0 ? 1.0f / a : 0.0f;
      float c[4] = {p[0] * inv, p[1] * inv, p[2] * inv, a};
      f(x, y, c);
      d[0] = c[0] * a, d[1] = c[1] * a, d[2] = c[2] * a, d[3] = a;
  });
}

}  // namespace

// Screens red, green and blue separately, each as the ink of its complement, then mixes the result
// with the original by level: 0 keeps the picture, 1 gives pure dots.
void halftoneKernel(const KernelArguments& args, PixelBuffer& out, const PixelRect& band) {
  const float level = std::clamp(float(args[1].number()), 0.0f, 1.0f);
  // The period is twice the dot width: a width of 6 repeats every 12 pixels, with an edge of 1.5 /
  // 12 = 0.125 in screen units.
  const float period = std::clamp(float(2 * args[2].number()), 2.0f, 400.0f);
  const float soft = 1.5f / period;
  static const float angles[3] = {15 * kPi / 180, 75 * kPi / 180, 0};
  forEachPixel(args[0].image, out, band, [&](int x, int y, float* c) {
    for (int k = 0; k < 3; ++k) {
      const float amount = 1.0f - std::clamp(c[k], 0.0f, 1.0f);
      const float screened = 1.0f - ink(amount, spot(float(x), float(y), period, angles[k]), soft);
      c[k] += (screened - c[k]) * level;
    }
  });
}

// Splits the colour into four inks, screens each at its own angle around the centre, and
// multiplies what the inks let through onto white.
void cmykHalftoneKernel(const KernelArguments& args, PixelBuffer& out, const PixelRect& band) {
  const float cx = float(args[1].at(0)), cy = float(args[1].at(1));
  const float period = std::clamp(float(args[2].number()), 2.0f, 400.0f), angle = float(args[3].number());
  const float sharpness = std::clamp(float(args[4].number()), 0.0f, 1.0f);
  const float ucr = std::clamp(float(args[5].number()), 0.0f, 1.0f), gcr = std::clamp(float(args[6].number()), 0.0f, 1.0f);
  // Sharpness 1 still leaves an edge of one period's reciprocal, so dots stay antialiased: width
  // 10 gives 0.1, and sharpness 0 gives 0.6.
  const float soft = (1.0f - sharpness) * 0.5f + 1.0f / period;
  static const float offsets[4] = {15 * kPi / 180, 75 * kPi / 180, 0, 45 * kPi / 180};
  forEachPixel(args[0].image, out, band, [&](int x, int y, float* c) {
    float cmy[3];
    for (int k = 0; k < 3; ++k) cmy[k] = 1.0f - std::clamp(c[k], 0.0f, 1.0f);
    // The share common to all three inks can go to black. With cmy 0.8, 0.6, 0.5, GCR 0.5 and UCR
    // 1, black is 0.25 and the inks become 0.55, 0.35 and 0.25. UCR 0 adds the black without
    // taking any colour ink away.
    const float grey = std::min({cmy[0], cmy[1], cmy[2]});
    const float black = grey * gcr;
    float inks[4];
    for (int k = 0; k < 3; ++k) inks[k] = std::clamp(cmy[k] - black * ucr, 0.0f, 1.0f);
    inks[3] = black;
    float rgb[3] = {1, 1, 1};
    for (int k = 0; k < 4; ++k) {
      const float cover = ink(inks[k], spot(float(x) - cx, float(y) - cy, period, angle + offsets[k]), soft);
      // A colour ink absorbs only its complementary channel, while black, the last ink, darkens
      // all three.
      if (k < 3)
        rgb[k] *= 1.0f - cover;
      else
        for (float& v : rgb) v *= 1.0f - cover;
    }
    std::copy(rgb, rgb + 3, c);
  });
}

// Reduces the picture to one grey and screens it with parallel lines. Angle 0 makes them run along
// x.
void lineScreenKernel(const KernelArguments& args, PixelBuffer& out, const PixelRect& band) {
  const float cx = float(args[1].at(0)), cy = float(args[1].at(1));
  const float sharpness = std::clamp(float(args[2].number()), 0.0f, 1.0f);
  const float width = std::clamp(float(args[3].number()), 1.0f, 400.0f), angle = float(args[4].number());
  const float soft = (1.0f - sharpness) * 0.5f + 1.0f / width;
  const float s = std::sin(angle), co = std::cos(angle);
  forEachPixel(args[0].image, out, band, [&](int x, int y, float* c) {
    // Distance from the centre at right angles to the lines, in line widths. The screen is 1 at
    // whole values and 0 half way between, so ink appears first at the halves and widens as the
    // tone darkens.
    const float v = (-s * (float(x) - cx) + co * (float(y) - cy)) / width;
    const float screen = 0.5f + 0.5f * std::cos(2 * kPi * v);
    const float grey = 1.0f - ink(1.0f - std::clamp(lumaOf(c), 0.0f, 1.0f), screen, soft);
    c[0] = c[1] = c[2] = grey;
  });
}

void hatchedScreenKernel(const KernelArguments& args, PixelBuffer& out, const PixelRect& band) {
  const float cx = float(args[1].at(0)), cy = float(args[1].at(1));
  const float sharpness = std::clamp(float(args[2].number()), 0.0f, 1.0f);
  const float width = std::clamp(float(args[3].number()), 1.0f, 400.0f), angle = float(args[4].number());
  const float soft = (1.0f - sharpness) * 0.5f + 1.0f / width;
  forEachPixel(args[0].image, out, band, [&](int x, int y, float* c) {
    const float darkness = 1.0f - std::clamp(lumaOf(c), 0.0f, 1.0f);
    float grey = 1.0f;
    // One set of lines for the middle tones, a crossing set for the darks.
    for (int set = 0; set < 2; ++set) {
      const float a = angle + float(set) * kPi / 2;
      const float v = (-std::sin(a) * (float(x) - cx) + std::cos(a) * (float(y) - cy)) / width;
      const float screen = 0.5f + 0.5f * std::cos(2 * kPi * v);
      // The first set is full from darkness 0.625, and the second starts only at 0.375. Darkness
      // 0.5 gives amounts 0.8 and 0.2; full darkness gives 1 to both.
      const float amount = std::clamp(set == 0 ? darkness * 1.6f : darkness * 1.6f - 0.6f, 0.0f, 1.0f);
      // Multiplying keeps the result in 0..1 and lets a pixel under either set of lines darken.
      grey *= 1.0f - ink(amount, screen, soft);
    }
    c[0] = c[1] = c[2] = grey;
  });
}

void crayonKernel(const KernelArguments& args, PixelBuffer& out, const PixelRect& band) {
  const PixelBuffer* in = args[0].image;
  const float angle = float(args[1].number());
  const int reach = int(std::clamp(std::floor(args[2].number()), 1.0, 64.0));
  const float ux = std::cos(angle), uy = std::sin(angle);
  forBandPixels(in, out, band, [&](int x, int y, float* d) {
      // Wax laid along the stroke direction: the colour averaged along it, and paper
      // grain showing through where the stroke is thin.
      float sum[4] = {0, 0, 0, 0};
      // Samples are three pixels apart and stay within 30 of the centre, so a large radius costs
      // at most 21 reads a pixel.
      const int taps = std::min(reach, 30);
      for (int s = -taps; s <= taps; s += 3) {
        float p[4];
        bilinearSample(*in, float(x) + float(s) * ux, float(y) + float(s) * uy, p);
        for (int k = 0; k < 4; ++k) sum[k] += p[k];
      }
      const float n = float(2 * (taps / 3) + 1);
      // The average is taken over premultiplied values, so transparent samples add no colour;
      // alpha is divided out only afterwards.
      const float a = sum[3] / n, inv = a > 0 ? 1.0f / a : 0.0f;
      float c[3] = {sum[0] / n * inv, sum[1] / n * inv, sum[2] / n * inv};
      const float along = float(x) * ux + float(y) * uy, across = -float(x) * uy + float(y) * ux;
      // The coarse grain is constant over cells six pixels long and one wide, aligned with the
      // stroke, which makes it streaky; the per-pixel part breaks up the cells.
      const float grain = 0.6f * hashNoise(int(std::floor(along / 6)), int(std::floor(across)), 7) +
                          0.4f * hashNoise(x, y, 11);
      const float pressure = 1.0f - std::clamp(lumaOf(c), 0.0f, 1.0f);
      // Darker colours press harder: the grain needed to show paper rises from 0.35 for white
      // through 0.675 for mid grey to 1 for black. Where paper shows, the colour moves 85% of the
      // way to white.
      const float paper = grain > 0.35f + 0.65f * pressure ? 0.85f : 0.0f;
      for (int k = 0; k < 3; ++k) d[k] = (c[k] + (1.0f - c[k]) * paper) * a;
      d[3] = a;
  });
}

// Fills the band with opaque grey noise that depends only on pixel coordinates.
void noiseKernel(const KernelArguments& args, PixelBuffer& out, const PixelRect& band) {
  (void)args;
  for (int y = band.y; y < band.maxY(); ++y) {
    float* d = outputPixel(out, band.x, y);
    for (int x = band.x; x < band.maxX(); ++x, d += 4) {
      d[0] = d[1] = d[2] = hashNoise(x, y, 3);
      d[3] = 1.0f;
    }
  }
}

// Scatters the picture by sampling every pixel at a random offset, at most ten times the amount
// along either axis: 0.5 moves it by up to 5 pixels.
void noisifyKernel(const KernelArguments& args, PixelBuffer& out, const PixelRect& band) {
  const PixelBuffer* in = args[0].image;
  const float reach = std::clamp(float(args[1].number()), 0.0f, 10.0f) * 10.0f;
  forBandPixels(in, out, band, [&](int x, int y, float* d) {
      // Different seeds keep the two offsets unrelated; a shared one would move pixels along a
      // diagonal only.
      const float dx = (hashNoise(x, y, 5) * 2 - 1) * reach, dy = (hashNoise(x, y, 9) * 2 - 1) * reach;
      bilinearSample(*in, float(x) + dx, float(y) + dy, d);
  });
}

// Pushes the colour away from its blurred value: 0.6 over a blur of 0.5 with intensity 0.5 becomes
// 0.65. Neither the amount nor the result is clamped, so values may leave 0..1. Without a blurred
// image the picture passes through.
void unsharpMaskKernel(const KernelArguments& args, PixelBuffer& out, const PixelRect& band) {
  const PixelBuffer* in = args[0].image;
  const PixelBuffer* blurred = args[1].image;
  const float amount = float(args[2].number());
  forEachPixel(in, out, band, [&](int x, int y, float* c) {
    if (!blurred) return;
    const float* b = clampedPixel(*blurred, x, y);
    const float inv = b[3] > 0 ? 1.0f / b[3] : 0.0f;
    for (int k = 0; k < 3; ++k) c[k] += amount * (c[k] - b[k] * inv);
  });
}

// Colour 0.8 over a blur of 0.5 at intensity 0.5 goes half way to 0.4, giving 0.6.
void gloomKernel(const KernelArguments& args, PixelBuffer& out, const PixelRect& band) {
  const PixelBuffer* blurred = args[1].image;
  const float intensity = std::clamp(float(args[2].number()), 0.0f, 1.0f);
  forEachPixel(args[0].image, out, band, [&](int x, int y, float* c) {
    if (!blurred) return;
    const float* b = clampedPixel(*blurred, x, y);
    const float inv = b[3] > 0 ? 1.0f / b[3] : 0.0f;
    // Highlights dulled towards the blurred picture multiplied over itself.
    for (int k = 0; k < 3; ++k) c[k] += (c[k] * b[k] * inv - c[k]) * intensity;
  });
}

// Adds the same luminance difference to all three channels, so the differences between them, and
// with them the tint, survive. Lumas 0.6 and 0.5 with sharpness 2 add 0.2.
void sharpenLuminanceKernel(const KernelArguments& args, PixelBuffer& out, const PixelRect& band) {
  const PixelBuffer* blurred = args[1].image;
  const float sharpness = float(args[2].number());
  forEachPixel(args[0].image, out, band, [&](int x, int y, float* c) {
    if (!blurred) return;
    const float* b = clampedPixel(*blurred, x, y);
    const float inv = b[3] > 0 ? 1.0f / b[3] : 0.0f;
    const float straight[3] = {b[0] * inv, b[1] * inv, b[2] * inv};
    const float detail = lumaOf(c) - lumaOf(straight);
    for (int k = 0; k < 3; ++k) c[k] += sharpness * detail;
  });
}

// Draws one histogram column per pixel column, with bars measured from y = 0 towards larger y and
// channels overlapping additively.
void histogramPictureKernel(const KernelArguments& args, PixelBuffer& out, const PixelRect& band) {
  const PixelBuffer* histogram = args[0].image;
  const PixelBuffer* maximum = args[1].image;
  const float height = std::max(float(args[3].number()), 1.0f);
  const float scale = float(args[4].number());
  float background[4];
  for (int k = 0; k < 4; ++k) background[k] = float(args[2].at(size_t(k)));
  // The output is premultiplied, so the background colour is too.
  for (int k = 0; k < 3; ++k) background[k] *= background[3];
  for (int y = band.y; y < band.maxY(); ++y) {
    float* d = outputPixel(out, band.x, y);
    for (int x = band.x; x < band.maxX(); ++x, d += 4) {
      std::copy(background, background + 4, d);
      if (!histogram || !maximum) continue;
      const float* h = clampedPixel(*histogram, x, histogram->rect().y);
      const float* m = clampedPixel(*maximum, maximum->rect().x, maximum->rect().y);
      bool any = false;
      for (int k = 0; k < 3; ++k) {
        // An empty histogram (maximum 0) draws no bars rather than dividing by zero.
        const float bar = m[k] > 0 ? h[k] / m[k] * scale : 0.0f;
        // Tests the pixel's centre: a bar of 0.5 at height 100 covers y from 0 to 49. Clearing the
        // other channels keeps the background out of the bar's colour.
        if ((float(y) + 0.5f) / height < bar) d[k] = 1.0f, any = true;
        else d[k] = 0.0f;
      }
      // Bar pixels become opaque. Elsewhere the loop has zeroed the colour, so the background must
      // be copied again.
      if (any) d[3] = 1.0f;
      else std::copy(background, background + 4, d);
    }
  }
}

}  // namespace vg

namespace vg {

namespace {
// Smoothly interpolated value noise at a scale.
float valueNoise(float x, float y, uint32_t seed) {
  // Floor, unlike truncation, keeps the fractions in 0..1 for negative coordinates too.
  const float fx = std::floor(x), fy = std::floor(y);
  const int ix = int(fx), iy = int(fy);
  float tx = x - fx, ty = y - fy;
  // Eases the fractions so that the slope is 0 at lattice points and neighbouring cells join
  // without creases; 0.25 becomes 0.15625.
  tx = tx * tx * (3 - 2 * tx), ty = ty * ty * (3 - 2 * ty);
  const float a = hashNoise(ix, iy, seed), b = hashNoise(ix + 1, iy, seed);
  const float c = hashNoise(ix, iy + 1, seed), d = hashNoise(ix + 1, iy + 1, seed);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}
}  // namespace

// Takes no image: the scale is argument 0, and its lower clamp keeps the divisions below finite.
void paperTextureKernel(const KernelArguments& args, PixelBuffer& out, const PixelRect& band) {
  const float scale = std::clamp(float(args[0].number()), 0.1f, 100.0f);
  for (int y = band.y; y < band.maxY(); ++y) {
    float* d = outputPixel(out, band.x, y);
    for (int x = band.x; x < band.maxX(); ++x, d += 4) {
      // Fibres and pigment pooling: octaves of value noise, then a fine grain.
      const float u = float(x) / scale, v = float(y) / scale;
      // The weights add up to 1, so n stays in 0..1. At scale 1 the lattices are 32, 8 and 2
      // pixels wide; the last term stays at one pixel whatever the scale.
      float n = 0.5f * valueNoise(u / 32, v / 32, 21) + 0.25f * valueNoise(u / 8, v / 8, 22) +
                0.15f * valueNoise(u / 2, v / 2, 23) + 0.1f * hashNoise(x, y, 24);
      // Maps n to 0.6..1, with 0.5 landing on 0.8. Slightly less green and blue then warm the
      // white.
      const float grey = std::clamp(0.8f + 0.4f * (n - 0.5f), 0.0f, 1.0f);
      d[0] = grey, d[1] = grey * 0.99f, d[2] = grey * 0.96f, d[3] = 1.0f;
    }
  }
}

}  // namespace vg
