// Watches named pipes while code under test runs: any reader that opens one is let go
// at once and counted, so that a fault shows as a count rather than a hang.
#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <thread>

namespace vg::test {

class PipeWatch {
 public:
  explicit PipeWatch(QStringList pipes) : m_pipes(std::move(pipes)) {
    m_thread = std::thread([this] {
      while (!m_stop) {
        for (const QString& pipe : m_pipes) {
          const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
          if (fd >= 0) {
            ++m_opened;
            ::close(fd);
          }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    });
  }
  ~PipeWatch() {
    m_stop = true;
    m_thread.join();
  }
  PipeWatch(const PipeWatch&) = delete;
  PipeWatch& operator=(const PipeWatch&) = delete;
  int opened() const { return m_opened; }

 private:
  QStringList m_pipes;
  std::atomic<bool> m_stop{false};
  std::atomic<int> m_opened{0};
  std::thread m_thread;
};

}  // namespace vg::test
