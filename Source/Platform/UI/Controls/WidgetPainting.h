// Drawing into a Qt widget through our graphics context, for controls whose look is
// partly drawn by their own code: top-down coordinates in points, the widget's
// top-left corner at the origin.
#pragma once
#include <functional>

class QPainter;
class QWidget;

namespace vg {

class GraphicsContext;

void paintThroughGraphicsContext(QWidget& widget, QPainter& painter,
                                 const std::function<void(GraphicsContext&)>& draw);

}  // namespace vg
