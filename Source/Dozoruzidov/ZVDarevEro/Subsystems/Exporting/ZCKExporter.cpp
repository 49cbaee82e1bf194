#include "ZCKExporter.h"

#include <QSaveFile>
#include <sched.h>

#include <cmath>
#include <condition_variable>
#include <thread>
#include <cstring>
#include <deque>
#include <future>
#include <mutex>
#include <vector>

#include "Exporters/CBZ/ZCKCBZ_Exporter.h"
#include "Exporters/EPub/ZCKEPub_Exporter.h"
#include "Exporters/ImageFile/ZCKImageFile_Exporter.h"
#include "Exporters/PDF/ZCKPDF_Exporter.h"
#include "Platform/Foundation/Error.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/BitmapImage.h"
#include "Platform/Graphics/ZeroedPixels.h"
#include "Platform/ImageIO/ImageDestination.h"

namespace vg {

std::optional<QString> ZCKExporter::beginExport(const QString& path) {
  if (path.isEmpty()) return QStringLiteral("Unable to export to an empty path");
  if (m_pages.pageCount() == 0) return QStringLiteral("The comic has no pages to export");
  return std::nullopt;
}

std::optional<std::pair<size_t, size_t>> ZCKExporter::pageRange() const {
  const size_t count = m_pages.pageCount();
  const size_t first = std::max<size_t>(m_options.firstPage, 1);
  const size_t last = m_options.lastPage == 0 ? count : m_options.lastPage;
  if (first > last || last > count) return std::nullopt;
  return std::pair{first, last};
}

QString ZCKExporter::pageRangeError() const {
  const size_t count = m_pages.pageCount();
  return QStringLiteral("The page range %1 to %2 lies outside the comic's %3 pages")
      .arg(std::max<size_t>(m_options.firstPage, 1))
      .arg(m_options.lastPage == 0 ? count : m_options.lastPage)
      .arg(count);
}

std::optional<QString> ZCKExporter::exportTo(const QString& path, const ZCKExportProgress& progress,
                                             const ZCKExportCancel& cancel) {
  m_warnings.clear();
  if (std::optional<QString> error = beginExport(path)) return error;
  return exportPages(path, progress, cancel);
}

std::unique_ptr<ZCKExporter> ZCKExporterFactory::exporterNamed(const QString& name, ZCKPageSource& pages,
                                                               const ZCKExportOptions& options) {
  if (name == QLatin1String("Images")) return std::make_unique<ZCKImageFile_Exporter>(pages, options);
  if (name == QLatin1String("CBZ")) return std::make_unique<ZCKCBZ_Exporter>(pages, options);
  if (name == QLatin1String("PDF")) return std::make_unique<ZCKPDF_Exporter>(pages, options);
  if (name == QLatin1String("EPUB")) return std::make_unique<ZCKEPub_Exporter>(pages, options);
  return nullptr;
}

bool writeDataAtomically(const QByteArray& data, const QString& path, QString* reason) {
  QSaveFile file(path);
  if (!data.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit()) return true;
  if (reason) *reason = data.isEmpty() ? QStringLiteral("the page could not be rendered") : file.errorString();
  return false;
}

QString writeFailureMessage(const QString& path, const QString& otherwise) {
  return isDiskFullCode(failedWriteCode(path)) ? diskFullDescription(path) : otherwise;
}

Size pixelSizeForPage(Size points, int dpi) {
  const float scale = float(dpi) / 72.0f;
  return {std::round(points.width * double(scale)), std::round(points.height * double(scale))};
}

static QString imageTypeForFileType(const QString& fileType) {
  if (fileType == QLatin1String("jpg")) return QStringLiteral("public.jpeg");
  if (fileType == QLatin1String("png")) return QStringLiteral("public.png");
  if (fileType == QLatin1String("tiff")) return QStringLiteral("public.tiff");
  if (fileType == QLatin1String("gif")) return QStringLiteral("com.compuserve.gif");
  if (fileType == QLatin1String("bmp")) return QStringLiteral("com.microsoft.bmp");
  if (fileType == QLatin1String("jp2")) return QStringLiteral("public.jpeg-2000");
  return {};
}

namespace {

// The threads of one export's pixel work (decoding, blank pages, encoding, freeing),
// one a core the process may use besides the one that draws; jobs run in the order
// given and never wait on each other.
class ExportWorkers {
 public:
  ExportWorkers() {
    cpu_set_t cpus;
    const int count = sched_getaffinity(0, sizeof(cpus), &cpus) == 0 ? CPU_COUNT(&cpus) : 1;
    for (int n = 0; n < std::max(count - 1, 1); ++n) m_threads.emplace_back([this] { work(); });
  }
  // Jobs not started are dropped: no one waits for them any more.
  ~ExportWorkers() {
    {
      std::lock_guard lock(m_mutex);
      m_jobs.clear();
      m_ending = true;
    }
    m_ready.notify_all();
    for (std::thread& thread : m_threads) thread.join();
  }
  template <class Job>
  auto run(Job job) -> std::future<decltype(job())> {
    auto task = std::make_shared<std::packaged_task<decltype(job())()>>(std::move(job));
    std::future<decltype(job())> result = task->get_future();
    {
      std::lock_guard lock(m_mutex);
      m_jobs.emplace_back([task] { (*task)(); });
    }
    m_ready.notify_one();
    return result;
  }

