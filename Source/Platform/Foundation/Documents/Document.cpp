#include "Platform/Foundation/Documents/Document.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"

namespace vg {

VG_DEFINE_CLASS(Document)

const QString DocumentDidChangeStateNotification = QStringLiteral("VGDocumentDidChangeStateNotification");

Ref<Error> documentError(int64_t code, const QString& description, const QString& path) {
  auto info = makeDictionary({{LocalizedDescriptionKey, Value(description)}});
  if (!path.isEmpty()) info->set(FilePathErrorKey, Value(path));
  return Error::create(CocoaErrorDomain, code, info);
}

namespace {

// Untitled documents are numbered as they are first shown: "Untitled", "Untitled 2"…, each
// taking the lowest number no open document holds. A closed document keeps its name but
// gives its number up for the next.
std::mutex gUntitledLock;
std::map<const Document*, int>& untitledNumbers() {
  static auto* numbers = new std::map<const Document*, int>();
  return *numbers;
}
std::map<const Document*, int>& closedUntitledNumbers() {
  static auto* numbers = new std::map<const Document*, int>();
  return *numbers;
}

int untitledNumber(const Document* document) {
  std::lock_guard lock(gUntitledLock);
  auto& numbers = untitledNumbers();
  if (auto it = numbers.find(document); it != numbers.end()) return it->second;
  if (auto it = closedUntitledNumbers().find(document); it != closedUntitledNumbers().end()) return it->second;
  std::set<int> taken;
  for (const auto& [holder, number] : numbers) taken.insert(number);
  int number = 1;
  while (taken.count(number)) ++number;
  numbers[document] = number;
  return number;
}

}  // namespace

void giveUpUntitledNumber(const Document* document) {
  std::lock_guard lock(gUntitledLock);
  auto& numbers = untitledNumbers();
  auto it = numbers.find(document);
  closedUntitledNumbers()[document] = it != numbers.end() ? it->second : 0;
  if (it != numbers.end()) numbers.erase(it);
}

void releaseUntitledNumber(const Document* document) {
  std::lock_guard lock(gUntitledLock);
  untitledNumbers().erase(document);
  closedUntitledNumbers().erase(document);
}

QString Document::displayName() const {
  if (m_filePath.isEmpty()) {
    const int number = untitledNumber(this);
    return number <= 1 ? QStringLiteral("Untitled") : QStringLiteral("Untitled %1").arg(number);
  }
  return QFileInfo(m_filePath).completeBaseName();
}

void Document::updateChangeCount(DocumentChangeType change) {
  ++m_changeSerial;
  switch (change) {
    case DocumentChangeType::Done:
    case DocumentChangeType::Redone: ++m_changeCount; break;
    case DocumentChangeType::Undone: --m_changeCount; break;
    case DocumentChangeType::Cleared: m_changeCount = 0; break;
  }
  NotificationCenter::defaultCenter().postNotificationName(DocumentDidChangeStateNotification, this);
  // A document back to its file's state has nothing to autosave.
  if (!isDocumentEdited() && m_autosaveTimer) {
    m_autosaveTimer->invalidate();
    m_autosaveTimer = nullptr;
  }
  scheduleAutosave();
}

UndoManager* Document::undoManager() {
  if (!m_undoManager) setUndoManager(make<UndoManager>());
  return m_undoManager.get();
}

void Document::setUndoManager(Ref<UndoManager> manager) {
  if (manager == m_undoManager) return;
  observeUndoManager(m_undoManager.get(), false);
  m_undoManager = std::move(manager);
  observeUndoManager(m_undoManager.get(), true);
}

void Document::observeUndoManager(UndoManager* manager, bool start) {
  if (!manager) return;
  NotificationCenter& center = NotificationCenter::defaultCenter();
  const QString names[] = {UndoManagerDidCloseUndoGroupNotification, UndoManagerDidUndoChangeNotification,
                           UndoManagerDidRedoChangeNotification};
  if (!start) {
    for (const QString& name : names) center.removeObserver(this, name, manager);
    return;
  }
  m_countedDoneGroups = manager->doneGroupCount();
  // The handlers run only while the document lives (it is observed weakly).
  center.addObserver(this, [this, manager](const Notification&) {
    if (manager->doneGroupCount() == m_countedDoneGroups) return;  // an empty group, an undo or a redo
    m_countedDoneGroups = manager->doneGroupCount();
    updateChangeCount(DocumentChangeType::Done);
  }, names[0], manager);
  center.addObserver(this, [this](const Notification&) { updateChangeCount(DocumentChangeType::Undone); }, names[1],
                     manager);
  center.addObserver(this, [this](const Notification&) { updateChangeCount(DocumentChangeType::Redone); }, names[2],
                     manager);
}

bool Document::readFromPath(const QString& path, const QString& type, Ref<Error>* error) {
  waitForSaveToFinish();  // a read replaces what a running save still copies from
  if (!FileManager::fileExists(path)) {
    setError(error, Error::posix(ENOENT, path));
    return false;
  }
  Ref<Error> readError;
  if (!readFromContents(path, type, &readError)) {
    setError(error, readError ? readError
                              : documentError(FileReadCorruptFileError,
                                              QStringLiteral("The file couldn't be opened."), path));
    return false;
  }
  m_filePath = path;
  m_fileType = type;
  updateChangeCount(DocumentChangeType::Cleared);
  documentDidRead();
  return true;
}

namespace {

// Each live staging folder is held under an flock on the folder itself for the life of
// its save, so that no sweep, in this process or another, takes it for abandoned. The
// mutex closes the gap between making a folder and locking it within this process.
std::mutex& stagingFoldersLock() {
  static std::mutex lock;
  return lock;
}

// A locked handle on the folder at `path`, or -1 when it is no folder of ours or its lock
// is held elsewhere; `wait` waits for the lock instead.
int lockStagingFolder(const QString& path, bool wait) {
  int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB)) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// A folder only this user can enter, with a name no other save uses, beside `target`;
// `lock` receives its locked handle.
QString makeStagingFolder(const QString& target, int* lock, Ref<Error>* error) {
  QFileInfo info(target);
  QByteArray pattern =
      QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".saving-XXXXXX"));
  std::lock_guard<std::mutex> guard(stagingFoldersLock());
  if (!::mkdtemp(pattern.data())) {
    setError(error, Error::posix(errno, info.absolutePath()));
    return {};
  }
  const QString folder = QFile::decodeName(pattern);
  *lock = lockStagingFolder(folder, true);
  if (*lock < 0) {
    setError(error, Error::posix(errno, folder));
    FileManager::removeItem(folder);
    return {};
  }
  return folder;
}

