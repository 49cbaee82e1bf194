// Base default values of the style fragments and the default style of a style type.
#pragma once
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleDef.h"

namespace vg {

// Stores the fragment's base defaults silently; an unknown fragment stores nothing.
void setDefaultValuesInStyleForFragment(StyleDef& style, const QString& fragment);
// A new style named "default": the base defaults of the type's required fragments,
// adjusted by the class of that name.
Ref<StyleDef> defaultStyleForType(const QString& type);
// The required fragments of the class named by a style type; empty for an unknown type.
QStringList requiredStyleFragmentsOfType(const QString& type);
// The eight style types a stylesheet keeps.
QStringList styleTypes();

}  // namespace vg
