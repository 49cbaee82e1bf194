// Small pieces shared by the model's drawing code: making a context current for a
// call, clipping to a model path, the model's blend mode numbers and pictures of
// image handles.
#pragma once
#include "Platform/Foundation/Runtime.h"
#include "Platform/Graphics/GraphicsContext.h"

namespace vg {

class ZVAffineTransform;
class ZVBezierPath;
class ZVImage;

// Makes `gc` the current context for the scope unless it already is.
class CurrentContextForDrawing {
 public:
  explicit CurrentContextForDrawing(GraphicsContext& gc) : m_pushed(GraphicsContext::current() != &gc) {
    if (m_pushed) GraphicsContext::pushCurrent(&gc);
  }
  ~CurrentContextForDrawing() {
    if (m_pushed) GraphicsContext::popCurrent();
  }
  CurrentContextForDrawing(const CurrentContextForDrawing&) = delete;
  CurrentContextForDrawing& operator=(const CurrentContextForDrawing&) = delete;

 private:
  bool m_pushed;
};

// The model stores blend modes as the platform's numbers (0 normal, 1 multiply, 5 lighten,
// 14 color, 16 clear ... 27 plus-lighter); numbers outside 0 to 27 draw normally.
BlendMode blendModeForModelNumber(int32_t number);

// Intersects the clip with the path (its own winding rule); nothing for no path.
void clipToPath(GraphicsContext& gc, const ZVBezierPath* path);
// Fills or strokes the path with the context's current colour and the path's attributes.
void fillPathInContext(GraphicsContext& gc, const ZVBezierPath* path);
void strokePathInContext(GraphicsContext& gc, const ZVBezierPath* path);
// Applies the transform before the current one; nothing for none.
void concatTransform(GraphicsContext& gc, const ZVAffineTransform* transform);
// Flips the context vertically around the rect's middle, so that a picture drawn into
// the rect in a flipped (top-left origin) page space comes out upright.
void flipContextAroundRect(GraphicsContext& gc, const Rect& rect);
// Begins a transparency layer limited to the rect (the caller has saved the state).
void beginTransparencyLayerInRect(GraphicsContext& gc, const Rect& rect);

// The picture of an image handle: the handle's "image", or the value itself when it
// holds a picture; none otherwise.
Ref<ZVImage> imageOfHandle(const Value& handle);

// Twice the signed area of the path's polygon of end and control points (positive
// counter-clockwise in a y-up space).
double signedAreaOfPath(const ZVBezierPath* path);

}  // namespace vg
