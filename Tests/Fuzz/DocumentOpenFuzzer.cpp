// Opens arbitrary bytes as a document, in a scratch folder with sentinels outside it:
// once as an archive file, and once, when the bytes unpack, as the package folder they
// unpack to. Every picture is loaded, unused ones discarded, and the document closed.
// Anything changed outside the document and its working folders is a crash.
// An empty corpus folder (the first folder argument) is seeded with documents made here.
#include <QByteArray>
#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageManager.h"
#include "Dozoruzidov/ZVDarevEro/Model/ModelClasses.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/DocumentLoading/Storage/WorkingStorage.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/DocumentLoading/ZCKBaseDocument.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVFoundation/ZVTarchive.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImageRep.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/ImageIO/ImageSource.h"
#include "Platform/Text/AttributedString.h"
#include "../Support/ArchiveWriting.h"
#include "GuiFuzzSupport.h"

namespace vg {
namespace {

struct Scratch {
  QString root = QDir::tempPath() + QStringLiteral("/vg-fuzz-document-%1").arg(QCoreApplication::applicationPid());
  QString outside = root + QStringLiteral("/outside");
  QString work = root + QStringLiteral("/work");
  QString storage = root + QStringLiteral("/storage");
  QByteArray expected;
  Scratch() {
    FileManager::removeItem(root);
    QDir().mkpath(outside + QStringLiteral("/sentinel-folder"));
    QDir().mkpath(work);
    QDir().mkpath(storage);
    FileManager::writeFileAtomically(outside + QStringLiteral("/sentinel.txt"), "sentinel");
    FileManager::writeFileAtomically(outside + QStringLiteral("/sentinel-folder/inner.txt"), "inner");
    FileManager::writeFileAtomically(outside + QStringLiteral("/red.png"), "not a picture");
    expected = state(outside);
    WorkingStorage::setTemporaryFolder(storage);
  }
  ~Scratch() { FileManager::removeItem(root); }
  // The items below the folder, links not followed, with the bytes of files.
  static QByteArray state(const QString& folder) {
    QByteArray out;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    QStringList items;
    while (it.hasNext()) items << it.next();
    items.sort();
    for (const QString& item : items) {
      out += item.toUtf8() + '\n';
      QFileInfo info(item);
      if (info.isFile() && !info.isSymLink()) out += FileManager::readFile(item).value_or("?") + '\n';
    }
    return out;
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

void openAndClose(const QString& path, const QString& type) {
  auto doc = make<ZCKBaseDocument>();
  if (doc->readFromPath(path, type) && doc->comic()) {
    ImageManager* images = doc->comic()->imageManager();
    if (images) {
      for (const QString& id : images->imageIDs()) images->imageForID(id);
      images->discardUnusedImagesAndDelete(true, {});
    }
  }
  doc->close();
  ZVImageRep::clearImageRepCache();
}

void check() {
  Scratch& s = scratch();
  if (Scratch::state(s.outside) != s.expected) std::abort();
  const QStringList atRoot = QDir(s.root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  if (atRoot != QStringList({QStringLiteral("outside"), QStringLiteral("storage"), QStringLiteral("work")})) std::abort();
  // A closed document's working folder stays until the program quits: quitting leaves
  // no folder behind.
  WorkingStorage::removeAll();
  if (!QDir(s.storage).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).isEmpty()) std::abort();
}

QByteArray pngBytes() {
  QImage image(8, 6, QImage::Format_RGB32);
  image.fill(qRgb(200, 40, 40));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// Seeds: one small document with a page, a picture and a script, saved as an archive,
// packed by the archiver from its package, and as a tar after the legacy header.
void writeSeeds(const QString& corpus) {
  Scratch& s = scratch();
  const QString picture = s.work + QStringLiteral("/red.png");
  FileManager::writeFileAtomically(picture, pngBytes());
  auto doc = make<ZCKBaseDocument>();
  registerModelClasses();
  Ref<Comic> comic = Comic::create();
  doc->setComic(comic);
  Ref<Page> page = comic->newPage();
  comic->addPage(page.get());
  if (Ref<ImageHandle> handle = comic->imageManager()->trackImageAtLocation(picture))
    comic->addImageHandleToPageAtPointResizeImageToFit(handle.get(), page.get(), {100, 100}, false);
  doc->script()->setText(AttributedString::withString(QStringLiteral("PAGE ONE\nPANEL 1")).get());
  const QString archive = s.work + QStringLiteral("/seed.vignora"), package = s.work + QStringLiteral("/seed-package");
  doc->saveToPath(archive, ZCKArchiveUTIType, SaveOperationType::SaveTo, nullptr);
  doc->saveToPath(package, ZCKDocumentUTIType, SaveOperationType::SaveTo, nullptr);
  doc->close();
  QByteArray packed;
  if (ZVTarchive::archivePathToPathProgressDelegateProgressSelector(package, s.work + QStringLiteral("/packed.zip"), {}))
    packed = FileManager::readFile(s.work + QStringLiteral("/packed.zip")).value_or(QByteArray());
  // A tar-form copy too: its entries are not compressed, so mutations reach the readers.
  std::vector<test::ArchiveItem> items;
  QDirIterator it(package, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const std::string name = QDir(package).relativeFilePath(path).toStdString();
    if (QFileInfo(path).isDir()) items.push_back(test::folderItem(name));
    else items.push_back(test::fileItem(name, FileManager::readFile(path).value_or(QByteArray()).toStdString()));
  }
  const QString tar = s.work + QStringLiteral("/seed.tar");
  if (test::writeArchive(tar, items))
    FileManager::writeFileAtomically(corpus + QStringLiteral("/seed-tar"),
                                     QByteArray("fXgV0011") + FileManager::readFile(tar).value_or(QByteArray()));
  const QByteArray saved = FileManager::readFile(archive).value_or(QByteArray());
  FileManager::writeFileAtomically(corpus + QStringLiteral("/seed-archive"), saved);
  FileManager::writeFileAtomically(corpus + QStringLiteral("/seed-packed"), packed);
  FileManager::writeFileAtomically(corpus + QStringLiteral("/seed-legacy"), QByteArray("fXgV0011") + saved);
  for (const QString& item : QDir(s.work).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
    FileManager::removeItem(s.work + u'/' + item);
  WorkingStorage::removeAll();
}

}  // namespace
}  // namespace vg

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // Small limits, so that one input cannot take the fuzzer's memory.
  vg::ImageSource::setAllocationLimitMB(64);
  vg::ZVImageRep::setImageCacheByteBudget(size_t(128) << 20);
  vg::ZVLogSetThreshold(vg::ZVLogLevelFatal + 1);
  vg::fuzz::startGuiFuzzer(argc, argv, [](const QString& corpus) {
    vg::scratch();
    vg::writeSeeds(corpus);
  });
  vg::scratch();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vg;
  Scratch& s = scratch();
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  const QString archive = s.work + QStringLiteral("/input.vignora");
  const QString package = s.work + QStringLiteral("/package");
  FileManager::writeFileAtomically(archive, bytes);
  openAndClose(archive, ZCKArchiveUTIType);
  check();
  QDir().mkpath(package);
  if (ZVTarchive::unarchivePathToPathProgressDelegate(archive, package, nullptr)) {
    openAndClose(package, ZCKDocumentUTIType);
    check();
  }
  FileManager::removeItem(package);
  FileManager::removeItem(archive);
  return 0;
}
