/*
 * Keeps the ordered sub-nodes of a graph and the proxies that show their ports on its boundary.
 * Changes to the sub-node and port lists go through two shared helpers that surround each edit
 * with indexed change notices; decoding fills the sub-nodes directly. Publishing wraps an inner
 * port in a proxy, and unpublishing finds that proxy again, takes it out of the list and detaches
 * it. Bypass makes the image output return the image input instead of evaluating the sub-graph.
 * Insertion and decoding both refuse a graph that would end up inside itself.
 */
#include "Dozoruzidov/ZVGraphKit/Graph/ZGKGraphNode.h"

#include "Dozoruzidov/ZVGraphKit/Graph/ZGKGraphIONode.h"
#include "Dozoruzidov/ZVGraphKit/Nodes/ZGKDepthGuard.h"
#include "Platform/Foundation/Coder.h"

#include <unordered_set>

namespace vg {

VG_DEFINE_CLASS(ZGKGraphNode)

namespace {

// The largest size_t lies past the end of every list, so removeWithNotice ignores it like any
// other index out of range.
constexpr size_t NotFound = size_t(-1);

template <class List, class T>
size_t indexIn(const List& list, const T* item) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == item) return i;
  return NotFound;
}

// Whether `graph` holds `target` at any depth (a file can nest a graph in itself).
bool containsGraph(const ZGKGraphNode& graph, const ZGKNode* target, std::unordered_set<const void*>& seen) {
  // A graph already visited is not entered again, which ends the recursion when graphs nest in a
  // loop.
  if (!seen.insert(&graph).second) return false;
  for (const auto& node : graph.subNodes()) {
    if (node.get() == target) return true;
    if (auto* inner = dynamic_cast<const ZGKGraphNode*>(node.get()); inner && containsGraph(*inner, target, seen))
      return true;
  }
  return false;
}

// Inserts into or removes from one of the graph's lists with indexed change notices.
template <class List, class Item>
void insertWithNotice(Object& owner, List& list, const Item& item, size_t i, const QString& key) {
  // An index past the end is clamped and so appends.
  i = std::min(i, list.size());
  owner.willChangeAtIndexesForKey(ChangeKind::Insertion, {i}, key);
  list.insert(list.begin() + ptrdiff_t(i), item);
  owner.didChangeAtIndexesForKey(ChangeKind::Insertion, {i}, key);
}

template <class List>
void removeWithNotice(Object& owner, List& list, size_t i, const QString& key) {
  if (i >= list.size()) return;
  // The list may hold the last reference; this one keeps the item alive until the closing notice
  // has been sent.
  auto keep = list[i];
  owner.willChangeAtIndexesForKey(ChangeKind::Removal, {i}, key);
  list.erase(list.begin() + ptrdiff_t(i));
  owner.didChangeAtIndexesForKey(ChangeKind::Removal, {i}, key);
}

const QString InputImageKey = QStringLiteral("inputImage");
const QString OutputImageKey = QStringLiteral("outputImage");

}  // namespace

ZGKGraphNode::~ZGKGraphNode() = default;

Ref<ZGKGraphNode> ZGKGraphNode::defaultNode() {
  auto graph = make<ZGKGraphNode>();
  auto first = ZGKGraphIONode::createWithValueType(ZGKValueTypeImage);
  first->setLocation({100, 200});
  first->input()->setName(InputImageKey);
  auto second = ZGKGraphIONode::createWithValueType(ZGKValueTypeImage);
  second->setLocation({400, 200});
  second->output()->setName(OutputImageKey);
  graph->addSubNode(first);
  graph->addSubNode(second);
  graph->publishInput(*first->input());
  graph->publishOutput(*second->output());
  return graph;
}

void ZGKGraphNode::insertObjectInSubNodesAtIndex(const Ref<ZGKNode>& node, size_t i) {
  if (!node || node.get() == this) return;
  std::unordered_set<const void*> seen;
  // Adding a graph that already holds this one, at whatever depth, would make the nesting endless,
  // so the call does nothing.
  if (auto* inner = dynamic_cast<const ZGKGraphNode*>(node.get()); inner && containsGraph(*inner, this, seen)) return;
  insertWithNotice(*this, m_subNodes, node, i, QStringLiteral("subNodes"));
}

void ZGKGraphNode::removeObjectFromSubNodesAtIndex(size_t i) {
  removeWithNotice(*this, m_subNodes, i, QStringLiteral("subNodes"));
}

size_t ZGKGraphNode::indexOfSubNode(const ZGKNode* node) const { return indexIn(m_subNodes, node); }

