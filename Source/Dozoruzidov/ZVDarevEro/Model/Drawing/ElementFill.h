// The style's fill of an element's path: gradient, the four picture fills and the
// halftone, inside a layer when the fill opacity is below 1.
#pragma once
#include "Platform/Foundation/Runtime.h"

namespace vg {

class ComicDrawingContext;
class Element;
class GraphicsContext;
class ZVBezierPath;
class ZVImage;

// Where a fill picture of `size` goes for "fill_imageMode" `mode` inside `bounds`: 0 fit,
// 1 fill, 2 stretch, 3 centred and 4 tiled at `scale` (0 counts as 1); other modes
// leave it at the origin at its own size.
Rect imageFillRect(Size size, const Rect& bounds, int32_t mode, double scale);

class ElementFill {
 public:
  ElementFill(Element& element, GraphicsContext& gc, ComicDrawingContext& context)
      : m_element(element), m_gc(gc), m_context(context) {}
  void fillPath(const ZVBezierPath* path);

  // The fill kinds; each expects the caller to save and restore the state.
  // "fill_gradient"; made opaque when asked and the element cannot be transparent.
  void fillWithGradient(const ZVBezierPath* path, bool opaqueUnlessTransparent);
  // True when a picture was drawn; the path clip stays in force.
  bool fillWithImage(const ZVBezierPath* path);
  void fillWithColorizedImage(const ZVBezierPath* path, int32_t blendMode, double alpha);
  void fillWithHalftone(const ZVBezierPath* path);

 private:
  Element& m_element;
  GraphicsContext& m_gc;
  ComicDrawingContext& m_context;
};

}  // namespace vg
