/*
 * Turns a recipe dictionary into a row of filters and runs images through it. The description
 * comes from a file or from data; its filters are made at the first filterCIImage() call and kept
 * for later ones. Each run writes matching options into the kept filters and puts the filters of
 * the picture options before and after them. Since a run changes that shared state, one chain must
 * not run on two threads at once. ZVCIFilterChainFilter wraps a chain as a single filter.
 */
#include "Dozoruzidov/ZVGraphKit/Recipes/ZVCIFilterChain.h"

#include <atomic>

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVFoundation/ZVMetaData.h"
#include "Dozoruzidov/ZVGraphKit/Nodes/ZGKValues.h"
#include "Dozoruzidov/ZVGraphKit/Catalogue/ZGKCIFilterNode.h"
#include "Dozoruzidov/ZVGraphKit/Recipes/ZVPictureOptions.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Imaging/Filter.h"

namespace vg {

VG_DEFINE_CLASS(ZVCIFilterChain)
VG_DEFINE_CLASS(ZVCIFilterChainFilter)

namespace {

std::atomic<bool> s_classPrefersZVFilters{false};

const QString FilterNameKey = QStringLiteral("CIAttributeFilterName");
const QString ImageOptionsKey = QStringLiteral("ImageOptions");

}  // namespace

Value ZVChainValueForInput(const Value& value, const QString& attributeClass) {
  if (attributeClass == QStringLiteral("ZVCIColor") || attributeClass == QStringLiteral("CIColor") ||
      attributeClass == QStringLiteral("GPUColor"))
    return ZGKColorValueFromString(value.string());
  if (!value.isString()) return value.toDouble();
  if (value.string().startsWith(u'[')) return ZGKVectorValueFromString(value.string());
  return value.toDouble();
}

// Without a description there is nothing to build, so a new chain counts as built;
// setDescription() clears the flag.
ZVCIFilterChain::ZVCIFilterChain() : m_name(QStringLiteral("None")), m_chainBuilt(true) {}
ZVCIFilterChain::~ZVCIFilterChain() = default;

bool ZVCIFilterChain::classPrefersZVFilters() { return s_classPrefersZVFilters.load(); }
void ZVCIFilterChain::setClassPrefersZVFilters(bool prefers) { s_classPrefersZVFilters.store(prefers); }

void ZVCIFilterChain::setDescription(DictionaryPtr description) {
  m_description = std::move(description);
  m_prefersZVFilters = m_description && m_description->get(QStringLiteral("prefersZVFilters")).toBool();
  // Filters of the previous description must go, because parameter targets address them by
  // position.
  m_chain.clear();
  m_chainBuilt = false;
}

Ref<ZVCIFilterChain> ZVCIFilterChain::filterChainWithContentsOfFile(const QString& path) {
  auto chain = make<ZVCIFilterChain>();
  chain->setDescription(ZVDictionaryWithMetaDataFile(path).dictionary());
  chain->m_name = ZVRecipeNameForPath(path);
  return chain;
}

Ref<ZVCIFilterChain> ZVCIFilterChain::filterChainWithData(const QByteArray& data) {
  auto chain = make<ZVCIFilterChain>();
  // Data carries no recipe name, so the default "None" is removed.
  chain->m_name.clear();
  chain->setDescription(PropertyListSerialization::propertyListWithData(ZVMetaData(data)).dictionary());
  return chain;
}

Ref<Filter> ZVCIFilterChain::filterWithName(const QString& name) const {
  // For "CIBlur" the names tried are "CIBlur", then "ZVCIBlur"; with the preference set by the
  // recipe or for the class, the prefixed one comes first. A name without "CI" is looked up only
  // as it stands.
  const bool ci = name.startsWith(QStringLiteral("CI"));
  if (ci && (m_prefersZVFilters || classPrefersZVFilters()))
    if (auto f = ZGKRegisteredFilterNamed(QStringLiteral("ZV") + name)) return f;
  if (auto f = ZGKRegisteredFilterNamed(name)) return f;
  return ci ? ZGKRegisteredFilterNamed(QStringLiteral("ZV") + name) : nullptr;
}

void ZVCIFilterChain::initChain() {
  m_chain.clear();
  // Set before the early return, so a recipe without filters is not examined again on every run.
  m_chainBuilt = true;
  auto entries = m_description ? m_description->get(QStringLiteral("Filters")).array() : nullptr;
  if (!entries) return;
  for (const Value& item : *entries) {
    DictionaryPtr entry = item.dictionary();
    if (!entry) continue;
    // Only a number equal to 1 under "dontUse" leaves the filter out; a missing value or one of
    // another type keeps it.
    if (auto options = entry->get(ImageOptionsKey).dictionary())
      if (const Value* dontUse = options->find(QStringLiteral("dontUse")); dontUse && dontUse->isNumber() && dontUse->toInt64() == 1)
        continue;
    const QString name = entry->get(FilterNameKey).string();
    Ref<Filter> filter = filterWithName(name);
    // An unknown filter is logged and passed over, and the rest of the recipe still applies.
    if (!filter) {
      ZVLogError("unable to load filter: %@", name);
      continue;
    }
    DictionaryPtr attributes = filter->attributes();
    for (const auto& [key, value] : *entry) {
      if (key == FilterNameKey || key == ImageOptionsKey) continue;
      DictionaryPtr attribute = attributes ? attributes->get(key).dictionary() : nullptr;
      // An input the filter does not describe gets an empty class and is converted as a vector or
      // a number.
      const QString cls = attribute ? attribute->get(kCIAttributeClass).string() : QString();
      filter->setValueForKey(ZVChainValueForInput(value, cls), key);
    }
    m_chain.push_back(filter);
  }
}

Ref<FilterImage> ZVCIFilterChain::filterCIImage(const Ref<FilterImage>& image, const Dictionary* options,
                                                Ref<Error>* error) {
  if (error) *error = nullptr;
  if (!image) return nullptr;
  if (!m_chainBuilt) initChain();
  if (options && m_description)
    if (auto parameters = m_description->get(QStringLiteral("Parameters")).dictionary())
      for (const auto& [parameter, target] : *parameters) {
        const Value* v = options->find(parameter);
        // A parameter absent from the options leaves the filter's input untouched.
        if (!v) continue;
        // A target "1.inputRadius" sets inputRadius on m_chain[1]. Anything but exactly two parts
        // is ignored.
        const QStringList parts = target.string().split(u'.');
        if (parts.size() != 2) continue;
        bool ok = false;
        const qlonglong index = parts[0].toLongLong(&ok);
        // The index counts the filters in m_chain, where entries passed over by initChain() take
        // no place.
        if (!ok || index < 0 || size_t(index) >= m_chain.size()) continue;
        // Options are handed over as they are, without ZVChainValueForInput(); only the DPI input
        // is forced to a number.
        m_chain[size_t(index)]->setValueForKey(parts[1] == kZVFilterInputDPIKey ? Value(v->toDouble()) : *v, parts[1]);
      }
  // Filters for the picture options are found through the same lookup, so the chain's ZV
  // preference covers them too.
  const ZVFilterLookup lookup = [this](const QString& name) { return filterWithName(name); };
  std::vector<Ref<Filter>> filters = ZVPictureOptionPreFilters(options, lookup);
  // Copied into a list for this run, so the option filters do not pile up in m_chain.
  filters.insert(filters.end(), m_chain.begin(), m_chain.end());
  for (auto& f : ZVPictureOptionPostFilters(options, lookup)) filters.push_back(f);
  Ref<FilterImage> result = ZVRunFilters(image, filters);
  return ZVCropToExtentWhenOutside(result, image->extent());
}

QStringList ZVCIFilterChain::parameters() const {
  // Read from the description, so asking for parameters does not build the filters.
  auto parameters = m_description ? m_description->get(QStringLiteral("Parameters")).dictionary() : nullptr;
  return parameters ? parameters->keys() : QStringList();
}

bool ZVCIFilterChain::hasParameter(const QString& name) const {
  auto parameters = m_description ? m_description->get(QStringLiteral("Parameters")).dictionary() : nullptr;
  return parameters && parameters->contains(name);
}

Ref<ZVCIFilterChainFilter> ZVCIFilterChainFilter::filterWithFilterChain(const Ref<ZVCIFilterChain>& chain) {
  auto filter = make<ZVCIFilterChainFilter>();
  filter->m_chain = chain;
  return filter;
}

Ref<FilterImage> ZVCIFilterChainFilter::outputImage() {
  // Without a chain there is no output; the input does not pass through.
  return m_chain ? m_chain->filterCIImage(inputImage(), m_options.get()) : nullptr;
}

}  // namespace vg
