/*
 * Computes on the CPU the pixel that a blend mode gives for one source and one destination colour.
 * ZVBlendPixel divides out the alpha, mixes the plain colours, and weighs the result by both
 * alphas. Separable modes mix each channel alone, while the hue, saturation, colour and luminosity
 * modes need the whole colour and go through setSat and setLum. The coverage modes skip the mixing
 * and scale the premultiplied inputs directly.
 */
#include "Dozoruzidov/ZVImageFilterKit/Effects/ZVBlendModes.h"

#include <algorithm>
#include <cmath>

namespace vg {

namespace {

struct RGB {
  float r, g, b;
};

float lum(RGB c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }
// Pulls the channels towards the luminosity until they fit 0 to 1, which keeps the luminosity
// itself. For {1.2, 0.5, 0.5} it is 0.71, and the result is about {1, 0.586, 0.586}, again 0.71.
RGB clipColor(RGB c) {
  const float l = lum(c), n = std::min({c.r, c.g, c.b}), x = std::max({c.r, c.g, c.b});
  auto fix = [&](float v) {
    if (n < 0) v = l + (v - l) * l / (l - n);
    if (x > 1) v = l + (v - l) * (1 - l) / (x - l);
    return v;
  };
  return {fix(c.r), fix(c.g), fix(c.b)};
}
RGB setLum(RGB c, float l) {
  // The weights in lum add up to 1, so adding d to each channel raises the luminosity by exactly
  // d. Channels pushed out of range are brought back by clipColor.
  const float d = l - lum(c);
  return clipColor({c.r + d, c.g + d, c.b + d});
}
float sat(RGB c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); }
RGB setSat(RGB c, float s) {
  float* v[3] = {&c.r, &c.g, &c.b};
  // Sorting pointers rather than values lets the results be written back to the right channels of
  // c. With s = 0.8, {0.2, 0.6, 0.4} becomes {0, 0.8, 0.4}.
  std::sort(v, v + 3, [](float* a, float* b) { return *a < *b; });
  // The middle channel must be computed while the lowest and highest still hold their old values.
  // A grey has no spread to divide by and becomes black.
  if (*v[2] > *v[0]) {
    *v[1] = (*v[1] - *v[0]) * s / (*v[2] - *v[0]);
    *v[2] = s;
  } else {
    *v[1] = *v[2] = 0;
  }
  *v[0] = 0;
  return c;
}

float softLight(float s, float b) {
  if (s <= 0.5f) return b - (1 - 2 * s) * b * (1 - b);
  // The two curves meet at b = 0.25, where both give 0.5, so there is no step between them.
  const float d = b <= 0.25f ? ((16 * b - 12) * b + 4) * b : std::sqrt(b);
  return b + (2 * s - 1) * (d - b);
}
float hardLight(float s, float b) { return s <= 0.5f ? b * 2 * s : 1 - (1 - b) * (1 - (2 * s - 1)); }
// The test for b comes first, so a black backdrop stays black even under a full source; the test
// for s then keeps the divisor above zero.
float colorDodge(float s, float b) { return b == 0 ? 0 : s >= 1 ? 1 : std::min(1.0f, b / (1 - s)); }
// Mirrors colorDodge: a white backdrop stays white even when s is 0, and s is above zero when it
// divides.
float colorBurn(float s, float b) { return b >= 1 ? 1 : s <= 0 ? 0 : 1 - std::min(1.0f, (1 - b) / s); }

// Separable modes on un-premultiplied channels (s source, b backdrop); -1 for others.
float separable(int64_t mode, float s, float b) {
  switch (mode) {
    case 0: return s;
    case 1: return s * b;
    case 2: return s + b - s * b;
    // Overlay is hard light with the arguments swapped, so the backdrop decides between multiply
    // and screen.
    case 3: return hardLight(b, s);
    case 4: return std::min(s, b);
    case 5: return std::max(s, b);
    case 6: return colorDodge(s, b);
    case 7: return colorBurn(s, b);
    case 8: return softLight(s, b);
    case 9: return hardLight(s, b);
    case 10: return std::fabs(s - b);
    case 11: return s + b - 2 * s * b;
    case 28: return std::max(0.0f, s + b - 1);
    case 30: return std::min(1.0f, s + b);
    case 31: return s + b >= 1 ? 1.0f : 0.0f;
    case 32: return s <= 0.5f ? std::min(b, 2 * s) : std::max(b, 2 * s - 1);
    case 33: return std::clamp(b + 2 * s - 1, 0.0f, 1.0f);
    // Each half of the source range is stretched to 0 to 1: s = 0.25 burns with 0.5 and s = 0.75
    // dodges with 0.5. At s = 0.5 the burn returns b unchanged.
    case 34: return s <= 0.5f ? colorBurn(2 * s, b) : colorDodge(2 * s - 1, b);
    case 36: return s <= 0 ? 1.0f : std::min(1.0f, b / s);
    case 37: return std::max(0.0f, b - s);
    case 38: return std::clamp(softLight(s, b), 0.0f, 1.0f);
    // This marker is no colour. ZVBlendPixel asks isSeparable first and so does not composite it.
    default: return -1;
  }
}

// Must list exactly the cases of separable: a mode missing here falls through to the second
// switch, and an extra one would composite -1.
bool isSeparable(int64_t mode) { return (mode >= 0 && mode <= 11) || mode == 28 || (mode >= 30 && mode <= 34) || (mode >= 36 && mode <= 38); }

ZVGPUFloat4 scaled(const ZVGPUFloat4& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a * k}; }
ZVGPUFloat4 sum(const ZVGPUFloat4& a, const ZVGPUFloat4& b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }

