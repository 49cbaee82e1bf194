#include "Platform/Foundation/Documents/Document.h"

#include <QFileInfo>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <fcntl.h>
#include <sys/file.h>

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Timer.h"
#include "Support/PipeWatch.h"
#include "TestSupport.h"

namespace vg {
namespace {

// Holds some text; writes it as a file, or as a folder of two files when the type is "folder".
class TextDocument : public Document {
 public:
  QByteArray text;
  bool failWrite = false;   // writes part of the result, then fails
  bool fillError = true;    // whether the failing write says why

 protected:
  bool readFromContents(const QString& path, const QString& type, Ref<Error>* error) override {
    auto bytes = FileManager::readFile(type == QStringLiteral("folder") ? path + QStringLiteral("/b") : path, error);
    if (!bytes) return false;
    if (bytes->startsWith("bad")) {
      setError(error, documentError(FileReadCorruptFileError, QStringLiteral("corrupt"), path));
      return false;
    }
    text = *bytes;
    return true;
  }
  bool writeToContents(const QString& path, const QString& type, SaveOperationType, Ref<Error>* error) override {
    QString file = path;
    if (type == QStringLiteral("folder")) {
      if (!FileManager::createDirectory(path, false, error)) return false;
      if (!FileManager::writeFileAtomically(path + QStringLiteral("/a"), "first", error)) return false;
      file = path + QStringLiteral("/b");
    }
    if (failWrite) {
      FileManager::writeFileAtomically(file, text.left(1));
      if (fillError) setError(error, Error::posix(ENOSPC, file));
      return false;
    }
    return FileManager::writeFileAtomically(file, text, error);
  }
};

QByteArray contentOf(const QString& path, const QString& type) {
  return *FileManager::readFile(type == QStringLiteral("folder") ? path + QStringLiteral("/b") : path);
}

TEST(Document, FailedSaveLeavesPreviousFileIntactAndNoStaging) {
  for (QString type : {QStringLiteral("file"), QStringLiteral("folder")}) {
    for (bool fillError : {true, false}) {
      SCOPED_TRACE(type.toStdString() + (fillError ? " with error" : " without error"));
      test::TemporaryFolder dir;
      QString path = dir.file(QStringLiteral("Story.vgc"));
      auto doc = make<TextDocument>();
      doc->text = "version one";
      ASSERT_TRUE(doc->saveToPath(path, type, SaveOperationType::SaveAs));
      doc->text = "version two";
      doc->updateChangeCount(DocumentChangeType::Done);
      doc->failWrite = true;
      doc->fillError = fillError;

      Ref<Error> error;
      EXPECT_FALSE(doc->save(&error));
      ASSERT_TRUE(error);
      EXPECT_FALSE(error->localizedDescription().isEmpty());
      EXPECT_EQ(contentOf(path, type), QByteArray("version one"));
      EXPECT_EQ(*FileManager::contentsOfDirectory(dir.path()), QStringList{QStringLiteral("Story.vgc")});
      EXPECT_TRUE(doc->isDocumentEdited());

      doc->failWrite = false;
      ASSERT_TRUE(doc->save());
      EXPECT_EQ(contentOf(path, type), QByteArray("version two"));
      EXPECT_EQ(*FileManager::contentsOfDirectory(dir.path()), QStringList{QStringLiteral("Story.vgc")});
      EXPECT_FALSE(doc->isDocumentEdited());
    }
  }
}

// Untitled documents open at the same time are told apart by number; a number is free
// again once its document is gone.
TEST(Document, UntitledDocumentsAreNumberedByTheLowestFreeNumber) {
  auto first = make<TextDocument>();
  auto second = make<TextDocument>();
  auto third = make<TextDocument>();
  EXPECT_EQ(first->displayName(), QStringLiteral("Untitled"));
  EXPECT_EQ(second->displayName(), QStringLiteral("Untitled 2"));
  EXPECT_EQ(third->displayName(), QStringLiteral("Untitled 3"));
  EXPECT_EQ(second->displayName(), QStringLiteral("Untitled 2")) << "a document keeps its number";
  second = nullptr;
  auto fourth = make<TextDocument>();
  EXPECT_EQ(fourth->displayName(), QStringLiteral("Untitled 2"));
}

TEST(Document, SaveOperationsAdoptPlaceOnlyForSaveAndSaveAs) {
  test::TemporaryFolder dir;
  auto doc = make<TextDocument>();
  EXPECT_EQ(doc->displayName(), QStringLiteral("Untitled"));
  Ref<Error> error;
  EXPECT_FALSE(doc->save(&error));
  EXPECT_TRUE(error);

  doc->text = "hello";
  doc->updateChangeCount(DocumentChangeType::Done);
  QString copy = dir.file(QStringLiteral("Copy.vgc"));
  ASSERT_TRUE(doc->saveToPath(copy, QStringLiteral("file"), SaveOperationType::SaveTo));
  EXPECT_TRUE(doc->filePath().isEmpty());
  EXPECT_TRUE(doc->isDocumentEdited());

  QString own = dir.file(QStringLiteral("Chapter One.vgc"));
  ASSERT_TRUE(doc->saveToPath(own, QStringLiteral("file"), SaveOperationType::SaveAs));
  EXPECT_EQ(doc->filePath(), own);
  EXPECT_EQ(doc->displayName(), QStringLiteral("Chapter One"));
  EXPECT_FALSE(doc->isDocumentEdited());

  doc->updateChangeCount(DocumentChangeType::Done);
  doc->updateChangeCount(DocumentChangeType::Redone);
  doc->updateChangeCount(DocumentChangeType::Undone);
  EXPECT_EQ(doc->changeCount(), 1);

  // A save into a folder that cannot be written fails with an error and changes nothing.
  EXPECT_FALSE(doc->saveToPath(dir.file(QStringLiteral("missing/x.vgc")), QStringLiteral("file"),
                               SaveOperationType::SaveAs, &error));
  EXPECT_TRUE(error);
  EXPECT_EQ(doc->filePath(), own);
}

// Writes its text on the calling thread and leaves a second file to a finisher that
// waits for the test to open the gate (and then fails when asked to).
class GatedDocument : public TextDocument {
 public:
  std::promise<void> gate;
  std::shared_future<void> opened = gate.get_future().share();
  bool failFinish = false;

