// Edits made through the model count as the document's changes, are undone through the
// document's undo manager, and reach the autosaved copy, which survives a killed process.
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <thread>

#include "../../Model/ComicTestSupport.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageManager.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleDef.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/Caption.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/DocumentLoading/ZCKBaseDocument.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/RunLoop.h"

namespace vg {
namespace {

constexpr char ChildFolderVariable[] = "VG_AUTOSAVE_CHILD_FOLDER";

// Autosaved copies go into a folder of the test's own.
class AutosaveStateFolder {
 public:
  explicit AutosaveStateFolder(const QString& path = {}) : m_previous(qgetenv("XDG_STATE_HOME")) {
    qputenv("XDG_STATE_HOME", (path.isEmpty() ? m_folder.path() : path).toUtf8());
  }
  ~AutosaveStateFolder() { qputenv("XDG_STATE_HOME", m_previous); }
  const QString& path() const { return m_folder.path(); }

 private:
  test::TemporaryFolder m_folder;
  QByteArray m_previous;
};

struct AutosavingDelay {
  explicit AutosavingDelay(double seconds) : previous(Document::autosavingDelay()) {
    Document::setAutosavingDelay(seconds);
  }
  ~AutosavingDelay() { Document::setAutosavingDelay(previous); }
  double previous;
};

Ref<ZCKBaseDocument> documentWithOnePage() {
  auto doc = make<ZCKBaseDocument>();
  auto comic = test::newLetterComic();
  comic->addPage(comic->newPage().get());
  doc->setComic(comic);
  return doc;
}

// What the insert action does: a caption added to the first page through the comic.
Caption* addCaption(ZCKBaseDocument& doc, const QString& text) {
  Page* page = doc.comic()->pages().front().get();
  StyleDef* style = doc.comic()->stylesheet()->styleWithNameType(StyleNameDefault, QStringLiteral("Caption"));
  auto caption = Caption::captionWithStyleAndText(style, text);
  caption->moveToPoint({200, 150});
  doc.comic()->addElementToAssembly(caption.get(), page);
  RunLoop::runFor(0);  // the turn ends, closing the undo group
  return caption.get();
}

size_t captionsOnFirstPage(const Comic& comic) {
  size_t count = 0;
  for (const auto& element : comic.pages().front()->elements()) count += dynamic_cast<Caption*>(element.get()) != nullptr;
  return count;
}

TEST(DocumentEditing, ModelEditsCountAsChangesAndUndo) {
  test::TemporaryFolder folder;
  auto doc = documentWithOnePage();
  EXPECT_FALSE(doc->isDocumentEdited());
  addCaption(*doc, QStringLiteral("Meanwhile"));
  EXPECT_TRUE(doc->isDocumentEdited());
  ASSERT_TRUE(doc->undoManager()->canUndo());
  doc->undoManager()->undo();
  EXPECT_EQ(captionsOnFirstPage(*doc->comic()), 0u);
  EXPECT_FALSE(doc->isDocumentEdited());
  doc->undoManager()->redo();
  EXPECT_EQ(captionsOnFirstPage(*doc->comic()), 1u);
  EXPECT_TRUE(doc->isDocumentEdited());

  // A comic read from a file is tracked too, from a clean state; a read-only one is not.
  QString path = folder.file(QStringLiteral("Story.vignora"));
  ASSERT_TRUE(doc->saveToPath(path, ZCKDocumentUTIType, SaveOperationType::SaveAs));
  EXPECT_FALSE(doc->isDocumentEdited());
  for (bool readOnly : {false, true}) {
    auto back = make<ZCKBaseDocument>();
    back->setReadOnly(readOnly);
    ASSERT_TRUE(back->readFromPath(path, ZCKDocumentUTIType));
    EXPECT_FALSE(back->isDocumentEdited());
    EXPECT_FALSE(back->undoManager()->canUndo());
    addCaption(*back, QStringLiteral("Later"));
    EXPECT_EQ(back->isDocumentEdited(), !readOnly) << readOnly;
    EXPECT_EQ(back->undoManager()->canUndo(), !readOnly) << readOnly;
  }
}

TEST(DocumentEditing, AnEditIsAutosavedWithinTheDelay) {
  AutosaveStateFolder state;
  AutosavingDelay delay(0.3);
  auto doc = documentWithOnePage();
  addCaption(*doc, QStringLiteral("Meanwhile"));
  EXPECT_TRUE(doc->autosaveIsScheduled());
  ASSERT_TRUE(RunLoop::runUntil([&] { return !doc->autosavedContentsPath().isEmpty(); }, 5000));
  auto copy = make<ZCKBaseDocument>();
  ASSERT_TRUE(copy->readFromPath(doc->autosavedContentsPath(), ZCKDocumentUTIType));
  EXPECT_EQ(captionsOnFirstPage(*copy->comic()), 1u);
  EXPECT_TRUE(doc->isDocumentEdited());  // an autosave is no save
  doc->close();
}

// Holds a save's finisher back until the test opens the gate; notes where the save wrote
// and whether the comic was still alive when the finisher ended.
class GatedComicDocument : public ZCKBaseDocument {
 public:
  explicit GatedComicDocument(std::shared_future<void> opened) : m_opened(std::move(opened)) {}
  QString preparedPath;
  std::shared_ptr<std::atomic<bool>> comicAliveAfterFinish = std::make_shared<std::atomic<bool>>(false);

