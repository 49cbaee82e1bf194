// An input of a graph node that publishes an inner input on the graph's boundary:
// its type, default and range are the inner input's.
#pragma once
#include "Dozoruzidov/ZVGraphKit/Nodes/ZGKInput.h"

namespace vg {

class ZGKInputProxy : public ZGKInput {
  VG_OBJECT(ZGKInputProxy, ZGKInput)
 public:
  ZGKInputProxy() = default;
  ~ZGKInputProxy() override;
  // Takes the inner input's name and becomes its proxy.
  static Ref<ZGKInputProxy> createWithNodeInput(ZGKNode* node, ZGKInput* input);

  Ref<ZGKInput> input() const { return m_input.lock(); }
  void setInput(ZGKInput* input);
  // Clears the inner input's link to this proxy and forgets it.
  void detachFromInput();

  int64_t valueType() const override;
  void setValueType(int64_t type) override;
  Value defaultValue() const override;
  void setDefaultValue(const Value& value) override;
  Value minValue() const override;
  void setMinValue(const Value& value) override;
  Value maxValue() const override;
  void setMaxValue(const Value& value) override;
  void valueWillChange() override;
  void valueDidChange() override;

  void encodeWithCoder(Coder& coder) const override;
  Ref<Object> initWithCoder(Coder& coder) override;

 private:
  WeakRef<ZGKInput> m_input;
};

}  // namespace vg
