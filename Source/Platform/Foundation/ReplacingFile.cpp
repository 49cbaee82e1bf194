/*
 * Writes a new file next to its destination and puts it in place with one rename. The calls run
 * open, writes through device(), then commit; m_temporary is set while there is a file to remove,
 * and the destructor goes by it.
 */
#include "Platform/Foundation/ReplacingFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>

namespace vg {

namespace {

QString systemError(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

}  // namespace

ReplacingFile::ReplacingFile(const QString& path) : m_path(path) {}

ReplacingFile::~ReplacingFile() {
  m_file.close();
  if (!m_temporary.isEmpty()) ::unlink(QFile::encodeName(m_temporary).constData());
}

bool ReplacingFile::open() {
  const QFileInfo info(m_path);
  if (m_path.isEmpty() || info.fileName().isEmpty()) {
    m_error = systemError(EINVAL);
    return false;
  }
  struct stat existing;
  // lstat looks at a link itself, so a link does not count as a replaced file and its target's
  // permissions are not taken.
  const bool replacesFile = ::lstat(QFile::encodeName(m_path).constData(), &existing) == 0 && S_ISREG(existing.st_mode);
  for (int attempt = 0; attempt < 16; ++attempt) {
    const QString candidate = info.absolutePath() + QStringLiteral("/.") + info.fileName() + u'.' +
                              QString::number(QRandomGenerator::global()->generate64(), 36);
    // O_EXCL refuses a name already taken, and the loop then draws another. A replacement starts
    // as 0600, so nobody else can open it before fchmod sets the old mode; 0666 is narrowed by the
    // umask.
    const int fd = ::open(QFile::encodeName(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                            replacesFile ? 0600 : 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) break;
    m_temporary = candidate;
    if (replacesFile) (void)::fchmod(fd, existing.st_mode & 07777);
    if (m_file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) return true;
    ::close(fd);
    m_error = m_file.errorString();
    return false;
  }
  m_error = systemError(errno);
  return false;
}

bool ReplacingFile::commit() {
  if (m_temporary.isEmpty() || !m_file.isOpen()) return false;
  // The data must reach the disk before the rename, or a crash could leave the path naming an
  // incomplete file.
  const bool flushed = m_file.flush() && ::fsync(m_file.handle()) == 0;
  const int flushError = errno;
  m_file.close();
  if (!flushed) {
    m_error = systemError(flushError);
    return false;
  }
  if (::rename(QFile::encodeName(m_temporary).constData(), QFile::encodeName(m_path).constData()) != 0) {
    m_error = systemError(errno);
    return false;
  }
  // With the name cleared, the destructor leaves the renamed file alone and a second commit
  // answers false.
  m_temporary.clear();
  return true;
}

}  // namespace vg
