// The pass-through node at a graph's boundary: one input "input", one output "output".
#pragma once
#include "Dozoruzidov/ZVGraphKit/Nodes/ZGKNode.h"

namespace vg {

class ZGKGraphIONode : public ZGKNode {
  VG_OBJECT(ZGKGraphIONode, ZGKNode)
 public:
  ZGKGraphIONode() = default;
  static Ref<ZGKGraphIONode> createWithValueType(int64_t type);
  static Ref<ZGKGraphIONode> defaultNode() { return createWithValueType(ZGKValueTypeImage); }
  template <class B> static void describe(B& b);

  int64_t valueType() const { return m_inputs.empty() ? ZGKValueTypeNone : m_inputs.front()->valueType(); }
  void setValueType(int64_t type);
  ZGKInput* input() const { return m_inputs.empty() ? nullptr : m_inputs.front().get(); }
  ZGKOutput* output() const { return firstOutput(); }

  Value valueForOutput(ZGKOutput& output) override;
  // Takes the range, and the default when it has none, of the first port it feeds.
  void outputDidConnectToInput(ZGKOutput& output, ZGKInput& consumer) override;
  QStringList nodeProperties() const override { return {QStringLiteral("name"), QStringLiteral("valueType")}; }
};

template <class B>
void ZGKGraphIONode::describe(B& b) {
  // Subclasses inherit these through the superclass record.
  if constexpr (std::is_same_v<B, ClassBuilder<ZGKGraphIONode>>) {
    b.property("valueType", &ZGKGraphIONode::valueType, &ZGKGraphIONode::setValueType);
  }
}

}  // namespace vg
