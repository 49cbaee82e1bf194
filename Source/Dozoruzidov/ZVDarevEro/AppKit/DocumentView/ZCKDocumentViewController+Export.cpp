// The export menu and its commands: each exporter item opens the export sheet on the
// document window with that exporter selected.
#include <QFileInfo>

#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Exporting/ZCKExportersWindowController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/ZCKDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/Exporting/ZCKExporterCatalogue.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Menus/MenuItem.h"

namespace vg {

namespace {
// Shared by all document view controllers, because they fill the same main menu; a flag per window
// would add the exporters again for each one.
bool exporterMenuLoaded = false;
}  // namespace

void ZCKDocumentViewController::loadExporterMenu() {
  Menu* main = Menu::mainMenu();
  // Without a main menu this returns with the flag still unset, so a later window can try again.
  if (exporterMenuLoaded || !main) return;
  ZVLogTrace("enter");
  MenuItem* exportItem = nullptr;
  // Looks one level down, in the submenu of each top-level item, and stops at the first item with
  // the export tag.
  for (const Ref<MenuItem>& item : main->items())
    if (item->submenu() && (exportItem = item->submenu()->itemWithTag(ZCKExportMenuItemTag))) break;
  Menu* submenu = exportItem ? exportItem->submenu() : nullptr;
  // Without the menu there is nothing to fill, now or later.
  exporterMenuLoaded = true;
  if (!submenu) return;
  for (const ZCKExporterDescription& exporter : ZCKExporterFactory::availableExporters()) {
    MenuItem* item = submenu->addItem(exporter.localizedName, QStringLiteral("exportDocument:"), exporter.keyEquivalent);
    ZVLogDebug("adding exporter: %@", exporter.localizedName);
    item->setKeyEquivalentModifierMask(exporter.keyEquivalentModifierMask);
    // The items all send the same action; the class name stored here tells which exporter was
    // picked.
    item->setRepresentedObject(Value(exporter.className));
  }
  ZVLogTrace("exit");
}

void ZCKDocumentViewController::resetExporterMenuForTesting() { exporterMenuLoaded = false; }

void ZCKDocumentViewController::exportWithExporterClass(const QString& className) {
  Comic* comic = this->comic();
  Window* window = documentWindow();
  // A controller still held means an export is already open on this window, so a second request is
  // ignored until exportDidEnd() clears it.
  if (!comic || !window || !ZCKExporterDescriptionForClass(className) || m_exportersController) return;
  Ref<ZCKExportersWindowController> controller = ZCKExportersWindowController::exportersWindowControllerForComic(comic);
  m_exportersController = controller;
  controller->setMainWindow(window);
  // The document's name alone, offered as the exported file's name.
  QString name = QFileInfo(document()->displayName()).completeBaseName().replace(QLatin1Char('/'), QLatin1Char('-'));
  // Avoids an empty name or one with a leading dot, which Unix systems hide. ".notes" has an empty
  // base name and becomes "Comic"; ".a.b" gives ".a" and becomes "Comic.a".
  if (name.isEmpty() || name.startsWith(QLatin1Char('.'))) name.prepend(QStringLiteral("Comic"));
  controller->setDisplayName(name);
  controller->setSelectedExporterClass(className);
  // Set before show(), so the end of the export can be reported back from the start.
  controller->setDelegate(this);
  controller->show();
}

// Drops the reference that kept the export controller alive, which also allows the next export.
void ZCKDocumentViewController::exportDidEnd(Object*) { m_exportersController = nullptr; }

}  // namespace vg
