// A typed, named output of a graph node: computes through its node on first read and
// caches the value until something upstream changes.
#pragma once
#include "Dozoruzidov/ZVGraphKit/Nodes/ZGKValueType.h"
#include "Platform/Foundation/Runtime.h"

namespace vg {

class ZGKNode;
class ZGKInput;
class ZGKOutputProxy;

class ZGKOutput : public Object {
  VG_OBJECT(ZGKOutput, Object)
 public:
  ZGKOutput();
  ~ZGKOutput() override;
  static Ref<ZGKOutput> createWithNode(ZGKNode* node, const QString& name = {}, int64_t valueType = ZGKValueTypeNone);
  void initWithNode(ZGKNode* node) { setNode(node); }

  const QString& name() const { return m_name; }
  void setName(const QString& name) { m_name = name; }
  virtual int64_t valueType() const { return m_valueType; }
  virtual void setValueType(int64_t type) { m_valueType = type; }
  Ref<ZGKNode> node() const;
  void setNode(ZGKNode* node);
  Ref<ZGKOutputProxy> proxy() const;
  void setProxy(ZGKOutputProxy* proxy);
  const Value& cachedValue() const { return m_cachedValue; }

  // The cached value, else the node's computation (cached unless empty).
  Value value();
  double doubleValue() { return value().toDouble(); }
  int32_t intValue() { return value().toInt(); }
  bool boolValue() { return value().toBool(); }
  // The live connected inputs, in connection order.
  std::vector<Ref<ZGKInput>> connections() const;
  size_t inputConnectionCount() const { return m_inputConnections.size(); }

  void didConnectToInput(ZGKInput* input);
  void didDisconnectFromInput(ZGKInput* input);
  virtual void valueWillChange();
  virtual void valueDidChange();
  void purge() { m_cachedValue = Value(); }

  QString description() const override;
  bool supportsCoding() const override { return true; }
  void encodeWithCoder(Coder& coder) const override;
  Ref<Object> initWithCoder(Coder& coder) override;

 private:
  QString m_name;
  int64_t m_valueType = ZGKValueTypeNone;
  WeakRef<Object> m_node;  // a ZGKNode
  WeakRef<ZGKOutput> m_proxy;  // a ZGKOutputProxy
  std::vector<WeakRef<ZGKInput>> m_inputConnections;
  Value m_cachedValue;
};

using ZGKOutputList = std::vector<Ref<ZGKOutput>>;

}  // namespace vg
