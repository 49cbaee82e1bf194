// Labels of image cells: one line in a rectangle of a flipped view, in the attributes'
// font and colour, placed by their paragraph style's alignment. A label that truncates
// at the tail is shortened with an ellipsis to fit; one that wraps wraps to the width.
#pragma once
#include <QString>

#include "Platform/Foundation/Geometry.h"
#include "Platform/Text/AttributedString.h"

namespace vg {

// The label's drawing size (wrapped to `width` when its style wraps and width > 0).
Size zvLabelSize(const QString& label, const Attributes& attributes, double width = 0);
// The label as drawn in `width`: itself, or shortened with an ellipsis.
QString zvTailTruncatedLabel(const QString& label, const Attributes& attributes, double width);
// Draws into the current context; the view must be flipped.
void zvDrawLabel(const QString& label, const Attributes& attributes, const Rect& rect);

}  // namespace vg
