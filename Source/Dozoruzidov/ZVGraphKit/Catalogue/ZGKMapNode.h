// Maps its input linearly from one range to another, without clamping.
#pragma once
#include "Dozoruzidov/ZVGraphKit/Nodes/ZGKNode.h"

namespace vg {

class ZGKMapNode : public ZGKNode {
  VG_OBJECT(ZGKMapNode, ZGKNode)
 public:
  ZGKMapNode();
  static Ref<ZGKMapNode> createMapping(double minIn, double maxIn, double minOut, double maxOut);
  static Ref<ZGKMapNode> defaultNode() { return createMapping(0, 1, 1, 2); }
  template <class B> static void describe(B& b);
  // The mapping itself; an empty range on either side answers x.
  static double map(double x, double minIn, double maxIn, double minOut, double maxOut);

  double minIn() const { return m_minIn; }
  double maxIn() const { return m_maxIn; }
  double minOut() const { return m_minOut; }
  double maxOut() const { return m_maxOut; }
  void setMinIn(double v);
  void setMaxIn(double v);
  void setMinOut(double v);
  void setMaxOut(double v);

  Value valueForOutput(ZGKOutput& output) override;
  QString displayName() const override;
  QStringList nodeProperties() const override;
  void encodeWithCoder(Coder& coder) const override;
  Ref<Object> initWithCoder(Coder& coder) override;

 private:
  double m_minIn = 0, m_maxIn = 1, m_minOut = 1, m_maxOut = 2;
};

template <class B>
void ZGKMapNode::describe(B& b) {
  // Subclasses inherit these through the superclass record.
  if constexpr (std::is_same_v<B, ClassBuilder<ZGKMapNode>>) {
    b.property("minIn", &ZGKMapNode::minIn, &ZGKMapNode::setMinIn);
    b.property("maxIn", &ZGKMapNode::maxIn, &ZGKMapNode::setMaxIn);
    b.property("minOut", &ZGKMapNode::minOut, &ZGKMapNode::setMinOut);
    b.property("maxOut", &ZGKMapNode::maxOut, &ZGKMapNode::setMaxOut);
  }
}

}  // namespace vg
