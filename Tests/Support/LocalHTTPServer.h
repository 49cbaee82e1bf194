// A web service on the loopback address for the tests: it reads each request whole
// (headers and a Content-Length body), keeps it, and answers with the reply it was
// given, or never answers (for time-outs), or closes the connection at once, or
// streams a chunked reply of a given length as fast as the client takes it.
#pragma once
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <algorithm>
#include <memory>

namespace vg::test {

struct HTTPRequestSeen {
  QByteArray method, target;
  QList<QPair<QByteArray, QByteArray>> headers;
  QByteArray body;
  QByteArray header(const QByteArray& name) const {
    for (const auto& [key, value] : headers)
      if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return {};
  }
};

class LocalHTTPServer {
 public:
  enum class Behaviour { Answer, Silent, Close, Stream };

  LocalHTTPServer() {
    m_server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* socket = m_server.nextPendingConnection()) accept(socket);
    });
  }
  bool isListening() const { return m_server.isListening(); }
  QUrl url(const QString& path = QString()) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
  }
  void setBehaviour(Behaviour behaviour) { m_behaviour = behaviour; }
  void setReply(int status, const QByteArray& body, const QByteArray& contentType = "text/plain") {
    m_status = status;
    m_replyBody = body;
    m_contentType = contentType;
  }
  // Behaviour::Stream: a chunked reply of this many bytes of `fill`, written a chunk at a
  // time while less than a chunk waits in the socket.
  void setStreamedReply(qint64 bytes, char fill = 'x') {
    m_behaviour = Behaviour::Stream;
    m_streamBytes = bytes;
    m_streamFill = fill;
  }
  // The body bytes streamed so far, over all connections.
  qint64 bytesStreamed() const { return m_bytesStreamed; }
  const QList<HTTPRequestSeen>& requests() const { return m_requests; }

 private:
  void accept(QTcpSocket* socket) {
    socket->setParent(&m_server);
    if (m_behaviour == Behaviour::Close) {
      socket->abort();
      return;
    }
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
      buffer->append(socket->readAll());
      const qsizetype end = buffer->indexOf("\r\n\r\n");
      if (end < 0) return;
      HTTPRequestSeen seen;
      const QList<QByteArray> lines = buffer->left(end).split('\n');
      const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
      seen.method = first.value(0);
      seen.target = first.value(1);
      qsizetype length = 0;
      for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon < 0) continue;
        const QByteArray name = lines[i].left(colon).trimmed(), value = lines[i].mid(colon + 1).trimmed();
        seen.headers.push_back({name, value});
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) length = value.toLongLong();
      }
      if (buffer->size() < end + 4 + length) return;
      seen.body = buffer->mid(end + 4, length);
      buffer->clear();
      m_requests.push_back(seen);
      if (m_behaviour == Behaviour::Silent) return;
      if (m_behaviour == Behaviour::Stream) {
        stream(socket);
        return;
      }
      QByteArray reply = "HTTP/1.1 " + QByteArray::number(m_status) + " Answer\r\nContent-Type: " + m_contentType +
                         "\r\nContent-Length: " + QByteArray::number(m_replyBody.size()) + "\r\nConnection: close\r\n\r\n" +
                         m_replyBody;
      socket->write(reply);
      socket->disconnectFromHost();
    });
  }

  static constexpr qint64 Chunk = 1 << 20;
  void stream(QTcpSocket* socket) {
    socket->write("HTTP/1.1 " + QByteArray::number(m_status) + " Answer\r\nContent-Type: " + m_contentType +
                  "\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n");
    auto left = std::make_shared<qint64>(m_streamBytes);
    auto more = [this, socket, left] {
      while (*left > 0 && socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < Chunk) {
        const qint64 size = std::min(*left, Chunk);
        socket->write(QByteArray::number(size, 16) + "\r\n" + QByteArray(size, m_streamFill) + "\r\n");
        *left -= size;
        m_bytesStreamed += size;
      }
      if (*left == 0) {
        *left = -1;
        socket->write("0\r\n\r\n");
        socket->disconnectFromHost();
      }
    };
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, more);
    more();
  }

  QTcpServer m_server;
  Behaviour m_behaviour = Behaviour::Answer;
  int m_status = 200;
  QByteArray m_replyBody = "OK";
  QByteArray m_contentType = "text/plain";
  QList<HTTPRequestSeen> m_requests;
  qint64 m_streamBytes = 0, m_bytesStreamed = 0;
  char m_streamFill = 'x';
};

}  // namespace vg::test
