// Documents from strangers: links, hard links, pipes and devices inside a package folder
// or an archive never let opening read, delete or write anything outside the document
// and its working folder, and never make it wait or read without end.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QDirIterator>
#include <QImage>
#include <gtest/gtest.h>

#include "../../Model/ComicTestSupport.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageManager.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/DocumentLoading/ZCKBaseDocument.h"
#include "Dozoruzidov/ZVFoundation/ZVTarchiveSupport.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Platform/Foundation/FileManager.h"
#include "Support/ArchiveWriting.h"
#include "Support/ImageFixtures.h"
#include "Support/PipeWatch.h"

namespace vg {
namespace {

QByteArray pngBytes(QRgb colour) {
  QImage image(24, 16, QImage::Format_RGB32);
  image.fill(colour);
  return test::encodeQImage(image, "png");
}

// Every item below the folder (links not followed) with a file's bytes, by relative path.
QMap<QString, QByteArray> snapshot(const QString& folder) {
  QMap<QString, QByteArray> out;
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QString path = it.next();
    QFileInfo info(path);
    out.insert(QDir(folder).relativeFilePath(path),
               info.isFile() && !info.isSymLink() ? FileManager::readFile(path).value_or("?") : QByteArray("<item>"));
  }
  return out;
}

// A saved document with a picture that its page shows, the picture's original beside it,
// and a folder outside with a sentinel file and a sentinel folder.
class HostileDocument : public ::testing::Test {
 protected:
  void SetUp() override {
    original = folder.file(QStringLiteral("red.png"));
    ASSERT_TRUE(FileManager::writeFileAtomically(original, red));
    auto doc = make<ZCKBaseDocument>();
    auto comic = test::newLetterComic();
    doc->setComic(comic);
    Ref<Page> page = comic->newPage();
    comic->addPage(page.get());
    Ref<ImageHandle> handle = comic->imageManager()->trackImageAtLocation(original);
    ASSERT_TRUE(handle);
    comic->addImageHandleToPageAtPointResizeImageToFit(handle.get(), page.get(), {200, 200}, false);
    doc->script()->setText(AttributedString::withString(QStringLiteral("PAGE ONE")).get());
    package = folder.file(QStringLiteral("Story.vignora"));
    ASSERT_TRUE(doc->saveToPath(package, ZCKDocumentUTIType, SaveOperationType::SaveTo, nullptr));
    doc->close();
    ASSERT_TRUE(FileManager::fileExists(package + QStringLiteral("/Images/red.png")));

    outside = folder.file(QStringLiteral("outside"));
    ASSERT_TRUE(FileManager::createDirectory(outside + QStringLiteral("/sentinel-folder"), true));
    ASSERT_TRUE(FileManager::writeFileAtomically(outside + QStringLiteral("/sentinel.txt"), "sentinel"));
    ASSERT_TRUE(FileManager::writeFileAtomically(outside + QStringLiteral("/sentinel-folder/inner.txt"), "inner"));
    ASSERT_TRUE(FileManager::writeFileAtomically(outside + QStringLiteral("/red.png"), blue));
    before = snapshot(outside);
  }

