// Copy and paste through pasteboards: pictures travel with the elements into another
// document, and data that is not a copy of ours inserts nothing.
#include <QDirIterator>
#include <QFile>

#include "DocumentWindowTestSupport.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentWindow/Pasteboard/ZCKSmartCopyPaster.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageManager.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/Caption.h"
#include "Platform/Foundation/PropertyList.h"

namespace vg {
namespace {

QString photoPath() { return QStringLiteral("/work/shared/photos/chelsea.png"); }

Image* addPhoto(test::OpenDocument& open, Point at) {
  Ref<ImageHandle> handle = open.comic().imageManager()->trackImageAtLocation(photoPath());
  EXPECT_TRUE(handle);
  Ref<Image> image = open.comic().addImageHandleToPageAtPointResizeImageToFit(handle.get(), open.page(), at, true);
  test::OpenDocument::endTurn();
  return image.get();
}

std::vector<QByteArray> picturesIn(const QString& folder) {
  std::vector<QByteArray> out;
  QDirIterator it(folder, QDir::Files);
  while (it.hasNext()) out.push_back(*FileManager::readFile(it.next()));
  return out;
}

TEST(CopyPaste, PicturesTravelToAnotherDocument) {
  QByteArray photoBytes = *FileManager::readFile(photoPath());
  test::TemporaryFolder folder;
  test::OpenDocument source;
  Image* image = addPhoto(source, {200, 200});
  ASSERT_NE(image, nullptr);
  source.addShape({400, 100});
  ZCKPasteboard* board = ZCKPasteboard::pasteboardWithName(QStringLiteral("test-copy"));
  source.dvc->selectAll();
  source.dvc->copySelectedElementsToPasteboard(*board);
  EXPECT_EQ(board->types(), (QStringList{ZCKElementPboardType, ZCKImagePboardType}));

  test::OpenDocument target;
  target.dvc->pasteFromPasteboard(*board);
  test::OpenDocument::endTurn();
  ASSERT_EQ(target.page()->elements().size(), 2u);
  EXPECT_EQ(target.dvc->selectedElements().size(), 2u);
  auto* pasted = dynamic_cast<Image*>(target.page()->elements().front().get());
  ASSERT_NE(pasted, nullptr);
  // An empty page: the copied places stay.
  EXPECT_EQ(pasted->center(), image->center());
  // The picture now lives in the target's working folder.
  QString pastedPath = target.comic().imageManager()->pathForID(pasted->imageHandle()->imageID());
  EXPECT_TRUE(pastedPath.startsWith(target.comic().imageManager()->workingImageDir())) << pastedPath.toStdString();

  QString saved = folder.file(QStringLiteral("Target.vignora"));
  ASSERT_TRUE(target.doc->saveToPath(saved, ZCKDocumentUTIType, SaveOperationType::SaveAs));
  std::vector<QByteArray> pictures = picturesIn(saved + QStringLiteral("/Images"));
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(pictures.front(), photoBytes);

  // Undo of the paste removes both and leaves nothing selected.
  target.perform("undo:");
  EXPECT_TRUE(target.page()->elements().empty());
  EXPECT_TRUE(target.dvc->selectionIsEmpty());
}

TEST(CopyPaste, PasteOverTheOriginalsLandsAsideAndUnlocked) {
  test::OpenDocument open;
  Shape* shape = open.addShape({200, 200}, {100, 50});
  shape->setLocked(true);
  open.dvc->selectElement(shape, false);
  ZCKPasteboard* board = ZCKPasteboard::pasteboardWithName(QStringLiteral("test-jitter"));
  open.dvc->copySelectedElementsToPasteboard(*board);  // a copy holds locked elements too
  size_t copiedFiles = picturesIn(open.comic().imageManager()->workingImageDir()).size();
  open.dvc->pasteFromPasteboard(*board);
  ASSERT_EQ(open.page()->elements().size(), 2u);
  Element* pasted = open.page()->elements().back().get();
  EXPECT_FALSE(pasted->locked());
  EXPECT_LE(std::abs(pasted->center().x - 200), 10.0 + 1e-9);
  EXPECT_LE(std::abs(pasted->center().y - 200), 5.0 + 1e-9);
  EXPECT_EQ(picturesIn(open.comic().imageManager()->workingImageDir()).size(), copiedFiles);
}

TEST(CopyPaste, CopiedPanelBringsItsClippedPictureOnce) {
  test::OpenDocument open;
  Stylesheet* styles = open.comic().stylesheet();
  auto panel = Panel::panelWithStyleSize(styles->styleWithNameType(StyleNameDefault, QStringLiteral("Panel")), {300, 200});
  panel->moveToPoint({200, 200});
  open.comic().addElementToAssembly(panel.get(), open.page());
  Image* image = addPhoto(open, {200, 200});
  image->setPanel(panel.get());
  image->setShouldClip(true);
  Shape* other = open.addShape({500, 500});
  auto copied = ZCKSmartCopyPaster::adjustArrayForCopy({image, other, panel.get()});
  ASSERT_EQ(copied.size(), 3u);
  EXPECT_EQ(copied[0], panel.get());
  EXPECT_EQ(copied[1], image);
  EXPECT_EQ(copied[2], other);
  EXPECT_EQ(ZCKSmartCopyPaster::adjustArrayForCopy({panel.get()}).size(), 2u);
}

TEST(CopyPaste, ForeignOrDamagedDataInsertsNothingAndBeeps) {
  test::OpenDocument open;
  open.addShape({100, 100});
  ZCKPasteboard* good = ZCKPasteboard::pasteboardWithName(QStringLiteral("test-good"));
  open.dvc->selectAll();
  open.dvc->copySelectedElementsToPasteboard(*good);
  QByteArray archive = good->dataForType(ZCKElementPboardType);
  ASSERT_FALSE(archive.isEmpty());

  // A comic is not an array of elements; a page is not an element a copy holds.
  test::TemporaryFolder folder;
  ASSERT_TRUE(test::writeComic(&open.comic(), folder.file(QStringLiteral("comic.xml"))));
  QByteArray comicArchive = *FileManager::readFile(folder.file(QStringLiteral("comic.xml")));
  QByteArray pageArchive = ZCKSmartCopyPaster::archiveElements({open.page()});
  struct Case {
    const char* name;
    QString type;
    QByteArray data;
  };
  const Case cases[] = {
      {"another program's type", QStringLiteral("text/html"), QByteArray("<b>hi</b>")},
      {"garbage", ZCKElementPboardType, QByteArray("\x00\x01garbage", 9)},
      {"cut short", ZCKElementPboardType, archive.left(archive.size() / 2)},
      {"empty array", ZCKElementPboardType, ZCKSmartCopyPaster::archiveElements({})},
      {"not an array", ZCKElementPboardType, comicArchive},
      {"a page", ZCKElementPboardType, pageArchive},
  };
  ZCKPasteboard* board = ZCKPasteboard::pasteboardWithName(QStringLiteral("test-bad"));
  int beeps = 0;
  open.dvc->deselectAll();
  int changes = open.doc->changeCount();
  for (const Case& c : cases) {
    board->declareTypes({c.type});
    board->setDataForType(c.data, c.type);
    open.dvc->pasteFromPasteboard(*board);
    test::OpenDocument::endTurn();
    EXPECT_EQ(open.page()->elements().size(), 1u) << c.name;
    EXPECT_EQ(open.beeps, ++beeps) << c.name;
    EXPECT_TRUE(open.dvc->selectionIsEmpty()) << c.name;
  }
  EXPECT_EQ(open.doc->changeCount(), changes);
}

TEST(CopyPaste, PictureDirectoryNamingOutsideFilesCopiesNothing) {
  test::TemporaryFolder folder;
  QString secret = folder.file(QStringLiteral("secret.png"));
  FileManager::writeFileAtomically(secret, *FileManager::readFile(photoPath()));
  test::OpenDocument open;
  auto images = makeDictionary({{QStringLiteral("0A1B2C3D-0000-4000-8000-000000000001"),
                                 Value(makeDictionary({{QStringLiteral("name"), Value(QStringLiteral("secret.png"))},
                                                       {QStringLiteral("path"), Value(secret)}}))}});
  auto directory = makeDictionary({{QStringLiteral("workingImageDir"), Value(folder.file(QStringLiteral("elsewhere")))},
                                   {QStringLiteral("images"), Value(images)}});
  QByteArray data = PropertyListSerialization::dataWithPropertyList(Value(directory), PropertyListFormat::Binary);
  Ref<Error> error;
  EXPECT_FALSE(ZCKSmartCopyPaster::importPicturesFromDirectory(open.comic(), data, &error));
  EXPECT_TRUE(error);
  EXPECT_TRUE(picturesIn(open.comic().imageManager()->workingImageDir()).empty());
  // Not a property list at all: nothing to bring.
  EXPECT_TRUE(ZCKSmartCopyPaster::importPicturesFromDirectory(open.comic(), QByteArray("junk"), &error));
}

TEST(CopyPaste, PlainTextBecomesACaptionInTheMiddle) {
  test::OpenDocument open;
  ZCKPasteboard* board = ZCKPasteboard::pasteboardWithName(QStringLiteral("test-text"));
  board->declareTypes({ZCKStringPboardType});
  board->setDataForType(QByteArray("Meanwhile..."), ZCKStringPboardType);
  open.dvc->pasteFromPasteboard(*board);
  ASSERT_EQ(open.page()->elements().size(), 1u);
  auto* caption = dynamic_cast<Caption*>(open.page()->elements().front().get());
  ASSERT_NE(caption, nullptr);
  Rect page = open.page()->frame();
  EXPECT_NEAR(caption->center().x, (page.minX() + page.maxX()) / 2, 1e-6);
  EXPECT_TRUE(caption->shouldClip());
  EXPECT_TRUE(open.dvc->elementIsSelected(caption));
}

TEST(CopyPaste, CutAndDuplicate) {
  test::OpenDocument open;
  Shape* locked = open.addShape({100, 100});
  open.addShape({300, 100});
  locked->setLocked(true);
  open.dvc->selectAll();
  ZCKPasteboard* board = ZCKPasteboard::pasteboardWithName(QStringLiteral("test-cut"));
  open.dvc->cut(*board);
  test::OpenDocument::endTurn();
  EXPECT_EQ(open.page()->elements().size(), 1u);
  EXPECT_EQ(ZCKSmartCopyPaster::unarchiveElements(board->dataForType(ZCKElementPboardType)).size(), 2u);
  open.dvc->selectElement(locked, false);
  open.perform("duplicate:");
  EXPECT_EQ(open.page()->elements().size(), 2u);
}

// A picture list whose shared references would expand to 2^41 values is refused unread:
// the paste brings nothing from it and goes on at once.
TEST(CopyPaste, PictureListThatWouldExpandWithoutEndIsRefusedUnread) {
  test::OpenDocument open;
  const std::optional<QByteArray> expanding =
      FileManager::readFile(test::sourceDir() + QStringLiteral("/Tests/Platform/Foundation/Fixtures/SharedReferences.plist"));
  ASSERT_TRUE(expanding);
  Ref<Error> error;
  ZCKSmartCopyPaster::importPicturesFromDirectory(open.comic(), *expanding, &error);
  EXPECT_TRUE(picturesIn(open.comic().imageManager()->workingImageDir()).empty());
}

}  // namespace
}  // namespace vg
