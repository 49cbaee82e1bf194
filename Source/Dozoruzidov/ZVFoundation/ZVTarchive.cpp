/*
 * Packs a folder into an archive and unpacks one, through libarchive. The path-to-path methods
 * work in the caller's thread and answer with a bool and an Error, while the InBackground methods
 * go through startJob and tell the outcome to the delegate alone. Both kinds pack with packItem,
 * which reads items through descriptors below the package folder, and both unpack with
 * extractEntry inside an ExtractionSite under an UnpackBudget. In a job, m_onMainThread decides
 * how report reaches the delegate, and shouldContinue is looked at between items to notice a
 * cancel.
 */
#include "Dozoruzidov/ZVFoundation/ZVTarchive.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "Dozoruzidov/ZVFoundation/ZVFileIOError.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVFoundation/ZVTarchiveSupport.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/RunLoop.h"

namespace vg {

VG_DEFINE_CLASS(ZVTarchiveDelegate)
VG_DEFINE_CLASS(ZVTarchive)

namespace {

constexpr size_t CopyChunk = 8192;

// Whether the folder exists, is a folder and may be searched.
bool canEnter(const QString& folder) {
  struct stat st;
  const QByteArray name = QFile::encodeName(folder);
  // For a folder, the execute permission is the right to search it; stat follows links, so a link
  // to a folder is accepted.
  return ::stat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode) && ::access(name.constData(), X_OK) == 0;
}

Ref<Error> cannotEnter(const QString& folder) {
  ZVLogWarn("Unable to access directory: '%@", folder);
  return ZVFileIOError::fileIOErrorWithPath(ZVFileIOErrorCannotEnterFolder, folder);
}

// The library's message says why; the system error of this thread has nothing to do with it.
Ref<Error> libraryError(int code, const QString& path, const QString& message) {
  return ZVFileIOError::fileIOErrorWithPathMessageSystemError(code, path, message, 0);
}

Ref<Error> libraryError(struct archive* a, const QString& path) {
  return libraryError(archive_errno(a), path, QString::fromUtf8(archive_error_string(a)));
}

// The names in the folder, hidden ones included.
QStringList itemsOf(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Removes what a failed unpacking added to a folder that already held `before`.
void removeItemsAddedTo(const QString& folder, const QStringList& before) {
  for (const QString& name : itemsOf(folder))
    if (!before.contains(name)) FileManager::removeItem(folder + QLatin1Char('/') + name);
}

// The package being packed: its path, its canonical path and an open descriptor.
struct PackageFolder {
  // A failure does not show here: fd stays -1 or canonical stays empty. Opening items below the
  // folder then fails, and linkTargetInPackage refuses each link.
  explicit PackageFolder(const QString& folder) : path(QFile::encodeName(folder)) {
    fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (char* real = ::realpath(path.constData(), nullptr)) {
      canonical = real;
      std::free(real);
    }
  }
  ~PackageFolder() {
    if (fd >= 0) ::close(fd);
  }
  PackageFolder(const PackageFolder&) = delete;
  PackageFolder& operator=(const PackageFolder&) = delete;
  QByteArray path;
  QByteArray canonical;
  int fd = -1;
};

// An item of the package as packing writes it: its entry and, for a file, its content.
struct PackageItem {
  // Owns both the entry and the descriptor, so each early return in packItem releases what was
  // acquired so far.
  ~PackageItem() {
    if (entry) archive_entry_free(entry);
    if (content >= 0) ::close(content);
  }
  struct archive_entry* entry = nullptr;  // none: the item is left out
  int content = -1;
};

// The package's folder that holds `relative`, opened without going through a link.
int openParentFolder(const PackageFolder& package, const QByteArray& relative) {
  const qsizetype slash = relative.lastIndexOf('/');
  // A top-level item gets a duplicate of the package descriptor, so the caller can close the
  // result in either case without closing package.fd.
  if (slash < 0) return ::fcntl(package.fd, F_DUPFD_CLOEXEC, 0);
  // The final "/." makes the folder itself the thing opened: for "a/b.txt" the path is "a/.".
  return zvtar::openBelowFolder(package.fd, relative.left(slash) + "/.", O_RDONLY | O_DIRECTORY, 0, false);
}

// Opens a regular file below the package (never through a link): its descriptor and
// status, or -1 when it is not one.
int openPackageFile(int folder, const QByteArray& relative, struct stat* st) {
  // Not blocking on a pipe put in the file's place since it was listed.
  const int fd = zvtar::openBelowFolder(folder, relative, O_RDONLY | O_NONBLOCK, 0, false);
  if (fd < 0) return -1;
  // The type is checked on the open descriptor, so the status handed back belongs to the very file
  // that will be read, whatever has happened to its name since.
  if (::fstat(fd, st) != 0 || !S_ISREG(st->st_mode)) {
    ::close(fd);
    // Set after the close, which may change errno itself.
    errno = EINVAL;
    return -1;
  }
  return fd;
}

// The package path a link leads to, all links resolved; empty when it leads outside
// the package or nowhere.
QByteArray linkTargetInPackage(const PackageFolder& package, const QByteArray& relative) {
  char* real = ::realpath((package.path + '/' + relative).constData(), nullptr);
  if (!real) return {};
  const QByteArray target(real);
  std::free(real);
  // The slash keeps whole components: with the package "/p/Doc", the target "/p/Doc-old/x" does
  // not match. A link to the package folder itself does not match either.
  const QByteArray prefix = package.canonical + '/';
  if (package.canonical.isEmpty() || !target.startsWith(prefix)) return {};
  return target.mid(prefix.size());
}

// Reads the item named `name` in the archive: a folder, a file, or a link whose target
// lies inside the package, which is stored as the target's content. Any other link and
// any other kind of item is left out with a warning, never followed. False, with the
// library's error set, when the item cannot be read.
bool readPackageItem(struct archive* a, const PackageFolder& package, const QByteArray& relative,
                     const QByteArray& name, PackageItem& item) {
  // Puts the system error and the item's name into the archive, where the callers read them with
  // archive_error_string and archive_errno.
  auto failed = [&](int error) {
    archive_set_error(a, error, "%s", name.constData());
    return false;
  };
  const int parent = openParentFolder(package, relative);
  if (parent < 0) return failed(errno);
  struct stat st;
  const QByteArray leaf = relative.mid(relative.lastIndexOf('/') + 1);
  // The item itself is examined, not what a link points to, so that links reach their own branch
  // below.
  const bool found = ::fstatat(parent, leaf.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
  // Saved at once, because the open and the close that follow may overwrite errno.
  const int error = errno;
  // Opening also refreshes st, so the size stored in the entry is that of the opened file, not the
  // one seen a moment earlier.
  if (found && S_ISREG(st.st_mode)) item.content = openPackageFile(parent, leaf, &st);
  ::close(parent);
  if (!found) return failed(error);
  if (S_ISLNK(st.st_mode)) {
    const QByteArray target = linkTargetInPackage(package, relative);
    // On success st describes the target, not the link; the entry is therefore written as a
    // regular file with the target's size. The path is already resolved, so it can be opened from
    // the package folder without following links.
    item.content = target.isEmpty() ? -1 : openPackageFile(package.fd, target, &st);
    if (item.content < 0) {
      ZVLogWarn("%s is a link to no file of the package; left out of the archive", name.constData());
      // True with no entry means left out: packItem takes it as success and goes on to the next
      // item.
      return true;
    }
  } else if (S_ISREG(st.st_mode)) {
    if (item.content < 0) return failed(errno);
  } else if (!S_ISDIR(st.st_mode)) {
    ZVLogWarn("%s is neither a file nor a folder; left out of the archive", name.constData());
    return true;
  }
  item.entry = archive_entry_new();
  archive_entry_copy_stat(item.entry, &st);
  archive_entry_set_pathname(item.entry, name.constData());
  // The file system reports a size for a folder too, but no data follows its header, so the entry
  // must declare none.
  if (S_ISDIR(st.st_mode)) archive_entry_set_size(item.entry, 0);
  return true;
}

// Copies a file's content as the entry's data: whole or in chunks. False when the
// library reports an error (the file's own read errors set one).
bool writeContent(struct archive* a, int fd, const QByteArray& name, bool whole) {
  std::vector<char> buffer;
  if (whole) {
    struct stat st;
    // An empty file or a failed fstat falls back to CopyChunk, because reading into a buffer of
    // length zero returns 0, which would look like the end of the file.
    buffer.resize(::fstat(fd, &st) == 0 && st.st_size > 0 ? size_t(st.st_size) : CopyChunk);
  } else {
    buffer.resize(CopyChunk);
  }
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    // A signal arrived before any data was read; nothing is lost by trying again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      archive_set_error(a, errno, "%s", name.constData());
      return false;
    }
    if (n == 0) return true;
    if (archive_write_data(a, buffer.data(), size_t(n)) < 0) return false;
  }
}

// Entries whose data is compressed already (pictures, gzip streams) are stored as they
// are: deflating them again costs time and saves nothing.
bool isCompressedAlready(const QByteArray& name) {
  static const char* const extensions[] = {".jpg", ".jpeg", ".png", ".gif", ".webp", ".jp2", ".heic", ".gz", ".zip"};
  const QByteArray lower = name.toLower();
  return std::any_of(std::begin(extensions), std::end(extensions),
                     [&](const char* extension) { return lower.endsWith(extension); });
}

// Writes one item of the package: its header and a file's content. False, with the
// library's error set, when it fails; a left-out item writes nothing.
bool packItem(struct archive* a, const PackageFolder& package, const QString& relative, const QByteArray& name,
              bool whole) {
  PackageItem item;
  if (!readPackageItem(a, package, QFile::encodeName(relative), name, item)) return false;
  if (!item.entry) return true;
  // Chosen before the header is written, since the setting applies to the entries that follow, and
  // set both ways each time, so a stored picture does not leave the next text file uncompressed.
  if (isCompressedAlready(name)) archive_write_zip_set_compression_store(a);
  else archive_write_zip_set_compression_deflate(a);
  // The library's codes fall as they get worse, ARCHIVE_WARN being below ARCHIVE_OK, so this lets
  // warnings pass and stops at real failures.
  if (archive_write_header(a, item.entry) < ARCHIVE_WARN) {
    ZVLogError("Couldn't write header file '%@' '%s' '%s'", relative, name.constData(), archive_error_string(a));
    return false;
  }
  if (item.content >= 0 && !writeContent(a, item.content, name, whole)) {
    ZVLogError("Couldn't write content of file '%@'", relative);
    return false;
  }
  return true;
}

bool isDirectory(const QByteArray& fullPath) {
  struct stat st;
  // A link to a folder is not a folder here, as lstat looks at the link itself; the delegate is
  // thus not asked about it.
  return ::lstat(fullPath.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

bool ZVTarchive::archivePathToPathProgressDelegateProgressSelector(const QString& path, const QString& toPath,
                                                                   const ProgressFunction& progress,
                                                                   Ref<Error>* error) {
  if (!canEnter(path)) {
    setError(error, cannotEnter(path));
    return false;
  }
  setError(error, nullptr);
  QString unlisted;
  std::optional<QStringList> items = zvtar::listPackage(path, &unlisted);
  if (!items) {
    // Taken before the logging call, which may change errno.
    const int code = errno;
    ZVLogError("Unable to list directory: '%@'", unlisted);
    setError(error, libraryError(code, toPath, QStringLiteral("%1 : %2").arg(QString::fromLocal8Bit(std::strerror(code)), unlisted)));
    return false;
  }
  // Items of one folder together, top-level items first.
  std::stable_sort(items->begin(), items->end(), [](const QString& a, const QString& b) {
    // Compares only the parent folders, and an item without a slash has an empty one. From "a/x",
    // "b", "c/y", "d" the order becomes "b", "d", "a/x", "c/y"; the stable sort keeps the
    // listing's order within a folder.
    const qsizetype i = a.lastIndexOf(u'/'), j = b.lastIndexOf(u'/');
    return QStringView(a).left(std::max<qsizetype>(i, 0)) < QStringView(b).left(std::max<qsizetype>(j, 0));
  });

  zvtar::Utf8Locale locale;
  zvtar::ArchiveFile file(QFile::encodeName(toPath));
  int code = 0;
  QString message;
  struct archive* a = zvtar::openWriter(file, &code, &message);
  if (!a) {
    ZVLogError("Archive write open failed '%@'", message);
    setError(error, libraryError(code, toPath, message));
    return false;
  }
  const PackageFolder package(path);
  const qsizetype count = items->size();
  bool ok = true;
  for (qsizetype i = 0; i < count && ok; ++i) {
    const QString& relative = (*items)[i];
    ZVLogInfo("archiving file (%@) %zd of %zd", relative, i + 1, count);
    // Names go into the archive as UTF-8 in composed form, while the relative path that finds the
    // file on disk is left as it was listed.
    ok = packItem(a, package, relative, relative.normalized(QString::NormalizationForm_C).toUtf8(), true);
    // Reports the share before this item: with four items 0, 0.25, 0.5 and 0.75. The 1.0 comes
    // after the loop, also when an item failed.
    if (progress) progress(double(i) / double(count));
  }
  if (progress) progress(1.0);
  // Closing writes what is still pending, so it can fail even after each item succeeded.
  if (archive_write_close(a) != ARCHIVE_OK) ok = false;
  // The error is read from the archive, so this has to come before archive_write_free.
  if (!ok) setError(error, libraryError(a, toPath));
  archive_write_free(a);
  return ok;
}

bool ZVTarchive::unarchivePathToPathProgressDelegate(const QString& path, const QString& toPath,
                                                     ZVTarchiveDelegate* delegate, Ref<Error>* error,
                                                     QStringList* skipped) {
  if (skipped) skipped->clear();
  if (!canEnter(toPath)) {
    setError(error, cannotEnter(toPath));
    return false;
  }
  setError(error, nullptr);
  zvtar::ExtractionSite site;
  if (!site.open(toPath)) {
    // Kept in a variable because the logging call may change errno before the error is built.
    const int code = errno;
    ZVLogError("cannot extract into '%@': %s", toPath, std::strerror(code));
    setError(error, libraryError(code, toPath, QString::fromLocal8Bit(std::strerror(code))));
    return false;
  }
  // Absolute: with a confined thread the file is opened where the destination is the working directory.
  zvtar::ArchiveFile file(QFile::encodeName(QFileInfo(path).absoluteFilePath()));
  int code = 0;
  QString message;
  struct archive* a = nullptr;
  std::unique_ptr<zvtar::EntryTarget> target;
  site.run([&] {
    a = zvtar::openReader(file, &code, &message);
    if (a) target = site.newTarget();
  });
  if (!a) {
    ZVLogError("Archive failure '%@'", message);
    return false;
  }
  // Every entry in one stretch, up to the end or the first failure.
  const QStringList before = itemsOf(toPath);
  zvtar::UnpackBudget budget(QFileInfo(toPath).absoluteFilePath());
  bool ok = true;
  QByteArray name;
  QStringList skippedNames;
  site.run([&] {
    for (;;) {
      struct archive_entry* entry = nullptr;
      const int header = archive_read_next_header(a, &entry);
      // Returning is the good end and leaves ok true; both breaks below lead to the line that
      // clears it.
      if (header == ARCHIVE_EOF) return;
      // Copied, since the entry belongs to the reader, which reuses it for the next header. A bad
      // header clears the name, so the log does not blame the entry before it.
      name = header < ARCHIVE_WARN ? QByteArray() : QByteArray(archive_entry_pathname(entry));
      if (header < ARCHIVE_WARN) break;
      ZVLogDebug("Archive entry %s", name.constData());
      bool passedOver = false;
      if (zvtar::extractEntry(a, *target, entry, budget, &passedOver) < ARCHIVE_WARN) break;
      if (passedOver) skippedNames.push_back(QString::fromUtf8(name));
    }
    ok = false;
  });
  if (!ok) {
    // A damaged header, or an entry that could not (or may not) be extracted. Past the
    // budget the delegate is not asked: what was written is not kept.
    ZVLogError("Error while extracting %s", name.isEmpty() ? "(unknown entry)" : name.constData());
    ZVLogError("Archive failure '%s'", archive_error_string(a));
    const bool overBudget = archive_errno(a) == EFBIG || archive_errno(a) == ENOSPC;
    // When the delegate agrees, what was unpacked so far stays and the call succeeds, with the
    // error left empty. The delegate is called directly, in the caller's thread.
    if (!overBudget && delegate && delegate->unarchiveShouldContinueWithUnexpectedlyShortFileFromPath(nullptr, path)) {
      ok = true;
    } else {
      setError(error, libraryError(a, path));
      removeItemsAddedTo(toPath, before);
    }
  }
  // The reader and the target were made inside the site, so they are released there as well, after
  // the last use of the archive's error text.
  site.run([&] {
    target.reset();
    archive_read_free(a);
  });
  // Names are handed out only on success; after a failure the list is empty, as the unpacked items
  // are removed.
  if (skipped) *skipped = ok ? skippedNames : QStringList();
  return ok;
}

void ZVTarchive::startJob(bool background, std::function<void(Ref<ZVTarchive>)> job) {
  Ref<ZVTarchive> self(this);
  if (!background) {
    // Work in the foreground may still be off the main thread, so the thread is asked, not
    // assumed; report then chooses between a direct call and the run loop.
    m_onMainThread = RunLoop::isMainThread();
    job(self);
    return;
  }
  // The thread is detached and nobody joins it; the captured reference keeps this object alive
  // until the job ends.
  std::thread([self, job = std::move(job)] {
    self->m_onMainThread = false;
    job(self);
  }).detach();
}

void ZVTarchive::archiveInBackgroundFromPathToPath(bool background, const QString& fromPath, const QString& toPath) {
  startJob(background, [fromPath, toPath](Ref<ZVTarchive> self) { self->_archivePath(fromPath, toPath); });
}

void ZVTarchive::unarchiveInBackgroundFromPathToPath(bool background, const QString& fromPath, const QString& toPath) {
  startJob(background, [fromPath, toPath](Ref<ZVTarchive> self) { self->_unarchivePath(fromPath, toPath, false); });
}

void ZVTarchive::unarchiveInBackgroundFromPathToPathForProgress(bool background, const QString& fromPath,
                                                                const QString& toPath, const QString& progress) {
  // Only whether the string is empty matters; its text is not used.
  const bool withProgress = !progress.isEmpty();
  startJob(background,
           [fromPath, toPath, withProgress](Ref<ZVTarchive> self) { self->_unarchivePath(fromPath, toPath, withProgress); });
}

Ref<ZVTarchiveDelegate> ZVTarchive::delegate() const {
  std::lock_guard lock(m_delegateMutex);
  // Locking the weak reference gives the caller a strong one, so the delegate cannot go away in
  // the middle of a call. The mutex is needed because a job may read it while another thread sets
  // it.
  return m_delegate.lock();
}

void ZVTarchive::setDelegate(ZVTarchiveDelegate* delegate) {
  std::lock_guard lock(m_delegateMutex);
  m_delegate = WeakRef<ZVTarchiveDelegate>(delegate);
}

void ZVTarchive::report(std::function<void(ZVTarchiveDelegate&)> call, bool wait) {
  // On the main thread the delegate is called directly and has finished when report returns,
  // whatever wait says.
  if (m_onMainThread) {
    if (Ref<ZVTarchiveDelegate> d = delegate()) call(*d);
    return;
  }
  // The queued closure owns this reference, which also keeps valid the bare this that callers
  // capture in call.
  Ref<ZVTarchive> self(this);
  RunLoop::performOnMainThread(
      [self, call = std::move(call)] {
        // Looked up when the call runs, not when it is queued, so a delegate replaced or gone in
        // the meantime is not called.
        if (Ref<ZVTarchiveDelegate> d = self->delegate()) call(*d);
      },
      wait);
}

bool ZVTarchive::_shouldIncludeDirectoryInPackage(const QString& relativePath) {
  if (!delegate()) return true;
  if (m_onMainThread) {
    Ref<ZVTarchiveDelegate> d = delegate();
    return !d || d->archiveShouldIncludeDirectoryInPackage(this, relativePath);
  }
  bool include = true;
  Ref<ZVTarchive> self(this);
  RunLoop::performOnMainThread(
      [&] {
        // Capturing by reference works only because this call waits: include and relativePath live
        // on the waiting thread's stack. If the delegate has gone by now, include stays true.
        if (Ref<ZVTarchiveDelegate> now = self->delegate()) include = now->archiveShouldIncludeDirectoryInPackage(self.get(), relativePath);
      },
      true);
  return include;
}

void ZVTarchive::_archivePath(const QString& fromPath, const QString& toPath) {
  const QByteArray root = QFile::encodeName(fromPath);
  QString unlisted;
  std::optional<QStringList> listed = zvtar::listPackage(fromPath, &unlisted);
  bool failed = !listed;
  QStringList items;
  if (listed) {
    // Refused folders are collected first and the items filtered afterwards, so the result does
    // not depend on a folder being listed before its contents.
    QStringList refused;
    for (const QString& item : *listed) {
      if (isDirectory(root + '/' + QFile::encodeName(item)) && !_shouldIncludeDirectoryInPackage(item))
        refused.push_back(item);
    }
    for (const QString& item : *listed) {
      // Refusing a folder takes all that lies below it: "Data" excludes "Data/a.png" but, thanks
      // to the slash, not "Data2/a.png".
      const bool excluded = std::any_of(refused.begin(), refused.end(), [&](const QString& folder) {
        return item == folder || item.startsWith(folder + u'/');
      });
      if (!excluded) items.push_back(item);
    }
  } else {
    ZVLogError("Unable to list directory: '%@'", unlisted);
  }

  setShouldContinue(true);
  zvtar::Utf8Locale locale;
  zvtar::ArchiveFile file(QFile::encodeName(toPath));
  int code = 0;
  QString message;
  struct archive* a = failed ? nullptr : zvtar::openWriter(file, &code, &message);
  if (!failed && !a) {
    std::fprintf(stderr, "archive_write_open failed %s\n", message.toLocal8Bit().constData());
    failed = true;
  }
  bool finished = false;
  if (a) {
    const PackageFolder package(fromPath);
    const qsizetype count = items.size();
    qsizetype i = 0;
    for (; i < count; ++i) {
      const QString& relative = items[i];
      // Content is copied in chunks here, and the stored name is the file system's own encoding,
      // without the composed form the direct method uses.
      if (!packItem(a, package, relative, QFile::encodeName(relative), false)) failed = true;
      const double progress = double(i) / double(count);
      report([this, progress](ZVTarchiveDelegate& d) { d.archiveProgress(this, progress); }, false);
      // The item in progress is completed before a cancel is noticed; a failed item ends the loop
      // in the same way.
      if (failed || !shouldContinue()) {
        ++i;
        break;
      }
    }
    finished = i == count && !failed && shouldContinue();
    if (finished) report([this](ZVTarchiveDelegate& d) { d.archiveProgress(this, 1.0); }, false);
    // The last of the archive is written on closing, so an error here turns a finished run into a
    // failure.
    if (archive_write_close(a) != ARCHIVE_OK) failed = true;
    archive_write_free(a);
  }
  // A cancel takes precedence over a failure. Its report is waited for, so the delegate hears of
  // it before the partial archive is unlinked below.
  if (failed || !shouldContinue()) {
    if (shouldContinue()) report([this, toPath](ZVTarchiveDelegate& d) { d.archiveDidFailForPath(this, toPath); }, false);
    else report([this, toPath](ZVTarchiveDelegate& d) { d.archiverDidCancelFileAtPath(this, toPath); }, true);
    // Nothing is unlinked when the writer could not be opened or the listing failed.
    if (a) ::unlink(file.path.constData());
  } else {
    report([this, toPath](ZVTarchiveDelegate& d) { d.archiveWasSuccessfulForPath(this, toPath); }, false);
  }
}

// Reads through the whole archive to count its entries, which becomes the divisor for progress; -1
// stands for an archive that cannot be read.
int64_t ZVTarchive::_countFilesInArchive(const QString& fromPath) {
  zvtar::Utf8Locale locale;
  zvtar::ArchiveFile file(QFile::encodeName(fromPath));
  int code = 0;
  QString message;
  struct archive* a = zvtar::openReader(file, &code, &message);
  if (!a) return -1;
  int64_t count = 0;
  for (;;) {
    struct archive_entry* entry = nullptr;
    const int r = archive_read_next_header(a, &entry);
    if (r == ARCHIVE_EOF) break;
    // Counted, not extracted; data that cannot be read makes the archive unusable.
    if (r < ARCHIVE_WARN || archive_read_data_skip(a) < ARCHIVE_WARN) {
      ZVLogError("Error while extracting %s", entry ? archive_entry_pathname(entry) : "(unknown entry)");
      count = -1;
      break;
    }
    ZVLogDebug("Archive entry %s", archive_entry_pathname(entry));
    ++count;
  }
  archive_read_free(a);
  return count;
}

void ZVTarchive::_unarchivePath(const QString& fromPath, const QString& toPath, bool progress) {
  int64_t count = 0;
  if (progress) {
    // Set before counting, so that a cancel made during the count is still seen by _readArchive,
    // which leaves the flag alone for a count above zero.
    setShouldContinue(true);
    count = _countFilesInArchive(fromPath);
  }
  _readArchive(fromPath, toPath, count);
}

void ZVTarchive::_readArchive(const QString& fromPath, const QString& toPath, int64_t count) {
  // Zero means that no progress was asked for, or that the archive has no entries; either way the
  // flag is set here.
  if (count == 0) setShouldContinue(true);
  // Returns before the destination is created, so an unreadable archive leaves no folder behind.
  if (count < 0) {
    report([this, fromPath, toPath](ZVTarchiveDelegate& d) { d.unarchiveDidFailFromPathToPath(this, fromPath, toPath); },
           false);
    return;
  }
  bool failed = false;
  zvtar::ExtractionSite site;
  if (!FileManager::createDirectory(toPath, true) || !site.open(toPath)) {
    ZVLogError("cannot extract into '%@'", toPath);
    failed = true;
  }
  // Made absolute because the file is opened inside the site, where a relative path could be taken
  // from another working directory.
  zvtar::ArchiveFile file(QFile::encodeName(QFileInfo(fromPath).absoluteFilePath()));
  struct archive* a = nullptr;
  std::unique_ptr<zvtar::EntryTarget> target;
  if (!failed) {
    int code = 0;
    QString message;
    site.run([&] {
      a = zvtar::openReader(file, &code, &message);
      if (a) target = site.newTarget();
    });
    if (!a) {
      ZVLogError("Archive failure '%@'", message);
      failed = true;
    }
  }
  zvtar::UnpackBudget budget(QFileInfo(toPath).absoluteFilePath());
  int64_t done = 0;
  // Each entry gets its own run of the site, so the progress report and the cancel check happen
  // between entries, outside it.
  while (a) {
    int header = ARCHIVE_OK, extracted = ARCHIVE_OK;
    QByteArray name;
    site.run([&] {
      struct archive_entry* entry = nullptr;
      header = archive_read_next_header(a, &entry);
      // ARCHIVE_EOF is a positive code, so the comparison with ARCHIVE_WARN alone would let the
      // end of the archive through as an entry.
      if (header < ARCHIVE_WARN || header == ARCHIVE_EOF) return;
      name = archive_entry_pathname(entry);
      ZVLogDebug("Archive entry %s", name.constData());
      extracted = zvtar::extractEntry(a, *target, entry, budget);
    });
    if (header == ARCHIVE_EOF) break;
    if (header < ARCHIVE_WARN || extracted < ARCHIVE_WARN) {
      ZVLogError("Error while extracting %s", name.isEmpty() ? "(unknown entry)" : name.constData());
      failed = true;
      break;
    }
    if (count != 0) {
      // Counted after extraction, unlike in packing: with four entries the values are 0.25, 0.5,
      // 0.75 and 1.0.
      ++done;
      const double progress = double(done) / double(count);
      // Waits for the delegate, so a cancel it makes while handling the progress is seen by the
      // check just below.
      report([this, progress](ZVTarchiveDelegate& d) { d.unarchiveProgress(this, progress); }, true);
    }
    if (!shouldContinue()) {
      // A cancel noticed here counts as failed too, so the destination is removed at the end,
      // though the delegate is told of a cancel.
      failed = true;
      break;
    }
  }
  if (a) {
    site.run([&] {
      target.reset();
      archive_read_free(a);
    });
  }
  // The flag is tested before failed, because a cancelled run has failed set as well and must not
  // be reported as a failure.
  if (shouldContinue()) {
    if (failed)
      report([this, fromPath, toPath](ZVTarchiveDelegate& d) { d.unarchiveDidFailFromPathToPath(this, fromPath, toPath); },
             false);
    else
      report([this, fromPath, toPath](ZVTarchiveDelegate& d) { d.unarchiveWasSuccessfulFromPathToPath(this, fromPath, toPath); },
             false);
  } else {
    report([this, toPath](ZVTarchiveDelegate& d) { d.archiverDidCancelFileAtPath(this, toPath); }, true);
  }
  if (failed) FileManager::removeItem(toPath);
}

}  // namespace vg
