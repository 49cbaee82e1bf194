#include <QDir>
#include <QBuffer>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "../../Model/ComicTestSupport.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageManager.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleDef.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleDefaults.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/Caption.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/DocumentLoading/ZCKBaseDocument.h"
#include "Dozoruzidov/ZVFoundation/ZVGzipStream.h"
#include "Dozoruzidov/ZVFoundation/ZVStringAdditions.h"
#include "Dozoruzidov/ZVFoundation/ZVFileIOError.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Platform/Foundation/FileManager.h"

namespace vg {
namespace {

QByteArray pictureBytes(QRgb colour, int width = 40, int height = 30) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// Every file below the folder with its bytes, by relative path.
QMap<QString, QByteArray> folderContents(const QString& folder) {
  QMap<QString, QByteArray> out;
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QString path = it.next();
    out.insert(QDir(folder).relativeFilePath(path), *FileManager::readFile(path));
  }
  return out;
}

// A folder that is not a temporary place: the home folder, or the build tree where home
// itself lies in the temporary folder (as under some CI runners).
QString lastingFolder() {
  return isTemporaryPath(QDir::homePath()) ? QDir::currentPath() : QDir::homePath();
}

// A document with a panel and a caption on its first page, a picture copied in from the
// temporary folder and a picture referred to where it lies in a lasting folder, with
// importing off, and a filter on the default picture style.
struct PictureDocument {
  PictureDocument() : home(lastingFolder() + QStringLiteral("/.vignora-doc-XXXXXX")) {
    doc = make<ZCKBaseDocument>();
    auto comic = test::newLetterComic();
    comic->setImportImages(false);
    doc->setComic(comic);
    Ref<Page> page = comic->newPage();
    comic->addPage(page.get());
    comic->addPage(comic->newPage().get());
    Stylesheet* styles = comic->stylesheet();
    auto panel = Panel::panelWithStyleSize(styles->styleWithNameType(StyleNameDefault, QStringLiteral("Panel")), {200, 100});
    panel->moveToPoint({150, 120});
    panel->setAngle(5);
    page->addElement(panel.get());
    page->addElement(Caption::captionWithStyleAndText(styles->styleWithNameType(StyleNameDefault, QStringLiteral("Caption")),
                                                      QStringLiteral("Meanwhile..."))
                         .get());
    styles->styleWithNameType(StyleNameDefault, QStringLiteral("Image"))->changeValueForKey(Value(QStringLiteral("sketch")), StyleImageFilterID);
    styles->styleWithNameType(StyleNameDefault, QStringLiteral("Image"))->changeValueForKey(Value(0.25), StyleImageFilterParameter);

    QString temporary = folder.file(QStringLiteral("red.png"));
    FileManager::writeFileAtomically(temporary, red);
    QString outside = home.filePath(QStringLiteral("blue.png"));
    FileManager::writeFileAtomically(outside, blue);
    inside = comic->imageManager()->trackImageAtLocation(temporary);
    external = comic->imageManager()->trackImageAtLocation(outside);
    comic->addImageHandleToPageAtPointResizeImageToFit(inside.get(), page.get(), {300, 300}, false);
    comic->addImageHandleToPageAtPointResizeImageToFit(external.get(), comic->pages()[1].get(), {300, 300}, false);
    doc->script()->setText(AttributedString::withString(QStringLiteral("PAGE ONE")).get());
  }
  ~PictureDocument() { doc->close(); }
  Comic* comic() const { return doc->comic(); }

