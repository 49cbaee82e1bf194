// Documents saved as one file open again in a new process, whatever they hold; a file
// that does not open says why in the unpacking's own words; a template keeps its
// localized script.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <cerrno>
#include <cstring>

#include "../../Model/ComicTestSupport.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageManager.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/DocumentLoading/ZCKBaseDocument.h"
#include "Dozoruzidov/ZVFoundation/ZVFileIOError.h"
#include "Dozoruzidov/ZVFoundation/ZVTarchiveSupport.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Text/RichText.h"
#include "Support/ArchiveWriting.h"

namespace vg {
namespace {

constexpr char ChildPathVariable[] = "VG_DOCUMENT_ARCHIVE_CHILD_PATH";
constexpr char ChildTypeVariable[] = "VG_DOCUMENT_ARCHIVE_CHILD_TYPE";

// Opens the document in a new process, as the user's next session does; answers what
// that process found in it, one line per fact.
QStringList openInNewProcess(const QString& path, const QString& type) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_OUTPUT", "XML_OUTPUT_FILE"})
    environment.remove(QString::fromLatin1(name));
  environment.insert(QString::fromLatin1(ChildPathVariable), path);
  environment.insert(QString::fromLatin1(ChildTypeVariable), type);
  QProcess child;
  child.setProcessEnvironment(environment);
  child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=DocumentArchive.ChildOpens")});
  EXPECT_TRUE(child.waitForFinished(300000));
  EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
  QStringList facts;
  for (const QString& line : QString::fromUtf8(child.readAllStandardOutput()).split(u'\n'))
    if (line.startsWith(QStringLiteral("fact: "))) facts << line.mid(6);
  return facts;
}

// Run in the child: opens the document and says what it holds.
TEST(DocumentArchive, ChildOpens) {
  const QString path = qEnvironmentVariable(ChildPathVariable);
  if (path.isEmpty()) GTEST_SKIP() << "runs only as the child of the tests below";
  auto doc = make<ZCKBaseDocument>();
  Ref<Error> error;
  const bool read = doc->readFromPath(path, qEnvironmentVariable(ChildTypeVariable), &error);
  auto say = [](const QString& fact) { std::printf("fact: %s\n", fact.toUtf8().constData()); };
  say(read ? QStringLiteral("opened") : QStringLiteral("failed: ") + (error ? error->localizedDescription() : QString()));
  if (Comic* comic = doc->comic())
    for (const Ref<Page>& page : comic->pages())
      for (const Ref<Element>& element : page->elements())
        if (auto* image = dynamic_cast<Image*>(element.get()); image && image->imageHandle())
          say(QStringLiteral("picture of %1 bytes")
                  .arg(QFileInfo(comic->imageManager()->imagePathForID(image->imageHandle()->imageID())).size()));
  if (doc->script() && doc->script()->text()) say(QStringLiteral("script: ") + doc->script()->text()->string());
  doc->close();
}

// A mostly white scan, stored uncompressed, deflates far better than any ratio of sizes
// would allow; the program still opens the file it wrote.
TEST(DocumentArchive, AWellCompressedPictureOpensAgainInANewProcess) {
  test::TemporaryFolder folder;
  const QString scan = folder.file(QStringLiteral("scan.tiff"));
  {
    QImage white(4800, 4800, QImage::Format_RGB32);
    white.fill(Qt::white);
    white.setPixel(10, 10, qRgb(0, 0, 0));
    QImageWriter writer(scan, "tiff");
    writer.setCompression(0);
    ASSERT_TRUE(writer.write(white)) << writer.errorString().toStdString();
  }
  const qint64 scanSize = QFileInfo(scan).size();
  ASSERT_GT(scanSize, qint64(64) << 20);
  const QString path = folder.file(QStringLiteral("Scan.vignora"));
  {
    auto doc = make<ZCKBaseDocument>();
    Ref<Comic> comic = test::newLetterComic();
    comic->addPage(comic->newPage().get());
    doc->setComic(comic);
    Ref<ImageHandle> handle = comic->imageManager()->trackImageAtLocation(scan);
    ASSERT_TRUE(handle);
    comic->addImageHandleToPageAtPointResizeImageToFit(handle.get(), comic->pages().front().get(), {300, 300}, true);
    Ref<Error> error;
    ASSERT_TRUE(doc->saveToPath(path, ZCKArchiveUTIType, SaveOperationType::SaveAs, &error))
        << (error ? error->localizedDescription().toStdString() : "");
    doc->close();
  }
  ASSERT_LT(QFileInfo(path).size(), scanSize / 100);
  EXPECT_EQ(openInNewProcess(path, ZCKArchiveUTIType),
            (QStringList{QStringLiteral("opened"), QStringLiteral("picture of %1 bytes").arg(scanSize),
                         QStringLiteral("script: ")}));
}

// An archive that does not unpack says why in the unpacking's own words, whatever the
// system last said elsewhere, and not that it is "damaged".
TEST(DocumentArchive, TheUnpackingsReasonReachesTheAlert) {
  test::TemporaryFolder folder;
  const QString escaping = folder.file(QStringLiteral("Escaping.vignora"));
  ASSERT_TRUE(test::writeArchive(escaping, {test::fileItem("script.rtf", "{\\rtf1 hi}"), test::fileItem("../out.txt", "x")},
                                 ARCHIVE_FORMAT_ZIP));
  const QString large = folder.file(QStringLiteral("Large.vignora"));
  ASSERT_TRUE(test::writeArchive(large, {test::fileItem("script.rtf", std::string(200000, 'a'))}, ARCHIVE_FORMAT_ZIP));
  UserDefaults& defaults = UserDefaults::standardUserDefaults();
  const QString limitKey = QString::fromLatin1(zvtar::MaximumUnpackedSizeKey);
  defaults.setObjectForKey(Value::number(int64_t(100000), 'q'), limitKey);
  const std::pair<QString, QString> cases[] = {{escaping, QStringLiteral("Path contains '..'")},
                                               {large, QStringLiteral("The archive unpacks to more than is allowed")}};
  for (const auto& [path, reason] : cases) {
    SCOPED_TRACE(path.toStdString());
    auto doc = make<ZCKBaseDocument>();
    Ref<Error> error;
    errno = ENOENT;  // left by something else: not the reason
    EXPECT_FALSE(doc->readFromPath(path, ZCKArchiveUTIType, &error));
    ASSERT_TRUE(error);
    EXPECT_NE(error->code(), ZVFileIOErrorUnreadableArchive);
    const QString said = error->localizedDescription();
    EXPECT_TRUE(said.contains(reason)) << said.toStdString();
    EXPECT_FALSE(said.contains(QString::fromLocal8Bit(std::strerror(ENOENT)))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("damaged"))) << said.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("out.txt"))));
  }
  defaults.removeObjectForKey(limitKey);
}

