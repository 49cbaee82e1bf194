/*
 * Builds a list of GPU filters from a recipe dictionary and runs pictures through it. The factory
 * methods set the description and call initChain, which makes one filter for each usable entry.
 * For each picture, filterImageWithOptions converts it to a GPU image, writes the published
 * parameters into the built filters, surrounds them with new option filters and passes the list to
 * processImageThroughFilters. The built filters are shared by all calls on the chain, so calls on
 * one chain must not overlap.
 */
#include "Dozoruzidov/ZVGraphKit/Recipes/ZVGPUFilterChain.h"

#include <exception>

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVFoundation/ZVMetaData.h"
#include "Dozoruzidov/ZVGraphKit/Recipes/ZVPictureOptions.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUFilter.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUFilters/ZVGPURotoscopeFilters.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUVector.h"
#include "Platform/Graphics/Color.h"

namespace vg {

VG_DEFINE_CLASS(ZVGPUFilterChain)

namespace {

// These two entry keys describe the filter itself; initChain takes every other key of an entry as
// the name of a filter input.
const QString FilterNameKey = QStringLiteral("CIAttributeFilterName");
const QString ImageOptionsKey = QStringLiteral("ImageOptions");

// A recipe value converted by the attribute class of its input.
Value gpuValueForInput(const Value& value, const QString& attributeClass) {
  // The colour classes are tested first because a colour is also written as a string and would
  // otherwise be read as a vector or a number.
  if (attributeClass == QStringLiteral("ZVCIColor") || attributeClass == QStringLiteral("CIColor") ||
      attributeClass == QStringLiteral("GPUColor"))
    return Value(ZVGPUColor::colorWithString(value.string()));
  if (!value.isString()) return Value(value.toDouble());
  // For other classes the form of the text decides: a string starting with "[" becomes a vector,
  // while "0.75" becomes the number 0.75.
  if (value.string().startsWith(u'[')) return Value(ZVGPUVector::vectorWithString(value.string()));
  return Value(value.toDouble());
}

Ref<ZVGPUFilter> optionFilter(const QString& name) {
  Ref<ZVGPUFilter> filter = ZVGPUFilter::filterWithName(name);
  if (filter) filter->setDefaults();
  return filter;
}

}  // namespace

ZVGPUFilterChain::ZVGPUFilterChain() : m_name(QStringLiteral("None")) {
  // The kit's filters have to be registered before initChain looks filters up by name.
  ZVGPURegisterKitFilters();
  // This only sets room aside; a recipe may have more than ten filters.
  m_chain.reserve(10);
}

ZVGPUFilterChain::~ZVGPUFilterChain() = default;

Ref<ZVGPUFilterChain> ZVGPUFilterChain::filterChainWithContentsOfFile(const QString& path) {
  Ref<ZVGPUFilterChain> chain = make<ZVGPUFilterChain>();
  chain->m_description = ZVDictionaryWithMetaDataFile(path).dictionary();
  chain->m_name = ZVRecipeNameForPath(path);
  chain->initChain();
  return chain;
}

Ref<ZVGPUFilterChain> ZVGPUFilterChain::filterChainWithDescription(const DictionaryPtr& description) {
  Ref<ZVGPUFilterChain> chain = make<ZVGPUFilterChain>();
  // The dictionary is shared with the caller, not copied. A later change to its "Parameters" would
  // be seen by applyParameters, but the filters already built would not follow a change to
  // "Filters".
  chain->m_description = description;
  chain->m_name.clear();
  chain->initChain();
  return chain;
}

// Filters are appended to m_chain without clearing it, so this is meant to run once per
// description; a second run would add the whole recipe again.
void ZVGPUFilterChain::initChain() {
  ArrayPtr entries = m_description ? m_description->get(QStringLiteral("Filters")).array() : nullptr;
  if (!entries) return;
  for (const Value& item : *entries) {
    DictionaryPtr entry = item.dictionary();
    if (!entry) continue;
    // An entry is switched off only by a numeric "dontUse" equal to 1; other numbers and strings
    // leave it in use.
    if (DictionaryPtr options = entry->get(ImageOptionsKey).dictionary())
      if (const Value* dontUse = options->find(QStringLiteral("dontUse")); dontUse && dontUse->isNumber() &&
                                                                             dontUse->toInt64() == 1)
        continue;
    const QString name = entry->get(FilterNameKey).string();
    Ref<ZVGPUFilter> filter = ZVGPUFilter::filterWithName(name);
    // An unknown filter is logged and left out, and the rest of the recipe still runs.
    if (!filter) {
      ZVLogError("unable to load filter: %@", name);
      continue;
    }
    // Defaults come before the entry's values, which would otherwise be overwritten.
    filter->setDefaults();
    const DictionaryPtr& attributes = filter->attributes();
    for (const auto& [key, value] : *entry) {
      if (key == FilterNameKey || key == ImageOptionsKey) continue;
      DictionaryPtr attribute = attributes ? attributes->get(key).dictionary() : nullptr;
      // When the filter does not describe the input, the class stays empty and gpuValueForInput
      // goes by the form of the value alone.
      const QString cls = attribute ? attribute->get(QStringLiteral("CIAttributeClass")).string() : QString();
      filter->setValueForKey(gpuValueForInput(value, cls), key);
    }
    m_chain.push_back(filter);
  }
}

// Values are written into the shared filters and stay there until they are set again.
void ZVGPUFilterChain::applyParameters(const Dictionary* options, double scale) {
  DictionaryPtr parameters = m_description ? m_description->get(QStringLiteral("Parameters")).dictionary() : nullptr;
  if (!options || !parameters) return;
  for (const auto& [parameter, target] : *parameters) {
    const Value* v = options->find(parameter);
    if (!v) continue;
    // A target reads "index.input": "1.inputRadius" sets inputRadius on the second filter of
    // m_chain. The index counts built filters, so entries left out by initChain take no number. A
    // target with another number of parts, a non-numeric index or one out of range is skipped.
    const QStringList parts = target.string().split(u'.');
    if (parts.size() != 2) continue;
    bool ok = false;
    const qlonglong index = parts[0].toLongLong(&ok);
    if (!ok || index < 0 || size_t(index) >= m_chain.size()) continue;
    // Apart from the scaled resolution, the caller's value is passed on without the conversion
    // recipe values get, so it must already have a type the filter accepts.
    m_chain[size_t(index)]->setValueForKey(parts[1] == kZVFilterInputDPIKey ? Value(v->toDouble() * scale) : *v,
                                           parts[1]);
  }
}

std::vector<Ref<ZVGPUFilter>> ZVGPUFilterChain::filtersForOptions(const Dictionary* options) const {
  std::vector<Ref<ZVGPUFilter>> filters;
  auto option = [&](const QString& key) { return options ? options->get(key) : Value(); };
  auto add = [&](const QString& name, std::initializer_list<std::pair<QString, Value>> values) {
    Ref<ZVGPUFilter> filter = optionFilter(name);
    if (!filter) return;
    for (const auto& [key, value] : values)
      if (!value.isNil()) filter->setValueForKey(value, key);
    filters.push_back(filter);
  };
  const Value brightness = option(ZVCIFilterBrightnessOption), saturation = option(ZVCIFilterSaturationOption),
              contrast = option(ZVCIFilterContrastOption);
  // The three settings share one filter, so any of them is enough to add it; those not given keep
  // the filter's defaults.
  if (!brightness.isNil() || !saturation.isNil() || !contrast.isNil())
    add(QStringLiteral("CIColorControls"), {{QStringLiteral("inputBrightness"), brightness},
                                            {QStringLiteral("inputSaturation"), saturation},
                                            {QStringLiteral("inputContrast"), contrast}});
  if (Value v = option(ZVCIFilterSharpnessOption); !v.isNil())
    add(QStringLiteral("CISharpenLuminance"), {{QStringLiteral("inputSharpness"), v}});
  if (Value v = option(ZVCIFilterExposureOption); !v.isNil())
    add(QStringLiteral("CIExposureAdjust"), {{QStringLiteral("inputEV"), v}});
  if (Value v = option(ZVCIFilterBlurOption); !v.isNil())
    add(QStringLiteral("CIGaussianBlur"), {{QStringLiteral("inputRadius"), v}});
  // These are the chain's own filter objects, not copies, so they carry what applyParameters has
  // set.
  filters.insert(filters.end(), m_chain.begin(), m_chain.end());
  if (Value v = option(ZVCIFilterInvertOption); !v.isNil() && v.toBool()) add(QStringLiteral("CIColorInvert"), {});
  // The colour's alpha sets the strength: a colour with alpha 0.5 gives an intensity of 0.5. A
  // value that is not a platform colour adds no filter.
  if (auto* colour = option(ZVCIFilterColorizeOption).as<Color>())
    add(QStringLiteral("CIColorMonochrome"),
        {{QStringLiteral("inputColor"), Value(ZVGPUColor::colorWithColor(colour))},
         {QStringLiteral("inputIntensity"), Value(colour->rgba().alpha)}});
  return filters;
}

Ref<ZVImage> ZVGPUFilterChain::filterImageWithOptions(ZVImage* image, const Dictionary* options) {
  if (!image) return nullptr;
  Ref<ZVGPUImage> gpuImage = ZVGPUImage::imageWithZVImage(image);
  if (!gpuImage) {
    ZVLogError("failed to convert image to ZVGPUImage - returning the original");
    return Ref<ZVImage>(image);
  }
  const double width = image->size().width, gpuWidth = gpuImage->extent().size.width;
  // The GPU image may differ in size from the picture. A picture 4000 wide held as 2000 gives a
  // scale of 0.5, so an "inputDPI" of 300 is set as 150. A zero width gives 1 and avoids the
  // division.
  const double scale = (width > 0 && gpuWidth != width) ? gpuWidth / width : 1;
  applyParameters(options, scale);
  return processImageThroughFilters(gpuImage, filtersForOptions(options));
}

Ref<ZVImage> ZVGPUFilterChain::processImageThroughFilters(const Ref<ZVGPUImage>& image,
                                                          const std::vector<Ref<ZVGPUFilter>>& filters) {
  Ref<ZVGPUImage> current = image;
  try {
    for (const Ref<ZVGPUFilter>& filter : filters) {
      filter->setValueForKey(Value(current), QStringLiteral("inputImage"));
      Ref<ZVGPUImage> output = filter->outputImage();
      // The input is cleared before the output is checked, so a filter that stays in the chain
      // does not hold on to the picture even when it fails.
      filter->setValueForKey(Value(), QStringLiteral("inputImage"));
      if (!output) return nullptr;
      current = output;
    }
  } catch (const std::exception& e) {
    ZVLOG(ZVLogLevelError, "exeption occurred during filtering: %@", QString::fromUtf8(e.what()));
    // The filter that threw still holds its input, so the inputs of all filters are cleared here.
    for (const Ref<ZVGPUFilter>& filter : filters) filter->setInputImage(nullptr);
    return nullptr;
  }
  return current ? current->texture()->content() : nullptr;
}

QStringList ZVGPUFilterChain::parameters() const {
  DictionaryPtr parameters = m_description ? m_description->get(QStringLiteral("Parameters")).dictionary() : nullptr;
  // Names come straight from the recipe; whether applyParameters can reach their targets is not
  // checked.
  return parameters ? parameters->keys() : QStringList();
}

bool ZVGPUFilterChain::hasParameter(const QString& name) const {
  DictionaryPtr parameters = m_description ? m_description->get(QStringLiteral("Parameters")).dictionary() : nullptr;
  return parameters && parameters->contains(name);
}

}  // namespace vg
