// Pictures of stroke types and line end points for the inspectors' pop-up menus: each
// item (tag: the stroke type or end point type) shows a line drawn with that setting.
#pragma once
#include "Platform/Foundation/Runtime.h"

namespace vg {

class ComicDrawingContext;
class PopUpButton;

// The pop-ups with the stroke types and the end point types as tagged items.
Ref<PopUpButton> makeStrokeTypePopUpButton();
Ref<PopUpButton> makeEndpointPopUpButton();

// Lines of the button's width less 30, 15 high; items tagged -1 keep their title.
void updateStrokingPreviewWithContext(PopUpButton& button, ComicDrawingContext& context);
void updateLeftEndpointPreviewWithContext(PopUpButton& button, ComicDrawingContext& context);
void updateRightEndpointPreviewWithContext(PopUpButton& button, ComicDrawingContext& context);

}  // namespace vg
