/*
 * Keeps one value and hands it out unchanged on its output. The value type is not a field of the
 * node but lives on the first output, so that output has to exist before the type can be read or
 * changed. Replacing the value notifies the output before and after the change. Decoding restores
 * the node keys first, since the archived value is converted using the output's type.
 */
#include "Dozoruzidov/ZVGraphKit/Catalogue/ZGKConstantGeneratorNode.h"

#include "Dozoruzidov/ZVGraphKit/Nodes/ZGKValues.h"
#include "Platform/Foundation/Coder.h"

namespace vg {

VG_DEFINE_CLASS(ZGKConstantGeneratorNode)

Value ZGKConstantGeneratorNode::defaultValueForType(int64_t type) {
  switch (type) {
    case ZGKValueTypeBool: return false;
    case ZGKValueTypeInteger: return 0;
    case ZGKValueTypeScalar: return 0.0;
    default: return {};
  }
}

Ref<ZGKConstantGeneratorNode> ZGKConstantGeneratorNode::constantNodeWithValueType(int64_t type, const Value& value) {
  auto node = make<ZGKConstantGeneratorNode>();
  node->initWithValueType(type, value, QStringLiteral("output"));
  return node;
}

void ZGKConstantGeneratorNode::initWithValueType(int64_t type, const Value& value, const QString& outputName) {
  addOutput(outputName, type);
  // A nil value is replaced by the type's default, so Integer with nil stores 0. No change notice
  // is sent here.
  m_value = value.isNil() ? defaultValueForType(type) : value;
}

void ZGKConstantGeneratorNode::setValue(const Value& value) {
  Ref<ZGKOutput> output(firstOutput());
  if (output) output->valueWillChange();
  m_value = value;
  if (output) output->valueDidChange();
}

int64_t ZGKConstantGeneratorNode::valueType() const {
  ZGKOutput* output = firstOutput();
  return output ? output->valueType() : ZGKValueTypeNone;
}

void ZGKConstantGeneratorNode::setValueType(int64_t type) {
  if (ZGKOutput* output = firstOutput()) output->setValueType(type);
  // The old value is dropped, not converted: a Scalar 2.5 switched to Bool becomes false. setValue
  // is virtual, so a subclass's override runs here too.
  setValue(defaultValueForType(type));
}

Value ZGKConstantGeneratorNode::valueForOutput(ZGKOutput&) { return m_value; }

QString ZGKConstantGeneratorNode::displayName() const {
  return name().isEmpty() ? m_value.description() : name();
}

void ZGKConstantGeneratorNode::encodeWithCoder(Coder& coder) const {
  coder.encodeObjectForKey(ZGKArchivableValue(m_value), QStringLiteral("value"));
  encodeNodeKeys(coder);
}

Ref<Object> ZGKConstantGeneratorNode::initWithCoder(Coder& coder) {
  decodeNodeKeys(coder);
  if (coder.containsValueForKey(QStringLiteral("value"))) {
    setValue(ZGKValueFromArchive(coder.decodeObjectForKey(QStringLiteral("value")), valueType()));
  }
  return Ref<Object>(this);
}

}  // namespace vg
