// Draws one page of a comic, or a chosen subset of its elements, into an image of an
// exact size or into PDF data. The imager is the drawing context the model asks.
#pragma once
#include <QByteArray>
#include <algorithm>
#include <vector>

#include "Dozoruzidov/ZVDarevEro/Model/Drawing/OffscreenDrawingContext.h"
#include "Platform/Foundation/Geometry.h"

namespace vg {

class Comic;
class GraphicsContext;

class ZCKPageImager : public OffscreenDrawingContext {
 public:
  // The frame (raised to at least 1 by 1) is the page area drawn; the images are its
  // proportions fitted into 256 by 256 until setIconRect says otherwise.
  ZCKPageImager(const Rect& frame, Comic* comic);
  ~ZCKPageImager() override;

  const Rect& frame() const { return m_frame; }
  const Rect& iconRect() const { return m_iconRect; }
  // A width or height that is not a number, zero or negative becomes 1; the origin is kept.
  void setIconRect(const Rect& rect);
  void setHighRes(bool highRes) { m_highRes = highRes; }
  void setShouldEmitPictavo2Mask(bool emit) { m_shouldEmitPictavo2Mask = emit; }
  void setPage(Page* page);
  // When not empty, only these elements are drawn (no page background or foreground).
  void setElementSubset(const std::vector<Element*>& elements);

  // Draws the set page into `gc`, whose user space is the page's (growing downwards).
  void drawRect(GraphicsContext& gc, const Rect& rect);
  bool isFlipped() const { return true; }
  // Draws the page whole into `gc` as drawRect does, on white unless transparent.
  void drawPage(GraphicsContext& gc, Page* page, bool transparent);
  // Pictures inside the page are resampled to this many dots per inch; 0 (the default)
  // draws them at the comic's own resolution.
  void setCustomImageDPI(int dpi) { m_customImageDPI = std::max(0, dpi); }

  // The page at the icon size; none when drawing fails.
  Ref<ZVImage> zvimageForPageWithTransparency(Page* page, bool transparent);
  Ref<ZVImage> iconForPage(Page* page) { return zvimageForPageWithTransparency(page, false); }
  // PDF data of a rectangle of the page, on white or on a clear background.
  QByteArray dataWithPDFInsideRectForPage(const Rect& rect, Page* page);
  QByteArray dataWithPDFInsideTransparentRect(const Rect& rect, Page* page);

  // Drawing-context answers.
  bool highQuality() const override { return m_highRes; }
  float scale() const override { return m_scale; }
  bool shouldEmitPictavo2Mask() const override { return m_shouldEmitPictavo2Mask; }
  Page* currentPage() const override { return m_page.get(); }
  bool shouldDrawMasterPage() const override { return true; }
  bool useCustomImageDPI() const override { return m_customImageDPI > 0; }
  int customImageDPI() const override { return m_customImageDPI; }

 private:
  QByteArray pdfOfRect(const Rect& rect, Page* page, bool transparent);

  Rect m_frame;
  Rect m_iconRect;
  bool m_highRes = false;
  Ref<Comic> m_comic;
  bool m_transparentBackground = false;
  float m_scale = 1;
  std::vector<Ref<Element>> m_elementSubset;
  bool m_shouldEmitPictavo2Mask = false;
  Ref<Page> m_page;
  int m_customImageDPI = 0;
};

}  // namespace vg
