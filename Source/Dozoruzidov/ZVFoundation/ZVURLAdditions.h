// Queries of file addresses.
#pragma once
#include <QString>

namespace vg {

// Whether the item is kept in cloud storage: never here, there is none.
bool isUbiquitous(const QString& path);

}  // namespace vg
