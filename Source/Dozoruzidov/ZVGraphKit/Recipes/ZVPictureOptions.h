// The common picture options of filter recipes (correction before the recipe, invert
// and colourise after it) and the names of recipes read from files.
#pragma once
#include <functional>

#include "Platform/Foundation/Runtime.h"

namespace vg {

class Filter;
class FilterImage;

inline const QString ZVCIFilterEnhanceOption = QStringLiteral("FilterEnhanceOption");
inline const QString ZVCIFilterBrightnessOption = QStringLiteral("FilterBrightnessOption");
inline const QString ZVCIFilterSaturationOption = QStringLiteral("FilterSaturationOption");
inline const QString ZVCIFilterContrastOption = QStringLiteral("FilterContrastOption");
inline const QString ZVCIFilterSharpnessOption = QStringLiteral("FilterSharpnessOption");
inline const QString ZVCIFilterExposureOption = QStringLiteral("FilterExposureOption");
inline const QString ZVCIFilterBlurOption = QStringLiteral("FilterBlurOption");
inline const QString ZVCIFilterInvertOption = QStringLiteral("FilterInvertOption");
inline const QString ZVCIFilterColorizeOption = QStringLiteral("FilterColorizeOption");
inline const QString ZVCIFilterSettingsOption = QStringLiteral("FilterOption");
inline const QString kZVFilterInputDPIKey = QStringLiteral("inputDPI");

// Looks a filter up by name, defaults set; none when there is none.
using ZVFilterLookup = std::function<Ref<Filter>(const QString& name)>;

// The correction filters the options ask for, in their fixed order: auto enhance,
// colour controls (brightness, saturation, contrast), sharpen, exposure, blur.
// Filters that cannot be looked up are left out.
std::vector<Ref<Filter>> ZVPictureOptionPreFilters(const Dictionary* options, const ZVFilterLookup& lookup);
// Invert when the invert option is true, then colourise when a colour is given.
std::vector<Ref<Filter>> ZVPictureOptionPostFilters(const Dictionary* options, const ZVFilterLookup& lookup);
// The image run through the filters in order; none when one of them gives none.
Ref<FilterImage> ZVRunFilters(Ref<FilterImage> image, const std::vector<Ref<Filter>>& filters);
// The image cut back to the extent when it is infinite or reaches outside it.
Ref<FilterImage> ZVCropToExtentWhenOutside(const Ref<FilterImage>& image, const Rect& extent);

// The name of a recipe read from a file: its path below the "Filters" folder of the
// resources without the extension, else its file name without the extension.
QString ZVRecipeNameForPath(const QString& path);

}  // namespace vg
