/*
 * Runs documents through whole save and read cycles in temporary folders: a small comic or script
 * is saved as a package folder, a single-file archive or a template, and a fresh document reads it
 * back. Checks cover both the files on disk and the reopened model; damaged, older and newer files
 * are made by altering a finished save. Stale pages link the two halves: a save renders their
 * thumbnails and empties the list, and a read fills it again. User defaults and log settings are
 * shared by the whole process, so tests that change them restore them.
 */
#include "Dozoruzidov/ZVDarevEro/Subsystems/DocumentLoading/ZCKBaseDocument.h"

#include <QImage>
#include <gtest/gtest.h>

#include "../../Model/ComicTestSupport.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Shape.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Foundation/StringsFile.h"
#include "Support/FullDisk.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleValues.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/Caption.h"
#include "Platform/Foundation/UnifiedLog.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"

namespace vg {
namespace {

// The two shapes sit one point apart, at x 100 and 101, so the pages are not identical. No page is
// marked stale here; a test that needs a stale page marks it itself.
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

// Changes one key of a saved package's info.plist and writes the same dictionary back, so the
// other keys stay as the save left them. A failed ASSERT here leaves only this helper, and the
// calling test goes on.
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
  // The same page is marked twice on purpose: the dirtyPages list in info.plist must still hold
  // one entry.
  doc->markPageAsDirty(doc->comic()->pages()[1].get());
  doc->markPageAsDirty(doc->comic()->pages()[1].get());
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
  // Fitting 612 by 792 points into a 512 square scales by 512 / 792, so the height is exactly 512
  // and the width about 396. The width is only held to its upper bound.
  EXPECT_EQ(preview.height(), 512);  // a letter page, fitted
  EXPECT_LE(preview.width(), 512);
  // The comparison includes alpha, so a corner left transparent would fail as well as a coloured
  // one.
  EXPECT_EQ(preview.pixelColor(2, 2), QColor(Qt::white));

  // A script-only document writes no index and no pictures.
  auto scriptOnly = make<ZCKBaseDocument>();
  // No comic is ever set on this document; its script is all there is to save.
  QString script = folder.file(QStringLiteral("Script.vignora"));
  ASSERT_TRUE(scriptOnly->saveToPath(script, ZCKDocumentUTIType, SaveOperationType::SaveAs));
  EXPECT_TRUE(FileManager::fileExists(script + QStringLiteral("/script.rtf")));
  EXPECT_FALSE(FileManager::fileExists(script + QStringLiteral("/index.xml.gz")));
  EXPECT_FALSE(FileManager::fileExists(script + QStringLiteral("/Images")));
  EXPECT_FALSE(FileManager::fileExists(script + QStringLiteral("/Thumbnails")));
}

// Both forms use the same file name, so the type passed in, not the extension, decides whether a
// folder or a single file is written.
TEST(ZCKBaseDocument, PackageAndArchiveReopenEqual) {
  for (const QString& type : {ZCKDocumentUTIType, ZCKArchiveUTIType}) {
    SCOPED_TRACE(type.toStdString());
    test::TemporaryFolder folder;
    auto doc = documentWithTwoPages();
    doc->markPageAsDirty(doc->comic()->pages()[0].get());
    QString path = folder.file(QStringLiteral("Story.vignora"));
    ASSERT_TRUE(doc->saveToPath(path, type, SaveOperationType::SaveAs));
    if (type == ZCKArchiveUTIType) {
      // These four bytes are the signature of a zip's first local file header.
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
    // The stale list must point at the page objects of the reopened comic itself, hence the
    // comparison by address and not by content.
    EXPECT_EQ(back->dirtyPages()[0].get(), back->comic()->pages()[0].get());
    EXPECT_EQ(back->filePath(), path);
    EXPECT_FALSE(back->isDocumentEdited());
    // The folder holds the document and nothing else, so neither the save nor the read left a
    // temporary item beside it.
    EXPECT_EQ(*FileManager::contentsOfDirectory(folder.path()), QStringList{QStringLiteral("Story.vignora")});
  }
}

// A page whose stored thumbnail is missing or unreadable is stale; each page is listed once.
TEST(ZCKBaseDocument, PagesWithoutThumbnailsAreStale) {
  test::TemporaryFolder folder;
  auto doc = documentWithTwoPages();
  // Page 2 is stale for two reasons, the mark saved here and the thumbnail deleted below, yet may
  // be listed once only. Page 1 is never marked and gets on the list through its unreadable file
  // alone. The list is expected in page order.
  doc->markPageAsDirty(doc->comic()->pages()[1].get());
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
  // Eight bytes are put in front of an otherwise unchanged zip, so the offsets stored inside it
  // are all short by 8: an entry recorded at offset 0 now starts at byte 8. The reader has to
  // allow for the header, not just recognise it.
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
    // The new document takes neither the template's path nor its type, so it does not count the
    // template as its own file.
    EXPECT_TRUE(fromTemplate->filePath().isEmpty());
    EXPECT_EQ(fromTemplate->fileType(), ZCKBaseDocument::preferredSaveType());
    // The template's pages are offered as template pages; the document starts with the first.
    EXPECT_EQ(fromTemplate->comic()->pages().size(), 1u);
    EXPECT_EQ(fromTemplate->comic()->templatePages().size(), 2u);
  }
}

TEST(ZCKBaseDocument, ModelVersionGateAndBadFiles) {
  test::TemporaryFolder folder;
  QString package = folder.file(QStringLiteral("Old.vignora"));
  ASSERT_TRUE(documentWithTwoPages()->saveToPath(package, ZCKDocumentUTIType, SaveOperationType::SaveTo));

  // This document already has a comic, which lets the refused read below show that a failure
  // leaves the open contents in place.
  auto doc = documentWithTwoPages();
  Comic* before = doc->comic();
  Ref<Error> error;
  // A save writes model version 400, so 401 is the smallest version that must be refused.
  setModelVersion(package, 401);
  EXPECT_FALSE(doc->readFromPath(package, ZCKDocumentUTIType, &error));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->localizedDescription(), QStringLiteral("This file was created with a more recent version of the app."));
  EXPECT_EQ(doc->comic(), before);

