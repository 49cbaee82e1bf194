/*
 * Wraps one descriptor in plain system calls, repeating reads and writes that a signal interrupts;
 * after closeFile, reads come back empty and the other operations report failure.
 */
#include "Platform/Foundation/FileHandle.h"

#include <cerrno>
#include <unistd.h>

namespace vg {

VG_DEFINE_CLASS(FileHandle)

FileHandle::~FileHandle() { closeFile(); }

bool FileHandle::writeData(const QByteArray& data) {
  if (m_descriptor < 0) return false;
  const char* p = data.constData();
  qsizetype left = data.size();
  while (left > 0) {
    ssize_t n = ::write(m_descriptor, p, size_t(left));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    // A write may take only part: 4 of 10 bytes leaves 6 for the next round.
    p += n;
    left -= n;
  }
  return true;
}

QByteArray FileHandle::readDataToEndOfFile() {
  QByteArray out;
  if (m_descriptor < 0) return out;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(m_descriptor, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    out.append(buf, n);
  }
  return out;
}

int64_t FileHandle::offsetInFile() const { return m_descriptor < 0 ? -1 : int64_t(::lseek(m_descriptor, 0, SEEK_CUR)); }

bool FileHandle::seekToFileOffset(int64_t offset) {
  return m_descriptor >= 0 && offset >= 0 && ::lseek(m_descriptor, off_t(offset), SEEK_SET) == off_t(offset);
}

void FileHandle::closeFile() {
  if (m_descriptor >= 0) ::close(m_descriptor);
  // Makes a second close, such as the destructor's, do nothing instead of closing a reused number.
  m_descriptor = -1;
}

}  // namespace vg
