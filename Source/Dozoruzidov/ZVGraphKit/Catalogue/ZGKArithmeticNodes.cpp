/*
 * Computes node outputs afresh from the current input values at each request, keeping no result.
 * The constructors create the ports, and evaluation finds them again by the same name strings, so
 * both places must change together.
 */
#include "Dozoruzidov/ZVGraphKit/Catalogue/ZGKArithmeticNodes.h"

#include "Dozoruzidov/ZVGraphKit/Nodes/ZGKValues.h"
#include "Platform/Foundation/StringFormat.h"

namespace vg {

VG_DEFINE_CLASS(ZGKABPlusCDNode)
VG_DEFINE_CLASS(ZGKVectorAdaptorNode)

namespace {

// A missing input counts as 0.
double inputNumber(const ZGKNode& node, const char* name) {
  ZGKInput* input = node.inputWithName(QString::fromLatin1(name));
  return input ? input->value().toDouble() : 0;
}

}  // namespace

// With b and d at 1, setting only a and c gives their sum: 2 × 1 + 3 × 1 = 5. Untouched, the node
// yields 0.
ZGKABPlusCDNode::ZGKABPlusCDNode() {
  addInput(QStringLiteral("a"), ZGKValueTypeScalar, 0.0);
  addInput(QStringLiteral("b"), ZGKValueTypeScalar, 1.0);
  addInput(QStringLiteral("c"), ZGKValueTypeScalar, 0.0);
  addInput(QStringLiteral("d"), ZGKValueTypeScalar, 1.0);
  addOutput(QStringLiteral("output"), ZGKValueTypeScalar);
}

Value ZGKABPlusCDNode::valueForOutput(ZGKOutput&) {
  return inputNumber(*this, "a") * inputNumber(*this, "b") + inputNumber(*this, "c") * inputNumber(*this, "d");
}

QString ZGKABPlusCDNode::displayName() const {
  if (!name().isEmpty()) return name();
  // Shows the four operands without operators: "0 1 0 1" for the defaults.
  return stringWithFormat("%lg %lg %lg %lg", inputNumber(*this, "a"), inputNumber(*this, "b"),
                          inputNumber(*this, "c"), inputNumber(*this, "d"));
}

ZGKVectorAdaptorNode::ZGKVectorAdaptorNode() {
  for (const char* name : {"inputX", "inputY", "inputZ", "inputW"})
    addInput(QString::fromLatin1(name), ZGKValueTypeScalar, 0.0);
  addOutput(QStringLiteral("outputVector"), ZGKValueTypeVector);
}

Value ZGKVectorAdaptorNode::inputsAsVector() const {
  // The order here fixes the components: x, y, z, w.
  return ZGKVectorValue({inputNumber(*this, "inputX"), inputNumber(*this, "inputY"), inputNumber(*this, "inputZ"),
                         inputNumber(*this, "inputW")});
}

Value ZGKVectorAdaptorNode::valueForOutput(ZGKOutput&) { return inputsAsVector(); }

QString ZGKVectorAdaptorNode::displayName() const {
  // An unnamed node is labelled with its current vector, so the label follows the inputs.
  return name().isEmpty() ? inputsAsVector().description() : name();
}

}  // namespace vg
