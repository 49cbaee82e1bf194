// Checks a graph read from a file before it is used: every node belongs to one graph
// once, and no value depends on itself.
#pragma once
#include <QString>
#include <optional>

#include "Dozoruzidov/ZVGraphKit/Graph/ZGKGraphNode.h"

namespace vg {

// What is wrong with the graph, or none when it is a tree of nodes without cycles.
std::optional<QString> ZGKGraphDefect(const ZGKGraphNode& root);

// Empties every sub-node list reachable from the root, so that a refused graph that
// holds itself is released.
void ZGKDismantleGraph(ZGKGraphNode& root);

}  // namespace vg
