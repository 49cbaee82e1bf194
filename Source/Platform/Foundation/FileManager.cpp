#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <filesystem>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vg::FileManager {

namespace fs = std::filesystem;

namespace {
fs::path toPath(const QString& p) { return fs::path(p.toStdString()); }
bool fail(Ref<Error>* error, int code, const QString& path) {
  setError(error, Error::posix(code ? code : EIO, path));
  return false;
}
}  // namespace

bool fileExists(const QString& path, bool* isDirectory) {
  std::error_code ec;
  auto st = fs::symlink_status(toPath(path), ec);
  if (ec || !fs::exists(st)) return false;
  if (isDirectory) *isDirectory = fs::is_directory(st);
  return true;
}

bool createDirectory(const QString& path, bool withIntermediates, Ref<Error>* error) {
  std::error_code ec;
  if (withIntermediates) fs::create_directories(toPath(path), ec);
  else fs::create_directory(toPath(path), ec);
  if (!ec) return true;
  bool isDir = false;
  if (fileExists(path, &isDir) && isDir) return true;
  return fail(error, ec.value(), path);
}

bool removeItem(const QString& path, Ref<Error>* error) {
  std::error_code ec;
  if (fs::remove_all(toPath(path), ec) == static_cast<std::uintmax_t>(-1) || ec) return fail(error, ec.value(), path);
  return true;
}

namespace {

// Copies the open regular file `in` of `size` bytes into `out`: shared extents where the
// file system can clone (copy on write), else copy_file_range, else read and write.
// 0, or the error code.
int copyOpenFile(int in, int out, off_t size) {
  if (::ioctl(out, FICLONE, in) == 0) return 0;
  off_t left = size;
  while (left > 0) {
    const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, size_t(left), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n > 0) {
      left -= n;
      continue;
    }
    // Nothing was copied this way yet: plain reads and writes may work; past that, the copy failed.
    if (left != size || !(n == 0 || errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP ||
                          errno == EPERM))
      return n < 0 ? errno : EIO;
    break;
  }
  if (left == 0) return 0;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return 0;
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(out, buffer + done, size_t(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return w < 0 ? errno : EIO;
      done += w;
    }
  }
}

// A regular file, opened through the link-refusing open, copied to a new file (never
// through a link at the destination). 0, or the error code with nothing left behind.
int copyRegularFileItem(const QByteArray& source, const QByteArray& destination) {
  struct stat st;
  const int in = openRegularFileForReading(source, &st);
  if (in < 0) return errno == ELOOP ? EINVAL : errno;
  const int out = ::open(destination.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, st.st_mode & 07777);
  if (out < 0) {
    const int code = errno;
    ::close(in);
    return code;
  }
  int code = copyOpenFile(in, out, st.st_size);
  if (::close(out) != 0 && !code) code = errno;
  ::close(in);
  if (code) ::unlink(destination.constData());
  return code;
}

// Fills the new folder `destination` with copies of the items of `source`, a folder of
// real folders and regular files; a link, device, pipe or socket anywhere in it refuses
// the whole copy (EINVAL), as does nesting past any sane depth.
int copyFolderContents(const QByteArray& source, const QByteArray& destination, int depth) {
  if (depth > 256) return ELOOP;
  const int folder = ::open(source.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder < 0) return errno == ELOOP || errno == ENOTDIR ? EINVAL : errno;
  DIR* dir = ::fdopendir(folder);
  if (!dir) {
    const int code = errno;
    ::close(folder);
    return code;
  }
  int code = 0;
  while (!code) {
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (!entry) {
      code = errno;
      break;
    }
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    const QByteArray from = source + '/' + entry->d_name, to = destination + '/' + entry->d_name;
    struct stat st;
    if (::lstat(from.constData(), &st) != 0) code = errno;
    else if (S_ISREG(st.st_mode)) code = copyRegularFileItem(from, to);
    else if (!S_ISDIR(st.st_mode)) code = EINVAL;
    else if (::mkdir(to.constData(), (st.st_mode & 07777) | S_IRWXU) != 0) code = errno;
    else code = copyFolderContents(from, to, depth + 1);
  }
  ::closedir(dir);
  return code;
}

}  // namespace

