/*
 * Passes on the value of one data input, picked by "inputIndex". The input list has that index at
 * position 0 and the data inputs after it, and the code relies on this order when it rebuilds,
 * retypes or reads the list. The value type is taken from the output, so the output is created
 * before the inputs.
 */
#include "Dozoruzidov/ZVGraphKit/Catalogue/ZGKMuxNode.h"

#include "Dozoruzidov/ZVGraphKit/Catalogue/ZGKNumberedInputs.h"
#include "Platform/Foundation/Coder.h"

namespace vg {

VG_DEFINE_CLASS(ZGKMuxNode)

Ref<ZGKMuxNode> ZGKMuxNode::createWithValueType(int64_t type, uint64_t numberOfInputs) {
  auto node = make<ZGKMuxNode>();
  node->addOutput(QStringLiteral("output"), type);
  node->m_numberOfInputs = std::min(numberOfInputs, ZGKMaximumNumberedInputs);
  node->rebuildInputs();
  return node;
}

void ZGKMuxNode::setNumberOfInputs(uint64_t n) {
  m_numberOfInputs = std::min(n, ZGKMaximumNumberedInputs);
  rebuildInputs();
}

void ZGKMuxNode::rebuildInputs() {
  ZGKInputList list = inputs();
  // The first build creates the index input; later ones keep it, as the one fixed input passed
  // below.
  if (list.empty()) list.push_back(ZGKInput::createWithNode(this, QStringLiteral("inputIndex"), ZGKValueTypeInteger));
  list = ZGKNumberedInputList(this, list, 1, m_numberOfInputs, valueType());
  list.front()->setMinValue(0);
  // Five data inputs give an index range of 0 to 4.
  list.front()->setMaxValue(Value::unsignedNumber(m_numberOfInputs - 1, 'Q'));
  replaceInputs(std::move(list));
}

int64_t ZGKMuxNode::valueType() const {
  ZGKOutput* output = firstOutput();
  return output ? output->valueType() : ZGKValueTypeNone;
}

void ZGKMuxNode::setValueType(int64_t type) {
  for (const auto& output : outputs()) output->setValueType(type);
  // Starts at 1 so that the index input stays an integer.
  for (size_t i = 1; i < inputs().size(); ++i) inputs()[i]->setValueType(type);
}

Value ZGKMuxNode::valueForOutput(ZGKOutput&) {
  const ZGKInputList list = inputs();
  if (list.empty()) return {};
  ZGKInput* index = inputWithName(QStringLiteral("inputIndex"));
  const int64_t k = index ? index->value().toInt() : 0;
  // The added 1 skips the index input. With five data inputs, index 2 reads position 3, -3 reads
  // position 1, and 9 is brought back to position 5, the last.
  uint64_t position = uint64_t(std::max<int64_t>(k, 0)) + 1;
  if (position >= m_numberOfInputs) position = m_numberOfInputs;
  // Keeps the subscript inside the actual list, whatever count is stored.
  if (position >= list.size()) position = list.size() - 1;
  return list[position]->value();
}

void ZGKMuxNode::encodeWithCoder(Coder& coder) const {
  encodeNodeKeys(coder);
  coder.encodeInt64ForKey(int64_t(m_numberOfInputs), QStringLiteral("numberOfInputs"));
}

Ref<Object> ZGKMuxNode::initWithCoder(Coder& coder) {
  decodeNodeKeys(coder);
  m_numberOfInputs = uint64_t(coder.decodeInt64ForKey(QStringLiteral("numberOfInputs")));
  return Ref<Object>(this);
}

}  // namespace vg