 protected:
  bool prepareContents(const QString& path, const QString& type, SaveOperationType operation,
                       ContentsFinisher* finisher, Ref<Error>* error) override {
    if (!TextDocument::writeToContents(path, type, operation, error)) return false;
    *finisher = [opened = opened, fail = failFinish, path](Ref<Error>* finishError) {
      opened.wait();
      if (fail) {
        setError(finishError, Error::posix(EIO, path));
        return false;
      }
      return true;
    };
    return true;
  }
};

TEST(DocumentAsynchronousSave, EditsDuringTheSaveStayToSaveAndFailuresKeepThePreviousFile) {
  for (bool fail : {false, true}) {
    SCOPED_TRACE(fail ? "failing" : "succeeding");
    test::TemporaryFolder dir;
    QString path = dir.file(QStringLiteral("Story.vgc"));
    ASSERT_TRUE(FileManager::writeFileAtomically(path, "previous"));
    auto doc = make<GatedDocument>();
    doc->failFinish = fail;
    doc->text = "at save";
    doc->updateChangeCount(DocumentChangeType::Done);

    bool ended = false, savedFlag = false;
    Ref<Error> reported;
    doc->saveToPathAsynchronously(path, QStringLiteral("file"), SaveOperationType::SaveAs, [&](bool saved, Error* error) {
      ended = true;
      savedFlag = saved;
      reported = Ref<Error>(error);
    });
    // The caller goes on while the worker waits: the main loop runs and the user edits.
    EXPECT_TRUE(doc->isSaving());
    bool ticked = false;
    Timer::scheduledTimer(0.01, false, [&](Timer&) { ticked = true; });
    ASSERT_TRUE(RunLoop::runUntil([&] { return ticked; }, 2000));
    EXPECT_FALSE(ended);
    doc->text = "after save";
    doc->updateChangeCount(DocumentChangeType::Done);
    doc->gate.set_value();
    ASSERT_TRUE(RunLoop::runUntil([&] { return ended; }, 5000));
    EXPECT_FALSE(doc->isSaving());

    EXPECT_EQ(savedFlag, !fail);
    EXPECT_EQ(*FileManager::readFile(path), fail ? QByteArray("previous") : QByteArray("at save"));
    EXPECT_EQ(*FileManager::contentsOfDirectory(dir.path()), QStringList{QStringLiteral("Story.vgc")});
    // The edit made meanwhile is still a change to save; a failure keeps both.
    EXPECT_EQ(doc->changeCount(), fail ? 2 : 1);
    EXPECT_EQ(doc->filePath(), fail ? QString() : path);
    if (fail) {
      EXPECT_TRUE(reported);
    }
  }
}

TEST(DocumentAsynchronousSave, ASecondSaveWaitsForTheFirstAndCloseWaitsToo) {
  test::TemporaryFolder dir;
  QString path = dir.file(QStringLiteral("Story.vgc"));
  auto doc = make<GatedDocument>();
  doc->text = "one";
  doc->updateChangeCount(DocumentChangeType::Done);
  std::vector<int> order;
  doc->saveToPathAsynchronously(path, QStringLiteral("file"), SaveOperationType::SaveAs,
                                [&](bool saved, Error*) { order.push_back(saved ? 1 : -1); });
  std::thread opener([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    doc->gate.set_value();
  });
  doc->text = "two";
  doc->updateChangeCount(DocumentChangeType::Done);
  // Blocks until the first save has ended and run its completion.
  doc->saveToPathAsynchronously(path, QStringLiteral("file"), SaveOperationType::Save,
                                [&](bool saved, Error*) { order.push_back(saved ? 2 : -2); });
  opener.join();
  EXPECT_EQ(order, std::vector<int>{1});
  doc->close();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_EQ(*FileManager::readFile(path), QByteArray("two"));
  EXPECT_FALSE(doc->isDocumentEdited());
}

// Two documents saving to one place at once: the second save's sweep leaves the first
// save's staging folder alone, and both saves end well.
TEST(DocumentAsynchronousSave, ASaveKeepsAnotherSavesStagingFolder) {
  test::TemporaryFolder dir;
  QString path = dir.file(QStringLiteral("Story.vgc"));
  auto first = make<GatedDocument>(), second = make<GatedDocument>();
  first->text = "first";
  second->text = "second";
  std::vector<int> saved;
  first->saveToPathAsynchronously(path, QStringLiteral("folder"), SaveOperationType::SaveAs,
                                  [&](bool ok, Error*) { saved.push_back(ok ? 1 : -1); });
  second->saveToPathAsynchronously(path, QStringLiteral("folder"), SaveOperationType::SaveAs,
                                   [&](bool ok, Error*) { saved.push_back(ok ? 2 : -2); });
  EXPECT_EQ(FileManager::contentsOfDirectory(dir.path())->size(), 2);
  first->gate.set_value();
  ASSERT_TRUE(RunLoop::runUntil([&] { return saved.size() == 1; }, 5000));
  second->gate.set_value();
  ASSERT_TRUE(RunLoop::runUntil([&] { return saved.size() == 2; }, 5000));
  EXPECT_EQ(saved, (std::vector<int>{1, 2}));
  EXPECT_EQ(contentOf(path, QStringLiteral("folder")), QByteArray("second"));
  EXPECT_EQ(*FileManager::contentsOfDirectory(dir.path()), QStringList{QStringLiteral("Story.vgc")});
}

// A save killed by the file-size limit leaves its staging folder; the next save of the
// document removes it, and nothing that only looks like it.
TEST(Document, NextSaveSweepsStagingFoldersOfKilledSaves) {
  for (QString type : {QStringLiteral("file"), QStringLiteral("folder")}) {
    SCOPED_TRACE(type.toStdString());
    test::TemporaryFolder dir, outside;
    QString path = dir.file(QStringLiteral("Story.vgc"));
    auto doc = make<TextDocument>();
    doc->text = "version one";
    ASSERT_TRUE(doc->saveToPath(path, type, SaveOperationType::SaveAs));

    doc->text = QByteArray(256 * 1024, 'x');
    const pid_t child = ::fork();
    if (child == 0) {
      rlimit size{64 * 1024, 64 * 1024}, core{0, 0};
      ::setrlimit(RLIMIT_CORE, &core);
      ::setrlimit(RLIMIT_FSIZE, &size);
      doc->save();
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ);
    QStringList left = *FileManager::contentsOfDirectory(dir.path());
    ASSERT_EQ(left.size(), 2) << left.join(u' ').toStdString();

    // Names that only resemble ours, and a link named like ours, stay.
    const QStringList others = {QStringLiteral(".Other.vgc.saving-AbC123"), QStringLiteral(".Story.vgc.saving-AbC12"),
                                QStringLiteral("Story.vgc.saving-AbC123"), QStringLiteral(".Story.vgc.saving-AbC1234")};
    for (const QString& name : others) ASSERT_TRUE(FileManager::createDirectory(dir.file(name), false));
    ASSERT_TRUE(FileManager::writeFileAtomically(outside.file(QStringLiteral("sentinel")), "keep"));
    ASSERT_EQ(::symlink(QFile::encodeName(outside.path()).constData(),
                        QFile::encodeName(dir.file(QStringLiteral(".Story.vgc.saving-Lnk123"))).constData()), 0);

    doc->text = "version two";
    ASSERT_TRUE(doc->save());
    QStringList expected = others;
    expected << QStringLiteral(".Story.vgc.saving-Lnk123") << QStringLiteral("Story.vgc");
    QStringList now = *FileManager::contentsOfDirectory(dir.path());
    now.sort();
    expected.sort();
    EXPECT_EQ(now, expected);
    EXPECT_EQ(contentOf(path, type), QByteArray("version two"));
    EXPECT_TRUE(QFileInfo::exists(outside.file(QStringLiteral("sentinel"))));
  }
}

TEST(Document, FailedReadKeepsStateAndRevertDropsChanges) {
  test::TemporaryFolder dir;
  QString good = dir.file(QStringLiteral("good.vgc"));
  QString bad = dir.file(QStringLiteral("bad.vgc"));
  ASSERT_TRUE(FileManager::writeFileAtomically(good, "saved"));
  ASSERT_TRUE(FileManager::writeFileAtomically(bad, "bad data"));

  auto doc = make<TextDocument>();
  ASSERT_TRUE(doc->readFromPath(good, QStringLiteral("file")));
  doc->text = "edited";
  doc->updateChangeCount(DocumentChangeType::Done);
  doc->undoManager()->registerUndoAction(doc.get(), [](Object&) {});
  ASSERT_TRUE(doc->undoManager()->canUndo());

  Ref<Error> error;
  EXPECT_FALSE(doc->readFromPath(bad, QStringLiteral("file"), &error));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), FileReadCorruptFileError);
  EXPECT_FALSE(doc->readFromPath(dir.file(QStringLiteral("none.vgc")), QStringLiteral("file"), &error));
  EXPECT_EQ(error->domain(), POSIXErrorDomain);
  EXPECT_EQ(doc->text, QByteArray("edited"));
  EXPECT_EQ(doc->filePath(), good);
  EXPECT_TRUE(doc->isDocumentEdited());