bool copyItem(const QString& source, const QString& destination, Ref<Error>* error) {
  if (fileExists(destination)) return fail(error, EEXIST, destination);
  const QByteArray from = QFile::encodeName(source), to = QFile::encodeName(destination);
  struct stat st;
  if (::lstat(from.constData(), &st) != 0) return fail(error, errno, source);
  if (S_ISREG(st.st_mode)) {
    const int code = copyRegularFileItem(from, to);
    return code ? fail(error, code, code == EINVAL ? source : destination) : true;
  }
  // Links are never copied, neither as links nor as what they name.
  if (!S_ISDIR(st.st_mode)) return fail(error, EINVAL, source);
  if (::mkdir(to.constData(), (st.st_mode & 07777) | S_IRWXU) != 0) return fail(error, errno, destination);
  if (const int code = copyFolderContents(from, to, 0)) {
    removeItem(destination);  // made here: nothing of a refused copy stays
    return fail(error, code, source);
  }
  return true;
}

bool linkOrCopyItem(const QString& source, const QString& destination, Ref<Error>* error) {
  struct stat st;
  const QByteArray from = QFile::encodeName(source), to = QFile::encodeName(destination);
  if (::lstat(from.constData(), &st) == 0 && S_ISREG(st.st_mode) && ::link(from.constData(), to.constData()) == 0) {
    // The source may have become a link in between: a second name for a link is no copy.
    if (::lstat(to.constData(), &st) == 0 && S_ISREG(st.st_mode)) return true;
    ::unlink(to.constData());
  }
  return copyItem(source, destination, error);
}

