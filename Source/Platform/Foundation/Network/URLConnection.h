// Requests to web services: one HTTP request at a time per connection, answered on the
// thread that started it. Only HTTPS leaves the machine; plain HTTP is allowed to the
// loopback address alone (local test servers). Replies larger than a few megabytes and
// requests that take longer than their time-out fail with a clear error.
#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QUrl>
#include <functional>

#include "Platform/Foundation/Error.h"

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace vg {

inline const QString URLErrorDomain = QStringLiteral("NSURLErrorDomain");
// The platform's codes for the failures told here.
enum URLErrorCode : int64_t {
  URLErrorUnknown = -1,
  URLErrorCancelled = -999,
  URLErrorBadURL = -1000,
  URLErrorTimedOut = -1001,
  URLErrorCannotConnectToHost = -1004,
  URLErrorDataLengthExceedsMaximum = -1103,
  URLErrorAppTransportSecurityRequiresSecureConnection = -1022,
};

struct URLRequest {
  QUrl url;
  QByteArray method = "GET";
  QList<QPair<QByteArray, QByteArray>> headers;
  QByteArray body;
  double timeoutSeconds = 60;
};

class URLConnection : public Object {
  VG_OBJECT(URLConnection, Object)

 public:
  // The reply's bytes and HTTP status, or the error; called once, on the starting thread.
  using Completion = std::function<void(const QByteArray& data, int status, Error* error)>;
  static constexpr qint64 MaximumReplyBytes = 4 * 1024 * 1024;
  // How much of a reply the network layer holds before it is read.
  static constexpr qint64 ReadBufferBytes = 256 * 1024;

  URLConnection() = default;
  ~URLConnection() override;
  // Starts the request (main thread); none, with the error, when its address may not be used.
  static Ref<URLConnection> start(const URLRequest& request, Completion completion, Ref<Error>* error = nullptr);
  // Runs the request to its end on the calling thread, any thread; the reply's bytes.
  static QByteArray sendSynchronousRequest(const URLRequest& request, int* status, Ref<Error>* error);
  // HTTPS anywhere; HTTP only to the loopback address.
  static bool isAllowedURL(const QUrl& url);
  // The error for a failure, with the failing address under "NSErrorFailingURLStringKey".
  static Ref<Error> errorWithCode(int64_t code, const QString& description, const QUrl& url);

  // Stops the request; the completion is not called.
  void cancel();
  bool isRunning() const { return m_reply != nullptr; }
  const QUrl& url() const { return m_url; }

 private:
  static Ref<URLConnection> startWithManager(QNetworkAccessManager& manager, const URLRequest& request,
                                             Completion completion, Ref<Error>* error);
  // Moves what has arrived into the reply's bytes; false once they pass the limit.
  bool appendReplyBytes(QNetworkReply& reply);
  void finish(const QByteArray& data, int status, Ref<Error> error);
  void detach(QNetworkReply* reply);
  QNetworkReply* m_reply = nullptr;
  QPointer<QTimer> m_timer;
  Completion m_completion;
  QUrl m_url;
  QByteArray m_received;
};

inline const QString URLErrorFailingURLStringKey = QStringLiteral("NSErrorFailingURLStringKey");

}  // namespace vg
