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
  QNetworkReply* reply = manager.sendCustomRequest(networkRequest(request), request.method, request.body);
  connection->m_reply = reply;
  URLConnection* self = connection.get();
  auto* timer = new QTimer(reply);
  connection->m_timer = timer;
  timer->setSingleShot(true);
  QObject::connect(timer, &QTimer::timeout, reply, [self] {
    self->finish({}, 0, errorWithCode(URLErrorTimedOut, QStringLiteral("The request timed out."), self->m_url));
  });
  timer->start(int(std::max(0.0, request.timeoutSeconds) * 1000));
  QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [self, reply](qint64 received, qint64) {
    if (received > MaximumReplyBytes || reply->bytesAvailable() > MaximumReplyBytes)
      self->finish({}, 0, errorWithCode(URLErrorDataLengthExceedsMaximum, QStringLiteral("The reply was too large."), self->m_url));
  });
  QObject::connect(reply, &QNetworkReply::finished, reply, [self, reply] {
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError && status == 0) {
      self->finish({}, 0, errorWithCode(codeForReplyError(reply->error()), reply->errorString(), self->m_url));
      return;
    }
    // A server that answers with an error status still answered.
    self->finish(reply->read(MaximumReplyBytes), status, nullptr);
  });
  return connection;
}

void URLConnection::finish(const QByteArray& data, int status, Ref<Error> error) {
  if (!m_reply) return;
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
