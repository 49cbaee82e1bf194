/*
 * Builds stylised pictures by running other filters by name; the code here only chooses the steps
 * and their numbers. The rotoscope is the base: it smooths the picture in Lab, draws outlines from
 * the smoothed copy and multiplies them over flattened or painted colour. Two looks take its type
 * 0 result and send it through a halftone screen whose level and dot width come from their own
 * keys, while the pen asks for type 1, the lines alone. A missing input image gives a null result
 * throughout.
 */
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/Stylise/ZVCIStylisingComposites.h"

#include <cmath>

#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/Stylise/ZVCIFilterKeys.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/Stylise/ZVCIFilterSupport.h"
#include "Platform/Foundation/Class.h"
#include "Platform/Imaging/Stylise/StyliseKernels.h"

namespace vg {

namespace {
// The lambda keeps only the pointer, so `name` must outlive the class; the callers below pass
// string literals, which last for the whole run.
template <class B>
void nameClass(B& b, const char* name) {
  b.classMethod("filterName", [name](const Class&, const std::vector<Value>&) { return Value(QString::fromLatin1(name)); });
}
}  // namespace

template <>
void ZVCIFilter::describe(ClassBuilder<ZVCIRotoscope>& b) { nameClass(b, "CIRotoscope"); }
template <>
void ZVCIFilter::describe(ClassBuilder<ZVCIHalftone>& b) { nameClass(b, "CIHalftone"); }
template <>
void ZVCIFilter::describe(ClassBuilder<ZVCIComposedRotoscope>& b) { nameClass(b, "Rotoscope"); }
template <>
void ZVCIFilter::describe(ClassBuilder<ZVCIRetro>& b) { nameClass(b, "Retro"); }
template <>
void ZVCIFilter::describe(ClassBuilder<ZVCIPenFilter>& b) { nameClass(b, "Pen"); }

// These come after the `describe` specialisations because C++ wants an explicit specialisation
// declared before anything that would instantiate it.
VG_DEFINE_CLASS(ZVCIRotoscope)
VG_DEFINE_CLASS(ZVCIHalftone)
VG_DEFINE_CLASS(ZVCIComposedRotoscope)
VG_DEFINE_CLASS(ZVCIRetro)
VG_DEFINE_CLASS(ZVCIPenFilter)

Ref<FilterImage> ZVCIRotoscope::outputImage() {
  Ref<FilterImage> input = inputImage();
  if (!input) return nullptr;
  const long type = long(numberForKey(kZVFilterInputTypeKey, 0));
  // Type 1 returns nothing but lines, so it draws them even when the borders key is off.
  const bool lines = ZVBoolForKey(*this, kZVFilterInputBordersKey, true) || type == 1;
  const RotoscopeParameters p = rotoscopeParameters(numberForKey(kZVFilterInputLevelKey, 0));
  auto bilateral = [](const Ref<FilterImage>& image, double sd, double sr) {
    return ZVApplyFilterNamed(QStringLiteral("ZVCIBilateralBlur3"), image,
                              {{kZVFilterSDKey, Value(sd)}, {kZVFilterSRKey, Value(sr)}});
  };
  Ref<FilterImage> smoothed1 = bilateral(ZVApplyFilterNamed(QStringLiteral("ZVCIRGB2LAB"), input), p.sd, p.sr);
  if (!smoothed1) return nullptr;
  Ref<FilterImage> smoothed = p.secondPass ? bilateral(smoothed1, p.secondSD, p.secondSR) : smoothed1;
  Ref<FilterImage> edges;
  if (lines)
    edges = ZVApplyFilterNamed(QStringLiteral("ZVCIDog"), smoothed,
                               {{kZVFilterSigmaRKey, Value(p.sigmaR)},
                                {kZVFilterTauKey, Value(p.tau)},
                                {kZVFilterSigmaEKey, Value(p.sigmaE)},
                                {kZVFilterPhiKey, Value(p.phi)},
                                {kZVFilterEKey, Value(p.e)}});
  Ref<FilterImage> inverted = edges ? ZVApplyFilterNamed(QStringLiteral("CIColorInvert"), edges) : nullptr;
  if (type == 1) return inverted;
  Ref<FilterImage> colour;
  if (type == 0) {
    // Starts again from smoothed1, so for type 0 the second pass above affects the outlines but
    // not the colour. Both extra rounds double p.sd and keep p.sr.
    Ref<FilterImage> flat = bilateral(bilateral(smoothed1, 2 * p.sd, p.sr), 2 * p.sd, p.sr);
    colour = ZVApplyFilterNamed(QStringLiteral("ZVCIColorQuantificationToRGB"), flat,
                                {{kZVFilterNBinsKey, 4.0}, {kZVFilterPhiQKey, 3.4}});
  } else {
    colour = ZVApplyFilterNamed(QStringLiteral("ZVCILAB2RGB"),
                                ZVApplyFilterNamed(QStringLiteral("ZVCIPainted"), smoothed, {{kCIInputRadiusKey, 10.0}}));
  }
  if (!lines) return colour;
  // Multiplying leaves the colour alone where the inverted edges are white and darkens it
  // elsewhere. If lines were wanted and either part is missing, the result is null, not half a
  // picture.
  return colour && inverted ? ZVMultiply(colour, inverted) : nullptr;
}

// Both numbers are narrowed to float, as the callers' stored members already are, so lastLevel()
// and lastDotWidth() report exactly what the halftone was given.
Ref<FilterImage> ZVHalftoneImage(const Ref<FilterImage>& image, double level, double dotWidth) {
  return ZVApplyFilterNamed(QStringLiteral("ZVCIHalftone"), image,
                            {{kZVFilterLevelKey, Value(float(level))}, {kZVFilterDotWidthKey, Value(float(dotWidth))}});
}

namespace {
QStringList dotKeys() { return {kCIInputImageKey, kZVFilterInputLevelKey, kZVFilterInputDotSizeKey, kZVFilterInputDPIKey}; }
// Scales the dot size from 72 DPI and halves it: size 4 at 144 DPI gives 144 / 72 * 4 * 0.5 = 4,
// and at 72 DPI gives 2. `dotSize` is only the fallback for an unset key.
double dotWidth(const Filter& f, double dotSize) {
  return float(f.numberForKey(kZVFilterInputDPIKey, 72) / 72.0 * f.numberForKey(kZVFilterInputDotSizeKey, dotSize) * 0.5);
}
// Sets the type and nothing else, so the caller's level steers the halftone and not the rotoscope.
Ref<FilterImage> rotoscopeOf(const Ref<FilterImage>& image) {
  return ZVApplyFilterNamed(QStringLiteral("ZVCIRotoscope"), image, {{kZVFilterInputTypeKey, Value(int64_t(0))}});
}
}  // namespace

QStringList ZVCIComposedRotoscope::inputKeys() const { return dotKeys(); }

void ZVCIComposedRotoscope::setDefaults() {
  ZVCIFilter::setDefaults();
  setValueForKey(0.0, kZVFilterInputLevelKey);
  setValueForKey(4.0, kZVFilterInputDotSizeKey);
  setValueForKey(72.0, kZVFilterInputDPIKey);
}

Ref<FilterImage> ZVCIComposedRotoscope::outputImage() {
  // Cleared first, so that the early returns below report level 0, meaning no halftone ran.
  m_level = m_dotWidth = 0;
  Ref<FilterImage> input = inputImage();
  if (!input) return nullptr;
  // The rotoscope is kept for as long as the same image object comes in, so a change of level or
  // dot size reruns only the halftone. Holding a reference to the input also keeps its address
  // from being reused by another image, which the pointer comparison relies on. A null result is
  // not kept but tried again.
  if (m_rotoscopeInput.get() != input.get() || !m_rotoscope) {
    m_rotoscopeInput = input;
    m_rotoscope = rotoscopeOf(input);
  }
  const float level = float(numberForKey(kZVFilterInputLevelKey, 0));
  if (level == 0) return m_rotoscope;
  // Level 1 becomes 0.5 here, so this look covers the lower half of the range that retro's formula
  // continues from 0.5.
  m_level = float(level * 0.5);
  m_dotWidth = dotWidth(*this, 4);
  return ZVHalftoneImage(m_rotoscope, m_level, m_dotWidth);
}

QStringList ZVCIRetro::inputKeys() const { return dotKeys(); }

void ZVCIRetro::setDefaults() {
  ZVCIFilter::setDefaults();
  // Fills in only what is still nil, so a value already present survives, unlike in the composed
  // rotoscope, which overwrites all three.
  if (valueForKey(kZVFilterInputLevelKey).isNil()) setValueForKey(0.0, kZVFilterInputLevelKey);
  if (valueForKey(kZVFilterInputDotSizeKey).isNil()) setValueForKey(5.0, kZVFilterInputDotSizeKey);
  if (valueForKey(kZVFilterInputDPIKey).isNil()) setValueForKey(72.0, kZVFilterInputDPIKey);
}

Ref<FilterImage> ZVCIRetro::outputImage() {
  Ref<FilterImage> input = inputImage();
  if (!input) return nullptr;
  // Maps level 0 to 0.5 and level 1 to 1, so the halftone runs even at level 0.
  m_level = float(numberForKey(kZVFilterInputLevelKey, 0) * 0.5 + 0.5);
  m_dotWidth = dotWidth(*this, 5);
  return ZVHalftoneImage(rotoscopeOf(input), m_level, m_dotWidth);
}

Ref<FilterImage> ZVCIPenFilter::outputImage() {
  Ref<FilterImage> input = inputImage();
  if (!input) return nullptr;
  Ref<Filter> rotoscope = Filter::filterWithName(QStringLiteral("ZVCIRotoscope"));
  if (!rotoscope) return nullptr;
  rotoscope->setInputImage(input);
  // Type 1 makes the rotoscope return its inverted edges before any colour is worked out.
  rotoscope->setValueForKey(Value(int64_t(1)), kZVFilterInputTypeKey);
  rotoscope->setValueForKey(valueForKey(kZVFilterInputLevelKey), kZVFilterInputLevelKey);
  rotoscope->setValueForKey(valueForKey(kZVFilterInputDPIKey), kZVFilterInputDPIKey);
  return rotoscope->outputImage();
}

}  // namespace vg
