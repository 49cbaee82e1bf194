/*
 * Draws a page, or a chosen subset of its elements, into a given context, a bitmap or a one-page
 * PDF. Each of these routes sets the transparency flag and the current page, prepares the
 * coordinates its target needs and then goes through drawRect, which paints the background and
 * lets the page draw itself. The page is dropped again when the route ends, while the element
 * subset and the transparency flag stay set. All of this is shared member state, so one imager can
 * serve only one drawing at a time.
 */
#include "Dozoruzidov/ZVDarevEro/Subsystems/Exporting/Imaging/ZCKPageImager.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/AffineTransformZVAdditions.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/PDFContext.h"
#include "Platform/Graphics/RectFunctions.h"

namespace vg {

namespace {

constexpr double PageImagerIconSide = 256;

// A side that is not a number, zero or negative counts as 1.
double pageImagerSide(double side) { return std::isnan(side) || side <= 0 ? 1 : side; }

}  // namespace

// Frame sides below 1 are raised to 1, so the later division by the frame's width never meets
// zero. Only the size of the fitted icon is kept; its origin becomes zero.
ZCKPageImager::ZCKPageImager(const Rect& frame, Comic* comic) : m_comic(comic) {
  m_frame = {frame.origin, {std::max(1.0, pageImagerSide(frame.size.width)),
                            std::max(1.0, pageImagerSide(frame.size.height))}};
  Rect icon = ZVFitRectInRect(Rect{{0, 0}, m_frame.size}, Rect{{0, 0}, {PageImagerIconSide, PageImagerIconSide}}, false);
  m_iconRect = {{0, 0}, icon.size};
}

ZCKPageImager::~ZCKPageImager() = default;

// Unlike the frame's, a side between 0 and 1 is kept here, and rendering may then refuse it after
// rounding.
void ZCKPageImager::setIconRect(const Rect& rect) {
  m_iconRect = {rect.origin, {pageImagerSide(rect.size.width), pageImagerSide(rect.size.height)}};
}

void ZCKPageImager::setPage(Page* page) { m_page = page; }

// Null entries are dropped. If nothing remains, drawRect goes back to drawing the whole page.
void ZCKPageImager::setElementSubset(const std::vector<Element*>& elements) {
  m_elementSubset.clear();
  for (Element* element : elements)
    if (element) m_elementSubset.emplace_back(element);
}

// Without a page the white background is painted even when transparency was asked for, which
// leaves a blank sheet.
void ZCKPageImager::drawRect(GraphicsContext& gc, const Rect& rect) {
  if (!m_transparentBackground || !m_page) {
    gc.saveGState();
    gc.setFillColor({1, 1, 1, 1});
    gc.fillRect(rect);
    gc.restoreGState();
  }
  if (!m_page) return;
  if (!m_elementSubset.empty()) {
    std::vector<Element*> subset;
    for (const Ref<Element>& element : m_elementSubset) subset.push_back(element.get());
    m_page->drawElementsInRectWithContext(gc, subset, rect, *this);
    return;
  }
  m_page->updateMasterPageElementCache();  // the master page as it is now
  m_page->drawPageInRectWithContext(gc, rect, *this);
}

void ZCKPageImager::drawPage(GraphicsContext& gc, Page* page, bool transparent) {
  m_transparentBackground = transparent;
  m_page = page;
  drawRect(gc, Rect{{0, 0}, m_frame.size});
  m_page = nullptr;
}

Ref<ZVImage> ZCKPageImager::zvimageForPageWithTransparency(Page* page, bool transparent) {
  m_transparentBackground = transparent;
  Rect rounded = ZVRoundRect(m_iconRect);
  // Written as a negated test so that a side that is not a number is refused too.
  if (!(rounded.size.width >= 1 && rounded.size.height >= 1)) return nullptr;
  Ref<ZVImage> image = ZVImage::createWithCGSize(rounded.size);
  if (!image) return nullptr;
  m_page = page;
  bool failed = false;
  image->lockFocus();
  if (GraphicsContext* gc = GraphicsContext::current()) {
    gc->saveGState();
    gc->setInterpolationQuality(InterpolationQuality::High);
    // The page's space grows downwards; the bitmap's grows upwards.
    gc->concatCTM(transformToScaleXByYByAroundPoint(1, -1, ZVCenterOfRect(rounded)));
    // The transform added last acts first: the frame is mapped onto the icon, and the result is
    // then flipped about the icon's centre.
    gc->concatCTM(transformFromRectToRect(m_frame, rounded));
    // An icon 256 wide for a frame 1024 wide gives 0.25. It is set back to 1 after drawing.
    m_scale = float(m_iconRect.size.width / m_frame.size.width);
    try {
      drawRect(*gc, Rect{{0, 0}, m_frame.size});
    } catch (const std::exception& exception) {
      // Caught here so that the graphics state, the image focus and the page are still put back;
      // the partly drawn image is then discarded.
      ZVLogError("handling exception: %@", QString::fromUtf8(exception.what()));
      failed = true;
    }
    m_scale = 1;
    gc->restoreGState();
    failed = failed || gc->drawingFailed();
  }
  image->unlockFocus();
  m_page = nullptr;
  return failed ? nullptr : image;
}

QByteArray ZCKPageImager::dataWithPDFInsideRectForPage(const Rect& rect, Page* page) {
  return pdfOfRect(rect, page, false);
}

QByteArray ZCKPageImager::dataWithPDFInsideTransparentRect(const Rect& rect, Page* page) {
  return pdfOfRect(rect, page, true);
}

QByteArray ZCKPageImager::pdfOfRect(const Rect& rect, Page* page, bool transparent) {
  if (!(rect.size.width > 0 && rect.size.height > 0)) return {};
  Ref<PDFContext> pdf = PDFContext::createWithData(Rect{{0, 0}, rect.size});
  if (!pdf) return {};
  m_transparentBackground = transparent;
  m_page = page;
  pdf->beginPage();
  pdf->saveGState();
  // PDF space grows upwards from the media box's corner; the page's grows downwards.
  pdf->translateCTM(0, rect.size.height);
  pdf->scaleCTM(1, -1);
  // Moves the rectangle's corner to zero before the flip. For a 100 by 50 rectangle at (10, 20),
  // page point (10, 20) lands at (0, 50), the top left of the PDF page, and (110, 70) at (100, 0).
  pdf->translateCTM(-rect.origin.x, -rect.origin.y);
  drawRect(*pdf, rect);
  pdf->restoreGState();
  // The data is read only after a successful close; otherwise the caller gets an empty array.
  bool written = pdf->close();
  m_page = nullptr;
  return written ? pdf->data() : QByteArray();
}

}  // namespace vg
