// A chain recipe run with GPU filters: option filters, the recipe's filters and the
// post filters, each made by name.
#pragma once
#include "Platform/Foundation/Runtime.h"

namespace vg {

class ZVGPUFilter;
class ZVGPUImage;
class ZVImage;

class ZVGPUFilterChain : public Object {
  VG_OBJECT(ZVGPUFilterChain, Object)

 public:
  ZVGPUFilterChain();
  ~ZVGPUFilterChain() override;
  // Reads the recipe (an unreadable one gives a chain without filters) and builds it.
  static Ref<ZVGPUFilterChain> filterChainWithContentsOfFile(const QString& path);
  // The same from a recipe dictionary already read; no name.
  static Ref<ZVGPUFilterChain> filterChainWithDescription(const DictionaryPtr& description);

  const QString& name() const { return m_name; }
  const DictionaryPtr& chainDescription() const { return m_description; }
  const std::vector<Ref<ZVGPUFilter>>& chain() const { return m_chain; }
  void setChain(std::vector<Ref<ZVGPUFilter>> chain) { m_chain = std::move(chain); }
  void initChain();

  // The picture through the chain; the picture itself when it cannot be converted,
  // none when a filter fails.
  Ref<ZVImage> filterImageWithOptions(ZVImage* image, const Dictionary* options);
  // The filters in order over a GPU image (each filter's input cleared after it ran).
  Ref<ZVImage> processImageThroughFilters(const Ref<ZVGPUImage>& image, const std::vector<Ref<ZVGPUFilter>>& filters);
  // The option filters around the chain, in their fixed order (exposed for tests).
  std::vector<Ref<ZVGPUFilter>> filtersForOptions(const Dictionary* options) const;
  // Sets published parameters on the chain's filters; "inputDPI" is scaled.
  void applyParameters(const Dictionary* options, double scale);

  QStringList parameters() const;
  bool hasParameter(const QString& name) const;

 private:
  QString m_name;
  DictionaryPtr m_description;
  std::vector<Ref<ZVGPUFilter>> m_chain;
};

}  // namespace vg
