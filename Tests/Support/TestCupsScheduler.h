// A CUPS scheduler of the test's own: cupsd started from a configuration in a temporary
// folder, listening on a socket there only, with two printers that keep what they get.
// "VignoraTest" is stopped, so each job waits in the spool with its document and its
// attributes; "Refusing" accepts no jobs. While it runs, this thread's CUPS client
// (and Qt's printer list) talks to it alone.
#pragma once
#include <cups/cups.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

namespace vg::test {

class TestCupsScheduler {
 public:
  static constexpr const char* Printer = "VignoraTest";
  static constexpr const char* RefusingPrinter = "Refusing";

  // The scheduler's program; empty when CUPS's scheduler is not installed.
  static QString cupsdPath() {
    return QStandardPaths::findExecutable(QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"),
                                                                    QStringLiteral("/usr/local/sbin")});
  }

  ~TestCupsScheduler() { stop(); }

  // Starts the scheduler and points the client at it; false with the reason.
  bool start(QString* error) {
    const QString root = m_folder.path();
    for (const char* sub : {"conf", "spool/tmp", "cache", "state", "log", "out"}) QDir().mkpath(root + u'/' + QLatin1String(sub));
    write("conf/cupsd.conf", QStringLiteral("LogLevel warn\nListen %1\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
                                            "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                            "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
                                 .arg(socketPath()));
    write("conf/cups-files.conf",
          QStringLiteral("ServerRoot %1/conf\nRequestRoot %1/spool\nTempDir %1/spool/tmp\nCacheDir %1/cache\n"
                         "StateDir %1/state\nAccessLog %1/log/access_log\nErrorLog %1/log/error_log\n"
                         "PageLog %1/log/page_log\nFileDevice Yes\n")
              .arg(root));
    write("conf/printers.conf",
          QStringLiteral("<Printer %2>\nInfo Test printer\nDeviceURI file://%1/out/printed\nState Stopped\n"
                         "Accepting Yes\nShared No\n</Printer>\n"
                         "<Printer %3>\nInfo Refusing printer\nDeviceURI file://%1/out/refused\nState Idle\n"
                         "Accepting No\nShared No\n</Printer>\n")
              .arg(root, QLatin1String(Printer), QLatin1String(RefusingPrinter)));
    m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
    m_cupsd.start(cupsdPath(), {QStringLiteral("-f"), QStringLiteral("-c"), root + QStringLiteral("/conf/cupsd.conf"),
                                QStringLiteral("-s"), root + QStringLiteral("/conf/cups-files.conf")});
    if (!m_cupsd.waitForStarted(10000)) return fail(error, QStringLiteral("cupsd did not start: ") + m_cupsd.errorString());
    m_savedServer = qgetenv("CUPS_SERVER");
    m_hadServer = qEnvironmentVariableIsSet("CUPS_SERVER");
    qputenv("CUPS_SERVER", socketPath().toUtf8());
    cupsSetServer(socketPath().toUtf8().constData());
    m_pointed = true;
    for (int waited = 0; waited < 20000; waited += 100) {
      if (m_cupsd.state() != QProcess::Running)
        return fail(error, QStringLiteral("cupsd stopped: ") + QString::fromUtf8(m_cupsd.readAll()) + log());
      if (QFile::exists(socketPath()))
        if (cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, Printer, nullptr)) {
          cupsFreeDests(1, dest);
          return true;
        }
      QThread::msleep(100);
    }
    return fail(error, QStringLiteral("cupsd did not answer: ") + log());
  }

  void stop() {
    if (m_pointed) {
      cupsSetServer(nullptr);
      if (m_hadServer) qputenv("CUPS_SERVER", m_savedServer);
      else qunsetenv("CUPS_SERVER");
      m_pointed = false;
    }
    if (m_cupsd.state() != QProcess::NotRunning) {
      m_cupsd.terminate();
      if (!m_cupsd.waitForFinished(10000)) m_cupsd.kill();
      m_cupsd.waitForFinished(5000);
    }
  }

  QString socketPath() const { return m_folder.path() + QStringLiteral("/cups.sock"); }
  // The document of a job as the scheduler keeps it.
  QString spooledDocument(int job) const {
    return m_folder.path() + QStringLiteral("/spool/d%1-001").arg(job, 5, 10, QLatin1Char('0'));
  }
  QString log() const {
    QFile file(m_folder.path() + QStringLiteral("/log/error_log"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

  // The job's attributes as the scheduler has them, each as text ("copies" → "2").
  QMap<QString, QString> jobAttributes(int job) const {
    QMap<QString, QString> attributes;
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, "ipp://localhost/printers/VignoraTest");
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "all");
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    for (ipp_attribute_t* a = response ? ippFirstAttribute(response) : nullptr; a; a = ippNextAttribute(response)) {
      if (!ippGetName(a)) continue;
      char text[1024];
      ippAttributeString(a, text, sizeof(text));
      attributes.insert(QString::fromUtf8(ippGetName(a)), QString::fromUtf8(text));
    }
    ippDelete(response);
    return attributes;
  }

 private:
  void write(const char* name, const QString& text) {
    QFile file(m_folder.path() + u'/' + QLatin1String(name));
    if (file.open(QIODevice::WriteOnly)) file.write(text.toUtf8());
  }
  static bool fail(QString* error, const QString& message) {
    if (error) *error = message;
    return false;
  }

  QTemporaryDir m_folder{QDir::tempPath() + QStringLiteral("/vgcups-XXXXXX")};
  QProcess m_cupsd;
  QByteArray m_savedServer;
  bool m_hadServer = false;
  bool m_pointed = false;
};

}  // namespace vg::test
