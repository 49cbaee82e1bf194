// Importing the styles of another document, and following the user defaults that change
// how the canvas looks.
#include <QDir>
#include <QStandardPaths>

#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/ZCKDocumentViewController.h"
#include "Dozoruzidov/ZVAppKit/ScrollViews/ZVScrollView.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentWindow/Document/ZCKDocument.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UI/Panels/SavePanel.h"

namespace vg {

namespace {
const char* const RulerUnitNames[] = {"Inches", "Millimeters", "Centimeters", "Points"};
}  // namespace

bool ZCKDocumentViewController::importStylesFromPath(const QString& path, Ref<Error>* error) {
  ZVLogInfo("importing styles from comic at: %@ ...", path);
  Comic* comic = this->comic();
  if (!comic) return false;
  Ref<ZCKDocument> other = make<ZCKDocument>();
  other->setReadOnly(true);
  Ref<Error> failure;
  bool imported = other->readFromPath(path, typeForContentsOfPath(path), &failure) &&
                  other->comic() && comic->importStylesFromComic(other->comic(), &failure);
  if (!imported) ZVLogWarn("import styles failed, error: %@", failure ? failure->localizedDescription() : QString());
  other->close();
  if (error) *error = failure;
  return imported;
}

void ZCKDocumentViewController::importStyles() {
  QString path;
  if (m_chooseStyleSource) {
    path = m_chooseStyleSource();
  } else {
    Ref<OpenPanel> panel = OpenPanel::openPanel();
    panel->setCanChooseFiles(true);
    panel->setCanChooseDirectories(false);
    panel->setAllowsMultipleSelection(false);
    panel->setPrompt(Bundle::localizedString(QStringLiteral("Import")));
    panel->setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    panel->setAllowedFileTypes({QStringLiteral("xg2doc"), QStringLiteral("xg2arc"), QStringLiteral("comicdoc"),
                                QStringLiteral("comic"), QStringLiteral("vignora")});
    if (panel->runModal() == ModalResponseOK) path = panel->path();
  }
  if (path.isEmpty()) return;
  Ref<Error> error;
  if (!importStylesFromPath(path, &error) && error) presentError(error.get());
}

void ZCKDocumentViewController::syncDefaults() {
  if (!m_comicController) return;
  UserDefaults& defaults = UserDefaults::standardUserDefaults();
  ZVScrollView* scroll = m_comicController->scrollView();
  ZVRulerView* rulers[] = {scroll ? scroll->horizontalRulerView() : nullptr, scroll ? scroll->verticalRulerView() : nullptr};
  const int64_t units = defaults.integerForKey(QStringLiteral("PageSizeUnitsPreference"));
  const bool centeredOrigin = defaults.boolForKey(QStringLiteral("CenteredRulerOriginPreference"));
  for (ZVRulerView* ruler : rulers) {
    if (!ruler) continue;
    // Any other value leaves the rulers' units as they are.
    if (units >= 0 && units < 4) ruler->setMeasurementUnits(QString::fromLatin1(RulerUnitNames[units]));
    ruler->setCenteredOrigin(centeredOrigin);
  }
  Value centered = defaults.objectForKey(QStringLiteral("CenteredComicPreference"));
  m_comicController->setCenterComic(centered.isNil() || centered.toBool());
}

}  // namespace vg