 private:
  void work() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock lock(m_mutex);
        m_ready.wait(lock, [this] { return m_ending || !m_jobs.empty(); });
        if (m_jobs.empty()) return;
        job = std::move(m_jobs.front());
        m_jobs.pop_front();
      }
      job();
    }
  }

  std::mutex m_mutex;
  std::condition_variable m_ready;
  std::deque<std::function<void()>> m_jobs;
  bool m_ending = false;
  std::vector<std::thread> m_threads;
};

// Page buffers let go by encoded pages, kept for the pages after them: a fresh mapping
// costs the kernel a zeroing pass and its unmapping a flush on every core.
class PagePixelsRecycler {
 public:
  QImage take() {
    std::lock_guard lock(m_mutex);
    if (m_free.empty()) return {};
    QImage pixels = std::move(m_free.back());
    m_free.pop_back();
    return pixels;
  }
  void give(QImage pixels) {
    // Only a buffer no one else shares can be written over.
    if (pixels.isNull() || !pixels.isDetached()) return;
    std::lock_guard lock(m_mutex);
    if (m_free.size() < Capacity) m_free.push_back(std::move(pixels));
  }

 private:
  static constexpr size_t Capacity = 2;
  std::mutex m_mutex;
  std::vector<QImage> m_free;
};

// The blank pixels of a page, opaque white for JPEG and transparent otherwise, written
// throughout so drawing into them meets no fresh memory. Reuses `recycled` when it has
// the page's size. Touches no model: any thread.
QImage blankPagePixels(Size points, const QString& fileType, int dpi, QImage recycled = {}) {
  if (dpi <= 0) return {};
  const Size pixels = pixelSizeForPage(points, dpi);
  if (pixels.width < 1 || pixels.height < 1 || pixels.width > 30000 || pixels.height > 30000) return {};
  QImage blank = recycled.size() == QSize(int(pixels.width), int(pixels.height)) &&
                         recycled.format() == QImage::Format_ARGB32_Premultiplied
                     ? std::move(recycled)
                     : createZeroedImage(int(pixels.width), int(pixels.height), QImage::Format_ARGB32_Premultiplied);
  if (blank.isNull()) return {};
  // Opaque white premultiplied is all ones.
  std::memset(blank.bits(), fileType == QLatin1String("jpg") ? 0xff : 0, size_t(blank.sizeInBytes()));
  return blank;
}

Ref<BitmapImage> renderPageImage(ZCKPageSource& pages, size_t index, QImage blank) {
  Ref<BitmapContext> bitmap = BitmapContext::createOverPixels(std::move(blank));
  if (!bitmap) return nullptr;
  const Size points = pages.pageSize();
  bitmap->translateCTM(0, bitmap->height());
  bitmap->scaleCTM(bitmap->width() / points.width, -bitmap->height() / points.height);
  pages.drawPage(index, *bitmap);
  if (bitmap->drawingFailed()) return nullptr;  // an incomplete page is no page
  return bitmap->takeImage();
}

