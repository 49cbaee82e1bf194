/*
 * Stands in for an inner input by forwarding type, default and range calls to it, answering an
 * empty value or ZGKValueTypeNone once that input is gone. The two ports hold weak links to each
 * other, both set in setInput, so neither keeps the other alive. Change notices visit both ports,
 * and a ZGKNoticeStep at each method stops a notice that comes back to the same proxy.
 */
#include "Dozoruzidov/ZVGraphKit/Nodes/ZGKInputProxy.h"

#include "Dozoruzidov/ZVGraphKit/Nodes/ZGKNode.h"
#include "Dozoruzidov/ZVGraphKit/Nodes/ZGKNoticeStep.h"
#include "Platform/Foundation/Coder.h"

namespace vg {

VG_DEFINE_CLASS(ZGKInputProxy)

ZGKInputProxy::~ZGKInputProxy() {
  if (auto inner = input(); inner && inner->proxy().get() == this) inner->setProxy(nullptr);
}

Ref<ZGKInputProxy> ZGKInputProxy::createWithNodeInput(ZGKNode* node, ZGKInput* input) {
  auto proxy = make<ZGKInputProxy>();
  proxy->initWithNode(node);
  proxy->setName(input->name());
  proxy->setInput(input);
  return proxy;
}

// The walk follows proxy links outward from the given input; null skips it and simply clears
// m_input.
void ZGKInputProxy::setInput(ZGKInput* input) {
  // A proxy of itself, or of an input it already stands behind, would loop.
  for (ZGKInput* link = input; link; link = link->proxy().get())
    if (link == this) return;
  m_input = WeakRef<ZGKInput>(input);
  if (input) input->setProxy(this);
}

void ZGKInputProxy::detachFromInput() {
  // The back link is cleared only while it still names this proxy, so another proxy since set on
  // the same input keeps its link.
  if (auto inner = input(); inner && inner->proxy().get() == this) inner->setProxy(nullptr);
  m_input = WeakRef<ZGKInput>();
}

int64_t ZGKInputProxy::valueType() const {
  auto inner = input();
  return inner ? inner->valueType() : ZGKValueTypeNone;
}

void ZGKInputProxy::setValueType(int64_t type) {
  if (auto inner = input()) inner->setValueType(type);
}

Value ZGKInputProxy::defaultValue() const {
  auto inner = input();
  return inner ? inner->defaultValue() : Value();
}

void ZGKInputProxy::setDefaultValue(const Value& value) {
  auto inner = input();
  if (!inner) return;
  Value current = inner->defaultValue();
  // Nil is compared separately, so going between nil and a value that isEqual accepts as the same
  // still counts as a change.
  if (value.isEqual(current) && value.isNil() == current.isNil()) return;
  valueWillChange();
  inner->setDefaultValue(value);
  valueDidChange();
}

Value ZGKInputProxy::minValue() const {
  auto inner = input();
  return inner ? inner->minValue() : Value();
}

void ZGKInputProxy::setMinValue(const Value& value) {
  if (auto inner = input()) inner->setMinValue(value);
}

Value ZGKInputProxy::maxValue() const {
  auto inner = input();
  return inner ? inner->maxValue() : Value();
}

void ZGKInputProxy::setMaxValue(const Value& value) {
  if (auto inner = input()) inner->setMaxValue(value);
}

// Announces here first and then inward; valueDidChange runs the reverse order, so the inner pair
// nests inside the outer one.
void ZGKInputProxy::valueWillChange() {
  ZGKNoticeStep step(this, ZGKNoticeStep::Phase::Will);
  if (!step.proceed()) return;
  announceWillChange();
  if (auto inner = input()) inner->valueWillChange();
}

void ZGKInputProxy::valueDidChange() {
  ZGKNoticeStep step(this, ZGKNoticeStep::Phase::Did);
  if (!step.proceed()) return;
  if (auto inner = input()) inner->valueDidChange();
  announceDidChange();
}

void ZGKInputProxy::encodeWithCoder(Coder& coder) const {
  coder.encodeObjectForKey(name(), QStringLiteral("name"));
  coder.encodeConditionalObjectForKey(Value(input()), QStringLiteral("input"));
  coder.encodeConditionalObjectForKey(Value(connectedOutput()), QStringLiteral("connectedTo"));
}

Ref<Object> ZGKInputProxy::initWithCoder(Coder& coder) {
  if (coder.containsValueForKey(QStringLiteral("name")))
    setName(coder.decodeObjectForKey(QStringLiteral("name")).string());
  // The inner input is linked before connecting, because until then this proxy reports no type and
  // no default.
  if (auto* inner = coder.decodeObjectForKey(QStringLiteral("input")).as<ZGKInput>()) setInput(inner);
  if (auto* output = coder.decodeObjectForKey(QStringLiteral("connectedTo")).as<ZGKOutput>()) connectToOutput(output);
  return Ref<Object>(this);
}

}  // namespace vg