  // One version below the current one still opens, but as an untitled document: the path is
  // dropped and the type becomes the preferred one. That is the archive type here because the
  // NewDocumentSaveAsPackage default is not set.
  setModelVersion(package, 399);
  ASSERT_TRUE(doc->readFromPath(package, ZCKDocumentUTIType));
  EXPECT_TRUE(doc->filePath().isEmpty());
  EXPECT_EQ(doc->fileType(), ZCKArchiveUTIType);  // the preferred save type

  ASSERT_TRUE(FileManager::removeItem(package + QStringLiteral("/info.plist")));
  // A package without an info.plist counts as version 100.
  EXPECT_EQ(ZCKBaseDocument::savedDocumentModelVersion(package), 100u);

  QString empty = folder.file(QStringLiteral("Empty.vignora"));
  ASSERT_TRUE(FileManager::createDirectory(empty, false));
  // The error variable still holds the refusal from the 401 read, so the text compared next also
  // shows that this read replaced it.
  EXPECT_FALSE(doc->readFromPath(empty, ZCKDocumentUTIType, &error));
  EXPECT_EQ(error->localizedDescription(), QStringLiteral("It doesn't seem to be a valid document."));

  // The byte counts are spelled out and must match the literals: two letters, two escaped bytes
  // and the rest, so 2 + 2 + 4 = 8 and 2 + 2 + 7 = 11. The first entry does begin with a zip
  // signature, the one that ends an archive, but is still expected to be turned down as no zip.
  const std::pair<const char*, QByteArray> files[] = {{"not zip", QByteArray("PK\x05\x06rest", 8)},
                                                      {"short", QByteArray("P")},
                                                      {"truncated zip", QByteArray("PK\x03\x04garbage", 11)}};
  for (const auto& [name, bytes] : files) {
    QString file = folder.file(QString::fromLatin1(name));
    ASSERT_TRUE(FileManager::writeFileAtomically(file, bytes));
    // Clearing the error first makes sure that the one examined comes from this file and not from
    // the previous round.
    error = nullptr;
    EXPECT_FALSE(doc->readFromPath(file, ZCKArchiveUTIType, &error)) << name;
    ASSERT_TRUE(error) << name;
    // Files without the local header signature must give code -1006. The truncated zip gets past
    // that test and fails later, so only the presence of an error is required of it.
    if (!bytes.startsWith("PK\x03\x04")) {
      EXPECT_EQ(error->code(), -1006) << name;
    }
  }
}

