/*
 * Turns file system signals into calls on presenters, with a signature stored per registration
 * deciding whether anything really changed. A signal for a file or its folder reaches changed(),
 * which stats the matching files again, stores new signatures, renews the watches and then queues
 * presentedItemDidChange() for the presenters concerned. Registrations live in one process-wide
 * Coordinator.
 */
#include "Platform/Foundation/Documents/FileCoordinator.h"

#include <sys/stat.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QPointer>
#include <QSet>
#include <tuple>
#include <vector>

#include "Platform/Foundation/OperationQueue.h"

namespace vg {

namespace {

// What tells one state of a file from another: a change of contents moves the
// modification time, a replacement the inode, a removal the existence.
struct FileSignature {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  timespec changed{};
  bool operator==(const FileSignature& o) const {
    return std::tie(exists, device, inode, size, modified.tv_sec, modified.tv_nsec, changed.tv_sec, changed.tv_nsec) ==
           std::tie(o.exists, o.device, o.inode, o.size, o.modified.tv_sec, o.modified.tv_nsec, o.changed.tv_sec,
                    o.changed.tv_nsec);
  }
};

// Follows symbolic links, so a link is judged by its target. A failed stat gives the default
// signature, and two of those compare equal: a file that stays missing causes no call.
FileSignature signatureOf(const QString& path) {
  struct stat info {};
  FileSignature s;
  if (::stat(QFile::encodeName(path).constData(), &info) != 0) return s;
  s.exists = true;
  s.device = info.st_dev;
  s.inode = info.st_ino;
  s.size = info.st_size;
  s.modified = info.st_mtim;
  s.changed = info.st_ctim;
  return s;
}

struct Registration {
  FilePresenter* presenter;
  QString path;
  QString folder;
  FileSignature signature;
  // Never reused, so a call queued under serial 1 is dropped if its presenter was removed and
  // added again as serial 2.
  uint64_t serial;
};

struct Coordinator {
  // Owned by the application object, so it goes before the event loop's machinery does.
  QPointer<QFileSystemWatcher> watcher;
  std::vector<Registration> registrations;
  uint64_t nextSerial = 1;

  QFileSystemWatcher& ensureWatcher() {
    if (!watcher) {
      watcher = new QFileSystemWatcher(QCoreApplication::instance());
      QObject::connect(watcher, &QFileSystemWatcher::fileChanged, watcher, [this](const QString& path) { changed(path); });
      QObject::connect(watcher, &QFileSystemWatcher::directoryChanged, watcher,
                       [this](const QString& path) { changed(path); });
    }
    return *watcher;
  }

  // Watches exactly the files and folders of the registrations that exist now (a
  // removed file falls out of the watcher and comes back once it exists again).
  void updateWatchedPaths() {
    QFileSystemWatcher& w = ensureWatcher();
    QSet<QString> wanted;
    for (const Registration& r : registrations) {
      if (QFileInfo::exists(r.path)) wanted.insert(r.path);
      if (QFileInfo(r.folder).isDir()) wanted.insert(r.folder);
    }
    QStringList stale;
    for (const QString& p : w.files() + w.directories())
      if (!wanted.contains(p)) stale << p;
    if (!stale.isEmpty()) w.removePaths(stale);
    QStringList fresh;
    const QStringList watched = w.files() + w.directories();
    for (const QString& p : wanted)
      if (!watched.contains(p)) fresh << p;
    if (!fresh.isEmpty()) w.addPaths(fresh);
  }

  void changed(const QString& path) {
    std::vector<std::pair<FilePresenter*, uint64_t>> told;
    for (Registration& r : registrations) {
      // A folder signal matches every registration in that folder and the signature picks those
      // concerned: with a.txt and b.txt side by side, replacing a.txt stats both but tells only
      // a.txt's presenter.
      if (r.path != path && r.folder != path) continue;
      FileSignature now = signatureOf(r.path);
      if (now == r.signature) continue;
      // Stored before the call is queued: a rename over the file can signal both file and folder,
      // and the second signal then finds equal signatures.
      r.signature = now;
      told.emplace_back(r.presenter, r.serial);
    }
    // A replaced file drops out of the watcher; unless it is added again here, a later write in
    // place could go unnoticed.
    updateWatchedPaths();
    for (const auto& entry : told) {
      FilePresenter* presenter = entry.first;
      const uint64_t serial = entry.second;
      OperationQueue* queue = presenter->presentedItemOperationQueue();
      if (!queue) queue = &OperationQueue::mainQueue();
      // The block returns right after the call because the presenter may add or remove
      // registrations during it, which would invalidate the loop's iterator.
      queue->addOperationWithBlock([this, presenter, serial] {
        // Only while that registration lasts: the presenter may be gone.
        for (const Registration& r : registrations)
          if (r.presenter == presenter && r.serial == serial) return presenter->presentedItemDidChange();
      });
    }
  }
};

Coordinator& coordinator() {
  static Coordinator c;
  return c;
}

}  // namespace

void FileCoordinator::addFilePresenter(FilePresenter* presenter) {
  if (!presenter) return;
  Coordinator& c = coordinator();
  for (const Registration& r : c.registrations)
    if (r.presenter == presenter) return;
  const QString path = QFileInfo(presenter->presentedItemPath()).absoluteFilePath();
  if (presenter->presentedItemPath().isEmpty()) return;
  // The signature taken now is the baseline for later comparisons. A file that does not exist yet
  // can be registered, as its folder's signal reveals its creation.
  c.registrations.push_back({presenter, path, QFileInfo(path).absolutePath(), signatureOf(path), c.nextSerial++});
  c.updateWatchedPaths();
}

void FileCoordinator::removeFilePresenter(FilePresenter* presenter) {
  Coordinator& c = coordinator();
  std::erase_if(c.registrations, [presenter](const Registration& r) { return r.presenter == presenter; });
  if (c.watcher) c.updateWatchedPaths();
}

size_t FileCoordinator::filePresenterCount() { return coordinator().registrations.size(); }

}  // namespace vg
