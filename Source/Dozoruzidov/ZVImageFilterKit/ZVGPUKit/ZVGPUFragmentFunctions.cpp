// The kit's fragment functions. Each works over its whole target on the CPU; textures
// hold premultiplied colour.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/Kernels/ZVCIKernels.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUAlphaMaskFragments.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUColorMask.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUFunctionLibrary.h"
#include "Platform/Imaging/GaussianPasses.h"
#include "Platform/Imaging/ParallelBands.h"

namespace vg {

namespace {

using Kind = ZVGPUArgumentKind;
using Type = ZVGPUDataType;

ZVGPUArgument texture(const char* name, int index) { return {QString::fromLatin1(name), Kind::Texture, index, Type::None, {}}; }
// Textures and value buffers are numbered apart in ZVGPUBindings, so a texture and a value may
// both have index 0.
ZVGPUArgument value(const char* name, int index, Type type) {
  return {QString::fromLatin1(name), Kind::Buffer, index, type, {}};
}

// A clear texel holds no colour to recover, so it gives zeros and the division by zero is avoided.
ZVGPUFloat4 unpremultiplied(ZVGPUFloat4 c) {
  if (c.a <= 0) return {0, 0, 0, 0};
  return {c.r / c.a, c.g / c.a, c.b / c.a, c.a};
}
ZVGPUFloat4 premultiplied(ZVGPUFloat4 c) { return {c.r * c.a, c.g * c.a, c.b * c.a, c.a}; }
// The weights add up to 1, so a grey keeps its own value as its luma.
float luma(const ZVGPUFloat4& c) { return 0.2125f * c.r + 0.7154f * c.g + 0.0721f * c.b; }
float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

using ZVGPUColorFunction = std::function<ZVGPUFloat4(ZVGPUFloat4, const ZVGPUBindings&)>;

// `f` over 8-bit RGBA rows of one size. A colour function answers from the texel alone,
// so each texel value seen again is answered from a small table of recent ones.
void shadeRGBA8Colors(const ZVGPUTexture2D& in, ZVGPUTexture2D& target, const ZVGPUColorFunction& f,
                      const ZVGPUBindings& b) {
  // The flag is needed because 0 is a real texel value and would otherwise match a slot that has
  // not been filled yet.
  struct Recent {
    uint32_t texel, answer;
    bool known;
  };
  // 13 bits give 8192 slots, enough for the repeated colours of a picture while a table stays near
  // 100 KB.
  constexpr int RecentBits = 13;
  const uint8_t* source = in.bytes();
  uint8_t* out = target.bytes();
  // The caller has matched format and size, so one stride serves both textures.
  const size_t stride = size_t(target.bytesPerRow());
  forEachIndex(target.height(), [&](int begin, int end) {
    // Each band has a table of its own, so the parallel bands need no lock and never see a
    // half-written entry.
    std::vector<Recent> recent(size_t(1) << RecentBits, Recent{0, 0, false});
    for (int y = begin; y < end; ++y) {
      const uint8_t* s = source + size_t(y) * stride;
      uint8_t* d = out + size_t(y) * stride;
      for (int x = 0; x < target.width(); ++x, s += 4, d += 4) {
        uint32_t texel;
        std::memcpy(&texel, s, 4);
        // The product wraps at 32 bits and its top 13 bits pick the slot, so the index stays below
        // 8192. Texel 1 gives 0x9E3779B1 >> 19, which is slot 5062.
        Recent& entry = recent[(texel * 0x9E3779B1u) >> (32 - RecentBits)];
        // Two texel values may share a slot. The whole texel is compared, so a clash costs a new
        // calculation and overwrites the slot, but does not give a wrong colour.
        if (!entry.known || entry.texel != texel) {
          uint8_t answer[4];
          // These are the conversions that texel and setTexel use for 8-bit RGBA, so the short
          // path stores the same bytes as the general one.
          ZVGPUTexture2D::storeRGBA8(answer, premultiplied(f(unpremultiplied(ZVGPUTexture2D::texelOfRGBA8(s)), b)));
          entry.texel = texel, entry.known = true;
          std::memcpy(&entry.answer, answer, 4);
        }
        std::memcpy(d, &entry.answer, 4);
      }
    }
  });
}

// Applies `f` to the un-premultiplied colour of each texel of texture 0.
void addColorFunction(ZVGPUFunctionLibrary& library, const char* name, std::vector<ZVGPUArgument> values,
                      ZVGPUColorFunction f) {
  // The texture is put in front here, so callers list just their values, numbered from 0 in the
  // buffer indices.
  values.insert(values.begin(), texture("inputTexture", 0));
  library.addFunction({QString::fromLatin1(name), false, std::move(values),
                       [f](const ZVGPUBindings& b, ZVGPUTexture2D& target) {
                         const ZVGPUTexture2D* in = b.texture(0);
                         // The table works on raw 4-byte texels at equal positions, so both sides
                         // must be 8-bit RGBA of one size. Other cases, a missing input included,
                         // take the general path below. As answers are reused, `f` must depend on
                         // nothing but the colour and the bindings, and it must bear being called
                         // from several threads.
                         if (in && in->pixelFormat() == ZVGPUTexture2DPixelFormatRGBA8888 &&
                             target.pixelFormat() == ZVGPUTexture2DPixelFormatRGBA8888 &&
                             in->width() == target.width() && in->height() == target.height()) {
                           shadeRGBA8Colors(*in, target, f, b);
                           return;
                         }
                         ZVGPUShadeEachTexel(target, [&](int x, int y) {
                           ZVGPUFloat4 c = unpremultiplied(ZVGPUSampleAt(in, target, x, y));
                           return premultiplied(f(c, b));
                         });
                       }});
}

// An input of another size is stretched to the target by picking the nearest texel, without
// blending neighbours.
void copyFragment(const ZVGPUBindings& b, ZVGPUTexture2D& target) {
  const ZVGPUTexture2D* in = b.texture(0);
  ZVGPUShadeEachTexel(target, [&](int x, int y) { return ZVGPUSampleAt(in, target, x, y); });
}

// One pass of the separable Gaussian along "direction", on the engine's row kernels.
void gaussianPassFragment(const ZVGPUBindings& b, ZVGPUTexture2D& target) {
  const ZVGPUTexture2D* in = b.texture(0);
  // Without an input the target keeps what it held.
  if (!in) return;
  const double sigma = std::min(double(b.floatValue(QStringLiteral("inputRadius"))), 2000.0);
  const std::array<float, 4> direction = b.floats(QStringLiteral("direction"));
  // Just the second component is looked at: {0, 1} runs down the columns and {1, 0} along the
  // rows. An unbound direction reads as zeros and so means rows. A full blur takes one pass of
  // each.
  const bool vertical = direction[1] != 0;
  const int length = vertical ? target.height() : target.width();
  const int lines = vertical ? target.width() : target.height();
  // Small blurs use sampled weights out to three sigma on either side, larger ones the recursive
  // filter, which needs no weights or margin here. Sigma 2 gives a margin of 6 and 13 weights;
  // sigma 3 already goes recursive.
  const bool recursive = sigma >= 3.0;
  const int margin = recursive ? 0 : int(std::ceil(3 * sigma));
  std::vector<float> weights;
  if (!recursive) {
    double sum = 0;
    for (int i = -margin; i <= margin; ++i) {
      weights.push_back(float(std::exp(-0.5 * i * i / (sigma * sigma))));
      sum += weights.back();
    }
    // Dividing by the sum makes the weights add up to 1. Without it a flat area would change in
    // brightness.
    for (float& w : weights) w = float(w / sum);
  }
  // This is built in both cases, so sigma is held at 3 or more even when the sampled path is the
  // one taken.
  const RecursiveGaussian g = RecursiveGaussian::forSigma(std::max(sigma, 3.0));
  forEachIndex(lines, [&](int begin, int end) {
    // Buffers belong to the band and are reused for its lines. `line` has the margin at both ends,
    // `out` has none, and a texel takes four floats.
    std::vector<float> line(size_t(length + 2 * margin) * 4), out(size_t(length) * 4);
    for (int l = begin; l < end; ++l) {
      for (int i = -margin; i < length + margin; ++i) {
        // Positions in the margin repeat the border texel, so the edges do not fade towards
        // transparent. With length 10 and margin 6, i runs from -6 to 15 and reads texels 0 to 9.
        ZVGPUFloat4 t = vertical ? ZVGPUSampleAt(in, target, l, std::clamp(i, 0, length - 1))
                                 : ZVGPUSampleAt(in, target, std::clamp(i, 0, length - 1), l);
        float* p = &line[size_t(i + margin) * 4];
        p[0] = t.r, p[1] = t.g, p[2] = t.b, p[3] = t.a;
      }
      if (recursive) recursiveGaussianRow(g, line.data(), out.data(), length);
      else sampledGaussianRow(weights, line.data(), out.data(), length);
      for (int i = 0; i < length; ++i) {
        const float* p = &out[size_t(i) * 4];
        ZVGPUFloat4 v{p[0], p[1], p[2], p[3]};
        // Each line writes its own column or row, so bands do not touch each other's texels.
        if (vertical) target.setTexel(l, i, v);
        else target.setTexel(i, l, v);
      }
    }
  });
}

// Texels equal to the colour (within the squared tolerance over RGBA) become opaque white.
void smartColorMaskFragment(const ZVGPUBindings& b, ZVGPUTexture2D& target) {
  const ZVGPUTexture2D* in = b.texture(0);
  const float tolerance = b.floatValue(QStringLiteral("tolerance"));
  const std::array<float, 4> c = b.floats(QStringLiteral("color"));
  ZVGPUShadeEachTexel(target, [&](int x, int y) {
    ZVGPUFloat4 t = unpremultiplied(ZVGPUSampleAt(in, target, x, y));
    // The distance stays squared, so a tolerance of 0.01 allows a difference of about 0.1 in one
    // channel. Alpha counts like a colour: a half-opaque texel of the right colour is already
    // about 0.25 away from an opaque one.
    const float d = (t.r - c[0]) * (t.r - c[0]) + (t.g - c[1]) * (t.g - c[1]) + (t.b - c[2]) * (t.b - c[2]) +
                    (t.a - c[3]) * (t.a - c[3]);
    return d <= tolerance ? ZVGPUFloat4{1, 1, 1, 1} : ZVGPUFloat4{0, 0, 0, 0};
  });
}

// Two-input blends with "inputBackgroundImage".
void multiplyFragment(const ZVGPUBindings& b, ZVGPUTexture2D& target) {
  const ZVGPUTexture2D* in = b.texture(0);
  const ZVGPUTexture2D* background = b.texture(1);
  ZVGPUShadeEachTexel(target, [&](int x, int y) {
    ZVGPUFloat4 f = ZVGPUSampleAt(in, target, x, y);
    // With nothing to blend with, the input passes through unchanged.
    if (!background) return f;
    ZVGPUFloat4 g = ZVGPUSampleAt(background, target, x, y);
    // This is multiply for premultiplied colour: the product where both cover, plus each layer's
    // own share where the other is transparent. Two opaque greys of 0.5 give 0.25; over a clear
    // background the result is `f` itself.
    return ZVGPUFloat4{f.r * g.r + f.r * (1 - g.a) + g.r * (1 - f.a), f.g * g.g + f.g * (1 - g.a) + g.g * (1 - f.a),
                       f.b * g.b + f.b * (1 - g.a) + g.b * (1 - f.a), f.a + g.a * (1 - f.a)};
  });
}

// Round dots on a square screen whose size follows the darkness; "level" lightens.
void halftoneFragment(const ZVGPUBindings& b, ZVGPUTexture2D& target) {
  const ZVGPUTexture2D* in = b.texture(0);
  // A cell of at least one pixel keeps the divisions below away from zero.
  const float cell = std::max(1.0f, b.floatValue(QStringLiteral("dotWidth"), 2.5f));
  const float level = b.floatValue(QStringLiteral("level"), 0.5f);
  ZVGPUShadeEachTexel(target, [&](int x, int y) {
    ZVGPUFloat4 c = unpremultiplied(ZVGPUSampleAt(in, target, x, y));
    // Finds the centre of the cell the pixel lies in. With a cell of 2.5, x = 4 falls in cell 1,
    // whose centre is at 3.75.
    const float cx = (std::floor(x / cell) + 0.5f) * cell, cy = (std::floor(y / cell) + 0.5f) * cell;
    // A level of 0.5 leaves the darkness as it is, 1 halves it and 0 raises it by half before the
    // clamp.
    const float darkness = clamp01((1 - luma(c)) * (1.5f - level));
    // The radius is chosen so that the dot's area is the darkness times the cell's area. At
    // darkness 1 and cell 2.5 it is about 1.41, an area of 6.25. Such a dot reaches past the
    // cell's sides, where it is cut off because a pixel looks at its own cell alone.
    const float radius = std::sqrt(darkness / 3.14159265f) * cell;
    const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
    // The half pixel softens the rim: ink falls from 1 to 0 over one pixel, and is 0.5 at a
    // distance equal to the radius.
    const float ink = clamp01(radius - d + 0.5f);
    const float k = 1 - ink;
    return premultiplied({c.r * k, c.g * k, c.b * k, c.a});
  });
}

// Filters that read a blurred copy of the input as "blurredImage".
void addBlurredInputFunction(ZVGPUFunctionLibrary& library, const char* name, const char* amountKey,
                             std::function<ZVGPUFloat4(ZVGPUFloat4, ZVGPUFloat4, float)> f) {
  library.addFunction({QString::fromLatin1(name), false,
                       {texture("inputTexture", 0), texture("blurredImage", 1), value(amountKey, 0, Type::Float)},
                       [f, key = QString::fromLatin1(amountKey)](const ZVGPUBindings& b, ZVGPUTexture2D& target) {
                         const ZVGPUTexture2D* in = b.texture(0);
                         const ZVGPUTexture2D* blurred = b.texture(1);
                         const float amount = b.floatValue(key);
                         ZVGPUShadeEachTexel(target, [&](int x, int y) {
                           ZVGPUFloat4 c = ZVGPUSampleAt(in, target, x, y);
                           // When no blurred copy is bound the pixel stands in for it. The
                           // functions built on this work from the difference of the two, so they
                           // then leave the picture unchanged.
                           ZVGPUFloat4 s = blurred ? ZVGPUSampleAt(blurred, target, x, y) : c;
                           ZVGPUFloat4 o = f(c, s, amount);
                           // Alpha is clamped first because it is the upper limit for the colours:
                           // a premultiplied channel may not exceed its alpha. At alpha 0.5 a
                           // channel sharpened to 0.7 is stored as 0.5.
                           o.a = clamp01(o.a);
                           return ZVGPUFloat4{std::clamp(o.r, 0.0f, o.a), std::clamp(o.g, 0.0f, o.a),
                                              std::clamp(o.b, 0.0f, o.a), o.a};
                         });
                       }});
}

}  // namespace

void ZVAddGPUKitFunctions(ZVGPUFunctionLibrary& library) {
  // These go in first. addFunction replaces an entry of the same name, so the functions added
  // below would win over an engine kernel so named.
  ZVAddGPUEngineKernelFunctions(library);
  // Vertex entries carry no arguments and an empty body. Calling an empty std::function throws, so
  // a caller has to check isVertex before running one.
  for (const char* name : {"zevrant::defaultTexturedVertex", "defaultTexturedVertex"})
    library.addFunction({QString::fromLatin1(name), true, {}, {}});
  for (const char* name : {"zevrant::defaultTexturedFragment", "defaultTexturedFragment"})
    library.addFunction({QString::fromLatin1(name), false, {texture("inputTexture", 0)}, copyFragment});

  // The names and types given here must agree with what the body asks for. A name that differs, or
  // a type of the wrong family, makes floats() return zeros without any error.
  library.addFunction({QStringLiteral("CIGaussianBlurFragment"), false,
                       {texture("inputTexture", 0), value("inputRadius", 0, Type::Float),
                        value("direction", 1, Type::Float2)},
                       gaussianPassFragment});
  library.addFunction({QStringLiteral("ColorMaskFragment"), false,
                       {texture("inputTexture", 0), value("tolerance", 0, Type::Float), value("color", 1, Type::Float3)},
                       ZVGPUColorMaskFragment});
  library.addFunction({QStringLiteral("MultiplyAlphaFragment"), false,
                       {texture("inputTexture", 0), texture("inputBackgroundImage", 1), value("factor", 0, Type::Float2)},
                       ZVGPUMultiplyAlphaFragment});
  library.addFunction({QStringLiteral("CopyAlphaFragment"), false,
                       {texture("inputTexture", 0), texture("inputBackgroundImage", 1)}, ZVGPUCopyAlphaFragment});
  // The colour has four components because smartColorMaskFragment compares alpha as well.
  library.addFunction({QStringLiteral("ZVSmartColorMaskFragment"), false,
                       {texture("inputTexture", 0), value("tolerance", 0, Type::Float), value("color", 1, Type::Float4)},
                       smartColorMaskFragment});
  library.addFunction({QStringLiteral("CIMultiplyFragment"), false,
                       {texture("inputTexture", 0), texture("inputBackgroundImage", 1), value("factor", 0, Type::Float2)},
                       multiplyFragment});
  library.addFunction({QStringLiteral("CIHalftoneFragment"), false,
                       {texture("inputTexture", 0), value("level", 0, Type::Float), value("dotWidth", 1, Type::Float)},
                       halftoneFragment});

  // The LAB values travel as if they were a colour: cut to 0 to 1 so that they fit an 8-bit
  // texture, and premultiplied on storing. The reverse function below gets them un-premultiplied
  // again.
  addColorFunction(library, "CIRGB2LABFragment", {}, [](ZVGPUFloat4 c, const ZVGPUBindings&) {
    float rgb[3] = {c.r, c.g, c.b}, lab[3];
    ZVRGBToLab(rgb, lab);
    return ZVGPUFloat4{clamp01(lab[0]), clamp01(lab[1]), clamp01(lab[2]), c.a};
  });
  addColorFunction(library, "CILAB2RGBFragment", {}, [](ZVGPUFloat4 c, const ZVGPUBindings&) {
    float lab[3] = {c.r, c.g, c.b}, rgb[3];
    ZVLabToRGB(lab, rgb);
    return ZVGPUFloat4{clamp01(rgb[0]), clamp01(rgb[1]), clamp01(rgb[2]), c.a};
  });
  // Inverting must happen on un-premultiplied colour. Black at alpha 0.5 becomes white at alpha
  // 0.5, stored as 0.5, and a clear texel stays clear.
  addColorFunction(library, "CIColorInvertFragment", {}, [](ZVGPUFloat4 c, const ZVGPUBindings&) {
    return ZVGPUFloat4{1 - c.r, 1 - c.g, 1 - c.b, c.a};
  });
  addColorFunction(library, "CIExposureAdjustFragment", {value("inputEV", 0, Type::Float)},
                   [](ZVGPUFloat4 c, const ZVGPUBindings& b) {
                     // Each whole step doubles or halves the light: EV 1 gives a factor of 2, EV
                     // -1 gives 0.5. An unbound EV reads as 0, a factor of 1.
                     const float k = std::exp2(b.floatValue(QStringLiteral("inputEV")));
                     return ZVGPUFloat4{clamp01(c.r * k), clamp01(c.g * k), clamp01(c.b * k), c.a};
                   });
  addColorFunction(library, "CIColorControlsFragment",
                   {value("inputSaturation", 0, Type::Float), value("inputBrightness", 1, Type::Float),
                    value("inputContrast", 2, Type::Float)},
                   [](ZVGPUFloat4 c, const ZVGPUBindings& b) {
                     // The fallbacks are the neutral settings. Without them an unbound saturation
                     // would read as 0 and turn the picture grey.
                     const float s = b.floatValue(QStringLiteral("inputSaturation"), 1);
                     const float br = b.floatValue(QStringLiteral("inputBrightness"), 0);
                     const float k = b.floatValue(QStringLiteral("inputContrast"), 1);
                     const float l = luma(c);
                     // The order is saturation about the luma, then brightness, then contrast
                     // about mid-grey. With saturation 1, brightness 0.1 and contrast 2, a grey of
                     // 0.6 becomes (0.7 - 0.5) * 2 + 0.5 = 0.9.
                     auto adjust = [&](float v) { return clamp01(((l + (v - l) * s) + br - 0.5f) * k + 0.5f); };
                     return ZVGPUFloat4{adjust(c.r), adjust(c.g), adjust(c.b), c.a};
                   });
  addColorFunction(library, "CIColorMonochromeFragment",
                   {value("inputColor", 0, Type::Float4), value("inputIntensity", 1, Type::Float)},
                   [](ZVGPUFloat4 c, const ZVGPUBindings& b) {
                     const std::array<float, 4> tint = b.floats(QStringLiteral("inputColor"));
                     const float i = b.floatValue(QStringLiteral("inputIntensity"), 1), l = luma(c);
                     // Moves the colour towards its luma times the tint: intensity 0 keeps it, 1
                     // replaces it. The tint's alpha is not used.
                     return ZVGPUFloat4{c.r + (l * tint[0] - c.r) * i, c.g + (l * tint[1] - c.g) * i,
                                        c.b + (l * tint[2] - c.b) * i, c.a};
                   });

  addBlurredInputFunction(library, "CIUnsharpMaskFragment", "inputIntensity",
                          [](ZVGPUFloat4 c, ZVGPUFloat4 s, float k) {
                            // Pushes the pixel away from its blurred surroundings: 0.6 against 0.5
                            // at intensity 0.5 gives 0.65. Overshoot is cut by the wrapper.
                            return ZVGPUFloat4{c.r + (c.r - s.r) * k, c.g + (c.g - s.g) * k, c.b + (c.b - s.b) * k, c.a};
                          });
  addBlurredInputFunction(library, "CISharpenLuminanceFragment", "inputSharpness",
                          [](ZVGPUFloat4 c, ZVGPUFloat4 s, float k) {
                            // One offset is added to the three channels, so the differences
                            // between them survive until the clamp and sharpening adds no colour
                            // fringes.
                            const float d = (luma(c) - luma(s)) * k;
                            return ZVGPUFloat4{c.r + d * c.a, c.g + d * c.a, c.b + d * c.a, c.a};
                          });
  // At intensity 0.5 a channel of 0.8 over a blurred 0.5 drops to 0.65. One that is darker than
  // its surroundings stays as it is.
  addBlurredInputFunction(library, "CIGloomFragment", "inputIntensity", [](ZVGPUFloat4 c, ZVGPUFloat4 s, float k) {
    // Highlights dulled towards the darker of the pixel and its blurred surroundings.
    return ZVGPUFloat4{c.r + (std::min(c.r, s.r) - c.r) * k, c.g + (std::min(c.g, s.g) - c.g) * k,
                       c.b + (std::min(c.b, s.b) - c.b) * k, c.a};
  });
}

}  // namespace vg
