// Options of the exporters that pack JPEG pages into one archive: an EPUB book (title,
// author, genre and quality) and a comic-book archive (quality).
#pragma once
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Exporting/ZCKImageExporterViewController.h"
#include "Platform/UI/Controls/ComboBox.h"

namespace vg {

class ComboBox;

// Format and resolution are fixed by the overrides, so its options view has no menus for them and
// passes null for both outlets. Any of the book fields may be null too, and the methods check for
// that.
class ZCKEPubExporterViewController : public ZCKImageExporterViewController {
  VG_OBJECT(ZCKEPubExporterViewController, ZCKImageExporterViewController)

 public:
  // Adds no actions of its own to the class.
  static void describe(ClassBuilder<ZCKEPubExporterViewController>&) {}
  void initializeUI() override;
  int format() const override { return JPEGFormat; }
  int dpi() const override { return 132; }
  // Each book exporter has its own key, so the quality chosen for one does not change the other.
  QString jpegQualityPreferenceKey() const override { return ZCKEPubJPEGQualityPreferenceKey; }
  // The navigation title: the book's title.
  QString comicName() const;

  TextField* titleField() const { return m_titleField.get(); }
  TextField* authorField() const { return m_authorField.get(); }
  ComboBox* genreField() const { return m_genreField.get(); }
  void setBookOutlets(TextField* title, TextField* author, ComboBox* genre);

 protected:
  QStringList savePanelFileTypes() const override { return {QStringLiteral("epub")}; }
  // Copies the title, author and genre fields to the writer.
  void configureWriter(ZCKExporter& writer) const override;

 private:
  Ref<TextField> m_titleField, m_authorField;
  Ref<ComboBox> m_genreField;
};

// Has no fields beyond the quality slider, so it needs neither outlets of its own nor a
// configureWriter: the fixed values below are all that sets it apart from the base class.
class ZCKCBZExporterViewController : public ZCKImageExporterViewController {
  VG_OBJECT(ZCKCBZExporterViewController, ZCKImageExporterViewController)

 public:
  static void describe(ClassBuilder<ZCKCBZExporterViewController>&) {}
  int format() const override { return JPEGFormat; }
  // Twice the resolution of the EPUB pages, 264 against 132.
  int dpi() const override { return 264; }
  QString jpegQualityPreferenceKey() const override { return ZCKCBZJPEGQualityPreferenceKey; }

 protected:
  QStringList savePanelFileTypes() const override { return {QStringLiteral("cbz")}; }
};

}  // namespace vg
