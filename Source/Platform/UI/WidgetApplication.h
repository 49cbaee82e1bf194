// Whether a widget application object exists: views, windows, menus and panels make
// their widgets only then, so headless code can use them as plain objects.
#pragma once

namespace vg {

bool haveWidgetApplication();

}  // namespace vg
