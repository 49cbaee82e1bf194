/*
 * Passes a value unchanged from its input to its output, with both ports kept at one value type.
 * When the output gets connected, the input takes over properties of the port it feeds.
 */
#include "Dozoruzidov/ZVGraphKit/Graph/ZGKGraphIONode.h"

namespace vg {

VG_DEFINE_CLASS(ZGKGraphIONode)

Ref<ZGKGraphIONode> ZGKGraphIONode::createWithValueType(int64_t type) {
  auto node = make<ZGKGraphIONode>();
  node->addOutput(QStringLiteral("output"), type);
  node->addInput(QStringLiteral("input"), type);
  return node;
}

void ZGKGraphIONode::setValueType(int64_t type) {
  for (auto& output : outputs()) output->setValueType(type);
  for (auto& input : inputs()) input->setValueType(type);
}

Value ZGKGraphIONode::valueForOutput(ZGKOutput&) {
  ZGKInput* in = input();
  return in ? in->value() : Value();
}

void ZGKGraphIONode::outputDidConnectToInput(ZGKOutput&, ZGKInput& consumer) {
  ZGKInput* in = input();
  if (!in) return;
  in->setMinValue(consumer.minValue());
  in->setMaxValue(consumer.maxValue());
  // A default already present stays, so connecting another consumer does not replace it.
  if (in->defaultValue().isNil()) in->setDefaultValue(consumer.defaultValue());
}

}  // namespace vg
