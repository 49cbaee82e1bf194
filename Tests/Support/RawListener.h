// A plain local socket listener standing in for a running program: one too busy to
// accept (the kernel still takes connections and messages), or one that hangs up at once.
#pragma once
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstring>
#include <thread>

namespace vg::test {

class RawListener {
 public:
  RawListener(const QString& path, bool hangUp) : m_fd(::socket(AF_UNIX, SOCK_STREAM, 0)) {
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, name.constData(), sizeof address.sun_path - 1);
    m_ready = ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(m_fd, 4) == 0;
    if (m_ready && hangUp)
      m_thread = std::thread([this] {
        const int client = ::accept(m_fd, nullptr, nullptr);
        if (client >= 0) ::close(client);
      });
  }
  ~RawListener() {
    if (m_thread.joinable()) m_thread.join();
    ::close(m_fd);
  }
  RawListener(const RawListener&) = delete;
  RawListener& operator=(const RawListener&) = delete;

  bool isReady() const { return m_ready; }
  int descriptor() const { return m_fd; }
  // What the connections waiting now sent, all together, without waiting for more.
  QByteArray acceptAndReadWaiting() {
    QByteArray messages;
    for (pollfd waiting{m_fd, POLLIN, 0}; ::poll(&waiting, 1, 0) > 0;) {
      const int client = ::accept4(m_fd, nullptr, nullptr, SOCK_NONBLOCK);
      if (client < 0) break;
      char chunk[4096];
      for (ssize_t n; (n = ::read(client, chunk, sizeof chunk)) > 0;) messages.append(chunk, int(n));
      ::close(client);
    }
    return messages;
  }
  // Accepts the first waiting connection and reads it to its end.
  QByteArray acceptAndRead() {
    const int client = ::accept(m_fd, nullptr, nullptr);
    QByteArray message;
    char chunk[4096];
    for (ssize_t n; client >= 0 && (n = ::read(client, chunk, sizeof chunk)) > 0;) message.append(chunk, int(n));
    if (client >= 0) ::close(client);
    return message;
  }

 private:
  int m_fd;
  bool m_ready = false;
  std::thread m_thread;
};

}  // namespace vg::test
