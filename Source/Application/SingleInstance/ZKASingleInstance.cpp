#include "Application/SingleInstance/ZKASingleInstance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>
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

}  // namespace

struct ZKASingleInstance::Server {
  QLocalServer server;
  FilesHandler handler;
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
                                                                       int connectTimeoutMs, int answerTimeoutMs) {
  const QString path = socketPath();
  bool exists = false;
  if (path.isEmpty() || !socketIsOurs(path, &exists) || !exists) return HandOff::NoneRunning;
  QLocalSocket socket;
  socket.connectToServer(path);
  if (!socket.waitForConnected(connectTimeoutMs)) return HandOff::NoneRunning;
  // Connected: a program listens, though it may be too busy to read yet. The kernel holds
  // the message for it until it does.
  QElapsedTimer clock;
  clock.start();
  auto left = [&] { return int(std::max<qint64>(0, answerTimeoutMs - clock.elapsed())); };
  socket.write(encodeFiles(files));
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

bool ZKASingleInstance::listen(FilesHandler handler, QString* reason) {
  const QString folder = socketFolder(reason);
  if (folder.isEmpty()) return false;
  const QString path = folder + u'/' + QString::fromLatin1(SocketName);
  bool exists = false;
  if (!socketIsOurs(path, &exists)) {
    if (reason) *reason = QStringLiteral("%1 is not a socket of this user").arg(path);
    return false;
  }
  // A socket left by a program that ended: nobody answers on it.
  if (exists) {
    QLocalSocket probe;
    probe.connectToServer(path);
    if (probe.waitForConnected(500)) {
      if (reason) *reason = QStringLiteral("another instance listens on %1").arg(path);
      return false;
    }
    QLocalServer::removeServer(path);
  }
  auto server = std::make_unique<Server>();
  server->handler = std::move(handler);
  server->server.setSocketOptions(QLocalServer::UserAccessOption);
  if (!server->server.listen(path)) {
    if (reason) *reason = server->server.errorString();
    return false;
  }
  Server* s = server.get();
  QObject::connect(&s->server, &QLocalServer::newConnection, &s->server, [s] {
    while (QLocalSocket* socket = s->server.nextPendingConnection()) {
      QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      if (!peerIsThisUser(socket)) {
        ZVLogWarn("refused a launch of another user");
        socket->abort();
        continue;
      }
      auto* buffer = new QByteArray;
      QObject::connect(socket, &QObject::destroyed, [buffer] { delete buffer; });
      QTimer::singleShot(ReadTimeoutMs, socket, [socket] { socket->abort(); });
      QObject::connect(socket, &QLocalSocket::readyRead, socket, [s, socket, buffer] {
        *buffer += socket->readAll();
        const bool complete = isWholeMessage(*buffer);
        if (buffer->size() > MaximumMessageBytes) return socket->abort();
        if (!complete) return;
        std::optional<QStringList> files = decodeFiles(*buffer);
        if (!files) {
          ZVLogWarn("ignored a damaged message from a later launch");
          return socket->abort();
        }
        socket->write("ok\n");
        socket->flush();
        socket->disconnectFromServer();
        if (s->handler) s->handler(*files);
      });
    }
  });
  m_server = std::move(server);
  return true;
}

bool ZKASingleInstance::isListening() const { return m_server && m_server->server.isListening(); }

}  // namespace vg
