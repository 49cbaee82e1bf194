/*
 * Implements the coding of small node and probe classes for the JSON archive tests. Each
 * initWithCoder reads the keys that the matching encodeWithCoder writes, so a key has to be
 * changed in both places. Decoding fills the object in place and returns a reference to it.
 * registerJSONTestClasses makes the classes known to the runtime and belongs before any decoding
 * that finds them by name.
 */
#include "JSONArchiveTestModel.h"

namespace vg::test {

VG_DEFINE_CLASS(ZGKGraphNode)
VG_DEFINE_CLASS(GraphNode)
VG_DEFINE_CLASS(JSONTestValueNode)
VG_DEFINE_CLASS(JSONTestProbe)

void ZGKGraphNode::encodeWithCoder(Coder& coder) const {
  coder.encodeObjectForKey(Value(name), QStringLiteral("name"));
  coder.encodeObjectForKey(inputs, QStringLiteral("inputs"));
  // A conditional object is archived only if something else encodes it outright, so archiving one
  // node does not pull in its owner.
  coder.encodeConditionalObjectForKey(owner, QStringLiteral("owner"));
}

Ref<Object> ZGKGraphNode::initWithCoder(Coder& coder) {
  name = coder.decodeObjectForKey(QStringLiteral("name")).string();
  inputs = coder.decodeObjectForKey(QStringLiteral("inputs"));
  owner = coder.decodeObjectForKey(QStringLiteral("owner"));
  return Ref<Object>(this);
}

// The cast gives null for a null pointer and for other classes, so both compare unequal; otherwise
// the name alone decides.
bool JSONTestValueNode::isEqual(const Object* other) const {
  auto* o = dynamic_cast<const JSONTestValueNode*>(other);
  return o && o->name == name;
}

void JSONTestValueNode::encodeWithCoder(Coder& coder) const {
  coder.encodeObjectForKey(Value(name), QStringLiteral("name"));
}

Ref<Object> JSONTestValueNode::initWithCoder(Coder& coder) {
  name = coder.decodeObjectForKey(QStringLiteral("name")).string();
  return Ref<Object>(this);
}

void JSONTestProbe::encodeWithCoder(Coder& coder) const {
  coder.encodeObjectForKey(value, QStringLiteral("value"));
  coder.encodeBoolForKey(flag, QStringLiteral("flag"));
  coder.encodeInt32ForKey(count, QStringLiteral("count"));
  coder.encodeIntegerForKey(integer, QStringLiteral("integer"));
  coder.encodeFloatForKey(ratio, QStringLiteral("ratio"));
  coder.encodeDoubleForKey(real, QStringLiteral("real"));
  coder.encodePointForKey(point, QStringLiteral("point"));
  coder.encodeSizeForKey(size, QStringLiteral("size"));
  coder.encodeRectForKey(rect, QStringLiteral("rect"));
  coder.encodeBytesForKey(bytes, QStringLiteral("bytes"));
}

Ref<Object> JSONTestProbe::initWithCoder(Coder& coder) {
  value = coder.decodeObjectForKey(QStringLiteral("value"));
  // Tells an absent key from one stored with a nil value, which the decoded value alone cannot
  // show.
  hasValue = coder.containsValueForKey(QStringLiteral("value"));
  flag = coder.decodeBoolForKey(QStringLiteral("flag"));
  count = coder.decodeInt32ForKey(QStringLiteral("count"));
  integer = coder.decodeIntegerForKey(QStringLiteral("integer"));
  ratio = coder.decodeFloatForKey(QStringLiteral("ratio"));
  real = coder.decodeDoubleForKey(QStringLiteral("real"));
  point = coder.decodePointForKey(QStringLiteral("point"));
  size = coder.decodeSizeForKey(QStringLiteral("size"));
  rect = coder.decodeRectForKey(QStringLiteral("rect"));
  bytes = coder.decodeBytesForKey(QStringLiteral("bytes"));
  return Ref<Object>(this);
}

// Asking for the class object is what registers it, so the results can be ignored.
void registerJSONTestClasses() {
  ZGKGraphNode::staticClass();
  GraphNode::staticClass();
  JSONTestValueNode::staticClass();
  JSONTestProbe::staticClass();
}

}  // namespace vg::test
