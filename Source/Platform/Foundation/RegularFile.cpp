/*
 * Opens files by path for reading, turning away what is not a regular file, and reads them up to a
 * byte cap. readRegularFileAtMost chains the steps: open, compare the reported size with the cap,
 * read, close. Failures travel as errno codes, which regularFileFailureReason puts into words.
 */
#include "Platform/Foundation/RegularFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vg {

int openRegularFileForReading(const QByteArray& name, struct stat* status, FinalLink link) {
  // Pipes and devices are never opened at all: opening one can wake its writer or act on
  // the device. The status after opening guards against a swap in between.
  struct stat before;
  if ((link == FinalLink::Refuse ? ::lstat : ::stat)(name.constData(), &before) != 0) return -1;
  if (!S_ISREG(before.st_mode)) {
    errno = S_ISDIR(before.st_mode) ? EISDIR : S_ISLNK(before.st_mode) ? ELOOP : EINVAL;
    return -1;
  }
  // O_NONBLOCK keeps the open from waiting should a pipe have taken the name since the check, and
  // O_NOCTTY keeps a terminal from becoming the controlling one.
  const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (link == FinalLink::Refuse ? O_NOFOLLOW : 0);
  const int fd = ::open(name.constData(), flags);
  if (fd < 0) return -1;
  int code = 0;
  if (::fstat(fd, status) != 0) code = errno;
  else if (!S_ISREG(status->st_mode)) code = S_ISDIR(status->st_mode) ? EISDIR : EINVAL;
  if (code) {
    ::close(fd);
    // Set after the close, which may change errno itself.
    errno = code;
    return -1;
  }
  return fd;
}

int readAtMost(int descriptor, qint64 maximumBytes, QByteArray& out) {
  constexpr qint64 Chunk = qint64(1) << 20;
  out.clear();
  for (;;) {
    // One byte more than the cap is asked for, to tell a full file from a longer one. With a cap
    // of 10, 10 bytes leave room for 1 and the next read meets the end; 11 bytes leave room for 0,
    // hence EFBIG.
    const qint64 room = maximumBytes + 1 - out.size();
    if (room <= 0) return EFBIG;
    const qint64 want = std::min(room, Chunk);
    const qsizetype at = out.size();
    out.resize(at + want);
    ssize_t n;
    do {
      n = ::read(descriptor, out.data() + at, size_t(want));
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
      const int code = errno;
      out.resize(at);
      return code;
    }
    out.resize(at + n);
    if (n == 0) return 0;
  }
}

std::optional<QByteArray> readRegularFileAtMost(const QByteArray& name, qint64 maximumBytes, FinalLink link) {
  struct stat status;
  const int fd = openRegularFileForReading(name, &status, link);
  if (fd < 0) return std::nullopt;
  QByteArray bytes;
  // The size only spares a useless read: a file can grow after the fstat, so readAtMost counts for
  // itself.
  const int code = status.st_size > maximumBytes ? EFBIG : readAtMost(fd, maximumBytes, bytes);
  ::close(fd);
  if (code) {
    errno = code;
    return std::nullopt;
  }
  return bytes;
}

QString regularFileFailureReason(int code, qint64 maximumBytes) {
  switch (code) {
    case EINVAL: return QStringLiteral("it is not a regular file");
    case EISDIR: return QStringLiteral("it is a folder");
    case ELOOP: return QStringLiteral("it is a symbolic link");
    case EFBIG: return QStringLiteral("it is larger than %1 bytes").arg(maximumBytes);
    default: return QString::fromUtf8(std::strerror(code));
  }
}

}  // namespace vg