// A template keeps its script in its localized resources, and opens with it.
TEST(DocumentArchive, ATemplatesLocalizedScriptOpensWithIt) {
  test::TemporaryFolder folder;
  const QString path = folder.file(QStringLiteral("Story.vignoratemplate"));
  {
    auto doc = make<ZCKBaseDocument>();
    Ref<Comic> comic = test::newLetterComic();
    comic->addPage(comic->newPage().get());
    doc->setComic(comic);
    ASSERT_TRUE(doc->saveToPath(path, ZCKDocumentUTIType, SaveOperationType::SaveTo));
    doc->close();
  }
  ASSERT_TRUE(FileManager::removeItem(path + QStringLiteral("/script.rtf")));
  ASSERT_TRUE(FileManager::removeItem(path + QStringLiteral("/script.xml")));
  ASSERT_TRUE(FileManager::createDirectory(path + QStringLiteral("/Contents/Resources/en.lproj"), true));
  ASSERT_TRUE(FileManager::writeFileAtomically(path + QStringLiteral("/Contents/Resources/en.lproj/script.rtf"),
                                               rtfFromAttributedString(*AttributedString::withString("PAGE ONE"))));
  EXPECT_EQ(openInNewProcess(path, ZCKTemplateUTIType),
            (QStringList{QStringLiteral("opened"), QStringLiteral("script: PAGE ONE")}));
}

}  // namespace
}  // namespace vg
