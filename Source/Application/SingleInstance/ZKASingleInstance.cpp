#include "Application/SingleInstance/ZKASingleInstance.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"

namespace vg {

namespace {

const char* const SocketName = "vignora-instance";
// A launch that sends nothing whole within this time is dropped.
constexpr int ReadTimeoutMs = 3000;
// Ends each path, and the message.
constexpr char Separator = '\0';

bool isWholeMessage(const QByteArray& message) {
  return message == QByteArray(1, Separator) || message.endsWith(QByteArray(2, Separator));
}

// A folder that is ours alone: a real folder (not a link), owned by this user, that no
// one else may enter or write.
bool isPrivateFolder(const QString& path, QString* reason) {
  struct stat st {};
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
    if (reason) *reason = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(strerror(errno)));
    return false;
  }
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
    if (reason) *reason = QStringLiteral("%1 is not a private folder of this user").arg(path);
    return false;
  }
  return true;
}

// The socket file is a socket of this user, or absent.
bool socketIsOurs(const QString& path, bool* exists) {
  struct stat st {};
  *exists = ::lstat(QFile::encodeName(path).constData(), &st) == 0;
  return !*exists || (S_ISSOCK(st.st_mode) && st.st_uid == ::geteuid());
}

bool peerIsThisUser(QLocalSocket* socket) {
  struct ucred credentials {};
  socklen_t size = sizeof credentials;
  const int fd = int(socket->socketDescriptor());
  return fd >= 0 && ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
         credentials.uid == ::geteuid();
}

// The program file a process runs, as the system names it; empty when unknown.
QByteArray executableOf(const QByteArray& process) {
  char target[PATH_MAX];
  const ssize_t length = ::readlink(("/proc/" + process + "/exe").constData(), target, sizeof target);
  if (length <= 0 || size_t(length) >= sizeof target) return {};
  QByteArray path(target, length);
  // A program replaced on disk while it runs is still the same program.
  if (path.endsWith(" (deleted)")) path.chop(10);
  return path;
}

// Whether the process at the other end of a connected socket is this user's and runs
// this very program file.
bool peerRunsThisProgram(int fd) {
  struct ucred credentials {};
  socklen_t size = sizeof credentials;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || credentials.uid != ::geteuid() ||
      credentials.pid <= 0)
    return false;
  const QByteArray ours = executableOf("self");
  return !ours.isEmpty() && executableOf(QByteArray::number(credentials.pid)) == ours;
}

// What listens on a socket path.
enum class Listener {
  None,   // nothing, or a socket left by a program that ended
  Ours,   // this program, which may be too busy to read yet
  Other,  // another program, something that is not a socket of this user, or a listener
          // whose queue stays full
};

// Connects to `path` without blocking, trying again while the listener's queue is full,
// for up to `timeoutMs`. For our own program the connected descriptor is left in `fd`.
Listener connectTo(const QString& path, int timeoutMs, int* fd) {
  *fd = -1;
  bool exists = false;
  if (!socketIsOurs(path, &exists)) return Listener::Other;
  if (!exists) return Listener::None;
  const QByteArray name = QFile::encodeName(path);
  sockaddr_un address {};
  address.sun_family = AF_UNIX;
  if (size_t(name.size()) >= sizeof address.sun_path) return Listener::None;
  std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
  QElapsedTimer clock;
  clock.start();
  for (;;) {
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socket < 0) return Listener::None;
    if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
      if (peerRunsThisProgram(socket)) {
        *fd = socket;
        return Listener::Ours;
      }
      ::close(socket);
      return Listener::Other;
    }
    const int code = errno;
    ::close(socket);
    if (code != EAGAIN) return Listener::None;
    if (clock.elapsed() >= timeoutMs) return Listener::Other;
    QThread::msleep(20);
  }
}

// The places beside the usual one where programs of ours listen: "vignora-instance-<pid>".
QStringList otherPlaces(const QString& folder) {
  const QString prefix = QString::fromLatin1(SocketName) + u'-';
  QStringList places;
  QDirIterator entries(folder, {prefix + u'*'}, QDir::System | QDir::Files | QDir::Hidden);
  while (entries.hasNext() && places.size() < 4 * ZKASingleInstance::MaximumOtherPlaces) {
    const QString name = QFileInfo(entries.next()).fileName();
    bool number = false;
    name.mid(prefix.size()).toUInt(&number);
    if (number) places << folder + u'/' + name;
  }
  places.sort();
  return places.mid(0, ZKASingleInstance::MaximumOtherPlaces);
}