  ASSERT_TRUE(doc->revertToContentsOfPath(good, QStringLiteral("file")));
  EXPECT_EQ(doc->text, QByteArray("saved"));
  EXPECT_FALSE(doc->isDocumentEdited());
  EXPECT_FALSE(doc->undoManager()->canUndo());
}

// Changes count through the undo manager: each closed group of steps is one change,
// undo and redo take it back and forth, empty groups and dropped groups count nothing.
TEST(Document, ChangesCountThroughTheUndoManager) {
  auto doc = make<TextDocument>();
  UndoManager* undo = doc->undoManager();
  undo->setGroupsByEvent(false);
  // A step whose undoing registers its redoing, as model changes do.
  std::function<void(Object&)> reversible = [&](Object& target) { undo->registerUndoAction(&target, reversible); };
  auto step = [&] {
    undo->beginUndoGrouping();
    undo->registerUndoAction(doc.get(), reversible);
    undo->endUndoGrouping();
  };
  undo->beginUndoGrouping();
  undo->endUndoGrouping();
  EXPECT_FALSE(doc->isDocumentEdited());
  step();
  step();
  EXPECT_EQ(doc->changeCount(), 2);
  undo->undo();
  EXPECT_EQ(doc->changeCount(), 1);
  undo->undo();
  EXPECT_FALSE(doc->isDocumentEdited());
  undo->redo();
  EXPECT_EQ(doc->changeCount(), 1);

  // A nested group is part of its parent's change; an open group dropped is none.
  undo->beginUndoGrouping();
  step();
  undo->endUndoGrouping();
  EXPECT_EQ(doc->changeCount(), 2);
  undo->beginUndoGrouping();
  undo->registerUndoAction(doc.get(), [](Object&) {});
  undo->removeAllActions();
  EXPECT_EQ(doc->changeCount(), 2);

  // A replaced undo manager is no longer listened to.
  Ref<UndoManager> old(undo);
  doc->setUndoManager(make<UndoManager>());
  old->beginUndoGrouping();
  old->registerUndoAction(doc.get(), [](Object&) {});
  old->endUndoGrouping();
  EXPECT_EQ(doc->changeCount(), 2);
}

