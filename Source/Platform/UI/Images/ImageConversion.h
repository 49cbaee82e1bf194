// Our images as Qt icons and Qt colours, for the widgets that show them.
#pragma once
#include <QColor>
#include <QIcon>

namespace vg {

class Color;
class RasterImage;

QIcon iconFromImage(const RasterImage* image);
QColor qColorFromColor(const Color* color);

}  // namespace vg
