// The base node of the graph kit: ordered typed ports, values pulled through
// connections and cached per output, changes pushed downstream as paired notices.
#pragma once
#include <optional>

#include "Dozoruzidov/ZVGraphKit/Nodes/ZGKInput.h"
#include "Dozoruzidov/ZVGraphKit/Nodes/ZGKOutput.h"

namespace vg {

class ZGKNode : public Object {
  VG_OBJECT(ZGKNode, Object)
 public:
  ZGKNode();
  ~ZGKNode() override;
  template <class B> static void describe(B& b);

  const QString& name() const { return m_name; }
  void setName(const QString& name) { setAndNotify(m_name, name, QStringLiteral("name")); }
  Point location() const { return m_location; }
  void setLocation(Point location) { setAndNotify(m_location, location, QStringLiteral("location")); }

  virtual const ZGKInputList& inputs() const { return m_inputs; }
  virtual const ZGKOutputList& outputs() const { return m_outputs; }
  virtual void setInputs(ZGKInputList inputs) { m_inputs = std::move(inputs); }
  virtual void setOutputs(ZGKOutputList outputs) { m_outputs = std::move(outputs); }
  virtual void updateInputs(ZGKInputList inputs) { setInputs(std::move(inputs)); }
  virtual void updateOutputs(ZGKOutputList outputs) { setOutputs(std::move(outputs)); }
  // Swap the whole list; inputs are swapped with change notices.
  void replaceInputs(ZGKInputList inputs);
  void replaceOutputs(ZGKOutputList outputs);

  // By name first, then by positional name; none when neither matches.
  ZGKInput* inputWithName(const QString& name) const;
  ZGKOutput* outputWithName(const QString& name) const;
  static QString defaultInputNameForIndex(size_t i);
  static QString defaultOutputNameForIndex(size_t i);

  // Computes one of this node's outputs; the base answers a proxied output's value.
  virtual Value valueForOutput(ZGKOutput& output);
  // Computed afresh, bypassing the output's cache.
  Value valueForOutputNamed(const QString& name);
  void setValueForInputNamed(const Value& value, const QString& name);
  Value valueForOutputAtIndex(size_t i);
  Value valueForInputAtIndex(size_t i) const;

  virtual QString displayName() const { return m_name; }
  std::optional<QString> displayNameForInputAtIndex(size_t i) const;
  std::optional<QString> displayNameForOutputAtIndex(size_t i) const;

  // Unknown keys read inputs, then outputs; writes set an input's default.
  Value valueForUndefinedKey(const QString& key) const override;
  void setValueForUndefinedKey(const Value& value, const QString& key) override;

  virtual void outputDidConnectToInput(ZGKOutput&, ZGKInput&) {}
  virtual void publishInput(ZGKInput&) {}
  virtual void publishOutput(ZGKOutput&) {}
  virtual void unpublishInput(ZGKInput& input);
  virtual void unpublishOutput(ZGKOutput& output);

  // Change-notice hooks called by the ports.
  void inputWillChange(ZGKInput& input);
  void inputDidChange(ZGKInput& input);
  void outputWillChange(ZGKOutput& output);
  void outputDidChange(ZGKOutput& output);

  virtual void purge();
  QString description() const override;
  // The class name without a leading "ZGK" and a trailing "Node".
  static QString typeOfClass(const Class& cls);
  // The class's settable properties by name.
  virtual QStringList nodeProperties() const { return {QStringLiteral("name")}; }
  virtual bool isTextProperty(const QString&) const { return false; }

  bool supportsCoding() const override { return true; }
  void encodeWithCoder(Coder& coder) const override;
  Ref<Object> initWithCoder(Coder& coder) override;

 protected:
  void encodeNodeKeys(Coder& coder) const;
  void decodeNodeKeys(Coder& coder);
  // The first output, whatever is asked (single-output nodes).
  ZGKOutput* firstOutput() const { return m_outputs.empty() ? nullptr : m_outputs.front().get(); }
  ZGKInput* addInput(const QString& name, int64_t type, const Value& defaultValue = {});
  ZGKOutput* addOutput(const QString& name, int64_t type);
  // Announce a change of every output around `apply`.
  template <class F>
  void changeOutputs(F&& apply) {
    ZGKOutputList outs = m_outputs;
    for (auto& o : outs) o->valueWillChange();
    apply();
    for (auto& o : outs) o->valueDidChange();
  }

  ZGKInputList m_inputs;
  ZGKOutputList m_outputs;

 private:
  QString m_name;
  Point m_location{-1, -1};
};

template <class B>
void ZGKNode::describe(B& b) {
  // Subclasses inherit these through the superclass record.
  if constexpr (std::is_same_v<B, ClassBuilder<ZGKNode>>) {
    b.property("name", &ZGKNode::name, &ZGKNode::setName);
    b.property("location", &ZGKNode::location, &ZGKNode::setLocation);
  }
}

// Registers every class of the kit with the runtime (idempotent).
void ZGKRegisterClasses();
// The classes a graph file may name.
std::vector<const Class*> ZGKArchivableClasses();

}  // namespace vg
