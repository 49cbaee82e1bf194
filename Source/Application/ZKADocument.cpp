/*
 * Chooses a comic's save type, translates each type to and from its names, and links a document to
 * its windows and the controller holding it open. Both links are weak: a window controller owns
 * its document, so a strong reference back would keep both alive forever. The document controller
 * has to be set before a window is made, because the new window is handed it.
 */
#include "Application/ZKADocument.h"

#include "Application/AdminSettings.h"
#include "Application/Window/ZKAWindowController.h"
#include "Application/ZKADocumentController.h"
#include "Platform/Foundation/Bundle.h"

namespace vg {

VG_DEFINE_CLASS(ZKADocument)

QString ZKADocument::preferredSaveType() {
  // With no administrator settings, or with the key off, the choice falls through to the base
  // class.
  DictionaryPtr admin = adminPreferences();
  if (admin && admin->get(ZKAAdminDefaultToArchiveKey).toBool()) return ZCKArchiveUTIType;
  return ZCKBaseDocument::preferredSaveType();
}

QStringList ZKADocument::documentTypes() { return {ZCKArchiveUTIType, ZCKDocumentUTIType}; }

QString ZKADocument::fileExtensionForType(const QString& type) {
  if (type == ZCKArchiveUTIType) return QStringLiteral("vignora");
  if (type == ZCKDocumentUTIType) return QStringLiteral("comicdoc");
  if (type == ZCKTemplateUTIType) return QStringLiteral("xgtemplate");
  return {};
}

QString ZKADocument::displayNameForType(const QString& type) {
  if (type == ZCKArchiveUTIType) return Bundle::localizedString(QStringLiteral("Vignora comic"));
  if (type == ZCKDocumentUTIType) return Bundle::localizedString(QStringLiteral("Vignora comic package"));
  if (type == ZCKTemplateUTIType) return Bundle::localizedString(QStringLiteral("Vignora comic template"));
  return {};
}

QString ZKADocument::mimeTypeForType(const QString& type) {
  if (type == ZCKArchiveUTIType) return QStringLiteral("application/x-vignora-archive");
  if (type == ZCKDocumentUTIType) return QStringLiteral("application/x-vignora-document");
  if (type == ZCKTemplateUTIType) return QStringLiteral("application/x-vignora-template");
  return {};
}

QString ZKADocument::typeForFileExtension(const QString& extension) {
  // Reuses fileExtensionForType, so the two mappings cannot disagree. "COMICDOC" matches, while
  // ".comicdoc" with its dot does not; a new type must be added to this list too.
  for (const QString& type : {ZCKArchiveUTIType, ZCKDocumentUTIType, ZCKTemplateUTIType})
    if (fileExtensionForType(type).compare(extension, Qt::CaseInsensitive) == 0) return type;
  return {};
}

Ref<ZKAWindowController> ZKADocument::makeWindowControllers() {
  Ref<ZKAWindowController> controller = ZKAWindowController::createForDocument(this, documentController());
  // Drops entries whose controllers are gone, so repeated opening and closing of windows does not
  // grow the list.
  std::erase_if(m_windowControllers, [](const WeakRef<ZKAWindowController>& c) { return !c.lock(); });
  m_windowControllers.push_back(WeakRef<ZKAWindowController>(controller.get()));
  return controller;
}

std::vector<ZKAWindowController*> ZKADocument::windowControllers() const {
  std::vector<ZKAWindowController*> alive;
  // The returned pointers own nothing and last only while someone else keeps the controllers.
  for (const WeakRef<ZKAWindowController>& c : m_windowControllers)
    if (Ref<ZKAWindowController> controller = c.lock()) alive.push_back(controller.get());
  return alive;
}

ZKADocumentController* ZKADocument::documentController() const { return m_documentController.lock().get(); }

void ZKADocument::setDocumentController(ZKADocumentController* controller) {
  m_documentController = WeakRef<ZKADocumentController>(controller);
}

}  // namespace vg
