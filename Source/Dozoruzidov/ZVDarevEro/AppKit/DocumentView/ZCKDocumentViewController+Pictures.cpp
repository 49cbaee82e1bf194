// Pictures pasted from the clipboard become image elements: into the selected panel,
// covering it, or in the middle of the page. Copy adds a PDF of the copied elements for
// other programs.
#include <QMimeData>

#include "Dozoruzidov/ZVAppKit/Images/RasterImage+ZVAdditions.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/ZCKDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Pasteboard/ZCKSmartCopyPaster.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageHandle.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageManager.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/Exporting/Imaging/ZCKPageImager.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"
#include "Platform/Foundation/Error.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/ImageIO/ImageSource.h"
#include "Platform/UI/Images/RasterImage.h"
#include "Platform/UI/Pasteboard/PasteboardTypes.h"
#include "Platform/UI/Sound/Sound.h"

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

}  // namespace

bool ZCKDocumentViewController::insertNewImagesFromPasteboard(ZCKPasteboard& pasteboard) {
  Comic* target = comic();
  Page* page = selectedPage();
  if (!target || !page || !target->imageManager()) return false;
  std::unique_ptr<QMimeData> pictures = pictureMimeData(pasteboard);
  if (Ref<Error> error = oversizedPictureError(*pictures)) {
    presentError(error.get());
    return false;
  }
  const QByteArray data = bestImageData(*pictures);
  if (data.isEmpty()) return false;
  std::vector<Element*> selected = selectedElements();
  auto* panel = selected.empty() ? nullptr : dynamic_cast<Panel*>(selected.front());

  Ref<RasterImageRep> rep = bestImageRepWithPasteboard(*pictures);
  Ref<Error> error;
  Ref<ImageHandle> handle = target->imageManager()->imageHandleFromData(data, rep && rep->isVector(), &error);
  if (error) {
    presentError(error.get());
    return false;
  }
  if (!handle) return false;

  Size size = rep ? rep->size() : Size{};
  if (auto* bitmap = dynamic_cast<BitmapImageRep*>(rep.get()); bitmap && bitmap->pixelsWide() > 0 && bitmap->pixelsHigh() > 0)
    size = {double(bitmap->pixelsWide()), double(bitmap->pixelsHigh())};
  Stylesheet* sheet = target->stylesheet();
  Ref<Image> image =
      Image::createWithSizeStyle(size, sheet ? sheet->styleWithNameType(StyleNameDefault, Image::staticClass().name()) : nullptr);
  image->setImageHandle(handle.get());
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
