// Copy and paste through pasteboards: pictures travel with the elements into another
// document, and data that is not a copy of ours inserts nothing.
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>

#include "DocumentWindowTestSupport.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentWindow/Pasteboard/ZCKSmartCopyPaster.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageManager.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/DocumentLoading/Storage/WorkingStorage.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/DocumentLoading/ZCKBaseDocument.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/Caption.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/UI/Sound/Sound.h"

namespace vg {
namespace {

// Drives copy, cut, paste and duplicate on test documents and checks the page, the pasteboard, the
// files on disk, the beeps and the errors. Most tests open a document, put a selection or
// hand-made data on a named pasteboard, paste it into the same or another document and look at
// what arrived. Elements and the list of their pictures are separate pasteboard types, so a paste
// can add elements while the picture import fails. The import is also called directly where its
// result matters. The picture at this path has to exist, since its bytes are read without a check.
QString photoPath() { return QStringLiteral("/work/shared/photos/chelsea.png"); }

// Tracks the photo in the document's image manager first, then places an element that uses the
// handle. The returned pointer is not owning: the local reference ends here, so it is good only
// while the document keeps the element.
Image* addPhoto(test::OpenDocument& open, Point at) {
  Ref<ImageHandle> handle = open.comic().imageManager()->trackImageAtLocation(photoPath());
  EXPECT_TRUE(handle);
  Ref<Image> image = open.comic().addImageHandleToPageAtPointResizeImageToFit(handle.get(), open.page(), at, true);
  test::OpenDocument::endTurn();
  return image.get();
}

// Reads the files directly in the folder, without going into subfolders. The iterator promises no
// order, so callers compare only the count or a single picture.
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
  // Each test uses a pasteboard name of its own, so what one leaves behind cannot be pasted by
  // another.
  ZCKPasteboard* board = ZCKPasteboard::pasteboardWithName(QStringLiteral("test-copy"));
  source.dvc->selectAll();
  source.dvc->copySelectedElementsToPasteboard(*board);
  // The elements come first and the picture list second; the list is there because the selection
  // holds a photo.
  EXPECT_EQ(board->types(), (QStringList{ZCKElementPboardType, ZCKImagePboardType}));

  test::OpenDocument target;
  target.dvc->pasteFromPasteboard(*board);
  test::OpenDocument::endTurn();
  ASSERT_EQ(target.page()->elements().size(), 2u);
  EXPECT_EQ(target.dvc->selectedElements().size(), 2u);
  // The photo was added before the shape, and a paste keeps the stacking order, so it is the
  // rearmost element.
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
  // The picture is carried over byte for byte, not encoded again.
  EXPECT_EQ(pictures.front(), photoBytes);

