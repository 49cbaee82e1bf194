// The kit's application services: the theme store's own values, the one mute switch,
// the per-user temporary folder and the working folders removed at quit, the about box
// and the menu actions that open documents and addresses.
#include <sys/stat.h>

#include <QImage>
#include <QWidget>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVAppKit/Additions/ZVWorkspaceAdditions.h"
#include "Dozoruzidov/ZVAppKit/Application/ZVAppDelegate.h"
#include "Dozoruzidov/ZVAppKit/Application/ZVDumpUI.h"
#include "Dozoruzidov/ZVAppKit/Sound/ZVSound.h"
#include "Dozoruzidov/ZVAppKit/Theme/ZVAppTheme.h"
#include "Dozoruzidov/ZVAppKit/Colors/ZVSolidColorView.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVGradient.h"
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVShadow.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Graphics/Color.h"
#include "Platform/UI/Application/Workspace.h"
#include "Platform/UI/Menus/MenuItem.h"
#include "Platform/UI/Windows/Window.h"
#include "Dozoruzidov/ZVAppKit/Services/ServicesTestSupport.h"

namespace vg {
namespace {

TEST(ZVAppTheme, AFreshStoreHoldsTheKitsValuesAndRegisteringReplacesKeys) {
  auto theme = make<ZVAppTheme>();
  EXPECT_EQ(theme->themeSettings().size(), 12);
  const RGBAColor edge = theme->colorForKey(ZVAppThemeEdgeColor)->rgba();
  EXPECT_NEAR(edge.red, 0.72, 1e-6);
  const RGBAColor window = theme->colorForKey(ZVAppThemeWindowColor)->rgba();
  // The expected values are byte fractions: 0x75 is 117, so 117 / 255 is about 0.459, and 0x8E is
  // 142, about 0.557. One byte step is about 0.004, so the tolerance of 0.001 still tells
  // neighbouring values apart.
  EXPECT_NEAR(window.red, 0x75 / 255.0, 1e-3);
  EXPECT_NEAR(window.blue, 0x8E / 255.0, 1e-3);
  EXPECT_NEAR(theme->colorForKey(ZVAppThemeDisabledTintColor)->rgba().alpha, 0.3, 1e-6);
  // The two etch shadows differ in direction: one point either way, with opposite signs.
  EXPECT_EQ(theme->shadowForKey(ZVAppThemeBottomEtchShadow)->shadowOffset().height, -1);
  EXPECT_EQ(theme->shadowForKey(ZVAppThemeTopEtchShadow)->shadowOffset().height, 1);
  ASSERT_TRUE(theme->gradientForKey(ZVAppThemeToolbarGradient));
  ASSERT_TRUE(theme->gradientForKey(ZVAppThemeScrollAccessoryGradient));
  EXPECT_FALSE(theme->colorForKey(ZVAppThemeToolbarGradient)) << "a gradient is no colour";
  // A key that is not there reads as false, so a caller cannot tell it from a stored false. The
  // check after removeObjectForKey below relies on the same answer.
  EXPECT_FALSE(theme->boolForKey(QStringLiteral("NoSuchKey")));
  theme->setBool(true, QStringLiteral("Flag"));
  EXPECT_TRUE(theme->boolForKey(QStringLiteral("Flag")));
  // Registering merges into the store: the edge colour, whose red was 0.72, is replaced by black,
  // and the new key "Extra" is added.
  theme->registerTheme(Dictionary{{ZVAppThemeEdgeColor, Value(Color::black())}, {QStringLiteral("Extra"), Value(true)}});
  EXPECT_NEAR(theme->colorForKey(ZVAppThemeEdgeColor)->rgba().red, 0, 1e-6);
  EXPECT_TRUE(theme->boolForKey(QStringLiteral("Extra")));
  theme->removeObjectForKey(QStringLiteral("Extra"));
  EXPECT_FALSE(theme->boolForKey(QStringLiteral("Extra")));
  // The changes above went to a store local to this test; the shared one is only read, so nothing
  // carries over to other tests.
  EXPECT_TRUE(ZVAppTheme::sharedAppTheme().colorForKey(ZVAppThemeTextColor));
}

TEST(ZVSound, MutedNothingStartsAndTheSwitchIsTheProgramsOne) {
  // The switch is global to the process, so its state is noted here and put back on the last line.
  const bool was = ZVSound::isMuted();
  ZVSound::mute(true);
  // Muting through ZVSound must show on the platform's Sound as well, since both are meant to read
  // one flag.
  EXPECT_TRUE(Sound::isMuted());
  Ref<ZVSound> sound = ZVSound::soundNamed(QStringLiteral("rotate"));
  ASSERT_TRUE(sound) << "a sound of the resources";
  // While muted, the three ways of starting a sound each answer false, and nothing is left
  // playing.
  EXPECT_FALSE(sound->play());
  EXPECT_FALSE(sound->loop());
  EXPECT_FALSE(sound->resume());
  EXPECT_FALSE(sound->isPlaying());
  EXPECT_FALSE(ZVSound::soundNamed(QStringLiteral("../Sounds/rotate"))) << "names only, never paths";
  ZVSound::mute(false);
  // Unmuted it plays as the platform's sound does (silently false without an audio output).
  EXPECT_EQ(sound->loop(), Sound::audioAvailable());
  // The looping flag records what was asked for: it is set even where no audio output exists and
  // loop() has just answered false.
  EXPECT_TRUE(sound->looping());
  // The loop is ended by hand, because it would otherwise have no end of its own, and only then is
  // the old mute state restored.
  sound->stop();
  ZVSound::mute(was);
}

// Adds to the services' fixture a capture of the log lines, which the tests count, and clears the
// application's delegate and the workspace's open handler after each test.
class ZVAppServicesTest : public test::ServicesFixture {
 protected:
  void SetUp() override {
    ServicesFixture::SetUp();
    // Some expected lines are below warning level, so the threshold is lowered to let them
    // through; TearDown sets it back to warnings.
    ZVLogSetThreshold(ZVLogLevelInfo);
    // The sink holds a pointer to this fixture, so TearDown must remove it before the fixture is
    // destroyed.
    UnifiedLog::setCaptureSink([this](const LogEntry& entry) { m_log << entry.text; });
  }
  void TearDown() override {
    UnifiedLog::setCaptureSink(nullptr);
    // The delegate and the open handler belong to a single test, and the handler captures a local
    // list. Both are taken out of the shared objects so that no later test calls into them.
    Application::shared().setDelegate(nullptr);
    ZVLogSetThreshold(ZVLogLevelWarn);
    Workspace::setOpenHandler(nullptr);
    ServicesFixture::TearDown();
  }
  int logged(const QString& text) const {
    // Counts the lines that contain the text, not those equal to it, so anything a line carries
    // around the message does not matter.
    return int(std::count_if(m_log.begin(), m_log.end(), [&](const QString& line) { return line.contains(text); }));
  }
  // As a menu item sends it: along the responder chain to the application's delegate.
  bool send(const QString& action, Object* sender) { return Application::shared().sendAction(action, nullptr, sender); }
  QStringList m_log;
};

TEST_F(ZVAppServicesTest, TheTemporaryFolderIsTheUsersCacheFolderAndTheBundleIdentifierMadeOnce) {
  const QByteArray saved = qgetenv("XDG_CACHE_HOME");
  // The variable is changed only around the first call. If an earlier test has already caused the
  // folder to be made, this has no effect, which is why only the end of the path is checked.
  qputenv("XDG_CACHE_HOME", m_folder.file(QStringLiteral("cache")).toUtf8());
  const QString folder = ZVAppDelegate::tempFolder();
  qputenv("XDG_CACHE_HOME", saved);
  // Made on the first use of the run (earlier tests of this process may have made it elsewhere).
  EXPECT_TRUE(folder.endsWith(QStringLiteral("/com.zevrant.vignora")));
  EXPECT_TRUE(QFileInfo(folder).isDir());
  // XDG_CACHE_HOME has its old value again by now, yet the path is the same: it is worked out once
  // and then remembered.
  EXPECT_EQ(ZVAppDelegate::tempFolder(), folder);
  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
  // The mask 077 picks the permission bits of group and others. A folder of mode 0700 gives 0, one
  // of mode 0755 would give 055.
  EXPECT_EQ(info.st_mode & 077, 0u) << "for the user only";
}

TEST_F(ZVAppServicesTest, QuittingRemovesEveryRecordedFolderAndTellsOfOneThatStays) {
  auto delegate = make<ZVAppDelegate>();
  // Nothing recorded: one line, no alert.
  delegate->removeDocumentTempPaths();
  EXPECT_EQ(logged(QStringLiteral("no document temp storage to clean up")), 1);
  const QString twice = m_folder.file(QStringLiteral("work/Comic"));
  // Removing "inner" needs write permission on its parent "locked", which the mode 0500 below
  // takes away, so this removal fails for an ordinary user.
  const QString locked = m_folder.file(QStringLiteral("locked/inner"));
  QDir().mkpath(twice + QStringLiteral("/Images"));
  // The folders are made before the permission is withdrawn, as nothing could be created in
  // "locked" afterwards.
  QDir().mkpath(locked + QStringLiteral("/deep"));
  ::chmod(QFile::encodeName(m_folder.file(QStringLiteral("locked"))).constData(), 0500);
  ZVAppDelegate::addDocumentTempPathForCleanup(twice);
  ZVAppDelegate::addDocumentTempPathForCleanup(locked);
  ZVAppDelegate::addDocumentTempPathForCleanup(twice);
  ZVAppDelegate::addDocumentTempPathForCleanup(QString());
  // Paths are kept in the order given and duplicates stay, but an empty path is not recorded.
  EXPECT_EQ(ZVAppDelegate::documentTempPaths(), (QStringList{twice, locked, twice}));
  Application& application = Application::shared();
  // A folder that cannot be removed does not hold up quitting: the answer is still Now.
  EXPECT_EQ(delegate->applicationShouldTerminate(application), TerminateReply::Now);
  ::chmod(QFile::encodeName(m_folder.file(QStringLiteral("locked"))).constData(), 0700);
  EXPECT_FALSE(QFileInfo::exists(twice));
  // The folder was recorded twice and is logged twice, so finding it already gone on the second
  // turn counts as removed and not as a failure.
  EXPECT_EQ(logged(QStringLiteral("removed temp storage: ") + twice), 2);
  if (::geteuid() != 0) {  // the superuser removes it anyway
    EXPECT_TRUE(QFileInfo::exists(locked));
    EXPECT_EQ(logged(QStringLiteral("Unable to remove item at path: ") + locked), 1);
  }
  EXPECT_TRUE(ZVAppDelegate::documentTempPaths().isEmpty()) << "the list is gone once used";
}

TEST_F(ZVAppServicesTest, TheAboutBoxShowsTheNameAndVersionOnItsPanel) {
  auto delegate = make<ZVAppDelegate>();
  Application::shared().setDelegate(delegate.get());
  auto item = MenuItem::create(QStringLiteral("About"), QStringLiteral("showAboutPanel:"), QString());
  // The result tells whether the action found someone to perform it. No target is named, so it can
  // only be the delegate set above.
  ASSERT_TRUE(send(QStringLiteral("showAboutPanel:"), item.get()));
  ZVAboutController& about = ZVAboutController::sharedAboutController();
  ASSERT_TRUE(about.isWindowLoaded());
  EXPECT_TRUE(about.window()->isVisible());
  EXPECT_EQ(about.appNameField()->stringValue(), QStringLiteral("Vignora"));
  EXPECT_EQ(about.copyrightField()->stringValue(), QString()) << "the base answers no copyright line";
  // The version line joins the short version and the build number, as in "0.1.0 (1)".
  EXPECT_EQ(about.versionField()->stringValue(),
            Bundle::objectForInfoDictionaryKey(QStringLiteral("CFBundleShortVersionString")) + QStringLiteral(" (") +
                Bundle::objectForInfoDictionaryKey(QStringLiteral("CFBundleVersion")) + u')');
  EXPECT_NEAR(about.colorView()->color()->rgba().red, 1, 1e-6);
  EXPECT_NEAR(about.buttonView()->color()->rgba().red, 0.85, 1e-6);
  // The picture is taken only if the content view has a widget; otherwise the image is null and
  // the pixel checks are left out.
  const QImage grab = about.window()->contentView()->widget() ? about.window()->contentView()->widget()->grab().toImage() : QImage();
  if (!grab.isNull()) {
    grab.save(m_folder.file(QStringLiteral("about.png")));
    EXPECT_EQ(QColor(grab.pixel(5, 5)), QColor(Qt::white));
    // The button strip's 0.85 times 255 is 216.75, which rounds to 217. Five pixels from the
    // bottom lies in that strip, and the pixel checked before it in the white panel above.
    EXPECT_EQ(qRed(grab.pixel(5, grab.height() - 5)), 217);
  }
  // The about controller is shared, so its window would otherwise stay on screen for the tests
  // that follow.
  about.window()->orderOut();
}

TEST_F(ZVAppServicesTest, TheMenuActionsOpenTheResourcesAndTheSitesByTag) {
  QList<QUrl> opened;
  // The handler takes the place of really opening an address: it records it and reports success.
  Workspace::setOpenHandler([&](const QUrl& url) {
    opened << url;
    return true;
  });
  auto delegate = make<ZVAppDelegate>();
  Application::shared().setDelegate(delegate.get());
  auto site = MenuItem::create(QStringLiteral("Web Site"), QStringLiteral("openWebSite:"), QString());
  site->setTag(ZVMakerWebSiteTag);
  ASSERT_TRUE(send(QStringLiteral("openWebSite:"), site.get()));
  // The sender's tag chooses the site. A known tag without an address and an unknown tag (7) both
  // open nothing, so neither may appear in the list.
  site->setTag(ZVProductWebSiteTag);  // no product address set: nothing
  send(QStringLiteral("openWebSite:"), site.get());
  site->setTag(7);
  send(QStringLiteral("openWebSite:"), site.get());
  ZVAppDelegate::setProductURL(QUrl(QStringLiteral("https://example.org/product")));
  site->setTag(ZVProductWebSiteTag);
  send(QStringLiteral("openWebSite:"), site.get());
  // The product address is static, so it is cleared again for the other tests.
  ZVAppDelegate::setProductURL(QUrl());
  // These two actions do not look at the sender, so null will do.
  send(QStringLiteral("showAcknowledgements:"), nullptr);
  send(QStringLiteral("showLicenseAgreement:"), nullptr);
  // Six actions were sent and two of them had nothing to open, which leaves four, in the order
  // sent.
  ASSERT_EQ(opened.size(), 4);
  EXPECT_EQ(opened[0], QUrl(ZVMakerWebSiteURL));
  EXPECT_EQ(opened[1], QUrl(QStringLiteral("https://example.org/product")));
  EXPECT_EQ(opened[2].fileName(), QStringLiteral("Acknowledgements.pdf"));
  EXPECT_EQ(opened[3].fileName(), QStringLiteral("LicenseAgreement.pdf"));
  EXPECT_TRUE(QFileInfo(opened[3].toLocalFile()).isFile());
}

TEST_F(ZVAppServicesTest, VersionReachabilityAndLocalPaths) {
  // This is the build number alone, not the short version that the about box puts in front of it.
  EXPECT_EQ(ZVAppDelegate::applicationVersion(), Bundle::objectForInfoDictionaryKey(QStringLiteral("CFBundleVersion")));
  auto delegate = make<ZVAppDelegate>();
  // The probe is handed out by reference and shared by the whole process, so a copy is kept to put
  // back at the end.
  const auto networkProbe = ZVAppDelegate::reachabilityProbe();
  EXPECT_TRUE(networkProbe) << "the network's state is asked by default";
  ZVAppDelegate::reachabilityProbe() = nullptr;
  EXPECT_FALSE(delegate->internetOnline()) << "nothing to ask: not reachable";
  EXPECT_EQ(logged(QStringLiteral("not reachable")), 1);
  QString asked;
  ZVAppDelegate::reachabilityProbe() = [&](const QString& host) {
    asked = host;
    return true;
  };
  EXPECT_TRUE(delegate->internetOnline());
  EXPECT_EQ(asked, ZVMakerWebHost);
  ZVAppDelegate::reachabilityProbe() = networkProbe;
  EXPECT_TRUE(isPathLocal(m_folder.path()));
  // A path that does not exist cannot be looked up on any file system, and the answer is then yes.
  EXPECT_TRUE(isPathLocal(m_folder.file(QStringLiteral("no/such/file")))) << "unknown counts as local";
}

}  // namespace
}  // namespace vg

namespace vg {
namespace {

TEST_F(ZVAppServicesTest, TheInterfaceDumpDoesNothingUnlessAskedAndThenPicturesEveryWindow) {
  ZVDumpUI();  // "dump" not set: back at once, nothing written, the process goes on
  const QString folder = m_folder.file(QStringLiteral("dump"));
  // The folder is made beforehand, and the dump is given its path and a prefix for the file names.
  QDir().mkpath(folder);
  const QStringList written = ZVDumpInterfaces(folder, QStringLiteral("Kit_"));
  // A name is the prefix, the interface, "_Window_" and an index from 0. On failure the whole list
  // of files is printed.
  EXPECT_TRUE(written.contains(folder + QStringLiteral("/Kit_ZVAbout_Window_0.tiff"))) << qPrintable(written.join(u' '));
  EXPECT_TRUE(written.contains(folder + QStringLiteral("/Kit_ZVBugReporter_Window_0.tiff")));
  // Reading the file back shows that a real picture was written and not just a name returned.
  const QImage about(folder + QStringLiteral("/Kit_ZVAbout_Window_0.tiff"));
  ASSERT_FALSE(about.isNull());
  EXPECT_GT(about.width(), 300);
}

}  // namespace
}  // namespace vg
