// A node wrapping one filter of the engine's registry: its ports are made from the
// filter's attribute description, and its output is the filter's result.
#pragma once
#include "Dozoruzidov/ZVGraphKit/Nodes/ZGKNode.h"

namespace vg {

class Filter;

// The registered filter of that name, defaults set, with the image filter kit's own
// filters (kernels, auto enhance, described filters) registered first; none when unknown.
Ref<Filter> ZGKRegisteredFilterNamed(const QString& name);

class Filter;

class ZGKCIFilterNode : public ZGKNode {
  VG_OBJECT(ZGKCIFilterNode, ZGKNode)
 public:
  ZGKCIFilterNode();
  ~ZGKCIFilterNode() override;
  template <class B> static void describe(B& b);
  // The port value type for an attribute description; -1 when it has none usable.
  static int64_t valueTypeFromAttributeDescription(const Dictionary& attribute);

  const QString& filterName() const { return m_filterName; }
  // Makes the filter registered under the name (none when there is none) and rebuilds
  // the ports from it, keeping ports whose key the new filter shares.
  void setFilterName(const QString& name);
  Filter* filter() const { return m_filter.get(); }
  bool bypass() const { return m_bypass; }
  void setBypass(bool bypass);

  void updateIO();
  // The port for a filter key (an existing one of that name, else a new one); none
  // when the key has no usable attribute.
  Ref<ZGKInput> inputForKey(const QString& key);
  Ref<ZGKOutput> outputForKey(const QString& key);

  Value valueForOutput(ZGKOutput& output) override;
  void purge() override;
  QString displayName() const override { return name().isEmpty() ? m_filterName : name(); }
  QStringList nodeProperties() const override {
    return {QStringLiteral("name"), QStringLiteral("filterName"), QStringLiteral("bypass")};
  }
  void encodeWithCoder(Coder& coder) const override;
  Ref<Object> initWithCoder(Coder& coder) override;

 private:
  QString m_filterName;
  bool m_bypass = false;
  Ref<Filter> m_filter;
};

template <class B>
void ZGKCIFilterNode::describe(B& b) {
  if constexpr (std::is_same_v<B, ClassBuilder<ZGKCIFilterNode>>) {
    b.property("filterName", &ZGKCIFilterNode::filterName, &ZGKCIFilterNode::setFilterName);
    b.property("bypass", &ZGKCIFilterNode::bypass, &ZGKCIFilterNode::setBypass);
  }
}

}  // namespace vg
