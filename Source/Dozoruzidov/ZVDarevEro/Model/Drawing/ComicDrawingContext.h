// The questions the comic model asks while it draws. The canvas, the imagers, the
// print view and the previews answer them; ExportDrawingContext is the plain one.
// The optional questions have virtual defaults that give the answer of a driver
// that does not implement them.
#pragma once
#include "Dozoruzidov/ZVDarevEro/Model/Drawing/ZVDrawingContext.h"
#include "Platform/Foundation/Geometry.h"
#include "Platform/Foundation/Runtime.h"

namespace vg {

class Element;
class GraphicsContext;
class Page;
class ZVImage;

class ComicDrawingContext : public ZVDrawingContext {
 public:
  // Draw the element the quick way: no shadow, no extra outlines, solid strokes, no
  // stroke over an enabled fill, cached scaled pictures.
  virtual bool useFastDrawPathForElement(const Element* element) const = 0;
  // A ready picture the image helper draws for the element instead of rendering one.
  virtual Ref<ZVImage> cachedImageToUseWhenDrawingElement(const Element* element) const = 0;
  // Clip clipped elements to their panel's clipping path.
  virtual bool shouldClipToPanel() const = 0;
  // The mask variant of a page: panels clear what lies under them, no foreground.
  virtual bool shouldEmitPictavo2Mask() const = 0;
  virtual Page* currentPage() const = 0;
  // When set, customImageDPI replaces the comic's filter resolution for output pictures.
  virtual bool useCustomImageDPI() const = 0;
  virtual int customImageDPI() const = 0;

  // Optional questions.
  virtual bool shouldDrawMasterPage() const { return true; }
  virtual bool shouldDrawPageBackground() const { return true; }
  virtual bool shouldDrawHiddenElements() const { return false; }
  // Paint an element mask: every fill and stroke black.
  virtual bool shouldBuildElementMask() const { return false; }
  // Draws one element of a page's element walk: the element itself by default; a canvas
  // composites it from its cache.
  virtual void drawElement(GraphicsContext& gc, Element& element);
  // The steps of a page's walk (Page::drawPageInRectWithContext): the page's own by
  // default; a canvas adds its paper, its cached layers and its marks.
  virtual void drawBackgroundOfPage(GraphicsContext& gc, Page& page, const Rect& rect);
  virtual void drawElementsOfPage(GraphicsContext& gc, Page& page, const Rect& rect);
  virtual void drawForegroundOfPage(GraphicsContext& gc, Page& page, const Rect& rect);
};

}  // namespace vg
