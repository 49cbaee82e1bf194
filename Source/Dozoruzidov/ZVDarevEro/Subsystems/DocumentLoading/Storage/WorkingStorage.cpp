/*
 * Makes, records and removes the folders that documents work in, under one parent folder per
 * process. All state sits in a single registry behind its mutex, apart from the keeper objects,
 * which live in a separate table guarded by the same mutex. A new folder is created on disk first,
 * then registered, then reported to the observer; removal goes the other way, out of the registry
 * first and off the disk afterwards. Folders still registered when the process exits normally are
 * deleted by the registry's destructor, and those of a killed process by a later process's sweep.
 */
#include "Dozoruzidov/ZVDarevEro/Subsystems/DocumentLoading/Storage/WorkingStorage.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <cerrno>
#include <csignal>
#include <limits>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Platform/Foundation/FileManager.h"

namespace vg::WorkingStorage {

namespace {

// Long names are cut so that the unique suffix still fits a file name.
constexpr qsizetype MaximumFolderNameBytes = 200;

struct Registry {
  std::mutex lock;
  QString ownFolder;       // made by this process, removed at exit when empty
  QString chosenFolder;    // set by setTemporaryFolder
  QStringList folders;
  std::function<void(const QString&)> folderMade;
  // rmdir takes away only an empty folder, so anything unregistered that still lies in the
  // process's folder keeps it in place. A folder chosen through setTemporaryFolder is not removed
  // here.
  ~Registry() {
    for (const QString& folder : folders) FileManager::removeItem(folder);
    if (!ownFolder.isEmpty()) ::rmdir(QFile::encodeName(ownFolder).constData());
  }
};

Registry& registry() {
  static Registry instance;
  return instance;
}

// What is kept with each folder; never destroyed with the other statics at exit, when
// what it holds may no longer be destroyable.
QHash<QString, Ref<Object>>& keepers() {
  static auto* kept = new QHash<QString, Ref<Object>>;
  return *kept;
}

// With `unique`, mkdtemp writes the six characters it chose over the trailing XXXXXX of `path`, so
// the caller must read the name back from there. Without it, mkdir fails when the name is already
// taken. Both give access to the owner alone.
bool makePrivateFolder(QByteArray& path, bool unique) {
  if (unique) return ::mkdtemp(path.data()) != nullptr;
  return ::mkdir(path.constData(), 0700) == 0;
}

}  // namespace

// The lock is held from the check to the assignment, so two threads asking at once cannot each
// make a folder. A failure leaves ownFolder empty, and the next call tries again.
QString temporaryFolder(Ref<Error>* error) {
  Registry& r = registry();
  std::lock_guard guard(r.lock);
  if (!r.chosenFolder.isEmpty()) return r.chosenFolder;
  if (r.ownFolder.isEmpty()) {
    // Folders left by processes that were killed go first.
    sweepAbandonedFolders(FileManager::temporaryDirectory());
    QByteArray pattern = QFile::encodeName(FileManager::temporaryDirectory() +
                                           QStringLiteral("/vignora-%1-XXXXXX").arg(qint64(::getpid())));
    if (!makePrivateFolder(pattern, true)) {
      setError(error, Error::posix(errno, FileManager::temporaryDirectory()));
      return {};
    }
    r.ownFolder = QFile::decodeName(pattern);
  }
  return r.ownFolder;
}

QStringList sweepAbandonedFolders(const QString& parent) {
  // Only our own naming: "vignora-<pid>-" and the six characters mkdtemp chose.
  static const QRegularExpression ours(QStringLiteral("^vignora-([1-9][0-9]{0,9})-[A-Za-z0-9]{6}$"));
  QStringList removed;
  const QStringList names = QDir(parent).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
  for (const QString& name : names) {
    const QRegularExpressionMatch match = ours.match(name);
    if (!match.hasMatch()) continue;
    const qint64 pid = match.captured(1).toLongLong();
    // The pattern lets through ten digits, so 9999999999 matches but exceeds a 32-bit pid_t; cast,
    // it would name a different process.
    if (pid == qint64(::getpid()) || pid > std::numeric_limits<pid_t>::max()) continue;
    // A folder of this user, not a link, whose process is gone.
    const QString folder = parent + u'/' + name;
    struct stat info {};
    if (::lstat(QFile::encodeName(folder).constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
      continue;
    // Signal 0 delivers nothing and only tests for the process. Only ESRCH proves it gone: EPERM
    // means it runs under another user, so its folder stays.
    if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH) continue;
    if (FileManager::removeItem(folder)) {
      ZVLogInfo("removed the working folder of ended process %lld: %@", pid, folder);
      removed << folder;
    }
  }
  return removed;
}

void setTemporaryFolder(const QString& path) {
  Registry& r = registry();
  std::lock_guard guard(r.lock);
  r.chosenFolder = path;
}

QString folderNameForDisplayName(const QString& displayName) {
  // The slash is replaced before trimming, so "Comic/" becomes "Comic: " and then "Comic:".
  QString name = QString(displayName).replace(u'/', QStringLiteral(": ")).trimmed();
  name.remove(QChar(0));
  while (QFile::encodeName(name).size() > MaximumFolderNameBytes) name.chop(1);
  // The cut may have left a blank at the end, so the name is trimmed again before the reserved
  // names are compared.
  name = name.trimmed();
  if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral("..")) return QStringLiteral("Untitled");
  return name;
}

QString createForDisplayName(const QString& displayName, Ref<Error>* error) {
  QString parent = temporaryFolder(error);
  if (parent.isEmpty()) return {};
  QString folder = parent + u'/' + folderNameForDisplayName(displayName);
  QByteArray path = QFile::encodeName(folder);
  // Any failure leads to the second attempt, not just a taken name; the error reported is then
  // that of the second. The suffix adds 8 bytes, so the longest name comes to 208.
  if (!makePrivateFolder(path, false)) {
    // Taken, as a rule by a second document of the same name.
    path = QFile::encodeName(folder + QStringLiteral(" @XXXXXX"));
    if (!makePrivateFolder(path, true)) {
      // Saved at once, as logging may change errno.
      int err = errno;
      ZVLogError("unable to create working storage for %@", folder);
      setError(error, Error::posix(err, folder));
      return {};
    }
  }
  folder = QFile::decodeName(path);
  Registry& r = registry();
  std::function<void(const QString&)> observer;
  {
    // The observer is copied under the lock but called after it is released, so it may call back
    // into this namespace without deadlocking.
    std::lock_guard guard(r.lock);
    r.folders.push_back(folder);
    observer = r.folderMade;
  }
  if (observer) observer(folder);
  return folder;
}

void setFolderMadeObserver(std::function<void(const QString& folder)> observer) {
  Registry& r = registry();
  std::lock_guard guard(r.lock);
  r.folderMade = std::move(observer);
}

void keepWithFolder(const QString& folder, Ref<Object> keeper) {
  Registry& r = registry();
  std::lock_guard guard(r.lock);
  // A keeper for a folder that is not registered is dropped, as no later removal would release it.
  // A second keeper for the same folder replaces the first.
  if (keeper && r.folders.contains(folder)) keepers().insert(folder, std::move(keeper));
}

void remove(const QString& folder) {
  Registry& r = registry();
  // Declared outside the locked block so that the keeper is let go after the folder is deleted and
  // with the mutex free, whatever its destructor does.
  Ref<Object> kept;
  {
    std::lock_guard guard(r.lock);
    if (!r.folders.removeOne(folder)) return;
    kept = keepers().take(folder);
  }
  FileManager::removeItem(folder);
}

void removeAll() {
  Registry& r = registry();
  QStringList folders;
  QHash<QString, Ref<Object>> kept;
  {
    std::lock_guard guard(r.lock);
    // Swapping empties the registry in one step, so the slow deletion runs unlocked and the
    // destructor finds none of these folders again.
    folders.swap(r.folders);
    kept.swap(keepers());
  }
  for (const QString& folder : folders) FileManager::removeItem(folder);
}

QStringList registeredFolders() {
  Registry& r = registry();
  std::lock_guard guard(r.lock);
  return r.folders;
}

}  // namespace vg::WorkingStorage