// Points the per-user state folder at a fresh folder for the test's life.
class AutosaveStateFolder {
 public:
  AutosaveStateFolder() : m_previous(qgetenv("XDG_STATE_HOME")) { qputenv("XDG_STATE_HOME", m_folder.path().toUtf8()); }
  ~AutosaveStateFolder() { qputenv("XDG_STATE_HOME", m_previous); }
  const test::TemporaryFolder& folder() const { return m_folder; }

 private:
  test::TemporaryFolder m_folder;
  QByteArray m_previous;
};

// The id of a process that has ended, as a crashed writer's would be.
int64_t endedProcessID() {
  pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

void rewriteAutosaveRecord(const QString& recordPath, const QString& key, const Value& value) {
  DictionaryPtr record = PropertyListSerialization::propertyListWithData(*FileManager::readFile(recordPath)).dictionary();
  ASSERT_TRUE(record);
  record->set(key, value);
  ASSERT_TRUE(FileManager::writeFileAtomically(
      recordPath, PropertyListSerialization::dataWithPropertyList(Value(record), PropertyListFormat::XML)));
}

// A document saved as "Story.vgc" holding "saved", with its own autosave folder.
struct SavedStory {
  AutosaveStateFolder state;
  test::TemporaryFolder dir;
  QString path = dir.file(QStringLiteral("Story.vgc"));
  Ref<TextDocument> doc = make<TextDocument>();
  SavedStory() {
    doc->text = "saved";
    EXPECT_TRUE(doc->saveToPath(path, QStringLiteral("file"), SaveOperationType::SaveAs));
  }
};

TEST(DocumentAutosave, CopyGoesToThePrivateFolderNeverOverTheFile) {
  SavedStory story;
  auto& doc = story.doc;
  const QString& path = story.path;
  const AutosaveStateFolder& state = story.state;
  ASSERT_TRUE(doc->autosaveIfNeeded());
  EXPECT_TRUE(doc->autosavedContentsPath().isEmpty());  // nothing changed, nothing written

  doc->text = "edited";
  doc->updateChangeCount(DocumentChangeType::Done);
  ASSERT_TRUE(doc->autosaveIfNeeded());
  QString copy = doc->autosavedContentsPath();
  EXPECT_TRUE(copy.startsWith(state.folder().path() + QStringLiteral("/vignora/Autosave/")));
  EXPECT_EQ(*FileManager::readFile(copy), QByteArray("edited"));
  EXPECT_EQ(*FileManager::readFile(path), QByteArray("saved"));
  EXPECT_EQ(doc->filePath(), path);
  EXPECT_TRUE(doc->isDocumentEdited());
  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(Document::autosaveFolder()).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  // No new change: the copy is not written again.
  ASSERT_TRUE(FileManager::removeItem(copy));
  ASSERT_TRUE(doc->autosaveIfNeeded());
  EXPECT_FALSE(FileManager::fileExists(copy));
  // A real save removes the copy; closing removes it too.
  doc->updateChangeCount(DocumentChangeType::Done);
  ASSERT_TRUE(doc->autosaveIfNeeded());
  ASSERT_TRUE(doc->save());
  EXPECT_FALSE(FileManager::fileExists(copy));
  EXPECT_TRUE(doc->autosavedContentsPath().isEmpty());
  doc->updateChangeCount(DocumentChangeType::Done);
  ASSERT_TRUE(doc->autosaveIfNeeded());
  doc->close();
  EXPECT_TRUE(FileManager::contentsOfDirectory(Document::autosaveFolder())->isEmpty());
}

TEST(DocumentAutosave, CopyOfAnEndedProcessIsOfferedAndRestored) {
  SavedStory story;
  auto& doc = story.doc;
  const QString& path = story.path;
  doc->text = "unsaved work";
  doc->updateChangeCount(DocumentChangeType::Done);
  ASSERT_TRUE(doc->autosaveIfNeeded());
  // The writer is alive: its copy is not offered.
  EXPECT_TRUE(Document::recoverableAutosaves().empty());

  QString record = doc->autosavedContentsPath() + QStringLiteral(".autosave.plist");
  rewriteAutosaveRecord(record, QStringLiteral("ProcessID"), Value(endedProcessID()));
  auto found = Document::recoverableAutosaves();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].originalPath, path);
  EXPECT_EQ(found[0].displayName, QStringLiteral("Story"));

  auto restored = make<TextDocument>();
  ASSERT_TRUE(restored->restoreFromAutosave(found[0]));
  EXPECT_EQ(restored->text, QByteArray("unsaved work"));
  EXPECT_EQ(restored->filePath(), path);
  EXPECT_EQ(restored->fileType(), QStringLiteral("file"));
  EXPECT_TRUE(restored->isDocumentEdited());
  EXPECT_EQ(*FileManager::readFile(path), QByteArray("saved"));
  ASSERT_TRUE(restored->save());
  EXPECT_EQ(*FileManager::readFile(path), QByteArray("unsaved work"));
  EXPECT_TRUE(Document::recoverableAutosaves().empty());
  EXPECT_FALSE(FileManager::fileExists(found[0].autosavePath));
}

