// Options of the PDF exporter: the resolution pictures inside the pages are drawn at
// (the menu item tagged 0 keeps their own).
#pragma once
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Exporting/ZCKExporterViewController.h"
#include "Platform/UI/Controls/PopUpButton.h"
#include "Platform/UI/Controls/Slider.h"
#include "Platform/UI/Menus/Menu.h"

namespace vg {

class PopUpButton;

class ZCKPDFExporterViewController : public ZCKExporterViewController {
  VG_OBJECT(ZCKPDFExporterViewController, ZCKExporterViewController)

 public:
  static void describe(ClassBuilder<ZCKPDFExporterViewController>&) {}
  void initializeUI() override;
  QString dpiPreferenceKey() const { return PDFImageDPIPreferenceKey; }
  PopUpButton* dpiMenu() const { return m_dpiMenu.get(); }
  void setDPIMenu(PopUpButton* menu) { m_dpiMenu = Ref<PopUpButton>(menu); }

 protected:
  QStringList savePanelFileTypes() const override { return {QStringLiteral("pdf")}; }
  bool storesFolderWhenCancelled() const override { return false; }
  ZCKExportOptions exportOptions() const override;
  void saveDefaults() override;

 private:
  Ref<PopUpButton> m_dpiMenu;
};

}  // namespace vg
