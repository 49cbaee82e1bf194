/*
 * Renders comic elements, whole pages and scripts into new bitmap images. The element methods
 * share one routine that unites the elements' extents, picks a pixel size, then draws through a
 * flipped transform; trimmed pages and scripts build their bitmaps separately. While elements or a
 * page are drawn, the imager passes itself along and holds them in m_elements, so drawing code can
 * ask it for the current page. That list is filled just before drawing and cleared afterwards. A
 * null result means there was nothing to draw, a side came out too small, or the bitmap or drawing
 * failed.
 */
#include "Dozoruzidov/ZVDarevEro/Logic/Imaging/ZCKComicImager.h"

#include <cmath>

#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/PageFormat.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Script/Script.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/AffineTransformZVAdditions.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/Graphics/Screen.h"
#include "Platform/Text/LayoutManager.h"
#include "Platform/Text/TextContainer.h"
#include "Platform/Text/TextStorage.h"

namespace vg {

namespace {

constexpr RGBAColor ComicImagerWhite{1, 1, 1, 1};

// The rectangle the comic gives its pages; the page's own frame outside a comic.
Rect comicPageRectOf(Page& page) {
  // A null comic, or one of another type, fails the cast and falls through to the frame.
  if (auto* comic = dynamic_cast<Comic*>(page.comic())) return comic->pageRect();
  return page.frame();
}

// Whole pixels, halves away from zero, in single precision.
double roundPixelsSingle(double value) { return double(std::round(float(value))); }

// The element list's page when it is exactly one page.
Page* soleComicImagerPage(const std::vector<Element*>& elements) {
  // A page among several elements does not count, so it gets neither the white background nor the
  // page drawing path.
  return elements.size() == 1 ? dynamic_cast<Page*>(elements.front()) : nullptr;
}

}  // namespace

// Looks only at the first element, which may itself be the page. The image methods empty the list
// when they finish, so outside a drawing pass they leave nothing to find here.
Page* ZCKComicImager::currentPage() const {
  if (m_elements.empty() || !m_elements.front()) return nullptr;
  if (auto* page = dynamic_cast<Page*>(m_elements.front())) return page;
  return m_elements.front()->page();
}

Ref<ZVImage> ZCKComicImager::imageOfElementAtSizeUseScreenScale(Element* element, Size size, bool useScreenScale) {
  return _imageOfElementsWithSizeOkToEnlargeScaleUseScreenScale({element}, size, true, 1.0, useScreenScale);
}

Ref<ZVImage> ZCKComicImager::imageOfElementWithMaximumSizeUseScreenScale(Element* element, Size size,
                                                                         bool useScreenScale) {
  return _imageOfElementsWithSizeOkToEnlargeScaleUseScreenScale({element}, size, false, 1.0, useScreenScale);
}

// Null elements are skipped here and again when drawing. With okToEnlarge false, size is a
// ceiling: an extent that already fits both ways keeps its own size times scale, and the screen
// scale is not applied.
Ref<ZVImage> ZCKComicImager::_imageOfElementsWithSizeOkToEnlargeScaleUseScreenScale(
    const std::vector<Element*>& elements, Size size, bool okToEnlarge, double scale, bool useScreenScale) {
  Rect extent = RectNull;
  for (Element* element : elements)
    if (element) extent = RectUnion(extent, element->styledExtent());
  // Written as a negated comparison so that a NaN side is rejected too, before it can become a
  // divisor below.
  if (RectIsNull(extent) || !(extent.size.width > 0 && extent.size.height > 0)) return nullptr;

  Rect destination;
  if (okToEnlarge || extent.size.width > size.width || extent.size.height > size.height) {
    Size target{size.width * scale, size.height * scale};
    if (useScreenScale) {
      double screen = ZVScreen::mainScreenScale();
      target = {target.width * screen, target.height * screen};
    }
    destination = ZVFitRectInRect(Rect{{0, 0}, extent.size}, Rect{{0, 0}, target}, false);
    // The origin is dropped because the bitmap starts at zero. A side under half a pixel rounds to
    // 0 and is turned away by the size check below.
    destination = {{0, 0}, {roundPixelsSingle(destination.size.width), roundPixelsSingle(destination.size.height)}};
    // Set before drawing, from the rounded width: an extent 400 wide drawn 200 pixels wide gives
    // 0.5.
    m_scale = float(destination.size.width) / float(extent.size.width);
  } else {
    m_scale = float(scale);
    destination = ZVScaleRect(scale, scale, Rect{{0, 0}, extent.size});
  }
  if (!(destination.size.width >= 1 && destination.size.height >= 1)) return nullptr;

  Ref<ZVImage> image = ZVImage::createWithCGSize(destination.size);
  if (!image) return nullptr;
  // Assigned only after the early returns, so none of them leaves stale pointers behind.
  m_elements = elements;
  bool failed = false;  // Cairo refused some of the drawing
  image->lockFocus();
  if (GraphicsContext* gc = GraphicsContext::current()) {
    Page* page = soleComicImagerPage(elements);
    gc->saveGState();
    if (m_drawPageBackground && page) {
      gc->setFillColor(ComicImagerWhite);
      gc->fillRect(destination);
    }
    // The page's space grows downwards; the bitmap's grows upwards.
    gc->concatCTM(transformToScaleXByYByAroundPoint(1, -1, ZVCenterOfRect(destination)));
    // The transform concatenated last acts first: a point goes from the extent to the destination
    // and is then mirrored. In a destination 100 high, the extent's top edge lands at y 0 and the
    // flip takes it to 100.
    gc->concatCTM(transformFromRectToRect(extent, destination));
    if (page) {
      page->drawPageInRectWithContext(*gc, comicPageRectOf(*page), *this);
    } else {
      for (Element* element : elements)
        if (element) element->drawWithContext(*gc, *this);
    }
    gc->restoreGState();
    failed = gc->drawingFailed();
  }
  image->unlockFocus();
  m_elements.clear();
  // A partly drawn bitmap is discarded rather than returned.
  return failed ? nullptr : image;
}

// Without trim, the scaled frame is passed on as a plain pixel size, with no screen scale. With
// trim, the bitmap has the size of the scaled trim rectangle, and a page outside a comic uses its
// whole frame instead.
Ref<ZVImage> ZCKComicImager::imageOfPageScaleTrim(Page* page, double scale, bool trim) {
  if (!page) return nullptr;
  Rect frame = page->frame();
  Rect scaledFrame = ZVScaleRect(scale, scale, frame);
  if (!trim) return imageOfElementAtSizeUseScreenScale(page, scaledFrame.size, false);

  auto* comic = dynamic_cast<Comic*>(page->comic());
  Rect scaledTrim = ZVScaleRect(scale, scale, comic ? comic->trimRect() : frame);
  if (!(scaledTrim.size.width >= 1 && scaledTrim.size.height >= 1)) return nullptr;
  Ref<ZVImage> image = ZVImage::createWithCGSize(scaledTrim.size);
  if (!image) return nullptr;
  m_elements = {page};
  bool failed = false;
  image->lockFocus();
  if (GraphicsContext* gc = GraphicsContext::current()) {
    gc->saveGState();
    if (m_drawPageBackground) {
      gc->setFillColor(ComicImagerWhite);
      gc->fillRect(Rect{{0, 0}, scaledTrim.size});
    }
    // Concatenated first, so it acts last, shifting the page after it has been scaled and flipped.
    // With scale 0.5 and a trim origin of (10, 20), the shift is (-5, -10).
    gc->translateCTM(-scaledTrim.origin.x, -scaledTrim.origin.y);
    gc->concatCTM(transformToScaleXByYByAroundPoint(1, -1, ZVCenterOfRect(scaledFrame)));
    gc->concatCTM(transformFromRectToRect(frame, scaledFrame));
    page->drawPageWithContext(*gc, *this);
    gc->restoreGState();
    failed = gc->drawingFailed();
  }
  image->unlockFocus();
  m_elements.clear();
  return failed ? nullptr : image;
}

// A null or empty script still gives a blank white sheet. The text is laid out at its own font
// sizes; only the sheet is fitted to maximumSize.
Ref<ZVImage> ZCKComicImager::imageOfScriptWithMaximumSize(const Script* script, Size maximumSize) {
  Ref<PageFormat> format = PageFormat::pageFormatWithName(PageFormat::prefersUSLetter() ? QStringLiteral("US Letter")
                                                                                        : QStringLiteral("A4"));
  Size paper = format ? format->size() : Size{612, 792};
  if (!(paper.width > 0 && paper.height > 0)) return nullptr;
  Rect sheet = ZVFitRectInRect(Rect{{0, 0}, paper}, Rect{{0, 0}, maximumSize}, false);
  if (!(sheet.size.width >= 1 && sheet.size.height >= 1)) return nullptr;
  // Five percent margins on each side: a 600 by 800 sheet leaves a 540 by 720 text area, 30 and 40
  // in from the edges.
  Rect textRect = RectInset(sheet, sheet.size.width * 0.05, sheet.size.height * 0.05);
  // The fitted sheet may not start at zero but the bitmap does, so the sheet's origin is taken
  // out.
  textRect.origin = {textRect.origin.x - sheet.origin.x, textRect.origin.y - sheet.origin.y};

  Ref<ZVImage> image = ZVImage::createWithCGSize(sheet.size);
  if (!image) return nullptr;
  image->lockFocus();
  if (GraphicsContext* gc = GraphicsContext::current()) {
    gc->saveGState();
    gc->setFillColor(ComicImagerWhite);
    gc->fillRect(Rect{{0, 0}, sheet.size});
    gc->concatCTM(transformToScaleXByYByAroundPoint(1, -1, {sheet.size.width / 2, sheet.size.height / 2}));
    if (script && script->text() && script->text()->length() > 0) {
      Ref<TextStorage> storage = TextStorage::withAttributedString(*script->text());
      auto manager = make<LayoutManager>();
      storage->addLayoutManager(manager);
      manager->addTextContainer(TextContainer::withSize(textRect.size));
      // Layout has to be complete before the glyph count is read for the drawing range.
      manager->ensureLayout();
      manager->drawGlyphsForGlyphRange(Range{0, manager->numberOfGlyphs()}, textRect.origin, *gc);
      storage->removeLayoutManager(manager.get());
    }
    gc->restoreGState();
  }
  image->unlockFocus();
  return image;
}

}  // namespace vg
