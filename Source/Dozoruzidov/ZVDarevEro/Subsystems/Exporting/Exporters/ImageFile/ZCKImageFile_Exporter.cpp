#include "ZCKImageFile_Exporter.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/stat.h>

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

}  // namespace

QString ZCKImageFile_Exporter::formattedFilename(const QString& base, int digits, size_t pageNumber,
                                                 const QString& extension) {
  return QStringLiteral("%1_%2.%3").arg(base).arg(qulonglong(pageNumber), digits, 10, QChar(u'0')).arg(extension);
}

int ZCKImageFile_Exporter::leadingZerosForPageCount(size_t pageCount) {
  return int(QString::number(qulonglong(std::max<size_t>(pageCount, 1))).size());
}

size_t ZCKImageFile_Exporter::firstPage() const { return std::max<size_t>(options().firstPage, 1); }

size_t ZCKImageFile_Exporter::lastPage() const {
  const size_t count = const_cast<ZCKImageFile_Exporter*>(this)->pages().pageCount();
  return options().lastPage == 0 ? count : options().lastPage;
}

std::optional<QString> ZCKImageFile_Exporter::beginExport(const QString& path) {
  if (std::optional<QString> error = ZCKExporter::beginExport(path)) return error;
  if (firstPage() > lastPage() || lastPage() > pages().pageCount())
    return QStringLiteral("The page range %1 to %2 lies outside the comic's %3 pages")
        .arg(firstPage()).arg(lastPage()).arg(pages().pageCount());
  if (firstPage() == lastPage()) return std::nullopt;  // one file, replaced only once written
  const QFileInfo target(path);
  if (target.exists() && !(target.isDir() && QDir(path).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)))
    return QStringLiteral("Unable to export to: %1. Something is already there; choose a new folder.").arg(path);
  return std::nullopt;
}

std::optional<QString> ZCKImageFile_Exporter::exportPages(const QString& path, const ZCKExportProgress& progress,
                                                          const ZCKExportCancel& cancel) {
  const size_t first = firstPage(), last = lastPage(), total = last - first + 1;
  const QString extension = options().fileType;
  if (first == last) {
    if (cancel && cancel()) return ZCKExportCancelledError;
    const QByteArray data = renderPageData(pages(), first - 1, extension, options().dpi, options().quality);
    QString reason;
    if (!writeDataAtomically(data, path, &reason))
      return writeFailureMessage(
          path, QStringLiteral("Unable to export image to: %1 (%2). Reducing the DPI might help.").arg(path, reason));
    if (progress) progress(1, 1);
    return std::nullopt;
  }
  // Pages go to a folder beside the target that becomes the target only when complete.
  const QFileInfo target(path);
  if (!QDir().mkpath(target.absolutePath()))
    return QStringLiteral("Unable to export image to: %1 (the folder could not be made)").arg(path);
  QTemporaryDir staging(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral("-XXXXXX"));
  if (!staging.isValid())
    return writeFailureMessage(path, QStringLiteral("Unable to export image to: %1 (%2)").arg(path, staging.errorString()));
  const int digits = leadingZerosForPageCount(pages().pageCount());
  for (size_t number = first; number <= last; ++number) {
    if (cancel && cancel()) return ZCKExportCancelledError;
    const QByteArray data = renderPageData(pages(), number - 1, extension, options().dpi, options().quality);
    const QString name = formattedFilename(filename(), digits, number, extension);
    QString reason;
    if (!writeDataAtomically(data, staging.filePath(name), &reason))
      return writeFailureMessage(
          staging.filePath(name),
          QStringLiteral("Unable to export page %1 to: %2 (%3). Reducing the DPI might help.").arg(number).arg(path, reason));
    if (progress) progress(number - first + 1, total);
  }
  // An empty folder left at the target is replaced; anything else there is kept.
  if (QFileInfo(path).isDir()) QDir().rmdir(path);
  // The staging folder was private; the export is the user's like any folder of theirs.
  if (::chmod(QFile::encodeName(staging.path()).constData(), userFolderMode()) != 0)
    return QStringLiteral("Unable to export image to: %1").arg(path);
  if (std::rename(QFile::encodeName(staging.path()).constData(), QFile::encodeName(path).constData()) != 0)
    return QStringLiteral("Unable to export image to: %1").arg(path);
  staging.setAutoRemove(false);
  return std::nullopt;
}

}  // namespace vg
