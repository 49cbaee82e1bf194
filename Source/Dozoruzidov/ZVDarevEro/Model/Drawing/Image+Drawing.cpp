// Image elements: the picture in the frame (whole points in high quality), flipped
// as asked, inside the frame's fill and stroke and the element's shadow.
#include "Dozoruzidov/ZVDarevEro/Model/Drawing/ComicDrawingContext.h"
#include "Dozoruzidov/ZVDarevEro/Model/Drawing/DrawingSupport.h"
#include "Dozoruzidov/ZVDarevEro/Model/Drawing/PictureFrameDrawing.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageHelper.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVAffineTransform.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImageDrawingOptions.h"
#include "Platform/Graphics/RectFunctions.h"

namespace vg {

void Image::drawCachableAspectsWithContext(GraphicsContext& gc, ComicDrawingContext& context) {
  drawWithContextOptions(gc, context, ZVImageDrawingOptions{});
}

// The panel clip, the rotation and the flip all pile up on the state saved here, and the single
// restore at the end takes them off together.
void Image::drawWithContextOptions(GraphicsContext& gc, ComicDrawingContext& context,
                                   const ZVImageDrawingOptions& options) {
  CurrentContextForDrawing current(gc);
  gc.saveGState();
  Rect r = beginPictureFrame(*this, gc, context);
  if (flippedHorizontalAxis() || flippedVerticalAxis()) {
    Point middle{RectGetMidX(r), RectGetMidY(r)};
    // The mirror runs about the middle of r, so the frame falls back onto itself and only its
    // contents turn over. With r from x 10 to x 30 the middle is 20, and a point at 12 lands at
    // 28. It follows the rotation set by beginPictureFrame, so the flip is along the element's own
    // axes, not the page's.
    concatTransform(gc, ZVAffineTransform::transformToScaleXByYByAroundPoint(flippedHorizontalAxis() ? -1 : 1,
                                                                             flippedVerticalAxis() ? -1 : 1, middle)
                            .get());
  }
  ImageHelper* helper = currentImageHelper();
  // The lambda captures by reference; that holds because drawPictureInFrame calls it before it
  // returns and does not keep it.
  drawPictureInFrame(*this, gc, context, r,
                     [&] { helper->drawImageInRectWithContext(gc, r, context, options); });
  gc.restoreGState();
}

}  // namespace vg