  // The saved package as archive items, with `replace` naming items to put instead of
  // the package's own (by relative path; a folder's items go with it).
  std::vector<test::ArchiveItem> packageItems(const std::map<std::string, test::ArchiveItem>& replace) {
    std::vector<test::ArchiveItem> items;
    QDirIterator it(package, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    QStringList paths;
    while (it.hasNext()) paths << QDir(package).relativeFilePath(it.next());
    paths.sort();
    for (const QString& path : paths) {
      const std::string name = path.toStdString();
      bool replaced = false;
      for (const auto& [prefix, item] : replace)
        if (name == prefix || name.rfind(prefix + "/", 0) == 0) replaced = true;
      if (replaced) continue;
      if (QFileInfo(package + u'/' + path).isDir()) items.push_back(test::folderItem(name));
      else items.push_back(test::fileItem(name, FileManager::readFile(package + u'/' + path)->toStdString()));
    }
    for (const auto& [prefix, item] : replace) items.push_back(item);
    return items;
  }

  // Writes the items as a document archive (a tar after the legacy header).
  QString writeDocumentArchive(const QString& name, const std::vector<test::ArchiveItem>& items) {
    const QString tar = folder.file(name + QStringLiteral(".tar"));
    EXPECT_TRUE(test::writeArchive(tar, items));
    const QString archive = folder.file(name + QStringLiteral(".vignora"));
    EXPECT_TRUE(FileManager::writeFileAtomically(archive, QByteArray("fXgV0011") + *FileManager::readFile(tar)));
    return archive;
  }

  // Opens the document, loads every picture, closes it; answers whether it opened.
  bool openLoadAndClose(const QString& path, const QString& type, std::vector<DictionaryPtr>* warnings = nullptr,
                        QByteArray* picture = nullptr) {
    auto doc = make<ZCKBaseDocument>();
    Ref<Error> error;
    const bool opened = doc->readFromPath(path, type, &error);
    if (opened) {
      ImageManager* images = doc->comic()->imageManager();
      for (const QString& id : images->imageIDs()) {
        images->imageForID(id);
        if (picture) *picture = FileManager::readFile(images->imagePathForID(id)).value_or(QByteArray());
      }
      images->discardUnusedImagesAndDelete(true, {});
      if (warnings) *warnings = doc->loadWarnings();
    }
    doc->close();
    return opened;
  }

  std::string outsidePath() const { return QFile::encodeName(outside).toStdString(); }

  test::TemporaryFolder folder;
  QByteArray red = pngBytes(qRgb(255, 0, 0)), blue = pngBytes(qRgb(0, 0, 255));
  QString original, package, outside;
  QMap<QString, QByteArray> before;
};

bool hasIgnoredItemsWarning(const std::vector<DictionaryPtr>& warnings, const QString& item) {
  for (const DictionaryPtr& warning : warnings)
    if (warning->get(QStringLiteral("type")).string() == QStringLiteral("Ignored Items") &&
        warning->get(QStringLiteral("description")).string().contains(item))
      return true;
  return false;
}

// The picture folder of an archive linked to a folder outside: unused pictures are not
// deleted there, and a picture found elsewhere is not copied there.
TEST_F(HostileDocument, ArchiveWithLinkedPictureFolderTouchesNothingOutside) {
  const QString archive = writeDocumentArchive(
      QStringLiteral("linked"), packageItems({{"Images", test::linkItem("Images", outsidePath())},
                                              {"stolen", test::hardLinkItem("stolen", outsidePath() + "/sentinel.txt")}}));
  std::vector<DictionaryPtr> warnings;
  EXPECT_TRUE(openLoadAndClose(archive, ZCKArchiveUTIType, &warnings));
  EXPECT_EQ(snapshot(outside), before);
  struct stat st;
  ASSERT_EQ(::stat(QFile::encodeName(outside + QStringLiteral("/sentinel.txt")).constData(), &st), 0);
  EXPECT_EQ(st.st_nlink, 1u);
  EXPECT_TRUE(hasIgnoredItemsWarning(warnings, QStringLiteral("Images")));
  EXPECT_TRUE(hasIgnoredItemsWarning(warnings, QStringLiteral("stolen")));
}

// A package folder whose picture folder is a link: its pictures are not read from
// outside and opening writes nothing there; the document opens with a warning.
TEST_F(HostileDocument, PackageWithLinkedPictureFolderOpensWithAWarning) {
  ASSERT_TRUE(FileManager::removeItem(package + QStringLiteral("/Images")));
  ASSERT_EQ(::symlink(QFile::encodeName(outside).constData(), QFile::encodeName(package + QStringLiteral("/Images")).constData()), 0);
  ASSERT_TRUE(FileManager::removeItem(original));  // the picture is then nowhere but outside
  std::vector<DictionaryPtr> warnings;
  QByteArray picture;
  ASSERT_TRUE(openLoadAndClose(package, ZCKDocumentUTIType, &warnings, &picture));
  EXPECT_NE(picture, blue);
  EXPECT_EQ(snapshot(outside), before);
  EXPECT_TRUE(hasIgnoredItemsWarning(warnings, QStringLiteral("Images")));
}

// Its page thumbnails and its picture are PNGs of a few hundred bytes whose text chunk
// declares 1.8 GB: opening the document and loading its picture never allocate it.
TEST_F(HostileDocument, PicturesWhoseChunksDeclareGigabytesCostNothingToOpen) {
  const QStringList thumbnails = FileManager::contentsOfDirectory(package + QStringLiteral("/Thumbnails")).value_or(QStringList());
  ASSERT_FALSE(thumbnails.isEmpty());
  for (const QString& thumbnail : thumbnails)
    ASSERT_TRUE(test::writeBytes(package + QStringLiteral("/Thumbnails/") + thumbnail, test::pngWithTextDeclaring(1797259280u, false)));
  ASSERT_TRUE(test::writeBytes(package + QStringLiteral("/Images/red.png"), test::pngWithTextDeclaring(1797259280u, true)));
  const long before = test::peakResidentKilobytes();
  EXPECT_TRUE(openLoadAndClose(package, ZCKDocumentUTIType));
  EXPECT_LT(test::peakResidentKilobytes() - before, 256 * 1024) << "a declared length was allocated";
}

// Files of the document that are links to a device, pipes or devices: opening neither
// reads without end nor waits, in a package folder and in an archive.
TEST_F(HostileDocument, LinksToDevicesPipesAndDevicesAreNotRead) {
  // Package folder: script, info and a thumbnail as links to /dev/zero, the picture and
  // the index's backup name as pipes.
  for (const char* name : {"script.rtf", "info.plist"}) {
    ASSERT_TRUE(FileManager::removeItem(package + u'/' + QString::fromLatin1(name)));
    ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(package + u'/' + QString::fromLatin1(name)).constData()), 0);
  }
  QStringList pipes = {package + QStringLiteral("/Images/red.png"), package + QStringLiteral("/index.xml")};
  for (const QString& pipe : pipes) {
    FileManager::removeItem(pipe);
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  }
  const QStringList thumbnails = FileManager::contentsOfDirectory(package + QStringLiteral("/Thumbnails")).value_or(QStringList());
  ASSERT_FALSE(thumbnails.isEmpty());
  for (const QString& thumbnail : thumbnails) {
    const QString path = package + QStringLiteral("/Thumbnails/") + thumbnail;
    ASSERT_TRUE(FileManager::removeItem(path));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    pipes << path;
  }
  // The picture's original outside the document is a pipe too.
  ASSERT_TRUE(FileManager::removeItem(original));
  ASSERT_EQ(::mkfifo(QFile::encodeName(original).constData(), 0600), 0);
  pipes << original;
  std::vector<DictionaryPtr> warnings;
  {
    test::PipeWatch watch(pipes);
    EXPECT_TRUE(openLoadAndClose(package, ZCKDocumentUTIType, &warnings));
    EXPECT_EQ(watch.opened(), 0);
  }
  EXPECT_TRUE(hasIgnoredItemsWarning(warnings, QStringLiteral("script.rtf")));
  EXPECT_TRUE(hasIgnoredItemsWarning(warnings, QStringLiteral("Images/red.png")));

