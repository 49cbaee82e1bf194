// Autosave: copies of changed documents in a private per-user folder, each with a small
// record naming the file it stands for and the process that wrote it.
#include <QDateTime>
#include <QDir>
#include <QUuid>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Platform/Foundation/Documents/Document.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Foundation/RegularFile.h"
#include "Platform/Foundation/UnifiedLog.h"

namespace vg {

namespace {

double gAutosavingDelay = 30.0;  // main thread only
const QString AutosaveNameKey = QStringLiteral("AutosaveName");
const QString AutosaveTypeKey = QStringLiteral("AutosaveType");
const QString OriginalPathKey = QStringLiteral("OriginalPath");
const QString OriginalTypeKey = QStringLiteral("OriginalType");
const QString DisplayNameKey = QStringLiteral("DisplayName");
const QString ProcessKey = QStringLiteral("ProcessID");
const QString SavedAtKey = QStringLiteral("SavedAt");
const QString RecordExtension = QStringLiteral(".autosave.plist");
constexpr qint64 MaximumRecordBytes = qint64(1) << 20;

const UnifiedLog& autosaveLog() {
  static const UnifiedLog log(QStringLiteral("com.zevrant.vignora"), QStringLiteral("Autosave"));
  return log;
}

// The folder, made on first use and kept private to the user.
QString ensureAutosaveFolder(Ref<Error>* error) {
  QString folder = Document::autosaveFolder();
  if (!FileManager::createDirectory(folder, true, error)) return {};
  ::chmod(QFile::encodeName(folder).constData(), 0700);
  return folder;
}

// A name written by us: no folder parts, nothing hidden.
bool isPlainAutosaveName(const QString& name) {
  return !name.isEmpty() && !name.startsWith(u'.') && !name.contains(u'/') && !name.contains(QChar(0));
}

// Every process that writes a copy holds a lock on a file named after it, beside the
// autosave folder, for as long as it lives; the system lets go of it when the process dies, even
// before the process is reaped, and a later process that reuses the number never held it.
void holdProcessLock(const QString& folder) {
  static QString heldFolder;
  static int heldDescriptor = -1;
  if (heldDescriptor >= 0 && heldFolder == folder) return;
  const QString lockPath = Document::processLockPath(::getpid());
  if (!FileManager::createDirectory(QFileInfo(lockPath).path(), true)) return;
  ::chmod(QFile::encodeName(QFileInfo(lockPath).path()).constData(), 0700);
  const QByteArray path = QFile::encodeName(lockPath);
  const int descriptor = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (descriptor < 0) return;
  if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
    ::close(descriptor);
    return;
  }
  if (heldDescriptor >= 0) ::close(heldDescriptor);
  heldDescriptor = descriptor;
  heldFolder = folder;
}

// The process's state letter from /proc ('R', 'S', 'Z'...), 0 when it cannot be read.
char processState(int64_t pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return 0;
  const QByteArray line = stat.read(4096);
  // "pid (name) state ...": the name may hold blanks and parentheses.
  const int end = line.lastIndexOf(')');
  return end >= 0 && end + 2 < line.size() ? line.at(end + 2) : 0;
}

bool processIsRunning(int64_t pid) {
  if (pid <= 0 || pid > INT32_MAX) return false;
  if (pid == int64_t(::getpid())) return true;
  const QByteArray lock = QFile::encodeName(Document::processLockPath(pid));
  const int descriptor = ::open(lock.constData(), O_RDONLY | O_CLOEXEC);
  if (descriptor >= 0) {
    const bool held = ::flock(descriptor, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(descriptor);
    return held;
  }
  // No lock (a copy from an older version): a process that died but was not reaped yet
  // still answers kill(pid, 0), so its state decides.
  if (!(::kill(pid_t(pid), 0) == 0 || errno == EPERM)) return false;
  const char state = processState(pid);
  return state != 'Z' && state != 'X';
}

QString stringIn(const Dictionary& record, const QString& key) {
  Value value = record.get(key);
  return value.string();
}

}  // namespace

QString Document::autosaveFolder() {
  QString state = qEnvironmentVariable("XDG_STATE_HOME");
  if (state.isEmpty() || !QDir::isAbsolutePath(state)) state = QDir::homePath() + QStringLiteral("/.local/state");
  return state + QStringLiteral("/vignora/Autosave");
}

QString Document::processLockPath(int64_t pid) {
  return QFileInfo(autosaveFolder()).path() + QStringLiteral("/Processes/%1.lock").arg(pid);
}

double Document::autosavingDelay() { return gAutosavingDelay; }

void Document::setAutosavingDelay(double seconds) {
  if (std::isfinite(seconds) && seconds >= 0) gAutosavingDelay = seconds;
}

void releaseUntitledNumber(const Document* document);  // Document.cpp
void giveUpUntitledNumber(const Document* document);   // Document.cpp

Document::~Document() {
  releaseUntitledNumber(this);
  if (m_autosaveTimer) m_autosaveTimer->invalidate();
  joinRunningSave();
  observeUndoManager(m_undoManager.get(), false);
}

void Document::enableAutosave() {
  m_autosaveEnabled = true;
  scheduleAutosave();
}

void Document::disableAutosave() {
  m_autosaveEnabled = false;
  if (!m_autosaveTimer) return;
  m_autosaveTimer->invalidate();
  m_autosaveTimer = nullptr;
}

// One autosave waits at a time; changes made meanwhile go into it. Its file work runs on
// a worker, as a save's does.
void Document::scheduleAutosave() {
  if (!m_autosaveEnabled || m_autosaveTimer || !isDocumentEdited() || m_autosavedSerial == m_changeSerial) return;
  WeakRef<Document> weak(this);
  m_autosaveTimer = Timer::scheduledTimer(gAutosavingDelay, false, [weak](Timer&) {
    Ref<Document> document = weak.lock();
    if (!document) return;
    document->m_autosaveTimer = nullptr;
    auto report = [](Error* error) {
      autosaveLog().write(LogType::Error,
                          QStringLiteral("autosave failed: %1").arg(error ? error->localizedDescription() : QString()));
    };
    // A save running now ends first; the autosave then tries again.
    if (document->isSaving()) return document->scheduleAutosave();
    // Saved (or undone) since the change: the file holds it, no copy is needed.
    if (!document->isDocumentEdited() || document->m_autosavedSerial == document->m_changeSerial) return;
    Ref<Error> error;
    QString path, type;
    if (!document->prepareAutosave(&path, &type, &error)) return report(error.get());
    const uint64_t serial = document->m_changeSerial;
    document->saveToPathAsynchronously(path, type, SaveOperationType::Autosave,
                                       [weak, path, type, serial, report](bool saved, Error* saveError) {
                                         Ref<Document> doc = weak.lock();
                                         if (!doc) return;
                                         if (!saved) return report(saveError);
                                         // Saved while the copy was written: the copy is stale.
                                         if (!doc->isDocumentEdited()) {
                                           if (doc->m_autosavePath == path) doc->discardAutosavedContents();
                                           else FileManager::removeItem(path);
                                           return;
                                         }
                                         Ref<Error> recordError;
                                         if (!doc->recordAutosave(path, type, serial, &recordError))
                                           return report(recordError.get());
                                         doc->scheduleAutosave();
                                       });
  });
}

// Where the copy goes (the current copy's place, or a new name in the autosave folder)
// and the type to write.
bool Document::prepareAutosave(QString* path, QString* type, Ref<Error>* error) {
  QString folder = ensureAutosaveFolder(error);
  if (folder.isEmpty()) return false;
  *path = m_autosavePath.isEmpty() ? folder + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces) : m_autosavePath;
  *type = autosavingFileType();
  return true;
}