namespace {

bool readAllAt(int file, char* buffer, size_t size, off_t offset) {
  while (size > 0) {
    const ssize_t n = ::pread(file, buffer, size, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    buffer += n;
    size -= size_t(n);
    offset += n;
  }
  return true;
}

// Whether the two open files hold the same `size` bytes.
bool sameBytes(int a, int b, off_t size) {
  constexpr size_t Chunk = size_t(1) << 20;
  std::vector<char> x(Chunk), y(Chunk);
  for (off_t offset = 0; offset < size;) {
    const size_t n = size_t(std::min<off_t>(size - offset, off_t(Chunk)));
    if (!readAllAt(a, x.data(), n, offset) || !readAllAt(b, y.data(), n, offset) || std::memcmp(x.data(), y.data(), n) != 0)
      return false;
    offset += off_t(n);
  }
  return true;
}

// Links `replaced` at `destination` when it is a regular file of one name with the bytes
// of `source`; false leaves nothing at `destination`.
bool takeReplacedFile(const QByteArray& source, const QByteArray& replaced, const QByteArray& destination) {
  struct stat old, wanted;
  const int in = openRegularFileForReading(replaced, &old);
  if (in < 0) return false;
  const int from = openRegularFileForReading(source, &wanted);
  const bool same = from >= 0 && old.st_nlink == 1 && old.st_size == wanted.st_size && sameBytes(in, from, old.st_size);
  if (from >= 0) ::close(from);
  ::close(in);
  if (!same || ::linkat(AT_FDCWD, replaced.constData(), AT_FDCWD, destination.constData(), 0) != 0) return false;
  // Only the file that was compared, and still of no name but these two.
  struct stat linked;
  if (::lstat(destination.constData(), &linked) == 0 && linked.st_dev == old.st_dev && linked.st_ino == old.st_ino &&
      linked.st_nlink == 2)
    return true;
  ::unlink(destination.constData());
  return false;
}

}  // namespace

bool copyFileOrTakeReplaced(const QString& source, const QString& destination, const QString& replaced,
                            Ref<Error>* error) {
  if (!replaced.isEmpty() &&
      takeReplacedFile(QFile::encodeName(source), QFile::encodeName(replaced), QFile::encodeName(destination)))
    return true;
  return copyItem(source, destination, error);
}

bool moveItem(const QString& source, const QString& destination, Ref<Error>* error) {
  if (fileExists(destination)) return fail(error, EEXIST, destination);
  std::error_code ec;
  fs::rename(toPath(source), toPath(destination), ec);
  return ec ? fail(error, ec.value(), source) : true;
}

std::optional<QStringList> contentsOfDirectory(const QString& path, Ref<Error>* error) {
  std::error_code ec;
  fs::directory_iterator it(toPath(path), ec);
  if (ec) {
    fail(error, ec.value(), path);
    return std::nullopt;
  }
  QStringList names;
  for (const auto& entry : it) names.push_back(QString::fromStdString(entry.path().filename().string()));
  names.sort();
  return names;
}

QString temporaryDirectory() {
  QString tmp = QDir::tempPath();
  while (tmp.size() > 1 && tmp.endsWith(u'/')) tmp.chop(1);
  return tmp;
}

QString createTemporaryDirectory(const QString& prefix, Ref<Error>* error) {
  QTemporaryDir dir(temporaryDirectory() + u'/' + prefix + QStringLiteral("-XXXXXX"));
  if (!dir.isValid()) {
    fail(error, errno, dir.path());
    return {};
  }
  dir.setAutoRemove(false);
  return dir.path();
}

namespace {

// An empty folder with a fresh name beside `path`, for moving `path` aside.
QString freshSibling(const QString& path) {
  QByteArray pattern = QFile::encodeName(path + QStringLiteral(".replacing-XXXXXX"));
  return ::mkdtemp(pattern.data()) ? QFile::decodeName(pattern) : QString();
}

// Swaps a folder with its replacement by renames only; afterwards the old folder lies at
// the returned path. On failure the folder is back in its place and the result is empty.
QString swapFolder(const QString& destination, const QString& replacement, int* err) {
  QByteArray dest = QFile::encodeName(destination), repl = QFile::encodeName(replacement);
  if (::renameat2(AT_FDCWD, repl.constData(), AT_FDCWD, dest.constData(), RENAME_EXCHANGE) == 0) return replacement;
  // Without an atomic exchange: old aside, new in, old back when that fails.
  QString aside = freshSibling(destination);
  if (aside.isEmpty()) {
    *err = errno;
    return {};
  }
  QByteArray back = QFile::encodeName(aside);
  if (std::rename(dest.constData(), back.constData()) != 0) {
    *err = errno;
    ::rmdir(back.constData());
    return {};
  }
  if (std::rename(repl.constData(), dest.constData()) != 0) {
    *err = errno;
    std::rename(back.constData(), dest.constData());
    return {};
  }
  return aside;
}

}  // namespace

bool replaceItem(const QString& destination, const QString& replacement, const QString& backupItemName,
                 bool keepBackup, Ref<Error>* error) {
  QByteArray dest = QFile::encodeName(destination);
  QByteArray repl = QFile::encodeName(replacement);
  if (!fileExists(replacement)) return fail(error, ENOENT, replacement);
  if (!fileExists(destination)) {
    if (std::rename(repl.constData(), dest.constData()) != 0) return fail(error, errno, destination);
    return true;
  }
  QString backup = QFileInfo(destination).absolutePath() + u'/' + backupItemName;
  QByteArray back = QFile::encodeName(backup);
  bool isDir = false;
  fileExists(destination, &isDir);
  if (isDir) {
    int err = 0;
    QString old = swapFolder(destination, replacement, &err);
    if (old.isEmpty()) return fail(error, err, destination);
    if (keepBackup) {
      removeItem(backup);
      if (std::rename(QFile::encodeName(old).constData(), back.constData()) == 0) return true;
    }
    removeItem(old);
    return true;
  }
  if (keepBackup) {
    // A hard link keeps the old content under the backup name while the rename replaces it.
    removeItem(backup);
    if (::link(dest.constData(), back.constData()) != 0) {
      std::error_code ec;
      fs::copy_file(toPath(destination), toPath(backup), ec);
    }
  }
  if (std::rename(repl.constData(), dest.constData()) != 0) {
    int err = errno;
    if (keepBackup) removeItem(backup);
    return fail(error, err, destination);
  }
  return true;
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes, Ref<Error>* error) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return fail(error, errno, path);
  // A write that fails where errno was lost on the way is checked against a full disk.
  if (file.write(bytes) != bytes.size()) {
    int err = failedWriteCode(path, errno ? errno : EIO);
    file.cancelWriting();
    return fail(error, err, path);
  }
  if (!file.commit()) return fail(error, failedWriteCode(path, errno ? errno : EIO), path);
  return true;
}

std::optional<QByteArray> readFile(const QString& path, Ref<Error>* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    fail(error, errno, path);
    return std::nullopt;
  }
  return file.readAll();
}

}  // namespace vg::FileManager
