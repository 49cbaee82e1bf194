// Our fonts as Qt fonts, for widgets that show a title in a face of its own.
#pragma once
#include <QFont>

namespace vg {

class Font;

// The same face at the same size in points (one point a pixel, as our views draw);
// a face from a file Qt does not know yet is registered with Qt first.
QFont qFontFromFont(const Font& font);

}  // namespace vg
