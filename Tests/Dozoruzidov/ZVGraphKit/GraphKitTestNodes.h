// A node for the tests: output "out" answers input "in" + 1 and counts its computations.
#pragma once
#include "Dozoruzidov/ZVGraphKit/Nodes/ZGKNode.h"

namespace vg::test {

class CountingNode : public ZGKNode {
 public:
  CountingNode() {
    addInput(QStringLiteral("in"), ZGKValueTypeScalar);
    addOutput(QStringLiteral("out"), ZGKValueTypeScalar);
  }
  Value valueForOutput(ZGKOutput&) override {
    ++computations;
    Value in = inputs().front()->value();
    return in.isNil() ? Value() : Value(in.toDouble() + 1);
  }
  ZGKInput& in() const { return *inputs().front(); }
  ZGKOutput& out() const { return *outputs().front(); }
  int computations = 0;
};

}  // namespace vg::test
