// Images named as the platform's symbols ("lock.open", "plus.magnifyingglass") drawn
// from the desktop's icon theme under their freedesktop names, with the icon theme we
// install as the fallback; and named images of the application's resources.
#pragma once
#include <QString>
#include <QStringList>

#include "Platform/UI/Images/RasterImage.h"

namespace vg {

// The freedesktop icon names tried for a symbol name, best first; empty for a symbol
// we have no icon for.
QStringList iconNamesForSymbolName(const QString& symbolName);
// The symbol's icon at `points` square; none when no icon theme has it.
Ref<RasterImage> imageWithSystemSymbolName(const QString& symbolName, double points = 32);
// "<name>.svg" or "<name>.png" of the resources' Images folder at `points` square; none
// when neither exists or it cannot be drawn.
Ref<RasterImage> imageNamed(const QString& name, double points = 32);

}  // namespace vg
