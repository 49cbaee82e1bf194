#include "Dozoruzidov/ZVDarevEro/Subsystems/DocumentLoading/ZCKBaseDocument.h"

#include <QImage>
#include <gtest/gtest.h>

#include "../../Model/ComicTestSupport.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Shape.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PropertyList.h"

namespace vg {
namespace {

Ref<ZCKBaseDocument> documentWithTwoPages() {
  auto doc = make<ZCKBaseDocument>();
  auto comic = test::newLetterComic();
  for (int i = 0; i < 2; ++i) {
    auto page = comic->newPage();
    page->addElement(test::makeShape({100.0 + i, 100}, {50, 40}).get());
    comic->addPage(page.get());
  }
  doc->setComic(comic);
  doc->script()->setText(AttributedString::withString(QStringLiteral("PAGE ONE\nPANEL 1")).get());
  return doc;
}

void setModelVersion(const QString& package, int64_t version) {
  auto info = Comic::infoPListForPath(package);
  ASSERT_TRUE(info);
  info->set(QStringLiteral("ModelVersion"), Value(version));
  ASSERT_TRUE(FileManager::writeFileAtomically(
      package + QStringLiteral("/info.plist"),
      PropertyListSerialization::dataWithPropertyList(Value(info), PropertyListFormat::XML)));
}

TEST(ZCKBaseDocument, PackageHoldsTheListedFiles) {
  test::TemporaryFolder folder;
  auto doc = documentWithTwoPages();
  doc->markPageDirty(doc->comic()->pages()[1].get());
  doc->markPageDirty(doc->comic()->pages()[1].get());
  QString package = folder.file(QStringLiteral("Story.vignora"));
  ASSERT_TRUE(doc->saveToPath(package, ZCKDocumentUTIType, SaveOperationType::SaveAs));

  EXPECT_EQ(*FileManager::readFile(package + QStringLiteral("/Contents/PkgInfo")), QByteArray("????????"));
  for (const char* name : {"script.rtf", "script.xml", "index.xml.gz", "Images", "Thumbnails/Page-001.jpg",
                           "Thumbnails/Page-002.jpg"})
    EXPECT_TRUE(FileManager::fileExists(package + u'/' + QString::fromLatin1(name))) << name;
  auto info = Comic::infoPListForPath(package);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->get(QStringLiteral("ModelVersion")).toInt64(), 400);
  ASSERT_TRUE(info->get(QStringLiteral("dirtyPages")).array());
  EXPECT_EQ(info->get(QStringLiteral("dirtyPages")).array()->size(), 1u);
  EXPECT_TRUE(info->contains(QStringLiteral("hasPanels")));
  QImage preview(package + QStringLiteral("/QuickLook/Thumbnail.png"));
  ASSERT_FALSE(preview.isNull());
  EXPECT_EQ(preview.height(), 512);  // a letter page, fitted
  EXPECT_LE(preview.width(), 512);
  EXPECT_EQ(preview.pixelColor(2, 2), QColor(Qt::white));