  test::TemporaryFolder folder;
  QTemporaryDir home;
  QByteArray red = pictureBytes(qRgb(255, 0, 0)), blue = pictureBytes(qRgb(0, 0, 255));
  Ref<ZCKBaseDocument> doc;
  Ref<ImageHandle> inside, external;
};

// Every style of every type, in order, equal in both stylesheets.
bool sameStyles(const Stylesheet& a, const Stylesheet& b) {
  for (const QString& type : styleTypes()) {
    ArrayPtr left = a.stylesForType(type), right = b.stylesForType(type);
    if (!left || !right || left->size() != right->size()) return false;
    for (size_t i = 0; i < left->size(); ++i)
      if (!(*left)[i].as<StyleDef>()->isEqualToStyleDef((*right)[i].as<StyleDef>())) return false;
  }
  return true;
}

// The pictures of a page: the bytes of each image element's file, in element order.
QList<QByteArray> pagePictures(Comic& comic, Page& page) {
  QList<QByteArray> out;
  for (const auto& element : page.elements())
    if (auto* image = dynamic_cast<Image*>(element.get()); image && image->imageHandle())
      out.push_back(FileManager::readFile(comic.imageManager()->imagePathForID(image->imageHandle()->imageID())).value_or(QByteArray()));
  return out;
}

// With importing off, the temporary file is copied in and the home file is referred to
// in place; each saved form reopens with the same pages, elements, styles, text and pictures.
TEST(DocumentPictures, EachFormReopensEqual) {
  PictureDocument fixture;
  ImageManager* images = fixture.comic()->imageManager();
  ASSERT_TRUE(fixture.inside && fixture.external);
  EXPECT_TRUE(images->imageFileForID(fixture.inside->imageID())->inPackage());
  EXPECT_FALSE(images->imageFileForID(fixture.external->imageID())->inPackage());
  EXPECT_EQ(images->imagePathForID(fixture.external->imageID()), fixture.home.filePath(QStringLiteral("blue.png")));

  for (const QString& type : {ZCKDocumentUTIType, ZCKArchiveUTIType, ZCKTemplateUTIType}) {
    SCOPED_TRACE(type.toStdString());
    test::TemporaryFolder target;
    QString path = target.file(QStringLiteral("Story.vignora"));
    Ref<Error> error;
    ASSERT_TRUE(fixture.doc->saveToPath(path, type, SaveOperationType::SaveTo, &error))
        << (error ? error->localizedDescription().toStdString() : "");
    bool asTemplate = type == ZCKTemplateUTIType;
    if (type != ZCKArchiveUTIType) {
      EXPECT_EQ(*FileManager::readFile(path + QStringLiteral("/Images/red.png")), fixture.red);
      // A template carries the outside picture; a document leaves it where it lies.
      EXPECT_EQ(FileManager::fileExists(path + QStringLiteral("/Images/blue.png")), asTemplate);
    }
    // The open document keeps referring to the outside file.
    EXPECT_FALSE(images->imageFileForID(fixture.external->imageID())->inPackage());

    auto back = make<ZCKBaseDocument>();
    ASSERT_TRUE(back->readFromPath(path, type, &error)) << (error ? error->localizedDescription().toStdString() : "");
    Comic& comic = *back->comic();
    // A template keeps the pages as its template pages and starts with a copy of the first.
    const auto& pages = asTemplate ? comic.templatePages() : comic.pages();
    EXPECT_EQ(comic.pages().size(), asTemplate ? 1u : 2u);
    ASSERT_EQ(pages.size(), 2u);
    ASSERT_EQ(pages[0]->elements().size(), 3u);
    auto* caption = dynamic_cast<Caption*>(pages[0]->elements()[1].get());
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->string()->string(), QStringLiteral("Meanwhile..."));
    EXPECT_EQ(pagePictures(comic, *pages[0]), QList<QByteArray>{fixture.red});
    EXPECT_EQ(pagePictures(comic, *pages[1]), QList<QByteArray>{fixture.blue});
    EXPECT_TRUE(sameStyles(*comic.stylesheet(), *fixture.comic()->stylesheet()));
    EXPECT_EQ(back->script()->text()->string(), QStringLiteral("PAGE ONE"));
    // Pictures of the reopened document live in its own working folder.
    QString working = comic.imageManager()->workingImageDir();
    EXPECT_TRUE(working.startsWith(back->workingStorage()));
    EXPECT_EQ(*FileManager::readFile(working + QStringLiteral("/red.png")), fixture.red);
    back->close();
  }
}

