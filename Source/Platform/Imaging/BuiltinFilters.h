// The engine's own named filters (the platform's built-in filters the kits ask for by
// name): exposure, colour controls, highlight and shadow, noise reduction, affine
// clamp, Gaussian blur, temperature and tint, colour invert, sepia and monochrome.
// At its identity settings every one of them answers its very input image.
#pragma once
#include <array>
#include <functional>

#include "Platform/Imaging/Filter.h"
#include "Platform/Imaging/Kernel.h"

namespace vg {

// Registers every built-in filter name; call once at start-up (repeating is harmless).
void registerBuiltinFilters();

// A filter described by a table: attributes, input keys and an output function.
class BuiltinFilter : public Filter {
  VG_OBJECT(BuiltinFilter, Filter)

 public:
  using Output = std::function<Ref<FilterImage>(const Filter& filter)>;
  BuiltinFilter() = default;
  static Ref<BuiltinFilter> make(const QString& name, DictionaryPtr attributes, QStringList inputKeys, Output output);
  Ref<FilterImage> outputImage() override;

 private:
  Output m_output;
};

// An attribute dictionary for a number input.
DictionaryPtr scalarAttribute(double defaultValue, double minimum, double maximum, const QString& displayName,
                              double identity);
DictionaryPtr imageAttribute(const QString& displayName);
// The colour kernel over the filter's input image with the further arguments; the input
// when the arguments do not fit.
Ref<FilterImage> applyColorKernel(const Filter& f, const KernelDefinition& definition, ValueArray rest);

// The platform's automatic adjustment filters for an image, in the order they should
// run: a face balance ("CIFaceBalance") when faces are found in the image turned upright
// by the orientation under kCIDetectorImageOrientation in the options (none means 1),
// then a levels stretch from the image's own histogram unless it already uses its full
// range. None for an empty or infinite image.
std::vector<Ref<Filter>> autoAdjustmentFilters(const Ref<FilterImage>& image, const DictionaryPtr& options = nullptr);

// Chromaticity (x, y) of a correlated colour temperature in kelvin with a tint
// (offset across the Planckian locus, in the usual tint units; positive is magenta).
Point chromaticityForTemperature(double kelvin, double tint);
// The 3 x 3 matrix (row major) that adapts RGB lit by `from` to RGB lit by `to` (Bradford).
std::array<double, 9> chromaticAdaptation(Point fromXY, Point toXY);

// Sigma at or above which the blur runs as a recursive filter.
inline constexpr double RecursiveGaussianSigma = 3.0;
// The image blurred with a Gaussian of standard deviation sigma (two separable passes);
// sigma below 0.5 answers the image itself.
Ref<FilterImage> gaussianBlurredImage(const Ref<FilterImage>& image, double sigma);

}  // namespace vg