  // Undo of the paste removes both and leaves nothing selected.
  target.perform("undo:");
  EXPECT_TRUE(target.page()->elements().empty());
  EXPECT_TRUE(target.dvc->selectionIsEmpty());
}

// Pasting into the page that still holds the original shifts the copy a little, so that it does
// not hide exactly over it, and clears the lock so that it can be moved at once.
TEST(CopyPaste, PasteOverTheOriginalsLandsAsideAndUnlocked) {
  test::OpenDocument open;
  Shape* shape = open.addShape({200, 200}, {100, 50});
  shape->setLocked(true);
  open.dvc->selectElement(shape, false);
  ZCKPasteboard* board = ZCKPasteboard::pasteboardWithName(QStringLiteral("test-jitter"));
  open.dvc->copySelectedElementsToPasteboard(*board);  // a copy holds locked elements too
  // Counted before the paste, so the last check can show that pasting into the same document adds
  // no picture file.
  size_t copiedFiles = picturesIn(open.comic().imageManager()->workingImageDir()).size();
  open.dvc->pasteFromPasteboard(*board);
  ASSERT_EQ(open.page()->elements().size(), 2u);
  // Pasted elements go in front of the existing ones, so the copy is the last in the page's order.
  Element* pasted = open.page()->elements().back().get();
  EXPECT_FALSE(pasted->locked());
  // The bounds are a tenth of the 100 by 50 shape, 10 across and 5 down, with a little room for
  // rounding.
  EXPECT_LE(std::abs(pasted->center().x - 200), 10.0 + 1e-9);
  EXPECT_LE(std::abs(pasted->center().y - 200), 5.0 + 1e-9);
  EXPECT_EQ(picturesIn(open.comic().imageManager()->workingImageDir()).size(), copiedFiles);
}

// A panel takes the picture clipped to it along when copied. If that picture is selected too, it
// must still appear once, or the paste would hold it twice.
TEST(CopyPaste, CopiedPanelBringsItsClippedPictureOnce) {
  test::OpenDocument open;
  Stylesheet* styles = open.comic().stylesheet();
  auto panel = Panel::panelWithStyleSize(styles->styleWithNameType(StyleNameDefault, QStringLiteral("Panel")), {300, 200});
  panel->moveToPoint({200, 200});
  open.comic().addElementToAssembly(panel.get(), open.page());
  Image* image = addPhoto(open, {200, 200});
  // Both settings are made here: the picture belongs to the panel and is clipped by it.
  image->setPanel(panel.get());
  image->setShouldClip(true);
  Shape* other = open.addShape({500, 500});
  // The panel is passed last and its picture first, yet the result starts with the panel, followed
  // by its picture and then the other shape. Adding the picture once for the selection and once
  // for the panel would give four entries.
  auto copied = ZCKSmartCopyPaster::adjustArrayForCopy({image, other, panel.get()});
  ASSERT_EQ(copied.size(), 3u);
  EXPECT_EQ(copied[0], panel.get());
  EXPECT_EQ(copied[1], image);
  EXPECT_EQ(copied[2], other);
  // The panel alone gives two elements, since its clipped picture comes along unasked.
  EXPECT_EQ(ZCKSmartCopyPaster::adjustArrayForCopy({panel.get()}).size(), 2u);
}

TEST(CopyPaste, ForeignOrDamagedDataInsertsNothingAndBeeps) {
  test::OpenDocument open;
  open.addShape({100, 100});
  ZCKPasteboard* good = ZCKPasteboard::pasteboardWithName(QStringLiteral("test-good"));
  open.dvc->selectAll();
  open.dvc->copySelectedElementsToPasteboard(*good);
  QByteArray archive = good->dataForType(ZCKElementPboardType);
  // The "cut short" case halves this archive, so an empty one would make that case test nothing.
  ASSERT_FALSE(archive.isEmpty());

  // A comic is not an array of elements; a page is not an element a copy holds.
  test::TemporaryFolder folder;
  ASSERT_TRUE(test::writeComic(&open.comic(), folder.file(QStringLiteral("comic.xml"))));
  QByteArray comicArchive = *FileManager::readFile(folder.file(QStringLiteral("comic.xml")));
  // This is a well-formed array of elements, so it gets past the array check and has to be refused
  // for the kind of element in it.
  QByteArray pageArchive = ZCKSmartCopyPaster::archiveElements({open.page()});
  struct Case {
    const char* name;
    QString type;
    QByteArray data;
  };
  // The garbage begins with a zero byte, so its length is given: 2 escaped bytes and 7 letters
  // make 9. Without it the array would end at the zero and be empty.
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
  // The selection is emptied first, so that an empty selection after each case shows that the
  // paste selected nothing.
  open.dvc->deselectAll();
  // Taken after the shape was added, so any difference at the end comes from a refused paste.
  int changes = open.doc->changeCount();
  for (const Case& c : cases) {
    board->declareTypes({c.type});
    board->setDataForType(c.data, c.type);
    open.dvc->pasteFromPasteboard(*board);
    test::OpenDocument::endTurn();
    EXPECT_EQ(open.page()->elements().size(), 1u) << c.name;
    // The count goes up with each case, so a paste that beeps twice fails just like one that stays
    // silent.
    EXPECT_EQ(open.beeps, ++beeps) << c.name;
    EXPECT_TRUE(open.dvc->selectionIsEmpty()) << c.name;
  }
  EXPECT_EQ(open.doc->changeCount(), changes);
}

// Every item below the folder, links and special files included, links not followed.
QStringList itemsBelow(const QString& folder) {
  QStringList out;
  // The System flag makes broken links and special files show up, and Hidden shows dot files.
  // Without the flag for following links, a link is listed as an item but never entered.
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) out << QDir(folder).relativeFilePath(it.next());
  // Sorted because the iterator promises no order and a caller compares with a fixed list.
  out.sort();
  return out;
}