  // Archive: the same as entries, and a character device in place of the script.
  const QString archive = writeDocumentArchive(
      QStringLiteral("special"),
      packageItems({{"script.rtf", test::specialItem("script.rtf", AE_IFCHR, makedev(1, 5))},
                    {"info.plist", test::linkItem("info.plist", "/dev/zero")},
                    {"script.xml", test::linkItem("script.xml", "/dev/zero")},
                    {"Images/red.png", test::specialItem("Images/red.png", AE_IFIFO)},
                    {"index.xml", test::specialItem("index.xml", AE_IFIFO)}}));
  {
    test::PipeWatch watch({original});
    EXPECT_TRUE(openLoadAndClose(archive, ZCKArchiveUTIType, &warnings));
    EXPECT_EQ(watch.opened(), 0);
  }
  EXPECT_TRUE(hasIgnoredItemsWarning(warnings, QStringLiteral("script.rtf")));
  EXPECT_EQ(snapshot(outside), before);
}

// An archive whose script declares, in a few bytes, more than may be unpacked is refused
// before anything is written, and the document is not opened.
TEST_F(HostileDocument, DeclaredSizeBombIsRefused) {
  const QString archive = writeDocumentArchive(
      QStringLiteral("bomb"),
      packageItems({{"script.rtf", test::sparseItem("script.rtf", "{\\rtf1 x}", zvtar::DefaultMaximumUnpackedSize + 1)}}));
  ASSERT_LT(QFileInfo(archive).size(), 1 << 20);
  auto doc = make<ZCKBaseDocument>();
  Ref<Error> error;
  EXPECT_FALSE(doc->readFromPath(archive, ZCKArchiveUTIType, &error));
  EXPECT_TRUE(error);
  doc->close();
}

// An info.plist of a few hundred bytes whose shared references would expand to 2^41
// values is refused unread, in a package folder and in a zip archive: the document is
// not opened, and the error names the file.
TEST_F(HostileDocument, InfoListThatWouldExpandWithoutEndIsRefused) {
  const std::optional<QByteArray> expanding =
      FileManager::readFile(test::sourceDir() + QStringLiteral("/Tests/Platform/Foundation/Fixtures/SharedReferences.plist"));
  ASSERT_TRUE(expanding);
  const std::vector<test::ArchiveItem> items = packageItems({{"info.plist", test::fileItem("info.plist", expanding->toStdString())}});
  const QString zip = folder.file(QStringLiteral("Expanding.vignora"));
  ASSERT_TRUE(test::writeArchive(zip, items, ARCHIVE_FORMAT_ZIP));
  ASSERT_TRUE(FileManager::writeFileAtomically(package + QStringLiteral("/info.plist"), *expanding));
  for (const auto& [path, type] : {std::pair{package, ZCKDocumentUTIType}, std::pair{zip, ZCKArchiveUTIType}}) {
    SCOPED_TRACE(type.toStdString());
    auto doc = make<ZCKBaseDocument>();
    Ref<Error> error;
    EXPECT_FALSE(doc->readFromPath(path, type, &error));
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->localizedDescription().contains(QStringLiteral("info.plist"))) << error->localizedDescription().toStdString();
    EXPECT_TRUE(error->localizedDescription().contains(QStringLiteral("expand"))) << error->localizedDescription().toStdString();
    doc->close();
  }
}

}  // namespace
}  // namespace vg