const char* const ModeNames[] = {
    "Normal",          "Multiply",    "Screen",         "Overlay",            "Darken",      "Lighten",
    "ColorDodge",      "ColorBurn",   "SoftLight",      "HardLight",          "Difference",  "Exclusion",
    "Hue",             "Saturation",  "Color",          "Luminosity",         "Clear",       "Copy",
    "SourceIn",        "SourceOut",   "SourceAtop",     "DestinationOver",    "DestinationIn", "DestinationOut",
    "DestinationAtop", "XOR",         "PlusDarker",     "PlusLighter",        "LinearBurn",  "DarkerColor",
    "LinearDodge",     "HardMix",     "PinLight",       "LinearLight",        "VividLight",  "LighterColor",
    "Divide",          "Subtract",    "SoftLightClamp", "HardDestinationOut", "DitherAlpha", "HardAlpha"};

}  // namespace

const char* ZVBlendModeName(int64_t mode) {
  return mode >= 0 && mode < ZVBlendModeCount ? ModeNames[mode] : nullptr;
}

// Expects the bare macro name, without "#define " or a line end, and compares it exactly:
// "ModeDitherAlpha" gives 40.
int64_t ZVBlendModeForDefine(const QString& define) {
  if (!define.startsWith(QStringLiteral("Mode"))) return -1;
  for (int64_t mode = 0; mode < ZVBlendModeCount; ++mode)
    if (define.mid(4) == QLatin1String(ModeNames[mode])) return mode;
  return -1;
}

ZVGPUFloat4 ZVBlendPixel(int64_t mode, const ZVGPUFloat4& s, const ZVGPUFloat4& d, int dither) {
  const float sa = s.a, da = d.a;
  // A fully transparent pixel has no colour to recover. Black is harmless, since composite weighs
  // the mix by sa * da, which is then 0.
  RGB cs = sa > 0 ? RGB{s.r / sa, s.g / sa, s.b / sa} : RGB{0, 0, 0};
  RGB cb = da > 0 ? RGB{d.r / da, d.g / da, d.b / da} : RGB{0, 0, 0};
  // Multiply with a source of 0.4 at alpha 0.5 over an opaque 0.5 mixes 0.8 * 0.5 = 0.4, and the
  // channel becomes 0 + 0.25 + 0.2 = 0.45.
  auto composite = [&](RGB mixed) {
    // Source over with the blended colour where both are present.
    auto channel = [&](float src, float dst, float m) { return (1 - da) * src + (1 - sa) * dst + sa * da * m; };
    return ZVGPUFloat4{channel(s.r, d.r, mixed.r), channel(s.g, d.g, mixed.g), channel(s.b, d.b, mixed.b),
                       sa + da - sa * da};
  };
  if (isSeparable(mode))
    return composite({separable(mode, cs.r, cb.r), separable(mode, cs.g, cb.g), separable(mode, cs.b, cb.b)});
  switch (mode) {
    // The saturation is set first because setSat shifts the luminosity, which setLum then restores
    // to the backdrop's.
    case 12: return composite(setLum(setSat(cs, sat(cb)), lum(cb)));
    case 13: return composite(setLum(setSat(cb, sat(cs)), lum(cb)));
    case 14: return composite(setLum(cs, lum(cb)));
    case 15: return composite(setLum(cb, lum(cs)));
    case 16: return {0, 0, 0, 0};
    case 17: return s;
    case 18: return scaled(s, da);
    case 19: return scaled(s, 1 - da);
    case 20: return sum(scaled(s, da), scaled(d, 1 - sa));
    case 21: return sum(d, scaled(s, 1 - da));
    case 22: return scaled(d, sa);
    case 23: return scaled(d, 1 - sa);
    case 24: return sum(scaled(d, sa), scaled(s, 1 - da));
    case 25: return sum(scaled(s, 1 - da), scaled(d, 1 - sa));
    case 26: {
      auto darker = [](float x, float y, float a) { return std::max(0.0f, x + y - a); };
      // For two opaque pixels a is 1, so channels of 0.7 and 0.6 give 0.3.
      const float a = std::min(1.0f, sa + da);
      return {darker(s.r, d.r, a), darker(s.g, d.g, a), darker(s.b, d.b, a), a};
    }
    case 27: return {std::min(1.0f, s.r + d.r), std::min(1.0f, s.g + d.g), std::min(1.0f, s.b + d.b),
                     std::min(1.0f, sa + da)};
    // One of the two colours is taken whole, by luminosity, instead of the lower value per channel
    // as in mode 4. The source wins a tie.
    case 29: return composite(lum(cs) <= lum(cb) ? cs : cb);
    case 35: return composite(lum(cs) >= lum(cb) ? cs : cb);
    // Any source coverage, however faint, clears the pixel completely.
    case 39: return sa > 0 ? ZVGPUFloat4{0, 0, 0, 0} : d;
    // At alpha 0.5 the left side is 32, so thresholds 0 to 31 pass and half of the matrix is
    // drawn. Alpha 1 passes even 63, and alpha 0 fails even 0. A drawn pixel is divided by its
    // alpha and becomes opaque.
    case 40: return sa * 64 > float(dither) + 0.5f ? scaled(s, 1 / std::max(sa, 1e-6f)) : d;
    case 41: return sa >= 0.5f ? scaled(s, 1 / std::max(sa, 1e-6f)) : d;
    // Only modes outside 0 to 41 get here, and they come out like Normal.
    default: return sum(s, scaled(d, 1 - sa));
  }
}

}  // namespace vg