// Builds a picture list by hand in the form the paste reads: the working folder, the package
// folder if one is given, and for each identifier a file name and a path. The name is the last
// part of the path, so the two agree. An identifier given twice keeps only its last entry.
QByteArray pictureList(const QString& workingFolder, const QString& packageFolder,
                       const std::vector<std::pair<QString, QString>>& idsAndPaths) {
  auto images = makeDictionary({});
  for (const auto& [imageID, path] : idsAndPaths)
    images->set(imageID, Value(makeDictionary({{QStringLiteral("name"), Value(QFileInfo(path).fileName())},
                                                {QStringLiteral("path"), Value(path)}})));
  auto directory = makeDictionary({{QStringLiteral("workingImageDir"), Value(workingFolder)}, {QStringLiteral("images"), Value(images)}});
  if (!packageFolder.isEmpty()) directory->set(QStringLiteral("packageImageDir"), Value(packageFolder));
  return PropertyListSerialization::dataWithPropertyList(Value(directory), PropertyListFormat::Binary);
}

// A picture list names its own folders: pointing at a folder of its choice (or at a
// package folder that is no document), with a picture inside it, a link out of it and an
// unusable identifier, the paste still adds the elements but copies nothing, plants no
// link, leaves no file in the document and says that the pictures could not be brought.
TEST(CopyPaste, CraftedPictureListCopiesNothingPlantsNoLinkLeavesNothing) {
  test::TemporaryFolder folder;
  // The named folder holds one real picture and a link to a second one that lies outside it, so
  // copying by path and following a link can both be noticed.
  QString named = folder.file(QStringLiteral("Chosen/Images"));
  ASSERT_TRUE(FileManager::createDirectory(named, true));
  QByteArray photo = *FileManager::readFile(photoPath());
  QString inside = named + QStringLiteral("/secret.png");
  ASSERT_TRUE(FileManager::writeFileAtomically(inside, photo));
  QString outside = folder.file(QStringLiteral("private.png"));
  ASSERT_TRUE(FileManager::writeFileAtomically(outside, photo));
  QString link = named + QStringLiteral("/link.png");
  ASSERT_EQ(::symlink(QFile::encodeName(outside).constData(), QFile::encodeName(link).constData()), 0);
  // Both identifiers are well formed, so they are not the reason for a refusal; only "../escape"
  // in the last case is.
  const QString id1 = QStringLiteral("0A1B2C3D-0000-4000-8000-000000000001");
  const QString id2 = QStringLiteral("0A1B2C3D-0000-4000-8000-000000000002");

  test::OpenDocument other;
  Shape* shape = other.addShape({100, 100});
  // The archive holds a plain shape without a picture, so the elements can be pasted whatever
  // becomes of the list.
  QByteArray archive = ZCKSmartCopyPaster::archiveElements({shape});
  struct Case {
    const char* name;
    QByteArray list;
  };
  // No list here names the folder of a document, open or saved. The last case puts the unusable
  // identifier before a good one, which must not be copied either.
  const Case cases[] = {
      {"a folder of its choice", pictureList(named, {}, {{id1, inside}, {id2, link}})},
      {"and as the package folder", pictureList(named, named, {{id1, inside}, {id2, link}})},
      {"paths outside it", pictureList(named, {}, {{id1, outside}, {id2, QStringLiteral("/etc/hostname")}})},
      {"an unusable identifier first", pictureList(named, {}, {{QStringLiteral("../escape"), inside}, {id1, inside}})},
  };
  test::OpenDocument open;
  int errors = 0;
  // Counts the errors the paste presents, so the test can tell one message for each paste from
  // none or several.
  open.dvc->setErrorPresenter([&](Error*) { ++errors; });
  QString working = open.comic().imageManager()->workingImageDir();
  ZCKPasteboard* board = ZCKPasteboard::pasteboardWithName(QStringLiteral("test-crafted"));
  size_t pasted = 0;
  for (const Case& c : cases) {
    board->declareTypes({ZCKElementPboardType, ZCKImagePboardType});
    board->setDataForType(archive, ZCKElementPboardType);
    board->setDataForType(c.list, ZCKImagePboardType);
    open.dvc->pasteFromPasteboard(*board);
    test::OpenDocument::endTurn();
    // This line also moves the count on, and the next one relies on it: after the second case
    // there are two elements and two errors.
    EXPECT_EQ(open.page()->elements().size(), ++pasted) << c.name;
    EXPECT_EQ(errors, int(pasted)) << c.name;
    // Hidden files and links are listed too, so a leftover temporary file would show here as well.
    EXPECT_EQ(itemsBelow(working), QStringList()) << c.name;
  }
  EXPECT_TRUE(open.comic().imageManager()->imageIDs().empty());
  // The folder the lists point at is left as it was: its files are neither moved nor removed.
  EXPECT_EQ(itemsBelow(named), (QStringList{QStringLiteral("link.png"), QStringLiteral("secret.png")}));
  // Not a property list at all: nothing to bring.
  Ref<Error> error;
  // Unreadable data counts as having no pictures, so the import succeeds, unlike the lists above,
  // which name pictures that cannot be brought.
  EXPECT_TRUE(ZCKSmartCopyPaster::importImagesFromDirectory(open.comic(), QByteArray("junk"), &error));
}

