#include "ZCKImageFile_Exporter.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>
#include <cstdio>
#include <sys/stat.h>

#include "Platform/Foundation/Error.h"

namespace vg {

namespace {

// The mode a folder the user makes gets: all access less the process's file mode mask,
// read where the system shows it so that no other thread sees a changed mask.
mode_t userFolderMode() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (status.open(QIODevice::ReadOnly)) {
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
      if (line.startsWith("Umask:")) {
        bool ok = false;
        const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
        if (ok) return mode_t(0777 & ~mask);
      }
  }
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mode_t(0777 & ~mask);
}

bool itemExists(const QString& path) {
  struct stat info {};
  return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

// Removes the item at the path; a link is removed, never what it points to.
void removeItem(const QString& path) {
  const QFileInfo item(path);
  if (item.isDir() && !item.isSymLink()) QDir(path).removeRecursively();
  else QFile::remove(path);
}

// Puts the finished item `staged` at `path`. Whatever was there is moved aside first and
// removed only once the new item is in place; on failure it is put back.
bool replaceWithStaged(const QString& staged, const QString& path) {
  const QByteArray from = QFile::encodeName(staged), to = QFile::encodeName(path);
  if (!itemExists(path)) return std::rename(from.constData(), to.constData()) == 0;
  const QFileInfo target(path);
  const QString aside = target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral("-") +
                        QUuid::createUuid().toString(QUuid::Id128);
  const QByteArray old = QFile::encodeName(aside);
  if (std::rename(to.constData(), old.constData()) != 0) return false;
  if (std::rename(from.constData(), to.constData()) != 0) {
    std::rename(old.constData(), to.constData());
    return false;
  }
  removeItem(aside);
  return true;
}

QString pageWriteFailure(const QString& path, const QString& reason) {
  return writeFailureMessage(path, QStringLiteral("Unable to export image to: %1 (%2). Reducing the DPI might help.")
                                       .arg(path, reason));
}

}  // namespace

QString ZCKImageFile_Exporter::formattedFilename(const QString& base, int digits, size_t pageNumber,
                                                 const QString& extension) {
  return QStringLiteral("%1_%2.%3").arg(base).arg(qulonglong(pageNumber), digits, 10, QChar(u'0')).arg(extension);
}

int ZCKImageFile_Exporter::leadingZerosForPageCount(size_t pageCount) {
  return int(QString::number(qulonglong(std::max<size_t>(pageCount, 1))).size());
}

std::optional<QString> ZCKImageFile_Exporter::beginExport(const QString& path) {
  if (std::optional<QString> error = ZCKExporter::beginExport(path)) return error;
  if (!pageRange()) return pageRangeError();
  return std::nullopt;
}

std::optional<QString> ZCKImageFile_Exporter::exportPages(const QString& path, const ZCKExportProgress& progress,
                                                          const ZCKExportCancel& cancel) {
  const std::pair<size_t, size_t> range = *pageRange();
  const size_t first = range.first, last = range.second, total = last - first + 1;
  const QFileInfo target(path);
  if (!QDir().mkpath(target.absolutePath()))
    return QStringLiteral("Unable to export image to: %1 (the folder could not be made)").arg(path);
  // Everything is written beside the target, which it replaces only once complete.
  QTemporaryDir staging(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral("-XXXXXX"));
  if (!staging.isValid()) return QStringLiteral("Unable to export image to: %1 (%2)").arg(path, staging.errorString());
  // One page is the chosen file itself; several go into a folder of the chosen name.
  const bool singlePage = first == last;
  const QString written = singlePage ? staging.filePath(target.fileName()) : staging.path();
  const int digits = leadingZerosForPageCount(pages().pageCount());
  size_t done = 0;
  const std::optional<QString> ended = renderAndEncodePages(
      pages(), first - 1, last - 1, options(), cancel, [&](size_t index, const QByteArray& data) -> std::optional<QString> {
        const size_t number = index + 1;
        const QString name = singlePage ? target.fileName() : formattedFilename(filename(), digits, number, options().fileType);
        const QString file = singlePage ? written : staging.filePath(name);
        QString reason;
        if (!writeDataAtomically(data, file, &reason)) {
          const QString failure = pageWriteFailure(singlePage ? path : target.absoluteFilePath() + u'/' + name, reason);
          // A full disk takes every page after this one too.
          if (singlePage || isDiskFullCode(failedWriteCode(file))) return failure;
          warn(failure);
        }
        ++done;
        if (progress) progress(number - first + 1, total);
        return std::nullopt;
      });
  if (ended) return ended;
  if (!singlePage && size_t(warnings().size()) == done)
    return QStringLiteral("Unable to export image to: %1. No page could be written.").arg(path);
  // The staging folder was private; the export is the user's like any folder of theirs.
  if (!singlePage && ::chmod(QFile::encodeName(written).constData(), userFolderMode()) != 0)
    return QStringLiteral("Unable to export image to: %1").arg(path);
  if (!replaceWithStaged(written, path)) return QStringLiteral("Unable to export image to: %1").arg(path);
  if (!singlePage) staging.setAutoRemove(false);
  return std::nullopt;
}

}  // namespace vg
