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
};

}  // namespace vg
