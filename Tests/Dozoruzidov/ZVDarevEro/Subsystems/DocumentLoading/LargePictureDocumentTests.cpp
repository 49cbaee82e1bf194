// A document holding one picture far larger than any page shows opens and draws its
// pages, at the icon's size and at print resolution, without decoding the picture whole.
#include <QImage>
#include <gtest/gtest.h>

#include "../../Model/ComicTestSupport.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageManager.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/DocumentLoading/ZCKBaseDocument.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/Exporting/Imaging/ZCKPageImager.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImageRep.h"
#include "Platform/Graphics/BitmapImage.h"
#include "Support/ImageFixtures.h"

namespace vg {
namespace {

// The pointer is borrowed from the page, so it is good only while the page keeps the element. Null
// means that none of the page's own elements is an Image.
Image* firstPicture(Page& page) {
  for (const auto& element : page.elements())
    if (auto* image = dynamic_cast<Image*>(element.get())) return image;
  return nullptr;
}

TEST(LargePictureDocument, DrawsItsPagesFromReducedDecodes) {
  test::TemporaryFolder folder;
  const QString picture = folder.file(QStringLiteral("huge.png"));
  ASSERT_TRUE(test::writeBytes(picture, test::solidPNG(16000, 16000, qRgb(200, 30, 40))));
  const QString path = folder.file(QStringLiteral("Huge.vignora"));
  {
    auto doc = make<ZCKBaseDocument>();
    Ref<Comic> comic = test::newLetterComic();
    doc->setComic(comic);
    comic->addPage(comic->newPage().get());
    comic->addPage(comic->newPage().get());
    // The handle, the comic and the writing document all end with this block, so the second half
    // has only the saved file to work from.
    Ref<ImageHandle> handle = comic->imageManager()->trackImageAtLocation(picture);
    ASSERT_TRUE(handle);
    const Rect page = comic->pageRect();
    // The point is the page's centre, so the pixel sampled from the middle of the first page
    // further down must land on the picture.
    ASSERT_TRUE(comic->addImageHandleToPageAtPointResizeImageToFit(
        handle.get(), comic->pages().front().get(), {page.size.width / 2, page.size.height / 2}, true));
    ASSERT_TRUE(doc->saveToPath(path, ZCKDocumentUTIType, SaveOperationType::SaveAs));
    doc->close();
  }
  // Image reps cached while the document was written are dropped, so the drawing below cannot be
  // served from them.
  ZVImageRep::clearImageRepCache();

  auto doc = make<ZCKBaseDocument>();
  ASSERT_TRUE(doc->readFromPath(path, ZCKDocumentUTIType));
  Comic* comic = doc->comic();
  ASSERT_TRUE(comic && comic->pages().size() == 2);
  Image* image = firstPicture(*comic->pages().front());
  ASSERT_TRUE(image);
  const Rect page = comic->pageRect();
  ZCKPageImager imager(page, comic);
  // The page imager's icon, then the page at 300 pixels an inch as a print or export draws it.
  for (const double pixelsPerPoint : {imager.iconRect().size.width / page.size.width, 300.0 / 72}) {
    // The list above reads iconRect() once, before setIconRect() changes it, so the icon's scale
    // is the imager's own. The second scale is 300 / 72, about 4.17, which turns a letter page of
    // 612 by 792 points into 2550 by 3300 pixels.
    imager.setHighRes(pixelsPerPoint > 1);
    imager.setIconRect(Rect{{0, 0}, {std::round(page.size.width * pixelsPerPoint), std::round(page.size.height * pixelsPerPoint)}});
    // The second page is empty and must come out white, which shows that nothing of the first
    // page's picture is carried over.
    for (size_t index : {0u, 1u}) {
      Ref<ZVImage> icon = imager.iconForPage(comic->pages()[index].get());
      ASSERT_TRUE(icon) << pixelsPerPoint;
      const QImage pixels = QImage::fromData(icon->PNGRepresentation());
      ASSERT_FALSE(pixels.isNull());
      const QColor middle = pixels.pixelColor(pixels.width() / 2, pixels.height() / 2);
      if (index == 0) {
        EXPECT_NEAR(middle.red(), 200, 3) << pixelsPerPoint;
        EXPECT_NEAR(middle.green(), 30, 3) << pixelsPerPoint;
      } else {
        EXPECT_EQ(middle, QColor(Qt::white)) << pixelsPerPoint;
      }
    }
  }
  // The whole picture stays undecoded; it is there for what needs all of it.
  Ref<ZVImageRep> rep = image->image() ? image->image()->imageRep() : nullptr;
  ASSERT_TRUE(rep);
  Ref<BitmapImage> bitmap = rep->CGImage();
  ASSERT_TRUE(bitmap);
  // The size has to be known without decoding. At four bytes a pixel, 16000 by 16000 would take
  // about 1 GB.
  EXPECT_EQ(bitmap->pixelSize(), makeSize(16000, 16000));
  EXPECT_FALSE(bitmap->isDecoded());
  doc->close();
}

}  // namespace
}  // namespace vg