// The status of the item itself (links not followed); zeroed when there is none.
struct stat itemStatus(const QString& path) {
  struct stat st = {};
  ::lstat(QFile::encodeName(path).constData(), &st);
  return st;
}

// The files below the folder with more than one name.
QStringList filesOfSeveralNames(const QString& folder) {
  QStringList out;
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QString path = it.next();
    if (itemStatus(path).st_nlink != 1) out << QDir(folder).relativeFilePath(path);
  }
  return out;
}

// Overwrites the file where it lies (open with truncation), as many editors and `cp` do.
void rewriteInPlace(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  ASSERT_EQ(file.write(bytes), bytes.size());
}

// Two packages saved from one document share no file with each other or with the
// working folder: rewriting one package's files in place changes nothing else. A save
// over a package may take over that package's unchanged files, which it then deletes.
// Pictures from outside the document are copied into a template.
TEST(DocumentPictures, SavedPackagesShareNoFile) {
  PictureDocument fixture;
  ImageManager* images = fixture.comic()->imageManager();
  test::TemporaryFolder target;
  const QString a = target.file(QStringLiteral("A.vignora")), b = target.file(QStringLiteral("B.vignora"));
  ASSERT_TRUE(fixture.doc->saveToPath(a, ZCKDocumentUTIType, SaveOperationType::SaveAs));
  ASSERT_TRUE(fixture.doc->saveToPath(b, ZCKDocumentUTIType, SaveOperationType::SaveTo));
  const QString working = images->imagePathForID(fixture.inside->imageID());
  const QMap<QString, QByteArray> savedA = folderContents(a);
  ASSERT_EQ(savedA.value(QStringLiteral("Images/red.png")), fixture.red);
  ASSERT_TRUE(savedA.contains(QStringLiteral("QuickLook/Thumbnail.png")));
  ASSERT_TRUE(savedA.contains(QStringLiteral("Thumbnails/Page-001.jpg"))) << savedA.keys().join(u',').toStdString();
  EXPECT_EQ(filesOfSeveralNames(a), QStringList());
  EXPECT_EQ(filesOfSeveralNames(b), QStringList());

  const QMap<QString, QByteArray> workingFiles = folderContents(fixture.doc->workingStorage());
  ASSERT_GE(workingFiles.size(), 3) << workingFiles.keys().join(u',').toStdString();
  for (const QString& item : folderContents(b).keys()) rewriteInPlace(b + u'/' + item, fixture.blue);
  EXPECT_EQ(folderContents(a), savedA);
  EXPECT_EQ(folderContents(fixture.doc->workingStorage()), workingFiles);
  EXPECT_EQ(*FileManager::readFile(working), fixture.red);
  {
    auto reopened = make<ZCKBaseDocument>();
    ASSERT_TRUE(reopened->readFromPath(a, ZCKDocumentUTIType));
    EXPECT_EQ(pagePictures(*reopened->comic(), *reopened->comic()->pages()[0]), QList<QByteArray>{fixture.red});
    reopened->close();
  }

  // Saved again in place: A's own unchanged files are taken over, still of one name.
  const ino_t pictureOfA = itemStatus(a + QStringLiteral("/Images/red.png")).st_ino;
  ASSERT_TRUE(fixture.doc->saveToPath(a, ZCKDocumentUTIType, SaveOperationType::Save));
  EXPECT_EQ(itemStatus(a + QStringLiteral("/Images/red.png")).st_ino, pictureOfA);
  EXPECT_EQ(filesOfSeveralNames(a), QStringList());
  rewriteInPlace(a + QStringLiteral("/Images/red.png"), fixture.blue);
  EXPECT_EQ(*FileManager::readFile(working), fixture.red);

  // Over a package of other pictures, the save writes its own.
  ASSERT_TRUE(fixture.doc->saveToPath(b, ZCKDocumentUTIType, SaveOperationType::SaveTo));
  EXPECT_EQ(*FileManager::readFile(b + QStringLiteral("/Images/red.png")), fixture.red);
  EXPECT_EQ(filesOfSeveralNames(b), QStringList());

  auto reopened = make<ZCKBaseDocument>();
  ASSERT_TRUE(reopened->readFromPath(b, ZCKDocumentUTIType));
  EXPECT_EQ(pagePictures(*reopened->comic(), *reopened->comic()->pages()[0]), QList<QByteArray>{fixture.red});
  reopened->close();

  const QString templatePath = target.file(QStringLiteral("Story.vignoratemplate"));
  ASSERT_TRUE(fixture.doc->saveToPath(templatePath, ZCKTemplateUTIType, SaveOperationType::SaveTo));
  EXPECT_NE(itemStatus(templatePath + QStringLiteral("/Images/blue.png")).st_ino,
            itemStatus(fixture.home.filePath(QStringLiteral("blue.png"))).st_ino);
  EXPECT_EQ(filesOfSeveralNames(templatePath), QStringList());
}

