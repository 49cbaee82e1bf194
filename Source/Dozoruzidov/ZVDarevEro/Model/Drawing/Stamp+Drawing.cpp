// Stamps: the picture in the frame, inside the frame's fill, stroke and shadow.
#include "Dozoruzidov/ZVDarevEro/Model/Drawing/ComicDrawingContext.h"
#include "Dozoruzidov/ZVDarevEro/Model/Drawing/DrawingSupport.h"
#include "Dozoruzidov/ZVDarevEro/Model/Drawing/PictureFrameDrawing.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Stamp.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageHelper.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImageDrawingOptions.h"

namespace vg {

void Stamp::drawCachableAspectsWithContext(GraphicsContext& gc, ComicDrawingContext& context) {
  drawWithContextOptions(gc, context, ZVImageDrawingOptions{});
}

// Clip, rotation, frame and picture all come from the shared helpers, so a change there alters
// image elements as well.
void Stamp::drawWithContextOptions(GraphicsContext& gc, ComicDrawingContext& context,
                                   const ZVImageDrawingOptions& options) {
  CurrentContextForDrawing current(gc);
  gc.saveGState();
  // The state must be saved before this call, which leaves its clip and rotation in force. The
  // picture and its frame both use the returned r, so they stay aligned when high quality snaps
  // the frame to whole points.
  Rect r = beginPictureFrame(*this, gc, context);
  drawPictureInFrame(*this, gc, context, r,
                     [&] { m_imageHelper->drawImageInRectWithContext(gc, r, context, options); });
  gc.restoreGState();
}

}  // namespace vg
