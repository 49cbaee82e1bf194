// Image views: an image drawn through the view, scaled and centred in its bounds.
#pragma once
#include "Platform/UI/Controls/Control.h"

namespace vg {

class RasterImage;

enum class ImageScaling { ProportionallyDown, AxesIndependently, None, ProportionallyUpOrDown };

class ImageView : public Control {
  VG_OBJECT(ImageView, Control)

 public:
  ImageView() = default;
  ~ImageView() override;
  static Ref<ImageView> create(const Rect& frame);

  RasterImage* image() const { return m_image.get(); }
  void setImage(RasterImage* image);
  ImageScaling imageScaling() const { return m_scaling; }
  void setImageScaling(ImageScaling scaling);
  // Where the image is drawn in the bounds.
  Rect imageRect() const;

  Value objectValue() const override;
  void setObjectValue(const Value& value) override;
  void drawRect(const Rect& dirtyRect) override;

 protected:
  QWidget* makeWidget() override;
  QWidget* makeControlWidget() override { return nullptr; }

 private:
  Ref<RasterImage> m_image;
  ImageScaling m_scaling = ImageScaling::ProportionallyDown;
};

}  // namespace vg
