// Pictures of what a window or a view shows, as the screen would show it.
#pragma once
#include <QImage>

namespace vg {

class View;
class Window;

// None without a widget application.
QImage snapshotOfWindow(Window* window);
QImage snapshotOfView(View* view);

}  // namespace vg
