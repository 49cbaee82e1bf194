// Style keys and fragments: a key is a fragment name, "_" and the setting's name.
#pragma once
#include <QSet>
#include <QString>
#include <QStringList>

namespace vg {

extern const QString StyleFragmentSeparator;  // "_"
extern const QString StyleNameDefault;        // "default"

#define VG_STYLE_FRAGMENT(constant, name) extern const QString constant;
#define VG_STYLE_KEY(constant, key) extern const QString constant;
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeyList.h"
#undef VG_STYLE_FRAGMENT
#undef VG_STYLE_KEY

using StyleKeySet = QSet<QString>;

// The thirteen fragment names, in table order.
const QStringList& allStyleFragments();
// The keys of a fragment, in table order; none for an unknown fragment.
const QStringList* keysInFragment(const QString& fragment);
// The text before the first "_", or the whole key without one.
QString fragmentOfKey(const QString& key);
// Whether the key has a fragment part at all.
bool keyHasFragment(const QString& key);

}  // namespace vg
