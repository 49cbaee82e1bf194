// The bubble's text.
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Bubble.h"

namespace vg {

void Bubble::setPlainText(const QString&) {}

}  // namespace vg
