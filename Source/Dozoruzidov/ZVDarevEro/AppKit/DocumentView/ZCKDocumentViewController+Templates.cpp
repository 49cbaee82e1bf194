// The document saved as a template and the selected page's panels saved as a layout:
// added to the choosers (a new name in the user's folder) or saved where the user says.
#include <QDir>
#include <QFileInfo>

#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Templates/ZCKTemplateInfo.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/ZCKDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Application/ZCKAppDelegate.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVFoundation/ZVFileManagerAdditions.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Panels/Alert.h"
#include "Platform/UI/Windows/Panel.h"
#include "Platform/UI/Windows/Window.h"
#include "Platform/UI/Panels/SavePanel.h"

namespace vg {

namespace {

QString localized(const char* text) { return Bundle::localizedString(QString::fromUtf8(text)); }

// The folder, made when missing; false with the error when it cannot be.
bool ensureFolder(const QString& folder, Ref<Error>* error) {
  // An existing folder ends the test without touching the disk further. A plain file of that name
  // is not a folder, so creation is tried and its error reaches the caller.
  return QFileInfo(folder).isDir() || FileManager::createDirectory(folder, true, error);
}

// The chosen path with the extension the file must have.
QString withExtension(const QString& path, const QString& extension) {
  // Only the part after the last dot counts, and case is ignored. With the extension "abc",
  // Hero.ABC stays as it is, while Hero.v2 becomes Hero.v2.abc rather than losing its v2.
  return QFileInfo(path).suffix().compare(extension, Qt::CaseInsensitive) == 0 ? path
                                                                               : path + QLatin1Char('.') + extension;
}

// The dictionary as an XML property list, replacing the file whole or not at all.
bool writeToURL(const DictionaryPtr& dictionary, const QString& path, Ref<Error>* error) {
  const QByteArray data = PropertyListSerialization::dataWithPropertyList(Value(dictionary), PropertyListFormat::XML, error);
  // Empty data means the dictionary could not be serialized. Nothing is written then, so a file
  // already at the path keeps its contents.
  return !data.isEmpty() && FileManager::writeFileAtomically(path, data, error);
}

// Three buttons: add to the chooser, save elsewhere, cancel.
void askAddOrSave(Window* window, const char* message, const char* information, const char* addTitle,
                  std::function<void()> add, std::function<void()> save) {
  // Buttons are told apart by the order in which they are added: the first must be the add button
  // and the second the save button, because the response is compared by position below.
  auto alert = make<Alert>();
  alert->setMessageText(localized(message));
  alert->setInformativeText(localized(information));
  alert->addButtonWithTitle(localized(addTitle));
  alert->addButtonWithTitle(localized("Save..."));
  alert->addButtonWithTitle(localized("Cancel"));
  // The lambda holds a reference to the alert, since a sheet can still be open after this function
  // has returned. Cancel matches neither branch and does nothing.
  auto ended = [alert, add = std::move(add), save = std::move(save)](ModalResponse response) {
    if (response == AlertFirstButtonReturn) add();
    else if (response == AlertSecondButtonReturn) save();
  };
  // With a window the answer arrives later through the sheet. Without one the alert runs modally,
  // and add or save has been called before this function returns.
  if (window) alert->beginSheetModalForWindow(window, ended);
  else ended(alert->runModal());
}

}  // namespace

// The user domain is fixed here, so _addTemplate writes into the user's own templates folder.
QString ZCKDocumentViewController::templatesPathForDomain() {
  return ZCKTemplateInfo::templatesPathForDomain(ZCKUserDomainMask);
}

QString ZCKDocumentViewController::layoutsPathForDomain() { return ZCKAppDelegate::layoutsPathForDomain(ZCKUserDomainMask); }

void ZCKDocumentViewController::saveDocumentAsTemplate() {
  // The sheet may outlive this controller. The callbacks lock the weak reference when a button is
  // pressed and do nothing if the controller is gone.
  WeakRef<ZCKDocumentViewController> weak(this);
  askAddOrSave(
      documentWindow(), "Create a custom Vignora Template?",
      "You can add this template to the Template Chooser, or save it to your computer.", "Add to Template Chooser",
      [weak] {
        if (auto self = weak.lock()) self->_addTemplate();
      },
      [weak] {
        if (auto self = weak.lock()) self->_saveTemplate();
      });
}

// Returns the path of the new template, or an empty string when the folder or the save failed. The
// user has been told of the failure by then.
QString ZCKDocumentViewController::_addTemplate() {
  const QString folder = templatesPathForDomain();
  Ref<Error> error;
  // The folder must exist before a name is looked for in it, and a failure here ends the method
  // without posting the notification.
  if (!ensureFolder(folder, &error)) {
    presentError(error.get());
    ZVLogError("failed to make Templates directory: %@", folder);
    return {};
  }
  const QString path = uniqueFileInDirectory(folder, QStringLiteral("Template"), ZCKTemplateTypeExtension);
  // saveTemplateToPath presents its own error, so only the result is needed here.
  const bool saved = saveTemplateToPath(path);
  // The choosers list the folder again, also after a failed save.
  NotificationCenter::defaultCenter().postNotificationName(ZCKPageLayoutCreatedNotification, nullptr);
  return saved ? path : QString();
}

void ZCKDocumentViewController::_saveTemplate() {
  // The extension is completed after the choice, because the path may come back without it. An
  // empty path means the panel was cancelled.
  chooseSavePath(ZCKTemplateTypeExtension, QStringLiteral("Template"), [weak = WeakRef<ZCKDocumentViewController>(this)](const QString& path) {
    if (auto self = weak.lock(); self && !path.isEmpty()) self->saveTemplateToPath(withExtension(path, ZCKTemplateTypeExtension));
  });
}

// Shared by _addTemplate and _saveTemplate. Without a document it returns false and shows nothing;
// a failed save presents the document's error.
bool ZCKDocumentViewController::saveTemplateToPath(const QString& path) {
  ZCKBaseDocument* doc = document();
  if (!doc) return false;
  Ref<Error> error;
  if (doc->saveToPath(path, ZCKTemplateUTIType, SaveOperationType::SaveTo, &error)) return true;
  presentError(error.get());
  return false;
}

void ZCKDocumentViewController::savePageAsLayout() {
  // Weak for the same reason as in saveDocumentAsTemplate: the answer can come after the
  // controller has gone.
  WeakRef<ZCKDocumentViewController> weak(this);
  askAddOrSave(
      documentWindow(), "Create a custom Panel Layout?",
      "You can add this layout to the New Page Chooser, or save it to your computer.", "Add to New Page Chooser",
      [weak] {
        if (auto self = weak.lock()) self->_addNewLayout();
      },
      [weak] {
        if (auto self = weak.lock()) self->_saveNewLayout();
      });
}

// Follows the steps of _addTemplate with the layouts folder and the selected page: make the
// folder, take a free name, save, notify, and return the path or an empty string.
QString ZCKDocumentViewController::_addNewLayout() {
  const QString folder = layoutsPathForDomain();
  Ref<Error> error;
  if (!ensureFolder(folder, &error)) {
    presentError(error.get());
    ZVLogError("failed to make layout directory: %@", folder);
    return {};
  }
  const QString path = uniqueFileInDirectory(folder, QStringLiteral("Layout"), ZCKLayoutTypeExtension);
  const bool saved = _saveLayoutToURL(path);
  // Templates and layouts post the same notification, so an observer of it hears of both. It is
  // sent whether or not the layout was saved.
  NotificationCenter::defaultCenter().postNotificationName(ZCKPageLayoutCreatedNotification, nullptr);
  return saved ? path : QString();
}

void ZCKDocumentViewController::_saveNewLayout() {
  chooseSavePath(ZCKLayoutTypeExtension, localized("Untitled"), [weak = WeakRef<ZCKDocumentViewController>(this)](const QString& path) {
    // chooseSavePath reports a cancel as an empty path. It is turned back into a modal response
    // here, because _savePageAsLayoutDidEnd expects one.
    if (auto self = weak.lock()) self->_savePageAsLayoutDidEnd(path.isEmpty() ? ModalResponseCancel : ModalResponseOK, path);
  });
}

void ZCKDocumentViewController::_savePageAsLayoutDidEnd(ModalResponse response, const QString& path) {
  // Both conditions must hold, so an OK without a path writes nothing.
  if (response == ModalResponseOK && !path.isEmpty()) _saveLayoutToURL(withExtension(path, ZCKLayoutTypeExtension));
}

// The selection is read at the moment of saving, not when the question was asked, so the page
// selected when the sheet ends is the one stored.
bool ZCKDocumentViewController::_saveLayoutToURL(const QString& path) {
  Page* page = selectedPage();
  DictionaryPtr layout = page ? page->asLayout() : nullptr;
  Ref<Error> error;
  // A missing page gives a null layout, and the test stops before writeToURL, so no file is
  // created or replaced.
  if (layout && writeToURL(layout, path, &error)) return true;
  presentError(error.get());
  return false;
}

// A save panel for one type, as a sheet on the window; the chooser set for tests answers instead.
void ZCKDocumentViewController::chooseSavePath(const QString& extension, const QString& name,
                                               std::function<void(const QString&)> done) {
  // This answer is immediate: done has run before chooseSavePath returns, unlike with a sheet.
  // Callers must not rely on either order.
  if (m_chooseSavePath) return done(m_chooseSavePath());
  Ref<SavePanel> panel = SavePanel::savePanel();
  panel->setAllowedFileTypes({extension});
  panel->setNameFieldStringValue(name);
  // Holding the panel keeps it alive while the sheet is open and lets its path be read at the end.
  // done is called once for either outcome, with an empty string for a cancel.
  auto ended = [panel, done = std::move(done)](ModalResponse response) {
    done(response == ModalResponseOK ? panel->path() : QString());
  };
  // documentWindow is null until a toolbar sits in a window; the panel then runs modally and the
  // same handler gets the result.
  if (Window* window = documentWindow()) panel->beginSheetModalForWindow(window, ended);
  else ended(panel->runModal());
}

}  // namespace vg
