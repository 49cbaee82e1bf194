// In a real X server: what we copy to the general pasteboard is read by another
// process as text/plain and image/png. The other process is this suite again, run
// with VG_CLIPBOARD_READER set, printing what the clipboard offers.
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <gtest/gtest.h>

#include "Platform/UI/Pasteboard/Pasteboard.h"

namespace vg {
namespace {

TEST(ClipboardReader, PrintsTheClipboard) {
  if (qEnvironmentVariableIsEmpty("VG_CLIPBOARD_READER")) GTEST_SKIP() << "run by the copying test";
  const QMimeData* data = QApplication::clipboard()->mimeData();
  ASSERT_TRUE(data);
  const QImage image = QImage::fromData(data->data(QStringLiteral("image/png")), "PNG");
  printf("TEXT=%s\nPNG=%dx%d\n", qPrintable(data->text()), image.width(), image.height());
  fflush(stdout);
}

TEST(ClipboardAcrossProcesses, AnotherProgramReadsTextAndPNG) {
  Pasteboard& general = Pasteboard::generalPasteboard();
  general.clearContents();
  QImage red(6, 4, QImage::Format_ARGB32);
  red.fill(Qt::red);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  red.save(&buffer, "PNG");
  ASSERT_TRUE(general.setString(QStringLiteral("Caption text")));
  int fetched = 0;
  ASSERT_TRUE(general.declareTypes({PasteboardTypePNG}, [&](Pasteboard&, const QString&) {
    ++fetched;
    return png;
  }));

  QProcess reader;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("VG_CLIPBOARD_READER"), QStringLiteral("1"));
  reader.setProcessEnvironment(env);
  reader.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ClipboardReader.*")});
  // The reader asks us for the data over X: keep answering until it is done.
  QElapsedTimer clock;
  clock.start();
  while (reader.state() != QProcess::NotRunning && clock.elapsed() < 20000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    reader.waitForFinished(10);
  }
  const QString out = QString::fromUtf8(reader.readAllStandardOutput());
  EXPECT_TRUE(out.contains(QStringLiteral("TEXT=Caption text"))) << qPrintable(out);
  EXPECT_TRUE(out.contains(QStringLiteral("PNG=6x4"))) << qPrintable(out);
  EXPECT_GE(fetched, 1);  // the promised image was made when the other program asked
}

}  // namespace
}  // namespace vg
