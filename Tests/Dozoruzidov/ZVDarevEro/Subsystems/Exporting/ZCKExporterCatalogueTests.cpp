/*
 * Checks the exporter catalogue against a fixed table and the export settings against the user
 * defaults. The first test walks the menu in order, compares each description with its row and has
 * the factory make the exporter that the description names. The second clears the preference keys,
 * reads the values that then apply, saves options and reads them back, and does the same for the
 * export folder. It works on the shared standard defaults, so it removes its keys at the start and
 * again at the end.
 */
#include "Dozoruzidov/ZVDarevEro/Subsystems/Exporting/ZCKExporterCatalogue.h"

#include <gtest/gtest.h>

#include <QDir>

#include "Platform/Foundation/UserDefaults.h"

using namespace vg;

namespace {

TEST(ZCKExporterCatalogue, ClassAnswersAndTheMenuInOrder) {
  // One expected menu entry. The rows must stand in menu order, because the loop pairs rows[i]
  // with menu[i].
  struct Row {
    const char *className, *name, *localizedName, *toolName, *toolDescription, *toolIcon, *keyEquivalent, *nibName;
    unsigned mask;
  };
  const Row rows[] = {
      {"ZCKPDF_Exporter", "PDF_Exporter", "PDF...", "PDF", "Export to PDF", "export-pdf", "", "ZCKPDF", 0},
      {"ZCKImageFile_Exporter", "ImageFile_Exporter", "Image(s)...", "Images", "Export to images", "export-images", "S",
       "ZCKImageFile", ZCKEventModifierFlagCommand | ZCKEventModifierFlagOption},
      {"ZCKEPub_Exporter", "ePub_Exporter", "EPUB...", "ePub", "Export to ePub", "export-epub", "", "ZCKEPub", 0},
      {"ZCKCBZ_Exporter", "ZCKCBZ_Exporter", "CBZ...", "CBZ", "Export to CBZ", "export-cbz", "", "ZCKCBZ", 0},
  };
  const std::vector<ZCKExporterDescription>& menu = ZCKAvailableExporters();
  // This must stop the test on a mismatch: the loop runs to menu.size() and would read past the
  // end of rows if the menu were longer.
  ASSERT_EQ(menu.size(), std::size(rows));
  for (size_t i = 0; i < menu.size(); ++i) {
    const Row& row = rows[i];
    const ZCKExporterDescription& d = menu[i];
    // Adds the class name to any failure in this pass, since the checks below are the same for
    // each row.
    SCOPED_TRACE(row.className);
    EXPECT_EQ(d.className, QString::fromLatin1(row.className));
    EXPECT_EQ(d.name, QString::fromLatin1(row.name));
    EXPECT_EQ(d.localizedName, QString::fromLatin1(row.localizedName));
    EXPECT_EQ(d.toolName, QString::fromLatin1(row.toolName));
    EXPECT_EQ(d.toolDescription, QString::fromLatin1(row.toolDescription));
    EXPECT_EQ(d.toolIcon, QString::fromLatin1(row.toolIcon));
    EXPECT_EQ(d.keyEquivalent, QString::fromLatin1(row.keyEquivalent));
    EXPECT_EQ(d.keyEquivalentModifierMask, row.mask);
    EXPECT_EQ(d.nibName, QString::fromLatin1(row.nibName));
    EXPECT_TRUE(d.available);
    EXPECT_EQ(ZCKExporterDescriptionForClass(d.className), &ZCKExporterDescriptionForClass(d.className)[0]);
    // Each entry makes its exporter.
    struct NoPages : ZCKPageSource {
      size_t pageCount() const override { return 0; }
      Size pageSize() const override { return {1, 1}; }
      void drawPage(size_t, GraphicsContext&) override {}
    } pages;
    EXPECT_TRUE(ZCKExporterFactory::exporterNamed(d.factoryName, pages)) << d.factoryName.toStdString();
  }
  EXPECT_FALSE(menu[0].toolbarCompatible);
  EXPECT_FALSE(menu[0].defaultToolbarItem);
  const ZCKExporterDescription& base = ZCKExporterBaseDescription();
  EXPECT_EQ(base.name, QStringLiteral("Exporter"));
  EXPECT_EQ(base.localizedName, QStringLiteral("Undefined"));
  EXPECT_TRUE(base.toolName.isEmpty());
  EXPECT_TRUE(base.keyEquivalent.isEmpty());
  EXPECT_EQ(base.keyEquivalentModifierMask, 0u);
  // A class name that is not in the catalogue gives a result that tests as false, so callers can
  // check before using it.
  EXPECT_FALSE(ZCKExporterDescriptionForClass("ZCKNoSuch_Exporter"));

  // The index is the stored format tag. Tag 3 is "jpg", and tags 6 and 7 give "jpg" as well.
  const char* extensions[] = {"tiff", "bmp", "gif", "jpg", "png", "jp2", "jpg", "jpg"};
  for (int tag = 0; tag < 8; ++tag) EXPECT_EQ(ZCKExporterTypeToExtension(tag), QString::fromLatin1(extensions[tag]));
}

TEST(ZCKExporterCatalogue, RegisteredDefaultsStoredOptionsAndTheExportFolder) {
  UserDefaults& defaults = UserDefaults::standardUserDefaults();
  const QStringList keys = {ZCKImageFileFormatPreferenceKey, ZCKImageFileDPIPreferenceKey,
                            ZCKImageFileJPEGQualityPreferenceKey, ZCKEPubJPEGQualityPreferenceKey,
                            ZCKCBZJPEGQualityPreferenceKey, PDFImageDPIPreferenceKey, ZCKExporterDirectoryPreferenceKey};
  // Values left by an earlier run would hide the defaults that the next checks expect.
  for (const QString& key : keys) defaults.removeObjectForKey(key);

  ZCKExportOptions images = ZCKExportOptionsFromUserDefaults("Images");
  // Format 3 is the tag for "jpg" in the table of the test above, which is why fileType reads
  // "jpg" on the next line.
  EXPECT_EQ(defaults.integerForKey(ZCKImageFileFormatPreferenceKey), 3);
  EXPECT_EQ(images.fileType, QStringLiteral("jpg"));
  EXPECT_EQ(images.dpi, 300);
  // Compared as float, so a value that has passed through single precision still matches; 0.9
  // below would differ from its double otherwise.
  EXPECT_FLOAT_EQ(float(images.quality), 0.75f);
  EXPECT_DOUBLE_EQ(ZCKExportOptionsFromUserDefaults("EPUB").quality, 0.5);
  EXPECT_DOUBLE_EQ(ZCKExportOptionsFromUserDefaults("CBZ").quality, 0.5);
  EXPECT_EQ(ZCKExportOptionsFromUserDefaults("PDF").imageDPI, 0);

  images.fileType = "png";
  images.dpi = 150;
  images.quality = 0.25;
  ZCKSaveExportOptionsToUserDefaults("Images", images);
  ZCKExportOptions epub;
  epub.quality = 0.9;
  ZCKSaveExportOptionsToUserDefaults("EPUB", epub);
  ZCKExportOptions pdf;
  pdf.imageDPI = 200;
  ZCKSaveExportOptionsToUserDefaults("PDF", pdf);
  pdf.imageDPI = 0;  // no fixed resolution keeps the last one
  ZCKSaveExportOptionsToUserDefaults("PDF", pdf);
  ZCKExportOptions back = ZCKExportOptionsFromUserDefaults("Images");
  EXPECT_EQ(back.fileType, QStringLiteral("png"));
  EXPECT_EQ(back.dpi, 150);
  EXPECT_FLOAT_EQ(float(back.quality), 0.25f);
  EXPECT_FLOAT_EQ(float(ZCKExportOptionsFromUserDefaults("EPUB").quality), 0.9f);
  // EPUB and CBZ quality have separate keys, so saving 0.9 for EPUB leaves CBZ at 0.5.
  EXPECT_DOUBLE_EQ(ZCKExportOptionsFromUserDefaults("CBZ").quality, 0.5);
  // Saving 200 and then 0 reads back as 200: the zero does not overwrite the stored resolution.
  EXPECT_EQ(ZCKExportOptionsFromUserDefaults("PDF").imageDPI, 200);
  defaults.setObjectForKey(Value(9), ZCKImageFileFormatPreferenceKey);  // no such format
  // Tag 9 lies outside the tags 0 to 7 checked above, and reading it falls back to "jpg" instead
  // of failing.
  EXPECT_EQ(ZCKExportOptionsFromUserDefaults("Images").fileType, QStringLiteral("jpg"));

  // No folder is stored at this point, so the fallback passed in is used, with its tilde expanded
  // to the home folder.
  EXPECT_EQ(ZCKDefaultSavePanelFolder("~/Documents"), QDir::homePath() + QStringLiteral("/Documents"));
  EXPECT_TRUE(ZCKDocumentsFolder().startsWith(QDir::homePath())) << ZCKDocumentsFolder().toStdString();
  ZCKSaveDefaultSavePanelFolder("/srv/exports");
  ZCKSaveDefaultSavePanelFolder("");
  // Saving an empty folder is ignored, so the earlier path survives, and a stored path wins over
  // the fallback.
  EXPECT_EQ(ZCKDefaultSavePanelFolder("~/Documents"), QStringLiteral("/srv/exports"));
  // The checks above are EXPECT, not ASSERT, so a failing one still reaches this clean-up.
  for (const QString& key : keys) defaults.removeObjectForKey(key);
}

}  // namespace
