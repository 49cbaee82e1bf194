// A node whose output is the completion value of a JavaScript text, evaluated with
// its inputs "input0", "input1", ... as global variables.
#pragma once
#include "Dozoruzidov/ZVGraphKit/Nodes/ZGKNode.h"

namespace vg {

class ZGKScriptContext;

class ZGKJSNode : public ZGKNode {
  VG_OBJECT(ZGKJSNode, ZGKNode)
 public:
  ZGKJSNode();
  // Defined out of line because m_context points to a type that is only declared here, and
  // unique_ptr needs the complete type to delete it.
  ~ZGKJSNode() override;
  // With the default script, inputs of 2, 3 and 4 give 2 * (3 + 4) = 14. That script reads input2,
  // so a call that asks for fewer than three inputs needs its own text.
  static Ref<ZGKJSNode> createWithValueType(int64_t type, uint64_t numberOfInputs = 3,
                                            const QString& javascript = QStringLiteral("input0 * (input1 + input2)"));
  static Ref<ZGKJSNode> defaultNode() { return createWithValueType(ZGKValueTypeScalar); }
  template <class B> static void describe(B& b);

  uint64_t numberOfInputs() const { return m_numberOfInputs; }
  void setNumberOfInputs(uint64_t n);
  const QString& javascript() const { return m_javascript; }
  void setJavascript(const QString& script);
  int64_t valueType() const;
  void setValueType(int64_t type);

  Value valueForOutput(ZGKOutput& output) override;
  QStringList nodeProperties() const override {
    return {QStringLiteral("name"), QStringLiteral("numberOfInputs"), QStringLiteral("valueType"),
            QStringLiteral("javascript")};
  }
  bool isTextProperty(const QString& property) const override { return property == QStringLiteral("javascript"); }
  void encodeWithCoder(Coder& coder) const override;
  Ref<Object> initWithCoder(Coder& coder) override;

 private:
  void rebuildInputs();

  uint64_t m_numberOfInputs = 0;
  QString m_javascript;
  std::unique_ptr<ZGKScriptContext> m_context;  // made on first evaluation
};

template <class B>
void ZGKJSNode::describe(B& b) {
  // Subclasses inherit these through the superclass record.
  if constexpr (std::is_same_v<B, ClassBuilder<ZGKJSNode>>) {
    b.property("numberOfInputs", &ZGKJSNode::numberOfInputs, &ZGKJSNode::setNumberOfInputs);
    b.property("javascript", &ZGKJSNode::javascript, &ZGKJSNode::setJavascript);
    b.property("valueType", &ZGKJSNode::valueType, &ZGKJSNode::setValueType);
  }
}

}  // namespace vg
