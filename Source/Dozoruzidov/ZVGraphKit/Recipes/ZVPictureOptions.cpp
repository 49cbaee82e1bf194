/*
 * Turns a dictionary of picture options into filters ready to run, and offers the helpers recipes
 * share for running, cropping and naming. The functions keep no state of their own: the caller
 * passes in the lookup that makes the filters, then gives the resulting list to ZVRunFilters or to
 * a loop of its own.
 */
#include "Dozoruzidov/ZVGraphKit/Recipes/ZVPictureOptions.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

#include "Platform/Foundation/Bundle.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Imaging/BuiltinFilters.h"
#include "Platform/Imaging/Filter.h"
#include "Platform/Imaging/FilterValues.h"

namespace vg {

namespace {

// Treats a none value like a missing key, so the callers below need to test only one pointer.
const Value* option(const Dictionary* options, const QString& key) {
  if (!options) return nullptr;
  const Value* v = options->find(key);
  return v && !v->isNone() ? v : nullptr;
}

}  // namespace

std::vector<Ref<Filter>> ZVPictureOptionPreFilters(const Dictionary* options, const ZVFilterLookup& lookup) {
  std::vector<Ref<Filter>> filters;
  if (const Value* enhance = option(options, ZVCIFilterEnhanceOption); enhance && enhance->toBool())
    if (auto f = lookup(QStringLiteral("ZVCIAutoEnhance"))) filters.push_back(f);
  const std::pair<QString, QString> controls[] = {{ZVCIFilterBrightnessOption, kCIInputBrightnessKey},
                                                  {ZVCIFilterSaturationOption, kCIInputSaturationKey},
                                                  {ZVCIFilterContrastOption, kCIInputContrastKey}};
  Ref<Filter> colorControls;
  for (const auto& [key, input] : controls) {
    const Value* v = option(options, key);
    if (!v) continue;
    // The filter is looked up at the first of the three options present and then reused, so
    // brightness and contrast together give one filter, and no options give none.
    if (!colorControls) colorControls = lookup(QStringLiteral("CIColorControls"));
    if (colorControls) colorControls->setValueForKey(v->toDouble(), input);
  }
  if (colorControls) filters.push_back(colorControls);
  // The order of the rows is the order in which the filters run.
  const std::tuple<QString, const char*, QString> singles[] = {
      {ZVCIFilterSharpnessOption, "CISharpenLuminance", kCIInputSharpnessKey},
      {ZVCIFilterExposureOption, "CIExposureAdjust", kCIInputEVKey},
      {ZVCIFilterBlurOption, "CIGaussianBlur", kCIInputRadiusKey}};
  for (const auto& [key, name, input] : singles) {
    const Value* v = option(options, key);
    if (!v) continue;
    if (auto f = lookup(QString::fromLatin1(name))) {
      f->setValueForKey(v->toDouble(), input);
      filters.push_back(f);
    }
  }
  return filters;
}

std::vector<Ref<Filter>> ZVPictureOptionPostFilters(const Dictionary* options, const ZVFilterLookup& lookup) {
  std::vector<Ref<Filter>> filters;
  const Value* invert = option(options, ZVCIFilterInvertOption);
  // Only a numeric value can switch this on; a string is ignored whatever it says.
  if (invert && invert->isNumber() && invert->toBool())
    if (auto f = lookup(QStringLiteral("CIColorInvert"))) filters.push_back(f);
  if (const Value* colorize = option(options, ZVCIFilterColorizeOption)) {
    // The model stores its colours as platform colours; engine colours are taken too.
    std::optional<RGBAColor> rgba;
    if (auto* color = colorize->as<FilterColor>())
      rgba = RGBAColor{color->red(), color->green(), color->blue(), color->alpha()};
    else if (auto* platformColor = colorize->as<Color>())
      rgba = platformColor->rgba();
    // A value of any other type leaves rgba empty, and no colour filter is added.
    if (rgba) {
      if (auto f = lookup(QStringLiteral("CIColorMonochrome"))) {
        // Alpha is moved from the colour to the intensity: red with alpha 0.25 becomes opaque red
        // at intensity 0.25, and alpha 0 gives intensity 0.
        f->setValueForKey(Value(FilterColor::colorWithRGBA(rgba->red, rgba->green, rgba->blue, 1.0)), kCIInputColorKey);
        f->setValueForKey(rgba->alpha, kCIInputIntensityKey);
        filters.push_back(f);
      }
    }
  }
  return filters;
}

Ref<FilterImage> ZVRunFilters(Ref<FilterImage> image, const std::vector<Ref<Filter>>& filters) {
  for (const auto& filter : filters) {
    // Stops before a null image is handed to the next filter. A null from the last filter is
    // returned below, and an empty list returns the image as given.
    if (!image) return nullptr;
    filter->setInputImage(image);
    image = filter->outputImage();
  }
  return image;
}

Ref<FilterImage> ZVCropToExtentWhenOutside(const Ref<FilterImage>& image, const Rect& extent) {
  if (!image) return nullptr;
  const Rect r = image->extent();
  // Touching edges count as inside. For an extent of 100 by 100 at the origin, an image of 50 by
  // 50 at (10, 10) is returned as it is, while one of 120 by 120 at (-10, -10) is cropped.
  const bool inside = !image->isInfinite() && r.origin.x >= extent.origin.x && r.origin.y >= extent.origin.y &&
                      r.origin.x + r.size.width <= extent.origin.x + extent.size.width &&
                      r.origin.y + r.size.height <= extent.origin.y + extent.size.height;
  return inside ? image : image->imageByCroppingToRect(extent);
}

QString ZVRecipeNameForPath(const QString& path) {
  const QFileInfo file(path);
  // The closing slash keeps a sibling such as "FiltersOld" from matching. Both paths are cleaned
  // so that they can be compared as text.
  const QString folder = QDir::cleanPath(Bundle::resourcePath() + QStringLiteral("/Filters")) + u'/';
  const QString full = QDir::cleanPath(file.absoluteFilePath());
  if (full.startsWith(folder)) {
    QString relative = full.mid(folder.size());
    const QString suffix = file.suffix();
    // The extra 1 is the dot: "Retro/Warm.iFilter" becomes "Retro/Warm". Only the last suffix
    // goes, as with completeBaseName below.
    if (!suffix.isEmpty()) relative.chop(suffix.size() + 1);
    return relative;
  }
  return file.completeBaseName();
}

}  // namespace vg
