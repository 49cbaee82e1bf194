// The mailing-list window and the new-version notice against services on the loopback
// address: which addresses Join accepts, the request it sends, the notice fetched off the
// main thread and dismissed for good, and the background check that shows either.
#include <QUrlQuery>
#include <QWidget>
#include <gtest/gtest.h>
#include <atomic>
#include <thread>

#include "Dozoruzidov/ZVAppKit/Application/ZVAppDelegate.h"
#include "Dozoruzidov/ZVAppKit/MailingList/ZVMailingListController.h"
#include "Dozoruzidov/ZVAppKit/MailingList/ZVNewVersionController.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/UI/Application/Workspace.h"
#include "Support/ImageFixtures.h"
#include "Support/LocalHTTPServer.h"
#include "Dozoruzidov/ZVAppKit/Services/ServicesTestSupport.h"

namespace vg {
namespace {

// The program's answers: its name and its list.
class ListSource : public Object, public ZVMailingListControllerDataSource {
 public:
  // The first test looks for this name in the welcome text of the window.
  QString appNameForMailingListController(ZVMailingListController&) override { return QStringLiteral("Vignora"); }
  // Becomes the "list=xgmac" part of the request that Join sends.
  std::optional<QString> listNameForMailingListController(ZVMailingListController&) override { return QStringLiteral("xgmac"); }
};

// Both controllers are shared instances that outlive a single test, so a window one test opened
// would still be on the screen in the next. TearDown therefore hides both, and each test sets its
// own data source through shownController.
class ZVMailingListTest : public test::ServicesFixture {
 protected:
  void TearDown() override {
    // Only a window that was loaded has anything to hide; a test may have used one controller and
    // never touched the other.
    for (WindowController* c : std::initializer_list<WindowController*>{&ZVMailingListController::sharedMailingListController(),
                                                                         &ZVNewVersionController::sharedNewVersionController()})
      if (c->isWindowLoaded()) c->window()->orderOut();
    ServicesFixture::TearDown();
  }
  // The data source is set before the window is shown, so it is already in place for whatever the
  // window asks while it opens. Each caller keeps the source in a local Ref for the length of its
  // test, because only a plain pointer is passed here.
  ZVMailingListController& shownController(Object* source) {
    ZVMailingListController& controller = ZVMailingListController::sharedMailingListController();
    controller.setDataSource(source);
    controller.showWindow();
    return controller;
  }
};

TEST_F(ZVMailingListTest, JoinIsEnabledOnlyForAPlausibleAddress) {
  auto source = make<ListSource>();
  ZVMailingListController& controller = shownController(source.get());
  struct Case {
    const char* typed;
    bool enabled;
  };
  for (const Case& c : {Case{"a@b.c", false}, Case{"ab@cd.ef", true}, Case{"ab@.cdef", false}, Case{"abcd@ef.g", false},
                        Case{"@abc.def", false}, Case{"ann@example.com", true}, Case{"", false}}) {
    // One controller takes all the cases in turn, so the button has to follow each edit both ways:
    // the empty text comes right after an accepted address and must switch the button off again.
    controller.emailField()->userTyped(QString::fromUtf8(c.typed));
    EXPECT_EQ(controller.joinButton()->isEnabled(), c.enabled) << c.typed;
  }
  // The welcome text must carry the name from ListSource. The description is only checked for its
  // placeholder being gone, not for what took its place.
  EXPECT_TRUE(controller.welcomeField()->stringValue().contains(QStringLiteral("Vignora")));
  EXPECT_FALSE(controller.descriptionField()->stringValue().contains(QStringLiteral("<APPNAME>")));
}

TEST_F(ZVMailingListTest, JoiningSendsTheListAndTheAddressAndClearsTheAutomaticWindow) {
  test::LocalHTTPServer server;
  UserDefaults& defaults = UserDefaults::standardUserDefaults();
  // Only the server's root address is stored. The path and query seen in the request further down
  // are added by the controller.
  defaults.setObjectForKey(Value(server.url().toString()), ZVMailingListServiceURLKey);
  // Starts as true so that the false read after the click can only be the work of Join.
  defaults.setObjectForKey(Value(true), ZVShowMailingListDialogPreference);
  EXPECT_TRUE(ZVMailingListController::shouldDisplayAutomatically());
  auto source = make<ListSource>();
  ZVMailingListController& controller = shownController(source.get());
  // The space and the "+" are there to show how the query is encoded. The button accepts an
  // address with a space in it.
  controller.emailField()->userTyped(QStringLiteral("ann b+c@example.com"));
  ASSERT_TRUE(controller.joinButton()->isEnabled());
  controller.joinButton()->performClick();
  // Everything from here to the wait is checked before the loop turns, so it is what the click
  // itself leaves behind: an emptied field, which disables the button again, the "Adding" line,
  // and the preference cleared before any answer is known.
  EXPECT_EQ(controller.emailField()->displayedText(), QString());
  EXPECT_FALSE(controller.joinButton()->isEnabled());
  EXPECT_EQ(controller.emailConfirmField()->stringValue(), QStringLiteral("Adding ann b+c@example.com..."));
  EXPECT_FALSE(defaults.boolForKey(ZVShowMailingListDialogPreference));
  EXPECT_FALSE(ZVMailingListController::shouldDisplayAutomatically());
  ASSERT_TRUE(RunLoop::runUntil([&] { return !controller.isRequestRunning(); }, 15000));
  // Must stop the test when it fails, since front() on an empty list is undefined.
  ASSERT_EQ(server.requests().size(), 1);
  EXPECT_EQ(server.requests().front().method, "GET");
  // Spaces encoded; "+" as the query allows it.
  EXPECT_EQ(server.requests().front().target, "/services/mailinglists/add?list=xgmac&email=ann%20b+c@example.com");
  EXPECT_EQ(controller.emailConfirmField()->stringValue(), QStringLiteral("Added ann b+c@example.com successfully"));
}

TEST_F(ZVMailingListTest, AFailedOrImpossibleSignUpIsToldAndStillClearsTheAutomaticWindow) {
  auto source = make<ListSource>();
  UserDefaults& defaults = UserDefaults::standardUserDefaults();
  // No service: said at once.
  ZVMailingListController& controller = shownController(source.get());
  // The service address has not been stored yet at this point. The alert is looked for right after
  // the click, with no turn of the loop in between.
  controller.emailField()->userTyped(QStringLiteral("ann@example.com"));
  controller.joinButton()->performClick();
  ASSERT_TRUE(controller.lastAlert());
  EXPECT_EQ(controller.lastAlert()->messageText(), QStringLiteral("Subscription failed"));
  // A service that hangs up: the alert names the address, the status line stays.
  test::LocalHTTPServer server;
  // Set before the address is stored and Join is clicked, so the only request this server gets is
  // the one it hangs up on.
  server.setBehaviour(test::LocalHTTPServer::Behaviour::Close);
  defaults.setObjectForKey(Value(server.url().toString()), ZVMailingListServiceURLKey);
  // Set to true again just before the second click, so the false checked below belongs to that
  // click and not to the one before.
  defaults.setObjectForKey(Value(true), ZVShowMailingListDialogPreference);
  // The reference keeps the first alert alive. Were it freed, a new alert could be given the same
  // address and the pointer comparison in the wait would miss it.
  Ref<Alert> before(controller.lastAlert());
  controller.emailField()->userTyped(QStringLiteral("bob@example.com"));
  controller.joinButton()->performClick();
  // Read before the loop turns: the preference is cleared when the request starts, without waiting
  // to learn that it fails.
  EXPECT_FALSE(defaults.boolForKey(ZVShowMailingListDialogPreference));
  ASSERT_TRUE(RunLoop::runUntil([&] { return controller.lastAlert() != before.get(); }, 15000));
  EXPECT_TRUE(controller.lastAlert()->informativeText().contains(QStringLiteral("/services/mailinglists/add?list=xgmac")));
  EXPECT_EQ(controller.emailConfirmField()->stringValue(), QStringLiteral("Adding bob@example.com..."));
}

// Builds a complete notice as an XML property list in which only the identifier varies. The
// identifier also decides where a dismissal is stored: "NewVersion5" gives the default
// "ZVNewVersionDismissed.NewVersion5".
QByteArray noticeList(const QString& identifier) {
  return PropertyListSerialization::dataWithPropertyList(
      Value(makeDictionary({{QStringLiteral("NewVersionID"), Value(identifier)},
                            {QStringLiteral("Title"), Value(QStringLiteral("Vignora 5 is here"))},
                            {QStringLiteral("Summary"), Value(QStringLiteral("A new version is ready."))},
                            {QStringLiteral("Body"), Value(QStringLiteral("With pages that turn."))},
                            {QStringLiteral("DontTell"), Value(QStringLiteral("Don't tell me again"))},
                            {QStringLiteral("LearnMoreURL"), Value(QStringLiteral("https://example.org/5"))}})),
      PropertyListFormat::XML);
}

TEST_F(ZVMailingListTest, TheNoticeIsFetchedOffTheMainThreadShownAndDismissedForGood) {
  test::LocalHTTPServer server;
  server.setReply(200, noticeList(QStringLiteral("NewVersion5")), "application/xml");
  // The fetch waits for its answer: on a thread of its own, as the background check does it.
  bool should = false;
  // This and the flag above it are plain variables written by the fetch thread. The test reads
  // them only after join(), which orders those writes before the reads; the loop condition looks
  // at the atomic alone.
  DictionaryPtr info;
  std::atomic<bool> fetched = false;
  std::thread fetch([&] {
    // Each of the two calls fetches the list for itself, which is why the server is expected to
    // have seen two requests.
    should = ZVNewVersionController::shouldShowNewVersionInfoAtURL(server.url(QStringLiteral("/notice.plist")));
    info = ZVNewVersionController::newVersionInfoAtURL(server.url(QStringLiteral("/notice.plist")));
    // Set last, so that seeing it true means both answers have been stored.
    fetched = true;
  });
  // The server answers on this thread's loop: keep it turning until the fetch has its answers.
  const bool done = RunLoop::runUntil([&] { return fetched.load(); }, 15000);
  // Joined before any ASSERT, because a failing ASSERT returns from the test and destroying a
  // thread that is still joinable ends the program.
  fetch.join();
  ASSERT_TRUE(done);
  EXPECT_EQ(server.requests().size(), 2);
  ASSERT_TRUE(should);
  ASSERT_TRUE(info);
  // The test waits for the window instead of expecting it at once, so it holds whether the window
  // opens during this call or on a later turn of the loop.
  ZVNewVersionController::_showNewVersionControllerOnMainThread(info);
  ZVNewVersionController& notice = ZVNewVersionController::sharedNewVersionController();
  ASSERT_TRUE(RunLoop::runUntil([&] { return notice.isWindowLoaded() && notice.window()->isVisible(); }, 5000));
  EXPECT_EQ(notice.window()->title(), QStringLiteral("Vignora 5 is here"));
  EXPECT_EQ(notice.summaryField()->stringValue(), QStringLiteral("A new version is ready."));
  EXPECT_EQ(notice.dontTellCheckbox()->title(), QStringLiteral("Don't tell me again"));
  // Ticking the box stores the dismissal at once; the notice is not shown again.
  notice.dontTellCheckbox()->performClick();
  EXPECT_TRUE(UserDefaults::standardUserDefaults().boolForKey(QStringLiteral("ZVNewVersionDismissed.NewVersion5")));
  // The same dictionary gave true when it was fetched; the stored dismissal is the only thing that
  // makes the answer false now.
  EXPECT_FALSE(ZVNewVersionController::shouldShowNewVersionInfo(info));
  // A notice cannot name another default: "PlaySoundsPreference" is left alone.
  server.setReply(200, noticeList(QStringLiteral("PlaySoundsPreference")), "application/xml");
  // The dictionary is passed straight in, so nothing is fetched here. Its identifier is the bare
  // name of another default, and ticking the box must not create a value under that name.
  notice._showNewVersionInfo(PropertyListSerialization::propertyListWithData(noticeList(QStringLiteral("PlaySoundsPreference"))).dictionary());
  notice.dontTellCheckbox()->performClick();
  EXPECT_TRUE(UserDefaults::standardUserDefaults().objectForKey(QStringLiteral("PlaySoundsPreference")).isNil());
  // Learn More hands the address to the desktop and closes the window.
  QList<QUrl> opened;
  Workspace::setOpenHandler([&](const QUrl& url) {
    opened << url;
    return true;
  });
  test::buttonTitled(notice.window()->contentView(), QStringLiteral("Learn More"))->performClick();
  // The handler captures a local list by reference, so it has to be removed before that list goes
  // out of scope.
  Workspace::setOpenHandler(nullptr);
  // Comparing whole lists also proves that the address was opened exactly once.
  EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://example.org/5"))});
  EXPECT_FALSE(notice.window()->isVisible());
}

// Differs from noticeList in taking its texts from the caller and naming an icon to fetch. It
// carries neither a "DontTell" title nor a "LearnMoreURL".
QByteArray noticeWith(const QString& summary, const QString& body, const QString& iconURL) {
  return PropertyListSerialization::dataWithPropertyList(
      Value(makeDictionary({{QStringLiteral("NewVersionID"), Value(QStringLiteral("NewVersion7"))},
                            {QStringLiteral("Title"), Value(QStringLiteral("Vignora 7"))},
                            {QStringLiteral("Summary"), Value(summary)},
                            {QStringLiteral("Body"), Value(body)},
                            {QStringLiteral("IconURL"), Value(iconURL)}})),
      PropertyListFormat::XML);
}

TEST_F(ZVMailingListTest, TheNoticeShowsItsTextAsWrittenAndOnlyAnIconOfModestSize) {
  // Markup from the server is shown as its characters: no link, no picture it names.
  const QString red = m_folder.file(QStringLiteral("red.png"));
  // The picture has to exist and be readable. With a missing file the count of red pixels below
  // would be zero for the wrong reason.
  ASSERT_TRUE(test::writeBytes(red, test::solidPNG(300, 90, qRgb(255, 0, 0))));
  const QString summary = QStringLiteral("<a href=\"file:///etc/passwd\">Read me</a>");
  const QString body = QStringLiteral("<img src=\"%1\" width=\"300\" height=\"90\">").arg(QUrl::fromLocalFile(red).toString());
  test::LocalHTTPServer icons;
  // A small file that declares a 16,000-pixel square.
  icons.setReply(200, test::solidPNG(16000, 16000, qRgb(0, 0, 255)), "image/png");
  // Used for both passes: the icon address stays the same and only the server's reply to it is
  // changed in between.
  const QByteArray list = noticeWith(summary, body, icons.url(QStringLiteral("/icon.png")).toString());
  ZVNewVersionController& notice = ZVNewVersionController::sharedNewVersionController();
  notice._showNewVersionInfo(PropertyListSerialization::propertyListWithData(list).dictionary());
  ASSERT_TRUE(RunLoop::runUntil([&] { return notice.isWindowLoaded() && notice.window()->isVisible(); }, 5000));
  EXPECT_EQ(notice.summaryField()->stringValue(), summary);
  EXPECT_EQ(notice.bodyText()->stringValue(), body);
  // Both conditions are needed. The fetching flag is also false before the fetch begins, so the
  // request count shows that it started and the flag that it ended; only then does a missing image
  // mean the icon was turned down.
  ASSERT_TRUE(RunLoop::runUntil([&] { return icons.requests().size() == 1 && !notice.isFetchingIcon(); }, 15000));
  EXPECT_FALSE(notice.icon()->image()) << "the huge icon is not decoded";
  const QImage shown = notice.window()->widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(shown.isNull());
  int reddish = 0;
  // Counts pixels near red rather than pure red, so slight blending would not hide the picture.
  // Its colour (255, 0, 0) meets the test, while the blue of the icons (0, 0, 255) cannot.
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x)
      if (QColor c = shown.pixelColor(x, y); c.red() > 200 && c.green() < 60 && c.blue() < 60) ++reddish;
  EXPECT_EQ(reddish, 0) << "the picture the body names was drawn";
  // An icon of a sensible size still shows.
  icons.setReply(200, test::solidPNG(128, 128, qRgb(0, 0, 255)), "image/png");
  notice._showNewVersionInfo(PropertyListSerialization::propertyListWithData(list).dictionary());
  // The image was still null after the first pass, so its appearance comes from this second fetch.
  // Stopping here on failure also keeps the next line from using a null image.
  ASSERT_TRUE(RunLoop::runUntil([&] { return notice.icon()->image() != nullptr; }, 15000));
  EXPECT_EQ(notice.icon()->image()->size().width, 128);
}

TEST_F(ZVMailingListTest, TheBackgroundCheckShowsTheNoticeOrTheMailingListAndIsSilentWithoutServices) {
  auto delegate = make<ZVAppDelegate>();
  ZVNewVersionController& notice = ZVNewVersionController::sharedNewVersionController();
  ZVMailingListController& mailing = ZVMailingListController::sharedMailingListController();
  RunLoop::runFor(50);  // what earlier tests left to do
  // Hidden again even though TearDown does so, because work still queued from an earlier test may
  // have shown a window while the loop ran just now.
  if (notice.isWindowLoaded()) notice.window()->orderOut();
  if (mailing.isWindowLoaded()) mailing.window()->orderOut();
  auto shown = [](WindowController& c) { return c.isWindowLoaded() && c.window()->isVisible(); };
  // Nothing set: nothing shows.
  ZVAppDelegate::_showMailOrNewVersion(0);
  // There is no condition to wait for when nothing should happen, so the loop is given a fixed
  // time in which a window could have appeared.
  RunLoop::runFor(500);
  EXPECT_FALSE(shown(notice));
  EXPECT_FALSE(shown(mailing));
  // A notice not dismissed: shown.
  test::LocalHTTPServer server;
  server.setReply(200, noticeList(QStringLiteral("NewVersion6")), "application/xml");
  ZVAppDelegate::setNewVersionURL(server.url(QStringLiteral("/notice.plist")));
  ZVAppDelegate::_showMailOrNewVersion(0);
  EXPECT_FALSE(shown(notice)) << "nothing waits for the network";
  ASSERT_TRUE(RunLoop::runUntil([&] { return shown(notice); }, 15000));
  notice.window()->orderOut();
  // Dismissed, and the user asked for the mailing list: the mailing list instead.
  UserDefaults& defaults = UserDefaults::standardUserDefaults();
  // The same default that ticking the box writes for this identifier. The notice address stays set
  // and the server still offers the notice, so this value is what turns the check to the mailing
  // list.
  defaults.setObjectForKey(Value(true), QStringLiteral("ZVNewVersionDismissed.NewVersion6"));
  defaults.setObjectForKey(Value(true), ZVShowMailingListDialogPreference);
  // Together with the preference above, this is the same pair of settings under which the joining
  // test finds shouldDisplayAutomatically true.
  defaults.setObjectForKey(Value(server.url().toString()), ZVMailingListServiceURLKey);
  ZVAppDelegate::_showMailOrNewVersion(0);
  ASSERT_TRUE(RunLoop::runUntil([&] { return shown(mailing); }, 15000));
  EXPECT_FALSE(shown(notice));
  // The address is set on the class and not on the delegate made here, so it is put back to empty
  // for whatever runs next.
  ZVAppDelegate::setNewVersionURL(QUrl());
}

}  // namespace
}  // namespace vg

