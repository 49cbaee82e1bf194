// The Lab conversions over rows of RGBA pixels, several pixels at a time: the sRGB
// curves and the cube root as vector exponentials and logarithms, the soft steps of the
// quantisation as vector tanh.
#include <cstddef>

#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/Kernels/ZVCIKernels.h"

#undef HWY_TARGET_INCLUDE
// foreach_target.h includes the file named here again for each further instruction set it builds,
// so the path has to keep pointing at this very file if it is moved or renamed.
#define HWY_TARGET_INCLUDE "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/Kernels/ZVCILabRows.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>
#include <hwy/contrib/math/math-inl.h>

// Everything from here to HWY_AFTER_NAMESPACE is compiled once per instruction set, in a namespace
// of its own; that is why this part has no include guard around it.
HWY_BEFORE_NAMESPACE();
namespace vg {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

template <class D, class V>
HWY_INLINE V LabPower(D d, V positive, float exponent) {
  // Uses x^e = exp(e * log x), so the lanes have to be above zero; callers clamp them first.
  return hn::Exp(d, hn::Mul(hn::Set(d, exponent), hn::Log(d, positive)));
}

void RGBToLabPixels(float* p, size_t count) {
  const hn::ScalableTag<float> d;
  using V = hn::Vec<decltype(d)>;
  const size_t lanes = hn::Lanes(d);
  auto decode = [&](V v) {
    // Both branches are computed for every lane and IfThenElse picks one afterwards. The Max keeps
    // the logarithm's argument positive even in lanes whose curve value is then thrown away.
    const V curve = LabPower(d, hn::Mul(hn::Add(hn::Max(v, hn::Zero(d)), hn::Set(d, 0.055f)), hn::Set(d, 1 / 1.055f)), 2.4f);
    return hn::IfThenElse(v <= hn::Set(d, 0.04045f), hn::Div(v, hn::Set(d, 12.92f)), curve);
  };
  auto labF = [&](V t) {
    // Lanes below the threshold are raised to it just to keep the logarithm valid; the select
    // below replaces their result with the straight line.
    const V root = LabPower(d, hn::Max(t, hn::Set(d, 0.008856f)), 1.0f / 3.0f);
    return hn::IfThenElse(t > hn::Set(d, 0.008856f), root, hn::MulAdd(hn::Set(d, 7.787f), t, hn::Set(d, 16.0f / 116.0f)));
  };
  size_t i = 0;
  // Takes whole vectors and stops when fewer than `lanes` pixels remain, so no load or store runs
  // past the row. With 4 lanes and 10 pixels, 8 are done here and 2 in the loop after it.
  for (; i + lanes <= count; i += lanes) {
    V r, g, b, a;
    // Splits RGBA pixels into one vector per channel; the alpha vector goes back unchanged in the
    // store.
    hn::LoadInterleaved4(d, p + 4 * i, r, g, b, a);
    r = decode(r), g = decode(g), b = decode(b);
    const V x = hn::Div(hn::MulAdd(hn::Set(d, 0.4124f), r, hn::MulAdd(hn::Set(d, 0.3576f), g, hn::Mul(hn::Set(d, 0.1805f), b))),
                        hn::Set(d, 0.95047f));
    // There is no division here because the white point's Y is 1.
    const V y = hn::MulAdd(hn::Set(d, 0.2126f), r, hn::MulAdd(hn::Set(d, 0.7152f), g, hn::Mul(hn::Set(d, 0.0722f), b)));
    const V z = hn::Div(hn::MulAdd(hn::Set(d, 0.0193f), r, hn::MulAdd(hn::Set(d, 0.1192f), g, hn::Mul(hn::Set(d, 0.9505f), b))),
                        hn::Set(d, 1.08883f));
    const V fx = labF(x), fy = labF(y), fz = labF(z);
    const V L = hn::Div(hn::Sub(hn::Mul(hn::Set(d, 116.0f), fy), hn::Set(d, 16.0f)), hn::Set(d, 100.0f));
    const V A = hn::Div(hn::MulAdd(hn::Set(d, 500.0f), hn::Sub(fx, fy), hn::Set(d, 128.0f)), hn::Set(d, 255.0f));
    const V B = hn::Div(hn::MulAdd(hn::Set(d, 200.0f), hn::Sub(fy, fz), hn::Set(d, 128.0f)), hn::Set(d, 255.0f));
    hn::StoreInterleaved4(L, A, B, a, d, p + 4 * i);
  }
  // The remaining pixels use the scalar conversion, so its constants and thresholds have to stay
  // the same as the vector ones, or the end of a row would differ in colour from the rest.
  for (; i < count; ++i) {
    float lab[3];
    ZVRGBToLab(p + 4 * i, lab);
    p[4 * i] = lab[0], p[4 * i + 1] = lab[1], p[4 * i + 2] = lab[2];
  }
}

// sRGB-encoded colour of Lab vectors (the kit's encoding).
template <class D, class V>
HWY_INLINE void LabToRGBVectors(D d, V L, V A, V B, V& r, V& g, V& b) {
  auto inverse = [&](V t) {
    return hn::IfThenElse(t > hn::Set(d, 0.206893f), hn::Mul(t, hn::Mul(t, t)),
                          hn::Div(hn::Sub(t, hn::Set(d, 16.0f / 116.0f)), hn::Set(d, 7.787f)));
  };
  auto encode = [&](V v) {
    // The curve is evaluated at no less than the threshold, which keeps the logarithm away from
    // zero and negative values; such lanes take the linear branch instead.
    const V curve = hn::MulAdd(hn::Set(d, 1.055f), LabPower(d, hn::Max(v, hn::Set(d, 0.0031308f)), 1 / 2.4f),
                               hn::Set(d, -0.055f));
    return hn::IfThenElse(v <= hn::Set(d, 0.0031308f), hn::Mul(v, hn::Set(d, 12.92f)), curve);
  };
  // Undoes the encoding: L * 100 + 16 over 116 gives fy, and the other two channels are offsets
  // from it. An encoded 128 / 255 means no offset, so a grey has fx = fy = fz.
  const V fy = hn::Div(hn::MulAdd(L, hn::Set(d, 100.0f), hn::Set(d, 16.0f)), hn::Set(d, 116.0f));
  const V fx = hn::Add(fy, hn::Div(hn::MulAdd(A, hn::Set(d, 255.0f), hn::Set(d, -128.0f)), hn::Set(d, 500.0f)));
  const V fz = hn::Sub(fy, hn::Div(hn::MulAdd(B, hn::Set(d, 255.0f), hn::Set(d, -128.0f)), hn::Set(d, 200.0f)));
  const V x = hn::Mul(inverse(fx), hn::Set(d, 0.95047f)), y = inverse(fy), z = hn::Mul(inverse(fz), hn::Set(d, 1.08883f));
  r = encode(hn::MulAdd(hn::Set(d, 3.2406f), x, hn::MulAdd(hn::Set(d, -1.5372f), y, hn::Mul(hn::Set(d, -0.4986f), z))));
  g = encode(hn::MulAdd(hn::Set(d, -0.9689f), x, hn::MulAdd(hn::Set(d, 1.8758f), y, hn::Mul(hn::Set(d, 0.0415f), z))));
  b = encode(hn::MulAdd(hn::Set(d, 0.0557f), x, hn::MulAdd(hn::Set(d, -0.2040f), y, hn::Mul(hn::Set(d, 1.0570f), z))));
}

void LabToRGBPixels(float* p, size_t count) {
  const hn::ScalableTag<float> d;
  using V = hn::Vec<decltype(d)>;
  const size_t lanes = hn::Lanes(d);
  size_t i = 0;
  for (; i + lanes <= count; i += lanes) {
    V L, A, B, alpha, r, g, b;
    hn::LoadInterleaved4(d, p + 4 * i, L, A, B, alpha);
    // The vectors r, g and b are filled by reference, and alpha bypasses the conversion.
    LabToRGBVectors(d, L, A, B, r, g, b);
    hn::StoreInterleaved4(r, g, b, alpha, d, p + 4 * i);
  }
  for (; i < count; ++i) {
    float rgb[3];
    ZVLabToRGB(p + 4 * i, rgb);
    p[4 * i] = rgb[0], p[4 * i + 1] = rgb[1], p[4 * i + 2] = rgb[2];
  }
}

void QuantizedLabToRGBPixels(float* p, size_t count, float bins, float phi) {
  const hn::ScalableTag<float> d;
  using V = hn::Vec<decltype(d)>;
  const size_t lanes = hn::Lanes(d);
  // `bins` must not be zero; the quantisation kernel clamps it to 1..256 before calling, but
  // nothing here checks it.
  const float step = 100.0f / bins;
  const V hundred = hn::Set(d, 100.0f), stepV = hn::Set(d, step), halfStep = hn::Set(d, 0.5f * step);
  const V half = hn::Set(d, 0.5f), phiV = hn::Set(d, phi);
  size_t i = 0;
  for (; i + lanes <= count; i += lanes) {
    V L, A, B, alpha, r, g, b;
    hn::LoadInterleaved4(d, p + 4 * i, L, A, B, alpha);
    const V l = hn::Mul(L, hundred);
    // Rounded half away from zero, as std::round does.
    const V q = hn::Div(l, stepV), whole = hn::Trunc(q);
    // A quotient of 2.5 truncates to 2 with 0.5 left over and becomes 3, while -2.5 becomes -3.
    // Rounding halves to even would give 2 and part from the scalar path.
    const V rounded = hn::IfThenElse(hn::Ge(hn::Abs(hn::Sub(q, whole)), half),
                                     hn::Add(whole, hn::CopySign(hn::Set(d, 1.0f), q)), whole);
    const V nearest = hn::Mul(rounded, stepV);
    const V soft = hn::Tanh(d, hn::Mul(phiV, hn::Sub(l, nearest)));
    // Lightness alone is quantised; A and B pass through, so hue shifts are not added by the
    // steps.
    LabToRGBVectors(d, hn::Div(hn::Add(nearest, hn::Mul(halfStep, soft)), hundred), A, B, r, g, b);
    hn::StoreInterleaved4(r, g, b, alpha, d, p + 4 * i);
  }
  // The scalar version repeats the same formula, rounding included, for the pixels short of a full
  // vector.
  for (; i < count; ++i) {
    float rgb[3];
    ZVQuantizedLabToRGB(p + 4 * i, bins, phi, rgb);
    p[4 * i] = rgb[0], p[4 * i + 1] = rgb[1], p[4 * i + 2] = rgb[2];
  }
}

}  // namespace HWY_NAMESPACE
}  // namespace vg
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vg {

// Builds the table of per-target versions of the function. It sits under HWY_ONCE because the
// tables and the public functions below may be defined a single time.
HWY_EXPORT(RGBToLabPixels);
HWY_EXPORT(LabToRGBPixels);
HWY_EXPORT(QuantizedLabToRGBPixels);

void ZVRGBToLabRow(float* pixels, int count) {
  // The dispatch picks a version the running processor supports. The test comes before the cast
  // because a negative count would turn into a huge size_t.
  if (count > 0) HWY_DYNAMIC_DISPATCH(RGBToLabPixels)(pixels, size_t(count));
}

void ZVLabToRGBRow(float* pixels, int count) {
  if (count > 0) HWY_DYNAMIC_DISPATCH(LabToRGBPixels)(pixels, size_t(count));
}

void ZVQuantizedLabToRGBRow(float* pixels, int count, float bins, float phi) {
  if (count > 0) HWY_DYNAMIC_DISPATCH(QuantizedLabToRGBPixels)(pixels, size_t(count), bins, phi);
}

}  // namespace vg
#endif