// Adopts the copy written at `path`, which holds the changes up to `changeSerial`, and
// writes the record beside it.
bool Document::recordAutosave(const QString& path, const QString& type, uint64_t changeSerial, Ref<Error>* error) {
  holdProcessLock(autosaveFolder());
  m_autosavePath = path;
  m_autosaveRecordPath = path + RecordExtension;
  auto record = makeDictionary({{AutosaveNameKey, Value(QFileInfo(m_autosavePath).fileName())},
                                {AutosaveTypeKey, Value(type)},
                                {OriginalPathKey, Value(m_filePath)},
                                {OriginalTypeKey, Value(m_fileType)},
                                {DisplayNameKey, Value(displayName())},
                                {ProcessKey, Value(int64_t(::getpid()))},
                                {SavedAtKey, Value(double(QDateTime::currentMSecsSinceEpoch()) / 1000.0)}});
  QByteArray data = PropertyListSerialization::dataWithPropertyList(Value(record), PropertyListFormat::XML, error);
  if (data.isEmpty() || !FileManager::writeFileAtomically(m_autosaveRecordPath, data, error)) return false;
  m_autosavedSerial = changeSerial;
  return true;
}

bool Document::autosaveIfNeeded(Ref<Error>* error) {
  if (!isDocumentEdited() || m_autosavedSerial == m_changeSerial) return true;
  QString path, type;
  if (!prepareAutosave(&path, &type, error)) return false;
  const uint64_t serial = m_changeSerial;
  if (!saveToPath(path, type, SaveOperationType::Autosave, error)) return false;
  return recordAutosave(path, type, serial, error);
}

