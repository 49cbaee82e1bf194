// The program's document: the desktop document, saved as a single-file archive when the
// administrator settings say so, and shown in the document window it makes.
#pragma once
#include <vector>

#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Document/ZCKDocument.h"

namespace vg {

class ZKADocumentController;
class ZKAWindowController;

class ZKADocument : public ZCKDocument {
  VG_OBJECT(ZKADocument, ZCKDocument)
 public:
  ZKADocument() = default;
  // The archive when the administrator settings' "DefaultToArchive" is set, otherwise
  // the user's choice.
  static QString preferredSaveType();
  QString classPreferredSaveType() const override { return preferredSaveType(); }
  // The types a comic is saved in: the single-file archive and the package folder.
  static QStringList documentTypes();
  // A type's file name extension ("vignora", "comicdoc", "xgtemplate") and its name in
  // the save panel; empty for another type.
  static QString fileExtensionForType(const QString& type);
  static QString displayNameForType(const QString& type);
  // A type's MIME type ("application/x-vignora-archive"…); empty for another type.
  static QString mimeTypeForType(const QString& type);
  // The type of a file name's extension; empty for another extension.
  static QString typeForFileExtension(const QString& extension);

  // Makes the document's window (not shown yet): its controller, whose document view
  // controller is given this document. The caller keeps the controller; the document
  // only remembers it.
  Ref<ZKAWindowController> makeWindowControllers();
  // The window controllers made for the document that are still alive.
  std::vector<ZKAWindowController*> windowControllers() const;
  // The controller that holds the document open; its windows close through it.
  ZKADocumentController* documentController() const;
  void setDocumentController(ZKADocumentController* controller);

 private:
  WeakRef<ZKADocumentController> m_documentController;
  std::vector<WeakRef<ZKAWindowController>> m_windowControllers;
};

}  // namespace vg
