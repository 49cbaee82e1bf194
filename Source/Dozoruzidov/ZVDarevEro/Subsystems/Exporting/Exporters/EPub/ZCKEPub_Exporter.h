// Writes a fixed-layout EPUB 2 book: one XHTML page per comic page showing the
// page as a JPEG at 132 dpi.
#pragma once
#include "../../ZCKExporter.h"

namespace vg {

class ZCKEPub_Exporter : public ZCKExporter {
 public:
  static constexpr int dpi = 132;
  ZCKEPub_Exporter(ZCKPageSource& pages, ZCKExportOptions options);

  QString title, author, genre;
  QString comicName;  // the navigation title

  static QString xmlEncoding(QString text);

 protected:
  std::optional<QString> exportPages(const QString& path, const ZCKExportProgress& progress,
                                     const ZCKExportCancel& cancel) override;

 private:
  QByteArray navigationFile(const QString& identifier) const;
  QByteArray packageFile(const QString& identifier, size_t pageCount) const;
  static QByteArray pageDocument(size_t index, Size pixels);
};

}  // namespace vg