// The log lines written while `body` runs, at every level.
QStringList logLinesOf(const std::function<void()>& body) {
  // The sink writes into this local list by reference, so it has to be taken away before the
  // function returns. An ASSERT that fails inside the body leaves only the body's lambda, so the
  // sink and the old threshold are still restored.
  QStringList lines;
  uint32_t threshold = ZVLogThreshold();
  ZVLogSetThreshold(ZVLogLevelTrace);
  UnifiedLog::setCaptureSink([&](const LogEntry& e) { lines << e.text; });
  body();
  UnifiedLog::setCaptureSink(nullptr);
  ZVLogSetThreshold(threshold);
  return lines;
}

// Counts lines, not occurrences: a line that holds the text twice counts once. The tests compare
// the result with 1 to show that a message was logged and not repeated.
int linesContaining(const QStringList& lines, const QString& text) {
  return int(std::count_if(lines.begin(), lines.end(), [&](const QString& line) { return line.contains(text); }));
}

TEST(ZCKBaseDocument, ReadErrorsCarryTheProductDomainAndTheReadIsLogged) {
  test::TemporaryFolder folder;
  QString package = folder.file(QStringLiteral("Story.vignora"));
  ASSERT_TRUE(documentWithTwoPages()->saveToPath(package, ZCKDocumentUTIType, SaveOperationType::SaveTo));
  ASSERT_TRUE(FileManager::removeItem(package + QStringLiteral("/Thumbnails/Page-002.jpg")));

  QStringList lines = logLinesOf([&] { ASSERT_TRUE(make<ZCKBaseDocument>()->readFromPath(package, ZCKDocumentUTIType)); });
  EXPECT_EQ(linesContaining(lines, QStringLiteral("loading from simple index.xml file...")), 1);
  // The text ends before the extension, so the match holds whether or not the logged path goes on
  // with one.
  EXPECT_EQ(linesContaining(lines, QStringLiteral("no thumbnail found for: ") + package + QStringLiteral("/Thumbnails/Page-002")), 1);

  // Read failures share one domain and code 0, so the reason is what tells them apart. The null
  // check comes first because the later lines use the error; when it fails, only the lambda
  // returns.
  auto expectReadError = [](const Ref<Error>& error, const char* reason) {
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), QStringLiteral("com.zevrant.vignora"));
    EXPECT_EQ(error->code(), 0);
    EXPECT_EQ(error->localizedFailureReason(), QString::fromUtf8(reason));
  };
  Ref<Error> error;
  setModelVersion(package, 401);
  lines = logLinesOf([&] { EXPECT_FALSE(make<ZCKBaseDocument>()->readFromPath(package, ZCKDocumentUTIType, &error)); });
  expectReadError(error, "This file was created with a more recent version of the app.");
  EXPECT_EQ(linesContaining(lines, package + QStringLiteral(" is a future version (401) we don't understand")), 1);

  // An index cut short in the middle cannot be decoded.
  ASSERT_TRUE(FileManager::removeItem(package + QStringLiteral("/info.plist")));
  // With info.plist removed, the package no longer counts as version 401, so the read gets past
  // the version check and reaches the index. It is treated as version 100, which is why the log is
  // expected to call it a pre-2.1 file.
  QByteArray index = *FileManager::readFile(package + QStringLiteral("/index.xml.gz"));
  // More than 1200 bytes guarantees that keeping 1100 really cuts off at least the last hundred.
  // The start of the compressed data stays whole, so the damage shows only while decoding.
  ASSERT_GT(index.size(), 1200);
  ASSERT_TRUE(FileManager::writeFileAtomically(package + QStringLiteral("/index.xml.gz"), index.left(1100)));
  error = nullptr;
  lines = logLinesOf([&] { EXPECT_FALSE(make<ZCKBaseDocument>()->readFromPath(package, ZCKDocumentUTIType, &error)); });
  expectReadError(error, "Unable to load the Vignora data file.");
  EXPECT_EQ(linesContaining(lines, QStringLiteral("opening pre-2.1 file ") + package), 1);
  EXPECT_EQ(linesContaining(lines, QStringLiteral("unable to load comic from file: ") + package + QStringLiteral("/index.xml.gz")), 1);

  QString empty = folder.file(QStringLiteral("Empty.vignora"));
  ASSERT_TRUE(FileManager::createDirectory(empty, false));
  error = nullptr;
  EXPECT_FALSE(make<ZCKBaseDocument>()->readFromPath(empty, ZCKDocumentUTIType, &error));
  expectReadError(error, "It doesn't seem to be a valid document.");
}

