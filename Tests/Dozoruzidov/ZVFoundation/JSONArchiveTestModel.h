// Classes that code themselves through the JSON archivers, for the archive tests.
#pragma once
#include "Platform/Foundation/Coder.h"

namespace vg::test {

// A graph node as filter graphs store them: a name, inputs and a conditional owner.
class ZGKGraphNode : public Object {
  VG_OBJECT(ZGKGraphNode, Object)
 public:
  QString name;
  Value inputs;
  Value owner;  // written conditionally
  bool supportsCoding() const override { return true; }
  void encodeWithCoder(Coder& coder) const override;
  Ref<Object> initWithCoder(Coder& coder) override;
};

// The same shape without the prefix, to tell the two lookups apart.
class GraphNode : public ZGKGraphNode {
  VG_OBJECT(GraphNode, ZGKGraphNode)
};

// Equal when the names are equal, so that two instances are written once.
class JSONTestValueNode : public Object {
  VG_OBJECT(JSONTestValueNode, Object)
 public:
  QString name;
  bool supportsCoding() const override { return true; }
  bool isEqual(const Object* other) const override;
  size_t hash() const override { return qHash(name); }
  void encodeWithCoder(Coder& coder) const override;
  Ref<Object> initWithCoder(Coder& coder) override;
};

// Reads every keyed kind from fixed keys, as a reader of hand-written archives.
class JSONTestProbe : public Object {
  VG_OBJECT(JSONTestProbe, Object)
 public:
  Value value;
  bool flag = false;
  int32_t count = 0;
  int64_t integer = 0;
  float ratio = 0;
  double real = 0;
  Point point;
  Size size;
  Rect rect;
  QByteArray bytes;
  bool hasValue = false;
  bool supportsCoding() const override { return true; }
  void encodeWithCoder(Coder& coder) const override;
  Ref<Object> initWithCoder(Coder& coder) override;
};

void registerJSONTestClasses();

}  // namespace vg::test
