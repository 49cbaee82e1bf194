/*
 * Runs startApplication on defaults kept in a temporary folder and checks what the start leaves
 * behind: the log threshold and captured lines, the stored domain, the user page format path,
 * theme values and registered defaults. Logging, UserDefaults and PageFormat keep state for the
 * whole process, so the fixture redirects and resets them around a test body. A test that needs
 * stored defaults must write the plist before it calls startApplication, since the start is what
 * reads it.
 */
#include "Application/ApplicationStartup.h"

#include <gtest/gtest.h>

#include "Application/ApplicationTheme.h"
#include "Dozoruzidov/ZVAppKit/Theme/ZVAppTheme.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/PageFormat.h"
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVShadow.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Font.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/KeyedArchiver.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Foundation/UnifiedLog.h"
#include "Platform/Foundation/UserDefaults.h"
#include "TestSupport.h"

namespace vg {
namespace {

class ApplicationStartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previous = qgetenv("VG_DEFAULTS_DIR");
    qputenv("VG_DEFAULTS_DIR", m_folder.path().toUtf8());
    // Told where the user page formats are, so that no start points at the real ones.
    PageFormat::setUserPageFormatPath(m_folder.file(QStringLiteral("PageFormats.plist")));
    // The sink captures this fixture, so it may not outlive it. TearDown takes it away before
    // anything else, or a later log entry would append to a destroyed list.
    UnifiedLog::setCaptureSink([this](const LogEntry& e) { m_lines << e.text; });
    detail::resetLoggingState();
  }
  void TearDown() override {
    UnifiedLog::setCaptureSink(nullptr);
    detail::resetLoggingState();
    qputenv("VG_DEFAULTS_DIR", m_previous);
    UserDefaults::resetStandardUserDefaults({});
    PageFormat::resetClassState();
  }
  QString file() const { return m_folder.file(QStringLiteral("com.zevrant.vignora.plist")); }
  // Reads the file again at each call instead of asking UserDefaults, so a key that was only
  // hidden in memory would still show up here.
  Value storedDomain() const {
    return PropertyListSerialization::propertyListWithData(FileManager::readFile(file()).value_or(QByteArray()));
  }

  test::TemporaryFolder m_folder;
  QByteArray m_previous;
  QStringList m_lines;
};

TEST_F(ApplicationStartupTest, StoredLoggingKeysAreErasedAndDoNotAct) {
  // If these values acted, the threshold would be DEBUG and a filter line would be logged.
  // DefaultZoom is there to show that the erasing picks out the logging keys and spares the rest.
  Value stored(makeDictionary({{QStringLiteral("ZVLoggingEnabled"), Value(true)},
                               {QStringLiteral("ZVLoggingLevel"), Value("DEBUG")},
                               {QStringLiteral("ZVDebugFilter"), Value("Page")},
                               {QStringLiteral("DefaultZoom"), Value::number(150, 'q')}}));
  ASSERT_TRUE(FileManager::writeFileAtomically(file(), PropertyListSerialization::dataWithPropertyList(stored, PropertyListFormat::XML)));

  startApplication({QStringLiteral("vignora")});
  EXPECT_EQ(ZVLogThreshold(), ZVLogLevelWarn);
  EXPECT_FALSE(ZVShouldLog(ZVLogLevelInfo, "void f()"));
  // One line also means that no debug filter was announced; that would be a second line, as in the
  // launch argument test.
  ASSERT_EQ(m_lines.size(), 1);
  EXPECT_TRUE(m_lines[0].endsWith(QStringLiteral("logging at level WARN")));

  // Gone from the file too; other stored keys stay and win over the registered defaults.
  ASSERT_TRUE(storedDomain().isDictionary());
  // Comparing the whole key list catches both a logging key left behind and a registered default
  // written to the file by mistake.
  EXPECT_EQ(storedDomain().dictionary()->keys(), QStringList{"DefaultZoom"});
  UserDefaults& defaults = UserDefaults::standardUserDefaults();
  EXPECT_EQ(defaults.integerForKey("DefaultZoom"), 150);
  EXPECT_TRUE(defaults.boolForKey("CenteredComicPreference"));
  EXPECT_EQ(defaults.stringForKey("NewDocumentDefaultTemplatePreference"),
            QStringLiteral("Templates/Blank/Blank (with Styles).xgtemplate"));
}

TEST_F(ApplicationStartupTest, LaunchArgumentsConfigureTheLog) {
  startApplication({"vignora", "-ZVLoggingEnabled", "YES", "-ZVLoggingLevel", "DEBUG", "-ZVDebugFilter", "Page"});
  EXPECT_EQ(ZVLogThreshold(), ZVLogLevelDebug);
  // Both calls pass the DEBUG threshold, so the filter alone decides: "void vg::Page::draw()"
  // contains "Page", "void vg::Element::draw()" does not.
  EXPECT_TRUE(ZVShouldLog(ZVLogLevelDebug, "void vg::Page::draw()"));
  EXPECT_FALSE(ZVShouldLog(ZVLogLevelDebug, "void vg::Element::draw()"));
  ASSERT_EQ(m_lines.size(), 2);
  EXPECT_TRUE(m_lines[1].endsWith(QStringLiteral("| Debug filter: Page")));
  // Arguments are never written to the persistent domain.
  EXPECT_FALSE(FileManager::fileExists(file()));
}

