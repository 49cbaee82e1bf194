// What the program does at launch before anything else: the user defaults, the log and
// the user page-format file.
#pragma once
#include <QString>
#include <QStringList>

#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/ZCKDocumentViewController+Defaults.h"
#include "Platform/Foundation/Value.h"

namespace vg {

class ZKADocumentController;

// Keys of the registered defaults that other parts read.
inline const QString ZCKNewDocumentSaveAsPackage = QStringLiteral("NewDocumentSaveAsPackage");
inline const QString ZCKVerticalEditorLayoutPreference = QStringLiteral("VerticalEditorLayout");
inline const QString ZCKClipElementsPreference = QStringLiteral("ClipElementsPreference");
inline const QString ZKAPlaySoundsPreference = QStringLiteral("PlaySoundsPreference");
inline const QString ZCKDefaultZoomPreference = QStringLiteral("DefaultZoom");

// The application's registered defaults (the registration domain).
DictionaryPtr applicationDefaults();

// Removes the logging keys from the persistent defaults (so that they act only when a
// launch passes them as arguments), registers the application's defaults and
// configures the log.
void initializePreferences();

// Gives the page-format model the user page-format file in the XDG data folder, unless
// a path was set before the start.
void initializePageFormats();

// The program's document controller, the shared one when it is the first; it refuses
// restoring the last run's windows when "suppressStateRestoration" is set.
Ref<ZKADocumentController> initializeDocumentController();

// The launch, in this order: the argument domain from `arguments`, the registered
// defaults, the administrator settings, the page formats, the theme values, the bundled fonts and the
// document controller, which the caller keeps for the run.
Ref<ZKADocumentController> startApplication(const QStringList& arguments);

}  // namespace vg