  // A script-only document writes no index and no pictures.
  auto scriptOnly = make<ZCKBaseDocument>();
  QString script = folder.file(QStringLiteral("Script.vignora"));
  ASSERT_TRUE(scriptOnly->saveToPath(script, ZCKDocumentUTIType, SaveOperationType::SaveAs));
  EXPECT_TRUE(FileManager::fileExists(script + QStringLiteral("/script.rtf")));
  EXPECT_FALSE(FileManager::fileExists(script + QStringLiteral("/index.xml.gz")));
  EXPECT_FALSE(FileManager::fileExists(script + QStringLiteral("/Images")));
  EXPECT_FALSE(FileManager::fileExists(script + QStringLiteral("/Thumbnails")));
}

TEST(ZCKBaseDocument, PackageAndArchiveReopenEqual) {
  for (const QString& type : {ZCKDocumentUTIType, ZCKArchiveUTIType}) {
    SCOPED_TRACE(type.toStdString());
    test::TemporaryFolder folder;
    auto doc = documentWithTwoPages();
    doc->markPageDirty(doc->comic()->pages()[0].get());
    QString path = folder.file(QStringLiteral("Story.vignora"));
    ASSERT_TRUE(doc->saveToPath(path, type, SaveOperationType::SaveAs));
    if (type == ZCKArchiveUTIType) {
      EXPECT_TRUE(FileManager::readFile(path)->startsWith("PK\x03\x04"));
    }

    auto back = make<ZCKBaseDocument>();
    Ref<Error> error;
    ASSERT_TRUE(back->readFromPath(path, type, &error)) << (error ? error->description().toStdString() : "");
    ASSERT_TRUE(back->comic());
    ASSERT_EQ(back->comic()->pages().size(), 2u);
    EXPECT_EQ(back->comic()->pages()[1]->elements().size(), 1u);
    EXPECT_EQ(back->script()->text()->string(), QStringLiteral("PAGE ONE\nPANEL 1"));
    ASSERT_EQ(back->dirtyPages().size(), 1u);
    EXPECT_EQ(back->dirtyPages()[0].get(), back->comic()->pages()[0].get());
    EXPECT_EQ(back->filePath(), path);
    EXPECT_FALSE(back->isDocumentEdited());
    EXPECT_EQ(*FileManager::contentsOfDirectory(folder.path()), QStringList{QStringLiteral("Story.vignora")});
  }
}

// A page whose stored thumbnail is missing or unreadable is stale; each page is listed once.
TEST(ZCKBaseDocument, PagesWithoutThumbnailsAreStale) {
  test::TemporaryFolder folder;
  auto doc = documentWithTwoPages();
  doc->markPageDirty(doc->comic()->pages()[1].get());
  QString package = folder.file(QStringLiteral("Story.vignora"));
  ASSERT_TRUE(doc->saveToPath(package, ZCKDocumentUTIType, SaveOperationType::SaveAs));
  ASSERT_TRUE(FileManager::writeFileAtomically(package + QStringLiteral("/Thumbnails/Page-001.jpg"), "not a jpeg"));
  ASSERT_TRUE(FileManager::removeItem(package + QStringLiteral("/Thumbnails/Page-002.jpg")));
  auto back = make<ZCKBaseDocument>();
  ASSERT_TRUE(back->readFromPath(package, ZCKDocumentUTIType));
  ASSERT_EQ(back->dirtyPages().size(), 2u);
  EXPECT_EQ(back->dirtyPages()[0].get(), back->comic()->pages()[0].get());
  EXPECT_EQ(back->dirtyPages()[1].get(), back->comic()->pages()[1].get());
}

// Archives of older writers carry an 8-byte header before the zip; templates open untitled.
TEST(ZCKBaseDocument, LegacyArchiveHeaderAndTemplates) {
  test::TemporaryFolder folder;
  QString archive = folder.file(QStringLiteral("Story.vignora"));
  ASSERT_TRUE(documentWithTwoPages()->saveToPath(archive, ZCKArchiveUTIType, SaveOperationType::SaveTo));
  QString legacy = folder.file(QStringLiteral("Legacy.vignora"));
  ASSERT_TRUE(FileManager::writeFileAtomically(legacy, QByteArray("fXgV0011") + *FileManager::readFile(archive)));
  auto doc = make<ZCKBaseDocument>();
  Ref<Error> error;
  ASSERT_TRUE(doc->readFromPath(legacy, ZCKArchiveUTIType, &error)) << (error ? error->description().toStdString() : "");
  ASSERT_TRUE(doc->comic());
  EXPECT_EQ(doc->comic()->pages().size(), 2u);

  QString templ = folder.file(QStringLiteral("Grid.vignoratemplate"));
  ASSERT_TRUE(documentWithTwoPages()->saveToPath(templ, ZCKTemplateUTIType, SaveOperationType::SaveTo));
  for (const QString& type : {ZCKTemplateUTIType, ZCK2TemplateUTIType}) {
    auto fromTemplate = make<ZCKBaseDocument>();
    ASSERT_TRUE(fromTemplate->readFromPath(templ, type));
    EXPECT_TRUE(fromTemplate->filePath().isEmpty());
    EXPECT_EQ(fromTemplate->fileType(), ZCKDocumentUTIType);
    // The template's pages are offered as template pages; the document starts with the first.
    EXPECT_EQ(fromTemplate->comic()->pages().size(), 1u);
    EXPECT_EQ(fromTemplate->comic()->templatePages().size(), 2u);
  }
}

TEST(ZCKBaseDocument, ModelVersionGateAndBadFiles) {
  test::TemporaryFolder folder;
  QString package = folder.file(QStringLiteral("Old.vignora"));
  ASSERT_TRUE(documentWithTwoPages()->saveToPath(package, ZCKDocumentUTIType, SaveOperationType::SaveTo));

  auto doc = documentWithTwoPages();
  Comic* before = doc->comic();
  Ref<Error> error;
  setModelVersion(package, 401);
  EXPECT_FALSE(doc->readFromPath(package, ZCKDocumentUTIType, &error));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->localizedDescription(), QStringLiteral("This file was created with a more recent version of the app."));
  EXPECT_EQ(doc->comic(), before);

  setModelVersion(package, 399);
  ASSERT_TRUE(doc->readFromPath(package, ZCKDocumentUTIType));
  EXPECT_TRUE(doc->filePath().isEmpty());
  EXPECT_EQ(doc->fileType(), ZCKDocumentUTIType);

  ASSERT_TRUE(FileManager::removeItem(package + QStringLiteral("/info.plist")));
  EXPECT_EQ(ZCKBaseDocument::savedDocumentModelVersion(package), 100u);

  QString empty = folder.file(QStringLiteral("Empty.vignora"));
  ASSERT_TRUE(FileManager::createDirectory(empty, false));
  EXPECT_FALSE(doc->readFromPath(empty, ZCKDocumentUTIType, &error));
  EXPECT_EQ(error->localizedDescription(), QStringLiteral("It doesn't seem to be a valid document."));

