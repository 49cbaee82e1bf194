/*
 * A graph node whose output is the result of a script, evaluated with the node's named inputs as
 * global variables. The first output holds the value type, which both the evaluation and newly
 * built inputs take from there. The input count is capped before the input list is rebuilt from
 * it.
 */
#include "Dozoruzidov/ZVGraphKit/Script/ZGKJSNode.h"

#include "Dozoruzidov/ZVGraphKit/Catalogue/ZGKNumberedInputs.h"
#include "Dozoruzidov/ZVGraphKit/Script/ZGKScriptContext.h"
#include "Platform/Foundation/Coder.h"

namespace vg {

VG_DEFINE_CLASS(ZGKJSNode)

ZGKJSNode::ZGKJSNode() = default;
ZGKJSNode::~ZGKJSNode() = default;

Ref<ZGKJSNode> ZGKJSNode::createWithValueType(int64_t type, uint64_t numberOfInputs, const QString& javascript) {
  auto node = make<ZGKJSNode>();
  // The output must be added before rebuildInputs, which reads the value type from it; without an
  // output the inputs would get ZGKValueTypeNone.
  node->addOutput(QStringLiteral("output"), type);
  node->m_numberOfInputs = std::min(numberOfInputs, ZGKMaximumNumberedInputs);
  node->m_javascript = javascript;
  node->rebuildInputs();
  return node;
}

void ZGKJSNode::setNumberOfInputs(uint64_t n) {
  m_numberOfInputs = std::min(n, ZGKMaximumNumberedInputs);
  rebuildInputs();
}

void ZGKJSNode::rebuildInputs() {
  replaceInputs(ZGKNumberedInputList(this, inputs(), 0, m_numberOfInputs, valueType()));
}

void ZGKJSNode::setJavascript(const QString& script) {
  // The script is replaced inside changeOutputs because the output depends on it.
  changeOutputs([&] { m_javascript = script; });
}

int64_t ZGKJSNode::valueType() const {
  ZGKOutput* output = firstOutput();
  return output ? output->valueType() : ZGKValueTypeNone;
}

void ZGKJSNode::setValueType(int64_t type) {
  // Inputs and outputs change together, so the node keeps one type throughout.
  for (const auto& output : outputs()) output->setValueType(type);
  for (const auto& input : inputs()) input->setValueType(type);
}

Value ZGKJSNode::valueForOutput(ZGKOutput&) {
  std::vector<std::pair<QString, Value>> globals;
  // An input without a name is left out, as the script could not refer to it.
  for (const auto& input : ZGKInputList(inputs()))
    if (!input->name().isEmpty()) globals.emplace_back(input->name(), input->value());
  // The context is made at the first evaluation and kept for later ones.
  if (!m_context) m_context = std::make_unique<ZGKScriptContext>();
  return m_context->evaluate(m_javascript, globals, valueType());
}

void ZGKJSNode::encodeWithCoder(Coder& coder) const {
  encodeNodeKeys(coder);
  coder.encodeInt64ForKey(int64_t(m_numberOfInputs), QStringLiteral("numberOfInputs"));
  coder.encodeObjectForKey(m_javascript, QStringLiteral("javascript"));
}

Ref<Object> ZGKJSNode::initWithCoder(Coder& coder) {
  decodeNodeKeys(coder);
  // The keys must match those in encodeWithCoder, or saved nodes lose their script and input
  // count.
  m_numberOfInputs = uint64_t(coder.decodeInt64ForKey(QStringLiteral("numberOfInputs")));
  m_javascript = coder.decodeObjectForKey(QStringLiteral("javascript")).string();
  return Ref<Object>(this);
}

}  // namespace vg