TEST(DocumentPictures, InfoListsPanelsAndFilter) {
  PictureDocument fixture;
  test::TemporaryFolder target;
  QString path = target.file(QStringLiteral("Story.vignora"));
  ASSERT_TRUE(fixture.doc->saveToPath(path, ZCKDocumentUTIType, SaveOperationType::SaveTo));
  auto info = Comic::infoPListForPath(path);
  ASSERT_TRUE(info);
  EXPECT_TRUE(info->get(QStringLiteral("hasPanels")).toBool());
  ArrayPtr panels = info->get(QStringLiteral("panels")).array();
  ASSERT_TRUE(panels);
  ASSERT_EQ(panels->size(), 1u);
  DictionaryPtr panel = (*panels)[0].dictionary();
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->get(QStringLiteral("center")).string(), QStringLiteral("{150, 120}"));
  EXPECT_EQ(panel->get(QStringLiteral("size")).string(), QStringLiteral("{200, 100}"));
  EXPECT_DOUBLE_EQ(panel->get(QStringLiteral("angle")).toDouble(), 5.0);
  EXPECT_EQ(info->get(QStringLiteral("imageFilterID")).string(), QStringLiteral("sketch"));
  EXPECT_DOUBLE_EQ(info->get(QStringLiteral("imageFilterParameter")).toDouble(), 0.25);

  // No panels on the first page: "hasPanels" false and no "panels"; no filter, no filter keys.
  auto doc = make<ZCKBaseDocument>();
  auto comic = test::newLetterComic();
  StyleDef* imageStyle = comic->stylesheet()->styleWithNameType(StyleNameDefault, QStringLiteral("Image"));
  imageStyle->changeValueForKey(Value(), StyleImageFilterID);
  imageStyle->changeValueForKey(Value(), StyleImageFilterParameter);
  doc->setComic(comic);
  comic->addPage(comic->newPage().get());
  QString plain = target.file(QStringLiteral("Plain.vignora"));
  ASSERT_TRUE(doc->saveToPath(plain, ZCKDocumentUTIType, SaveOperationType::SaveTo));
  info = Comic::infoPListForPath(plain);
  EXPECT_FALSE(info->get(QStringLiteral("hasPanels")).toBool());
  EXPECT_FALSE(info->contains(QStringLiteral("panels")));
  EXPECT_FALSE(info->contains(QStringLiteral("imageFilterID")));
  EXPECT_FALSE(info->contains(QStringLiteral("imageFilterParameter")));
  doc->close();
}