  const std::pair<const char*, QByteArray> files[] = {{"not zip", QByteArray("PK\x05\x06rest", 8)},
                                                      {"short", QByteArray("P")},
                                                      {"truncated zip", QByteArray("PK\x03\x04garbage", 11)}};
  for (const auto& [name, bytes] : files) {
    QString file = folder.file(QString::fromLatin1(name));
    ASSERT_TRUE(FileManager::writeFileAtomically(file, bytes));
    error = nullptr;
    EXPECT_FALSE(doc->readFromPath(file, ZCKArchiveUTIType, &error)) << name;
    ASSERT_TRUE(error) << name;
    if (!bytes.startsWith("PK\x03\x04")) {
      EXPECT_EQ(error->code(), -1006) << name;
    }
  }
}

}  // namespace
}  // namespace vg

namespace vg {
namespace {

// A save renders only the stale pages and the pages without a thumbnail; they leave the
// stale list, and every other page's stored thumbnail follows its page.
TEST(ZCKBaseDocument, SavesRenderOnlyStaleThumbnails) {
  test::TemporaryFolder folder;
  auto doc = documentWithTwoPages();
  auto third = doc->comic()->newPage();
  doc->comic()->addPage(third.get());
  const auto pages = doc->comic()->pages();
  QString path = folder.file(QStringLiteral("Story.vignora"));
  auto thumbnail = [&](size_t i) { return *FileManager::readFile(path + QStringLiteral("/Thumbnails/Page-00%1.jpg").arg(i + 1)); };
  doc->markPageDirty(pages[0].get());
  ASSERT_TRUE(doc->saveToPath(path, ZCKDocumentUTIType, SaveOperationType::SaveAs));
  EXPECT_TRUE(doc->dirtyPages().empty());
  std::vector<Ref<ZVImage>> before;
  for (const auto& page : pages) before.push_back(page->thumbnail());
  ASSERT_TRUE(before[0] && before[1] && before[2]);
  QByteArray firstBefore = thumbnail(0), middleBefore = thumbnail(1), lastBefore = thumbnail(2);

  // Page 2 changes and is marked; pages 1 and 3 swap places without being marked.
  pages[1]->addElement(test::makeShape({300, 300}, {200, 200}).get());
  doc->markPageDirty(pages[1].get());
  doc->comic()->movePageFromTo(2, 0);
  doc->comic()->movePageFromTo(1, 3);
  ASSERT_TRUE(doc->saveToPath(path, ZCKDocumentUTIType, SaveOperationType::Save));
  EXPECT_TRUE(doc->dirtyPages().empty());
  EXPECT_EQ(pages[0]->thumbnail(), before[0]);
  EXPECT_EQ(pages[2]->thumbnail(), before[2]);
  EXPECT_NE(pages[1]->thumbnail(), before[1]);
  EXPECT_EQ(thumbnail(0), lastBefore);
  EXPECT_EQ(thumbnail(2), firstBefore);
  EXPECT_NE(thumbnail(1), middleBefore);

  // The thumbnails survive the save in place and read back for the reordered pages.
  auto back = make<ZCKBaseDocument>();
  ASSERT_TRUE(back->readFromPath(path, ZCKDocumentUTIType));
  EXPECT_EQ(back->comic()->pages().size(), 3u);
}

}  // namespace
}  // namespace vg

#include "Dozoruzidov/ZVDarevEro/Logic/Imaging/ZCKComicImager.h"

namespace vg {
namespace {

// Page thumbnails, saved or refreshed, show the master page's elements.
TEST(ZCKBaseDocument, ThumbnailsShowTheMasterPage) {
  test::TemporaryFolder folder;
  auto doc = make<ZCKBaseDocument>();
  auto comic = test::newLetterComic();
  comic->masterPage()->addElement(test::makeShape({100, 100}, {80, 60}).get());
  comic->addPage(comic->newPage().get());
  doc->setComic(comic);
  QString path = folder.file(QStringLiteral("Story.vignora"));
  ASSERT_TRUE(doc->saveToPath(path, ZCKDocumentUTIType, SaveOperationType::SaveAs));
  QImage saved(path + QStringLiteral("/Thumbnails/Page-001.jpg"));
  ASSERT_FALSE(saved.isNull());
  const double scale = saved.height() / 792.0;
  EXPECT_LT(saved.pixelColor(int(100 * scale), int(100 * scale)).lightness(), 240);
  EXPECT_GT(saved.pixelColor(int(300 * scale), int(300 * scale)).lightness(), 245);

  auto back = make<ZCKBaseDocument>();
  ASSERT_TRUE(back->readFromPath(path, ZCKDocumentUTIType));
  ZCKComicImager imager;
  Ref<ZVImage> refreshed = imager.imageOfPageScaleTrim(back->comic()->pages()[0].get(), 0.5, false);
  ASSERT_TRUE(refreshed);
  QImage pixels = QImage::fromData(refreshed->PNGRepresentation());
  EXPECT_LT(pixels.pixelColor(50, 50).lightness(), 240);
}

}  // namespace
}  // namespace vg
