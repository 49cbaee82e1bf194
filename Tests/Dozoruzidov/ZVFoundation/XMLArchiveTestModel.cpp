/*
 * Codes a test node under fixed keys and builds the deep structures that the archive tests feed to
 * the archivers. Encoding and decoding must agree on the key strings. Chains and nested arrays are
 * built from the inside out and taken apart from the outside in, so that their release needs no
 * recursion.
 */
#include "XMLArchiveTestModel.h"

namespace vg::test {

VG_DEFINE_CLASS(XMLTestNode)
VG_DEFINE_CLASS(XMLTestCustom)
VG_DEFINE_CLASS(XMLTestRefuser)
VG_DEFINE_CLASS(XMLTestPlain)

void XMLTestNode::encodeWithCoder(Coder& coder) const {
  coder.encodeObjectForKey(Value(name), QStringLiteral("name"));
  coder.encodeBoolForKey(flag, QStringLiteral("flag"));
  coder.encodeInt32ForKey(count, QStringLiteral("count"));
  coder.encodeInt64ForKey(big, QStringLiteral("big"));
  coder.encodeFloatForKey(ratio, QStringLiteral("ratio"));
  coder.encodeDoubleForKey(precise, QStringLiteral("precise"));
  coder.encodeObjectForKey(child, QStringLiteral("child"));
  coder.encodeConditionalObjectForKey(partner, QStringLiteral("partner"));
}

Ref<Object> XMLTestNode::initWithCoder(Coder& coder) {
  name = coder.decodeObjectForKey(QStringLiteral("name")).string();
  flag = coder.decodeBoolForKey(QStringLiteral("flag"));
  // The same key is read a second time, now as an object.
  flagObject = coder.decodeObjectForKey(QStringLiteral("flag"));
  count = coder.decodeInt32ForKey(QStringLiteral("count"));
  big = coder.decodeInt64ForKey(QStringLiteral("big"));
  bigAsInteger = coder.decodeIntegerForKey(QStringLiteral("big"));
  ratio = coder.decodeFloatForKey(QStringLiteral("ratio"));
  precise = coder.decodeDoubleForKey(QStringLiteral("precise"));
  child = coder.decodeObjectForKey(QStringLiteral("child"));
  partner = coder.decodeObjectForKey(QStringLiteral("partner"));
  // Tells a missing key from a child that was read as nil.
  hasChild = coder.containsValueForKey(QStringLiteral("child"));
  return Ref<Object>(this);
}

void registerXMLTestClasses() {
  XMLTestNode::staticClass();
  XMLTestCustom::staticClass();
  XMLTestRefuser::staticClass();
  XMLTestPlain::staticClass();
}

Ref<XMLTestNode> makeNode(const QString& name, Value child) {
  auto node = make<XMLTestNode>();
  node->name = name;
  node->child = std::move(child);
  return node;
}

// makeChain(3) wraps "0" in "1" and that in "2", which is returned; a depth of 0 gives nil.
Value makeChain(int depth) {
  Value chain;
  for (int i = 0; i < depth; ++i) chain = Value(makeNode(QString::number(i), chain));
  return chain;
}

void dismantleChain(Value chain) {
  while (auto* node = chain.as<XMLTestNode>()) {
    // The next node is held before the link is cut. Otherwise clearing the child could release the
    // whole rest of the chain at once.
    Value next = node->child;
    node->child = Value();
    chain = next;
  }
}

// A depth of 2 gives three arrays, the innermost empty; 0 gives just the empty one.
Value makeNestedArrays(int depth) {
  Value arrays = Value(makeArray());
  for (int i = 0; i < depth; ++i) arrays = Value(makeArray({arrays}));
  return arrays;
}

void dismantleNestedArrays(Value arrays) {
  // Follows the first element only, which is enough for the single-element arrays built above.
  while (arrays.isArray() && !arrays.array()->empty()) {
    Value next = arrays.array()->front();
    arrays.array()->clear();
    arrays = next;
  }
}

}  // namespace vg::test
