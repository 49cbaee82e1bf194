// File presenters: objects told when a file they show changes on disk, whoever changed
// it. Registered presenters are watched through QFileSystemWatcher: the file itself and
// its folder, so a file replaced by renaming another over it (how most programs save)
// or created later is followed too. Main thread only.
#pragma once
#include <QString>

namespace vg {

class OperationQueue;

class FilePresenter {
 public:
  virtual ~FilePresenter() = default;
  // The presented file's path; read when the presenter is added.
  virtual QString presentedItemPath() const = 0;
  // Where the presenter is told of changes.
  virtual OperationQueue* presentedItemOperationQueue() const = 0;
  // The file's contents, times or existence changed.
  virtual void presentedItemDidChange() {}
};

class FileCoordinator {
 public:
  // Starts telling the presenter of changes to its file (adding it twice changes nothing).
  static void addFilePresenter(FilePresenter* presenter);
  // Stops; a change already queued for it is dropped.
  static void removeFilePresenter(FilePresenter* presenter);
  // The presenters registered now.
  static size_t filePresenterCount();
};

}  // namespace vg
