// Headless exporters: a comic's pages written as image files, archives or PDF.
// Pages are drawn on the calling thread through a page source; their pixels are
// prepared, encoded and written on the export's workers.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Platform/Foundation/Geometry.h"

namespace vg {

class GraphicsContext;
class Comic;

// The pages to export: their count, their size in points and how to draw one into
// a context whose user space is the page's (origin at the top left, y down).
class ZCKPageSource {
 public:
  virtual ~ZCKPageSource() = default;
  virtual size_t pageCount() const = 0;
  virtual Size pageSize() const = 0;
  virtual void drawPage(size_t index, GraphicsContext& gc) = 0;
  // Gathers, on the calling thread, the pictures the page will draw at that many
  // pixels per point, and answers a job that decodes them ahead of the drawing on
  // any thread (touching no model); none when there is nothing to decode ahead.
  virtual std::function<void()> pictureDecodingForPage(size_t, double) { return {}; }
  // Lets go, on the calling thread, of what drawing the page kept (the decoded copies of
  // its pictures), and answers a job that frees their memory on any thread; none when
  // nothing is kept.
  virtual std::function<void()> lettingGoOfPage(size_t) { return {}; }
  // Pictures inside pages drawn from now on are resampled to this many dots per inch;
  // 0 draws them as they are.
  virtual void setCustomImageDPI(int) {}
};

// The pages of a comic, drawn through the page drawing of the model.
std::unique_ptr<ZCKPageSource> makeComicPageSource(Comic& comic);

struct ZCKExportOptions {
  QString fileType = QStringLiteral("jpg");  // jpg, png, tiff, bmp, gif, jp2
  int dpi = 300;
  double quality = 0.5;
  size_t firstPage = 1;  // one-based
  size_t lastPage = 0;   // one-based; 0: the last page
  int imageDPI = 0;      // PDF: the resolution of the pictures inside pages; 0: their own
};

using ZCKExportProgress = std::function<void(size_t done, size_t total)>;
using ZCKExportCancel = std::function<bool()>;

class ZCKExporter {
 public:
  ZCKExporter(ZCKPageSource& pages, ZCKExportOptions options) : m_pages(pages), m_options(std::move(options)) {}
  virtual ~ZCKExporter() = default;

  // Writes the export to `path`; the error text, or none on success. A cancelled
  // export answers the error "cancelled": image files leave nothing they wrote behind,
  // archives a complete book of the pages done.
  std::optional<QString> exportTo(const QString& path, const ZCKExportProgress& progress = {},
                                  const ZCKExportCancel& cancel = {});

  const ZCKExportOptions& options() const { return m_options; }
  // What went wrong without ending the last export (a page that could not be written).
  const QStringList& warnings() const { return m_warnings; }

 protected:
  virtual std::optional<QString> beginExport(const QString& path);
  virtual std::optional<QString> exportPages(const QString& path, const ZCKExportProgress& progress,
                                             const ZCKExportCancel& cancel) = 0;
  ZCKPageSource& pages() { return m_pages; }
  // The options' first and last page (one-based) within the pages; none when outside.
  std::optional<std::pair<size_t, size_t>> pageRange() const;
  QString pageRangeError() const;
  void warn(const QString& warning) { m_warnings << warning; }

 private:
  ZCKPageSource& m_pages;
  ZCKExportOptions m_options;
  QStringList m_warnings;
};

struct ZCKExporterDescription;

class ZCKExporterFactory {
 public:
  // The exporters of the export menu, in its order.
  static const std::vector<ZCKExporterDescription>& availableExporters();
  // "PDF", "Images", "EPUB", "CBZ"; null for a name with no exporter.
  static std::unique_ptr<ZCKExporter> exporterNamed(const QString& name, ZCKPageSource& pages,
                                                    const ZCKExportOptions& options = {});
};

// Renders one page at a resolution and encodes it; pixel size = page size x dpi / 72.
// JPEG pages get a white background; the other types stay transparent.
QByteArray renderPageData(ZCKPageSource& pages, size_t index, const QString& fileType, int dpi, double quality);
// Draws pages first..last (zero-based, inclusive) in order on the calling thread,
// encodes them on workers with at most a few pages waiting, and hands each page's
// data to `sink` in page order (empty for a page that could not be rendered). The
// first error the sink answers (or a cancellation) ends it.
std::optional<QString> renderAndEncodePages(
    ZCKPageSource& pages, size_t first, size_t last, const ZCKExportOptions& options, const ZCKExportCancel& cancel,
    const std::function<std::optional<QString>(size_t index, const QByteArray& data)>& sink);

// Writes the data to a file staged beside the path, which replaces the path only
// once complete; false (the path untouched) on empty data or any failure.
bool writeDataAtomically(const QByteArray& data, const QString& path, QString* reason = nullptr);
// The message of a write to `path` that just failed: that the disk is full and where,
// when it is, else `otherwise`.
QString writeFailureMessage(const QString& path, const QString& otherwise);
// The pixel size of a page at a resolution.
Size pixelSizeForPage(Size points, int dpi);

inline const QString ZCKExportCancelledError = QStringLiteral("cancelled");

}  // namespace vg
