// Off-screen pictures of elements, pages and scripts at a requested size, maximum
// size or scale. The imager is the drawing context the model asks while it draws.
// One thread uses an imager at a time; between renders it holds no elements.
#pragma once
#include <vector>

#include "Dozoruzidov/ZVDarevEro/Model/Drawing/OffscreenDrawingContext.h"
#include "Platform/Foundation/Geometry.h"

namespace vg {

class Script;

class ZCKComicImager : public OffscreenDrawingContext {
 public:
  ZCKComicImager() = default;

  // The element drawn to fill the size, enlarged when smaller; with the screen scale
  // the size is also multiplied by the main screen's backing scale.
  Ref<ZVImage> imageOfElementAtSize(Element* element, Size size) {
    return imageOfElementAtSizeUseScreenScale(element, size, true);
  }
  Ref<ZVImage> imageOfElementAtSizeUseScreenScale(Element* element, Size size, bool useScreenScale);
  // The element drawn within the size, never enlarged.
  Ref<ZVImage> imageOfElementWithMaximumSize(Element* element, Size size) {
    return imageOfElementWithMaximumSizeUseScreenScale(element, size, true);
  }
  Ref<ZVImage> imageOfElementWithMaximumSizeUseScreenScale(Element* element, Size size, bool useScreenScale);
  // The renderer behind the element pictures; none when the joint extent is empty.
  Ref<ZVImage> _imageOfElementsWithSizeOkToEnlargeScaleUseScreenScale(const std::vector<Element*>& elements, Size size,
                                                                      bool okToEnlarge, double scale,
                                                                      bool useScreenScale);
  // The page at a scale, whole or cut to the comic's trim rectangle.
  Ref<ZVImage> imageOfPageScaleTrim(Page* page, double scale, bool trim);
  // The beginning of the script's text on a white sheet shaped like the preferred paper.
  Ref<ZVImage> imageOfScriptWithMaximumSize(const Script* script, Size maximumSize);

  bool drawPageBackground() const { return m_drawPageBackground; }
  void setDrawPageBackground(bool draw) { m_drawPageBackground = draw; }

  // Drawing-context answers.
  bool highQuality() const override { return true; }
  float scale() const override { return m_scale; }
  bool shouldEmitPictavo2Mask() const override { return false; }
  Page* currentPage() const override;
  bool shouldDrawPageBackground() const override { return m_drawPageBackground; }

 private:
  float m_scale = 1;
  std::vector<Element*> m_elements;  // the render in progress
  bool m_drawPageBackground = true;
};

}  // namespace vg
