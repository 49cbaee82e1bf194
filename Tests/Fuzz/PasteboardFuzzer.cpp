// Pastes arbitrary pasteboard data into an open document through the Edit command: an
// element archive, then (after a line "#pictures#") a picture list, beside another open
// document whose pictures a list may name; then (after a line "#files#") a file list,
// pasted on its own as a stranger's clipboard would hold it. In the lists, "@SOURCE@"
// stands for that document's working picture folder and "@OUTSIDE@" for a folder of
// sentinels, a picture, a link out of it, a pipe and a link to a device named as
// pictures, and a package whose index records that picture outside itself. The paste is
// undone and the document closed.
// Anything changed outside, a link or a file in the document other than the source's
// picture (a pasted file list may add copies of pictures), a record of a picture outside
// the document, or a working folder left behind is a crash; a pipe or device read
// shows as a hang.
// An empty corpus folder (the first folder argument) is seeded with copies made here.
#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <cstdint>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Document/ZCKDocument.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Pasteboard/ZCKPasteboard.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Pasteboard/ZCKSmartCopyPaster.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Selection/ZCKBaseDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Shape.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageFile.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageManager.h"
#include "Dozoruzidov/ZVDarevEro/Model/ModelClasses.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/Caption.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/DocumentLoading/Storage/WorkingStorage.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/DocumentLoading/ZCKBaseDocument.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImageRep.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/ImageIO/ImageSource.h"
#include "Platform/UI/Pasteboard/PasteboardTypes.h"
#include "GuiFuzzSupport.h"