// Removes the staging folders that earlier saves of `target` left when they were killed
// (by the file-size limit, say): only our own folders of exactly that name pattern, and
// none whose save still runs.
void sweepAbandonedStagingFolders(const QString& target) {
  QFileInfo info(target);
  const QRegularExpression ours(QStringLiteral("^\\.") + QRegularExpression::escape(info.fileName()) +
                                QStringLiteral("\\.saving-[A-Za-z0-9]{6}$"));
  const QDir folder(info.absolutePath());
  std::lock_guard<std::mutex> guard(stagingFoldersLock());
  for (const QString& name : folder.entryList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
    if (!ours.match(name).hasMatch()) continue;
    const QString path = folder.filePath(name);
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) continue;
    const int lock = lockStagingFolder(path, false);
    if (lock < 0) continue;
    FileManager::removeItem(path);
    ::close(lock);
  }
}

}  // namespace

// One save: where it writes, and the document's change state when it began.
struct Document::SaveJob {
  QString path;
  QString type;
  SaveOperationType operation = SaveOperationType::Save;
  QString staging;
  QString written;
  ContentsFinisher finisher;
  int changeCountAtStart = 0;
  uint64_t changeSerialAtStart = 0;
  uint64_t number = 0;
  SaveCompletion completion;
  std::thread worker;
  bool wroteFile = false;
  Ref<Error> writeError;
  int stagingLock = -1;  // held until the save has ended

  ~SaveJob() {
    if (stagingLock >= 0) ::close(stagingLock);
  }
};

std::shared_ptr<Document::SaveJob> Document::beginSave(const QString& path, const QString& type,
                                                       SaveOperationType operation, bool asynchronous,
                                                       Ref<Error>* error) {
  if (path.isEmpty()) {
    setError(error, documentError(FileWriteUnknownError, QStringLiteral("The document has no file to save to.")));
    return nullptr;
  }
  sweepAbandonedStagingFolders(path);
  auto job = std::make_shared<SaveJob>();
  job->staging = makeStagingFolder(path, &job->stagingLock, error);
  if (job->staging.isEmpty()) return nullptr;
  static std::atomic<uint64_t> jobs{0};
  job->number = ++jobs;
  job->path = path;
  job->type = type;
  job->operation = operation;
  job->written = job->staging + u'/' + QFileInfo(path).fileName();
  job->changeCountAtStart = m_changeCount;
  job->changeSerialAtStart = m_changeSerial;
  m_replacedItemPath = path;
  const bool written = asynchronous ? prepareContents(job->written, type, operation, &job->finisher, &job->writeError)
                                    : writeToContents(job->written, type, operation, &job->writeError);
  m_replacedItemPath.clear();
  if (!written) {
    FileManager::removeItem(job->staging);
    setError(error, job->writeError ? job->writeError
                                    : documentError(FileWriteUnknownError,
                                                    QStringLiteral("The document couldn't be saved."), path));
    return nullptr;
  }
  return job;
}

