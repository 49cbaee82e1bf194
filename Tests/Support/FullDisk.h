// A full disk for tests: a child process with a mount namespace of its own sees a
// 64 KiB memory file system at a new folder, runs the body there and reports back.
#pragma once
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vg::test {

inline bool writeProcFile(const char* path, const QByteArray& text) {
  const int fd = ::open(path, O_WRONLY);
  if (fd < 0) return false;
  const bool ok = ::write(fd, text.constData(), size_t(text.size())) == text.size();
  ::close(fd);
  return ok;
}

// What the body answered, or none when this system allows no private mount.
inline std::optional<QString> runOnFullDisk(const std::function<QString(const QString& folder)>& body) {
  QByteArray folder = QFile::encodeName(QDir::tempPath() + QStringLiteral("/vg-full-XXXXXX"));
  if (!::mkdtemp(folder.data())) return std::nullopt;
  int fds[2];
  if (::pipe(fds) != 0) return std::nullopt;
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) ::_exit(77);
    writeProcFile("/proc/self/setgroups", "deny");
    if (!writeProcFile("/proc/self/uid_map", "0 " + QByteArray::number(uid) + " 1") ||
        !writeProcFile("/proc/self/gid_map", "0 " + QByteArray::number(gid) + " 1"))
      ::_exit(77);
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", folder.constData(), "tmpfs", 0, "size=64k") != 0)
      ::_exit(77);
    const QByteArray answer = body(QFile::decodeName(folder)).toUtf8();
    const bool sent = ::write(fds[1], answer.constData(), size_t(answer.size())) == answer.size();
    ::_exit(sent ? 0 : 1);
  }
  ::close(fds[1]);
  QByteArray answer;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, n);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::rmdir(folder.constData());
  if (child < 0 || (WIFEXITED(status) && WEXITSTATUS(status) == 77)) return std::nullopt;
  return QString::fromUtf8(answer);  // a body that crashed answers nothing
}

}  // namespace vg::test
