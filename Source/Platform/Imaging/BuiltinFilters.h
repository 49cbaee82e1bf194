// The engine's own named filters (the platform's built-in filters the kits ask for by
// name): exposure, colour controls, highlight and shadow, noise reduction, affine
// clamp, Gaussian blur, temperature and tint, colour invert, sepia and monochrome.
// At its identity settings every one of them answers its very input image.
#pragma once
#include <array>
#include <functional>

#include "Platform/Imaging/Filter.h"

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

// The platform's automatic adjustment filters for an image (a levels stretch from the
// image's own histogram), in the order they should run; none for an empty or
// infinite image or one already using its full range.
std::vector<Ref<Filter>> autoAdjustmentFilters(const Ref<FilterImage>& image);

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
