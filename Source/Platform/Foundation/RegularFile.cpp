#include "Platform/Foundation/RegularFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace vg {

int openRegularFileForReading(const QByteArray& name, struct stat* status, FinalLink link) {
  const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (link == FinalLink::Refuse ? O_NOFOLLOW : 0);
  const int fd = ::open(name.constData(), flags);
  if (fd < 0) return -1;
  int code = 0;
  if (::fstat(fd, status) != 0) code = errno;
  else if (!S_ISREG(status->st_mode)) code = S_ISDIR(status->st_mode) ? EISDIR : EINVAL;
  if (code) {
    ::close(fd);
    errno = code;
    return -1;
  }
  return fd;
}

}  // namespace vg
