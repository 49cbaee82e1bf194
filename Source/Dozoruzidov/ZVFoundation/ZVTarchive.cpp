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
  return ::stat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode) && ::access(name.constData(), X_OK) == 0;
}

Ref<Error> cannotEnter(const QString& folder) {
  ZVLogWarn("Unable to access directory: '%@", folder);
  return ZVFileIOError::fileIOErrorWithPath(ZVFileIOErrorCannotEnterFolder, folder);
}

Ref<Error> libraryError(int code, const QString& path, const QString& message) {
  return ZVFileIOError::fileIOErrorWithPathMessage(code, path, message);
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

// The entry for an item of the package, named `name`, from its status (links not
// followed); its content is written by the caller. None, with the library's error set,
// when the item's status cannot be read.
struct archive_entry* entryForItem(struct archive* a, const QByteArray& fullPath, const QByteArray& name) {
  struct stat st;
  if (::lstat(fullPath.constData(), &st) != 0) {
    archive_set_error(a, errno, "%s", name.constData());
    return nullptr;
  }
  struct archive_entry* entry = archive_entry_new();
  archive_entry_copy_stat(entry, &st);
  archive_entry_set_pathname(entry, name.constData());
  if (S_ISLNK(st.st_mode)) {
    QByteArray target(qsizetype(st.st_size > 0 ? st.st_size + 1 : 4096), '\0');
    const ssize_t n = ::readlink(fullPath.constData(), target.data(), size_t(target.size()));
    if (n < 0 || n >= target.size()) {
      archive_set_error(a, n < 0 ? errno : ENAMETOOLONG, "%s", name.constData());
      archive_entry_free(entry);
      return nullptr;
    }
    target.truncate(n);
    archive_entry_set_symlink(entry, target.constData());
    archive_entry_set_size(entry, 0);
  } else if (!S_ISREG(st.st_mode)) {
    archive_entry_set_size(entry, 0);
  }
  return entry;
}

// Copies a regular file's content as the entry's data: whole or in chunks. False when
// the library reports an error (the file's own read errors set one).
bool writeContent(struct archive* a, const QByteArray& fullPath, const QByteArray& name, bool whole) {
  const int fd = ::open(fullPath.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    archive_set_error(a, errno, "%s", name.constData());
    return false;
  }
  std::vector<char> buffer;
  if (whole) {
    struct stat st;
    buffer.resize(::fstat(fd, &st) == 0 && st.st_size > 0 ? size_t(st.st_size) : CopyChunk);
  } else {
    buffer.resize(CopyChunk);
  }
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      archive_set_error(a, errno, "%s", name.constData());
      ok = false;
      break;
    }
    if (n == 0) break;
    if (archive_write_data(a, buffer.data(), size_t(n)) < 0) {
      ok = false;
      break;
    }
  }
  ::close(fd);
  return ok;
}

// Entries whose data is compressed already (pictures, gzip streams) are stored as they
// are: deflating them again costs time and saves nothing.
bool isCompressedAlready(const QByteArray& name) {
  static const char* const extensions[] = {".jpg", ".jpeg", ".png", ".gif", ".webp", ".jp2", ".heic", ".gz", ".zip"};
  const QByteArray lower = name.toLower();
  return std::any_of(std::begin(extensions), std::end(extensions),
                     [&](const char* extension) { return lower.endsWith(extension); });
}