TEST(DocumentAutosave, RecordsThatPointElsewhereAreIgnored) {
  AutosaveStateFolder state;
  test::TemporaryFolder dir;
  QString outside = dir.file(QStringLiteral("outside.vgc"));
  ASSERT_TRUE(FileManager::writeFileAtomically(outside, "not ours"));
  const struct {
    const char* name;
    Value value;
  } cases[] = {
      {"AutosaveName", Value(QStringLiteral("../") + QFileInfo(outside).fileName())},
      {"AutosaveName", Value(outside)},
      {"AutosaveName", Value(QStringLiteral("other-copy"))},
      {"AutosaveName", Value(int64_t(3))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.description().toStdString());
    auto doc = make<TextDocument>();
    doc->text = "work";
    doc->updateChangeCount(DocumentChangeType::Done);
    ASSERT_TRUE(doc->autosaveIfNeeded());
    QString record = doc->autosavedContentsPath() + QStringLiteral(".autosave.plist");
    rewriteAutosaveRecord(record, QStringLiteral("ProcessID"), Value(endedProcessID()));
    rewriteAutosaveRecord(record, QString::fromLatin1(c.name), c.value);
    EXPECT_TRUE(Document::recoverableAutosaves().empty());
    doc->close();
  }
  ASSERT_TRUE(FileManager::writeFileAtomically(Document::autosaveFolder() + QStringLiteral("/x.autosave.plist"), "junk"));
  EXPECT_TRUE(Document::recoverableAutosaves().empty());
  EXPECT_EQ(*FileManager::readFile(outside), QByteArray("not ours"));
}

