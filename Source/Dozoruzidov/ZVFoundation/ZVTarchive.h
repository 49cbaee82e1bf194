// Turns a document package (a folder) into one zip file and an archive file back into
// a folder, through libarchive. Synchronous class methods serve document saving and
// opening; jobs run on the calling thread or a thread of their own and report to a
// delegate on the main thread.
//
// Packing stores a link whose target lies inside the package as the target's content
// and leaves any other link out, with a warning, never following it; pictures and gzip
// streams are stored as they are, everything else deflated. Unpacking refuses entries
// with absolute names, ".." components or paths through links, makes only files and
// folders (links, pipes, devices and sockets are skipped), and a truncated or damaged
// archive fails instead of ending early. Unpacking stops past a total size (user
// defaults) or when free space runs short, and removes what it wrote.
#pragma once
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <mutex>

#include "Platform/Foundation/Error.h"

namespace vg {

class ZVTarchive;

// The first bytes of archives written by older versions: marker, then version.
inline constexpr char ZVTarchiveLegacyMarker[] = "fXgV";
inline constexpr char ZVTarchiveLegacyVersion[] = "0011";

// Every method is optional; the defaults are what an absent method means. An archiver
// holds its delegate weakly: a delegate gone before a job reports hears nothing.
class ZVTarchiveDelegate : public Object {
  VG_OBJECT(ZVTarchiveDelegate, Object)
 public:
  // Packing job, for each folder (relative path) before anything is written; NO leaves it out.
  virtual bool archiveShouldIncludeDirectoryInPackage(ZVTarchive*, const QString&) { return true; }
  // Packing job progress; a delegate with only the older method gets that one.
  virtual void archiveProgress(ZVTarchive* archiver, double progress) { archiveProgressForArchive(archiver, progress); }
  virtual void archiveProgressForArchive(ZVTarchive*, double) {}
  virtual void unarchiveProgress(ZVTarchive*, double) {}
  virtual void archiveWasSuccessfulForPath(ZVTarchive*, const QString&) {}
  virtual void archiveDidFailForPath(ZVTarchive*, const QString&) {}
  virtual void unarchiveWasSuccessfulFromPathToPath(ZVTarchive*, const QString&, const QString&) {}
  virtual void unarchiveDidFailFromPathToPath(ZVTarchive*, const QString&, const QString&) {}
  virtual void archiverDidCancelFileAtPath(ZVTarchive*, const QString&) {}
  // Synchronous unpacking, when an entry cannot be extracted: YES ends the unpacking
  // as a success with what was extracted so far. The archiver is none there.
  virtual bool unarchiveShouldContinueWithUnexpectedlyShortFileFromPath(ZVTarchive*, const QString&) { return false; }
};

class ZVTarchive : public Object {
  VG_OBJECT(ZVTarchive, Object)
 public:
  // Called with the progress 0.0-1.0 (the progress selector of a progress delegate).
  using ProgressFunction = std::function<void(double)>;

  // Packs the folder into a zip file; entries named by NFC relative paths, items of one
  // folder together, top-level items first. Failures fill the error when given.
  static bool archivePathToPathProgressDelegateProgressSelector(const QString& path, const QString& toPath,
                                                                const ProgressFunction& progress,
                                                                Ref<Error>* error = nullptr);
  // Unpacks the archive (legacy header skipped) into an existing folder. Entries that
  // are neither files nor folders are not made; their names go to `skipped` when given.
  static bool unarchivePathToPathProgressDelegate(const QString& path, const QString& toPath,
                                                  ZVTarchiveDelegate* delegate, Ref<Error>* error = nullptr,
                                                  QStringList* skipped = nullptr);

  // Jobs: on a new detached thread when `background` is set, else on the calling thread.
  void archiveInBackgroundFromPathToPath(bool background, const QString& fromPath, const QString& toPath);
  void unarchiveInBackgroundFromPathToPath(bool background, const QString& fromPath, const QString& toPath);
  // With a non-empty `progress`, a counting pass comes first and progress is reported.
  void unarchiveInBackgroundFromPathToPathForProgress(bool background, const QString& fromPath, const QString& toPath,
                                                      const QString& progress);

  bool shouldContinue() const { return m_shouldContinue.load(); }
  void setShouldContinue(bool value) { m_shouldContinue.store(value); }
  // Held weakly: none once the delegate has died.
  Ref<ZVTarchiveDelegate> delegate() const;
  void setDelegate(ZVTarchiveDelegate* delegate);

 private:
  struct Job;
  void startJob(bool background, std::function<void(Ref<ZVTarchive>)> job);
  void _archivePath(const QString& fromPath, const QString& toPath);
  void _unarchivePath(const QString& fromPath, const QString& toPath, bool progress);
  int64_t _countFilesInArchive(const QString& fromPath);
  void _readArchive(const QString& fromPath, const QString& toPath, int64_t count);
  // Reports, each delivered to the delegate on the main thread.
  void report(std::function<void(ZVTarchiveDelegate&)> call, bool wait);
  bool _shouldIncludeDirectoryInPackage(const QString& relativePath);

  std::atomic<bool> m_shouldContinue{false};
  mutable std::mutex m_delegateMutex;
  WeakRef<ZVTarchiveDelegate> m_delegate;
  bool m_onMainThread = false;  // of the job now running
};

}  // namespace vg
