// A view that draws an engine image (a histogram, a preview) inside an optional
// rounded frame: the background fills the frame's inside, the image is rendered into
// the inside less half the frame width and a point, kept in proportion on request.
#pragma once
#include <memory>

#include <optional>

#include "Platform/Graphics/GraphicsPath.h"
#include "Platform/Graphics/GraphicsTypes.h"
#include "Platform/UI/Views/View.h"

namespace vg {

class BitmapImage;
class FilterContext;
class FilterImage;

class ZVCIImageView : public View {
  VG_OBJECT(ZVCIImageView, View)

 public:
  ZVCIImageView();
  ~ZVCIImageView() override;
  static Ref<ZVCIImageView> create(const Rect& frame);

  bool keepAspectRatio() const { return m_keepAspectRatio; }
  void setKeepAspectRatio(bool keep);
  bool shouldDrawFrame() const { return m_shouldDrawFrame; }
  void setShouldDrawFrame(bool draw);
  FilterImage* image() const { return m_image.get(); }
  // Redraws only for another image object.
  void setImage(FilterImage* image);
  double frameWidth() const { return m_frameWidth; }
  void setFrameWidth(double width);
  double frameCornerRadius() const { return m_frameCornerRadius; }
  void setFrameCornerRadius(double radius);
  const std::optional<RGBAColor>& frameColor() const { return m_frameColor; }
  void setFrameColor(std::optional<RGBAColor> color);
  const std::optional<RGBAColor>& backgroundColor() const { return m_backgroundColor; }
  void setBackgroundColor(std::optional<RGBAColor> color);

  // The rounded outline: the bounds inset by the frame width.
  GraphicsPath framePath() const;
  // Where the image goes in the bounds.
  Rect imageRect() const;
  // The image as last rendered for drawing (none before).
  BitmapImage* renderedImage() const { return m_rendered.get(); }
  void drawRect(const Rect& dirtyRect) override;

 private:
  bool m_keepAspectRatio = false;
  bool m_shouldDrawFrame = true;
  Ref<FilterImage> m_image;
  double m_frameWidth = 1;
  double m_frameCornerRadius = 0;
  std::optional<RGBAColor> m_frameColor;
  std::optional<RGBAColor> m_backgroundColor;
  std::unique_ptr<FilterContext> m_context;
  Ref<BitmapImage> m_rendered;
  const FilterImage* m_renderedFrom = nullptr;
};

}  // namespace vg
