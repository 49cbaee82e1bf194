/*
 * Lists a document's warnings together with its missing external pictures, and lets the user point
 * to a folder that holds them. Picture warnings carry their ImageFile in the dictionary, and its
 * presence is what enables the button. From there control runs through the folder sheet to
 * replaceImageDidEnd and replaceImagesFromFolder, which repoints the files it finds and drops
 * their warnings from the list.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentWindow/Document/ZCKDocumentWarningsController.h"

#include <QDir>
#include <QFileInfo>

#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageFile.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageManager.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImagePaths.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Panels/Alert.h"
#include "Platform/UI/Panels/SavePanel.h"
#include "Platform/UI/Windows/Panel.h"

namespace vg {

VG_DEFINE_CLASS(ZCKDocumentWarningsController)

namespace {
QString localized(const char* text) { return Bundle::localizedString(QString::fromUtf8(text)); }

// Null for a null warning or one that has no picture, which callers read as not resolvable here.
Ref<ImageFile> imageFileOf(const DictionaryPtr& warning) {
  return warning ? warning->get(ZCKWarningImageFileKey).asRef<ImageFile>() : nullptr;
}
}  // namespace

// Works on a copy of the caller's list and adds one warning for each missing external picture.
// With no comic or no image manager, the given warnings stand alone. Name and folder go into the
// text in one arg call, so a "%2" within a file name is not itself replaced.
Ref<ZCKDocumentWarningsController> ZCKDocumentWarningsController::create(const std::vector<DictionaryPtr>& warnings,
                                                                         Comic* comic) {
  auto controller = make<ZCKDocumentWarningsController>();
  controller->m_comic = Ref<Comic>(comic);
  std::vector<DictionaryPtr> all = warnings;
  if (ImageManager* images = comic ? comic->imageManager() : nullptr)
    for (const Ref<ImageFile>& file : images->missingExternalImages())
      all.push_back(makeDictionary(
          {{QStringLiteral("type"), Value(localized("Missing Image"))},
           {QStringLiteral("description"), Value(localized("%1 not found in directory: %2")
                                                     .arg(file->name(), QFileInfo(file->path()).path()))},
           {ZCKWarningImageFileKey, Value(file)}}));
  controller->initWithWarnings(all);
  return controller;
}

void ZCKDocumentWarningsController::awakeFromNib() {
  ZVDocumentWarningsController::awakeFromNib();
  if (TableView* table = this->table()) table->setDelegate(this);
  if (Button* button = resolveButton()) {
    button->setTitle(localized("Find Image"));
    // No row has been chosen yet; shouldSelectRow enables the button when a picture warning is
    // picked.
    button->setEnabled(false);
  }
}

// Every row may be selected; the useful work is switching the button. A row of -1, meaning no
// selection, fails the range test and disables it.
bool ZCKDocumentWarningsController::shouldSelectRow(int row) {
  const bool picture = row >= 0 && row < int(warnings().size()) && imageFileOf(warnings()[size_t(row)]);
  if (Button* button = resolveButton()) button->setEnabled(picture);
  return true;
}

void ZCKDocumentWarningsController::selectionDidChange(OutlineView& view) { shouldSelectRow(view.selectedRow()); }

void ZCKDocumentWarningsController::resolveWarning(Object*) {
  m_folderPanel = OpenPanel::openPanel();
  m_folderPanel->setAllowsMultipleSelection(false);
  m_folderPanel->setCanChooseDirectories(true);
  m_folderPanel->setCanChooseFiles(false);
  m_folderPanel->setPrompt(localized("Find Image"));
  m_folderPanel->setDirectory(QDir::homePath());
  m_folderPanel->setAllowedFileTypes(ZVImage::supportedExtensions());
  WeakRef<ZCKDocumentWarningsController> weak(this);
  // The closure keeps its own reference, because replaceImageDidEnd clears the member while the
  // panel is still in use.
  Ref<OpenPanel> panel = m_folderPanel;
  panel->beginSheetModalForWindow(this->panel(), [weak, panel](ModalResponse response) {
    if (auto self = weak.lock()) self->replaceImageDidEnd(panel.get(), response);
  });
}

void ZCKDocumentWarningsController::replaceImageDidEnd(OpenPanel* panel, ModalResponse response) {
  m_folderPanel = nullptr;
  if (response != ModalResponseOK || !panel || panel->paths().isEmpty()) return;
  // Finding even one picture counts as success; the alert is only for a folder that resolves
  // nothing.
  if (replaceImagesFromFolder(panel->paths().first()) > 0) return;
  // With this variable set, an unsuccessful search ends without an alert.
  if (qEnvironmentVariableIsSet("VG_NO_ALERTS")) return;
  auto alert = make<Alert>();
  alert->setMessageText(localized("Images not found"));
  alert->setInformativeText(localized("Please choose another folder"));
  alert->addButtonWithTitle(localized("OK"));
  alert->beginSheetModalForWindow(this->panel(), [alert](ModalResponse) {});
}

// Tries every picture warning against the folder, not just the selected row, and returns how many
// were resolved. With three warnings and two matching files, one warning is left and the result is
// 2.
int ZCKDocumentWarningsController::replaceImagesFromFolder(const QString& folder) {
  std::vector<DictionaryPtr>& list = mutableWarnings();
  std::vector<DictionaryPtr> left;
  int resolved = 0;
  for (const DictionaryPtr& warning : list) {
    Ref<ImageFile> file = imageFileOf(warning);
    // The name comes from the document: it may only name a file directly in the folder.
    const QString candidate = file ? joinInsideFolder(folder, file->name()) : QString();
    if (!candidate.isEmpty() && QFileInfo(candidate).isFile()) {
      ZVLogInfo("replacing image with file at: %@ ...", candidate);
      file->setPath(candidate);
      // Clears the picture held for the old path, after the new path is in place.
      file->setImage(nullptr);
      ++resolved;
      continue;
    }
    left.push_back(warning);
  }
  // With no match the list, the table and the button stay as they were and no notification is
  // sent.
  if (resolved == 0) return 0;
  // The reference from mutableWarnings makes this replace the controller's own list, so it has to
  // precede the table reload.
  list = left;
  // Posted once for the whole batch, after all the paths have changed.
  if (m_comic && m_comic->imageManager()) m_comic->imageManager()->postImageFileReplacedNotification();
  if (TableView* table = this->table()) table->reloadData();
  if (Button* button = resolveButton()) button->setEnabled(false);
  return resolved;
}

}  // namespace vg
