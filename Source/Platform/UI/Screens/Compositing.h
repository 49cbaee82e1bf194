// Whether the display blends translucent windows with what lies beneath them.
#pragma once

namespace vg {

// On X11, whether a compositing manager owns the screen's "_NET_WM_CM_S<n>" selection:
// without one, a window's transparent pixels show black. Other platforms (Wayland,
// offscreen) always blend.
bool displayComposites();

}  // namespace vg