// A picture lost from the working folder is saved from the package it was opened from;
// when it is nowhere, the save fails, says so, and the previous file stays byte-identical.
TEST(DocumentPictures, LostPictureIsRecoveredOrFailsTheSave) {
  PictureDocument fixture;
  test::TemporaryFolder target;
  QString path = target.file(QStringLiteral("Story.vignora"));
  ASSERT_TRUE(fixture.doc->saveToPath(path, ZCKDocumentUTIType, SaveOperationType::SaveAs));
  fixture.doc->close();

  auto doc = make<ZCKBaseDocument>();
  ASSERT_TRUE(doc->readFromPath(path, ZCKDocumentUTIType));
  QString working = doc->comic()->imageManager()->workingImageDir();
  ASSERT_TRUE(FileManager::removeItem(working + QStringLiteral("/red.png")));
  ASSERT_TRUE(doc->save());
  EXPECT_EQ(*FileManager::readFile(path + QStringLiteral("/Images/red.png")), fixture.red);

  // Gone from the working folder and from the package; the original was a temporary file.
  ASSERT_TRUE(FileManager::removeItem(fixture.folder.file(QStringLiteral("red.png"))));
  QString copy = target.file(QStringLiteral("Copy.vignora"));
  ASSERT_TRUE(FileManager::copyItem(path, copy));
  ASSERT_TRUE(FileManager::removeItem(path + QStringLiteral("/Images/red.png")));
  auto before = folderContents(path);
  // A stale thumbnail is rendered while the pictures fail: the page stays stale.
  Page* first = doc->comic()->pages()[0].get();
  doc->markPageAsDirty(first);
  Ref<Error> error;
  EXPECT_FALSE(doc->save(&error));
  EXPECT_EQ(doc->dirtyPages().size(), 1u);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->domain(), ZVFileIOErrorDomain);
  EXPECT_TRUE(error->localizedFailureReason().contains(QStringLiteral("red.png")) ||
              error->localizedDescription().contains(QStringLiteral("red.png")));
  EXPECT_EQ(folderContents(path), before);
  EXPECT_EQ(*FileManager::contentsOfDirectory(target.path()),
            (QStringList{QStringLiteral("Copy.vignora"), QStringLiteral("Story.vignora")}));
  doc->close();
}

}  // namespace
// The warnings of reading the index start the document's warning list; a clean read
// leaves none.
TEST(DocumentPictures, ReadWarningsReachTheDocument) {
  PictureDocument fixture;
  test::TemporaryFolder target;
  QString path = target.file(QStringLiteral("Story.vignora"));
  ASSERT_TRUE(fixture.doc->saveToPath(path, ZCKDocumentUTIType, SaveOperationType::SaveTo, nullptr));
  auto clean = make<ZCKBaseDocument>();
  ASSERT_TRUE(clean->readFromPath(path, ZCKDocumentUTIType, nullptr));
  EXPECT_TRUE(clean->loadWarnings().empty());
  clean->close();

  // Another writer's index, plain, with a class we do not know.
  std::string xml;
  {
    gzifstream in((path + QStringLiteral("/index.xml.gz")).toLocal8Bit().constData());
    xml.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  ASSERT_TRUE(FileManager::removeItem(path + QStringLiteral("/index.xml.gz")));
  size_t caption = xml.find("<xg:Caption ");
  ASSERT_NE(caption, std::string::npos);
  size_t end = xml.find("</xg:Caption>", caption);
  ASSERT_NE(end, std::string::npos);
  xml.replace(end, 13, "</xg:NoSuchElement>");
  xml.replace(caption, 12, "<xg:NoSuchElement ");
  ASSERT_TRUE(FileManager::writeFileAtomically(path + QStringLiteral("/index.xml"), QByteArray::fromStdString(xml)));

  auto read = make<ZCKBaseDocument>();
  ASSERT_TRUE(read->readFromPath(path, ZCKDocumentUTIType, nullptr));
  ASSERT_FALSE(read->loadWarnings().empty());
  EXPECT_EQ(read->loadWarnings()[0]->get(QStringLiteral("type")).string(), QStringLiteral("Invalid object"));
  EXPECT_TRUE(read->loadWarnings()[0]->get(QStringLiteral("description")).string().startsWith(QStringLiteral("Invalid object of class")));
  read->close();
}

}  // namespace vg
