#include "Application/ZKADocument.h"

#include "Application/AdminSettings.h"

namespace vg {

VG_DEFINE_CLASS(ZKADocument)

QString ZKADocument::preferredSaveType() {
  DictionaryPtr admin = adminPreferences();
  if (admin && admin->get(ZKAAdminDefaultToArchiveKey).toBool()) return ZCKArchiveUTIType;
  return ZCKBaseDocument::preferredSaveType();
}

}  // namespace vg
