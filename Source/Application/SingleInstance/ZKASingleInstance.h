// One running program per user: the first launch listens on a local socket; a later
// launch hands its files to it and ends. The socket lives in $XDG_RUNTIME_DIR (or a
// private 0700 folder of this user in the temporary folder); a folder or socket that
// another user owns, or that others may write, is never used. Files are handed only to
// a listener that runs this very program; when something else holds the socket's place,
// the program listens on a place of its own beside it ("vignora-instance-<pid>"), where
// later launches find it too.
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
  // The usual place of the socket.
  static QString socketPath();
  enum class HandOff {
    NoneRunning,  // nobody listens: this launch runs a program of its own
    Taken,        // the running program has the files
    Busy,         // the message waits for the running program, which has not answered yet
    Failed,       // something listens that did not take the files (another program, ours
                  // refusing them, or a queue that stayed full): this launch runs a
                  // program of its own
  };
  // Hands the files (made absolute) to the program already running, at the usual place
  // or one beside it. Once the message reached this program, the launch never runs a
  // program of its own: that would edit the same files twice. `refusedBy` names the
  // socket that did not take them.
  static HandOff handOffToRunningInstance(const QStringList& files, int connectTimeoutMs = 3000,
                                          int answerTimeoutMs = 10000, QString* refusedBy = nullptr);
  // Listens for later launches; each one's files go to `handler` on the main thread, in a
  // later turn of the run loop than the socket's own. False (with the reason) when no safe
  // socket could be made: the program then runs alone. When another program holds the
  // usual place, the socket goes beside it and `reason` says why.
  bool listen(FilesHandler handler, QString* reason = nullptr);
  bool isListening() const;
  // Where this program listens; empty when it does not.
  QString listeningPath() const;
  // A launch's message: the files, each absolute path ended by a NUL (no path holds one),
  // and one more NUL at the end.
  static QByteArray encodeFiles(const QStringList& files);
  // The files of a complete message; nothing for a message that is damaged, too long,
  // or names anything but absolute paths.
  static std::optional<QStringList> decodeFiles(const QByteArray& message);
  static constexpr int MaximumMessageBytes = 1 << 20;
  // Launches read at once; more wait in the queue of the socket.
  static constexpr int MaximumConnections = 32;
  // Places beside the usual one that a launch tries.
  static constexpr int MaximumOtherPlaces = 8;

 private:
  struct Server;
  std::unique_ptr<Server> m_server;
};

}  // namespace vg