QString besidePath(const QString& folder) {
  return folder + u'/' + QString::fromLatin1(SocketName) + u'-' + QString::number(::getpid());
}

// Sends the files over a connection to our own program and waits for its answer.
ZKASingleInstance::HandOff deliver(int fd, const QStringList& files, int answerTimeoutMs) {
  using HandOff = ZKASingleInstance::HandOff;
  QLocalSocket socket;
  if (!socket.setSocketDescriptor(fd, QLocalSocket::ConnectedState)) {
    ::close(fd);
    return HandOff::Failed;
  }
  // Connected: our program listens, though it may be too busy to read yet. The kernel
  // holds the message for it until it does.
  QElapsedTimer clock;
  clock.start();
  auto left = [&] { return int(std::max<qint64>(0, answerTimeoutMs - clock.elapsed())); };
  socket.write(ZKASingleInstance::encodeFiles(files));
  while (socket.bytesToWrite() > 0 && left() > 0 && socket.state() == QLocalSocket::ConnectedState)
    if (!socket.waitForBytesWritten(left())) break;
  if (socket.bytesToWrite() > 0) return HandOff::Failed;  // a part of it is dropped as damaged
  // The running program answers once it has the files.
  QByteArray answer;
  while (!answer.contains('\n') && left() > 0 && socket.state() == QLocalSocket::ConnectedState)
    if (socket.waitForReadyRead(left())) answer += socket.readAll();
  answer += socket.readAll();
  if (answer.startsWith("ok\n")) return HandOff::Taken;
  if (answer.isEmpty() && socket.state() == QLocalSocket::ConnectedState) return HandOff::Busy;
  return HandOff::Failed;  // closed or refused without taking the files
}

}  // namespace

struct ZKASingleInstance::Server {
  QLocalServer server;
  FilesHandler handler;
  QString path;
  int reading = 0;  // launches being read now
  void takeWaitingConnections();
  void read(QLocalSocket* socket);
};

ZKASingleInstance::ZKASingleInstance() = default;
ZKASingleInstance::~ZKASingleInstance() = default;

QString ZKASingleInstance::socketFolder(QString* reason) {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime)) return isPrivateFolder(runtime, reason) ? runtime : QString();
  // No runtime folder: one of our own in the temporary folder, made private.
  const QString folder = QDir::tempPath() + QStringLiteral("/vignora-%1").arg(::geteuid());
  if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST) {
    if (reason) *reason = QStringLiteral("%1: %2").arg(folder, QString::fromLocal8Bit(strerror(errno)));
    return {};
  }
  return isPrivateFolder(folder, reason) ? folder : QString();
}

QString ZKASingleInstance::socketPath() {
  const QString folder = socketFolder();
  return folder.isEmpty() ? QString() : folder + u'/' + QString::fromLatin1(SocketName);
}

QByteArray ZKASingleInstance::encodeFiles(const QStringList& files) {
  QByteArray message;
  for (const QString& file : files) {
    // Relative paths are the launch's own: made absolute before they leave it.
    message += QFile::encodeName(QFileInfo(file).absoluteFilePath());
    message += Separator;
  }
  return message + Separator;
}

std::optional<QStringList> ZKASingleInstance::decodeFiles(const QByteArray& message) {
  if (message.size() > MaximumMessageBytes || !isWholeMessage(message)) return std::nullopt;
  if (message.size() == 1) return QStringList();
  QStringList files;
  const QList<QByteArray> names = message.left(message.size() - 2).split(Separator);
  for (const QByteArray& name : names) {
    const QString path = QFile::decodeName(name);
    if (name.isEmpty() || !QDir::isAbsolutePath(path)) return std::nullopt;
    files << path;
  }
  return files;
}

ZKASingleInstance::HandOff ZKASingleInstance::handOffToRunningInstance(const QStringList& files,
                                                                       int connectTimeoutMs, int answerTimeoutMs,
                                                                       QString* refusedBy) {
  const QString folder = socketFolder();
  if (folder.isEmpty()) return HandOff::NoneRunning;
  const QString usual = folder + u'/' + QString::fromLatin1(SocketName);
  bool refused = false;
  for (const QString& place : QStringList{usual} + otherPlaces(folder)) {
    int fd = -1;
    switch (connectTo(place, connectTimeoutMs, &fd)) {
      case Listener::None:
        // A place beside the usual one that its program left behind.
        if (place != usual) {
          bool exists = false;
          if (socketIsOurs(place, &exists) && exists) ::unlink(QFile::encodeName(place).constData());
        }
        continue;
      case Listener::Other:
        break;
      case Listener::Ours:
        if (const HandOff handOff = deliver(fd, files, answerTimeoutMs); handOff != HandOff::Failed) return handOff;
        break;
    }
    // Nothing is handed to another program; ours refused the message.
    if (!refused && refusedBy) *refusedBy = place;
    refused = true;
  }
  return refused ? HandOff::Failed : HandOff::NoneRunning;
}