TEST(ZCKBaseDocument, AnOpenedArchiveIsSavedNextInThePreferredType) {
  test::TemporaryFolder folder;
  QString archive = folder.file(QStringLiteral("Story.vignora"));
  ASSERT_TRUE(documentWithTwoPages()->saveToPath(archive, ZCKArchiveUTIType, SaveOperationType::SaveTo));
  UserDefaults& defaults = UserDefaults::standardUserDefaults();
  for (bool asPackage : {false, true}) {
    defaults.setObjectForKey(Value(asPackage), QStringLiteral("NewDocumentSaveAsPackage"));
    QString expected = asPackage ? ZCKDocumentUTIType : ZCKArchiveUTIType;
    EXPECT_EQ(ZCKBaseDocument::preferredSaveType(), expected);
    auto doc = make<ZCKBaseDocument>();
    // The package type is passed for a file that is an archive. The read must go by the contents,
    // and the log line checked below shows that it took the archive route.
    QStringList lines = logLinesOf([&] { ASSERT_TRUE(doc->readFromPath(archive, ZCKDocumentUTIType)); });
    // The path stays the archive's own while the type switches to the preferred one, so the next
    // save can change the form of the document at the same place.
    EXPECT_EQ(doc->fileType(), expected);
    EXPECT_EQ(doc->filePath(), archive);
    EXPECT_EQ(linesContaining(lines, QStringLiteral("Tarchive!")), 1);
  }
  // Later tests count on the unset default, under which the preferred type is the archive.
  defaults.removeObjectForKey(QStringLiteral("NewDocumentSaveAsPackage"));
  // A package keeps the type it was opened with.
  QString package = folder.file(QStringLiteral("Package.vignora"));
  ASSERT_TRUE(documentWithTwoPages()->saveToPath(package, ZCKDocumentUTIType, SaveOperationType::SaveTo));
  auto doc = make<ZCKBaseDocument>();
  ASSERT_TRUE(doc->readFromPath(package, ZCKDocumentUTIType));
  // The preferred type is the archive again at this point, so the package type can only come from
  // how the file was opened.
  EXPECT_EQ(doc->fileType(), ZCKDocumentUTIType);
}

