// A document window in a real X server with a window manager (openbox): the panes and
// the canvas follow every size the window is given, and keys typed through the X
// server reach the menus.
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include "Application/ApplicationStartup.h"
#include "Application/Window/ZKAAppDelegate.h"
#include "Dozoruzidov/ZVAppKit/ScrollViews/ZVScrollView.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/View/ZCKComicView.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Exporting/ZCKExportersWindowController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Templates/ZCKTemplateWindowController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/ZCKDocumentViewController.h"
#include <QFileDialog>
#include "Dozoruzidov/ZVDarevEro/Model/Comic/PageFormat.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Graphics/AffineTransform.h"
#include "Platform/UI/Containers/TabView.h"
#include "Support/AppInXServer.h"
#include "TestSupport.h"
// Last: Xlib's macros (None, Above, Below...) would break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace vg {
namespace {

using test::waitFor;
// What a loaded machine may take to map, resize or activate a window, or handle a key.
constexpr int Patience = 20000;

// A second connection to the X server, as the window manager's user or another program.
class XClient {
 public:
  XClient() : m_display(XOpenDisplay(nullptr)) {}
  ~XClient() {
    if (m_display) XCloseDisplay(m_display);
  }
  XClient(const XClient&) = delete;
  XClient& operator=(const XClient&) = delete;
  Display* display() const { return m_display; }

  // Whether a window manager runs and has announced itself on the root window. It holds
  // the screen's manager selection while it runs; the announcement may be one a manager
  // stopped before left behind.
  bool hasWindowManager() {
    if (XGetSelectionOwner(m_display, XInternAtom(m_display, "WM_S0", False)) == 0) return false;
    Atom check = XInternAtom(m_display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty(m_display, DefaultRootWindow(m_display), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &after, &data) == Success &&
                       count == 1;
    if (data) XFree(data);
    return found;
  }
  // Asks the window manager to maximise the window or to give it back its size, as a
  // pager or a double click on the title bar does.
  void setMaximized(unsigned long window, bool maximized) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(m_display, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = maximized ? 1 : 0;
    event.xclient.data.l[1] = long(XInternAtom(m_display, "_NET_WM_STATE_MAXIMIZED_VERT", False));
    event.xclient.data.l[2] = long(XInternAtom(m_display, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    event.xclient.data.l[3] = 1;
    XSendEvent(m_display, DefaultRootWindow(m_display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(m_display);
  }
  // Whether keys typed now reach the widget's window: the program takes it for its active
  // window, and the server's keyboard focus is on it (a window that goes away hands the
  // focus on through the window manager, later than the program picks the next one).
  bool keysReach(QWidget* widget) {
    if (!widget || !widget->isActiveWindow()) return false;
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(m_display, &focus, &revert);
    return focus == ::Window(widget->window()->winId());
  }
  // A resize request from outside the program, which the window manager carries out.
  void resize(unsigned long window, int width, int height) {
    XResizeWindow(m_display, window, unsigned(width), unsigned(height));
    XFlush(m_display);
  }
  // Presses and releases the key with the modifiers held, through the XTest extension.
  void typeKey(KeySym key, const std::vector<KeySym>& modifiers) {
    for (KeySym m : modifiers) XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, m), True, 0);
    XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, key), True, 0);
    XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, key), False, 0);
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it)
      XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, *it), False, 0);
    XFlush(m_display);
  }

 private:
  Display* m_display;
};

class DocumentWindowInXServer : public test::AppInXServer {
 protected:
  static void SetUpTestSuite() {
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (openbox.isEmpty()) return;
    s_windowManager = new QProcess;
    s_windowManager->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    s_windowManager->start(openbox, {QStringLiteral("--sm-disable")});
    XClient x;
    if (!s_windowManager->waitForStarted() || !waitFor([&] { return x.hasWindowManager(); }, 10000)) stopWindowManager();
    else if (!managerMapsWindows()) std::fprintf(stderr, "openbox maps no window\n");
  }
  // Whether the manager has come to map the windows it is asked to. Started after this
  // program has shown and closed windows, it may let the first one it is asked to map go
  // unmapped: a window of no account is asked again until one shows.
  static bool managerMapsWindows() {
    QWidget probe;
    probe.resize(64, 64);
    for (int attempt = 0; attempt < 5; ++attempt) {
      probe.show();
      if (QTest::qWaitForWindowExposed(probe.windowHandle(), 4000)) return true;
      probe.hide();
    }
    return false;
  }
  static void TearDownTestSuite() { stopWindowManager(); }
  static void stopWindowManager() {
    if (!s_windowManager) return;
    s_windowManager->terminate();
    if (!s_windowManager->waitForFinished(5000)) s_windowManager->kill();
    s_windowManager->waitForFinished();
    delete s_windowManager;
    s_windowManager = nullptr;
  }

