// The theme values the application adds to the shared theme store at start: the shadow
// under comic pages and the look of the canvas's read-outs.
#pragma once
#include <QString>

namespace vg {

inline const QString ZCKComicPageShadow = QStringLiteral("ZCKComicPageShadow");
inline const QString ZCKComicViewDecorationFont = QStringLiteral("ZCKComicViewDecorationFont");
inline const QString ZCKComicViewDecorationFontColor = QStringLiteral("ZCKComicViewDecorationFontColor");
inline const QString ZCKComicViewDecorationFillColor = QStringLiteral("ZCKComicViewDecorationFillColor");
inline const QString ZCKComicViewDecorationShadow = QStringLiteral("ZCKComicViewDecorationShadow");

void initializeTheme();

}  // namespace vg
