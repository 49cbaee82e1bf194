/*
 * Makes a colour region of a picture transparent by dragging away from a pressed point. The press
 * fixes the place, the first drag opens a transaction on the processor, and each further drag
 * turns the distance from the press into a tolerance. Release commits the transaction and stores
 * the output as the image's edited picture, while cancelling rolls it back. Drawing reads the
 * processor's current output through a cached, scaled-down preview and lays a circle over it. The
 * canvas subclass feeds in events from its own tracking loop and looks after the palette and the
 * keys.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Tools/ZCKInstantAlphaTool.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Tools/ZCKToolPalettePlacement.h"

#include <QImage>
#include <algorithm>
#include <cmath>

#include "Dozoruzidov/ZVAppKit/Additions/ZVAppKitAdditions.h"
#include "Dozoruzidov/ZVAppKit/ScrollViews/ZVScrollView.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Tools/ZCKToolFactory.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/View/ZCKComicView.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageHandle.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageManager.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVColorAdditions.h"
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVShadow.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVAffineTransform.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Dozoruzidov/ZVImageFilterKit/Processors/ZVInstantAlphaProcessor.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUImage.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUTexture2D.h"
#include "Platform/Graphics/BitmapImage.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Controls/TextField.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Events/EventSource.h"
#include "Platform/UI/InterfaceFiles/InterfaceBuilder.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

VG_DEFINE_CLASS(ZCKInstantAlphaTool)
VG_DEFINE_CLASS(ZCKInstantAlphaAppKitTool)

namespace {

// Points of drag that make a tolerance of 1.
constexpr float DragForFullTolerance = 300;

}  // namespace

// An invalid initial point means that no stroke is under way: no circle is drawn and extent is
// that of the image alone.
ZCKInstantAlphaTool::ZCKInstantAlphaTool() {
  m_initialPoint = ZVPointInvalid;
  m_currentPoint = ZVPointInvalid;
}

Page* ZCKInstantAlphaTool::imagePage() const { return m_image ? m_image->page() : nullptr; }

void ZCKInstantAlphaTool::willBeSelected() {
  ZCKToolDelegate* d = toolDelegate();
  // Cleared first, so that a selection without a usable image leaves nothing over from the last
  // one; without m_image, hit refuses every press.
  m_image = nullptr;
  m_processor = nullptr;
  m_imageSize = {};
  if (!d) return;
  // The last selected image (a selection may hold other elements too).
  const std::vector<Element*> selected = d->selectedElementsForTool(this);
  for (auto it = selected.rbegin(); it != selected.rend() && !m_image; ++it)
    if (auto* image = dynamic_cast<Image*>(*it)) m_image = Ref<Image>(image);
  if (!m_image) return;
  // The edited picture is preferred, so a new session carries on from what was removed before
  // instead of starting over from the original.
  ImageHandle* handle = m_image->editedImageHandle() ? m_image->editedImageHandle() : m_image->imageHandle();
  Ref<ZVImage> picture = handle ? handle->image() : nullptr;
  if (!picture) return;
  m_processor = ZVInstantAlphaProcessor::instantAlphaProcessorWithImage(picture.get());
  // Without a processor the image stays chosen: strokes are still tracked and the circle drawn,
  // but no picture is changed.
  m_imageSize = m_processor ? m_processor->originalSize() : Size{};
}

bool ZCKInstantAlphaTool::hit(Point point) {
  if (!m_image) return false;
  const Point q = convertPointToPage(point, imagePage());
  // Presses outside the image's clip path are refused, even when they fall within its frame.
  if (!m_image->containsPointWithinClipPath(q, false)) return false;
  m_initialPoint = m_currentPoint = q;
  return true;
}

void ZCKInstantAlphaTool::beginProcessing() {
  if (!m_image) return;
  // Carries the press from the image's frame to the picture's own size. With a frame at (20, 10)
  // of 200 by 100 and a picture of 800 by 400, an element point of (70, 60) becomes (200, 200): 50
  // / 200 * 800 across and 50 / 100 * 400 down.
  const Point e = m_image->convertPointToElement(m_initialPoint);
  const Rect f = m_image->frame();
  // A frame without width or height would divide by zero.
  if (m_processor && f.size.width > 0 && f.size.height > 0)
    m_processor->beginTransactionAtLocationTolerance({(e.x - f.origin.x) / f.size.width * m_imageSize.width,
                                                      (e.y - f.origin.y) / f.size.height * m_imageSize.height},
                                                     0);
  // Set even without a processor, so that endDrag and cancelProcessing still clear the points.
  m_processing = true;
  setNeedsDisplay();
}

bool ZCKInstantAlphaTool::drag(Point point) {
  if (!m_image) return true;
  // The transaction opens with the first drag rather than the press, so a plain click leaves the
  // picture as it was.
  if (!m_processing) beginProcessing();
  else setNeedsDisplay();
  const Point q = convertPointToPage(point, imagePage());
  // Distance in page coordinates, so the canvas's zoom does not change the result: 75 gives 0.25
  // and 300 gives 1. Longer drags pass values above 1, as nothing limits them here.
  const float tolerance = float(ZVDistanceBetweenPoints(m_initialPoint, q)) / DragForFullTolerance;
  // The preview lets go of the output it came from, whose pixels the processor then
  // takes again for the next one.
  m_previewSource = nullptr;
  if (m_processor) m_processor->updateTolerance(tolerance);
  m_currentPoint = q;
  setNeedsDisplay();
  return true;
}

// The release point is ignored; the tolerance from the last drag is the one committed. A release
// without any drag returns at once.
void ZCKInstantAlphaTool::endDrag(Point) {
  if (!m_processing) return;
  if (m_processor) {
    m_processor->commitTransaction();
    Ref<ZVImage> output = m_processor->outputZVImage();
    const QByteArray data = output ? output->PNGRepresentation() : QByteArray();
    Comic* comic = m_image ? dynamic_cast<Comic*>(m_image->comic()) : nullptr;
    // A missing comic or image manager, or empty PNG data, leaves the handle null; the image then
    // keeps the edited picture it had.
    Ref<ImageHandle> handle = comic && comic->imageManager() && !data.isEmpty()
                                  ? comic->imageManager()->cacheImageData(data, QStringLiteral("png"))
                                  : nullptr;
    // m_image needs no test of its own: a handle implies a comic, which was reached through the
    // image. The image's original handle is not replaced.
    if (handle) m_image->setEditedImageHandle(handle.get());
    else ZVLogError("Unable to create image handle from data");
  }
  // Asked for while the points are still valid, so that extent still takes in the circle that has
  // to be erased.
  setNeedsDisplay();
  m_initialPoint = m_currentPoint = ZVPointInvalid;
  m_processing = false;
}

void ZCKInstantAlphaTool::cancelProcessing() {
  // Undoes the open stroke alone; strokes committed earlier have already been stored on the image.
  if (m_processing && m_processor) m_processor->rollbackTransaction();
  setNeedsDisplay();
  m_initialPoint = m_currentPoint = ZVPointInvalid;
  m_processing = false;
}

// The circle is centred on the press and runs through the pointer. Both points are taken in
// element coordinates: a press at (50, 50) with the pointer at (53, 54) is 5 away, giving a side
// of 10 and a frame from (45, 45).
Rect ZCKInstantAlphaTool::editedCircleFrame() const {
  if (!m_image || !ZVPointIsValid(m_initialPoint)) return RectNull;
  const Point press = m_image->convertPointToElement(m_initialPoint);
  const Point pointer = m_image->convertPointToElement(m_currentPoint);
  const float side = float(2 * ZVDistanceBetweenPoints(press, pointer));
  return ZVMakeRectFromCenterAndSize(press, {side, side});
}

Rect ZCKInstantAlphaTool::extent() const {
  if (!m_image) return RectNull;
  Rect r = m_image->extent();
  const Rect circle = editedCircleFrame();
  if (!RectIsNull(circle)) {
    // editedCircleFrame is in element coordinates, so just its size is used here, around the press
    // in page coordinates.
    const Rect square = ZVMakeRectFromCenterAndSize(m_initialPoint, circle.size);
    if (!RectIsEmpty(square)) {
      ZCKToolDelegate* d = toolDelegate();
      const double s = d ? d->drawingScaleForTool(const_cast<ZCKInstantAlphaTool*>(this)) : 1;
      // The margin for the outline and shadow is 4 points on screen, hence the division: at a
      // scale of 2 it is 2 page units. A scale of zero or less counts as 1.
      r = RectUnion(r, RectInset(square, -4 / (s > 0 ? s : 1), -4 / (s > 0 ? s : 1)));
    }
  }
  r.origin = convertPointFromPage(r.origin, imagePage());
  return r;
}

void ZCKInstantAlphaTool::drawRect(const Rect& rect) {
  GraphicsContext* gc = GraphicsContext::current();
  Page* page = imagePage();
  if (!gc || !m_image || !page) return;
  gc->saveGState();
  const Point origin = convertPointFromPage(page->frame().origin, page);
  gc->translateCTM(origin.x, origin.y);
  // Turning the context about the image's centre lets drawImage and drawCircle work with the
  // unrotated frame and element coordinates.
  gc->concatCTM(ZVAffineTransform::transformToRotateByDegreesAroundPoint(float(m_image->angle()), m_image->center())
                    ->transformStruct());
  drawImage();
  if (ZVPointIsValid(m_initialPoint)) drawCircle();
  gc->restoreGState();
  ZCKCoreGraphicsTool::drawRect(rect);
}

void ZCKInstantAlphaTool::drawImage() {
  GraphicsContext* gc = GraphicsContext::current();
  if (!gc || !m_image) return;
  const Rect f = m_image->frame();
  gc->saveGState();
  // Pictures draw with their first row at the bottom; the canvas counts down.
  gc->concatCTM(ZVAffineTransform::transformToScaleXByYByAroundPoint(1, -1, ZVCenterOfRect(f))->transformStruct());
  // The removed parts show red through the picture.
  gc->setFillColor({1, 0, 0, 0.8});
  // Laid down before the picture, which covers it wherever it is opaque.
  gc->fillRect(f);
  ZCKToolDelegate* d = toolDelegate();
  const double scale = d ? d->drawingScaleForTool(this) : 1;
  // Two pixels a point at the canvas's scale cover screens of any density.
  const Size pixels{std::ceil(f.size.width * scale * 2), std::ceil(f.size.height * scale * 2)};
  if (Ref<ZVImage> output = preview(pixels)) output->drawInRect(f);
  gc->restoreGState();
}

// Gives the processor's output as an image of about the size asked for, copied texel by texel. The
// last result is kept and reused while both output and size stay the same, so redraws between
// drags cost no new copy. Returns null when there is no valid texture.
Ref<ZVImage> ZCKInstantAlphaTool::preview(Size pixels) {
  Ref<ZVGPUImage> output = m_processor ? m_processor->outputImage() : nullptr;
  ZVGPUTexture2D* texture = output ? output->texture().get() : nullptr;
  if (!texture || !texture->isValid()) return nullptr;
  // At least one pixel, and no more than the texture holds; any enlarging is left to drawInRect.
  const int width = std::clamp(int(pixels.width), 1, texture->width());
  const int height = std::clamp(int(pixels.height), 1, texture->height());
  // drag clears m_previewSource, so the first drawing after a drag misses here and copies the new
  // output.
  if (m_preview && m_previewSource == output && m_previewSize == Size{double(width), double(height)}) return m_preview;
  // Nearest texels, premultiplied as the texture keeps them.
  QImage picture(width, height, QImage::Format_RGBA8888_Premultiplied);
  // Texture texels per preview pixel. For a texture 4000 wide and a preview 400 wide it is 10;
  // sampling at pixel centres, x = 0 reads texel 5 and x = 399 reads texel 3995, which stays
  // inside the texture.
  const double sx = double(texture->width()) / width, sy = double(texture->height()) / height;
  // Rounds to the nearest byte and limits the result: 0.5 gives 128, and 1.2 gives 306, cut to
  // 255.
  const auto byte = [](float v) { return uchar(std::clamp(int(std::lround(v * 255)), 0, 255)); };
  for (int y = 0; y < height; ++y) {
    uchar* row = picture.scanLine(y);
    const int ty = int((y + 0.5) * sy);
    for (int x = 0; x < width; ++x) {
      const ZVGPUFloat4 t = texture->texel(int((x + 0.5) * sx), ty);
      // Four bytes a pixel in the order red, green, blue, alpha, as the QImage format lays them
      // out.
      row[4 * x] = byte(t.r), row[4 * x + 1] = byte(t.g), row[4 * x + 2] = byte(t.b), row[4 * x + 3] = byte(t.a);
    }
  }
  m_previewSource = output;
  m_previewSize = {double(width), double(height)};
  m_preview = ZVImage::imageWithCGImage(BitmapImage::create(picture).get());
  return m_preview;
}

void ZCKInstantAlphaTool::drawCircle() {
  GraphicsContext* gc = GraphicsContext::current();
  const Rect c = editedCircleFrame();
  // Until the pointer has moved away from the press, the circle has no size and nothing is drawn.
  if (!gc || RectIsNull(c) || RectIsEmpty(c)) return;
  ZCKToolDelegate* d = toolDelegate();
  // Lengths divided by this scale keep their size on screen: the outline of 2 is 0.5 units wide at
  // a scale of 4.
  const double s = d && d->drawingScaleForTool(this) > 0 ? d->drawingScaleForTool(this) : 1;
  Ref<ZVBezierPath> oval = ZVBezierPath::bezierPathWithOvalInRect(c);
  gc->saveGState();
  gc->setFillColor(zvColorWithCalibratedWhiteAlpha(0.5, 0.2)->rgba());
  gc->beginPath();
  gc->addPath(oval->nativeBezierPath());
  gc->fillPath();
  Ref<ZVShadow> shadow = ZVShadow::shadow();
  shadow->setShadowOffset({0, -1 / s});
  shadow->setShadowBlurRadius(1 / s);
  // Set after the fill, so that the outline alone casts the shadow; restoring the state below ends
  // it.
  shadow->set();
  gc->setStrokeColor({1, 1, 1, 1});
  gc->setLineWidth(2 / s);
  gc->beginPath();
  gc->addPath(oval->nativeBezierPath());
  gc->strokePath();
  gc->restoreGState();
}

// On the canvas.

namespace {

void buildInstantAlphaPalette(NibContext& c) {
  auto* tool = dynamic_cast<ZCKInstantAlphaAppKitTool*>(c.owner());
  constexpr double Width = 300, Height = 92;
  Ref<Window> palette = Window::create(makeRect(0, 0, Width, Height), WindowStyleTitled | WindowStyleClosable | WindowStyleUtility);
  c.add(palette);
  palette->setTitle(Bundle::localizedString(QStringLiteral("Instant Alpha")));
  fillToolPalette(*palette,
                  Bundle::localizedString(QStringLiteral("Press on a colour and drag to make it and similar colours "
                                                         "around it transparent. Press Return when done.")),
                  tool, QStringLiteral("closeInfoWindow:"));
  // Gives the tool the window that hideInfo will later close.
  if (tool) tool->setInfoWindow(palette.get());
}

}  // namespace

// showInfo asks for the palette by this name, so the two strings must stay equal.
VG_REGISTER_INTERFACE("ZCKInstantAlphaPalette", buildInstantAlphaPalette);

Ref<ZCKInstantAlphaAppKitTool> ZCKToolAppKitFactory::instantAlphaToolForComicViewController(
    ZCKComicViewController* controller) {
  return ZCKInstantAlphaAppKitTool::create(controller);
}

Ref<ZCKInstantAlphaAppKitTool> ZCKInstantAlphaAppKitTool::create(ZCKComicViewController* controller) {
  auto tool = make<ZCKInstantAlphaAppKitTool>();
  tool->initWithComicViewController(controller);
  return tool;
}

// Closes the palette if the tool goes away while it is still showing.
ZCKInstantAlphaAppKitTool::~ZCKInstantAlphaAppKitTool() { hideInfo(); }

void ZCKInstantAlphaAppKitTool::initWithComicViewController(ZCKComicViewController* controller) {
  m_comicViewController = controller;
  setDelegate(controller);
}

// Handles the whole stroke in one call, pulling drag and release events itself until the button
// comes up. The tool and the canvas are both held, because work done inside the loop may drop
// other references to them.
void ZCKInstantAlphaAppKitTool::mouseDown(Event& event) {
  Ref<ZCKInstantAlphaAppKitTool> hold(this);
  ZCKComicViewController* c = m_comicViewController;
  ZCKComicView* canvas = c ? c->comicView() : nullptr;
  if (!canvas) return;
  Ref<ZCKComicView> holdCanvas(canvas);
  // A press that misses the image ends the tool.
  if (!hit(locationInView(event, canvas))) {
    c->switchTool(nullptr);
    return;
  }
  // Starts as the press itself, so that an event is at hand for the ending even if the loop gets
  // none.
  Ref<Event> last(&event);
  for (;;) {
    Ref<Event> next = EventSource::shared().nextEvent(eventMaskFor(EventType::LeftMouseUp) |
                                                      eventMaskFor(EventType::LeftMouseDragged));
    if (!next) break;
    last = next;
    if (next->type() == EventType::LeftMouseUp) break;
    drag(locationInView(*next, canvas));
  }
  // A window closed during the drag (its loop ends with a made-up release) keeps nothing.
  if (last->isSynthetic()) cancelProcessing();
  else endDrag(locationInView(*last, canvas));
}

// Return and Enter end the tool; Escape drops the stroke under way, then ends it too.
void ZCKInstantAlphaAppKitTool::keyDown(Event& event) {
  const QString keys = event.characters();
  if (keys.isEmpty() || !m_comicViewController) return;
  const QChar key = keys.front();
  // Rolled back before the switch, so that the tool does not end with a transaction open; Return
  // and Enter go straight to the switch.
  if (key == QChar(27)) cancelProcessing();
  if (key == QChar(13) || key == QChar(3) || key == QChar(27)) m_comicViewController->switchTool(nullptr);
}

void ZCKInstantAlphaAppKitTool::willBeSelected() {
  // The base class goes first, since it picks the image that extent and the redraw below depend
  // on.
  ZCKInstantAlphaTool::willBeSelected();
  if (ZCKComicView* canvas = m_comicViewController ? m_comicViewController->comicView() : nullptr)
    canvas->insertNextResponder(this);
  showInfo();
  setNeedsDisplay();
}

void ZCKInstantAlphaAppKitTool::willBeDeselected() {
  hideInfo();
  ZCKComicView* canvas = m_comicViewController ? m_comicViewController->comicView() : nullptr;
  // The chain is reset only while the tool has a next responder, that is, while it is linked into
  // one.
  if (canvas && nextResponder()) canvas->resetNextResponder();
  ZCKInstantAlphaTool::willBeDeselected();
}

void ZCKInstantAlphaAppKitTool::setInfoWindow(Window* window) { m_infoWindow = Ref<Window>(window); }

void ZCKInstantAlphaAppKitTool::showInfo() {
  // The observers hold the tool weakly, so they neither keep it alive nor call into it after it is
  // gone.
  WeakRef<ZCKInstantAlphaAppKitTool> weak(this);
  showToolPalette(
      this, QStringLiteral("ZCKInstantAlphaPalette"), m_infoWindow, m_observingWindow,
      m_comicViewController ? m_comicViewController->scrollView() : nullptr,
      [weak](const Notification& n) { if (auto t = weak.lock()) t->windowDidBecomeMain(n); },
      [weak](const Notification& n) { if (auto t = weak.lock()) t->windowDidResignMain(n); });
}

void ZCKInstantAlphaAppKitTool::hideInfo() { closeToolPalette(this, m_infoWindow, m_observingWindow); }

void ZCKInstantAlphaAppKitTool::closeInfoWindow(Object*) { hideInfo(); }

void ZCKInstantAlphaAppKitTool::windowDidBecomeMain(const Notification&) {
  if (m_infoWindow) m_infoWindow->orderFront();
}

// Hidden rather than closed while the window is not main; m_infoWindow keeps it for
// windowDidBecomeMain to show again.
void ZCKInstantAlphaAppKitTool::windowDidResignMain(const Notification&) {
  if (m_infoWindow) m_infoWindow->orderOut();
}

}  // namespace vg
