#include "Platform/Foundation/FileManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>
#include <filesystem>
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

bool copyItem(const QString& source, const QString& destination, Ref<Error>* error) {
  if (fileExists(destination)) return fail(error, EEXIST, destination);
  std::error_code ec;
  fs::copy(toPath(source), toPath(destination), fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
  return ec ? fail(error, ec.value(), source) : true;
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

bool replaceItem(const QString& destination, const QString& replacement, const QString& backupItemName,
                 bool keepBackup, Ref<Error>* error) {
  QByteArray dest = QFile::encodeName(destination);
  QByteArray repl = QFile::encodeName(replacement);
  if (!fileExists(destination)) {
    if (std::rename(repl.constData(), dest.constData()) != 0) return fail(error, errno, destination);
    return true;
  }
  QString backup = QFileInfo(destination).absolutePath() + u'/' + backupItemName;
  QByteArray back = QFile::encodeName(backup);
  removeItem(backup);
  // A hard link keeps the old content under the backup name while the rename swaps.
  bool linked = ::link(dest.constData(), back.constData()) == 0;
  if (!linked) {
    std::error_code ec;
    fs::copy(toPath(destination), toPath(backup), fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
  }
  bool isDir = false;
  fileExists(destination, &isDir);
  if (isDir) {
    // Folders cannot be renamed over: move the old one aside first, then put it back on failure.
    QString aside = destination + QStringLiteral(".replacing");
    removeItem(aside);
    if (std::rename(dest.constData(), QFile::encodeName(aside).constData()) != 0) return fail(error, errno, destination);
    if (std::rename(repl.constData(), dest.constData()) != 0) {
      int err = errno;
      std::rename(QFile::encodeName(aside).constData(), dest.constData());
      return fail(error, err, destination);
    }
    removeItem(aside);
  } else if (std::rename(repl.constData(), dest.constData()) != 0) {
    int err = errno;
    removeItem(backup);
    return fail(error, err, destination);
  }
  if (!keepBackup) removeItem(backup);
  return true;
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes, Ref<Error>* error) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return fail(error, errno, path);
  if (file.write(bytes) != bytes.size()) {
    int err = errno;
    file.cancelWriting();
    return fail(error, err, path);
  }
  if (!file.commit()) return fail(error, errno, path);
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