// After the source document has closed, its pictures come from its working folder, kept
// until the program quits, or, once that has gone, from the package the list names, read
// as a document: the files of its own records, whatever names the list gives. Without
// either, nothing is copied and the paste says so.
TEST(CopyPaste, PicturesOfAClosedDocumentComeFromItsPackage) {
  test::TemporaryFolder folder;
  QString package = folder.file(QStringLiteral("Source.vignora"));
  QString imageID;
  {
    test::OpenDocument source;
    Image* image = addPhoto(source, {200, 200});
    ASSERT_NE(image, nullptr);
    // Taken out as a string before the block ends, because the image goes with its document.
    imageID = image->imageHandle()->imageID();
    ASSERT_TRUE(source.doc->saveToPath(package, ZCKDocumentUTIType, SaveOperationType::SaveTo));
  }
  QByteArray list;
  QString closedWorking;
  {
    // The package is opened again because a picture list names a package folder only when its
    // document was read from one.
    auto reopened = make<ZCKBaseDocument>();
    ASSERT_TRUE(reopened->readFromPath(package, ZCKDocumentUTIType));
    ImageManager* images = reopened->comic()->imageManager();
    ASSERT_EQ(images->packagedImageDir(), package + QStringLiteral("/Images"));
    std::vector<Element*> elements;
    for (const Ref<Element>& e : reopened->comic()->pages().front()->elements()) elements.push_back(e.get());
    list = ZCKSmartCopyPaster::pictureDirectoryForElements(*reopened->comic(), elements);
    // Noted before close(), while the manager can still be asked.
    closedWorking = images->workingImageDir();
    reopened->close();
  }
  // Gone as at the next start.
  WorkingStorage::remove(QFileInfo(closedWorking).path());
  ASSERT_FALSE(FileManager::fileExists(closedWorking));
  QByteArray photo = *FileManager::readFile(photoPath());

  test::OpenDocument target;
  Ref<Error> error;
  ASSERT_TRUE(ZCKSmartCopyPaster::importImagesFromDirectory(target.comic(), list, &error));
  ImageManager* images = target.comic().imageManager();
  // The picture keeps its identifier across documents, so pasted elements that refer to it find
  // this record.
  Ref<ImageFile> record = images->documentImageFileForID(imageID);
  ASSERT_TRUE(record);
  EXPECT_TRUE(record->inPackage());
  EXPECT_EQ(*FileManager::readFile(images->imagePathForID(imageID)), photo);
  EXPECT_EQ(itemsBelow(images->workingImageDir()).size(), 1u);

  // The list's own names and paths count for nothing, and without the package no file comes.
  test::OpenDocument other;
  // The list gives the path of a real, readable photo but no package. It has to be refused all the
  // same, because a path in the list is not a source.
  QByteArray noPackage = pictureList(closedWorking, {}, {{imageID, photoPath()}});
  EXPECT_FALSE(ZCKSmartCopyPaster::importImagesFromDirectory(other.comic(), noPackage, &error));
  EXPECT_TRUE(error);
  EXPECT_TRUE(itemsBelow(other.comic().imageManager()->workingImageDir()).isEmpty());
}

