// A node holding a sub-graph, showing chosen inner ports on its boundary through
// proxies; reading one of its outputs evaluates the sub-graph.
#pragma once
#include "Dozoruzidov/ZVGraphKit/Nodes/ZGKInputProxy.h"
#include "Dozoruzidov/ZVGraphKit/Nodes/ZGKNode.h"
#include "Dozoruzidov/ZVGraphKit/Nodes/ZGKOutputProxy.h"

namespace vg {

class ZGKGraphNode : public ZGKNode {
  VG_OBJECT(ZGKGraphNode, ZGKNode)
 public:
  ZGKGraphNode() = default;
  ~ZGKGraphNode() override;
  // Two image I/O nodes, the first's input published as "inputImage", the second's
  // output as "outputImage", not connected to each other.
  static Ref<ZGKGraphNode> defaultNode();
  template <class B> static void describe(B& b);

  // Sub-nodes, owned, in order.
  const std::vector<Ref<ZGKNode>>& subNodes() const { return m_subNodes; }
  size_t countOfSubNodes() const { return m_subNodes.size(); }
  ZGKNode* subNodeAtIndex(size_t i) const { return i < m_subNodes.size() ? m_subNodes[i].get() : nullptr; }
  void insertObjectInSubNodesAtIndex(const Ref<ZGKNode>& node, size_t i);
  void addSubNode(const Ref<ZGKNode>& node) { insertObjectInSubNodesAtIndex(node, m_subNodes.size()); }
  void removeObjectFromSubNodesAtIndex(size_t i);
  size_t indexOfSubNode(const ZGKNode* node) const;
  ZGKNode* subNodeWithName(const QString& name) const;

  // The graph's own port lists.
  void insertObjectInInputsAtIndex(const Ref<ZGKInput>& input, size_t i);
  void removeObjectFromInputsAtIndex(size_t i);
  size_t indexOfInput(const ZGKInput* input) const;
  void insertObjectInOutputsAtIndex(const Ref<ZGKOutput>& output, size_t i);
  void removeObjectFromOutputsAtIndex(size_t i);
  size_t indexOfOutput(const ZGKOutput* output) const;

  void publishInput(ZGKInput& input) override;
  void publishOutput(ZGKOutput& output) override;
  void unpublishInput(ZGKInput& input) override;
  void unpublishOutput(ZGKOutput& output) override;
  // Disconnects and unpublishes every port of the sub-node, then removes it.
  void disconnectAndDeleteSubNode(ZGKNode& node);

  // The registered filter to use for a recipe's filter name: with `prefersZVFilters`
  // a "CI" name is first tried as "ZV" + name; an unknown "CI" name falls back to it.
  // Empty when neither exists.
  static QString filterNameForName(const QString& name, bool prefersZVFilters);
  // A graph equivalent to a chain recipe ("Filters", "Parameters", "prefersZVFilters"):
  // filter nodes in a row, boundary nodes for the image and for each parameter. None
  // when no filter of the recipe resolves.
  static Ref<ZGKGraphNode> graphNodeWithFilterChainDescription(const Dictionary& description);

  bool bypass() const { return m_bypass; }
  void setBypass(bool bypass);

  Value valueForOutput(ZGKOutput& output) override;
  Value valueForUndefinedKey(const QString& key) const override;
  // Keep the proxies whose inner port exists.
  void updateInputs(ZGKInputList inputs) override;
  void updateOutputs(ZGKOutputList outputs) override;
  void purge() override;
  QString description() const override;
  QStringList nodeProperties() const override { return {QStringLiteral("name"), QStringLiteral("bypass")}; }

  void encodeWithCoder(Coder& coder) const override;
  Ref<Object> initWithCoder(Coder& coder) override;

 private:
  void removeInputProxy(size_t i);
  void removeOutputProxy(size_t i);

  bool m_bypass = false;
  std::vector<Ref<ZGKNode>> m_subNodes;
};

template <class B>
void ZGKGraphNode::describe(B& b) {
  // Subclasses inherit these through the superclass record.
  if constexpr (std::is_same_v<B, ClassBuilder<ZGKGraphNode>>) {
    b.property("bypass", &ZGKGraphNode::bypass, &ZGKGraphNode::setBypass);
  }
}

}  // namespace vg
