/*
 * Converts arrays of packed colours from one colour space to another. A process-wide table hands
 * out shared converters: a request is looked up under a mutex, built outside it when missing, then
 * stored. A converter either owns one Little CMS transform or, when a side has no profile, goes
 * through device RGB with simple arithmetic and at most one nested converter. Nothing in a
 * converter changes after it is built, so holders can keep using it after the table is emptied.
 */
#include "Platform/Graphics/ColorTransform.h"

#include <lcms2.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

namespace vg {

namespace {

// Transforms kept per process; the table is emptied when it grows past this.
constexpr size_t MaxCachedTransforms = 128;

cmsUInt32Number lcmsIntent(RenderingIntent intent) {
  switch (intent) {
    case RenderingIntent::AbsoluteColorimetric: return INTENT_ABSOLUTE_COLORIMETRIC;
    case RenderingIntent::RelativeColorimetric: return INTENT_RELATIVE_COLORIMETRIC;
    case RenderingIntent::Saturation: return INTENT_SATURATION;
    case RenderingIntent::Default:
    case RenderingIntent::Perceptual: break;
  }
  return INTENT_PERCEPTUAL;
}

// Zero marks a model with no packed layout here (indexed, pattern, DeviceN, unknown); cached()
// takes it as the sign to return none.
cmsUInt32Number lcmsFormat(ColorSpaceModel model, ColorTransform::Format format) {
  bool bytes = format == ColorTransform::Format::Byte;
  switch (model) {
    case ColorSpaceModel::Monochrome: return bytes ? TYPE_GRAY_8 : TYPE_GRAY_DBL;
    case ColorSpaceModel::RGB: return bytes ? TYPE_RGB_8 : TYPE_RGB_DBL;
    case ColorSpaceModel::CMYK: return bytes ? TYPE_CMYK_8 : TYPE_CMYK_DBL;
    case ColorSpaceModel::Lab: return bytes ? TYPE_Lab_8 : TYPE_Lab_DBL;
    default: return 0;
  }
}

// Floating-point CMYK is 0 to 100 in Little CMS; ours is 0 to 1.
double lcmsScale(ColorSpaceModel model, ColorTransform::Format format) {
  return model == ColorSpaceModel::CMYK && format == ColorTransform::Format::Double ? 100.0 : 1.0;
}

// CMYK without a profile: the plain complement through device RGB.
void rgbToNaiveCMYK(const double* rgb, double* cmyk) {
  // For RGB 0.5, 0.25, 0 the black is 0.5 and the inks come out as 0, 0.5 and 1. For pure black d
  // is 0, so the inks are set to 0 instead of dividing by it.
  double k = 1 - std::max({rgb[0], rgb[1], rgb[2]});
  double d = 1 - k;
  for (int i = 0; i < 3; ++i) cmyk[i] = d > 1e-12 ? (1 - rgb[i] - k) / d : 0;
  cmyk[3] = k;
}
void naiveCMYKToRGB(const double* cmyk, double* rgb) {
  for (int i = 0; i < 3; ++i) rgb[i] = (1 - cmyk[i]) * (1 - cmyk[3]);
}

using Key = std::tuple<uint64_t, uint64_t, int, int>;

}  // namespace

// Either `transform` is set, or at least one naive flag is; toRGB is filled only when the input
// has a profile, fromRGB only when the output has one.
struct ColorTransform::Private {
  cmsHTRANSFORM transform = nullptr;
  double inScale = 1, outScale = 1;
  // Set when one side is the profile-less CMYK: the conversion runs through sRGB.
  std::shared_ptr<const ColorTransform> toRGB, fromRGB;
  bool naiveIn = false, naiveOut = false;
  ~Private() {
    if (transform) cmsDeleteTransform(transform);
  }
};

ColorTransform::ColorTransform(std::unique_ptr<Private> p, size_t inComponents, size_t outComponents)
    : m_private(std::move(p)), m_inComponents(inComponents), m_outComponents(outComponents) {}

ColorTransform::~ColorTransform() = default;

std::shared_ptr<const ColorTransform> ColorTransform::cached(const ColorSpace& from, const ColorSpace& to,
                                                             RenderingIntent intent, Format format) {
  static std::mutex mutex;
  static std::map<Key, std::shared_ptr<const ColorTransform>> table;
  Key key{from.identifier(), to.identifier(), int(intent), int(format)};
  {
    // The lock ends with this block because building may call cached() again, and this mutex
    // cannot be taken twice by one thread.
    std::lock_guard lock(mutex);
    auto it = table.find(key);
    if (it != table.end()) return it->second;
  }
  size_t inCount = from.numberOfComponents(), outCount = to.numberOfComponents();
  cmsUInt32Number inFormat = lcmsFormat(from.model(), format), outFormat = lcmsFormat(to.model(), format);
  if (!inFormat || !outFormat) return nullptr;
  auto p = std::make_unique<Private>();
  auto* inProfile = static_cast<cmsHPROFILE>(from.lcmsProfile());
  auto* outProfile = static_cast<cmsHPROFILE>(to.lcmsProfile());
  if (!inProfile || !outProfile) {
    // Only the profile-less CMYK lacks a profile, and only in double precision.
    if (format != Format::Double) return nullptr;
    Ref<ColorSpace> rgb = ColorSpace::deviceRGB();
    p->naiveIn = !inProfile;
    p->naiveOut = !outProfile;
    if (inProfile && !(p->toRGB = cached(from, *rgb, intent, format))) return nullptr;
    if (outProfile && !(p->fromRGB = cached(*rgb, to, intent, format))) return nullptr;
  } else {
    // The one-pixel cache is turned off because threads share this transform.
    p->transform = cmsCreateTransform(inProfile, inFormat, outProfile, outFormat, lcmsIntent(intent), cmsFLAGS_NOCACHE);
    if (!p->transform) return nullptr;
    p->inScale = lcmsScale(from.model(), format);
    p->outScale = lcmsScale(to.model(), format);
  }
  auto made = std::make_shared<const ColorTransform>(std::move(p), inCount, outCount);
  std::lock_guard lock(mutex);
  if (table.size() >= MaxCachedTransforms) table.clear();
  // Two threads may miss together and both build; emplace keeps the first one stored, and both
  // callers receive that one.
  return table.emplace(key, made).first->second;
}

void ColorTransform::convert(const void* in, void* out, size_t count) const {
  const Private& p = *m_private;
  if (p.transform) {
    if (p.inScale == 1 && p.outScale == 1) {
      cmsDoTransform(p.transform, in, out, cmsUInt32Number(count));
      return;
    }
    // Scales differ from 1 only for double CMYK, so both buffers hold doubles here. The input is
    // const and is scaled in a copy: 0.25 goes in as 25, and an output of 25 is divided back to
    // 0.25.
    std::vector<double> scaled(static_cast<const double*>(in), static_cast<const double*>(in) + count * m_inComponents);
    for (double& v : scaled) v *= p.inScale;
    cmsDoTransform(p.transform, scaled.data(), out, cmsUInt32Number(count));
    auto* o = static_cast<double*>(out);
    for (size_t i = 0; i < count * m_outComponents; ++i) o[i] /= p.outScale;
    return;
  }
  // Through device RGB, one colour at a time.
  auto* src = static_cast<const double*>(in);
  auto* dst = static_cast<double*>(out);
  // This path is reached only with doubles, as cached() refuses bytes without a profile. When both
  // sides lack one, neither nested converter exists and both naive steps run.
  for (size_t i = 0; i < count; ++i, src += m_inComponents, dst += m_outComponents) {
    double rgb[3];
    if (p.naiveIn) naiveCMYKToRGB(src, rgb);
    else p.toRGB->convert(src, rgb, 1);
    if (p.naiveOut) rgbToNaiveCMYK(rgb, dst);
    else p.fromRGB->convert(rgb, dst, 1);
  }
}

}  // namespace vg
