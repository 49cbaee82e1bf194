#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <stdio.h>
#include <filesystem>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// A regular file copied inside the kernel: shared extents where the file system can
// clone (copy on write), else copy_file_range. False, with nothing left at the
// destination, when neither is possible here; `code` then says why (0: try another way).
bool cloneRegularFile(const QString& source, const QString& destination, int& code) {
  code = 0;
  struct stat st;
  const int in = openRegularFileForReading(QFile::encodeName(source), &st);
  if (in < 0) return false;
  const QByteArray target = QFile::encodeName(destination);
  const int out = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777);
  if (out < 0) {
    code = errno;
    ::close(in);
    return false;
  }
  bool copied = ::ioctl(out, FICLONE, in) == 0;
  if (!copied) {
    off_t left = st.st_size;
    copied = true;
    while (left > 0) {
      const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, size_t(left), 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        // Nothing was copied yet: another way may work; past that, the copy failed.
        code = left == st.st_size && (n == 0 || errno == EXDEV || errno == ENOSYS || errno == EINVAL ||
                                      errno == EOPNOTSUPP || errno == EPERM) ? 0 : (n < 0 ? errno : EIO);
        copied = false;
        break;
      }
      left -= n;
    }
  }
  if (::close(out) != 0 && copied) {
    code = errno;
    copied = false;
  }
  ::close(in);
  if (!copied) ::unlink(target.constData());
  return copied;
}

}  // namespace

bool copyItem(const QString& source, const QString& destination, Ref<Error>* error) {
  if (fileExists(destination)) return fail(error, EEXIST, destination);
  int code = 0;
  if (cloneRegularFile(source, destination, code)) return true;
  if (code) return fail(error, code, destination);
  std::error_code ec;
  fs::copy(toPath(source), toPath(destination), fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
  return ec ? fail(error, ec.value(), source) : true;
}

bool linkOrCopyItem(const QString& source, const QString& destination, Ref<Error>* error) {
  struct stat st;
  const QByteArray from = QFile::encodeName(source);
  if (::lstat(from.constData(), &st) == 0 && S_ISREG(st.st_mode) &&
      ::link(from.constData(), QFile::encodeName(destination).constData()) == 0)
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
