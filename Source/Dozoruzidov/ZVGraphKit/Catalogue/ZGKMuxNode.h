// Answers one of its data inputs, chosen by the integer input "inputIndex".
#pragma once
#include "Dozoruzidov/ZVGraphKit/Nodes/ZGKNode.h"

namespace vg {

// Data inputs and output share one value type, while the index input is always an integer.
class ZGKMuxNode : public ZGKNode {
  VG_OBJECT(ZGKMuxNode, ZGKNode)
 public:
  ZGKMuxNode() = default;
  // The count is capped at ZGKMaximumNumberedInputs; setNumberOfInputs applies the same cap.
  static Ref<ZGKMuxNode> createWithValueType(int64_t type, uint64_t numberOfInputs = 5);
  static Ref<ZGKMuxNode> defaultNode() { return createWithValueType(ZGKValueTypeScalar); }
  template <class B> static void describe(B& b);

  uint64_t numberOfInputs() const { return m_numberOfInputs; }
  // Shrinking removes inputs from the end and growing appends, so the remaining ones keep their
  // names and positions.
  void setNumberOfInputs(uint64_t n);
  int64_t valueType() const;
  void setValueType(int64_t type);

  Value valueForOutput(ZGKOutput& output) override;
  QStringList nodeProperties() const override {
    return {QStringLiteral("name"), QStringLiteral("numberOfInputs"), QStringLiteral("valueType")};
  }
  void encodeWithCoder(Coder& coder) const override;
  Ref<Object> initWithCoder(Coder& coder) override;

 private:
  // Needs the output in place, because new inputs take their type from it.
  void rebuildInputs();

  // Counts the data inputs without the index input, so a rebuilt list is one longer.
  uint64_t m_numberOfInputs = 0;
};

template <class B>
void ZGKMuxNode::describe(B& b) {
  // Subclasses inherit these through the superclass record.
  if constexpr (std::is_same_v<B, ClassBuilder<ZGKMuxNode>>) {
    b.property("numberOfInputs", &ZGKMuxNode::numberOfInputs, &ZGKMuxNode::setNumberOfInputs);
    b.property("valueType", &ZGKMuxNode::valueType, &ZGKMuxNode::setValueType);
  }
}

}  // namespace vg
