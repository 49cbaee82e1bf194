// A document package as a stranger would leave one lying about: its page shows a picture
// that its index records outside the package (a private file of the user's), and a copy
// of that page's elements as this program's own copy would describe it.
#pragma once
#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Document/ZCKDocument.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Pasteboard/ZCKSmartCopyPaster.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageFile.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageHandle.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageManager.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/DocumentLoading/Storage/WorkingStorage.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/DocumentLoading/ZCKBaseDocument.h"

namespace vg::test {

struct CraftedPackage {
  QString imageID;   // the record of the outside picture
  QByteArray elements;  // the page's elements, archived as a copy
  QByteArray pictures;  // their picture list, naming the package's picture folder
};

// Saves a package at `package` whose one picture is `outsidePicture`, referred to where
// it lies, and describes a copy of its page as read back from the package (the document
// it was read into is closed again, so only the package remains to name).
inline CraftedPackage writePackageWithOutsidePicture(const QString& package, const QString& outsidePicture) {
  CraftedPackage crafted;
  {
    Ref<ZCKDocument> writer = ZCKDocument::untitledDocument();
    Comic* comic = writer->comic();
    crafted.imageID = QStringLiteral("0A1B2C3D-0000-4000-8000-0000000000AA");
    Ref<ImageHandle> handle =
        comic->imageManager()->trackExternalImageFileWithID(*ImageFile::createWithPath(outsidePicture), crafted.imageID);
    EXPECT_TRUE(handle);
    if (!handle) return crafted;
    comic->addImageHandleToPageAtPointResizeImageToFit(handle.get(), comic->pages().front().get(), {200, 200}, false);
    EXPECT_TRUE(writer->saveToPath(package, ZCKDocumentUTIType, SaveOperationType::SaveAs));
    // Written as another program would: nothing of the writer stays open here.
    const QString storage = writer->workingStorage();
    writer->close();
    WorkingStorage::remove(storage);
  }
  auto reader = make<ZCKBaseDocument>();
  reader->setReadOnly(true);
  EXPECT_TRUE(reader->readFromPath(package, ZCKDocumentUTIType));
  if (!reader->comic()) return crafted;
  std::vector<Element*> elements;
  for (const Ref<Element>& e : reader->comic()->pages().front()->elements()) elements.push_back(e.get());
  crafted.elements = ZCKSmartCopyPaster::archiveElements(elements);
  crafted.pictures = ZCKSmartCopyPaster::pictureDirectoryForElements(*reader->comic(), elements);
  reader->close();
  return crafted;
}

}  // namespace vg::test
