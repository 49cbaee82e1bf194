// Graph files: a JSON object archive whose root is a graph node, each class written
// under its name without the "ZGK" prefix. Reading makes only the kit's classes.
#pragma once
#include <QByteArray>

#include "Dozoruzidov/ZVGraphKit/Graph/ZGKGraphNode.h"
#include "Platform/Foundation/Error.h"

namespace vg {

// The archive of the graph; empty, with the error, when it cannot be written.
QByteArray ZGKGraphArchiveData(const ZGKGraphNode& graph, Ref<Error>* error = nullptr);
// The graph node stored as the root; none, with the error, when the data is not such
// an archive. Classes outside the kit are refused, whatever the file names.
Ref<ZGKGraphNode> ZGKGraphNodeFromArchiveData(const QByteArray& data, Ref<Error>* error = nullptr);

}  // namespace vg