TEST(ZCKBaseDocument, TemplatesCarryTranslationsAndTemplatePagePictures) {
  test::TemporaryFolder folder;
  auto doc = documentWithTwoPages();
  Comic& comic = *doc->comic();
  StyleDef* style = comic.stylesheet()->styleWithNameType(StyleNameDefault, QStringLiteral("Caption"));
  auto caption = Caption::captionWithStyleAndText(style, QStringLiteral("Hello"));
  comic.addElementToAssembly(caption.get(), comic.pages()[0].get());

  // A package keeps a picture of every template page.
  QString package = folder.file(QStringLiteral("Story.vignora"));
  ASSERT_TRUE(doc->saveToPath(package, ZCKDocumentUTIType, SaveOperationType::SaveTo));
  // Without this check an empty list would let the loop below pass with nothing examined.
  ASSERT_FALSE(comic.templatePages().empty());
  // File names count from 1 and are padded to three digits, so index 0 is TemplatePage-001.jpg.
  for (size_t i = 0; i < comic.templatePages().size(); ++i)
    EXPECT_TRUE(FileManager::fileExists(package + QStringLiteral("/Thumbnails/TemplatePage-%1.jpg").arg(i + 1, 3, 10, QChar(u'0'))));
  auto reopened = make<ZCKBaseDocument>();
  ASSERT_TRUE(reopened->readFromPath(package, ZCKDocumentUTIType));
  for (const auto& page : reopened->comic()->templatePages()) EXPECT_TRUE(page->thumbnail());

  // The translators' table is written only when asked for, in French for "…iso".
  UserDefaults& defaults = UserDefaults::standardUserDefaults();
  QString plain = folder.file(QStringLiteral("Plain.vignoratemplate"));
  ASSERT_TRUE(doc->saveToPath(plain, ZCKTemplateUTIType, SaveOperationType::SaveTo));
  EXPECT_FALSE(FileManager::fileExists(plain + QStringLiteral("/en.lproj")));
  defaults.setObjectForKey(Value(true), QStringLiteral("ZCKEmitLocalizableTemplates"));
  QString english = folder.file(QStringLiteral("Grid.vignoratemplate"));
  QString french = folder.file(QStringLiteral("Gridiso.vignoratemplate"));
  ASSERT_TRUE(doc->saveToPath(english, ZCKTemplateUTIType, SaveOperationType::SaveTo));
  ASSERT_TRUE(doc->saveToPath(french, ZCKTemplateUTIType, SaveOperationType::SaveTo));
  defaults.removeObjectForKey(QStringLiteral("ZCKEmitLocalizableTemplates"));
  EXPECT_TRUE(FileManager::fileExists(french + QStringLiteral("/fr.lproj/Localizable.strings")));
  const QString strings = english + QStringLiteral("/en.lproj/Localizable.strings");
  DictionaryPtr emitted = stringsTableFromData(FileManager::readFile(strings).value_or(QByteArray()));
  ASSERT_TRUE(emitted);
  // The table is keyed by the text itself and starts out with each side the same for this caption,
  // ready for a translator to change the value.
  EXPECT_EQ(emitted->get(QStringLiteral("Hello")).string(), QStringLiteral("Hello"));

  // Opening the template applies its table, starts without history and marks page 1 stale.
  emitted->set(QStringLiteral("Hello"), Value(QStringLiteral("Bonjour")));
  // Only the value was changed and the key kept, so a caption reading "Bonjour" after opening can
  // have got it from nowhere but this table.
  ASSERT_TRUE(FileManager::writeFileAtomically(strings, stringsDataFromTable(*emitted)));
  auto fromTemplate = make<ZCKBaseDocument>();
  ASSERT_TRUE(fromTemplate->readFromPath(english, ZCKTemplateUTIType));
  Comic* started = fromTemplate->comic();
  ASSERT_TRUE(started);
  QStringList texts;
  for (const auto& element : started->pages()[0]->elements())
    if (auto* text = dynamic_cast<Caption*>(element.get())) texts << text->string()->string();
  EXPECT_EQ(texts, QStringList{QStringLiteral("Bonjour")});
  ASSERT_FALSE(fromTemplate->dirtyPages().empty());
  // The first page is counted, not looked up at a fixed place, because the list may hold other
  // pages too. Exactly one entry is allowed.
  EXPECT_EQ(std::count_if(fromTemplate->dirtyPages().begin(), fromTemplate->dirtyPages().end(),
                          [&](const Ref<Page>& p) { return p.get() == started->pages()[0].get(); }),
            1);
  // Template pages keep their pictures in memory: the template is not kept open.
  ASSERT_EQ(started->templatePages().size(), 2u);
  // The files are deleted while the document is open. A thumbnail that still had to be read from
  // disk would now have no size to give.
  ASSERT_TRUE(FileManager::removeItem(english + QStringLiteral("/Thumbnails")));
  for (const auto& page : started->templatePages()) {
    ASSERT_TRUE(page->thumbnail());
    EXPECT_GT(page->thumbnail()->size().width, 0);
  }

  // A table that is a link out of the package is not read.
  ASSERT_TRUE(FileManager::removeItem(strings));
  const QString elsewhere = folder.file(QStringLiteral("elsewhere.strings"));
  // The table outside the package still says "Bonjour". If the link were followed, the caption
  // would be translated, so finding "Hello" shows that the table was passed over.
  ASSERT_TRUE(FileManager::writeFileAtomically(elsewhere, stringsDataFromTable(*emitted)));
  ASSERT_TRUE(QFile::link(elsewhere, strings));
  ASSERT_TRUE(FileManager::removeItem(french));
  auto linked = make<ZCKBaseDocument>();
  ASSERT_TRUE(linked->readFromPath(english, ZCKTemplateUTIType));
  for (const auto& element : linked->comic()->pages()[0]->elements())
    if (auto* text = dynamic_cast<Caption*>(element.get())) {
      EXPECT_EQ(text->string()->string(), QStringLiteral("Hello"));
    }
}

