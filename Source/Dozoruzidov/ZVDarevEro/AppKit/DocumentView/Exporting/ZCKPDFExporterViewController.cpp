/*
 * Lets the user choose the resolution of pictures in an exported PDF from a menu whose item tags
 * are the resolutions. The stored choice is selected at set-up, read into the options as imageDPI,
 * and saved with them.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Exporting/ZCKPDFExporterViewController.h"

#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UI/Controls/PopUpButton.h"

namespace vg {

VG_DEFINE_CLASS(ZCKPDFExporterViewController)

void ZCKPDFExporterViewController::initializeUI() {
  ZCKExporterViewController::initializeUI();
  if (!m_dpiMenu || m_dpiMenu->numberOfItems() == 0) return;
  const Value stored = UserDefaults::standardUserDefaults().objectForKey(dpiPreferenceKey());
  // A stored value that matches no item's tag falls back to the first item, just as no stored
  // value does.
  if (stored.isNil() || !m_dpiMenu->selectItemWithTag(stored.toInt64())) m_dpiMenu->selectItemAtIndex(0);
}

ZCKExportOptions ZCKPDFExporterViewController::exportOptions() const {
  ZCKExportOptions options = ZCKExporterViewController::exportOptions();
  // A missing menu or a negative tag gives 0.
  options.imageDPI = m_dpiMenu ? int(std::max<int64_t>(0, m_dpiMenu->selectedTag())) : 0;
  return options;
}

void ZCKPDFExporterViewController::saveDefaults() {
  // No fixed resolution keeps the last one chosen for the next export.
  ZCKSaveExportOptionsToUserDefaults(exporterDescription().factoryName, exportOptions());
}

}  // namespace vg
