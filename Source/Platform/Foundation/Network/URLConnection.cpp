#include "Platform/Foundation/Network/URLConnection.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace vg {

VG_DEFINE_CLASS(URLConnection)

namespace {

// A manager answers on the thread it lives in: the main thread's goes with the
// application object; other threads use one of their own for each request.
QNetworkAccessManager& mainThreadNetworkAccessManager() {
  static QPointer<QNetworkAccessManager> instance;
  if (!instance) instance = new QNetworkAccessManager(QCoreApplication::instance());
  return *instance;
}

QNetworkRequest networkRequest(const URLRequest& request) {
  QNetworkRequest r(request.url);
  for (const auto& [name, value] : request.headers) r.setRawHeader(name, value);
  // Redirects may not leave the service's own origin.
  r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
  return r;
}

int64_t codeForReplyError(QNetworkReply::NetworkError error) {
  switch (error) {
    case QNetworkReply::OperationCanceledError: return URLErrorCancelled;
    case QNetworkReply::TimeoutError: return URLErrorTimedOut;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::SslHandshakeFailedError: return URLErrorCannotConnectToHost;
    default: return URLErrorUnknown;
  }
}

}  // namespace

URLConnection::~URLConnection() { cancel(); }

bool URLConnection::isAllowedURL(const QUrl& url) {
  if (!url.isValid() || url.host().isEmpty()) return false;
  const QString scheme = url.scheme().toLower();
  if (scheme == u"https") return true;
  if (scheme != u"http") return false;
  if (url.host().compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0) return true;
  return QHostAddress(url.host()).isLoopback();
}

Ref<Error> URLConnection::errorWithCode(int64_t code, const QString& description, const QUrl& url) {
  return Error::create(URLErrorDomain, code,
                       makeDictionary({{LocalizedDescriptionKey, Value(description)},
                                       {URLErrorFailingURLStringKey, Value(url.toString())}}));
}

Ref<URLConnection> URLConnection::start(const URLRequest& request, Completion completion, Ref<Error>* error) {
  if (!QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread()) {
    // Off the main thread only the synchronous form, which brings its own manager.
    setError(error, errorWithCode(URLErrorUnknown, QStringLiteral("Requests off the main thread must wait for their answer."),
                                  request.url));
    return nullptr;
  }
  return startWithManager(mainThreadNetworkAccessManager(), request, std::move(completion), error);
}

Ref<URLConnection> URLConnection::startWithManager(QNetworkAccessManager& manager, const URLRequest& request,
                                                   Completion completion, Ref<Error>* error) {
  if (!isAllowedURL(request.url)) {
    setError(error, errorWithCode(URLErrorAppTransportSecurityRequiresSecureConnection,
                                  QStringLiteral("Only secure (https) addresses can be used: %1").arg(request.url.toString()),
                                  request.url));
    return nullptr;
  }
  auto connection = make<URLConnection>();
  connection->m_url = request.url;
  connection->m_completion = std::move(completion);
  // Without a body the request starts at once, so that the read-buffer size given below
  // reaches the network layer before the first byte of the reply.
  QNetworkReply* reply = request.body.isEmpty()
                             ? manager.sendCustomRequest(networkRequest(request), request.method)
                             : manager.sendCustomRequest(networkRequest(request), request.method, request.body);
  connection->m_reply = reply;
  URLConnection* self = connection.get();
  auto* timer = new QTimer(reply);
  connection->m_timer = timer;
  timer->setSingleShot(true);
  QObject::connect(timer, &QTimer::timeout, reply, [self] {
    self->finish({}, 0, errorWithCode(URLErrorTimedOut, QStringLiteral("The request timed out."), self->m_url));
  });
  timer->start(int(std::max(0.0, request.timeoutSeconds) * 1000));
  // The reply is read as it comes, through a small buffer, so that a reply of unknown
  // length (chunked) stops at the limit instead of filling the memory first.
  reply->setReadBufferSize(ReadBufferBytes);
  auto tooLarge = [self] {
    self->finish({}, 0, errorWithCode(URLErrorDataLengthExceedsMaximum, QStringLiteral("The reply was too large."), self->m_url));
  };
  QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, tooLarge] {
    if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > MaximumReplyBytes) {
      tooLarge();
      return;
    }
    // Said again now that the network layer has the reply: a size given before it
    // started does not reach the layer that reads the socket.
    reply->setReadBufferSize(ReadBufferBytes);
  });
  QObject::connect(reply, &QNetworkReply::readyRead, reply, [self, reply, tooLarge] {
    if (!self->appendReplyBytes(*reply)) tooLarge();
  });
  QObject::connect(reply, &QNetworkReply::finished, reply, [self, reply, tooLarge] {
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError && status == 0) {
      self->finish({}, 0, errorWithCode(codeForReplyError(reply->error()), reply->errorString(), self->m_url));
      return;
    }
    if (!self->appendReplyBytes(*reply)) {
      tooLarge();
      return;
    }
    // A server that answers with an error status still answered.
    self->finish(std::exchange(self->m_received, {}), status, nullptr);
  });
  return connection;
}

bool URLConnection::appendReplyBytes(QNetworkReply& reply) {
  while (reply.bytesAvailable() > 0) {
    // One byte past the limit is enough to know the reply is too large.
    const QByteArray chunk = reply.read(std::min<qint64>(reply.bytesAvailable(), MaximumReplyBytes + 1 - m_received.size()));
    if (chunk.isEmpty()) break;
    m_received += chunk;
    if (m_received.size() > MaximumReplyBytes) return false;
  }
  return true;
}

void URLConnection::finish(const QByteArray& data, int status, Ref<Error> error) {
  if (!m_reply) return;
  m_received.clear();
  Ref<URLConnection> hold(this);
  QNetworkReply* reply = m_reply;
  m_reply = nullptr;
  detach(reply);
  Completion completion = std::move(m_completion);
  m_completion = nullptr;
  if (completion) completion(data, status, error.get());
}

void URLConnection::cancel() {
  if (!m_reply) return;
  m_received.clear();
  QNetworkReply* reply = m_reply;
  m_reply = nullptr;
  m_completion = nullptr;
  detach(reply);
}

void URLConnection::detach(QNetworkReply* reply) {
  // Nothing may call back into this connection once it is done.
  if (m_timer) {
    m_timer->stop();
    QObject::disconnect(m_timer, nullptr, nullptr, nullptr);
  }
  QObject::disconnect(reply, nullptr, nullptr, nullptr);
  reply->abort();
  reply->deleteLater();
}

QByteArray URLConnection::sendSynchronousRequest(const URLRequest& request, int* status, Ref<Error>* error) {
  QNetworkAccessManager manager;
  QEventLoop loop;
  QByteArray result;
  int answered = 0;
  Ref<Error> failure;
  bool done = false;
  Ref<URLConnection> connection = startWithManager(manager, request, [&](const QByteArray& data, int code, Error* e) {
    result = data;
    answered = code;
    failure = Ref<Error>(e);
    done = true;
    loop.quit();
  }, &failure);
  if (connection && !done) loop.exec();
  if (status) *status = answered;
  setError(error, failure);
  return result;
}

}  // namespace vg
