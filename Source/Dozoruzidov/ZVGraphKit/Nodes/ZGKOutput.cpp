/*
 * Computes an output's value on demand through its node, caches it, and carries change notices to
 * the connected inputs. A will notice leaves the cache alone, so the old value can still be read;
 * the did notice drops it before telling anyone. Connected inputs and the owning node are held
 * weakly, and connecting or disconnecting sends a full pair of notices.
 */
#include "Dozoruzidov/ZVGraphKit/Nodes/ZGKOutput.h"

#include "Dozoruzidov/ZVGraphKit/Nodes/ZGKDepthGuard.h"
#include "Dozoruzidov/ZVGraphKit/Nodes/ZGKInput.h"
#include "Dozoruzidov/ZVGraphKit/Nodes/ZGKNode.h"
#include "Dozoruzidov/ZVGraphKit/Nodes/ZGKNoticeStep.h"
#include "Dozoruzidov/ZVGraphKit/Nodes/ZGKOutputProxy.h"
#include "Platform/Foundation/Coder.h"

namespace vg {

VG_DEFINE_CLASS(ZGKOutput)

Ref<ZGKNode> ZGKOutput::node() const { return Ref<ZGKNode>(static_cast<ZGKNode*>(m_node.lock().get())); }
void ZGKOutput::setNode(ZGKNode* node) { m_node = WeakRef<Object>(node); }

ZGKOutput::ZGKOutput() = default;
ZGKOutput::~ZGKOutput() = default;

Ref<ZGKOutput> ZGKOutput::createWithNode(ZGKNode* node, const QString& name, int64_t valueType) {
  auto output = make<ZGKOutput>();
  output->initWithNode(node);
  output->m_name = name;
  output->m_valueType = valueType;
  return output;
}

void ZGKOutput::setProxy(ZGKOutputProxy* proxy) { m_proxy = WeakRef<ZGKOutput>(proxy); }

Ref<ZGKOutputProxy> ZGKOutput::proxy() const { return dynamicCast<ZGKOutputProxy>(m_proxy.lock()); }

Value ZGKOutput::value() {
  if (!m_cachedValue.isNone()) return m_cachedValue;
  Ref<ZGKNode> owner = node();
  ZGKDepthGuard guard;
  if (!owner || !guard.ok()) return {};
  Ref<ZGKOutput> keep(this);
  Value v = owner->valueForOutput(*this);
  // A none result is not stored, so the next read asks the node again.
  if (!v.isNone()) m_cachedValue = v;
  return v;
}

// Returns strong references in a separate list, so the notice loops stay valid if a listener
// connects or disconnects inputs.
std::vector<Ref<ZGKInput>> ZGKOutput::connections() const {
  std::vector<Ref<ZGKInput>> live;
  live.reserve(m_inputConnections.size());
  for (const auto& weak : m_inputConnections)
    if (auto input = weak.lock()) live.push_back(std::move(input));
  return live;
}

void ZGKOutput::didConnectToInput(ZGKInput* input) {
  m_inputConnections.emplace_back(input);
  if (auto owner = node()) owner->outputDidConnectToInput(*this, *input);
  // Sent after the input is listed, so the new input hears the change too.
  valueWillChange();
  valueDidChange();
}

void ZGKOutput::didDisconnectFromInput(ZGKInput* input) {
  // Drops every entry for this input and sweeps out dead ones; the notices below then reach only
  // the inputs that remain.
  std::erase_if(m_inputConnections, [input](const WeakRef<ZGKInput>& w) {
    return w.identity() == input || w.expired();
  });
  valueWillChange();
  valueDidChange();
}

void ZGKOutput::valueWillChange() {
  ZGKNoticeStep step(this, ZGKNoticeStep::Phase::Will);
  if (!step.proceed()) return;
  Ref<ZGKOutput> keep(this);
  if (auto owner = node()) owner->outputWillChange(*this);
  for (auto& input : connections()) input->valueWillChange();
  willChangeValueForKey(QStringLiteral("value"));
  if (auto p = proxy()) p->valueWillChange();
}

void ZGKOutput::valueDidChange() {
  ZGKNoticeStep step(this, ZGKNoticeStep::Phase::Did);
  if (!step.proceed()) return;
  Ref<ZGKOutput> keep(this);
  // Cleared first, so a listener that reads value() during the notices below gets a fresh result.
  // Those steps mirror valueWillChange in reverse.
  m_cachedValue = Value();
  if (auto p = proxy()) p->valueDidChange();
  didChangeValueForKey(QStringLiteral("value"));
  for (auto& input : connections()) input->valueDidChange();
  if (auto owner = node()) owner->outputDidChange(*this);
}

QString ZGKOutput::description() const {
  return QStringLiteral("<%1 %2 type %3>").arg(objectClass().name(), m_name).arg(valueType());
}

// Neither the connections nor the cached value is written here.
void ZGKOutput::encodeWithCoder(Coder& coder) const {
  coder.encodeObjectForKey(m_name, QStringLiteral("name"));
  coder.encodeInt64ForKey(m_valueType, QStringLiteral("valueType"));
}

Ref<Object> ZGKOutput::initWithCoder(Coder& coder) {
  if (coder.containsValueForKey(QStringLiteral("name")))
    m_name = coder.decodeObjectForKey(QStringLiteral("name")).string();
  m_valueType = coder.decodeInt64ForKey(QStringLiteral("valueType"));
  return Ref<Object>(this);
}

}  // namespace vg