// The program's own templates stay for the whole run: their template pages' pictures are
// read from the template when first drawn, not decoded as the comic opens.
TEST(ZCKBaseDocument, TheProgramsTemplatesPicturesAreReadWhenFirstDrawn) {
  const QString templ = Bundle::resourcePath() + QStringLiteral("/Templates/Blank/Blank (with Styles).xgtemplate");
  auto doc = make<ZCKBaseDocument>();
  ASSERT_TRUE(doc->readFromPath(templ, ZCKTemplateUTIType));
  // This is a reference into the open comic, so the document has to stay alive for the whole loop.
  const auto& pages = doc->comic()->templatePages();
  ASSERT_FALSE(pages.empty());
  for (const auto& page : pages) {
    Ref<ZVImage> thumbnail = page->thumbnail();
    ASSERT_TRUE(thumbnail);
    // A thumbnail that names a file inside the template is still tied to the disk, unlike those of
    // the user template above, which outlive their folder. The added slash keeps a neighbour whose
    // name merely begins the same from matching.
    EXPECT_TRUE(thumbnail->URL().startsWith(templ + u'/')) << qPrintable(thumbnail->URL());
    EXPECT_GT(thumbnail->size().width, 0);
    // Asking for the bitmap makes the picture load, so the path is shown to lead to a readable
    // image.
    EXPECT_TRUE(thumbnail->CGImage());
  }
}

