#include "Application/ApplicationStartup.h"

#include "Application/AdminSettings.h"
#include "Application/ApplicationTheme.h"
#include "Application/ZKADocumentController.h"

#include <QLocale>

#include "Dozoruzidov/ZVDarevEro/Model/Comic/PageFormat.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVBundledFonts.h"
#include "Platform/Foundation/UserDefaults.h"

namespace vg {

DictionaryPtr applicationDefaults() {
  const bool metric = QLocale::system().measurementSystem() == QLocale::MetricSystem;
  return makeDictionary({
      {QStringLiteral("NewDocumentTemplatePreference"), Value(0)},
      {QStringLiteral("NewDocumentDefaultTemplatePreference"), Value("Templates/Blank/Blank (with Styles).xgtemplate")},
      {QStringLiteral("NewDocumentSaveAsPackage"), Value(false)},
      {QStringLiteral("VerticalEditorLayout"), Value(false)},
      {QStringLiteral("ClipElementsPreference"), Value(false)},
      {QStringLiteral("PlaySoundsPreference"), Value(true)},
      {QStringLiteral("DefaultZoom"), Value(125)},
      {QStringLiteral("PageSizeUnitsPreference"), Value(metric ? 2 : 0)},
      {QStringLiteral("CenteredRulerOriginPreference"), Value(false)},
      {QStringLiteral("CenteredComicPreference"), Value(true)},
  });
}

void initializePreferences() {
  UserDefaults& defaults = UserDefaults::standardUserDefaults();
  for (const char* key : {"ZVDebugFilter", "ZVLoggingEnabled", "ZVLoggingLevel"})
    defaults.removeObjectForKey(QString::fromLatin1(key));
  defaults.synchronize();
  defaults.registerDefaults(*applicationDefaults());
  ZVDetermineReleaseLoggingLevel();
}

void initializePageFormats() {
  if (!PageFormat::userPageFormatPath().isEmpty()) return;
  QString path = PageFormat::defaultUserPageFormatPath();
  ZVLogInfo("layoutPath: %@", path);
  PageFormat::setUserPageFormatPath(path);
}

Ref<ZKADocumentController> initializeDocumentController() {
  Ref<ZKADocumentController> controller = ZKADocumentController::create();
  ZKADocumentController::setSuppressStateRestoration(
      UserDefaults::standardUserDefaults().boolForKey(QStringLiteral("suppressStateRestoration")));
  return controller;
}

Ref<ZKADocumentController> startApplication(const QStringList& arguments) {
  UserDefaults::resetStandardUserDefaults(arguments);
  initializePreferences();
  initializeAdminPreferences();
  initializePageFormats();
  initializeTheme();
  ZVRegisterBundledFonts();
  return initializeDocumentController();
}

}  // namespace vg
