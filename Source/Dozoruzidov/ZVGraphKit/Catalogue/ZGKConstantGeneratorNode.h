// A node that answers a stored value on its single output.
#pragma once
#include "Dozoruzidov/ZVGraphKit/Nodes/ZGKNode.h"

namespace vg {

class ZGKConstantGeneratorNode : public ZGKNode {
  VG_OBJECT(ZGKConstantGeneratorNode, ZGKNode)
 public:
  ZGKConstantGeneratorNode() = default;
  // An empty value stands for the type's default (false, 0, 0.0 or empty).
  static Ref<ZGKConstantGeneratorNode> constantNodeWithValueType(int64_t type, const Value& value);
  static Ref<ZGKConstantGeneratorNode> defaultNode() { return constantNodeWithValueType(ZGKValueTypeScalar, 0.0); }
  template <class B> static void describe(B& b);
  static Value defaultValueForType(int64_t type);

  const Value& value() const { return m_value; }
  virtual void setValue(const Value& value);
  int64_t valueType() const;
  void setValueType(int64_t type);
  Value defaultValue() const { return defaultValueForType(valueType()); }

  Value valueForOutput(ZGKOutput& output) override;
  QString displayName() const override;
  QStringList nodeProperties() const override {
    return {QStringLiteral("name"), QStringLiteral("valueType"), QStringLiteral("value")};
  }
  void encodeWithCoder(Coder& coder) const override;
  Ref<Object> initWithCoder(Coder& coder) override;

 protected:
  void initWithValueType(int64_t type, const Value& value, const QString& outputName);

  Value m_value;
};

template <class B>
void ZGKConstantGeneratorNode::describe(B& b) {
  // Subclasses inherit these through the superclass record.
  if constexpr (std::is_same_v<B, ClassBuilder<ZGKConstantGeneratorNode>>) {
    b.property("valueType", &ZGKConstantGeneratorNode::valueType, &ZGKConstantGeneratorNode::setValueType);
  }
}

}  // namespace vg
