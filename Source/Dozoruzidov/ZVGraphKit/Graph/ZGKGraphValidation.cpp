/*
 * Decides whether a decoded graph can be evaluated, and takes apart one that cannot. The node walk
 * runs first and shows that the nesting is a tree; the cycle search then follows values from port
 * to port over the nodes it collected. All walks use their own lists instead of recursion, so a
 * very deep file does not exhaust the stack.
 */
#include "Dozoruzidov/ZVGraphKit/Graph/ZGKGraphValidation.h"

#include <unordered_map>
#include <unordered_set>

#include "Dozoruzidov/ZVGraphKit/Nodes/ZGKInput.h"
#include "Dozoruzidov/ZVGraphKit/Nodes/ZGKOutput.h"

namespace vg {

namespace {

// Every node of the graph, the root first; false when one is met twice.
bool collectNodes(const ZGKGraphNode& root, std::vector<const ZGKNode*>& nodes) {
  std::unordered_set<const ZGKNode*> seen{&root};
  nodes.push_back(&root);
  // The result list doubles as the work queue. It is indexed rather than iterated because the loop
  // body appends to it.
  for (size_t i = 0; i < nodes.size(); ++i) {
    auto* graph = dynamic_cast<const ZGKGraphNode*>(nodes[i]);
    if (!graph) continue;
    for (const Ref<ZGKNode>& sub : graph->subNodes()) {
      if (!sub) continue;
      // The root is in the set from the start, so a graph nested in itself is caught here too.
      if (!seen.insert(sub.get()).second) return false;
      nodes.push_back(sub.get());
    }
  }
  return true;
}

// The ports a port's value is read from: an input reads its proxy and its connection,
// an output its node's inputs and, for a proxy, the inner output.
std::vector<const Object*> sourcesOf(const Object* port) {
  std::vector<const Object*> sources;
  if (auto* input = dynamic_cast<const ZGKInput*>(port)) {
    if (auto proxy = input->proxy()) sources.push_back(proxy.get());
    if (auto output = input->connectedOutput()) sources.push_back(output.get());
  } else if (auto* output = dynamic_cast<const ZGKOutput*>(port)) {
    if (auto* proxy = dynamic_cast<const ZGKOutputProxy*>(output))
      if (auto inner = proxy->output()) sources.push_back(inner.get());
    // Every input of the node counts as a source, whether or not this output really reads it, so
    // the check can only be too strict.
    if (auto owner = output->node())
      for (const auto& in : owner->inputs()) sources.push_back(in.get());
  }
  return sources;
}

// Depth-first search over the sources, without recursion.
bool hasCycle(const std::vector<const ZGKNode*>& nodes) {
  // Open ports lie on the path being followed, Done ports are fully explored. Reaching an Open
  // port closes a cycle. Reaching a Done one is only sharing: if A feeds B and C and both feed D,
  // A is Done when it is met the second time.
  enum class Mark { Open, Done };
  std::unordered_map<const Object*, Mark> marks;
  for (const ZGKNode* node : nodes) {
    for (const auto& start : node->outputs()) {
      if (marks.count(start.get())) continue;
      struct Frame {
        const Object* port;
        std::vector<const Object*> sources;
        size_t next = 0;
      };
      std::vector<Frame> stack;
      stack.push_back({start.get(), sourcesOf(start.get())});
      marks[start.get()] = Mark::Open;
      while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next == top.sources.size()) {
          marks[top.port] = Mark::Done;
          stack.pop_back();
          continue;
        }
        // The position advances before the push below, which may move the frames and leave the
        // reference to the top one invalid.
        const Object* source = top.sources[top.next++];
        auto mark = marks.find(source);
        if (mark != marks.end()) {
          if (mark->second == Mark::Open) return true;
          continue;
        }
        marks[source] = Mark::Open;
        stack.push_back({source, sourcesOf(source)});
      }
    }
  }
  return false;
}

}  // namespace

std::optional<QString> ZGKGraphDefect(const ZGKGraphNode& root) {
  std::vector<const ZGKNode*> nodes;
  // This must come first, because a failed walk leaves the node list incomplete for the cycle
  // search.
  if (!collectNodes(root, nodes)) return QStringLiteral("a node belongs to the graph more than once");
  if (hasCycle(nodes)) return QStringLiteral("a value of the graph depends on itself");
  return std::nullopt;
}

void ZGKDismantleGraph(ZGKGraphNode& root) {
  std::vector<Ref<ZGKGraphNode>> pending{Ref<ZGKGraphNode>(&root)};
  // Each graph is queued once, so the loop ends even when graphs contain each other.
  std::unordered_set<const ZGKNode*> seen{&root};
  while (!pending.empty()) {
    Ref<ZGKGraphNode> graph = std::move(pending.back());
    pending.pop_back();
    // The copy keeps the sub-nodes alive while the list is emptied, so that nested graphs among
    // them can still be queued.
    std::vector<Ref<ZGKNode>> subs = graph->subNodes();
    while (graph->countOfSubNodes() > 0) graph->removeObjectFromSubNodesAtIndex(graph->countOfSubNodes() - 1);
    for (Ref<ZGKNode>& sub : subs)
      if (auto inner = dynamicCast<ZGKGraphNode>(sub); inner && seen.insert(inner.get()).second) pending.push_back(inner);
  }
}

}  // namespace vg