QByteArray encodePageImage(const BitmapImage* image, const QString& fileType, int dpi, double quality) {
  const QString type = imageTypeForFileType(fileType);
  if (!image || type.isEmpty()) return {};
  ImageDestinationProperties properties;
  properties.dpi = double(dpi);
  if (fileType == QLatin1String("jpg") || fileType == QLatin1String("jp2")) properties.lossyCompressionQuality = quality;
  return encodeImage(image, type, properties);
}

}  // namespace

QByteArray renderPageData(ZCKPageSource& pages, size_t index, const QString& fileType, int dpi, double quality) {
  if (imageTypeForFileType(fileType).isEmpty()) return {};
  Ref<BitmapImage> image = renderPageImage(pages, index, blankPagePixels(pages.pageSize(), fileType, dpi));
  return encodePageImage(image.get(), fileType, dpi, quality);
}

std::optional<QString> renderAndEncodePages(
    ZCKPageSource& pages, size_t first, size_t last, const ZCKExportOptions& options, const ZCKExportCancel& cancel,
    const std::function<std::optional<QString>(size_t index, const QByteArray& data)>& sink) {
  // Pages drawn and not yet written: each holds its pixels until encoded, so these few
  // bound the memory of an export of any length.
  constexpr size_t MaxWaiting = 3;
  ExportWorkers workers;
  struct Pending {
    size_t index;
    std::future<QByteArray> data;
  };
  std::deque<Pending> waiting;
  auto writeOldest = [&]() -> std::optional<QString> {
    Pending oldest = std::move(waiting.front());
    waiting.pop_front();
    return sink(oldest.index, oldest.data.get());
  };
  // The pictures of the next few pages decode on workers while this page is drawn.
  const double pixelsPerPoint = pixelSizeForPage(pages.pageSize(), options.dpi).width / std::max(1.0, pages.pageSize().width);
  std::deque<std::future<void>> decodingAhead;  // for the pages after the one being drawn
  size_t nextToDecode = first;
  auto decodeAhead = [&](size_t through) {
    for (; nextToDecode <= std::min(through, last); ++nextToDecode) {
      std::function<void()> job = pages.pictureDecodingForPage(nextToDecode, pixelsPerPoint);
      decodingAhead.push_back(job ? workers.run(std::move(job)) : std::future<void>());
    }
  };
  // The next page's blank pixels are prepared on a worker while this page is drawn,
  // in the buffer of a page already encoded when there is one.
  auto recycler = std::make_shared<PagePixelsRecycler>();
  auto prepareBlank = [&workers, &recycler, size = pages.pageSize(), type = options.fileType, dpi = options.dpi] {
    return workers.run([recycler, size, type, dpi] { return blankPagePixels(size, type, dpi, recycler->take()); });
  };
  std::future<QImage> nextBlank = prepareBlank();
  for (size_t i = first; i <= last; ++i) {
    if (cancel && cancel()) return ZCKExportCancelledError;  // pages in flight are dropped
    decodeAhead(i + MaxWaiting);
    std::future<void> decodingThis = std::move(decodingAhead.front());
    decodingAhead.pop_front();
    QImage blank = nextBlank.get();
    if (i < last) nextBlank = prepareBlank();
    if (decodingThis.valid()) decodingThis.wait();
    Ref<BitmapImage> image = renderPageImage(pages, i, std::move(blank));
    if (std::function<void()> release = pages.lettingGoOfPage(i)) workers.run(std::move(release));
    waiting.push_back({i, workers.run([recycler, image = std::move(image), type = options.fileType, dpi = options.dpi,
                                       quality = options.quality]() mutable {
                         QByteArray data = encodePageImage(image.get(), type, dpi, quality);
                         QImage pixels = image ? image->image() : QImage();
                         image = nullptr;
                         recycler->give(std::move(pixels));
                         return data;
                       })});
    if (waiting.size() >= MaxWaiting)
      if (std::optional<QString> error = writeOldest()) return error;
  }
  while (!waiting.empty())
    if (std::optional<QString> error = writeOldest()) return error;
  return std::nullopt;
}

}  // namespace vg