TEST(ZCKBaseDocument, SavingToAFullDiskSaysSo) {
  // ASSERT macros need a function that returns nothing, and this lambda returns text. It therefore
  // reports each outcome as a line, and the checks are made on the returned string.
  std::optional<QString> answer = test::runOnFullDisk([](const QString& folder) {
    QStringList messages;
    // A few kilobytes are left: the package begins and then runs out of room.
    if (!FileManager::writeFileAtomically(folder + QStringLiteral("/filler"), QByteArray(56 * 1024, 'x')))
      return QStringLiteral("no filler");
    for (const QString& type : {ZCKDocumentUTIType, ZCKArchiveUTIType}) {
      Ref<Error> error;
      auto doc = documentWithTwoPages();
      if (doc->saveToPath(folder + QStringLiteral("/Story.vignora"), type, SaveOperationType::SaveAs, &error))
        messages << QStringLiteral("saved");
      else
        messages << (error ? error->localizedDescription() : QStringLiteral("no error"));
    }
    return messages.join(u'\n');
  });
  // An empty answer means that the small disk could not be set up here, which says nothing about
  // saving, so the test is skipped and not failed.
  if (!answer) GTEST_SKIP() << "no private mounts here";
  for (const QString& message : answer->split(u'\n')) {
    EXPECT_TRUE(message.startsWith(QStringLiteral("The disk is full"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("/vg-full-"))) << message.toStdString();
  }
}

TEST(ZCKBaseDocument, AScriptOnlyPackageHasAScriptPreview) {
  test::TemporaryFolder folder;
  auto doc = make<ZCKBaseDocument>();
  doc->script()->setText(AttributedString::withString(QStringLiteral("PAGE ONE\nPANEL 1: A street.")).get());
  QString package = folder.file(QStringLiteral("Script.vignora"));
  ASSERT_TRUE(doc->saveToPath(package, ZCKDocumentUTIType, SaveOperationType::SaveTo));
  QImage preview(package + QStringLiteral("/QuickLook/Thumbnail.png"));
  ASSERT_FALSE(preview.isNull());
  // The longer side is measured because the test does not fix whether a script preview is upright
  // or wide.
  EXPECT_EQ(std::max(preview.width(), preview.height()), 512);
  EXPECT_EQ(preview.pixelColor(2, 2), QColor(Qt::white));
  EXPECT_FALSE(FileManager::fileExists(package + QStringLiteral("/index.xml.gz")));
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
  // The list is copied, not referenced, so pages[0] to pages[2] go on meaning the original pages
  // after the comic is reordered below.
  const auto pages = doc->comic()->pages();
  QString path = folder.file(QStringLiteral("Story.vignora"));
  // The file is read afresh on each call, and the index is a position in the comic, not a
  // particular page. The fixed "00" is enough for up to nine pages.
  auto thumbnail = [&](size_t i) { return *FileManager::readFile(path + QStringLiteral("/Thumbnails/Page-00%1.jpg").arg(i + 1)); };
  doc->markPageAsDirty(pages[0].get());
  ASSERT_TRUE(doc->saveToPath(path, ZCKDocumentUTIType, SaveOperationType::SaveAs));
  EXPECT_TRUE(doc->dirtyPages().empty());
  std::vector<Ref<ZVImage>> before;
  // Holding references keeps the old images alive, so a new image cannot turn up at an old address
  // and make the comparisons by identity below pass by chance.
  for (const auto& page : pages) before.push_back(page->thumbnail());
  ASSERT_TRUE(before[0] && before[1] && before[2]);
  QByteArray firstBefore = thumbnail(0), middleBefore = thumbnail(1), lastBefore = thumbnail(2);

  // Page 2 changes and is marked; pages 1 and 3 swap places without being marked.
  pages[1]->addElement(test::makeShape({300, 300}, {200, 200}).get());
  doc->markPageAsDirty(pages[1].get());
  // With pages A, B, C the first move gives C, A, B. The second takes A from index 1 to slot 3,
  // counted before A is taken out and so meaning the end, which gives C, B, A.
  doc->comic()->movePageFromTo(2, 0);
  doc->comic()->movePageFromTo(1, 3);
  ASSERT_TRUE(doc->saveToPath(path, ZCKDocumentUTIType, SaveOperationType::Save));
  EXPECT_TRUE(doc->dirtyPages().empty());
  // Unmarked pages must keep the very same image object, since an equal but newly rendered one
  // would mean wasted work. Only the page that was edited and marked gets a new one.
  EXPECT_EQ(pages[0]->thumbnail(), before[0]);
  EXPECT_EQ(pages[2]->thumbnail(), before[2]);
  EXPECT_NE(pages[1]->thumbnail(), before[1]);
  // File names go by position and contents by page: after the swap Page-001.jpg holds what
  // Page-003.jpg held, byte for byte, and the other way round.
  EXPECT_EQ(thumbnail(0), lastBefore);
  EXPECT_EQ(thumbnail(2), firstBefore);
  EXPECT_NE(thumbnail(1), middleBefore);

  // The thumbnails survive the save in place and read back for the reordered pages.
  auto back = make<ZCKBaseDocument>();
  ASSERT_TRUE(back->readFromPath(path, ZCKDocumentUTIType));
  EXPECT_EQ(back->comic()->pages().size(), 3u);
}

// The preview is written beside the rest of the save: after an edit of the first page
// it shows the edit, opaque, as the page's thumbnail does.
TEST(ZCKBaseDocument, ThePreviewFollowsAnEditOfTheFirstPage) {
  test::TemporaryFolder folder;
  auto doc = documentWithTwoPages();
  QString path = folder.file(QStringLiteral("Story.vignora"));
  ASSERT_TRUE(doc->saveToPath(path, ZCKDocumentUTIType, SaveOperationType::SaveAs));
  const QString previewPath = path + QStringLiteral("/QuickLook/Thumbnail.png");
  QImage before(previewPath);
  ASSERT_FALSE(before.isNull());
  // Pixels per point, as a letter page is 792 points high. For a preview 512 pixels high that is
  // about 0.646, so the point (400, 600) falls on pixel (258, 387).
  const double scale = before.height() / 792.0;
  const QPoint edited(int(400 * scale), int(600 * scale));
  // The spot has to be blank before the edit, or the dark pixel found there later would prove
  // nothing.
  EXPECT_GT(before.pixelColor(edited).lightness(), 245);

  Page* first = doc->comic()->pages()[0].get();
  first->addElement(test::makeShape({400, 600}, {120, 120}).get());
  // Adding an element does not by itself put the page on the stale list in these tests; without
  // the mark the save would keep the old thumbnail.
  doc->markPageAsDirty(first);
  ASSERT_TRUE(doc->saveToPath(path, ZCKDocumentUTIType, SaveOperationType::Save));
  EXPECT_TRUE(doc->dirtyPages().empty());
  QImage preview(previewPath), thumbnail(path + QStringLiteral("/Thumbnails/Page-001.jpg"));
  ASSERT_FALSE(preview.isNull());
  ASSERT_FALSE(thumbnail.isNull());
  EXPECT_FALSE(preview.hasAlphaChannel());
  // Equal sizes are also what allows the pixel worked out from the preview to be used on the
  // thumbnail.
  EXPECT_EQ(preview.size(), thumbnail.size());
  EXPECT_LT(preview.pixelColor(edited).lightness(), 240);
  EXPECT_LT(thumbnail.pixelColor(edited).lightness(), 240);
  EXPECT_EQ(preview.pixelColor(2, 2), QColor(Qt::white));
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
  // The page itself stays empty, so a dark pixel in its thumbnail can come only from the master
  // page.
  comic->masterPage()->addElement(test::makeShape({100, 100}, {80, 60}).get());
  comic->addPage(comic->newPage().get());
  doc->setComic(comic);
  QString path = folder.file(QStringLiteral("Story.vignora"));
  ASSERT_TRUE(doc->saveToPath(path, ZCKDocumentUTIType, SaveOperationType::SaveAs));
  QImage saved(path + QStringLiteral("/Thumbnails/Page-001.jpg"));
  ASSERT_FALSE(saved.isNull());
  const double scale = saved.height() / 792.0;
  // The first point lies on the master's shape and the second well away from it. The gap between
  // 240 and 245 leaves some room for the small errors of JPEG compression.
  EXPECT_LT(saved.pixelColor(int(100 * scale), int(100 * scale)).lightness(), 240);
  EXPECT_GT(saved.pixelColor(int(300 * scale), int(300 * scale)).lightness(), 245);

  auto back = make<ZCKBaseDocument>();
  ASSERT_TRUE(back->readFromPath(path, ZCKDocumentUTIType));
  ZCKComicImager imager;
  // This takes the other route to a thumbnail, straight through the imager without a save. At
  // scale 0.5 the shape's point (100, 100) lands on pixel (50, 50).
  Ref<ZVImage> refreshed = imager.imageOfPageScaleTrim(back->comic()->pages()[0].get(), 0.5, false);
  ASSERT_TRUE(refreshed);
  QImage pixels = QImage::fromData(refreshed->PNGRepresentation());
  EXPECT_LT(pixels.pixelColor(50, 50).lightness(), 240);
}

// A range of page indexes marks each page in it once; an empty or outlying range marks nothing more.
TEST(ZCKBaseDocument, MarkingARangeOfPagesDirty) {
  auto doc = documentWithTwoPages();
  const auto& pages = doc->comic()->pages();
  // The range runs up to but not including its second index, so 1 to 1 is empty and 1 to 2 is the
  // second page alone.
  doc->markDirtyPagesFrom(1, 1);
  EXPECT_TRUE(doc->dirtyPages().empty());
  doc->markDirtyPagesFrom(1, 2);
  // The range is cut down to the pages that exist, 0 and 1. Page 1 is already listed, so only page
  // 0 is added, behind it: the list keeps the order of marking, not of the pages.
  doc->markDirtyPagesFrom(-3, 9);
  ASSERT_EQ(doc->dirtyPages().size(), 2u);
  EXPECT_EQ(doc->dirtyPages()[0].get(), pages[1].get());
  EXPECT_EQ(doc->dirtyPages()[1].get(), pages[0].get());
  doc->close();
}

}  // namespace
}  // namespace vg
