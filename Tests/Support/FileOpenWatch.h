// Counts the openings of files while code under test runs (inotify), so that code that
// reaches a file it must leave alone shows as a count.
#pragma once
#include <sys/inotify.h>
#include <unistd.h>

#include <QFile>
#include <QStringList>

namespace vg::test {

class FileOpenWatch {
 public:
  explicit FileOpenWatch(const QStringList& files) : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    for (const QString& file : files)
      m_watching += ::inotify_add_watch(m_fd, QFile::encodeName(file).constData(), IN_OPEN) >= 0;
  }
  ~FileOpenWatch() { ::close(m_fd); }
  FileOpenWatch(const FileOpenWatch&) = delete;
  FileOpenWatch& operator=(const FileOpenWatch&) = delete;

  // Whether every file is watched.
  bool isWatching(int files) const { return m_fd >= 0 && m_watching == files; }
  // The openings seen so far.
  int opened() {
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; (n = ::read(m_fd, buffer, sizeof buffer)) > 0;)
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        m_opened += (event->mask & IN_OPEN) != 0;
        at += ssize_t(sizeof(inotify_event) + event->len);
      }
    return m_opened;
  }

 private:
  int m_fd;
  int m_watching = 0;
  int m_opened = 0;
};

}  // namespace vg::test
