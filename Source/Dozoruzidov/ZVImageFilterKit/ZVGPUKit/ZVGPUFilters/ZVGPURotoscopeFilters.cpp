/*
 * Makes drawing-like pictures by chaining named GPU stages. The "CIRotoscope" filter smooths the
 * input in Lab, derives outlines and a colour image from the result and multiplies the two. "Pen",
 * "Retro" and "Rotoscope" run that filter as a stage: the first takes its outlines only, while the
 * other two keep its type 0 result in a cache and lay a halftone over it, so that a new level or
 * dot size reruns just the halftone.
 */
#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUFilters/ZVGPURotoscopeFilters.h"

#include <algorithm>

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUFilters/ZVGPUBlurredInputFilters.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUFilters/ZVGPUGaussianBlurFilter.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUVector.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Imaging/Stylise/StyliseKernels.h"

namespace vg {

VG_DEFINE_CLASS(ZVGPURotoscopeFilter)
VG_DEFINE_CLASS(ZVGPURetroFilter)
VG_DEFINE_CLASS(ZVGPUPenFilter)
VG_DEFINE_CLASS(ZVGPUComposedRotoscopeFilter)
VG_DEFINE_GPU_FILTER_REGISTRATION(ZVGPURotoscopeFilter, "CIRotoscope")
VG_DEFINE_GPU_FILTER_REGISTRATION(ZVGPURetroFilter, "Retro")
VG_DEFINE_GPU_FILTER_REGISTRATION(ZVGPUPenFilter, "Pen")
VG_DEFINE_GPU_FILTER_REGISTRATION(ZVGPUComposedRotoscopeFilter, "Rotoscope")

void ZVGPURegisterKitFilters() {
  // A name that is not registered gives a generic single-pass filter, so "CIRotoscope" or
  // "CIGaussianBlur" would then run without the multi-stage code of its class. Calling this again
  // does no harm, as each registration runs once.
  ZVGPUGaussianBlurFilter::initialize();
  ZVGPUSharpenLuminanceFilter::initialize();
  ZVGPUUnsharpMaskFilter::initialize();
  ZVGPUGloomFilter::initialize();
  ZVGPURotoscopeFilter::initialize();
  ZVGPUPenFilter::initialize();
  ZVGPUComposedRotoscopeFilter::initialize();
  ZVGPURetroFilter::initialize();
}

namespace {

const QString InputDPIKey = QStringLiteral("inputDPI");

Value floatValue(double v) { return Value(float(v)); }

// Runs the halftone stage over a rotoscope image.
Ref<ZVGPUImage> halftoneOf(const Ref<ZVGPUImage>& image, double level, double dotWidth, bool withDefaults) {
  // Defaults, where wanted, go in as the stage is made, so the level and dot width set next take
  // precedence over them.
  Ref<ZVGPUFilter> halftone = ZVGPUStage(QStringLiteral("CIHalftone"), false, withDefaults);
  halftone->setParameter(QStringLiteral("level"), floatValue(level));
  halftone->setParameter(QStringLiteral("dotWidth"), floatValue(dotWidth));
  return ZVGPURunStage(*halftone, image);
}

// The rotoscope of an image: its defaults, then the given type.
Ref<ZVGPUImage> rotoscopeOf(const Ref<ZVGPUImage>& image, int type) {
  Ref<ZVGPUFilter> rotoscope = ZVGPUStage(QStringLiteral("CIRotoscope"), false, true);
  rotoscope->setParameter(kZVFilterInputTypeKey, Value(type));
  return ZVGPURunStage(*rotoscope, image);
}

}  // namespace

// Rotoscope.

void ZVGPURotoscopeFilter::didInitialize() { setDefaults(); }

void ZVGPURotoscopeFilter::setDefaults() {
  setParameter(kZVFilterInputLevelKey, floatValue(0.55));
  setParameter(kZVFilterInputBordersKey, Value(true));
  setParameter(kZVFilterInputTypeKey, Value(0));
}

// The setting is read and logged on the first call only; a change made later has no effect until
// the process restarts. A missing setting counts as true.
bool ZVGPURotoscopeFilter::usesPaintedFilter() {
  static const bool painted = [] {
    Value stored = UserDefaults::standardUserDefaults().objectForKey(QStringLiteral("ZVGPUUsePaintedFilter"));
    bool value = stored.isNil() ? true : stored.toBool();
    ZVLOG(ZVLogLevelWarn, "Use non optimized Painted filter : %d", int(value));
    return value;
  }();
  return painted;
}

// The type picks the result: 0 gives quantised colour, 1 the outlines alone, and any other value
// painted colour. Types other than 1 have outlines multiplied in when the borders parameter is on.
Ref<ZVGPUImage> ZVGPURotoscopeFilter::outputImage() {
  Ref<ZVGPUImage> input = inputImage();
  if (!input) return nullptr;
  const int type = parameter(kZVFilterInputTypeKey).toInt();
  // Type 1 has nothing but outlines to return, so it overrides a borders parameter that is off.
  const bool borders = type == 1 || parameter(kZVFilterInputBordersKey).toBool();
  const double level = parameter(kZVFilterInputLevelKey).toFloat();
  const RotoscopeParameters numbers = rotoscopeParameters(level);

  Ref<ZVGPUFilter> toLab = ZVGPUStage(QStringLiteral("CIRGB2LAB"), true, true);
  Ref<ZVGPUFilter> bilateral = ZVGPUStage(QStringLiteral("CIBilateralBlur3"), true, false);
  Ref<ZVGPUFilter> multiply, edges;
  // This condition must match the use at the end: multiply exists only when there are both
  // outlines and a colour image to join, and is null otherwise.
  if (borders && type != 1) {
    multiply = ZVGPUStage(QStringLiteral("CIMultiply"), true, true);
    multiply->setParameter(QStringLiteral("factor"), Value(ZVGPUVector::vectorWithArray({1.0, 1.0})));
  }
  if (borders) {
    // The first pass writes blurred lightness on a 0..100 scale, which an 8-bit texture
    // would clamp: it keeps the base's half-float texture; the second writes grey.
    edges = ZVGPUStage(QStringLiteral("CIDogSep"), false, true);
    edges->setParameter(QStringLiteral("pass"), Value(0));
  }
  const double sd = numbers.sd, sr = numbers.sr;
  // This stage is made without defaults, so both values must be set before its first run. The same
  // object serves up to four runs, with sd and sr changed in between.
  bilateral->setParameter(QStringLiteral("sd"), floatValue(sd));
  bilateral->setParameter(QStringLiteral("sr"), floatValue(sr));
  if (edges) {
    edges->setParameter(QStringLiteral("sigma_r"), Value(numbers.sigmaR));
    edges->setParameter(QStringLiteral("tau"), Value(numbers.tau));
    edges->setParameter(QStringLiteral("sigma_e"), Value(numbers.sigmaE));
    edges->setParameter(QStringLiteral("phi"), Value(numbers.phi));
    edges->setParameter(QStringLiteral("e"), Value(numbers.e));
  }

  Ref<ZVGPUImage> lab = ZVGPURunStage(*toLab, input);
  Ref<ZVGPUImage> smoothed = ZVGPURunStage(*bilateral, lab);
  Ref<ZVGPUImage> colourBase = smoothed;
  // Nothing below reads the Lab image, so this reference is dropped before the later stages need
  // textures of their own.
  lab = nullptr;
  Ref<ZVGPUImage> structure = smoothed;
  // The optional second smoothing feeds the outlines and the painted colour; type 0 colour starts
  // from colourBase, which has been smoothed once. It also overwrites the stage's sd and sr.
  if (numbers.secondPass) {
    bilateral->setParameter(QStringLiteral("sd"), floatValue(numbers.secondSD));
    bilateral->setParameter(QStringLiteral("sr"), floatValue(numbers.secondSR));
    structure = ZVGPURunStage(*bilateral, smoothed);
  }
  Ref<ZVGPUImage> outlines;
  if (borders) {
    Ref<ZVGPUImage> firstPass = ZVGPURunStage(*edges, structure);
    // One stage object serves both passes, so the pass number and the format may change only after
    // the first pass has rendered. Setting the format earlier would take the first pass out of its
    // half-float texture.
    edges->setParameter(QStringLiteral("pass"), Value(1));
    edges->setParameter(ZVGPUFilterOutputPixelFormatKey, Value(int64_t(1)));
    outlines = ZVGPURunStage(*edges, firstPass);
  }
  Ref<ZVGPUImage> colour;
  if (type != 1) {
    if (type == 0) {
      // Puts back the sr that the second smoothing may have replaced, and doubles the first sd: an
      // sd of 3 becomes 6. The stage then runs twice with these values, the second time on its own
      // result.
      bilateral->setParameter(QStringLiteral("sr"), floatValue(sr));
      bilateral->setParameter(QStringLiteral("sd"), floatValue(2 * sd));
      Ref<ZVGPUImage> quantised = ZVGPURunStage(*bilateral, colourBase);
      quantised = ZVGPURunStage(*bilateral, quantised);
      Ref<ZVGPUFilter> toRGB = ZVGPUStage(QStringLiteral("CIColorQuantificationToRGB"), true, true);
      toRGB->setParameter(QStringLiteral("nbins"), floatValue(4));
      toRGB->setParameter(QStringLiteral("phi_q"), floatValue(3.4));
      colour = ZVGPURunStage(*toRGB, quantised);
    } else {
      const bool unoptimised = usesPaintedFilter();
      Ref<ZVGPUFilter> painted =
          ZVGPUStage(unoptimised ? QStringLiteral("CIPainted") : QStringLiteral("CIPainted10"), true, false);
      // Only "CIPainted" is given a radius. Either stage's result is still in Lab and needs the
      // conversion that follows, whereas the type 0 branch quantises and converts in one stage.
      if (unoptimised) painted->setParameter(QStringLiteral("inputRadius"), floatValue(10));
      Ref<ZVGPUImage> paintedImage = ZVGPURunStage(*painted, structure);
      Ref<ZVGPUFilter> toRGB = ZVGPUStage(QStringLiteral("CILAB2RGB"), true, false);
      colour = ZVGPURunStage(*toRGB, paintedImage);
    }
  }
  // Type 1 cannot leave here, because it forces borders on, so a colour image has been rendered by
  // now.
  if (!borders) return colour;
  Ref<ZVGPUFilter> invert = ZVGPUStage(QStringLiteral("CIColorInvert"), true, false);
  Ref<ZVGPUImage> inverted = ZVGPURunStage(*invert, outlines);
  // Must come before the multiply stage is touched: for type 1 both that stage and the colour
  // image are null.
  if (type == 1) return inverted;
  multiply->setParameter(QStringLiteral("inputBackgroundImage"), Value(inverted));
  return ZVGPURunStage(*multiply, colour);
}

// Content-keyed cache.

Ref<ZVGPUImage> ZVGPURotoscopeCache::imageFor(const ZVGPUImage* input) const {
  if (!m_image || !input) return nullptr;
  // Two images can share a texture and yet cover different areas, so the extent has to match as
  // well as the content generation. Null tells the caller to rebuild.
  if (input->texture()->contentGeneration() != m_generation || !(input->extent() == m_extent)) return nullptr;
  return m_image;
}

// Storing a null image empties the cache, since imageFor then misses whatever the key is.
void ZVGPURotoscopeCache::store(const ZVGPUImage* input, const Ref<ZVGPUImage>& image) {
  m_image = image;
  m_generation = input ? input->texture()->contentGeneration() : 0;
  m_extent = input ? input->extent() : Rect{};
}

// Retro.

void ZVGPURetroFilter::didInitialize() { setDefaults(); }

void ZVGPURetroFilter::setDefaults() {
  setParameter(kZVFilterInputLevelKey, floatValue(0));
  setParameter(kZVFilterInputDotSizeKey, floatValue(5));
  setParameter(InputDPIKey, floatValue(72));
}

void ZVGPURetroFilter::setInputImage(const Ref<ZVGPUImage>& image) {
  // Setting the same image again keeps the cached rotoscope. The comparison has to come before the
  // base setter, which overwrites the old input.
  if (image == inputImage()) return;
  clearCache();
  ZVGPUFilter::setInputImage(image);
}

void ZVGPURetroFilter::buildCachedImage() {
  Ref<ZVGPUImage> input = inputImage();
  m_cache.store(input.get(), input ? rotoscopeOf(input, 0) : nullptr);
}

Ref<ZVGPUImage> ZVGPURetroFilter::outputImage() {
  Ref<ZVGPUImage> input = inputImage();
  if (!input) return nullptr;
  // Pixels edited in place change the content generation and so rebuild the cache.
  if (!m_cache.imageFor(input.get())) buildCachedImage();
  // Maps a level of 0 to 1 onto 0.5 to 1, so the halftone runs even at level 0. The dot width is
  // half the dot size, scaled by DPI: size 5 gives 2.5 at 72 DPI and 5 at 144.
  const double level = 0.5 * parameter(kZVFilterInputLevelKey).toFloat() + 0.5;
  const double dotWidth = parameter(kZVFilterInputDotSizeKey).toFloat() * 0.5 *
                          (parameter(InputDPIKey).toFloat() / 72.0);
  return halftoneOf(m_cache.image(), level, dotWidth, false);
}

// Pen.

void ZVGPUPenFilter::didInitialize() {}

Ref<ZVGPUImage> ZVGPUPenFilter::outputImage() {
  Ref<ZVGPUImage> input = inputImage();
  if (!input) return nullptr;
  Ref<ZVGPUFilter> rotoscope = ZVGPUStage(QStringLiteral("CIRotoscope"), false, true);
  // Type 1 skips the colour stages and returns the inverted outlines. Nothing is cached here, so
  // each call runs the rotoscope chain anew.
  rotoscope->setParameter(kZVFilterInputTypeKey, Value(1));
  rotoscope->setParameter(kZVFilterInputLevelKey, parameter(kZVFilterInputLevelKey));
  rotoscope->setParameter(InputDPIKey, parameter(InputDPIKey));
  return ZVGPURunStage(*rotoscope, input);
}

// Composed rotoscope.

void ZVGPUComposedRotoscopeFilter::didInitialize() { setDefaults(); }

void ZVGPUComposedRotoscopeFilter::setDefaults() {
  setParameter(kZVFilterInputLevelKey, floatValue(0));
  setParameter(kZVFilterInputDotSizeKey, floatValue(4));
  setParameter(InputDPIKey, floatValue(72));
}

void ZVGPUComposedRotoscopeFilter::setInputImage(const Ref<ZVGPUImage>& image) {
  if (image != inputImage()) m_cache.clear();
  ZVGPUFilter::setInputImage(image);
}

Ref<ZVGPUImage> ZVGPUComposedRotoscopeFilter::outputImage() {
  Ref<ZVGPUImage> input = inputImage();
  if (!input) return nullptr;
  if (!m_cache.imageFor(input.get())) m_cache.store(input.get(), rotoscopeOf(input, 0));
  const double level = parameter(kZVFilterInputLevelKey).toFloat();
  // At level 0, the default, the halftone is skipped and the cached image itself is returned, not
  // a copy.
  if (level == 0) return m_cache.image();
  const double dotWidth = parameter(kZVFilterInputDotSizeKey).toFloat() * 0.5 *
                          (parameter(InputDPIKey).toFloat() / 72.0);
  // Halving maps a level of 0 to 1 onto 0 to 0.5, the range below the one Retro uses. The default
  // dot size of 4 gives a width of 2 at 72 DPI.
  return halftoneOf(m_cache.image(), level * 0.5, dotWidth, true);
}

}  // namespace vg