  void SetUp() override { startProgram(); }

  ZKAWindowController* openWindow() {
    ZKAWindowController* c = m_delegate->newDocument();
    if (!c) return nullptr;
    QWidget* widget = c->window()->widget();
    if (!QTest::qWaitForWindowExposed(widget->windowHandle(), Patience)) return nullptr;
    widget->activateWindow();
    // The new comic's page fits the canvas a tenth of a second after the window shows.
    if (!RunLoop::runUntil([] { return RunLoop::pendingDelayedPerformCount() == 0; }, Patience)) return nullptr;
    return c;
  }

  // The window as the X server shows it, saved for a look when VG_UI_GRAB_DIR is set.
  QImage grab(ZKAWindowController* c, const QString& name) {
    c->comicViewController()->comicView()->displayIfNeeded();
    QImage image = c->window()->widget()->grab().toImage();
    if (!qEnvironmentVariableIsEmpty("VG_UI_GRAB_DIR"))
      image.save(qEnvironmentVariable("VG_UI_GRAB_DIR") + QLatin1Char('/') + name);
    return image;
  }

  // The page, the rulers and the panes fill the window: the middle of the page is white
  // paper, the canvas's scroll view and its rulers span the window's width less the
  // inspector, and the content reaches the window's bottom.
  void expectContentFills(ZKAWindowController* c, const QString& name) {
    SCOPED_TRACE(name.toStdString());
    QWidget* top = c->window()->widget();
    QTest::qWait(100);
    const QImage shot = grab(c, name);
    ASSERT_EQ(shot.size(), top->size());
    ZCKComicViewController* canvas = c->comicViewController();
    ZVScrollView* scroll = canvas->scrollView();
    QWidget* scrollWidget = scroll->widget();
    ASSERT_TRUE(scrollWidget && scrollWidget->isVisible());
    const QRect scrollArea(scrollWidget->mapTo(top, QPoint(0, 0)), scrollWidget->size());
    // The canvas keeps to the window and reaches its bottom, less a status or border strip.
    EXPECT_GE(scrollArea.bottom(), top->height() - 40) << scrollArea.bottom() << " of " << top->height();
    EXPECT_LE(scrollArea.right(), top->width());
    // The element well and the inspector keep their widths; the canvas takes the rest.
    EXPECT_GE(scrollArea.width(), top->width() - 500);
    // The inspector shows beside it.
    EXPECT_TRUE(c->documentViewController()->inspectorIsVisible());
    // White paper in the middle of the visible canvas.
    const QPoint middle = scrollArea.center();
    int white = 0;
    for (int dx = -40; dx <= 40; dx += 20)
      for (int dy = -40; dy <= 40; dy += 20)
        if (shot.pixelColor(middle + QPoint(dx, dy)) == QColor(Qt::white)) ++white;
    EXPECT_GE(white, 20) << "no page at " << middle.x() << "," << middle.y();
    // The horizontal ruler along the top of the canvas is not the canvas's grey.
    ASSERT_TRUE(scroll->horizontalRulerView());
    const QColor ruler = shot.pixelColor(scrollArea.left() + scrollArea.width() / 2, scrollArea.top() + 5);
    EXPECT_GT(ruler.lightness(), 180) << "no ruler: " << ruler.name().toStdString();
  }

  static QProcess* s_windowManager;
};

QProcess* DocumentWindowInXServer::s_windowManager = nullptr;

