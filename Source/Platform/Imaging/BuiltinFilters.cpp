/*
 * Defines the built-in filters as data: a name, described inputs and a function that makes the
 * output. Registration stores a factory for each name; a filter made by it holds its own settings,
 * and asking for its output runs the function on their current values. Most functions return the
 * input image itself when the settings are neutral and otherwise run a kernel over the image's
 * extent. Kernel definitions are static, built once and shared by the filters that use them.
 */
#include "Platform/Imaging/BuiltinFilters.h"

#include <cmath>

#include "Platform/Foundation/Class.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/Imaging/ColorKernels.h"
#include "Platform/Imaging/FilterContext.h"
#include "Platform/Imaging/FilterValues.h"
#include "Platform/Imaging/NoiseReductionKernel.h"

namespace vg {

VG_DEFINE_CLASS(BuiltinFilter)

Ref<BuiltinFilter> BuiltinFilter::make(const QString& name, DictionaryPtr attributes, QStringList inputKeys,
                                       Output output) {
  Ref<BuiltinFilter> f(new BuiltinFilter());
  f->setName(name);
  f->setAttributes(std::move(attributes));
  f->setInputKeys(std::move(inputKeys));
  f->m_output = std::move(output);
  // Last, because the defaults come from the attributes and input keys set above.
  f->setDefaults();
  return f;
}

// Null without an input image, so the output functions can use the image unchecked. The function
// runs anew at each call; a filter without one passes its input through.
Ref<FilterImage> BuiltinFilter::outputImage() {
  if (!inputImage()) return nullptr;
  return m_output ? m_output(*this) : inputImage();
}

// The identity is the value that leaves the picture alone and may differ from the default: the
// noise level starts at 0.02 but has an identity of 0. The slider gets the same bounds as the
// value.
DictionaryPtr scalarAttribute(double defaultValue, double minimum, double maximum, const QString& displayName,
                              double identity) {
  return makeDictionary({{kCIAttributeClass, "NSNumber"},
                         {kCIAttributeType, kCIAttributeTypeScalar},
                         {kCIAttributeDefault, defaultValue},
                         {kCIAttributeIdentity, identity},
                         {kCIAttributeMin, minimum},
                         {kCIAttributeMax, maximum},
                         {kCIAttributeSliderMin, minimum},
                         {kCIAttributeSliderMax, maximum},
                         {kCIAttributeDisplayName, displayName}});
}

// The input image goes first and the other arguments follow in the order of the definition's
// types. The filter must have an input image, as its extent is read here. When the kernel gives no
// result the picture is returned unchanged.
Ref<FilterImage> applyColorKernel(const Filter& f, const KernelDefinition& definition, ValueArray rest) {
  ValueArray args{Value(f.inputImage())};
  args.insert(args.end(), rest.begin(), rest.end());
  Ref<FilterImage> out = Kernel::kernelWithDefinition(definition)->applyWithExtent(f.inputImage()->extent(), args);
  return out ? out : f.inputImage();
}

DictionaryPtr imageAttribute(const QString& displayName) {
  return makeDictionary({{kCIAttributeClass, "CIImage"}, {kCIAttributeDisplayName, displayName}});
}

namespace {

// One input of a filter: the key it is set by and the dictionary that describes it.
struct Input {
  QString key;
  DictionaryPtr attribute;
};

// Registers a filter whose inputs are the image and the given ones.
void define(const QString& name, std::vector<Input> inputs, BuiltinFilter::Output output) {
  auto attributes = std::make_shared<Dictionary>();
  attributes->set(kCIAttributeFilterName, name);
  attributes->set(kCIInputImageKey, Value(imageAttribute(QStringLiteral("Image"))));
  // The image key comes first, then the inputs in the order given.
  QStringList keys{kCIInputImageKey};
  for (const Input& in : inputs) {
    attributes->set(in.key, Value(in.attribute));
    keys << in.key;
  }
  Filter::registerFilterName(
      name,
      [attributes, keys, output](const QString& n) {
        // Each filter gets a dictionary of its own, so that an entry set in it does not appear in
        // the registered one. The captures are copies, since the factory is called long after
        // define has returned.
        return Ref<Filter>(BuiltinFilter::make(n, std::make_shared<Dictionary>(*attributes), keys, output));
      },
      attributes);
}

Input number(const QString& key, double def, double lo, double hi, const char* display, double identity) {
  return {key, scalarAttribute(def, lo, hi, QString::fromLatin1(display), identity)};
}

// Unlike a scalar, a vector is described without bounds or an identity.
Input vector(const QString& key, std::vector<double> def, const char* display) {
  return {key, makeDictionary({{kCIAttributeClass, "CIVector"},
                               {kCIAttributeDefault, Value(FilterVector::vectorWithValues(def))},
                               {kCIAttributeDisplayName, display}})};
}

Input color(const QString& key, double r, double g, double b, const char* display) {
  return {key, makeDictionary({{kCIAttributeClass, "CIColor"},
                               {kCIAttributeDefault, Value(FilterColor::colorWithRGBA(r, g, b, 1))},
                               {kCIAttributeDisplayName, display}})};
}

// Takes a vector or a plain array, and the fallback for anything else. The number of values is not
// checked, so each caller has to deal with a short or long list.
std::vector<double> vectorValues(const Value& v, std::vector<double> fallback) {
  if (auto* vec = v.as<FilterVector>()) return vec->values();
  if (ArrayPtr a = v.array()) {
    std::vector<double> values;
    for (const Value& e : *a) values.push_back(e.toDouble());
    return values;
  }
  return fallback;
}

// Clamping comes before the transform, so that the repeated edge pixels move with the picture. A
// transform that does not have exactly six values is ignored and the clamped image returned as it
// is.
Ref<FilterImage> affineClamp(const Filter& f) {
  const auto t = vectorValues(f.valueForKey(kCIInputTransformKey), {1, 0, 0, 1, 0, 0});
  Ref<FilterImage> clamped = f.inputImage()->imageByClampingToExtent();
  if (t.size() != 6) return clamped;
  return clamped->imageByApplyingTransform({t[0], t[1], t[2], t[3], t[4], t[5]});
}

Ref<FilterImage> temperatureAndTint(const Filter& f) {
  const auto neutral = vectorValues(f.valueForKey(QStringLiteral("inputNeutral")), {6500, 0});
  const auto target = vectorValues(f.valueForKey(QStringLiteral("inputTargetNeutral")), {6500, 0});
  // A missing component counts as 0, so a vector of just {5000} means 5000 with no tint.
  auto at = [](const std::vector<double>& v, size_t i) { return i < v.size() ? v[i] : 0.0; };
  // Equal white points need no adaptation, which spares the matrix and the kernel.
  if (at(neutral, 0) == at(target, 0) && at(neutral, 1) == at(target, 1)) return f.inputImage();
  const auto m = chromaticAdaptation(chromaticityForTemperature(at(neutral, 0), at(neutral, 1)),
                                     chromaticityForTemperature(at(target, 0), at(target, 1)));
  static const KernelDefinition d = colorKernel("TemperatureAndTintKernel", colorMatrixKernel, {KernelArgumentType::Vector});
  // The matrix is passed as one flat vector, the single argument this kernel takes besides the
  // image.
  return applyColorKernel(f, d, {Value(FilterVector::vectorWithValues({m.begin(), m.end()}))});
}

// Needs the pixels around each one, so the region read is a pixel larger on every side than the
// one written: 10 x 10 out needs 12 x 12 in. A negative noise level is raised to 0, while the
// sharpness is passed on as set.
Ref<FilterImage> noiseReduction(const Filter& f) {
  const double noise = f.numberForKey(QStringLiteral("inputNoiseLevel")), sharp = f.numberForKey(kCIInputSharpnessKey);
  if (noise == 0 && sharp == 0) return f.inputImage();
  static const KernelDefinition d = [] {
    KernelDefinition k;
    k.name = QStringLiteral("NoiseReductionKernel");
    // This general kernel's schema lists the image too; the colour kernels' lists name only the
    // arguments after it.
    k.schema = {KernelArgumentType::Image, KernelArgumentType::Number, KernelArgumentType::Number};
    k.general = noiseReductionKernel;
    return k;
  }();
  // The neighbours of an edge pixel are read from the clamped picture, never from the
  // clear space around it.
  Ref<FilterImage> out = Kernel::kernelWithDefinition(d)->applyWithExtent(
      f.inputImage()->extent(), [](int, const Rect& r) { return RectInset(r, -1, -1); },
      {Value(f.inputImage()->imageByClampingToExtent()), Value(std::max(0.0, noise)), Value(sharp)});
  return out ? out : f.inputImage();
}

}  // namespace

// The numbers after a key are its default, minimum and maximum, and the one after the display name
// is its identity. A fallback given when a value is read repeats the declared default, so the two
// have to be changed together.
void registerBuiltinFilters() {
  define(QStringLiteral("CIExposureAdjust"), {number(kCIInputEVKey, 0, -10, 10, "EV", 0)}, [](const Filter& f) {
    const double ev = f.numberForKey(kCIInputEVKey);
    static const KernelDefinition d = colorKernel("ExposureAdjustKernel", exposureKernel, {KernelArgumentType::Number});
    return ev == 0 ? f.inputImage() : applyColorKernel(f, d, {Value(ev)});
  });
  define(QStringLiteral("CIColorControls"),
         {number(kCIInputSaturationKey, 1, 0, 2, "Saturation", 1), number(kCIInputBrightnessKey, 0, -1, 1, "Brightness", 0),
          number(kCIInputContrastKey, 1, 0.25, 4, "Contrast", 1)},
         [](const Filter& f) {
           // Saturation and contrast are neutral at 1 and so need a fallback of 1; brightness is
           // neutral at 0.
           const double s = f.numberForKey(kCIInputSaturationKey, 1), b = f.numberForKey(kCIInputBrightnessKey),
                        c = f.numberForKey(kCIInputContrastKey, 1);
           static const KernelDefinition d =
               colorKernel("ColorControlsKernel", colorControlsKernel,
                           {KernelArgumentType::Number, KernelArgumentType::Number, KernelArgumentType::Number});
           return s == 1 && b == 0 && c == 1 ? f.inputImage() : applyColorKernel(f, d, {Value(s), Value(b), Value(c)});
         });
  define(QStringLiteral("CIHighlightShadowAdjust"),
         {number(kCIInputRadiusKey, 0, 0, 10, "Radius", 0),
          number(QStringLiteral("inputShadowAmount"), 0, -1, 1, "Shadow Amount", 0),
          number(QStringLiteral("inputHighlightAmount"), 1, 0, 1, "Highlight Amount", 1)},
         [](const Filter& f) {
           // The neutral values differ: 1 for the highlights, 0 for the shadows.
           const double h = f.numberForKey(QStringLiteral("inputHighlightAmount"), 1),
                        s = f.numberForKey(QStringLiteral("inputShadowAmount"));
           static const KernelDefinition d = colorKernel("HighlightShadowAdjustKernel", highlightShadowKernel,
                                                         {KernelArgumentType::Number, KernelArgumentType::Number});
           return h == 1 && s == 0 ? f.inputImage() : applyColorKernel(f, d, {Value(h), Value(s)});
         });
  // The defaults are not neutral, so a newly made filter already changes the picture; both values
  // must be 0 for it to be left alone.
  define(QStringLiteral("CINoiseReduction"),
         {number(QStringLiteral("inputNoiseLevel"), 0.02, 0, 0.1, "Noise Level", 0),
          number(kCIInputSharpnessKey, 0.4, 0, 2, "Sharpness", 0)},
         noiseReduction);
  define(QStringLiteral("CIAffineClamp"), {vector(kCIInputTransformKey, {1, 0, 0, 1, 0, 0}, "Transform")}, affineClamp);
  define(QStringLiteral("CIGaussianBlur"), {number(kCIInputRadiusKey, 10, 0, 100, "Radius", 0)}, [](const Filter& f) {
    return gaussianBlurredImage(f.inputImage(), f.numberForKey(kCIInputRadiusKey, 10));
  });
  // Both vectors start out equal, so a new filter returns its input until one of them is changed.
  define(QStringLiteral("CITemperatureAndTint"),
         {vector(QStringLiteral("inputNeutral"), {6500, 0}, "Neutral"),
          vector(QStringLiteral("inputTargetNeutral"), {6500, 0}, "Target Neutral")},
         temperatureAndTint);
  // Inversion has no neutral setting, so the kernel runs every time.
  define(QStringLiteral("CIColorInvert"), {}, [](const Filter& f) {
    static const KernelDefinition d = colorKernel("ColorInvertKernel", colorInvertKernel, {});
    return applyColorKernel(f, d, {});
  });
  define(QStringLiteral("CISepiaTone"), {number(kCIInputIntensityKey, 1, 0, 1, "Intensity", 0)}, [](const Filter& f) {
    const double t = f.numberForKey(kCIInputIntensityKey, 1);
    static const KernelDefinition d = colorKernel("SepiaToneKernel", sepiaKernel, {KernelArgumentType::Number});
    // An intensity of 0 means none of the effect, so the input is returned without running the
    // kernel.
    return t == 0 ? f.inputImage() : applyColorKernel(f, d, {Value(t)});
  });
  define(QStringLiteral("CIColorMonochrome"),
         {color(kCIInputColorKey, 0.6, 0.45, 0.3, "Color"), number(kCIInputIntensityKey, 1, 0, 1, "Intensity", 0)},
         [](const Filter& f) {
           const double t = f.numberForKey(kCIInputIntensityKey, 1);
           Value c = f.valueForKey(kCIInputColorKey);
           // The kernel's first argument after the image is declared as a colour, so a missing
           // value or one of another type is replaced by the declared default.
           if (!c.as<FilterColor>()) c = Value(FilterColor::colorWithRGBA(0.6, 0.45, 0.3));
           static const KernelDefinition d = colorKernel("ColorMonochromeKernel", monochromeKernel,
                                                         {KernelArgumentType::Color, KernelArgumentType::Number});
           return t == 0 ? f.inputImage() : applyColorKernel(f, d, {c, Value(t)});
         });
}

}  // namespace vg
