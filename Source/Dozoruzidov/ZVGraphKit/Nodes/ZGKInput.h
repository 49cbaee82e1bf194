// A typed, named input of a graph node: a default value, a useful range, and at most
// one connection to an output it reads from.
#pragma once
#include <memory>

#include "Dozoruzidov/ZVGraphKit/Nodes/ZGKConnection.h"
#include "Dozoruzidov/ZVGraphKit/Nodes/ZGKValueType.h"
#include "Platform/Foundation/Runtime.h"

namespace vg {

class ZGKNode;
class ZGKInputProxy;

class ZGKInput : public Object {
  VG_OBJECT(ZGKInput, Object)
 public:
  ZGKInput();
  ~ZGKInput() override;
  static Ref<ZGKInput> createWithNode(ZGKNode* node, const QString& name = {}, int64_t valueType = ZGKValueTypeNone);
  void initWithNode(ZGKNode* node) { setNode(node); }

  const QString& name() const { return m_name; }
  void setName(const QString& name) { m_name = name; }
  virtual int64_t valueType() const { return m_valueType; }
  virtual void setValueType(int64_t type) { m_valueType = type; }
  virtual Value defaultValue() const { return m_defaultValue; }
  virtual void setDefaultValue(const Value& value);
  virtual Value minValue() const { return m_minValue; }
  virtual void setMinValue(const Value& value);
  virtual Value maxValue() const { return m_maxValue; }
  virtual void setMaxValue(const Value& value);
  Ref<ZGKNode> node() const;
  void setNode(ZGKNode* node);
  Ref<ZGKInputProxy> proxy() const;
  void setProxy(ZGKInputProxy* proxy);
  const ZGKConnection* connection() const { return m_connection.get(); }
  Ref<ZGKOutput> connectedOutput() const { return m_connection ? m_connection->output() : nullptr; }

  // The proxy's value when published, else the connected output's when it has one,
  // else the default.
  Value value() const;
  // Sets the default unless connected.
  void setValue(const Value& value);
  // Connects to the output (none disconnects). Refuses, with a log line and false, a
  // connection that would make the output depend on this input's own node.
  bool connectToOutput(ZGKOutput* output);
  bool wouldCloseCycle(ZGKOutput* output) const;

  virtual void valueWillChange();
  virtual void valueDidChange();
  virtual void purge() {}

  QString description() const override;
  bool supportsCoding() const override { return true; }
  void encodeWithCoder(Coder& coder) const override;
  Ref<Object> initWithCoder(Coder& coder) override;

 protected:
  // Notices on this port and on its node, without going inward to a proxied input.
  void announceWillChange();
  void announceDidChange();

 private:
  QString m_name;
  int64_t m_valueType = ZGKValueTypeNone;
  Value m_defaultValue;
  Value m_minValue;
  Value m_maxValue;
  WeakRef<Object> m_node;  // a ZGKNode
  WeakRef<ZGKInput> m_proxy;  // a ZGKInputProxy
  std::unique_ptr<ZGKConnection> m_connection;
};

using ZGKInputList = std::vector<Ref<ZGKInput>>;

}  // namespace vg
