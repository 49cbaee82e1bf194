// Pictures pasted from the clipboard become image elements: into the selected panel,
// covering it, or in the middle of the page. A PNG or JPEG is kept as it came; a large
// one is decoded on a worker, at the size shown, while a sheet shows progress. Copy adds
// a PDF of the copied elements for other programs.
#include <QMimeData>
#include <algorithm>
#include <optional>

#include "Dozoruzidov/ZVAppKit/Images/RasterImage+ZVAdditions.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/ZCKDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Pasteboard/ZCKSmartCopyPaster.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageHandle.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageHelper.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageManager.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/Exporting/Imaging/ZCKPageImager.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImageRep.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/OperationQueue.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/BitmapImage.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/ImageIO/ImageSource.h"
#include "Platform/UI/Controls/ProgressIndicator.h"
#include "Platform/UI/Controls/TextField.h"
#include "Platform/UI/Images/RasterImage.h"
#include "Platform/UI/Windows/ModalSession.h"
#include "Platform/UI/Pasteboard/PasteboardTypes.h"
#include "Platform/UI/Sound/Sound.h"
#include "Platform/UI/Windows/Panel.h"

namespace vg {

namespace {

// The pasteboard's pictures and picture files as MIME data, for the image layer's readers.
std::unique_ptr<QMimeData> pictureMimeData(const ZCKPasteboard& pasteboard) {
  auto data = std::make_unique<QMimeData>();
  for (const QString& type : pasteboard.types()) {
    const QString mime = mimeTypeForPasteboardType(type);
    if (mime.startsWith(QLatin1String("image/")) || mime == QLatin1String("application/pdf") ||
        mime == QLatin1String("text/uri-list"))
      data->setData(mime, pasteboard.dataForType(type));
  }
  return data;
}

// A bitmap whose header declares more pixels than may be decoded: the image layer's reason.
Ref<Error> oversizedPictureError(const QMimeData& data) {
  for (const QString& format : data.formats()) {
    if (!format.startsWith(QLatin1String("image/"))) continue;
    Ref<Error> error;
    if (!ImageSource::createWithData(data.data(format), &error) && error && error->code() == ImageSourceErrorTooLarge)
      return error;
  }
  return nullptr;
}

// The smallest size of the picture's proportions that covers the frame, when the
// picture is wider or taller than it; else the picture's size.
Size sizeCovering(Size picture, const Rect& frame) {
  if (picture.width <= frame.size.width && picture.height <= frame.size.height) return picture;
  return ZVFitRectInRect(Rect{{0, 0}, picture}, frame, true).size;
}

// A PNG or JPEG bitmap, as the pasteboard holds it: kept as it came, neither decoded nor
// written again in another format.
struct PictureAsPasted {
  QByteArray bytes;
  QString extension;
  Size pixelSize;
};

// The bitmap the pasteboard's best picture is when it is a PNG or JPEG; none when a PDF,
// a file list or a vector picture comes first, or the first readable one is of another kind.
std::optional<PictureAsPasted> pictureKeptAsPasted(const QMimeData& data) {
  if (data.hasFormat(QStringLiteral("application/pdf")) || data.hasFormat(QStringLiteral("text/uri-list"))) return {};
  const QStringList formats = data.formats();
  for (const QString& format : formats)
    if (format.contains(QLatin1String("svg"))) return {};
  for (const QString& format : formats) {
    if (!format.startsWith(QLatin1String("image/"))) continue;
    const QByteArray bytes = data.data(format);
    Ref<ImageSource> source = ImageSource::createWithData(bytes);
    if (!source) continue;
    if (source->facts().orientation > 1) return {};  // turned upright as it is read
    // A small picture is decoded here, to know it reads; a large one only when drawn.
    if (!source->createImage()) return {};
    if (source->type() == u"public.png") return PictureAsPasted{bytes, QStringLiteral("png"), source->pixelSize()};
    if (source->type() == u"public.jpeg") return PictureAsPasted{bytes, QStringLiteral("jpg"), source->pixelSize()};
    return {};
  }
  return {};
}

// Pictures of at least this many pixels are decoded on a worker before they are placed.
constexpr double PixelsReadOnAWorker = 4096.0 * 4096.0;

// The bitmap of the handle's picture when it is large and its pixels are not decoded yet.
Ref<BitmapImage> largeUndecodedBitmap(const ImageHandle& handle) {
  Ref<ZVImage> picture = handle.image();
  Ref<ZVImageRep> rep = picture ? picture->imageRep() : nullptr;
  Ref<BitmapImage> bitmap = rep ? rep->CGImage() : nullptr;
  if (!bitmap || bitmap->isDecoded() || double(bitmap->width()) * bitmap->height() < PixelsReadOnAWorker) return nullptr;
  return bitmap;
}

// A sheet on the window saying a picture is being read, its bar moving; none without a window.
Ref<Window> beginPictureReadingSheet(Window* window) {
  if (!window) return nullptr;
  Ref<PanelWindow> sheet = PanelWindow::create(makeRect(0, 0, 320, 80), WindowStyleTitled);
  sheet->setTitle(Bundle::localizedString(QStringLiteral("Reading the picture")));
  Ref<TextField> label = TextField::labelWithString(Bundle::localizedString(QStringLiteral("Reading the pasted picture\u2026")));
  label->setFrame(makeRect(20, 46, 280, 18));
  Ref<ProgressIndicator> bar = ProgressIndicator::create(makeRect(20, 18, 280, 18));
  bar->setIndeterminate(true);
  bar->startAnimation();
  sheet->contentView()->addSubview(label.get());
  sheet->contentView()->addSubview(bar.get());
  beginSheet(window, sheet.get());
  return sheet;
}

}  // namespace

bool ZCKDocumentViewController::isReadingPastedPicture() const {
  return m_pictureReadingQueue && m_pictureReadingQueue->operationCount() > 0;
}

void ZCKDocumentViewController::placePastedPicture(ImageHandle* handle, Size size, Page* page, Panel* panel) {
  Comic* target = comic();
  Stylesheet* sheet = target->stylesheet();
  Ref<Image> image =
      Image::createWithSizeStyle(size, sheet ? sheet->styleWithNameType(StyleNameDefault, Image::staticClass().name()) : nullptr);
  image->setImageHandle(handle);
  const Rect frame = panel ? panel->frame() : page->frame();
  image->moveToPoint({RectGetMidX(frame), RectGetMidY(frame)});
  image->resizeToSize(sizeCovering(size, frame));
  if (panel) {
    image->setAngle(panel->angle());
    image->setPanel(panel);
    target->addElementToAssembly(image.get(), page);
  } else {
    target->addElementToAssembly(image.get(), page);
    selectElement(image.get(), false);
  }
  playSound(QStringLiteral("r new photo"));
}

bool ZCKDocumentViewController::insertNewImagesFromPasteboard(ZCKPasteboard& pasteboard) {
  Comic* target = comic();
  Page* page = selectedPage();
  if (!target || !page || !target->imageManager()) return false;
  std::unique_ptr<QMimeData> pictures = pictureMimeData(pasteboard);
  if (Ref<Error> error = oversizedPictureError(*pictures)) {
    presentError(error.get());
    return false;
  }
  std::vector<Element*> selected = selectedElements();
  auto* panel = selected.empty() ? nullptr : dynamic_cast<Panel*>(selected.front());

  Ref<Error> error;
  Ref<ImageHandle> handle;
  Size size;
  if (std::optional<PictureAsPasted> kept = pictureKeptAsPasted(*pictures)) {
    handle = target->imageManager()->cacheImageData(kept->bytes, kept->extension, &error);
    size = kept->pixelSize;
  } else {
    Ref<RasterImageRep> rep = bestImageRepWithPasteboard(*pictures);
    if (!rep) return false;
    QByteArray data;
    if (rep->isVector()) data = rep->vectorRepresentation();
    else if (Ref<RasterImage> image = RasterImage::createWithRepresentation(rep.get())) data = bestRepresentation(*image);
    if (data.isEmpty()) return false;
    handle = target->imageManager()->imageHandleFromData(data, rep->isVector(), &error);
    size = rep->size();
    if (auto* bitmap = dynamic_cast<BitmapImageRep*>(rep.get()); bitmap && bitmap->pixelsWide() > 0 && bitmap->pixelsHigh() > 0)
      size = {double(bitmap->pixelsWide()), double(bitmap->pixelsHigh())};
  }
  if (error) {
    presentError(error.get());
    return false;
  }
  if (!handle) return false;

  const Rect frame = panel ? panel->frame() : page->frame();
  const Size drawn = sizeCovering(size, frame);
  Ref<BitmapImage> bitmap = largeUndecodedBitmap(*handle);
  ZCKComicViewController* canvas = comicViewController();
  if (!bitmap || !canvas) {
    placePastedPicture(handle.get(), size, page, panel);
    return true;
  }
  // A large picture is decoded on a worker, then placed: at the size the canvas shows it
  // and at the size of the element's first scaled copy (the whole picture when that needs it).
  const double shown = canvas->scale() * std::max(drawn.width / bitmap->width(), drawn.height / bitmap->height());
  const Size first = ImageHelper::scaledSizeForImageSize(size, false, 0);
  const double copied = std::max(first.width / bitmap->width(), first.height / bitmap->height());
  // What the placing needs lives and dies on the main thread: the worker only carries it.
  // (A window released on the worker would take its widgets' animations down off their thread.)
  struct Placing {
    Ref<Window> window, sheet;
    WeakRef<ZCKDocumentViewController> controller;
    Ref<Comic> comic;
    Ref<Page> page;
    Ref<Panel> panel;
    Ref<ImageHandle> handle;
    Size size;
  };
  Ref<Window> window(documentWindow());
  Ref<Window> sheet = beginPictureReadingSheet(window.get());
  auto* placing = new Placing{window, sheet, WeakRef<ZCKDocumentViewController>(this), Ref<Comic>(target), Ref<Page>(page),
                              Ref<Panel>(panel), handle, size};
  if (!m_pictureReadingQueue) m_pictureReadingQueue = make<OperationQueue>();
  m_pictureReadingQueue->addOperationWithBlock([=] {
    for (const double scale : {shown, copied})
      if (!bitmap->reducedCopyForScale(scale)) bitmap->image();
    RunLoop::performOnMainThread(
        [=] {
          std::unique_ptr<Placing> p(placing);
          if (p->sheet) endSheet(p->window.get(), p->sheet.get());
          Ref<ZCKDocumentViewController> self = p->controller.lock();
          // The comic, page or panel may have gone meanwhile: the picture goes nowhere then.
          if (!self || self->comic() != p->comic.get()) return;
          if (bitmap->isUnreadable()) {
            self->presentError(Error::create(ImageSourceErrorDomain, ImageSourceErrorUnreadable,
                                             makeDictionary({{LocalizedDescriptionKey,
                                                              Value(QStringLiteral("The picture could not be read."))}}))
                                   .get());
            return;
          }
          const PageList& pages = p->comic->pages();
          if (std::find(pages.begin(), pages.end(), p->page) == pages.end()) return;
          self->placePastedPicture(p->handle.get(), p->size, p->page.get(),
                                   p->panel && p->panel->page() == p->page.get() ? p->panel.get() : nullptr);
        },
        false);
  });
  return true;
}

void ZCKDocumentViewController::playSound(const QString& name) {
  if (Ref<Sound> sound = Sound::soundNamed(name)) sound->play();
}

void ZCKDocumentViewController::copySelectedElementsToPasteboard(ZCKPasteboard& pasteboard) const {
  ZCKBaseDocumentViewController::copySelectedElementsToPasteboard(pasteboard);
  Comic* c = comic();
  Page* page = selectedPage();
  const std::vector<Element*> elements = ZCKSmartCopyPaster::adjustArrayForCopy(selectedElements());
  if (!c || !page || elements.empty() || !pasteboard.hasType(ZCKElementPboardType)) return;
  ZCKPageImager imager(c->pageRect(), c);
  imager.setHighRes(true);
  imager.setElementSubset(elements);
  const QByteArray pdf = imager.dataWithPDFInsideTransparentRect(Element::styledExtentOfElementsInArray(elements), page);
  if (pdf.isEmpty()) return;
  pasteboard.addTypes({PasteboardTypePDF});
  pasteboard.setDataForType(pdf, PasteboardTypePDF);
}

}  // namespace vg
