/*
 * Maps a number linearly from an input range to an output range, computed afresh at each read. The
 * four bounds are fields of the node; the two input bounds are also copied to the input as its
 * minimum and maximum, so a change to them has to reach both places. The setters change a bound
 * inside changeOutputs, while creation and decoding write the fields directly.
 */
#include "Dozoruzidov/ZVGraphKit/Catalogue/ZGKMapNode.h"

#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/StringFormat.h"

namespace vg {

VG_DEFINE_CLASS(ZGKMapNode)

ZGKMapNode::ZGKMapNode() = default;

Ref<ZGKMapNode> ZGKMapNode::createMapping(double minIn, double maxIn, double minOut, double maxOut) {
  auto node = make<ZGKMapNode>();
  node->m_minIn = minIn;
  node->m_maxIn = maxIn;
  node->m_minOut = minOut;
  node->m_maxOut = maxOut;
  ZGKInput* input = node->addInput(QStringLiteral("input"), ZGKValueTypeScalar);
  // The limits go on the input itself; map does not enforce them.
  input->setMinValue(minIn);
  input->setMaxValue(maxIn);
  node->addOutput(QStringLiteral("output"), ZGKValueTypeScalar);
  return node;
}

double ZGKMapNode::map(double x, double minIn, double maxIn, double minOut, double maxOut) {
  // Equal input bounds would divide by zero. Equal output bounds also return x, not the constant
  // bound.
  if (minIn == maxIn || minOut == maxOut) return x;
  // With 0..10 mapped to 100..0, x = 2 gives -100 * 2 / 10 + 100 = 80, so a reversed range works.
  // Outside the range the line simply continues: x = 12 gives -20.
  return (maxOut - minOut) * (x - minIn) / (maxIn - minIn) + minOut;
}

void ZGKMapNode::setMinIn(double v) {
  changeOutputs([&] { m_minIn = v; });
  // Keeps the input's lower limit equal to the field; setMaxIn does the same for the upper one.
  if (ZGKInput* input = inputWithName(QStringLiteral("input"))) input->setMinValue(v);
}

void ZGKMapNode::setMaxIn(double v) {
  changeOutputs([&] { m_maxIn = v; });
  if (ZGKInput* input = inputWithName(QStringLiteral("input"))) input->setMaxValue(v);
}

void ZGKMapNode::setMinOut(double v) { changeOutputs([&] { m_minOut = v; }); }
void ZGKMapNode::setMaxOut(double v) { changeOutputs([&] { m_maxOut = v; }); }

Value ZGKMapNode::valueForOutput(ZGKOutput&) {
  ZGKInput* input = inputWithName(QStringLiteral("input"));
  // A missing input counts as 0 and is still mapped, so the default ranges then answer 1.
  double x = input ? input->value().toDouble() : 0;
  return map(x, m_minIn, m_maxIn, m_minOut, m_maxOut);
}

QString ZGKMapNode::displayName() const {
  if (!name().isEmpty()) return name();
  // The default ranges show as "(0,1)->(1,2)"; %lg prints at most six significant digits.
  return stringWithFormat("(%lg,%lg)->(%lg,%lg)", m_minIn, m_maxIn, m_minOut, m_maxOut);
}

QStringList ZGKMapNode::nodeProperties() const {
  return {QStringLiteral("name"), QStringLiteral("minIn"), QStringLiteral("maxIn"), QStringLiteral("minOut"),
          QStringLiteral("maxOut")};
}

void ZGKMapNode::encodeWithCoder(Coder& coder) const {
  encodeNodeKeys(coder);
  coder.encodeDoubleForKey(m_minIn, QStringLiteral("minIn"));
  coder.encodeDoubleForKey(m_minOut, QStringLiteral("minOut"));
  coder.encodeDoubleForKey(m_maxIn, QStringLiteral("maxIn"));
  coder.encodeDoubleForKey(m_maxOut, QStringLiteral("maxOut"));
}

Ref<Object> ZGKMapNode::initWithCoder(Coder& coder) {
  decodeNodeKeys(coder);
  // The keys have to match those in encodeWithCoder. The fields are written without the setters,
  // so no change notice is sent from here.
  m_minIn = coder.decodeDoubleForKey(QStringLiteral("minIn"));
  m_minOut = coder.decodeDoubleForKey(QStringLiteral("minOut"));
  m_maxIn = coder.decodeDoubleForKey(QStringLiteral("maxIn"));
  m_maxOut = coder.decodeDoubleForKey(QStringLiteral("maxOut"));
  return Ref<Object>(this);
}

}  // namespace vg
