// Classes that code themselves through the XML archivers, for the archive tests.
#pragma once
#include <functional>

#include "Platform/Foundation/Coder.h"

namespace vg::test {

// Writes and reads one value of every keyed kind; some keys are read several ways.
class XMLTestNode : public Object {
  VG_OBJECT(XMLTestNode, Object)
 public:
  QString name;
  bool flag = false;
  Value flagObject;          // "flag" read as an object
  int32_t count = 0;         // 32-bit
  int64_t big = 0;           // 64-bit
  int64_t bigAsInteger = 0;  // "big" read as an integer
  float ratio = 0;
  double precise = 0;
  Value child;
  Value partner;  // written conditionally
  bool hasChild = false;

  bool supportsCoding() const override { return true; }
  void encodeWithCoder(Coder& coder) const override;
  Ref<Object> initWithCoder(Coder& coder) override;
};

// Writes whatever its function writes; reads nothing.
class XMLTestCustom : public Object {
  VG_OBJECT(XMLTestCustom, Object)
 public:
  std::function<void(Coder&)> write;
  bool supportsCoding() const override { return true; }
  void encodeWithCoder(Coder& coder) const override {
    if (write) write(coder);
  }
};

// Its initialiser answers none.
class XMLTestRefuser : public Object {
  VG_OBJECT(XMLTestRefuser, Object)
 public:
  bool supportsCoding() const override { return true; }
  Ref<Object> initWithCoder(Coder&) override { return nullptr; }
};

// A class that does not code itself.
class XMLTestPlain : public Object {
  VG_OBJECT(XMLTestPlain, Object)
};

// Classes register on first use; readers look them up by name.
void registerXMLTestClasses();

Ref<XMLTestNode> makeNode(const QString& name, Value child = {});
// Nodes nested `depth` deep through "child"; the innermost is named "0".
Value makeChain(int depth);
// Releases a chain one node at a time (the destructors would otherwise recurse).
void dismantleChain(Value chain);
// Arrays nested `depth` deep around an empty one, and their release.
Value makeNestedArrays(int depth);
void dismantleNestedArrays(Value arrays);

}  // namespace vg::test
