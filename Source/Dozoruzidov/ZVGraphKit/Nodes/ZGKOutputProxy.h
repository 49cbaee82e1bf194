// An output of a graph node that publishes an inner output on the graph's boundary.
#pragma once
#include "Dozoruzidov/ZVGraphKit/Nodes/ZGKOutput.h"

namespace vg {

class ZGKOutputProxy : public ZGKOutput {
  VG_OBJECT(ZGKOutputProxy, ZGKOutput)
 public:
  ZGKOutputProxy() = default;
  ~ZGKOutputProxy() override;
  static Ref<ZGKOutputProxy> createWithNodeOutput(ZGKNode* node, ZGKOutput* output);

  Ref<ZGKOutput> output() const { return m_output.lock(); }
  void setOutput(ZGKOutput* output);
  void detachFromOutput();

  int64_t valueType() const override;
  void setValueType(int64_t type) override;

  void encodeWithCoder(Coder& coder) const override;
  Ref<Object> initWithCoder(Coder& coder) override;

 private:
  WeakRef<ZGKOutput> m_output;
};

}  // namespace vg
