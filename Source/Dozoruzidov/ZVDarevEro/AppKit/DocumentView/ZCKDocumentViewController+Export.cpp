// The export menu and its commands: each exporter writes the comic with the options the
// user defaults keep into a folder the user chooses, named after the document. The
// export sheets with their settings replace the folder choice later.
#include <QDir>
#include <QFileInfo>

#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/ZCKDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/Exporting/ZCKExporterCatalogue.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Menus/MenuItem.h"
#include "Platform/UI/Panels/SavePanel.h"

namespace vg {

namespace {
bool exporterMenuLoaded = false;

QString extensionForExport(const QString& factoryName, const ZCKExportOptions& options) {
  if (factoryName == u"PDF") return QStringLiteral("pdf");
  if (factoryName == u"EPUB") return QStringLiteral("epub");
  if (factoryName == u"CBZ") return QStringLiteral("cbz");
  return options.fileType;
}
}  // namespace

void ZCKDocumentViewController::loadExporterMenu() {
  Menu* main = Menu::mainMenu();
  if (exporterMenuLoaded || !main) return;
  ZVLogTrace("enter");
  MenuItem* exportItem = nullptr;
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
    item->setRepresentedObject(Value(exporter.className));
  }
  ZVLogTrace("exit");
}

void ZCKDocumentViewController::resetExporterMenuForTesting() { exporterMenuLoaded = false; }

QString ZCKDocumentViewController::chooseExportFolder() {
  if (m_chooseExportFolder) return m_chooseExportFolder();
  Ref<OpenPanel> panel = OpenPanel::openPanel();
  panel->setCanChooseFiles(false);
  panel->setCanChooseDirectories(true);
  panel->setCanCreateDirectories(true);
  panel->setPrompt(Bundle::localizedString(QStringLiteral("Export")));
  panel->setDirectory(ZCKDefaultSavePanelFolder(documentsFolder()));
  return panel->runModal() == ModalResponseOK ? panel->path() : QString();
}

QString ZCKDocumentViewController::exportWithExporterClass(const QString& className, Ref<Error>* error) {
  const ZCKExporterDescription* exporter = ZCKExporterDescriptionForClass(className);
  Comic* comic = this->comic();
  if (!exporter || !comic) return {};
  const QString folder = chooseExportFolder();
  if (folder.isEmpty()) return {};  // the user cancelled
  ZCKRegisterExporterDefaults();
  const ZCKExportOptions options = ZCKExportOptionsFromUserDefaults(exporter->factoryName);
  std::unique_ptr<ZCKPageSource> pages = makeComicPageSource(*comic);
  std::unique_ptr<ZCKExporter> writer = ZCKExporterFactory::exporterNamed(exporter->factoryName, *pages, options);
  if (!writer) return {};
  // The document's name alone: nothing in it reaches outside the chosen folder.
  QString name = QFileInfo(document()->displayName()).completeBaseName().replace(QLatin1Char('/'), QLatin1Char('-'));
  if (name.isEmpty() || name.startsWith(QLatin1Char('.'))) name.prepend(QStringLiteral("Comic"));
  QString path = QDir(folder).filePath(name);
  // Pages of a comic of several pages exported as images go into a folder of that name.
  const bool severalImages = exporter->factoryName == u"Images" && pages->pageCount() > 1 &&
                             (options.lastPage == 0 || options.lastPage > options.firstPage);
  if (!severalImages) path += QLatin1Char('.') + extensionForExport(exporter->factoryName, options);
  if (std::optional<QString> failure = writer->exportTo(path)) {
    if (error) *error = Error::create(ZCKDocumentErrorDomain, 1, makeDictionary({{LocalizedDescriptionKey, Value(*failure)}}));
    return {};
  }
  ZCKSaveDefaultSavePanelFolder(folder);
  return path;
}

void ZCKDocumentViewController::exportDidEnd(Object*) { m_exportersController = nullptr; }

}  // namespace vg
