/*
 * Takes the process from its command-line arguments to a document controller. startApplication
 * fixes the order of the steps, which share state through the standard user defaults, the
 * administrator settings slot, the page-format path and the theme store rather than through return
 * values. The controller comes last, once these are filled.
 */
#include "Application/ApplicationStartup.h"

#include "Application/AdminSettings.h"
#include "Application/ApplicationTheme.h"
#include "Application/ZKADocumentController.h"
#include "Application/Window/ZKAAppDelegate.h"

#include <QLocale>

#include "Dozoruzidov/ZVDarevEro/Model/Comic/PageFormat.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVBundledFonts.h"
#include "Platform/Foundation/KeyedArchiver.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Graphics/Color.h"

namespace vg {

namespace {
// The smart guides' colour: the platform's teal, archived under the keys a colour's
// archive uses (colour space 1, calibrated RGB; "NSRGB" its components).
QByteArray guidelinesColorArchive() {
  // Components are fractions of 255, so 48 becomes about 0.188. The text form below uses a decimal
  // point in every locale, because a plain %1 ignores the locale's own separator.
  const Ref<Color> teal = Color::calibratedRGB(48 / 255.0, 176 / 255.0, 199 / 255.0);
  const RGBAColor c = teal->rgba();
  const QString components = QStringLiteral("%1 %2 %3 %4").arg(c.red).arg(c.green).arg(c.blue).arg(c.alpha);
  return KeyedArchiver::archivedDataWithRootObject(Value(makeDictionary(
      {{QStringLiteral("NSColorSpace"), Value(1)}, {QStringLiteral("NSRGB"), Value::data(components.toLatin1())}})));
}
}  // namespace

DictionaryPtr applicationDefaults() {
  // Both imperial systems, US and UK, count as not metric and get units value 0.
  const bool metric = QLocale::system().measurementSystem() == QLocale::MetricSystem;
  return makeDictionary({
      {QStringLiteral("NewDocumentTemplatePreference"), Value(0)},
      {QStringLiteral("NewDocumentDefaultTemplatePreference"), Value("Templates/Blank/Blank (with Styles).xgtemplate")},
      {ZCKNewDocumentSaveAsPackage, Value(false)},
      {ZCKVerticalEditorLayoutPreference, Value(false)},
      {ZCKClipElementsPreference, Value(false)},
      {ZKAPlaySoundsPreference, Value(true)},
      {ZCKDefaultZoomPreference, Value(125)},
      {ZCKPageSizeUnitsPreference, Value(metric ? 2 : 0)},
      {ZCKCenteredRulerOriginPreference, Value(false)},
      {ZCKCenteredComicPreference, Value(true)},
      {ZCKGuidelinesColorPreference, Value::data(guidelinesColorArchive())},
  });
}

void initializePreferences() {
  UserDefaults& defaults = UserDefaults::standardUserDefaults();
  // Only these three keys are removed; the user's other stored choices stay.
  for (const char* key : {"ZVDebugFilter", "ZVLoggingEnabled", "ZVLoggingLevel"})
    defaults.removeObjectForKey(QString::fromLatin1(key));
  defaults.synchronize();
  defaults.registerDefaults(*applicationDefaults());
  // Comes last, when the stored logging keys are gone and the defaults are registered.
  ZVDetermineReleaseLoggingLevel();
}

void initializePageFormats() {
  // A path that is already set wins, so a second call changes nothing once the first has stored a
  // path that is not empty.
  if (!PageFormat::userPageFormatPath().isEmpty()) return;
  QString path = ZKAAppDelegate::pageFormatsPathForDomain(ZCKUserDomainMask);
  ZVLogInfo("layoutPath: %@", path);
  PageFormat::setUserPageFormatPath(path);
}

Ref<ZKADocumentController> initializeDocumentController() {
  Ref<ZKADocumentController> controller = ZKADocumentController::create();
  // The switch is set on the class, not on this controller. Its key is not among the defaults
  // registered above.
  ZKADocumentController::setSuppressStateRestoration(
      UserDefaults::standardUserDefaults().boolForKey(QStringLiteral("suppressStateRestoration")));
  return controller;
}

Ref<ZKADocumentController> startApplication(const QStringList& arguments) {
  // Must come first: the steps below read the standard defaults and have to see this launch's
  // arguments.
  UserDefaults::resetStandardUserDefaults(arguments);
  initializePreferences();
  initializeAdminPreferences();
  initializePageFormats();
  initializeTheme();
  ZVRegisterBundledFonts();
  return initializeDocumentController();
}

}  // namespace vg