// Waits until the child has ended without reaping it: it stays a zombie that still
// answers kill(pid, 0), as a killed program does until its parent collects it.
void waitForEndWithoutReaping(pid_t child) {
  siginfo_t info{};
  ::waitid(P_PID, id_t(child), &info, WEXITED | WNOWAIT);
}

TEST(DocumentAutosave, CopyOfAKilledProcessIsOfferedBeforeTheProcessIsReaped) {
  SavedStory story;
  auto& doc = story.doc;
  doc->text = "unsaved work";
  doc->updateChangeCount(DocumentChangeType::Done);
  ASSERT_TRUE(doc->autosaveIfNeeded());
  const QString record = doc->autosavedContentsPath() + QStringLiteral(".autosave.plist");

  // An older copy without a lock, its writer ended but not reaped: the process's state
  // tells that it has ended.
  pid_t writer = ::fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) ::_exit(0);
  waitForEndWithoutReaping(writer);
  rewriteAutosaveRecord(record, QStringLiteral("ProcessID"), Value(int64_t(writer)));
  EXPECT_EQ(Document::recoverableAutosaves().size(), 1u);
  ::waitpid(writer, nullptr, 0);

  // A writer that holds its lock, as a running program does, then is killed. Only
  // async-signal-safe calls in the child: the parent hands it the lock file's name.
  int toChild[2], fromChild[2];
  ASSERT_EQ(::pipe(toChild), 0);
  ASSERT_EQ(::pipe(fromChild), 0);
  pid_t running = ::fork();
  ASSERT_GE(running, 0);
  if (running == 0) {
    ::close(toChild[1]);
    ::close(fromChild[0]);
    char path[4096] = {};
    ssize_t length = 0, got = 0;
    while ((got = ::read(toChild[0], path + length, sizeof path - 1 - size_t(length))) > 0) length += got;
    const int descriptor = ::open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor < 0 || ::flock(descriptor, LOCK_EX) != 0) ::_exit(1);
    char byte = 1;
    if (::write(fromChild[1], &byte, 1) != 1) ::_exit(1);
    for (;;) ::pause();
  }
  ::close(toChild[0]);
  ::close(fromChild[1]);
  const QByteArray lockPath = QFile::encodeName(Document::processLockPath(running));
  ASSERT_EQ(::write(toChild[1], lockPath.constData(), size_t(lockPath.size())), lockPath.size());
  ::close(toChild[1]);
  char byte = 0;
  ASSERT_EQ(::read(fromChild[0], &byte, 1), 1);
  ::close(fromChild[0]);
  rewriteAutosaveRecord(record, QStringLiteral("ProcessID"), Value(int64_t(running)));
  // While it runs its copy is its own.
  EXPECT_TRUE(Document::recoverableAutosaves().empty());
  ::kill(running, SIGKILL);
  waitForEndWithoutReaping(running);
  // Killed and not reaped yet: the first start after the crash finds the copy.
  auto found = Document::recoverableAutosaves();
  ::waitpid(running, nullptr, 0);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].originalPath, story.path);
}

