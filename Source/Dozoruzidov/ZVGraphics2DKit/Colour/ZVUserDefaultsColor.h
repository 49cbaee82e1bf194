// Colours kept in the user defaults as keyed archives: the colour space's number and its
// components as text, as the platform's colour archive writes them.
#pragma once
#include <QByteArray>
#include <QString>

#include "Platform/Graphics/Color.h"

namespace vg {

class UserDefaults;

// The archive of a colour, in RGB (or grey for a grey colour).
QByteArray ZVArchivedColorData(const Color& color);
// The colour of such an archive; none for data that is no colour archive.
Ref<Color> ZVColorFromArchivedData(const QByteArray& data);

// The colour archived under the key; none when the key is absent or holds no colour.
Ref<Color> colorForKey(const UserDefaults& defaults, const QString& key);
// Stores the colour's archive under the key; none removes the key.
void setColorForKey(UserDefaults& defaults, const Color* color, const QString& key);

}  // namespace vg
