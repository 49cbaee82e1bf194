// What image elements and stamps share when they draw: the clip to their panel,
// their rotation and frame, and the picture inside the frame's fill, stroke and
// shadow.
#pragma once
#include <functional>

#include "Platform/Foundation/Runtime.h"

namespace vg {

class ComicDrawingContext;
class Element;
class GraphicsContext;

// Clips to the panel when asked, applies the rotation, and answers the drawing rect:
// the frame, made integral in high quality. The caller has saved the state.
Rect beginPictureFrame(Element& element, GraphicsContext& gc, ComicDrawingContext& context);

// With fill or stroke enabled: the shadow layer over a white backing, the frame's
// outlines, fill, the picture and the stroke. Otherwise the picture alone, its shadow
// following the picture's own transparency.
void drawPictureInFrame(Element& element, GraphicsContext& gc, ComicDrawingContext& context, const Rect& rect,
                        const std::function<void()>& drawPicture);

}  // namespace vg
