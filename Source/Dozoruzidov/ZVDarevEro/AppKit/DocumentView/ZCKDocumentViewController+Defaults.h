// The user defaults that change how a document window's canvas looks; each window
// follows them while it is on screen.
#pragma once
#include <QString>

namespace vg {

// 0 inches, 1 millimetres, 2 centimetres, 3 points.
inline const QString ZCKPageSizeUnitsPreference = QStringLiteral("PageSizeUnitsPreference");
// Zero of both canvas rulers at the middle of the page.
inline const QString ZCKCenteredRulerOriginPreference = QStringLiteral("CenteredRulerOriginPreference");
// Archived colours of the smart guides: equal spacing, and alignment.
inline const QString ZCKSpacingGuidesColorPreference = QStringLiteral("SpacingGuidesColorPreference");
inline const QString ZCKGuidelinesColorPreference = QStringLiteral("GuidelinesColorPreference");
// The pages centred in the canvas.
inline const QString ZCKCenteredComicPreference = QStringLiteral("CenteredComicPreference");

}  // namespace vg
