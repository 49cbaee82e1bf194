// One running program per user: the first launch listens on a local socket; a later
// launch hands its files to it and ends. The socket lives in $XDG_RUNTIME_DIR (or a
// private 0700 folder of this user in the temporary folder); a folder or socket that
// another user owns, or that others may write, is never used.
#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QLocalServer;

namespace vg {

class ZKASingleInstance {
 public:
  using FilesHandler = std::function<void(const QStringList& files)>;
  ZKASingleInstance();
  ~ZKASingleInstance();

  // The folder the socket goes in, made and checked; empty when none is safe to use.
  static QString socketFolder(QString* reason = nullptr);
  static QString socketPath();
  // Hands the files (made absolute) to the program already running; true when it took
  // them, and this launch should end.
  static bool handOffToRunningInstance(const QStringList& files, int timeoutMs = 3000);
  // Listens for later launches; each one's files go to `handler` on the main thread.
  // False (with the reason) when no safe socket could be made: the program then runs alone.
  bool listen(FilesHandler handler, QString* reason = nullptr);
  bool isListening() const;
  // A launch's message: the files, one absolute path a line, ended by an empty line.
  static QByteArray encodeFiles(const QStringList& files);
  // The files of a complete message; nothing for a message that is damaged, too long,
  // or names anything but absolute paths.
  static std::optional<QStringList> decodeFiles(const QByteArray& message);
  static constexpr int MaximumMessageBytes = 1 << 20;

 private:
  struct Server;
  std::unique_ptr<Server> m_server;
};

}  // namespace vg
