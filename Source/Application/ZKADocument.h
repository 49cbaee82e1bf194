// The program's document: the desktop document, saved as a single-file archive when the
// administrator settings say so.
#pragma once
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentWindow/Document/ZCKDocument.h"

namespace vg {

class ZKADocument : public ZCKDocument {
  VG_OBJECT(ZKADocument, ZCKDocument)
 public:
  ZKADocument() = default;
  // The archive when the administrator settings' "DefaultToArchive" is set, otherwise
  // the user's choice.
  static QString preferredSaveType();
  // The types a comic is saved in: the single-file archive and the package folder.
  static QStringList documentTypes();
  // A type's file name extension ("vignora", "comicdoc", "xgtemplate") and its name in
  // the save panel; empty for another type.
  static QString fileExtensionForType(const QString& type);
  static QString displayNameForType(const QString& type);
  // The type of a file name's extension; empty for another extension.
  static QString typeForFileExtension(const QString& extension);
};

}  // namespace vg
