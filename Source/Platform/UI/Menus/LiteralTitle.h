// Titles are shown as they are written: Qt would take a single '&' in a button's or an
// action's text as a keyboard mnemonic and show "Replace & Find" as "Replace _Find".
#pragma once
#include <QString>

namespace vg {

inline QString literalTitle(QString title) { return title.replace(u'&', QStringLiteral("&&")); }

}  // namespace vg