namespace vg {
namespace {

TEST(URLConnection, OnlySecureAddressesLeaveTheMachineAndRepliesStaySmall) {
  struct Case {
    const char* url;
    bool allowed;
  };
  for (const Case& c : {Case{"https://example.org/a", true}, Case{"http://127.0.0.1:8080/a", true}, Case{"http://localhost/a", true},
                        Case{"http://[::1]:99/", true}, Case{"http://example.org/a", false}, Case{"http://10.0.0.1/", false},
                        Case{"ftp://example.org/", false}, Case{"file:///etc/passwd", false}, Case{"https:///nohost", false}})
    EXPECT_EQ(URLConnection::isAllowedURL(QUrl(QString::fromLatin1(c.url))), c.allowed) << c.url;
  Ref<Error> error;
  URLRequest plain;
  plain.url = QUrl(QStringLiteral("http://example.org/support/createcase/"));
  // A refused address is reported by the return value and the error argument at once, without a
  // turn of the loop, so the callback can stay empty.
  EXPECT_FALSE(URLConnection::start(plain, [](const QByteArray&, int, Error*) {}, &error));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), URLErrorAppTransportSecurityRequiresSecureConnection);
  // A reply larger than allowed fails instead of filling the memory.
  test::LocalHTTPServer server;
  server.setReply(200, QByteArray(URLConnection::MaximumReplyBytes + 1024, 'x'));
  URLRequest big;
  big.url = server.url(QStringLiteral("/big"));
  bool done = false;
  int64_t code = 0;
  Ref<URLConnection> connection = URLConnection::start(big, [&](const QByteArray& data, int, Error* e) {
    done = true;
    // The error is null on success, so a code of 0 stands for a reply that arrived whole.
    code = e ? e->code() : 0;
    EXPECT_LE(data.size(), URLConnection::MaximumReplyBytes);
  });
  // Checked first so that a refused start is reported as such and does not show up as a timeout in
  // the wait.
  ASSERT_TRUE(connection);
  ASSERT_TRUE(RunLoop::runUntil([&] { return done; }, 15000));
  EXPECT_EQ(code, URLErrorDataLengthExceedsMaximum);
}

