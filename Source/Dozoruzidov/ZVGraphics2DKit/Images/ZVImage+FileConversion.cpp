// Converting files the representations cannot show: icon files into TIFF, EPS and
// PostScript into PDF through Ghostscript, run with an argument list (no shell).
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <fcntl.h>
#include <unistd.h>

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Platform/Foundation/FileManager.h"

namespace vg {

namespace {

constexpr int kConversionTimeoutMs = 120000;

// Creates the file only when nothing exists at the path.
bool createExclusively(const QString& path) {
  int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

}  // namespace

bool ZVImage::fileNeedsConversion(const QString& path) {
  return path.endsWith(QLatin1String("icns")) || isEPSFile(path);
}

QString ZVImage::convertFileAtPath(const QString& path) {
  if (path.endsWith(QLatin1String("icns"))) return convertICNSFileAtPath(path);
  if (isEPSFile(path)) return convertEPSFileAtPath(path);
  return path;
}

bool ZVImage::isEPSFile(const QString& path) {
  QString extension = QFileInfo(path).suffix().toLower();
  if (extension == QLatin1String("eps") || extension == QLatin1String("ps")) return true;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  QByteArray head = file.read(4096);
  if (head.size() < 5) return false;
  return head.startsWith("%!PS") || head.startsWith("\xC5\xD0\xD3\xC6");
}

QString ZVImage::safeFileNameForFileInFolder(const QString& file, const QString& folder) {
  QFileInfo info(file);
  QString name = info.fileName(), base = info.completeBaseName(), extension = info.suffix();
  QString candidate = QDir(folder).filePath(name);
  // Exclusive creation reserves the name; a name taken meanwhile moves on.
  for (int n = 1; n < 100000; ++n) {
    if (createExclusively(candidate)) return candidate;
    if (!QFileInfo::exists(candidate) && !QFileInfo(candidate).isSymLink()) return {};  // the folder is not writable
    QString numbered = QStringLiteral("%1 %2").arg(base).arg(n);
    candidate = QDir(folder).filePath(extension.isEmpty() ? numbered : numbered + QLatin1Char('.') + extension);
  }
  return {};
}

QString ZVImage::convertEPSFileAtPath(const QString& path) {
  QFileInfo source(path);
  QString destination =
      safeFileNameForFileInFolder(source.completeBaseName() + QStringLiteral(".pdf"), FileManager::temporaryDirectory());
  if (destination.isEmpty()) return {};
  QString ghostscript = QStandardPaths::findExecutable(QStringLiteral("gs"));
  bool ok = false;
  if (!ghostscript.isEmpty()) {
    QString output = destination;
    output.replace(QLatin1Char('%'), QStringLiteral("%%"));  // Ghostscript reads % in output names as a format
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(ghostscript, {QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"), QStringLiteral("-dNOPAUSE"),
                                QStringLiteral("-dQUIET"), QStringLiteral("-dEPSCrop"), QStringLiteral("-sDEVICE=pdfwrite"),
                                QStringLiteral("-sOutputFile=") + output, QStringLiteral("-f"), source.absoluteFilePath()});
    if (process.waitForStarted() && process.waitForFinished(kConversionTimeoutMs))
      ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    else
      process.kill(), process.waitForFinished();
  }
  if (ok && QFileInfo(destination).size() > 0) return destination;
  FileManager::removeItem(destination);  // no empty file left behind
  return {};
}

QString ZVImage::convertICNSFileAtPath(const QString& path) {
  QFileInfo source(path);
  QString destination =
      safeFileNameForFileInFolder(source.completeBaseName() + QStringLiteral(".tiff"), FileManager::temporaryDirectory());
  if (destination.isEmpty()) return {};
  Ref<ZVImage> image = createByReferencingFile(path);
  if (!image || !image->isValid() || !image->writeToFile(destination)) {
    FileManager::removeItem(destination);
    return {};
  }
  return destination;
}

}  // namespace vg