bool ZKASingleInstance::listen(FilesHandler handler, QString* reason) {
  const QString folder = socketFolder(reason);
  if (folder.isEmpty()) return false;
  QString path = folder + u'/' + QString::fromLatin1(SocketName);
  int fd = -1;
  const Listener occupant = connectTo(path, 0, &fd);
  if (fd >= 0) ::close(fd);
  if (occupant == Listener::Ours) {
    if (reason) *reason = QStringLiteral("another instance listens on %1").arg(path);
    return false;
  }
  if (occupant == Listener::None) {
    // A socket left by a program that ended: nobody answers on it.
    QLocalServer::removeServer(path);
  } else {
    // Another program's place: ours goes beside it, where later launches look too.
    const QString beside = besidePath(folder);
    ZVLogWarn("another program holds %@: this program listens on %@", path, beside);
    if (reason) *reason = QStringLiteral("%1 belongs to another program; this program listens on %2").arg(path, beside);
    path = beside;
    bool exists = false;
    if (!socketIsOurs(path, &exists)) {
      if (reason) *reason = QStringLiteral("%1 is not a socket of this user").arg(path);
      return false;
    }
    if (exists) QLocalServer::removeServer(path);  // left by an earlier process of this number
  }
  auto server = std::make_unique<Server>();
  server->handler = std::move(handler);
  server->path = path;
  server->server.setSocketOptions(QLocalServer::UserAccessOption);
  // Launches that come all at once wait in the kernel's queue rather than find it full.
  server->server.setListenBacklogSize(4096);
  if (!server->server.listen(path)) {
    if (reason) *reason = server->server.errorString();
    return false;
  }
  Server* s = server.get();
  QObject::connect(&s->server, &QLocalServer::newConnection, &s->server, [s] { s->takeWaitingConnections(); });
  m_server = std::move(server);
  return true;
}

void ZKASingleInstance::Server::takeWaitingConnections() {
  // At most so many launches are read at once; the others wait, queued, until one ends.
  while (reading < MaximumConnections) {
    QLocalSocket* socket = server.nextPendingConnection();
    if (!socket) return;
    ++reading;
    QObject::connect(socket, &QObject::destroyed, &server, [this] {
      --reading;
      takeWaitingConnections();
    });
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!peerIsThisUser(socket)) {
      ZVLogWarn("refused a launch of another user");
      socket->abort();
      socket->deleteLater();
      continue;
    }
    read(socket);
  }
}

void ZKASingleInstance::Server::read(QLocalSocket* socket) {
  auto* buffer = new QByteArray;
  QObject::connect(socket, &QObject::destroyed, [buffer] { delete buffer; });
  QTimer::singleShot(ReadTimeoutMs, socket, [socket] {
    socket->abort();
    socket->deleteLater();
  });
  auto consume = [this, socket, buffer] {
    *buffer += socket->readAll();
    const bool complete = isWholeMessage(*buffer);
    if (buffer->size() > MaximumMessageBytes) {
      socket->abort();
      return socket->deleteLater();
    }
    if (!complete) return;
    std::optional<QStringList> files = decodeFiles(*buffer);
    if (!files) {
      ZVLogWarn("ignored a damaged message from a later launch");
      socket->abort();
      return socket->deleteLater();
    }
    socket->write("ok\n");
    socket->flush();
    socket->disconnectFromServer();
    // The files are taken in a turn of their own, never inside the socket's handler.
    QTimer::singleShot(0, &server, [this, files = std::move(*files)] {
      if (handler) handler(files);
    });
  };
  QObject::connect(socket, &QLocalSocket::readyRead, socket, consume);
  // What came while the launch waited its turn is read already.
  if (socket->bytesAvailable() > 0) consume();
}

bool ZKASingleInstance::isListening() const { return m_server && m_server->server.isListening(); }

QString ZKASingleInstance::listeningPath() const { return isListening() ? m_server->path : QString(); }

}  // namespace vg
