// An image cell that draws its image with high interpolation quality, scaled to fit
// its frame and centred.
#pragma once
#include "Platform/Foundation/Runtime.h"

namespace vg {

class RasterImage;
class View;

class ZVHQImageCell : public Object {
  VG_OBJECT(ZVHQImageCell, Object)

 public:
  RasterImage* image() const { return m_image.get(); }
  void setImage(RasterImage* image) { m_image = Ref<RasterImage>(image); }
  // Sets the current context's interpolation to high, then draws as image cells do.
  void drawInteriorWithFrame(const Rect& frame, View* view);

 private:
  Ref<RasterImage> m_image;
};

}  // namespace vg
