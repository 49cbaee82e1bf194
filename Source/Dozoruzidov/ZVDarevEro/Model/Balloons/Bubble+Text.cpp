// The bubble's text.
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Bubble.h"

namespace vg {

void Bubble::setPlainText(const QString&) {}

void Bubble::drawStringWithContext(GraphicsContext&, ComicDrawingContext&) {}

bool Bubble::isImage() const { return false; }

void Bubble::drawImageWithContext(GraphicsContext&, ComicDrawingContext&) {}

}  // namespace vg