TEST_F(DocumentWindowInXServer, PanesAndCanvasFollowMaximiseRestoreAndResize) {
  if (!s_windowManager) GTEST_SKIP() << "openbox is not installed (scripts/install-deps.sh installs it)";
  ZKAWindowController* c = openWindow();
  ASSERT_TRUE(c);
  QWidget* top = c->window()->widget();
  const QSize first = top->size();
  // A first window opens near the screen's top left.
  EXPECT_LT(top->geometry().top(), 250) << top->geometry().top();
  EXPECT_LT(top->geometry().left(), 250) << top->geometry().left();
  expectContentFills(c, QStringLiteral("wm-0-opened.png"));

  QWidget* inspector = c->documentViewController()->inspectorTabView()->widget();
  ASSERT_TRUE(inspector);
  const int inspectorWidth = inspector->width();
  const int canvasWidth = c->comicViewController()->scrollView()->widget()->width();

  XClient x;
  x.setMaximized(top->winId(), true);
  ASSERT_TRUE(waitFor([&] { return top->width() > first.width() + 200; }, Patience)) << top->width();
  expectContentFills(c, QStringLiteral("wm-1-maximised.png"));
  // The canvas takes the window's new width; the inspector stays as wide as it was.
  EXPECT_EQ(inspector->width(), inspectorWidth);
  EXPECT_EQ(c->comicViewController()->scrollView()->widget()->width(), canvasWidth + top->width() - first.width());

  x.setMaximized(top->winId(), false);
  ASSERT_TRUE(waitFor([&] { return top->size() == first; }, Patience)) << top->width() << "x" << top->height();
  expectContentFills(c, QStringLiteral("wm-2-restored.png"));

  x.resize(top->winId(), 1300, 900);
  ASSERT_TRUE(waitFor([&] { return top->size() == QSize(1300, 900); }, Patience)) << top->width() << "x" << top->height();
  expectContentFills(c, QStringLiteral("wm-3-resized.png"));

  // The program's own resize, smaller than it started.
  c->window()->setContentSize({900, 700});
  ASSERT_TRUE(waitFor([&] { return top->size() == QSize(900, 700); }, Patience)) << top->width() << "x" << top->height();
  expectContentFills(c, QStringLiteral("wm-4-programmatic.png"));
}

TEST_F(DocumentWindowInXServer, ControlShiftZTypedThroughTheXServerRedoes) {
  ZKAWindowController* c = openWindow();
  ASSERT_TRUE(c);
  XClient x;
  int event = 0, error = 0, major = 0, minor = 0;
  ASSERT_TRUE(x.display() && XTestQueryExtension(x.display(), &event, &error, &major, &minor));
  Comic* comic = c->zkaDocument()->comic();
  ASSERT_TRUE(comic);
  c->performAction(QStringLiteral("addNewPage:"), nullptr);
  ASSERT_EQ(comic->pages().size(), 2u);
  QWidget* top = c->window()->widget();
  ASSERT_TRUE(waitFor([&] { return x.keysReach(top); }, Patience));

  x.typeKey(XK_z, {XK_Control_L});
  ASSERT_TRUE(waitFor([&] { return comic->pages().size() == 1u; }, Patience)) << "Ctrl+Z did not undo";
  x.typeKey(XK_z, {XK_Control_L, XK_Shift_L});
  EXPECT_TRUE(waitFor([&] { return comic->pages().size() == 2u; }, Patience)) << "Ctrl+Shift+Z did not redo";
}

TEST_F(DocumentWindowInXServer, ReturnTypedOnTheSaveSheetPressesItsDefaultButton) {
  ZKAWindowController* c = openWindow();
  ASSERT_TRUE(c);
  c->documentViewController()->insertCaptionFromPastedText(QStringLiteral("Keep me"));
  QTest::qWait(50);
  const QString path = m_folder.file(QStringLiteral("Kept.vignora"));
  c->setSavePathChooser([path] { return path; });
  XClient x;
  // Escape cancels.
  c->window()->performClose();
  ASSERT_TRUE(c->saveSheet());
  QWidget* sheet = c->saveSheet()->window()->widget();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet->windowHandle(), Patience));
  ASSERT_TRUE(waitFor([&] { return x.keysReach(sheet); }, Patience)) << "the sheet did not take the keyboard";
  x.typeKey(XK_Escape, {});
  ASSERT_TRUE(waitFor([&] { return !c->saveSheet(); }, Patience)) << "Escape did not end the sheet";
  EXPECT_FALSE(c->window()->isClosed());
  // Return saves, the default.
  c->window()->performClose();
  ASSERT_TRUE(c->saveSheet());
  sheet = c->saveSheet()->window()->widget();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet->windowHandle(), Patience));
  ASSERT_TRUE(waitFor([&] { return x.keysReach(sheet); }, Patience));
  x.typeKey(XK_Return, {});
  ASSERT_TRUE(waitFor([&] { return c->window()->isClosed(); }, Patience)) << "Return did not save and close";
  auto reread = make<ZKADocument>();
  ASSERT_TRUE(reread->readFromPath(path, ZCKArchiveUTIType));
  EXPECT_EQ(reread->comic()->pages().front()->elements().size(), 1u);
  reread->close();
}

