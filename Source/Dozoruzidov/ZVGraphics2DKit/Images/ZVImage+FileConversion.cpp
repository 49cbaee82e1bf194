// Converting files the representations cannot show: icon files into TIFF, EPS and
// PostScript into PDF through Ghostscript, run with an argument list (no shell), for a
// time that fits the file's size, with its scratch files in a folder of its own.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QStandardPaths>
#include <algorithm>
#include <mutex>

#include <fcntl.h>
#include <unistd.h>

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Platform/Foundation/FileManager.h"

namespace vg {

namespace {

// A second or two is what a page of PostScript takes; a loop never ends.
constexpr qint64 kConversionBaseTimeoutMs = 4000;
constexpr qint64 kConversionMsPer100KB = 1000;
constexpr qint64 kConversionLongestTimeoutMs = 60000;

int conversionTimeoutMs(qint64 bytes) {
  return int(std::clamp(kConversionBaseTimeoutMs + bytes / 102400 * kConversionMsPer100KB, kConversionBaseTimeoutMs,
                        kConversionLongestTimeoutMs));
}

// Files whose conversion failed, by path, size and time of change, while the program
// runs: a file that loops or fails is not tried again until it changes.
std::mutex failedConversionsMutex;
QSet<QString> failedConversions;

QString conversionKey(const QFileInfo& source) {
  return source.canonicalFilePath() + u'|' + QString::number(source.size()) + u'|' +
         QString::number(source.lastModified().toMSecsSinceEpoch());
}

bool conversionFailedBefore(const QString& key) {
  std::lock_guard lock(failedConversionsMutex);
  return failedConversions.contains(key);
}

void rememberFailedConversion(const QString& key) {
  std::lock_guard lock(failedConversionsMutex);
  failedConversions.insert(key);
}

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
  const QString key = conversionKey(source);
  if (conversionFailedBefore(key)) return {};
  QString ghostscript = QStandardPaths::findExecutable(QStringLiteral("gs"));
  // Ghostscript's own scratch files go to a folder removed afterwards, also when it is
  // killed before it could remove them.
  QString scratch = ghostscript.isEmpty() ? QString() : FileManager::createTemporaryDirectory(QStringLiteral("vignora-gs"));
  QString destination =
      scratch.isEmpty() ? QString()
                        : safeFileNameForFileInFolder(source.completeBaseName() + QStringLiteral(".pdf"),
                                                      FileManager::temporaryDirectory());
  bool ok = false;
  if (!destination.isEmpty()) {
    QString output = destination;
    output.replace(QLatin1Char('%'), QStringLiteral("%%"));  // Ghostscript reads % in output names as a format
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"TMPDIR", "TEMP", "TMP"}) environment.insert(QString::fromLatin1(name), scratch);
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(ghostscript, {QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"), QStringLiteral("-dNOPAUSE"),
                                QStringLiteral("-dQUIET"), QStringLiteral("-dEPSCrop"), QStringLiteral("-sDEVICE=pdfwrite"),
                                QStringLiteral("-sOutputFile=") + output, QStringLiteral("-f"), source.absoluteFilePath()});
    if (process.waitForStarted() && process.waitForFinished(conversionTimeoutMs(source.size()))) {
      ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    } else {
      ZVLogWarn("EPS conversion of %@ stopped: it took too long", path);
      process.kill();
      process.waitForFinished();
    }
  }
  if (!scratch.isEmpty()) FileManager::removeItem(scratch);
  if (ok && QFileInfo(destination).size() > 0) return destination;
  if (!destination.isEmpty()) FileManager::removeItem(destination);  // no empty file left behind
  if (!ghostscript.isEmpty()) rememberFailedConversion(key);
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
