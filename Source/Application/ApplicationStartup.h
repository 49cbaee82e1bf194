// What the program does at launch before anything else: the user defaults and the log.
#pragma once
#include <QStringList>

#include "Platform/Foundation/Value.h"

namespace vg {

// The application's registered defaults (the registration domain).
DictionaryPtr applicationDefaults();

// Removes the logging keys from the persistent defaults (so that they act only when a
// launch passes them as arguments), registers the application's defaults and
// configures the log.
void initializePreferences();

// The launch: the argument domain from `arguments`, then initializePreferences.
void startApplication(const QStringList& arguments);

}  // namespace vg
