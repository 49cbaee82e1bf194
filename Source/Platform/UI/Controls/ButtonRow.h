// A row of buttons filling a control's widget edge to edge (segments, path components).
#pragma once

class QHBoxLayout;
class QWidget;

namespace vg {

// Gives the box a row layout without margins or spacing; answers the box.
QWidget* makeButtonRow(QWidget* box);
// The box's row, emptied of its buttons (a button may go from inside its own click: Qt allows it).
QHBoxLayout* clearedButtonRow(QWidget* box);

}  // namespace vg