// What a server gets to send before a reply over the limit is given up: the limit, what
// the network layer may hold, and the kernel's socket buffers on both sides.
constexpr qint64 StreamedBound = 16 * URLConnection::MaximumReplyBytes;

// A reply of unknown length is read as it comes and given up once past the limit: the
// server is not read to its end and nothing holds much more than the limit.
TEST(URLConnection, AChunkedReplyIsReadUpToTheLimitOnly) {
  // The cast comes before the shift because 3 << 30 is 3,221,225,472, more than a 32-bit int can
  // hold.
  constexpr qint64 Huge = qint64(3) << 30;
  struct Case {
    qint64 bytes;
    bool whole;
  };
  // The limit is inclusive: a reply of exactly MaximumReplyBytes arrives whole and one more byte
  // makes it fail. The first case is 3 << 20, or 3,145,728 bytes; the last is large enough to show
  // whether the server was cut off early.
  for (const Case& c : {Case{3 << 20, true}, Case{URLConnection::MaximumReplyBytes, true},
                        Case{URLConnection::MaximumReplyBytes + 1, false}, Case{Huge, false}}) {
    test::LocalHTTPServer server;
    server.setStreamedReply(c.bytes);
    URLRequest request;
    request.url = server.url(QStringLiteral("/stream"));
    bool done = false;
    // No reply can have this size, so the 0 expected of a failed reply must have been set by the
    // callback.
    qint64 received = -1;
    int64_t code = 0;
    Ref<URLConnection> connection = URLConnection::start(request, [&](const QByteArray& data, int, Error* e) {
      done = true;
      received = data.size();
      code = e ? e->code() : 0;
    });
    ASSERT_TRUE(connection);
    ASSERT_TRUE(RunLoop::runUntil([&] { return done; }, 60000)) << c.bytes;
    if (c.whole) {
      EXPECT_EQ(code, 0) << c.bytes;
      EXPECT_EQ(received, c.bytes);
    } else {
      EXPECT_EQ(code, URLErrorDataLengthExceedsMaximum) << c.bytes;
      // What had been read before the limit is dropped: a failed reply hands over no bytes, not a
      // cut-off beginning.
      EXPECT_EQ(received, 0);
      EXPECT_LT(server.bytesStreamed(), StreamedBound) << c.bytes;
    }
  }
}

TEST(URLConnection, TheNewVersionFetchGivesUpAnEndlessReplyOffTheMainThread) {
  test::LocalHTTPServer server;
  server.setStreamedReply(qint64(3) << 30);
  std::atomic<bool> fetched = false;
  // Starts as a real dictionary, so finding it null afterwards proves that the fetch returned null
  // and not merely that nothing was assigned.
  DictionaryPtr info = makeDictionary();
  std::thread fetch([&] {
    info = ZVNewVersionController::newVersionInfoAtURL(server.url(QStringLiteral("/notice.plist")));
    fetched = true;
  });
  const bool done = RunLoop::runUntil([&] { return fetched.load(); }, 60000);
  // As in the notice test, joined before the ASSERT can return, and before info is read on this
  // thread.
  fetch.join();
  ASSERT_TRUE(done);
  EXPECT_FALSE(info);
  EXPECT_LT(server.bytesStreamed(), StreamedBound);
}

}  // namespace
}  // namespace vg