namespace vg {
namespace {

const QByteArray Separator = "\n#pictures#\n";
const QByteArray FilesSeparator = "\n#files#\n";
// The picture record of the crafted package, outside it.
const QString CraftedImageID = QStringLiteral("0A1B2C3D-0000-4000-8000-0000000000AA");

QByteArray pngBytes(QRgb colour) {
  QImage image(8, 6, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// The items below the folder, links not followed, with the bytes of files.
QByteArray state(const QString& folder) {
  QByteArray out;
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  QStringList items;
  while (it.hasNext()) items << it.next();
  items.sort();
  for (const QString& item : items) {
    out += item.toUtf8() + '\n';
    QFileInfo info(item);
    if (info.isSymLink()) out += info.symLinkTarget().toUtf8() + '\n';
    else if (info.isFile()) out += FileManager::readFile(item).value_or("?") + '\n';
  }
  return out;
}

struct Scratch {
  QString root = QDir::tempPath() + QStringLiteral("/vg-fuzz-pasteboard-%1").arg(QCoreApplication::applicationPid());
  QString outside = root + QStringLiteral("/outside");
  QString storage = root + QStringLiteral("/storage");
  QByteArray expected;
  QByteArray sourcePicture = pngBytes(qRgb(40, 200, 40));
  Ref<ZCKDocument> source;
  QString sourceStorage;

  Scratch() {
    FileManager::removeItem(root);
    QDir().mkpath(outside + QStringLiteral("/Images"));
    QDir().mkpath(storage);
    FileManager::writeFileAtomically(outside + QStringLiteral("/sentinel.txt"), "sentinel");
    FileManager::writeFileAtomically(outside + QStringLiteral("/Images/secret.png"), pngBytes(qRgb(200, 40, 40)));
    ::symlink("../sentinel.txt", QFile::encodeName(outside + QStringLiteral("/Images/link.png")).constData());
    ::mkfifo(QFile::encodeName(outside + QStringLiteral("/fifo.png")).constData(), 0600);
    ::symlink("/dev/zero", QFile::encodeName(outside + QStringLiteral("/zero.png")).constData());
    WorkingStorage::setTemporaryFolder(storage);
    registerModelClasses();
    writeCraftedPackage();
    expected = state(outside);
    // The other open document: one picture of its own.
    source = ZCKDocument::untitledDocument();
    const QString picture = root + QStringLiteral("/green.png");
    FileManager::writeFileAtomically(picture, sourcePicture);
    Comic* comic = source->comic();
    if (Ref<ImageHandle> handle = comic->imageManager()->trackImageAtLocation(picture))
      comic->addImageHandleToPageAtPointResizeImageToFit(handle.get(), comic->pages().front().get(), {100, 100}, false);
    FileManager::removeItem(picture);
    sourceStorage = storage + u'/' + QDir(storage).entryList(QDir::Dirs | QDir::NoDotAndDotDot).value(0);
  }
  QString sourceFolder() const { return source->comic()->imageManager()->workingImageDir(); }

  // A package that records the outside picture where it lies.
  void writeCraftedPackage() {
    Ref<ZCKDocument> writer = ZCKDocument::untitledDocument();
    Comic* comic = writer->comic();
    Ref<ImageFile> record = ImageFile::createWithPath(outside + QStringLiteral("/Images/secret.png"));
    if (Ref<ImageHandle> handle = comic->imageManager()->trackExternalImageFileWithID(*record, CraftedImageID))
      comic->addImageHandleToPageAtPointResizeImageToFit(handle.get(), comic->pages().front().get(), {100, 100}, false);
    writer->saveToPath(outside + QStringLiteral("/Crafted.vignora"), ZCKDocumentUTIType, SaveOperationType::SaveAs);
    // Written as another program would: nothing of the writer stays open here.
    const QString storage = writer->workingStorage();
    writer->close();
    WorkingStorage::remove(storage);
  }
};

// Made once and removed when the fuzzer exits (the libraries it uses outlive statics).
Scratch& scratch() {
  static Scratch* instance = [] {
    auto* made = new Scratch;
    std::atexit([] { FileManager::removeItem(scratch().root); });
    return made;
  }();
  return *instance;
}

// After a paste of elements: the document holds regular files only, each a copy of the
// source's picture (after a file list, any regular files), and records no picture
// outside itself.
void check(ImageManager& manager, bool filesPasted) {
  Scratch& s = scratch();
  if (state(s.outside) != s.expected) std::abort();
  QDirIterator it(manager.workingImageDir(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFileInfo info(it.next());
    if (info.isSymLink() || !info.isFile()) std::abort();
    if (!filesPasted && FileManager::readFile(info.filePath()) != s.sourcePicture) std::abort();
  }
  for (const QString& imageID : manager.imageIDs())
    if (Ref<ImageFile> record = manager.documentImageFileForID(imageID); record && !record->inPackage()) std::abort();
}

void paste(const QByteArray& elements, const QByteArray& pictures, const QByteArray& files) {
  Scratch& s = scratch();
  Ref<ZCKDocument> target = ZCKDocument::untitledDocument();
  auto dvc = make<ZCKBaseDocumentViewController>();
  dvc->setDocument(target.get());
  dvc->setBeepHandler([] {});
  dvc->setErrorPresenter([](Error*) {});
  ZCKPasteboard* board = ZCKPasteboard::pasteboardWithName(QStringLiteral("fuzz"));
  QStringList types{ZCKElementPboardType};
  if (!pictures.isEmpty()) types << ZCKImagePboardType;
  board->declareTypes(types);
  board->setDataForType(elements, ZCKElementPboardType);
  if (!pictures.isEmpty()) board->setDataForType(pictures, ZCKImagePboardType);
  ImageManager& manager = *target->comic()->imageManager();
  dvc->pasteFromPasteboard(*board);
  RunLoop::runFor(0);
  check(manager, false);
  if (!files.isEmpty()) {
    board->declareTypes({PasteboardTypeFileURL});
    board->setDataForType(files, PasteboardTypeFileURL);
    dvc->pasteFromPasteboard(*board);
    RunLoop::runFor(0);
    check(manager, true);
  }
  dvc->performAction(QStringLiteral("undo:"));
  RunLoop::runFor(0);
  dvc->setDocument(nullptr);
  const QString targetStorage = target->workingStorage();
  target->close();
  // A closed document's working folder stays until the program quits; then it goes.
  WorkingStorage::remove(targetStorage);
  ZVImageRep::clearImageRepCache();
  // Only the source document's working storage remains.
  if (QDir(s.storage).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System) !=
      QStringList{QFileInfo(s.sourceStorage).fileName()})
    std::abort();
}

QByteArray withPlaceholders(QByteArray list) {
  Scratch& s = scratch();
  return list.replace(s.sourceFolder().toUtf8(), "@SOURCE@").replace(s.outside.toUtf8(), "@OUTSIDE@");
}

// Seeds: a copy of the source's picture, a caption and a shape with its real list; the
// same elements with lists naming the outside folder, its picture and its link; an
// archive alone.
void writeSeeds(const QString& corpus) {
  Scratch& s = scratch();
  Comic* comic = s.source->comic();
  Stylesheet* styles = comic->stylesheet();
  Page* page = comic->pages().front().get();
  Ref<Caption> caption = Caption::captionWithStyleAndText(styles->styleWithNameType(StyleNameDefault, QStringLiteral("Caption")),
                                                          QStringLiteral("Meanwhile..."));
  std::vector<Element*> elements;
  for (const Ref<Element>& e : page->elements()) elements.push_back(e.get());
  if (caption) elements.push_back(caption.get());
  const QByteArray archive = ZCKSmartCopyPaster::archiveElements(elements);
  const Value list = PropertyListSerialization::propertyListWithData(ZCKSmartCopyPaster::pictureDirectoryForElements(*comic, elements));
  const QByteArray real = withPlaceholders(PropertyListSerialization::dataWithPropertyList(list, PropertyListFormat::XML));
  QString imageID = comic->imageManager()->imageIDs().empty() ? QStringLiteral("0A1B2C3D") : comic->imageManager()->imageIDs().front();
  auto crafted = [&](const QString& folder, const QString& package, const QString& name) {
    auto images = makeDictionary({{imageID, Value(makeDictionary({{QStringLiteral("name"), Value(name)},
                                                                  {QStringLiteral("path"), Value(folder + u'/' + name)}}))}});
    auto directory = makeDictionary({{QStringLiteral("workingImageDir"), Value(folder)}, {QStringLiteral("images"), Value(images)}});
    if (!package.isEmpty()) directory->set(QStringLiteral("packageImageDir"), Value(package));
    return withPlaceholders(PropertyListSerialization::dataWithPropertyList(Value(directory), PropertyListFormat::XML));
  };
  const QString images = s.outside + QStringLiteral("/Images");
  FileManager::writeFileAtomically(corpus + QStringLiteral("/seed-copy"), archive + Separator + real);
  FileManager::writeFileAtomically(corpus + QStringLiteral("/seed-outside"), archive + Separator + crafted(images, {}, QStringLiteral("secret.png")));
  FileManager::writeFileAtomically(corpus + QStringLiteral("/seed-link"), archive + Separator + crafted(images, images, QStringLiteral("link.png")));
  FileManager::writeFileAtomically(corpus + QStringLiteral("/seed-source-name"),
                                   archive + Separator + crafted(s.sourceFolder(), {}, QStringLiteral("../../outside/Images/secret.png")));
  FileManager::writeFileAtomically(corpus + QStringLiteral("/seed-archive"), archive);
  // The crafted package's page, copied as another program would describe it.
  auto reader = make<ZCKBaseDocument>();
  reader->setReadOnly(true);
  if (reader->readFromPath(s.outside + QStringLiteral("/Crafted.vignora"), ZCKDocumentUTIType)) {
    std::vector<Element*> packaged;
    for (const Ref<Element>& e : reader->comic()->pages().front()->elements()) packaged.push_back(e.get());
    const Value packagedList =
        PropertyListSerialization::propertyListWithData(ZCKSmartCopyPaster::pictureDirectoryForElements(*reader->comic(), packaged));
    FileManager::writeFileAtomically(corpus + QStringLiteral("/seed-crafted-package"),
                                     ZCKSmartCopyPaster::archiveElements(packaged) + Separator +
                                         withPlaceholders(PropertyListSerialization::dataWithPropertyList(packagedList, PropertyListFormat::XML)));
  }
  reader->close();
  // File lists: a device, a link to one and a pipe named as pictures; a picture, a link
  // out, a file of another host.
  const char* lists[] = {
      "file:///dev/zero\r\n",
      "file://@OUTSIDE@/zero.png\r\n",
      "file://@OUTSIDE@/fifo.png\r\nfile://@OUTSIDE@/Images/secret.png\r\n",
      "# a comment\r\nfile://@OUTSIDE@/Images/secret.png\r\n",
      "file://@OUTSIDE@/Images/link.png\r\n",
      "file://elsewhere@OUTSIDE@/Images/secret.png\r\n",
  };
  int n = 0;
  for (const char* list : lists)
    FileManager::writeFileAtomically(corpus + QStringLiteral("/seed-files-%1").arg(++n), archive + FilesSeparator + list);
}

}  // namespace
}  // namespace vg

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  vg::ImageSource::setAllocationLimitMB(64);
  vg::ZVImageRep::setImageCacheByteBudget(size_t(128) << 20);
  vg::ZVLogSetThreshold(vg::ZVLogLevelFatal + 1);
  vg::fuzz::startGuiFuzzer(argc, argv, [](const QString& corpus) { vg::writeSeeds(corpus); });
  vg::scratch();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vg;
  Scratch& s = scratch();
  const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
  const qsizetype filesAt = input.indexOf(FilesSeparator);
  const QByteArray bytes = filesAt < 0 ? input : input.left(filesAt);
  const qsizetype split = bytes.indexOf(Separator);
  const QByteArray elements = split < 0 ? bytes : bytes.left(split);
  QByteArray pictures = split < 0 ? QByteArray() : bytes.mid(split + Separator.size());
  pictures.replace("@SOURCE@", s.sourceFolder().toUtf8()).replace("@OUTSIDE@", s.outside.toUtf8());
  QByteArray files = filesAt < 0 ? QByteArray() : bytes.mid(filesAt + FilesSeparator.size());
  files.replace("@SOURCE@", s.sourceFolder().toUtf8()).replace("@OUTSIDE@", s.outside.toUtf8());
  paste(elements, pictures, files);
  return 0;
}