TEST_F(ApplicationStartupTest, TheStartGivesUserPageFormatsTheXDGDataFileUnlessAPathIsSet) {
  QByteArray previousData = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", m_folder.path().toUtf8());
  // SetUp has already set a path, which the start would keep. Clearing it is what lets the start
  // choose the XDG one.
  PageFormat::resetClassState();
  startApplication({"vignora"});
  QString expected = m_folder.file(QStringLiteral("zevrant LLC/Vignora/PageFormats.plist"));
  EXPECT_EQ(PageFormat::userPageFormatPath(), expected);
  // The formats a user adds land there.
  auto format = make<PageFormat>();
  format->setName(QStringLiteral("Zine"));
  PageFormat::addUserPageFormat(format.get());
  EXPECT_TRUE(FileManager::fileExists(expected));

  PageFormat::resetClassState();
  PageFormat::setUserPageFormatPath(QStringLiteral("~/elsewhere.plist"));
  startApplication({"vignora"});
  EXPECT_EQ(PageFormat::userPageFormatPath(), QStringLiteral("~/elsewhere.plist"));
  // qgetenv gives a null array for an unset variable and an empty one for a variable set to
  // nothing, so the two are put back differently.
  if (previousData.isNull()) qunsetenv("XDG_DATA_HOME");
  else qputenv("XDG_DATA_HOME", previousData);
}

TEST_F(ApplicationStartupTest, TheStartStoresTheApplicationsThemeValues) {
  startApplication({QStringLiteral("vignora")});
  const ZVAppTheme& theme = ZVAppTheme::sharedAppTheme();
  struct ShadowCase {
    const QString& key;
    Size offset;
    double blur, grey, alpha;
  };
  for (const ShadowCase& c : {ShadowCase{ZCKComicPageShadow, {0, -4}, 6, 0.5, 0.5},
                              ShadowCase{ZCKComicViewDecorationShadow, {0, -1}, 2, 0, 1.0 / 3}}) {
    SCOPED_TRACE(c.key.toStdString());
    ZVShadow* shadow = theme.themeObject<ZVShadow>(c.key);
    ASSERT_TRUE(shadow);
    EXPECT_EQ(shadow->shadowOffset(), c.offset);
    EXPECT_EQ(shadow->shadowBlurRadius(), c.blur);
    // Red alone stands for the grey level. The tolerance leaves room for coarser storage: 0.5 held
    // as 128/255 is about 0.502 and still passes.
    EXPECT_NEAR(shadow->shadowColor()->rgba().red, c.grey, 0.01);
    EXPECT_NEAR(shadow->shadowColor()->rgba().alpha, c.alpha, 0.01);
  }
  ASSERT_TRUE(theme.themeObject<Font>(ZCKComicViewDecorationFont));
  EXPECT_EQ(theme.themeObject<Font>(ZCKComicViewDecorationFont)->pointSize(), 12);
  EXPECT_NEAR(theme.themeObject<Color>(ZCKComicViewDecorationFontColor)->rgba().red, 1, 0.01);
  EXPECT_NEAR(theme.themeObject<Color>(ZCKComicViewDecorationFillColor)->rgba().red, 0.1, 0.02);
}

TEST_F(ApplicationStartupTest, ElevenDefaultsAreRegisteredTheGuidelinesColourAnArchivedColour) {
  DictionaryPtr defaults = applicationDefaults();
  // Pins the number of defaults, so adding or removing one means changing this count too.
  EXPECT_EQ(defaults->count(), 11u);
  const QByteArray archive = defaults->get(QStringLiteral("GuidelinesColorPreference")).dataValue();
  ASSERT_FALSE(archive.isEmpty());
  DictionaryPtr colour = KeyedUnarchiver::unarchivedObjectOfClasses({}, archive).dictionary();
  ASSERT_TRUE(colour);
  EXPECT_EQ(colour->get(QStringLiteral("NSColorSpace")).toInt(), 1);
  const QList<QByteArray> rgba = colour->get(QStringLiteral("NSRGB")).dataValue().split(' ');
  ASSERT_EQ(rgba.size(), 4);
  // A teal: more green and blue than red.
  EXPECT_LT(rgba[0].toDouble(), rgba[1].toDouble());
  EXPECT_LT(rgba[0].toDouble(), rgba[2].toDouble());
  startApplication({QStringLiteral("vignora")});
  // The very same bytes must come back after a start, so registering the defaults may not decode
  // and rewrite the colour.
  EXPECT_EQ(UserDefaults::standardUserDefaults().objectForKey(QStringLiteral("GuidelinesColorPreference")).dataValue(), archive);
}

}  // namespace
}  // namespace vg