bool isDirectory(const QByteArray& fullPath) {
  struct stat st;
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
    const int code = errno;
    ZVLogError("Unable to list directory: '%@'", unlisted);
    setError(error, libraryError(code, toPath, QStringLiteral("%1 : %2").arg(QString::fromLocal8Bit(std::strerror(code)), unlisted)));
    return false;
  }
  // Items of one folder together, top-level items first.
  std::stable_sort(items->begin(), items->end(), [](const QString& a, const QString& b) {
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
  const QByteArray root = QFile::encodeName(path);
  const qsizetype count = items->size();
  bool ok = true;
  for (qsizetype i = 0; i < count && ok; ++i) {
    const QString& relative = (*items)[i];
    ZVLogInfo("archiving file (%@) %zd of %zd", relative, i + 1, count);
    const QByteArray fullPath = root + '/' + QFile::encodeName(relative);
    const QByteArray name = relative.normalized(QString::NormalizationForm_C).toUtf8();
    struct archive_entry* entry = entryForItem(a, fullPath, name);
    if (!entry) {
      ok = false;
      break;
    }
    if (isCompressedAlready(name)) archive_write_zip_set_compression_store(a);
    else archive_write_zip_set_compression_deflate(a);
    if (archive_write_header(a, entry) < ARCHIVE_WARN) {
      ZVLogError("Couldn't write header file '%@' '%s' '%s'", relative, name.constData(), archive_error_string(a));
      ok = false;
    } else if (archive_entry_filetype(entry) == AE_IFREG && !writeContent(a, fullPath, name, true)) {
      ZVLogError("Couldn't write content of file '%@'", relative);
      ok = false;
    }
    archive_entry_free(entry);
    if (progress) progress(double(i) / double(count));
  }
  if (progress) progress(1.0);
  if (archive_write_close(a) != ARCHIVE_OK) ok = false;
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
  zvtar::ConfinedThread worker;
  if (!worker.start(toPath)) {
    const int code = errno;
    ZVLogError("cannot extract into '%@': %s", toPath, std::strerror(code));
    setError(error, libraryError(code, toPath, QString::fromLocal8Bit(std::strerror(code))));
    return false;
  }
  // Absolute: the file is opened on the worker, whose working directory is the destination.
  zvtar::ArchiveFile file(QFile::encodeName(QFileInfo(path).absoluteFilePath()));
  int code = 0;
  QString message;
  struct archive* a = nullptr;
  struct archive* disk = nullptr;
  worker.run([&] {
    a = zvtar::openReader(file, &code, &message);
    if (a) disk = zvtar::newDiskWriter();
  });
  if (!a) {
    ZVLogError("Archive failure '%@'", message);
    return false;
  }
  // Every entry in one stretch on the worker, up to the end or the first failure.
  const QStringList before = itemsOf(toPath);
  zvtar::UnpackBudget budget(path);
  bool ok = true;
  QByteArray name;
  QStringList skippedNames;
  worker.run([&] {
    for (;;) {
      struct archive_entry* entry = nullptr;
      const int header = archive_read_next_header(a, &entry);
      if (header == ARCHIVE_EOF) return;
      name = header < ARCHIVE_WARN ? QByteArray() : QByteArray(archive_entry_pathname(entry));
      if (header < ARCHIVE_WARN) break;
      ZVLogDebug("Archive entry %s", name.constData());
      bool passedOver = false;
      if (zvtar::extractEntry(a, disk, entry, budget, &passedOver) < ARCHIVE_WARN) break;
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
    if (!overBudget && delegate && delegate->unarchiveShouldContinueWithUnexpectedlyShortFileFromPath(nullptr, path)) {
      ok = true;
    } else {
      setError(error, libraryError(a, path));
      removeItemsAddedTo(toPath, before);
    }
  }
  worker.run([&] {
    archive_write_free(disk);
    archive_read_free(a);
  });
  if (skipped) *skipped = ok ? skippedNames : QStringList();
  return ok;
}

void ZVTarchive::startJob(bool background, std::function<void(Ref<ZVTarchive>)> job) {
  Ref<ZVTarchive> self(this);
  if (!background) {
    m_onMainThread = RunLoop::isMainThread();
    job(self);
    return;
  }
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
  const bool withProgress = !progress.isEmpty();
  startJob(background,
           [fromPath, toPath, withProgress](Ref<ZVTarchive> self) { self->_unarchivePath(fromPath, toPath, withProgress); });
}

Ref<ZVTarchiveDelegate> ZVTarchive::delegate() const {
  std::lock_guard lock(m_delegateMutex);
  return m_delegate.lock();
}

void ZVTarchive::setDelegate(ZVTarchiveDelegate* delegate) {
  std::lock_guard lock(m_delegateMutex);
  m_delegate = WeakRef<ZVTarchiveDelegate>(delegate);
}

void ZVTarchive::report(std::function<void(ZVTarchiveDelegate&)> call, bool wait) {
  if (m_onMainThread) {
    if (Ref<ZVTarchiveDelegate> d = delegate()) call(*d);
    return;
  }
  Ref<ZVTarchive> self(this);
  RunLoop::performOnMainThread(
      [self, call = std::move(call)] {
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
    QStringList refused;
    for (const QString& item : *listed) {
      if (isDirectory(root + '/' + QFile::encodeName(item)) && !_shouldIncludeDirectoryInPackage(item))
        refused.push_back(item);
    }
    for (const QString& item : *listed) {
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
    const qsizetype count = items.size();
    qsizetype i = 0;
    for (; i < count; ++i) {
      const QString& relative = items[i];
      const QByteArray fullPath = root + '/' + QFile::encodeName(relative);
      const QByteArray name = QFile::encodeName(relative);
      struct archive_entry* entry = entryForItem(a, fullPath, name);
      if (!entry) {
        failed = true;
        break;
      }
      if (archive_write_header(a, entry) < ARCHIVE_WARN) failed = true;
      else if (archive_entry_filetype(entry) == AE_IFREG && !writeContent(a, fullPath, name, false)) failed = true;
      archive_entry_free(entry);
      const double progress = double(i) / double(count);
      report([this, progress](ZVTarchiveDelegate& d) { d.archiveProgress(this, progress); }, false);
      if (failed || !shouldContinue()) {
        ++i;
        break;
      }
    }
    finished = i == count && !failed && shouldContinue();
    if (finished) report([this](ZVTarchiveDelegate& d) { d.archiveProgress(this, 1.0); }, false);
    if (archive_write_close(a) != ARCHIVE_OK) failed = true;
    archive_write_free(a);
  }
  if (failed || !shouldContinue()) {
    if (shouldContinue()) report([this, toPath](ZVTarchiveDelegate& d) { d.archiveDidFailForPath(this, toPath); }, false);
    else report([this, toPath](ZVTarchiveDelegate& d) { d.archiverDidCancelFileAtPath(this, toPath); }, true);
    if (a) ::unlink(file.path.constData());
  } else {
    report([this, toPath](ZVTarchiveDelegate& d) { d.archiveWasSuccessfulForPath(this, toPath); }, false);
  }
}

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
    setShouldContinue(true);
    count = _countFilesInArchive(fromPath);
  }
  _readArchive(fromPath, toPath, count);
}

void ZVTarchive::_readArchive(const QString& fromPath, const QString& toPath, int64_t count) {
  if (count == 0) setShouldContinue(true);
  if (count < 0) {
    report([this, fromPath, toPath](ZVTarchiveDelegate& d) { d.unarchiveDidFailFromPathToPath(this, fromPath, toPath); },
           false);
    return;
  }
  bool failed = false;
  zvtar::ConfinedThread worker;
  if (!FileManager::createDirectory(toPath, true) || !worker.start(toPath)) {
    ZVLogError("cannot extract into '%@'", toPath);
    failed = true;
  }
  zvtar::ArchiveFile file(QFile::encodeName(QFileInfo(fromPath).absoluteFilePath()));
  struct archive* a = nullptr;
  struct archive* disk = nullptr;
  if (!failed) {
    int code = 0;
    QString message;
    worker.run([&] {
      a = zvtar::openReader(file, &code, &message);
      if (a) disk = zvtar::newDiskWriter();
    });
    if (!a) {
      ZVLogError("Archive failure '%@'", message);
      failed = true;
    }
  }
  zvtar::UnpackBudget budget(fromPath);
  int64_t done = 0;
  while (a) {
    int header = ARCHIVE_OK, extracted = ARCHIVE_OK;
    QByteArray name;
    worker.run([&] {
      struct archive_entry* entry = nullptr;
      header = archive_read_next_header(a, &entry);
      if (header < ARCHIVE_WARN || header == ARCHIVE_EOF) return;
      name = archive_entry_pathname(entry);
      ZVLogDebug("Archive entry %s", name.constData());
      extracted = zvtar::extractEntry(a, disk, entry, budget);
    });
    if (header == ARCHIVE_EOF) break;
    if (header < ARCHIVE_WARN || extracted < ARCHIVE_WARN) {
      ZVLogError("Error while extracting %s", name.isEmpty() ? "(unknown entry)" : name.constData());
      failed = true;
      break;
    }
    if (count != 0) {
      ++done;
      const double progress = double(done) / double(count);
      report([this, progress](ZVTarchiveDelegate& d) { d.unarchiveProgress(this, progress); }, true);
    }
    if (!shouldContinue()) {
      failed = true;
      break;
    }
  }
  if (a) {
    worker.run([&] {
      archive_write_free(disk);
      archive_read_free(a);
    });
  }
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