TEST_F(DocumentWindowInXServer, ReturnTypedInTheTemplateChooserCreatesTheSelectedTemplate) {
  if (!s_windowManager) GTEST_SKIP() << "openbox is not installed (scripts/install-deps.sh installs it)";
  ZCKTemplateWindowController* chooser = ZCKTemplateWindowController::sharedWindowController();
  chooser->showChooser();
  QWidget* window = chooser->window()->widget();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window->windowHandle(), Patience));
  XClient x;
  ASSERT_TRUE(waitFor([&] { return x.keysReach(window); }, Patience)) << "the chooser did not take the keyboard";
  const size_t windows = m_delegate->windowControllers().size();
  x.typeKey(XK_Return, {});
  ASSERT_TRUE(waitFor([&] { return m_delegate->windowControllers().size() == windows + 1; }, Patience))
      << "Return did not create a document";
  EXPECT_FALSE(window->isVisible());
}

TEST_F(DocumentWindowInXServer, TheExportKeyOpensTheSheetAndReturnExportsThroughTheSavePanel) {
  ZCKDocumentViewController::resetExporterMenuForTesting();
  ZCKExporterViewController::resetSavePanelFolderForTesting();
  const QString folder = m_folder.file(QStringLiteral("exports"));
  ASSERT_TRUE(QDir().mkpath(folder));
  UserDefaults::standardUserDefaults().setObjectForKey(Value(folder), QStringLiteral("ExporterDirectory"));
  ZKAWindowController* c = openWindow();
  ASSERT_TRUE(c);
  XClient x;
  QWidget* top = c->window()->widget();
  ASSERT_TRUE(waitFor([&] { return x.keysReach(top); }, Patience));
  auto sheet = [&] { return dynamic_cast<ZCKExportersWindowController*>(c->documentViewController()->exportersController()); };
  auto sheetTakesKeys = [&] {
    return sheet() && QTest::qWaitForWindowExposed(sheet()->window()->widget()->windowHandle(), Patience) &&
           waitFor([&] { return x.keysReach(sheet()->window()->widget()); }, Patience);
  };
  // Control-Alt-Shift-S, the image exporter's key, opens the sheet on it; Escape cancels.
  x.typeKey(XK_s, {XK_Control_L, XK_Alt_L, XK_Shift_L});
  ASSERT_TRUE(waitFor([&] { return sheet() != nullptr; }, Patience)) << "no export sheet";
  EXPECT_EQ(sheet()->exportersSegmentedControl()->selectedSegment(), 1);
  ASSERT_TRUE(sheetTakesKeys());
  x.typeKey(XK_Escape, {});
  ASSERT_TRUE(waitFor([&] { return !sheet(); }, Patience)) << "Escape did not end the sheet";

  // Return presses Next; Return in the save panel exports one page as a JPEG there.
  ASSERT_TRUE(waitFor([&] { return x.keysReach(top); }, Patience));
  x.typeKey(XK_s, {XK_Control_L, XK_Alt_L, XK_Shift_L});
  ASSERT_TRUE(waitFor([&] { return sheet() != nullptr; }, Patience));
  Ref<ZCKExporterViewController> exporter(sheet()->currentExporter());
  ASSERT_TRUE(sheetTakesKeys());
  x.typeKey(XK_Return, {});
  ASSERT_TRUE(waitFor([&] { return exporter->savePanel() && x.keysReach(exporter->savePanel()->dialog()); }, Patience))
      << "no save panel";
  x.typeKey(XK_Return, {});
  const QString written = folder + QLatin1Char('/') + QFileInfo(c->zkaDocument()->displayName()).completeBaseName() +
                          QStringLiteral(".jpg");
  ASSERT_TRUE(waitFor([&] { return !exporter->savePanel() && !exporter->isExporting() && QFileInfo::exists(written); }, 30000))
      << written.toStdString();
  EXPECT_FALSE(QImage(written).isNull());
}

}  // namespace
}  // namespace vg