void Document::discardAutosavedContents() {
  if (m_autosavePath.isEmpty()) return;
  FileManager::removeItem(m_autosaveRecordPath);
  FileManager::removeItem(m_autosavePath);
  m_autosavePath.clear();
  m_autosaveRecordPath.clear();
  m_autosavedSerial = 0;
}

void Document::close() {
  giveUpUntitledNumber(this);
  waitForSaveToFinish();
  disableAutosave();
  discardAutosavedContents();
}

bool Document::restoreFromAutosave(const AutosavedDocument& autosave, Ref<Error>* error) {
  if (!readFromPath(autosave.autosavePath, autosave.autosaveType, error)) return false;
  m_filePath = autosave.originalPath;
  m_fileType = autosave.originalType.isEmpty() ? autosave.autosaveType : autosave.originalType;
  // The copy is adopted: the next autosave replaces it, a save or a close removes it.
  m_autosavePath = autosave.autosavePath;
  m_autosaveRecordPath = autosave.recordPath;
  updateChangeCount(DocumentChangeType::Done);
  return true;
}

std::vector<AutosavedDocument> Document::recoverableAutosaves() {
  std::vector<AutosavedDocument> found;
  QString folder = autosaveFolder();
  auto names = FileManager::contentsOfDirectory(folder);
  if (!names) return found;
  for (const QString& name : *names) {
    if (!name.endsWith(RecordExtension) || !isPlainAutosaveName(name)) continue;
    QString recordPath = folder + u'/' + name;
    // Records are small files of ours: anything else there is passed over, unread.
    std::optional<QByteArray> data = readRegularFileAtMost(QFile::encodeName(recordPath), MaximumRecordBytes);
    Ref<Error> error;
    Value plist = data ? PropertyListSerialization::propertyListWithData(*data, nullptr, &error) : Value();
    DictionaryPtr record = plist.dictionary();
    if (!record) {
      const QString why = !data ? regularFileFailureReason(errno, MaximumRecordBytes)
                          : error ? error->localizedFailureReason()
                                  : QStringLiteral("its root is not a dictionary");
      autosaveLog().write(LogType::Error, QStringLiteral("ignoring autosave record %1: %2").arg(recordPath, why));
      continue;
    }
    Value pid = record->get(ProcessKey);
    if (pid.isNumber() && processIsRunning(pid.toInt64())) continue;
    QString copyName = stringIn(*record, AutosaveNameKey);
    // The copy must be the one beside this record, never a path the record points elsewhere.
    if (!isPlainAutosaveName(copyName) || copyName + RecordExtension != name) continue;
    AutosavedDocument autosave;
    autosave.recordPath = recordPath;
    autosave.autosavePath = folder + u'/' + copyName;
    if (!FileManager::fileExists(autosave.autosavePath)) continue;
    autosave.autosaveType = stringIn(*record, AutosaveTypeKey);
    autosave.originalPath = stringIn(*record, OriginalPathKey);
    autosave.originalType = stringIn(*record, OriginalTypeKey);
    autosave.displayName = stringIn(*record, DisplayNameKey);
    Value savedAt = record->get(SavedAtKey);
    autosave.savedAt = savedAt.isNumber() ? savedAt.toDouble() : 0;
    found.push_back(std::move(autosave));
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.savedAt > b.savedAt; });
  return found;
}

void Document::removeAutosave(const AutosavedDocument& autosave) {
  // Only items inside the autosave folder are ever removed.
  QString folder = autosaveFolder() + u'/';
  for (const QString& path : {autosave.recordPath, autosave.autosavePath})
    if (path.startsWith(folder) && isPlainAutosaveName(path.mid(folder.size()))) FileManager::removeItem(path);
}

}  // namespace vg