ZGKNode* ZGKGraphNode::subNodeWithName(const QString& name) const {
  for (const auto& node : m_subNodes)
    if (node->name() == name) return node.get();
  return nullptr;
}

void ZGKGraphNode::insertObjectInInputsAtIndex(const Ref<ZGKInput>& input, size_t i) {
  insertWithNotice(*this, m_inputs, input, i, QStringLiteral("inputs"));
}

void ZGKGraphNode::removeObjectFromInputsAtIndex(size_t i) {
  removeWithNotice(*this, m_inputs, i, QStringLiteral("inputs"));
}

size_t ZGKGraphNode::indexOfInput(const ZGKInput* input) const { return indexIn(m_inputs, input); }

void ZGKGraphNode::insertObjectInOutputsAtIndex(const Ref<ZGKOutput>& output, size_t i) {
  insertWithNotice(*this, m_outputs, output, i, QStringLiteral("outputs"));
}

void ZGKGraphNode::removeObjectFromOutputsAtIndex(size_t i) {
  removeWithNotice(*this, m_outputs, i, QStringLiteral("outputs"));
}

size_t ZGKGraphNode::indexOfOutput(const ZGKOutput* output) const { return indexIn(m_outputs, output); }

void ZGKGraphNode::publishInput(ZGKInput& input) {
  // Publishing twice has no effect: neither a port that is already on the boundary nor an inner
  // port that already has a proxy here gets another.
  if (indexOfInput(&input) != NotFound) return;
  for (const auto& own : m_inputs)
    if (auto* p = dynamic_cast<ZGKInputProxy*>(own.get()); p && p->input().get() == &input) return;
  insertObjectInInputsAtIndex(ZGKInputProxy::createWithNodeInput(this, &input), m_inputs.size());
}

void ZGKGraphNode::publishOutput(ZGKOutput& output) {
  if (indexOfOutput(&output) != NotFound) return;
  for (const auto& own : m_outputs)
    if (auto* p = dynamic_cast<ZGKOutputProxy*>(own.get()); p && p->output().get() == &output) return;
  insertObjectInOutputsAtIndex(ZGKOutputProxy::createWithNodeOutput(this, &output), m_outputs.size());
}

// The index must be valid, as the list is read without a check; unpublishInput takes it from a
// search.
void ZGKGraphNode::removeInputProxy(size_t i) {
  Ref<ZGKInput> removed = m_inputs[i];
  // The proxy leaves the list before it is detached and disconnected, so notices sent by those
  // steps no longer find it among the graph's inputs. The local reference keeps it alive
  // meanwhile.
  removeObjectFromInputsAtIndex(i);
  if (auto* p = dynamic_cast<ZGKInputProxy*>(removed.get())) p->detachFromInput();
  removed->connectToOutput(nullptr);
}

void ZGKGraphNode::removeOutputProxy(size_t i) {
  Ref<ZGKOutput> removed = m_outputs[i];
  removeObjectFromOutputsAtIndex(i);
  if (auto* p = dynamic_cast<ZGKOutputProxy*>(removed.get())) p->detachFromOutput();
}

void ZGKGraphNode::unpublishInput(ZGKInput& input) {
  // Notices sent during removal may drop the last outside reference to the port or to the graph,
  // so both are held until the end.
  Ref<ZGKInput> keep(&input);
  Ref<ZGKGraphNode> self(this);
  ZGKNode::unpublishInput(input);
  // The argument may be the boundary port itself or the inner port behind a proxy. The first is
  // looked up directly, the second by comparing each proxy's inner port.
  if (size_t i = indexOfInput(&input); i != NotFound) return removeInputProxy(i);
  for (size_t i = 0; i < m_inputs.size(); ++i)
    if (auto* p = dynamic_cast<ZGKInputProxy*>(m_inputs[i].get()); p && p->input().get() == &input)
      return removeInputProxy(i);
}

void ZGKGraphNode::unpublishOutput(ZGKOutput& output) {
  Ref<ZGKOutput> keep(&output);
  Ref<ZGKGraphNode> self(this);
  ZGKNode::unpublishOutput(output);
  // The same two lookups as in unpublishInput: first the port itself, then a proxy standing for
  // it.
  if (size_t i = indexOfOutput(&output); i != NotFound) return removeOutputProxy(i);
  for (size_t i = 0; i < m_outputs.size(); ++i)
    if (auto* p = dynamic_cast<ZGKOutputProxy*>(m_outputs[i].get()); p && p->output().get() == &output)
      return removeOutputProxy(i);
}