// A picture copied from a document that then closes without being saved pastes into
// another: the closed document's working folder stays until the program quits.
TEST(CopyPaste, APictureCopiedFromADocumentClosedUnsavedStillPastes) {
  ZCKPasteboard* board = ZCKPasteboard::pasteboardWithName(QStringLiteral("test-closed"));
  QString closedFolder;
  {
    test::OpenDocument source;
    ASSERT_NE(addPhoto(source, {200, 200}), nullptr);
    source.dvc->selectAll();
    source.dvc->copySelectedElementsToPasteboard(*board);
    // The folder's path is kept as a string, since the document is gone when the block ends.
    closedFolder = source.doc->workingStorage();
  }  // closed, never saved
  EXPECT_TRUE(FileManager::fileExists(closedFolder));
  test::OpenDocument target;
  target.dvc->pasteFromPasteboard(*board);
  test::OpenDocument::endTurn();
  ASSERT_EQ(target.page()->elements().size(), 1u);
  auto* pasted = dynamic_cast<Image*>(target.page()->elements().front().get());
  ASSERT_TRUE(pasted && pasted->imageHandle());
  ImageManager* images = target.comic().imageManager();
  const QString path = images->pathForID(pasted->imageHandle()->imageID());
  // The target has a copy of its own, so it no longer needs the closed document's folder, which is
  // removed further down.
  EXPECT_TRUE(path.startsWith(images->workingImageDir())) << path.toStdString();
  const QByteArray photo = *FileManager::readFile(photoPath());
  // A failed read becomes an empty array, so the comparison fails instead of the test reading an
  // empty optional.
  EXPECT_EQ(FileManager::readFile(path).value_or(QByteArray()), photo);
  // Saved, the picture is in the file.
  test::TemporaryFolder folder;
  const QString saved = folder.file(QStringLiteral("Target.vignora"));
  ASSERT_TRUE(target.doc->saveToPath(saved, ZCKDocumentUTIType, SaveOperationType::SaveAs));
  EXPECT_EQ(picturesIn(saved + QStringLiteral("/Images")), std::vector<QByteArray>{photo});
  // The folder goes when the program quits, as at the next start.
  WorkingStorage::remove(closedFolder);
  EXPECT_FALSE(FileManager::fileExists(closedFolder));
}

// Remembers the sounds the window would play.
class SoundRecordingController : public ZCKBaseDocumentViewController {
 public:
  QStringList sounds;
  // The base class is not called, so nothing is heard during the test.
  void playSound(const QString& name) override { sounds << name; }
};

TEST(CopyPaste, PlainTextBecomesACaptionInTheMiddle) {
  test::OpenDocument open;
  // The recorder takes the place of the window's own controller. It gets the document before it is
  // put in, so the paste below already has a page to work on.
  auto recorder = make<SoundRecordingController>();
  recorder->setDocument(open.doc.get());
  open.dvc = recorder;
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
  // Exactly one sound is expected for the paste; the next check makes sure that its name belongs
  // to a real sound.
  EXPECT_EQ(recorder->sounds, QStringList{QStringLiteral("r new text")});
  EXPECT_TRUE(Sound::soundNamed(QStringLiteral("r new text")));
}

