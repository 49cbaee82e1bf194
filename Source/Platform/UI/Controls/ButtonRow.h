// A row of buttons filling a control's widget edge to edge (segments, path components).
#pragma once

class QHBoxLayout;
class QWidget;

namespace vg {

// Gives the box a row layout without margins or spacing; answers the box.
QWidget* makeButtonRow(QWidget* box);
// The box's row, emptied of its buttons (deleted once control returns to the event loop).
QHBoxLayout* clearedButtonRow(QWidget* box);

}  // namespace vg
