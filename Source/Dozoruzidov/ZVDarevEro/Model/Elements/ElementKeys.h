// Interned names of the element's observable keys.
#pragma once
#include <QString>

namespace vg::ElementKey {

extern const QString center, size, angle, styleDef, hidden, pinned, locked, shouldClip, virgin, comic, page, panel,
    group, transactionLevel, transactionName, width, height, extentX, extentY, rotation, elements, path;

}  // namespace vg::ElementKey
