// Small numeric nodes: a × b + c × d, and four numbers gathered into a vector.
#pragma once
#include "Dozoruzidov/ZVGraphKit/Nodes/ZGKNode.h"

namespace vg {

class ZGKABPlusCDNode : public ZGKNode {
  VG_OBJECT(ZGKABPlusCDNode, ZGKNode)
 public:
  ZGKABPlusCDNode();
  static Ref<ZGKABPlusCDNode> defaultNode() { return make<ZGKABPlusCDNode>(); }
  Value valueForOutput(ZGKOutput& output) override;
  QString displayName() const override;
};

class ZGKVectorAdaptorNode : public ZGKNode {
  VG_OBJECT(ZGKVectorAdaptorNode, ZGKNode)
 public:
  ZGKVectorAdaptorNode();
  static Ref<ZGKVectorAdaptorNode> defaultNode() { return make<ZGKVectorAdaptorNode>(); }
  // The output vector (x, y, z, w).
  Value inputsAsVector() const;
  Value valueForOutput(ZGKOutput& output) override;
  QString displayName() const override;
};

}  // namespace vg