TEST(DocumentAutosave, ADocumentSavedBeforeItsAutosaveLeavesNoCopy) {
  SavedStory story;
  auto& doc = story.doc;
  const double delay = Document::autosavingDelay();
  Document::setAutosavingDelay(0.05);
  doc->enableAutosave();
  doc->text = "edited";
  doc->updateChangeCount(DocumentChangeType::Done);
  ASSERT_TRUE(doc->autosaveIsScheduled());
  // Saved before the delay passed: nothing is left to autosave.
  ASSERT_TRUE(doc->save());
  EXPECT_FALSE(doc->autosaveIsScheduled());
  RunLoop::runFor(200);
  Document::setAutosavingDelay(delay);
  EXPECT_TRUE(doc->autosavedContentsPath().isEmpty());
  auto left = FileManager::contentsOfDirectory(Document::autosaveFolder());
  for (const QString& name : left ? *left : QStringList()) EXPECT_FALSE(name.endsWith(QStringLiteral(".autosave.plist"))) << name.toStdString();
  // A crash now offers nothing: the file holds the work.
  doc->disableAutosave();
  EXPECT_TRUE(Document::recoverableAutosaves().empty());
  doc->close();
}

// Records that are pipes, links to an endless device or lists that would expand without
// end are passed over at once, without waiting or reading on; the copies beside them stay.
TEST(DocumentAutosave, RecordsThatArePipesDevicesOrExpandingListsArePassedOver) {
  AutosaveStateFolder state;
  const QString folder = Document::autosaveFolder();
  ASSERT_TRUE(FileManager::createDirectory(folder, true));
  const std::optional<QByteArray> expanding =
      FileManager::readFile(test::sourceDir() + QStringLiteral("/Tests/Platform/Foundation/Fixtures/SharedReferences.plist"));
  ASSERT_TRUE(expanding);
  const QString pipe = folder + QStringLiteral("/pipe.autosave.plist");
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(folder + QStringLiteral("/zero.autosave.plist")).constData()), 0);
  ASSERT_TRUE(FileManager::writeFileAtomically(folder + QStringLiteral("/shared.autosave.plist"), *expanding));
  for (const char* copy : {"pipe", "zero", "shared"})
    ASSERT_TRUE(FileManager::writeFileAtomically(folder + u'/' + QString::fromLatin1(copy), "work"));
  test::PipeWatch watch({pipe});
  EXPECT_TRUE(Document::recoverableAutosaves().empty());
  EXPECT_EQ(watch.opened(), 0);
  EXPECT_EQ(FileManager::contentsOfDirectory(folder)->size(), 6);
}

}  // namespace
}  // namespace vg