// Touches no state of the document: it may run on a worker.
bool Document::finishSaveWork(SaveJob& job, Ref<Error>* error) {
  bool ok = (!job.finisher || job.finisher(error)) && FileManager::fileExists(job.written);
  if (ok) {
    QString backupName = QFileInfo(job.staging).fileName() + QStringLiteral("-previous");
    ok = FileManager::replaceItem(job.path, job.written, backupName, false, error);
  }
  FileManager::removeItem(job.staging);
  return ok;
}

bool Document::endSave(SaveJob& job, bool written, Ref<Error> writeError, Ref<Error>* error) {
  if (!written) {
    setError(error, writeError ? writeError
                               : documentError(FileWriteUnknownError,
                                               QStringLiteral("The document couldn't be saved."), job.path));
    return false;
  }
  if (job.operation == SaveOperationType::Save || job.operation == SaveOperationType::SaveAs) {
    m_filePath = job.path;
    m_fileType = job.type;
    // The file holds the state the save began with; later changes are still to save.
    m_changeCount -= job.changeCountAtStart;
    ++m_changeSerial;
    discardAutosavedContents();
    if (!isDocumentEdited() && m_autosaveTimer) {
      m_autosaveTimer->invalidate();
      m_autosaveTimer = nullptr;
    }
    scheduleAutosave();
    NotificationCenter::defaultCenter().postNotificationName(DocumentDidChangeStateNotification, this);
  }
  return true;
}

bool Document::saveToPath(const QString& path, const QString& type, SaveOperationType operation, Ref<Error>* error) {
  waitForSaveToFinish();
  std::shared_ptr<SaveJob> job = beginSave(path, type, operation, false, error);
  if (!job) return false;
  Ref<Error> writeError;
  bool written = finishSaveWork(*job, &writeError);
  return endSave(*job, written, writeError, error);
}

void Document::saveToPathAsynchronously(const QString& path, const QString& type, SaveOperationType operation,
                                        SaveCompletion completion) {
  waitForSaveToFinish();
  Ref<Error> error;
  std::shared_ptr<SaveJob> job = beginSave(path, type, operation, true, &error);
  if (!job) {
    if (completion) completion(false, error.get());
    return;
  }
  job->completion = std::move(completion);
  m_runningSave = job;
  if (!RunLoop::hasMainLoop()) return completeRunningSave();
  WeakRef<Document> weak(this);
  SaveJob* running = job.get();
  const uint64_t number = job->number;
  job->worker = std::thread([running, weak, number] {
    running->wroteFile = finishSaveWork(*running, &running->writeError);
    RunLoop::performOnMainThread([weak, number] {
      Ref<Document> document = weak.lock();
      if (document && document->m_runningSave && document->m_runningSave->number == number)
        document->completeRunningSave();
    }, false);
  });
}

void Document::completeRunningSave() {
  std::shared_ptr<SaveJob> job = std::move(m_runningSave);
  m_runningSave = nullptr;
  if (!job) return;
  if (job->worker.joinable()) {
    job->worker.join();
  } else {
    job->wroteFile = finishSaveWork(*job, &job->writeError);
  }
  Ref<Error> error;
  bool saved = endSave(*job, job->wroteFile, job->writeError, &error);
  if (job->completion) job->completion(saved, error.get());
}

void Document::joinRunningSave() {
  if (m_runningSave && m_runningSave->worker.joinable()) m_runningSave->worker.join();
}

void Document::waitForSaveToFinish() {
  if (m_runningSave) completeRunningSave();
}

bool Document::save(Ref<Error>* error) {
  return saveToPath(m_filePath, m_fileType, SaveOperationType::Save, error);
}

bool Document::revertToContentsOfPath(const QString& path, const QString& type, Ref<Error>* error) {
  if (!readFromPath(path, type, error)) return false;
  if (m_undoManager) m_undoManager->removeAllActions();
  return true;
}

}  // namespace vg