void ZGKGraphNode::disconnectAndDeleteSubNode(ZGKNode& node) {
  size_t index = indexOfSubNode(&node);
  if (index == NotFound) return;
  Ref<ZGKNode> keep(&node);
  // The port list is copied, because disconnecting and unpublishing send notices that may change
  // the node's own list.
  for (const auto& input : ZGKInputList(node.inputs())) {
    input->connectToOutput(nullptr);
    unpublishInput(*input);
  }
  for (const auto& output : ZGKOutputList(node.outputs())) {
    unpublishOutput(*output);
    for (auto& consumer : output->connections()) consumer->connectToOutput(nullptr);
  }
  // The index is looked up again, since the steps above may have moved the node or removed it
  // already. If it is gone, NotFound makes the removal do nothing.
  removeObjectFromSubNodesAtIndex(indexOfSubNode(&node));
}

void ZGKGraphNode::setBypass(bool bypass) {
  if (bypass == m_bypass) return;
  ZGKOutput* output = outputWithName(OutputImageKey);
  // Without an image output there is no visible value to announce, so only the flag changes.
  if (!output) {
    m_bypass = bypass;
    return;
  }
  Ref<ZGKOutput> keep(output);
  // The flag changes between the two pairs of notices, so a reader still gets the old image during
  // the first pair and the new one during the second.
  output->valueWillChange();
  willChangeValueForKey(OutputImageKey);
  m_bypass = bypass;
  didChangeValueForKey(OutputImageKey);
  output->valueDidChange();
}

Value ZGKGraphNode::valueForOutput(ZGKOutput& output) {
  // Only the image output is redirected. Other outputs are evaluated as usual, and so is this one
  // when the graph has no image input.
  if (m_bypass && output.name() == OutputImageKey)
    if (ZGKInput* input = inputWithName(InputImageKey)) return input->value();
  return ZGKNode::valueForOutput(output);
}

Value ZGKGraphNode::valueForUndefinedKey(const QString& key) const {
  // The same redirection for reads by key, so both ways of reading agree under bypass.
  if (m_bypass && key == OutputImageKey)
    if (ZGKInput* input = inputWithName(InputImageKey)) return input->value();
  return ZGKNode::valueForUndefinedKey(key);
}

void ZGKGraphNode::updateInputs(ZGKInputList inputs) {
  // Only proxies whose inner port is gone are dropped; ordinary inputs pass through.
  std::erase_if(inputs, [](const Ref<ZGKInput>& input) {
    auto* p = dynamic_cast<ZGKInputProxy*>(input.get());
    return p && !p->input();
  });
  ZGKNode::updateInputs(std::move(inputs));
}

void ZGKGraphNode::updateOutputs(ZGKOutputList outputs) {
  std::erase_if(outputs, [](const Ref<ZGKOutput>& output) {
    auto* p = dynamic_cast<ZGKOutputProxy*>(output.get());
    return p && !p->output();
  });
  ZGKNode::updateOutputs(std::move(outputs));
}

void ZGKGraphNode::purge() {
  // Nested graphs purge recursively, so the guard limits the depth; beyond the limit the rest is
  // left unpurged.
  ZGKDepthGuard guard;
  if (!guard.ok()) return;
  ZGKNode::purge();
  // Iterates over a copy that also keeps the nodes alive while they are purged.
  for (const auto& node : std::vector<Ref<ZGKNode>>(m_subNodes)) node->purge();
}

QString ZGKGraphNode::description() const {
  QStringList items;
  for (const auto& node : m_subNodes) items << node->description();
  return QStringLiteral("name: %1").arg(name()) + QStringLiteral("subNodes: (\n%1)").arg(items.join(QStringLiteral(",\n")));
}

void ZGKGraphNode::encodeWithCoder(Coder& coder) const {
  ValueArray nodes;
  for (const auto& node : m_subNodes) nodes.emplace_back(node);
  coder.encodeObjectForKey(Value(makeArray(std::move(nodes))), QStringLiteral("subNodes"));
  coder.encodeBoolForKey(m_bypass, QStringLiteral("bypass"));
  encodeNodeKeys(coder);
}

Ref<Object> ZGKGraphNode::initWithCoder(Coder& coder) {
  decodeNodeKeys(coder);
  if (auto list = coder.decodeObjectForKey(QStringLiteral("subNodes")).array())
    for (const Value& v : *list)
      if (auto node = v.asRef<ZGKNode>(); node && node.get() != this && indexOfSubNode(node.get()) == NotFound) {
        std::unordered_set<const void*> seen;
        auto* inner = dynamic_cast<const ZGKGraphNode*>(node.get());
        if (!inner || !containsGraph(*inner, this, seen)) m_subNodes.push_back(node);
      }
  m_bypass = coder.decodeBoolForKey(QStringLiteral("bypass"));
  return Ref<Object>(this);
}

}  // namespace vg
