// Options of the exporters that write bitmap pages: the file type, the resolution and
// the JPEG quality (shown only for JPEG and JPEG 2000), and the image-files exporter
// that writes one file, or a folder of numbered files, for all pages or a range.
#pragma once
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Exporting/ZCKExporterViewController.h"
#include "Platform/UI/Controls/PopUpButton.h"
#include "Platform/UI/Controls/Slider.h"
#include "Platform/UI/Menus/Menu.h"

namespace vg {

class PopUpButton;
class Slider;

class ZCKImageExporterViewController : public ZCKExporterViewController {
  VG_OBJECT(ZCKImageExporterViewController, ZCKExporterViewController)

 public:
  static constexpr int JPEGFormat = 3;
  static constexpr int JPEG2000Format = 5;
  static void describe(ClassBuilder<ZCKImageExporterViewController>& b);

  void initializeUI() override;
  // The file type menu's action.
  void chooseFormat(Object* sender);
  virtual void formatChanged() {}
  // The selected file type tag (0 TIFF ... 5 JPEG 2000), resolution and quality.
  virtual int format() const;
  virtual int dpi() const;
  double quality() const;
  virtual QString formatPreferenceKey() const { return {}; }
  virtual QString dpiPreferenceKey() const { return {}; }
  virtual QString jpegQualityPreferenceKey() const { return {}; }

  PopUpButton* formatMenu() const { return m_formatMenu.get(); }
  PopUpButton* dpiMenu() const { return m_dpiMenu.get(); }
  Slider* jpegQuality() const { return m_jpegQuality.get(); }
  View* jpegQualityBox() const { return m_jpegQualityBox.get(); }
  void setImageOutlets(PopUpButton* format, PopUpButton* dpi, Slider* quality, View* qualityBox);

 protected:
  ZCKExportOptions exportOptions() const override;
  void saveDefaults() override;
  // The quality a slider starts at when nothing is stored.
  virtual double defaultQuality() const { return 0.5; }

 private:
  Ref<PopUpButton> m_formatMenu, m_dpiMenu;
  Ref<Slider> m_jpegQuality;
  Ref<View> m_jpegQualityBox;
};

class ZCKImageFileExporterViewController : public ZCKImageExporterViewController {
  VG_OBJECT(ZCKImageFileExporterViewController, ZCKImageExporterViewController)

 public:
  static void describe(ClassBuilder<ZCKImageFileExporterViewController>&) {}
  void initializeUI() override;
  bool exportInWindow(Window* window) override;
  QString formatPreferenceKey() const override { return ZCKImageFileFormatPreferenceKey; }
  QString dpiPreferenceKey() const override { return ZCKImageFileDPIPreferenceKey; }
  QString jpegQualityPreferenceKey() const override { return ZCKImageFileJPEGQualityPreferenceKey; }
  // Whether one page is exported (the chosen path is then the file itself).
  bool singlePage() const { return fromPageNumber() == toPageNumber(); }

 protected:
  QStringList savePanelFileTypes() const override;
  QString failureMessage() const override;
  // A folder with something in it at the chosen path is replaced only when the user says so.
  void prepareForExport(const QString& path, const std::function<void()>& proceed) override;
};

}  // namespace vg
