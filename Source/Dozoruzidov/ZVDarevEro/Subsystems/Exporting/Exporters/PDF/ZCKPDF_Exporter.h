// Writes the chosen pages as a vector PDF, one page of the comic's size each.
#pragma once
#include "../../ZCKExporter.h"

namespace vg {

class ZCKPDF_Exporter : public ZCKExporter {
 public:
  using ZCKExporter::ZCKExporter;

 protected:
  std::optional<QString> exportPages(const QString& path, const ZCKExportProgress& progress,
                                     const ZCKExportCancel& cancel) override;
};

}  // namespace vg
