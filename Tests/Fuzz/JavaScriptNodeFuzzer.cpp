// Evaluates arbitrary text in a scripted node with arbitrary inputs. The program must
// come through whatever the script does: only the node may fail.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>

#include "Dozoruzidov/ZVGraphKit/Script/ZGKJSNode.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vg::fuzz::ensureApplication();
  // One node for the run, as a graph keeps its nodes: its context carries over.
  static const vg::Ref<vg::ZGKJSNode> node = vg::ZGKJSNode::createWithValueType(vg::ZGKValueTypeScalar, 3);
  FuzzedDataProvider input(data, size);
  const QString script = QString::fromUtf8(input.ConsumeRandomLengthString(20000));
  node->setValueType(input.ConsumeBool() ? vg::ZGKValueTypeString : vg::ZGKValueTypeScalar);
  node->setValueForInputNamed(input.ConsumeFloatingPoint<double>(), QStringLiteral("input0"));
  node->setValueForInputNamed(QString::fromUtf8(input.ConsumeRandomLengthString(64)), QStringLiteral("input1"));
  node->setValueForInputNamed(input.ConsumeBool(), QStringLiteral("input2"));
  node->setJavascript(script);
  const vg::Value result = node->valueForOutputNamed(QStringLiteral("output"));
  if (!result.isNil() && !result.isString() && !result.numberValue()) __builtin_trap();
  return 0;
}
