/*
 * Feeds libarchive from and to plain files through callbacks, lists a folder for packing, and
 * extracts entries under a size budget into one destination folder. openWriter and openReader hand
 * libarchive an ArchiveFile that its callbacks share. For unpacking, an ExtractionSite is opened
 * first and supplies an EntryTarget; extractEntry then moves each entry from the reader to that
 * target, charging the UnpackBudget before bytes are written. Target calls belong inside
 * ExtractionSite::run, because one kind of target depends on the working directory of the site's
 * thread. Errors from the target and the budget are copied to the reader, so its error state
 * describes a failed extraction.
 */
#include "Dozoruzidov/ZVFoundation/ZVTarchiveSupport.h"

#include <archive.h>
#include <archive_entry.h>
#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVFoundation/ZVTarchive.h"
#include "Platform/Foundation/UserDefaults.h"

namespace vg::zvtar {

namespace {

// Bytes handed to the library per read. The zip reader seeks to each entry, and every
// read after a seek fills the buffer again: larger reads cost more than they save.
constexpr size_t ReadBufferSize = size_t(1) << 20;
// The error number libarchive gives errors of its own, such as a refused name.
constexpr int OwnError = -1;

// Names of the folder's items in byte order; none when it cannot be listed.
std::optional<std::vector<std::string>> folderNames(const QByteArray& folder) {
  DIR* dir = ::opendir(folder.constData());
  if (!dir) return std::nullopt;
  std::vector<std::string> names;
  // readdir returns null both at the end and on an error, and only errno tells them apart, so it
  // is cleared before each call.
  errno = 0;
  while (dirent* e = ::readdir(dir)) {
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
    errno = 0;
  }
  // Saved before closedir can change it.
  const int error = errno;
  ::closedir(dir);
  if (error) {
    errno = error;
    return std::nullopt;
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Adds each item before the items inside it: a folder b holding c gives "b", then "b/c". Paths
// stay raw bytes while the tree is walked and are decoded only for the results, so a name that
// does not decode cleanly can still be opened.
bool listInto(const QByteArray& root, const QByteArray& relative, QStringList& out, QString* failedPath, int depth) {
  const QByteArray folder = relative.isEmpty() ? root : root + '/' + relative;
  // Bounds the recursion; the package folder itself is depth 0.
  if (depth > 4096) {
    errno = ELOOP;
    if (failedPath) *failedPath = QFile::decodeName(folder);
    return false;
  }
  std::optional<std::vector<std::string>> names = folderNames(folder);
  if (!names) {
    if (failedPath) *failedPath = QFile::decodeName(folder);
    return false;
  }
  for (const std::string& name : *names) {
    const QByteArray item = relative.isEmpty() ? QByteArray::fromStdString(name) : relative + '/' + name.c_str();
    out.push_back(QFile::decodeName(item));
    struct stat st;
    // lstat does not follow links, so a link to a folder is listed but not entered, and a link to
    // a parent cannot cause a loop. An item that cannot be examined stays in the list as well.
    if (::lstat((root + '/' + item).constData(), &st) == 0 && S_ISDIR(st.st_mode)) {
      if (!listInto(root, item, out, failedPath, depth + 1)) return false;
    }
  }
  return true;
}

void setSystemError(struct archive* a, int error, const QByteArray& path) {
  archive_set_error(a, error, "%s : %s", std::strerror(error), path.constData());
}

// Writer callbacks.
int writeOpen(struct archive* a, void* data) {
  auto* file = static_cast<ArchiveFile*>(data);
  // An archive already at this path is emptied here, before any new data is written.
  file->fd = ::open(file->path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (file->fd < 0) {
    setSystemError(a, errno, file->path);
    return ARCHIVE_FATAL;
  }
  const int format = archive_format(a);
  // Only tar and xar output gets the eight-byte legacy header; zip output starts with its own
  // data.
  if (format == ARCHIVE_FORMAT_TAR || format == ARCHIVE_FORMAT_XAR) {
    if (::write(file->fd, ZVTarchiveLegacyMarker, 4) != 4) ZVLogError("header write failed - %s", std::strerror(errno));
    if (::write(file->fd, ZVTarchiveLegacyVersion, 4) != 4) ZVLogError("version write failed - %s", std::strerror(errno));
  }
  return ARCHIVE_OK;
}

// A write may take fewer bytes than it was given, so the loop goes on until the whole block is
// stored. Interrupted calls are repeated.
la_ssize_t writeData(struct archive* a, void* data, const void* bytes, size_t length) {
  auto* file = static_cast<ArchiveFile*>(data);
  const char* p = static_cast<const char*>(bytes);
  size_t done = 0;
  while (done < length) {
    const ssize_t n = ::write(file->fd, p + done, length - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of zero bytes sets no errno, so EIO stands for it.
      setSystemError(a, n < 0 ? errno : EIO, file->path);
      return -1;
    }
    done += size_t(n);
  }
  return la_ssize_t(done);
}

// Serves writers and readers alike. A failing close counts as fatal, since some file systems
// report a failed write only then. Setting the descriptor to -1 makes a second call do nothing.
int closeFile(struct archive*, void* data) {
  auto* file = static_cast<ArchiveFile*>(data);
  int result = ARCHIVE_OK;
  if (file->fd >= 0 && ::close(file->fd) != 0) result = ARCHIVE_FATAL;
  file->fd = -1;
  return result;
}

// Reader callbacks; offsets seen by the library start after the legacy header.
int readOpen(struct archive* a, void* data) {
  auto* file = static_cast<ArchiveFile*>(data);
  file->fd = ::open(file->path.constData(), O_RDONLY | O_CLOEXEC);
  if (file->fd < 0) {
    setSystemError(a, errno, file->path);
    return ARCHIVE_FATAL;
  }
  char marker[4];
  file->base = 0;
  // With the marker present, base becomes 4 plus the version bytes read, normally 8; without it,
  // base stays 0. The version is skipped without being compared.
  if (::read(file->fd, marker, 4) == 4 && std::memcmp(marker, ZVTarchiveLegacyMarker, 4) == 0) {
    char version[4];
    file->base = 4 + std::max<ssize_t>(0, ::read(file->fd, version, 4));
  }
  // The check above moved the file position, so it is set to the first byte of the real archive.
  if (::lseek(file->fd, file->base, SEEK_SET) < 0) {
    setSystemError(a, errno, file->path);
    return ARCHIVE_FATAL;
  }
  // No larger than the file needs: small archives are common.
  struct stat st;
  // The extra byte keeps the buffer from being empty for an empty file. A 100-byte file gets 101
  // bytes, a 5 MiB file gets 1 MiB, and a file whose size is unknown gets the full 1 MiB.
  const size_t size = ::fstat(file->fd, &st) == 0 && st.st_size >= 0 ? size_t(st.st_size) + 1 : ReadBufferSize;
  file->buffer.resize(std::min(size, ReadBufferSize));
  return ARCHIVE_OK;
}

// Returns 0 at the end of the file, which libarchive takes as the end of input. The block handed
// out is the shared buffer, valid until the next read overwrites it.
la_ssize_t readData(struct archive* a, void* data, const void** bytes) {
  auto* file = static_cast<ArchiveFile*>(data);
  ssize_t n;
  do {
    n = ::read(file->fd, file->buffer.data(), file->buffer.size());
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    setSystemError(a, errno, file->path);  // a read error, not the end of the archive
    return -1;
  }
  *bytes = file->buffer.data();
  return n;
}

la_int64_t seekData(struct archive*, void* data, la_int64_t offset, int whence) {
  auto* file = static_cast<ArchiveFile*>(data);
  // Only an absolute offset needs the header added: with base 8, offset 100 seeks to byte 108 and
  // is reported back as 100. The other modes are relative to the current position or the end,
  // where the header makes no difference.
  const off_t target = whence == SEEK_SET ? off_t(offset + file->base) : off_t(offset);
  const off_t at = ::lseek(file->fd, target, whence);
  // A position inside the legacy header would be a negative offset for the library, so it counts
  // as a failure.
  if (at < 0 || at < file->base) return ARCHIVE_FATAL;
  return at - file->base;
}

}  // namespace

// The paths are relative to the folder. One folder that cannot be listed makes the whole listing
// fail, and failedPath then names it with the package folder in front.
std::optional<QStringList> listPackage(const QString& folder, QString* failedPath) {
  QStringList out;
  if (!listInto(QFile::encodeName(folder), {}, out, failedPath, 0)) return std::nullopt;
  return out;
}

// uselocale changes the calling thread only, so each thread that handles entry names needs its own
// object, destroyed on that same thread. When neither locale exists, the thread keeps the one it
// had.
Utf8Locale::Utf8Locale() {
  m_locale = ::newlocale(LC_CTYPE_MASK, "en_US.UTF-8", nullptr);
  if (!m_locale) m_locale = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  if (m_locale) m_previous = ::uselocale(m_locale);
  else ZVLogWarn("no UTF-8 locale: entry names outside ASCII may not convert");
}

Utf8Locale::~Utf8Locale() {
  // Below, the previous locale is put back first, because a locale still in use must not be freed.
  if (!m_locale) return;
  ::uselocale(m_previous);
  ::freelocale(m_locale);
}

// The callbacks keep the address of `file`, so it must outlive the returned archive, which the
// caller frees. When libarchive cannot even create the object, the result is null with code and
// message left untouched.
struct archive* openWriter(ArchiveFile& file, int* code, QString* message) {
  struct archive* a = archive_write_new();
  if (!a) return nullptr;
  archive_write_set_format_zip(a);
  archive_write_set_format_option(a, "zip", "hdrcharset", "UTF-8");
  // Without this, libarchive would pad the last block with zeros up to the full block size.
  archive_write_set_bytes_in_last_block(a, 1);
  if (archive_write_open(a, &file, writeOpen, writeData, closeFile) != ARCHIVE_OK) {
    *code = archive_errno(a);
    *message = QString::fromUtf8(archive_error_string(a));
    // Freed only after the message was copied, since the text belongs to the archive.
    archive_write_free(a);
    return nullptr;
  }
  return a;
}

// Has the same ownership rules as openWriter: `file` outlives the reader, and the caller frees the
// reader.
struct archive* openReader(ArchiveFile& file, int* code, QString* message) {
  struct archive* a = archive_read_new();
  if (!a) return nullptr;
  // Every archive format, but no compression filter: some of those run outside programs.
  archive_read_support_format_all(a);
  archive_read_set_open_callback(a, readOpen);
  archive_read_set_read_callback(a, readData);
  // A zip file keeps its directory at the end; seeking lets the reader start there instead of
  // scanning from the front.
  archive_read_set_seek_callback(a, seekData);
  archive_read_set_close_callback(a, closeFile);
  archive_read_set_callback_data(a, &file);
  if (archive_read_open1(a) != ARCHIVE_OK) {
    *code = archive_errno(a);
    *message = QString::fromUtf8(archive_error_string(a));
    archive_read_free(a);
    return nullptr;
  }
  return a;
}

// A negative limit becomes 0, which lets only empty files through. charge relies on the remainder
// never being negative.
UnpackBudget::UnpackBudget(const QString& destination, int64_t limit)
    : m_destination(QFile::encodeName(destination)), m_remaining(std::max<int64_t>(limit, 0)) {}

UnpackBudget::UnpackBudget(const QString& destination)
    : UnpackBudget(destination, [] {
        const Value v = UserDefaults::standardUserDefaults().objectForKey(QString::fromLatin1(MaximumUnpackedSizeKey));
        // A stored value is used even when it is 0; only an absent one gives the default.
        return v.isNil() ? DefaultMaximumUnpackedSize : v.toInt64();
      }()) {}

// Returns 0 or an errno value. With 100 bytes left, a charge of 60 leaves 40; a second charge of
// 60 returns EFBIG and still leaves 40.
int UnpackBudget::charge(uint64_t size) {
  if (size > uint64_t(m_remaining)) return EFBIG;
  m_remaining -= int64_t(size);
  // The free space must cover this charge and the reserve together. It is asked for anew on each
  // charge, since other programs use the disk too. If it cannot be found out, only the size limit
  // applies.
  struct statvfs fs;
  if (::statvfs(m_destination.constData(), &fs) == 0 &&
      uint64_t(fs.f_bavail) * uint64_t(fs.f_frsize) < uint64_t(size) + uint64_t(UnpackFreeSpaceReserve))
    return ENOSPC;
  return 0;
}

bool isPlainEntry(struct archive_entry* entry) {
  const mode_t type = archive_entry_filetype(entry);
  // The disk writer makes a link of any entry that names one, whatever its type.
  return (type == AE_IFREG || type == AE_IFDIR) && !archive_entry_hardlink(entry) && !archive_entry_symlink(entry);
}

int extractEntry(struct archive* reader, EntryTarget& target, struct archive_entry* entry, UnpackBudget& budget,
                 bool* skipped) {
  if (skipped) *skipped = false;
  if (!isPlainEntry(entry)) {
    // Links, pipes, devices and sockets are never made: a document holds files and folders.
    ZVLogWarn("Archive entry %s is neither a file nor a folder; skipped", archive_entry_pathname(entry));
    if (skipped) *skipped = true;
    // Moves the reader past the entry's data, so that the next header can be read.
    return archive_read_data_skip(reader);
  }
  auto fromTarget = [&](int status) {
    // The text may contain a path with percent signs, so it is passed as an argument and not as
    // the format.
    archive_set_error(reader, target.errorNumber(), "%s", target.errorText().constData());
    return status;
  };
  auto refuse = [&](int refused) {
    archive_set_error(reader, refused, refused == EFBIG ? "The archive unpacks to more than is allowed"
                                                        : "Not enough free space to unpack the archive");
    return ARCHIVE_FATAL;
  };
  const bool isFolder = archive_entry_filetype(entry) == AE_IFDIR;
  // The writer makes each file as long as its header says: that size is charged first.
  int64_t charged = 0;
  // Charging before writeHeader means that a file declared too large is never created.
  if (!isFolder && archive_entry_size_is_set(entry)) {
    const int64_t declared = std::max<int64_t>(archive_entry_size(entry), 0);
    if (const int refused = budget.charge(uint64_t(declared))) return refuse(refused);
    charged = declared;
  }
  int status = target.writeHeader(entry);
  // libarchive's status codes fall as the trouble grows: OK is 0, a warning is negative, and
  // failures are lower still. Anything below ARCHIVE_WARN is therefore a failure, while a warning
  // lets the extraction go on.
  if (status < ARCHIVE_WARN) return fromTarget(status);
  // A file declared as empty has no blocks to read; one without a declared size is read until the
  // reader reports the end.
  if (!isFolder && (!archive_entry_size_is_set(entry) || archive_entry_size(entry) > 0)) {
    for (;;) {
      const void* block = nullptr;
      size_t size = 0;
      la_int64_t offset = 0;
      const int r = archive_read_data_block(reader, &block, &size, &offset);
      if (r == ARCHIVE_EOF) break;
      if (r < ARCHIVE_WARN) return r;  // the reader's own error: damaged or truncated data
      // Data past what was charged (no declared size, or more than declared) is charged as it comes.
      const int64_t end = offset < 0 ? INT64_MAX : (offset > INT64_MAX - int64_t(size) ? INT64_MAX : offset + int64_t(size));
      // `charged` is the highest file offset paid for so far. With 100 bytes declared, a block of
      // 30 at offset 90 ends at 120 and costs 20 more. Holes count too, since the end offset is
      // what matters. A negative or overflowing offset gives INT64_MAX as the end, which asks for
      // practically the whole number range.
      if (end > charged) {
        if (const int refused = budget.charge(uint64_t(end - charged))) return refuse(refused);
        charged = end;
      }
      if (target.writeBlock(block, size, offset) < ARCHIVE_WARN) return fromTarget(ARCHIVE_FAILED);
    }
  }
  const int finished = target.finishEntry();
  if (finished < ARCHIVE_WARN) return fromTarget(finished);
  // The lower code is the worse one, so a warning from either step survives.
  return std::min(status, finished);
}

// Opens a path one component at a time, because O_NOFOLLOW guards only the last component of a
// path: given "a/b/c" whole, openat would still follow a link at "a". Returns a new descriptor for
// the caller to close, or -1 with errno set; `folder` itself stays open.
int openBelowFolder(int folder, const QByteArray& relative, int flags, mode_t mode, bool makeFolders) {
  QList<QByteArray> parts = relative.split('/');
  // "." stays only as the last component, where it names the folder itself.
  for (qsizetype i = parts.size(); i-- > 0;)
    if (parts[i].isEmpty() || (parts[i] == "." && i + 1 < parts.size())) parts.removeAt(i);
  // The leading slash is checked on the original text, since dropping empty parts has already
  // turned "/a" into "a".
  if (relative.isEmpty() || relative.startsWith('/') || parts.isEmpty() || parts.contains("..")) {
    errno = EINVAL;
    return -1;
  }
  int at = folder;
  // Closes the folder reached so far, but never the caller's own, and keeps errno as the failed
  // call left it.
  auto release = [&] {
    const int error = errno;
    if (at != folder) ::close(at);
    errno = error;
  };
  for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
    // An existing item is accepted here; if it is a link or a plain file, the openat below refuses
    // it.
    if (makeFolders && ::mkdirat(at, parts[i].constData(), 0777) != 0 && errno != EEXIST) {
      release();
      return -1;
    }
    const int next = ::openat(at, parts[i].constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // The parent can go as soon as its child is open, so at most two folders of the walk are open
    // at once.
    release();
    if (next < 0) return -1;
    at = next;
  }
  const int fd = ::openat(at, parts.last().constData(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
  release();
  return fd;
}

namespace {

// libarchive's disk writer, relative to the working directory of the confined thread.
class DiskWriterTarget final : public EntryTarget {
 public:
  DiskWriterTarget() : m_disk(archive_write_disk_new()) {
    // With no flags for times, owners or exact permissions, libarchive does not restore them.
    archive_write_disk_set_options(m_disk, ARCHIVE_EXTRACT_SECURE_NODOTDOT | ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                                               ARCHIVE_EXTRACT_SECURE_NOABSOLUTEPATHS);
    archive_write_disk_set_standard_lookup(m_disk);
  }
  ~DiskWriterTarget() override { archive_write_free(m_disk); }
  int writeHeader(struct archive_entry* entry) override { return archive_write_header(m_disk, entry); }
  int writeBlock(const void* bytes, size_t size, int64_t offset) override {
    // Reduces libarchive's result to the two values used by the targets; a warning counts as
    // success.
    return archive_write_data_block(m_disk, bytes, size, offset) < ARCHIVE_WARN ? ARCHIVE_FAILED : ARCHIVE_OK;
  }
  int finishEntry() override { return archive_write_finish_entry(m_disk); }
  int errorNumber() const override { return archive_errno(m_disk); }
  QByteArray errorText() const override {
    const char* text = archive_error_string(m_disk);
    return text ? QByteArray(text) : QByteArray();
  }

 private:
  struct archive* m_disk;
};

// Files and folders made below an open folder, one component at a time, never through
// a link; permissions under the file-creation mask, times and owners not restored.
class FolderTarget final : public EntryTarget {
 public:
  explicit FolderTarget(int folder) : m_folder(folder) {}
  ~FolderTarget() override { closeFile(); }

  int writeHeader(struct archive_entry* entry) override {
    // An entry that failed halfway never reached finishEntry, so its file may still be open.
    closeFile();
    const char* name = archive_entry_pathname(entry);
    const QByteArray path = name ? QByteArray(name) : QByteArray();
    if (path.startsWith('/')) return fail(OwnError, "Path is absolute");
    QList<QByteArray> parts = path.split('/');
    if (parts.contains("..")) return fail(OwnError, "Path contains '..'");
    parts.removeIf([](const QByteArray& part) { return part.isEmpty() || part == "."; });
    if (parts.isEmpty()) return fail(OwnError, "Invalid empty pathname");
    const QByteArray leaf = parts.takeLast();
    // Both branches yield a descriptor of its own, so it can be closed below without touching
    // m_folder. The added "/." makes openBelowFolder treat each part as a folder to create: for
    // "a/b/c.txt" it gets "a/b/.", makes a and b, and opens b.
    const int parent = parts.isEmpty() ? ::fcntl(m_folder, F_DUPFD_CLOEXEC, 0)
                                       : openBelowFolder(m_folder, parts.join('/') + "/.", O_RDONLY | O_DIRECTORY, 0, true);
    if (parent < 0) return systemFailure(path);
    // Drops the set-user-ID, set-group-ID and sticky bits.
    const mode_t mode = archive_entry_perm(entry) & 0777;
    int result = ARCHIVE_OK;
    if (archive_entry_filetype(entry) == AE_IFDIR) {
      // The owner may always fill the folders it made; one already there stays as it is.
      int fd = -1;
      // The open after mkdirat checks that an item already there is a real folder and not a link
      // or a file.
      if ((::mkdirat(parent, leaf.constData(), mode | 0700) != 0 && errno != EEXIST) ||
          (fd = ::openat(parent, leaf.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)) < 0)
        result = systemFailure(path);
      if (fd >= 0) ::close(fd);
    } else if (::unlinkat(parent, leaf.constData(), 0) != 0 && errno != ENOENT) {
      // An item already there is replaced, never written through (it may be a hard link).
      result = systemFailure(path);
    } else {
      // O_EXCL makes this fail if something took the name after the removal above. The mode
      // applies to later opens only, so even a read-only file can be filled through this
      // descriptor.
      m_file = ::openat(parent, leaf.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
      if (m_file < 0) result = systemFailure(path);
      m_path = path;
      // Kept for finishEntry; 0 means that the file is not extended.
      m_size = archive_entry_size_is_set(entry) ? std::max<int64_t>(archive_entry_size(entry), 0) : 0;
    }
    ::close(parent);
    return result;
  }

  int writeBlock(const void* bytes, size_t size, int64_t offset) override {
    if (m_file < 0) return fail(OwnError, "No file to write to");
    const char* p = static_cast<const char*>(bytes);
    while (size > 0) {
      // Each block goes to its own offset, so a gap between blocks is left as a hole that reads as
      // zeros.
      const ssize_t n = ::pwrite(m_file, p, size, off_t(offset));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        if (n == 0) errno = EIO;
        return systemFailure(m_path);
      }
      p += n;
      size -= size_t(n);
      offset += n;
    }
    return ARCHIVE_OK;
  }

  int finishEntry() override {
    // Folders open no file, so there is nothing to finish.
    if (m_file < 0) return ARCHIVE_OK;
    // A file is as long as its header says, a hole at its end included.
    struct stat st;
    int result = ARCHIVE_OK;
    // With 4096 bytes declared and the last block ending at 1000, the file is extended to 4096. A
    // file longer than declared is not cut.
    if (::fstat(m_file, &st) != 0 || (st.st_size < m_size && ::ftruncate(m_file, off_t(m_size)) != 0))
      result = systemFailure(m_path);
    // The file is closed even after a failure, and the first error is the one kept.
    if (::close(m_file) != 0 && result == ARCHIVE_OK) result = systemFailure(m_path);
    m_file = -1;
    return result;
  }

  int errorNumber() const override { return m_error; }
  QByteArray errorText() const override { return m_text; }

 private:
  int fail(int error, const char* text) {
    m_error = error;
    m_text = text;
    return ARCHIVE_FAILED;
  }
  int systemFailure(const QByteArray& path) {
    // Taken first, since building the text could change errno.
    const int error = errno;
    m_error = error;
    // With O_NOFOLLOW, a link in the path shows up as one of these two errors.
    m_text = error == ELOOP || error == ENOTDIR ? "Cannot extract through symlink " + path
                                                : QByteArray(std::strerror(error)) + " : " + path;
    return ARCHIVE_FAILED;
  }
  void closeFile() {
    if (m_file >= 0) ::close(m_file);
    m_file = -1;
  }

  // Borrowed from the ExtractionSite, which closes it, so the site must outlive this target.
  int m_folder;
  int m_file = -1;
  QByteArray m_path;
  int64_t m_size = 0;
  int m_error = 0;
  QByteArray m_text;
};

}  // namespace

// A thread with a working directory of its own, the destination folder.
class ExtractionSite::ConfinedThread {
 public:
  // False, with errno set, when the thread cannot have a working directory of its own
  // (`denied`) or cannot enter the folder.
  bool start(const QByteArray& folder, bool* denied) {
    m_thread = std::thread(&ConfinedThread::loop, this, folder);
    std::unique_lock lock(m_mutex);
    // Waits until the thread has either entered the folder or given up, so that the results read
    // below are final.
    m_wake.wait(lock, [this] { return m_ready; });
    *denied = m_denied;
    // errno belongs to each thread, so the worker's value is carried over in m_startError.
    if (!m_started) errno = m_startError;
    return m_started;
  }
  // A thread that failed to start its work has already left loop, but it still has to be joined.
  ~ConfinedThread() {
    if (!m_thread.joinable()) return;
    {
      std::lock_guard lock(m_mutex);
      m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
  }
  // Hands the task to the thread and blocks until it is done, which is why a pointer to the
  // caller's function is enough. There is a single task slot, so calls must come one at a time,
  // and since the task runs with m_mutex held, it must not call run itself.
  void run(const std::function<void()>& task) {
    std::unique_lock lock(m_mutex);
    if (!m_started) return;
    m_task = &task;
    m_wake.notify_all();
    m_wake.wait(lock, [this] { return m_task == nullptr; });
  }

 private:
  void loop(QByteArray folder) {
    // A working directory of this thread's own, so that changing it moves no other thread.
    const bool own = ::unshare(CLONE_FS) == 0;
    // chdir is tried only after unshare succeeded; otherwise it would move the working directory
    // of the whole process.
    const bool confined = own && ::chdir(folder.constData()) == 0;
    const int error = confined ? 0 : errno;
    Utf8Locale locale;
    std::unique_lock lock(m_mutex);
    m_started = confined;
    m_denied = !own;
    m_startError = error;
    m_ready = true;
    m_wake.notify_all();
    if (!confined) return;
    for (;;) {
      // A waiting task is looked at before the stop flag, so it is finished before the thread
      // ends.
      m_wake.wait(lock, [this] { return m_stop || m_task; });
      if (m_task) {
        (*m_task)();
        // Clearing the pointer is what the waiting run call looks for.
        m_task = nullptr;
        m_wake.notify_all();
        continue;
      }
      if (m_stop) return;
    }
  }

  std::thread m_thread;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  // Null while the thread is idle.
  const std::function<void()>* m_task = nullptr;
  bool m_ready = false;
  bool m_started = false;
  bool m_denied = false;
  bool m_stop = false;
  int m_startError = 0;
};

ExtractionSite::ExtractionSite() = default;

ExtractionSite::~ExtractionSite() {
  // Joins the worker thread before the folder is closed.
  m_thread.reset();
  if (m_folder >= 0) ::close(m_folder);
}

// The plain folder descriptor is used only when the thread was denied a working directory of its
// own. Any other failure, such as a missing folder, is returned at once with its errno. After
// success, exactly one of m_thread and m_folder is set.
bool ExtractionSite::open(const QString& folder) {
  const QByteArray path = QFile::encodeName(folder);
  auto thread = std::make_unique<ConfinedThread>();
  bool denied = false;
  if (thread->start(path, &denied)) {
    m_thread = std::move(thread);
    return true;
  }
  // Kept because joining the thread below may change errno.
  const int why = errno;
  thread.reset();
  if (!denied) {
    errno = why;
    return false;
  }
  ZVLogInfo("no working directory of its own for the unpacking (%s); extracting through the folder", std::strerror(why));
  m_folder = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return m_folder >= 0;
}

bool ExtractionSite::isConfined() const { return m_thread != nullptr; }

void ExtractionSite::run(const std::function<void()>& task) {
  if (m_thread) return m_thread->run(task);
  if (m_folder < 0) return;
  // Without the worker thread, the task runs on the caller's thread, which needs the UTF-8 locale
  // for that time.
  Utf8Locale locale;
  task();
}

// A DiskWriterTarget resolves names against the current working directory, so it must be used
// inside run. It must be destroyed there too, since libarchive may finish folder permissions only
// when the writer is closed.
std::unique_ptr<EntryTarget> ExtractionSite::newTarget() {
  if (m_thread) return std::make_unique<DiskWriterTarget>();
  return std::make_unique<FolderTarget>(m_folder);
}

}  // namespace vg::zvtar
