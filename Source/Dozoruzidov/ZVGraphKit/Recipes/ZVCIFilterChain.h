// A chain recipe: filters run one after the other with fixed settings, a few settings
// callers may change by parameter name, and the common picture options around them.
#pragma once
#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Runtime.h"
#include "Platform/Imaging/Filter.h"

namespace vg {

class ZVCIFilterChain : public Object {
  VG_OBJECT(ZVCIFilterChain, Object)
 public:
  ZVCIFilterChain();
  ~ZVCIFilterChain() override;
  // A chain named after the file; without a description when it cannot be read.
  static Ref<ZVCIFilterChain> filterChainWithContentsOfFile(const QString& path);
  // A chain from property-list data, plain or enveloped; no name.
  static Ref<ZVCIFilterChain> filterChainWithData(const QByteArray& data);
  // The class-wide preference for the application's own "ZV" filters.
  static bool classPrefersZVFilters();
  static void setClassPrefersZVFilters(bool prefers);

  const QString& name() const { return m_name; }
  const DictionaryPtr& chainDescription() const { return m_description; }
  bool prefersZVFilters() const { return m_prefersZVFilters; }
  // The built filters, once built.
  const std::vector<Ref<Filter>>& chain() const { return m_chain; }

  // A new filter of the name (or of "ZV" + name, see the preference), defaults set.
  Ref<Filter> filterWithName(const QString& name) const;
  void initChain();
  Ref<FilterImage> filterCIImage(const Ref<FilterImage>& image, const Dictionary* options, Ref<Error>* error = nullptr);
  QStringList parameters() const;
  bool hasParameter(const QString& name) const;

 private:
  void setDescription(DictionaryPtr description);

  QString m_name;
  DictionaryPtr m_description;
  std::vector<Ref<Filter>> m_chain;
  bool m_chainBuilt = false;
  bool m_prefersZVFilters = false;
};

// A chain as one filter: its output is the chain applied to its input image with
// its options.
class ZVCIFilterChainFilter : public Filter {
  VG_OBJECT(ZVCIFilterChainFilter, Filter)
 public:
  ZVCIFilterChainFilter() = default;
  static Ref<ZVCIFilterChainFilter> filterWithFilterChain(const Ref<ZVCIFilterChain>& chain);
  const Ref<ZVCIFilterChain>& filterChain() const { return m_chain; }
  const DictionaryPtr& options() const { return m_options; }
  void setOptions(const DictionaryPtr& options) { m_options = options ? std::make_shared<Dictionary>(*options) : nullptr; }
  Ref<FilterImage> outputImage() override;

 private:
  Ref<ZVCIFilterChain> m_chain;
  DictionaryPtr m_options;
};

// A recipe value converted for a filter input by the input's attribute class.
Value ZVChainValueForInput(const Value& value, const QString& attributeClass);

}  // namespace vg
