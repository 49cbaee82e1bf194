/*
 * Supplies a node with one value, taken from a proxy, a connected output or its own default.
 * Changes to the default or the connection are enclosed in a will and a did notice, which pass to
 * the owning node as well as to observers of the input. A new connection is first checked by
 * walking upstream, so that a value cannot come to depend on itself. Archives hold the link on the
 * input's side, and decoding restores it through the same check.
 */
#include "Dozoruzidov/ZVGraphKit/Nodes/ZGKInput.h"

#include <unordered_set>

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphKit/Nodes/ZGKDepthGuard.h"
#include "Dozoruzidov/ZVGraphKit/Nodes/ZGKInputProxy.h"
#include "Dozoruzidov/ZVGraphKit/Nodes/ZGKNode.h"
#include "Dozoruzidov/ZVGraphKit/Nodes/ZGKNoticeStep.h"
#include "Dozoruzidov/ZVGraphKit/Nodes/ZGKOutputProxy.h"
#include "Dozoruzidov/ZVGraphKit/Nodes/ZGKValues.h"
#include "Platform/Foundation/Coder.h"

namespace vg {

VG_DEFINE_CLASS(ZGKInput)

Ref<ZGKNode> ZGKInput::node() const { return Ref<ZGKNode>(static_cast<ZGKNode*>(m_node.lock().get())); }
// The node owns its inputs, so a strong reference back would keep both alive forever.
void ZGKInput::setNode(ZGKNode* node) { m_node = WeakRef<Object>(node); }

ZGKInput::ZGKInput() = default;
ZGKInput::~ZGKInput() = default;

Ref<ZGKInput> ZGKInput::createWithNode(ZGKNode* node, const QString& name, int64_t valueType) {
  auto input = make<ZGKInput>();
  input->initWithNode(node);
  input->m_name = name;
  input->m_valueType = valueType;
  return input;
}

void ZGKInput::setProxy(ZGKInputProxy* proxy) { m_proxy = WeakRef<ZGKInput>(proxy); }

Ref<ZGKInputProxy> ZGKInput::proxy() const { return dynamicCast<ZGKInputProxy>(m_proxy.lock()); }

Value ZGKInput::value() const {
  ZGKDepthGuard guard;
  // Reads nested beyond the guard's limit give none instead of going deeper.
  if (!guard.ok()) return {};
  // A proxy takes precedence over the input's own connection and default.
  if (auto p = proxy()) return p->value();
  if (auto output = connectedOutput()) {
    Value v = output->value();
    // A connected output that yields none falls back to the default.
    if (!v.isNone()) return v;
  }
  return defaultValue();
}

void ZGKInput::setValue(const Value& value) {
  // While a connection exists it supplies the value, so the assignment is ignored.
  if (!m_connection) setDefaultValue(value);
}

void ZGKInput::setDefaultValue(const Value& value) {
  // Setting the same value sends no notices. Nil is compared separately, so a change between nil
  // and a value that compares equal to it still goes through.
  if (value.isEqual(m_defaultValue) && value.isNil() == m_defaultValue.isNil()) return;
  valueWillChange();
  m_defaultValue = value;
  valueDidChange();
}

void ZGKInput::setMinValue(const Value& value) {
  auto p = proxy();
  // Observers of the proxy are told as well, since the range changes here and not through the
  // proxy's own setter.
  if (p) p->willChangeValueForKey(QStringLiteral("minValue"));
  m_minValue = value;
  if (p) p->didChangeValueForKey(QStringLiteral("minValue"));
}

void ZGKInput::setMaxValue(const Value& value) {
  auto p = proxy();
  if (p) p->willChangeValueForKey(QStringLiteral("maxValue"));
  m_maxValue = value;
  if (p) p->didChangeValueForKey(QStringLiteral("maxValue"));
}

// Walks upstream from the output and reports whether it reaches this input or its node. If A
// already feeds B, connecting A's input to B's output starts at B, follows B's input back to A's
// output, and finds A as the target.
bool ZGKInput::wouldCloseCycle(ZGKOutput* output) const {
  Ref<ZGKNode> target = node();
  std::vector<Ref<ZGKOutput>> pending{Ref<ZGKOutput>(output)};
  std::unordered_set<const void*> seen;
  while (!pending.empty()) {
    Ref<ZGKOutput> current = std::move(pending.back());
    pending.pop_back();
    // Outputs reached by several paths are expanded once, which also ends the walk if a loop
    // already exists.
    if (!seen.insert(current.get()).second) continue;
    Ref<ZGKNode> owner = current->node();
    if (target && owner == target) return true;
    if (auto* p = dynamic_cast<ZGKOutputProxy*>(current.get()))
      if (auto inner = p->output()) pending.push_back(inner);
    if (!owner) continue;
    for (const auto& in : owner->inputs()) {
      // An input reads its proxy chain first, then its connection: all are sources.
      for (Ref<ZGKInput> link = in; link; link = Ref<ZGKInput>(link->proxy())) {
        // Catches this input when it has no node, or when it is met as the proxy of another node's
        // input.
        if (link.get() == this) return true;
        if (auto source = link->connectedOutput()) pending.push_back(source);
        // A link seen before means the rest of this proxy chain has been walked, or that the chain
        // loops.
        if (!seen.insert(link.get()).second) break;
      }
    }
  }
  return false;
}

bool ZGKInput::connectToOutput(ZGKOutput* output) {
  Ref<ZGKOutput> old = connectedOutput();
  // Reconnecting the same output, or disconnecting an unconnected input, succeeds without notices.
  if (old.get() == output) return true;
  if (output && wouldCloseCycle(output)) {
    // A refusal comes before any change, so the earlier connection stays in place.
    ZVLogError("refused to connect input %@ to output %@: the connection would close a cycle", m_name, output->name());
    return false;
  }
  // Notices may release the last outside reference to this input, so it is held until the end.
  Ref<ZGKInput> keep(this);
  valueWillChange();
  // The old output is told while its link still exists, and the new one only after its link is in
  // place.
  if (old) old->didDisconnectFromInput(this);
  m_connection = ZGKConnection::connectionFromOutputToInput(output, this);
  if (output) output->didConnectToInput(this);
  valueDidChange();
  return true;
}

void ZGKInput::announceWillChange() {
  willChangeValueForKey(QStringLiteral("value"));
  if (auto n = node()) n->inputWillChange(*this);
}

void ZGKInput::announceDidChange() {
  // The reverse of announceWillChange: the node hears first and the observers last, so the two
  // pairs of notices nest.
  if (auto n = node()) n->inputDidChange(*this);
  didChangeValueForKey(QStringLiteral("value"));
}

void ZGKInput::valueWillChange() {
  // The step stays alive until the call returns and decides whether the announcement is made at
  // all.
  ZGKNoticeStep step(this, ZGKNoticeStep::Phase::Will);
  if (step.proceed()) announceWillChange();
}

void ZGKInput::valueDidChange() {
  ZGKNoticeStep step(this, ZGKNoticeStep::Phase::Did);
  if (step.proceed()) announceDidChange();
}

QString ZGKInput::description() const {
  return QStringLiteral("<%1 %2 type %3 default %4>")
      .arg(objectClass().name(), m_name)
      .arg(valueType())
      .arg(defaultValue().description());
}

void ZGKInput::encodeWithCoder(Coder& coder) const {
  coder.encodeObjectForKey(m_name, QStringLiteral("name"));
  coder.encodeInt64ForKey(m_valueType, QStringLiteral("valueType"));
  coder.encodeObjectForKey(ZGKArchivableValue(m_defaultValue), QStringLiteral("defaultValue"));
  coder.encodeObjectForKey(ZGKArchivableValue(m_minValue), QStringLiteral("minValue"));
  coder.encodeObjectForKey(ZGKArchivableValue(m_maxValue), QStringLiteral("maxValue"));
  // The connection record itself is not archived; the output is written as a conditional object
  // and connectToOutput makes a new record on reading.
  coder.encodeConditionalObjectForKey(Value(connectedOutput()), QStringLiteral("connectedTo"));
}

Ref<Object> ZGKInput::initWithCoder(Coder& coder) {
  // A missing key leaves the field at its current value.
  if (coder.containsValueForKey(QStringLiteral("name")))
    m_name = coder.decodeObjectForKey(QStringLiteral("name")).string();
  if (coder.containsValueForKey(QStringLiteral("valueType")))
    m_valueType = coder.decodeInt64ForKey(QStringLiteral("valueType"));
  // The value type must be read before this loop, because it steers the conversion of all three
  // values.
  for (auto [key, field] : {std::pair{"defaultValue", &m_defaultValue}, std::pair{"minValue", &m_minValue},
                            std::pair{"maxValue", &m_maxValue}}) {
    const QString k = QString::fromLatin1(key);
    if (coder.containsValueForKey(k)) {
      *field = ZGKValueFromArchive(coder.decodeObjectForKey(k), m_valueType);
    }
  }
  // Decoding uses the ordinary call, so a link that would close a cycle is refused and the input
  // stays unconnected.
  if (auto* output = coder.decodeObjectForKey(QStringLiteral("connectedTo")).as<ZGKOutput>()) connectToOutput(output);
  return Ref<Object>(this);
}

}  // namespace vg