 protected:
  bool prepareContents(const QString& path, const QString& type, SaveOperationType operation,
                       ContentsFinisher* finisher, Ref<Error>* error) override {
    if (!ZCKBaseDocument::prepareContents(path, type, operation, finisher, error)) return false;
    preparedPath = path;
    *finisher = [opened = m_opened, inner = std::move(*finisher), alive = comicAliveAfterFinish,
                 comic = WeakRef<Comic>(comic())](Ref<Error>* finishError) {
      opened.wait();
      bool ok = !inner || inner(finishError);
      *alive = comic.lock() != nullptr;
      return ok;
    };
    return true;
  }

 private:
  std::shared_future<void> m_opened;
};

const QString PhotoPath = QStringLiteral("/work/shared/photos/astronaut.png");

// The document's first page gets the photograph.
void placePhoto(ZCKBaseDocument& doc) {
  Comic* comic = doc.comic();
  Ref<ImageHandle> photo = comic->imageManager()->trackImageAtLocation(PhotoPath);
  ASSERT_TRUE(photo);
  comic->addImageHandleToPageAtPointResizeImageToFit(photo.get(), comic->pages().front().get(), {300, 300}, false);
}

// Whether one of the folders holds a file with the photograph's bytes.
bool holdsPhoto(const QStringList& folders) {
  const QByteArray original = *FileManager::readFile(PhotoPath);
  for (const QString& dir : folders)
    for (const QString& name : QDir(dir).entryList(QDir::Files))
      if (auto bytes = FileManager::readFile(dir + u'/' + name); bytes && *bytes == original) return true;
  return false;
}

// A save copies the pictures and packs the archive on a worker, not on the calling
// thread: the file holds the comic as it was when the save began, with its picture, and
// an edit made meanwhile stays to save.
TEST(DocumentEditing, AnEditDuringAnArchiveSaveStaysToSave) {
  AutosaveStateFolder state;
  test::TemporaryFolder folder;
  std::promise<void> gate;
  auto doc = make<GatedComicDocument>(gate.get_future().share());
  auto comic = test::newLetterComic();
  comic->addPage(comic->newPage().get());
  doc->setComic(comic);
  placePhoto(*doc);
  addCaption(*doc, QStringLiteral("Saved"));
  const QString path = folder.file(QStringLiteral("Story.vignora"));
  bool ended = false, saved = false;
  doc->saveToPathAsynchronously(path, ZCKArchiveUTIType, SaveOperationType::SaveAs, [&](bool ok, Error*) {
    ended = true;
    saved = ok;
  });
  addCaption(*doc, QStringLiteral("Meanwhile"));
  // The package waiting to be packed has its index but no picture yet.
  const QString package = doc->preparedPath + QStringLiteral(".package");
  EXPECT_TRUE(QFileInfo::exists(package + QStringLiteral("/index.xml.gz")));
  EXPECT_TRUE(QDir(package + QStringLiteral("/Images")).entryList(QDir::Files).isEmpty());
  gate.set_value();
  ASSERT_TRUE(RunLoop::runUntil([&] { return ended; }, 10000));
  ASSERT_TRUE(saved);
  EXPECT_TRUE(doc->isDocumentEdited());
  EXPECT_EQ(doc->filePath(), path);

  auto reread = make<ZCKBaseDocument>();
  ASSERT_TRUE(reread->readFromPath(path, ZCKArchiveUTIType));
  EXPECT_EQ(captionsOnFirstPage(*reread->comic()), 1u);
  EXPECT_EQ(reread->comic()->pages().front()->elements().size(), 2u);
  // The picture travelled inside the archive.
  ImageManager* images = reread->comic()->imageManager();
  EXPECT_TRUE(holdsPhoto({images->workingImageDir(), images->packagedImageDir()}));
  reread->close();
  doc->close();
}

// A document let go without close() while its save's worker runs waits for the worker
// before its comic goes away.
TEST(DocumentEditing, ADocumentLetGoDuringAnAsynchronousSaveOutlivesItsWorker) {
  AutosaveStateFolder state;
  test::TemporaryFolder folder;
  std::promise<void> gate;
  auto doc = make<GatedComicDocument>(gate.get_future().share());
  doc->setComic(test::newLetterComic());
  doc->comic()->addPage(doc->comic()->newPage().get());
  placePhoto(*doc);
  doc->undoManager()->removeAllActions();  // the document alone holds the comic
  auto alive = doc->comicAliveAfterFinish;
  const QString path = folder.file(QStringLiteral("Story.vignora"));
  doc->saveToPathAsynchronously(path, ZCKDocumentUTIType, SaveOperationType::SaveAs);
  ASSERT_TRUE(doc->isSaving());
  std::thread opener([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    gate.set_value();
  });
  doc = nullptr;
  opener.join();
  EXPECT_TRUE(*alive);
  EXPECT_TRUE(holdsPhoto({path + QStringLiteral("/Images")}));
}

// Run in a child process: edits a saved document, waits for its autosave, says so, and
// waits to be killed.
TEST(DocumentEditing, ChildEditsAndWaitsForTheKill) {
  QString folder = qEnvironmentVariable(ChildFolderVariable);
  if (folder.isEmpty()) GTEST_SKIP() << "runs only as the child of AnAutosavedEditSurvivesAKill";
  Document::setAutosavingDelay(0.2);
  auto doc = make<ZCKBaseDocument>();
  ASSERT_TRUE(doc->readFromPath(folder + QStringLiteral("/Story.vignora"), ZCKDocumentUTIType));
  addCaption(*doc, QStringLiteral("Unsaved words"));
  ASSERT_TRUE(RunLoop::runUntil([&] { return !doc->autosavedContentsPath().isEmpty(); }, 10000));
  fputs("autosaved\n", stdout);
  fflush(stdout);
  RunLoop::runFor(60000);
}

TEST(DocumentEditing, AnAutosavedEditSurvivesAKill) {
  AutosaveStateFolder state;
  test::TemporaryFolder folder;
  QString path = folder.file(QStringLiteral("Story.vignora"));
  ASSERT_TRUE(documentWithOnePage()->saveToPath(path, ZCKDocumentUTIType, SaveOperationType::SaveAs));

  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QString::fromLatin1(ChildFolderVariable), folder.path());
  environment.insert(QStringLiteral("XDG_STATE_HOME"), state.path());
  // The child runs its one test whatever shard of the suite this process runs.
  for (const char* name : {"GTEST_SHARD_INDEX", "GTEST_TOTAL_SHARDS", "GTEST_SHARD_STATUS_FILE", "GTEST_OUTPUT"})
    environment.remove(QString::fromLatin1(name));
  child.setProcessEnvironment(environment);
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=DocumentEditing.ChildEditsAndWaitsForTheKill")});
  ASSERT_TRUE(child.waitForStarted(10000));
  QByteArray said;
  while (!said.contains("autosaved") && child.waitForReadyRead(20000)) said += child.readAllStandardOutput();
  ASSERT_TRUE(said.contains("autosaved")) << said.toStdString();
  child.kill();  // SIGKILL: nothing is closed or cleaned up
  ASSERT_TRUE(child.waitForFinished(10000));
  EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

  auto found = Document::recoverableAutosaves();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].originalPath, path);
  auto restored = make<ZCKBaseDocument>();
  ASSERT_TRUE(restored->restoreFromAutosave(found[0]));
  EXPECT_EQ(restored->filePath(), path);
  EXPECT_TRUE(restored->isDocumentEdited());
  ASSERT_EQ(captionsOnFirstPage(*restored->comic()), 1u);
  auto* caption = dynamic_cast<Caption*>(restored->comic()->pages().front()->elements().back().get());
  ASSERT_TRUE(caption);
  EXPECT_EQ(caption->string()->string(), QStringLiteral("Unsaved words"));
  restored->close();
}

}  // namespace
}  // namespace vg