// A paste adds at most so many elements and so much text; past that it beeps, says why
// and adds nothing. One element named twice is no copy of ours.
TEST(CopyPaste, OversizedPastesAreRefusedWithABeepAndAMessage) {
  test::OpenDocument other;
  Stylesheet* styles = other.comic().stylesheet();
  StyleDef* captionStyle = styles->styleWithNameType(StyleNameDefault, QStringLiteral("Caption"));
  std::vector<Ref<Shape>> shapes;
  std::vector<Element*> many;
  // The loop runs up to and including the maximum, which makes one shape too many. The references
  // keep the shapes alive, since the second vector holds plain pointers.
  for (size_t i = 0; i <= ZCKSmartCopyPaster::MaximumPastedElements; ++i) {
    shapes.push_back(test::makeShape({double(i % 500), double(i / 500)}, {4, 4}));
    many.push_back(shapes.back().get());
  }
  // Each caption is below the limit and only their sum is over it, so this checks that text is
  // added up across elements. With a limit of 10 they would hold 6 and 5 characters, 11 together.
  Ref<Caption> huge = Caption::captionWithStyleAndText(
      captionStyle, QString(qsizetype(ZCKSmartCopyPaster::MaximumPastedCharacters / 2 + 1), u'x'));
  Ref<Caption> half = Caption::captionWithStyleAndText(
      captionStyle, QString(qsizetype(ZCKSmartCopyPaster::MaximumPastedCharacters / 2), u'y'));
  struct Case {
    const char* name;
    QString type;
    QByteArray data;
    bool message;
  };
  // The caption named twice holds exactly the allowed text for an even limit, so it is refused for
  // the repetition and not for its size. That refusal only beeps, without a message.
  const Case cases[] = {
      {"one element too many", ZCKElementPboardType, ZCKSmartCopyPaster::archiveElements(many), true},
      {"one character too many", ZCKElementPboardType, ZCKSmartCopyPaster::archiveElements({huge.get(), half.get()}), true},
      {"one caption twice", ZCKElementPboardType, ZCKSmartCopyPaster::archiveElements({half.get(), half.get()}), false},
      {"plain text too long", ZCKStringPboardType,
       QByteArray(qsizetype(ZCKSmartCopyPaster::MaximumPastedCharacters) + 1, 'z'), true},
  };
  test::OpenDocument open;
  int errors = 0;
  QString said;
  open.dvc->setErrorPresenter([&](Error* error) {
    ++errors;
    said = error->localizedDescription();
  });
  ZCKPasteboard* board = ZCKPasteboard::pasteboardWithName(QStringLiteral("test-oversized"));
  int beeps = 0, messages = 0;
  for (const Case& c : cases) {
    // Makes sure that the archive was written, so that a refusal comes from the limits and not
    // from empty data.
    ASSERT_FALSE(c.data.isEmpty()) << c.name;
    board->declareTypes({c.type});
    board->setDataForType(c.data, c.type);
    open.dvc->pasteFromPasteboard(*board);
    test::OpenDocument::endTurn();
    EXPECT_TRUE(open.page()->elements().empty()) << c.name;
    EXPECT_EQ(open.beeps, ++beeps) << c.name;
    if (c.message) ++messages;
    EXPECT_EQ(errors, messages) << c.name;
  }
  // The last message comes from the plain text case, so the number in it is the text limit.
  EXPECT_TRUE(said.contains(QString::number(ZCKSmartCopyPaster::MaximumPastedCharacters))) << said.toStdString();
  EXPECT_FALSE(open.doc->isDocumentEdited());

  // Up to the limits, pastes go in.
  many.pop_back();
  board->declareTypes({ZCKElementPboardType});
  board->setDataForType(ZCKSmartCopyPaster::archiveElements({half.get()}), ZCKElementPboardType);
  open.dvc->pasteFromPasteboard(*board);
  EXPECT_EQ(open.page()->elements().size(), 1u);
  // The size check is asked directly here, which tests the limit without pasting that many
  // elements into a page.
  EXPECT_EQ(ZCKSmartCopyPaster::errorForOversizedPaste(ZCKSmartCopyPaster::unarchiveElements(ZCKSmartCopyPaster::archiveElements(many))),
            nullptr);
}

// Cutting copies the whole selection but deletes only what is unlocked: both shapes reach the
// pasteboard and the locked one stays on the page.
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
  // A lock does not stop duplicating, since that leaves the original as it is.
  open.perform("duplicate:");
  EXPECT_EQ(open.page()->elements().size(), 2u);
}

// A picture list whose shared references would expand to 2^41 values is refused unread:
// the paste brings nothing from it and goes on at once.
TEST(CopyPaste, PictureListThatWouldExpandWithoutEndIsRefusedUnread) {
  test::OpenDocument open;
  const std::optional<QByteArray> expanding =
      FileManager::readFile(test::sourceDir() + QStringLiteral("/Tests/Platform/Foundation/Fixtures/SharedReferences.plist"));
  // A missing fixture has to fail here; otherwise the test would pass without importing anything.
  ASSERT_TRUE(expanding);
  Ref<Error> error;
  // The result is not looked at: what counts is that the call returns and leaves no picture
  // behind.
  ZCKSmartCopyPaster::importImagesFromDirectory(open.comic(), *expanding, &error);
  EXPECT_TRUE(picturesIn(open.comic().imageManager()->workingImageDir()).empty());
}

}  // namespace
}  // namespace vg
