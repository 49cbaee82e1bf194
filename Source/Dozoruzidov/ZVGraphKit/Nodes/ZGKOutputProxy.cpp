/*
 * Lets a graph publish one output under another: the type is read from and written to the inner
 * output, while the name and node are the proxy's own. The two refer to each other weakly, so
 * neither keeps the other alive.
 */
#include "Dozoruzidov/ZVGraphKit/Nodes/ZGKOutputProxy.h"

#include "Dozoruzidov/ZVGraphKit/Nodes/ZGKNode.h"
#include "Platform/Foundation/Coder.h"

namespace vg {

VG_DEFINE_CLASS(ZGKOutputProxy)

ZGKOutputProxy::~ZGKOutputProxy() {
  if (auto inner = output(); inner && inner->proxy().get() == this) inner->setProxy(nullptr);
}

// The output must not be null, as its name is read. The name is copied, so later renames of the
// inner output do not reach the proxy.
Ref<ZGKOutputProxy> ZGKOutputProxy::createWithNodeOutput(ZGKNode* node, ZGKOutput* output) {
  auto proxy = make<ZGKOutputProxy>();
  proxy->initWithNode(node);
  proxy->setName(output->name());
  proxy->setOutput(output);
  return proxy;
}

void ZGKOutputProxy::setOutput(ZGKOutput* output) {
  // Nothing changes when the given output is this proxy or already leads to it through its
  // proxies; linked to itself, valueType() would recurse without end.
  for (ZGKOutput* link = output; link; link = link->proxy().get())
    if (link == this) return;
  m_output = WeakRef<ZGKOutput>(output);
  if (output) output->setProxy(this);
}

void ZGKOutputProxy::detachFromOutput() {
  // Another proxy may have taken over the inner output since, and its back link must then survive.
  if (auto inner = output(); inner && inner->proxy().get() == this) inner->setProxy(nullptr);
  m_output = WeakRef<ZGKOutput>();
}

int64_t ZGKOutputProxy::valueType() const {
  auto inner = output();
  return inner ? inner->valueType() : ZGKValueTypeNone;
}

void ZGKOutputProxy::setValueType(int64_t type) {
  if (auto inner = output()) inner->setValueType(type);
}

void ZGKOutputProxy::encodeWithCoder(Coder& coder) const {
  coder.encodeObjectForKey(name(), QStringLiteral("name"));
  coder.encodeConditionalObjectForKey(Value(output()), QStringLiteral("output"));
}

Ref<Object> ZGKOutputProxy::initWithCoder(Coder& coder) {
  if (coder.containsValueForKey(QStringLiteral("name")))
    setName(coder.decodeObjectForKey(QStringLiteral("name")).string());
  // Restored through setOutput() so that the inner output's back link is set as well.
  if (auto* inner = coder.decodeObjectForKey(QStringLiteral("output")).as<ZGKOutput>()) setOutput(inner);
  return Ref<Object>(this);
}

}  // namespace vg
