// Starting the interface with no display: one clear line, never Qt's abort; the
// windows' icon comes after the first window is drawn.
#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QIcon>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "Platform/UI/Application/Application.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {
namespace {

TEST(Startup, NoDisplayFailsWithOneLineNamingTheDisplayAndXvfbRun) {
  struct Case {
    const char* display;
    const char* expect;
  };
  for (const Case& c : {Case{"", "DISPLAY is not set"}, Case{":7491", "cannot open display \":7491\""}}) {
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    if (*c.display) env.insert(QStringLiteral("DISPLAY"), QString::fromUtf8(c.display));
    else env.remove(QStringLiteral("DISPLAY"));
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(VG_UI_START_PROBE), {});
    ASSERT_TRUE(probe.waitForFinished(20000));
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);  // no abort
    EXPECT_EQ(probe.exitCode(), 2);
    const QString err = QString::fromLocal8Bit(probe.readAllStandardError()).trimmed();
    EXPECT_EQ(err.count(u'\n'), 0) << err.toStdString();
    EXPECT_TRUE(err.contains(QString::fromUtf8(c.expect))) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("xvfb-run -a UIStartProbe"))) << err.toStdString();
  }
  // Offscreen needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  EXPECT_TRUE(Application::displayProblem().isEmpty());
}

TEST(Startup, TheTestsSeeOnlyTheShippedFonts) {
  const QStringList families = QFontDatabase::families();
  ASSERT_FALSE(families.isEmpty());
  const QStringList generic = {QStringLiteral("Monospace"), QStringLiteral("Sans Serif"), QStringLiteral("Serif")};
  for (const QString& family : families) {
    if (generic.contains(family)) continue;  // Qt's names for the default faces
    const bool shipped = family.startsWith(QLatin1String("Comic Neue")) || family == QLatin1String("Humor Sans") ||
                         family.startsWith(QLatin1String("Courier Prime")) || family.startsWith(QLatin1String("DejaVu"));
    EXPECT_TRUE(shipped) << family.toStdString();
  }
  EXPECT_TRUE(families.contains(QStringLiteral("Comic Neue")));
}

// Loading the icon (a theme lookup, every size decoded) waits for the first window to be
// exposed; then the windows get the theme's icon or, as here, the folder's PNGs.
TEST(Startup, TheWindowIconComesOnceTheFirstWindowIsExposed) {
  QTemporaryDir hicolor;
  const QString name = QStringLiteral("vg-startup-test-icon");
  for (int side : {16, 32}) {
    const QString folder = hicolor.filePath(QStringLiteral("%1x%1/apps").arg(side));
    ASSERT_TRUE(QDir().mkpath(folder));
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
  }
  QApplication::setWindowIcon(QIcon());
  Application::setDesktopEntry(name, hicolor.path());
  EXPECT_EQ(QGuiApplication::desktopFileName(), name);
  QCoreApplication::processEvents();
  EXPECT_TRUE(QApplication::windowIcon().isNull());  // no window drawn yet
  Ref<Window> window = Window::create(makeRect(100, 100, 200, 150), WindowStyleTitled);
  window->makeKeyAndOrderFront();
  EXPECT_TRUE(QTest::qWaitFor([] { return !QApplication::windowIcon().isNull(); }, 10000));
  QList<QSize> sizes = QApplication::windowIcon().availableSizes();
  std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
  EXPECT_EQ(sizes, (QList<QSize>{QSize(16, 16), QSize(32, 32)}));
  window->close();
  QApplication::setWindowIcon(QIcon());
  QGuiApplication::setDesktopFileName(QString());
}

}  // namespace
}  // namespace vg
