// Exporting a 24-page comic (US Letter, one 12-megapixel JPEG photograph in a panel on
// every page). Every timed export starts with nothing decoded: the decoded-image cache
// and the pictures' copies are cleared before it. PDF prints its floor beside it: the
// same JPEG files read and passed through into a bare Cairo PDF written to a file, in
// the same run (goal: at least 50 pages/s). CBZ (2244 x 2904 pages)
// and EPUB (1122 x 1452) run on 1, 2, 4 and all cores the process may use (goal:
// near-linear scaling up to 4 cores). Every run reports pages_per_s, and the CPU time
// per page of the whole process and of the calling thread, which draws every page.
// Beside them, the machine's own scaling: the same decoding, encoding and compressing
// of each CBZ page, the pages shared out among as many threads with nothing between
// them.
#include <benchmark/benchmark.h>
#include <sched.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cairo-pdf.h>
#include <cairo.h>
#include <tbb/global_control.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <libdeflate.h>
#include <memory>
#include <thread>
#include <vector>

#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/PageFormat.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageManager.h"
#include "Dozoruzidov/ZVDarevEro/Model/ModelClasses.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/Exporting/ZCKExporter.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImageRep.h"
#include "Platform/ImageIO/CMYKJPEGDecoder.h"
#include "Platform/ImageIO/JPEGEncoder.h"

namespace {

using namespace vg;

constexpr int ExportPageCount = 24;
constexpr int PhotoWidth = 4000, PhotoHeight = 3000;
constexpr double LetterWidth = 612, LetterHeight = 792;
const Rect ExportPhotoFrame{{36, 36}, {540, 405}};

struct ExportFixture {
  QTemporaryDir folder;
  std::vector<QByteArray> jpegs;
  std::vector<QString> jpegPaths;
  Ref<Comic> comic;
  std::unique_ptr<ZCKPageSource> pages;

  ExportFixture() {
    registerModelClasses();
    comic = Comic::createWithPageFormat(PageFormat::pageFormatWithName(QStringLiteral("US Letter")).get());
    comic->imageManager()->setWorkingImageDir(folder.filePath(QStringLiteral("Images")));
    Stylesheet* sheet = comic->stylesheet();
    StyleDef* panelStyle = sheet->styleWithNameType(StyleNameDefault, QStringLiteral("Panel"));
    StyleDef* imageStyle = sheet->styleWithNameType(StyleNameDefault, QStringLiteral("Image"));
    QImage photo(PhotoWidth, PhotoHeight, QImage::Format_RGB32);
    for (int n = 0; n < ExportPageCount; ++n) {
      // A different picture on every page, so nothing is shared between pages.
      for (int y = 0; y < PhotoHeight; ++y) {
        auto* row = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < PhotoWidth; ++x) row[x] = qRgb((x + 40 * n) * 255 / 5000, y * 255 / PhotoHeight, (x ^ (y + n)) & 0xff);
      }
      const QString path = folder.filePath(QStringLiteral("photo%1.jpg").arg(n));
      photo.save(path, "JPEG", 85);
      QFile file(path);
      file.open(QIODevice::ReadOnly);
      jpegs.push_back(file.readAll());
      jpegPaths.push_back(path);

      Ref<Page> page = comic->newPage();
      comic->addPage(page.get());
      auto panel = Panel::panelWithStyleSize(panelStyle, ExportPhotoFrame.size);
      panel->moveToPoint({ExportPhotoFrame.origin.x + ExportPhotoFrame.size.width / 2,
                          ExportPhotoFrame.origin.y + ExportPhotoFrame.size.height / 2});
      comic->addElementToAssembly(panel.get(), page.get());
      auto image = Image::createWithSizeStyle(ExportPhotoFrame.size, imageStyle);
      image->setCenter(panel->center());
      image->setImageHandle(comic->imageManager()->trackImageAtLocation(path).get());
      comic->addElementToAssembly(image.get(), page.get());
      image->setPanel(panel.get());
    }
    pages = makeComicPageSource(*comic);
    // The pool takes its size from the CPUs of its first use, before any run limits them.
    tbb::parallel_for(0, 1, [](int) {});
  }
};

ExportFixture& exportFixture() {
  static ExportFixture f;
  return f;
}

// Sets the CPUs of every thread of the process: the pool's workers live on from run to
// run and would otherwise keep the CPUs of the run that started them.
void setExportAffinityOfEveryThread(const cpu_set_t& cpus) {
  QDir tasks(QStringLiteral("/proc/self/task"));
  for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    sched_setaffinity(pid_t(task.toInt()), sizeof(cpus), &cpus);
}

// Restricts the process to the first `count` CPUs it may use, and the pool to as many
// threads.
class ExportCoreLimit {
 public:
  explicit ExportCoreLimit(int count) {
    sched_getaffinity(0, sizeof(m_saved), &m_saved);
    cpu_set_t limited;
    CPU_ZERO(&limited);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < count; ++cpu)
      if (CPU_ISSET(cpu, &m_saved)) {
        CPU_SET(cpu, &limited);
        ++taken;
      }
    setExportAffinityOfEveryThread(limited);
    m_pool = std::make_unique<tbb::global_control>(tbb::global_control::max_allowed_parallelism, size_t(count));
  }
  ~ExportCoreLimit() {
    m_pool.reset();
    setExportAffinityOfEveryThread(m_saved);
  }
  static int available() {
    cpu_set_t set;
    sched_getaffinity(0, sizeof(set), &set);
    return CPU_COUNT(&set);
  }

 private:
  cpu_set_t m_saved;
  std::unique_ptr<tbb::global_control> m_pool;
};

// CPU milliseconds used so far by RUSAGE_SELF (the process) or RUSAGE_THREAD.
double exportCPUMilliseconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// Nothing decoded stays from one export to the next.
void forgetDecodedPictures(Comic& comic) {
  for (const auto& page : comic.pages())
    for (const auto& element : page->elements()) element->purge();
  ZVImageRep::clearImageRepCache();
}

void runExport(benchmark::State& state, const char* name) {
  ExportFixture& f = exportFixture();
  const QString path = f.folder.filePath(QStringLiteral("out.") + QString::fromLatin1(name).toLower());
  // One export untimed first: the steady state, not the process's first touch of its memory.
  ZCKExporterFactory::exporterNamed(QString::fromLatin1(name), *f.pages)->exportTo(path);
  const double processCPU = exportCPUMilliseconds(RUSAGE_SELF), drawingCPU = exportCPUMilliseconds(RUSAGE_THREAD);
  for (auto _ : state) {
    state.PauseTiming();
    forgetDecodedPictures(*f.comic);
    state.ResumeTiming();
    std::unique_ptr<ZCKExporter> exporter = ZCKExporterFactory::exporterNamed(QString::fromLatin1(name), *f.pages);
    if (std::optional<QString> error = exporter->exportTo(path)) {
      state.SkipWithError(error->toStdString().c_str());
      break;
    }
  }
  state.counters["pages_per_s"] = benchmark::Counter(double(ExportPageCount), benchmark::Counter::kIsIterationInvariantRate);
  const double pages = double(ExportPageCount) * double(state.iterations());
  state.counters["cpu_ms_per_page"] = (exportCPUMilliseconds(RUSAGE_SELF) - processCPU) / pages;
  state.counters["caller_cpu_ms_per_page"] = (exportCPUMilliseconds(RUSAGE_THREAD) - drawingCPU) / pages;
}

void BM_ExportPDF(benchmark::State& state) {
  runExport(state, "PDF");
  state.counters["goal_pages_per_s"] = 50;
}
BENCHMARK(BM_ExportPDF)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The floor: 24 pages, each with its JPEG file read and passed through into a bare
// Cairo PDF written to a file, the panel's border stroked. Each photo is an empty
// recording of the picture's size carrying the JPEG, so nothing is decoded and no
// pixels exist to be copied.
void BM_ExportPDFCairoFloor(benchmark::State& state) {
  ExportFixture& f = exportFixture();
  const QByteArray path = QFile::encodeName(f.folder.filePath(QStringLiteral("floor.pdf")));
  const cairo_rectangle_t photoExtents{0, 0, double(PhotoWidth), double(PhotoHeight)};
  for (auto _ : state) {
    cairo_surface_t* surface = cairo_pdf_surface_create(path.constData(), LetterWidth, LetterHeight);
    cairo_t* cr = cairo_create(surface);
    std::vector<QByteArray> read;  // kept until the PDF is finished, as Cairo embeds them then
    read.reserve(f.jpegPaths.size());
    for (const QString& jpegPath : f.jpegPaths) {
      QFile file(jpegPath);
      file.open(QIODevice::ReadOnly);
      read.push_back(file.readAll());
      const QByteArray& jpeg = read.back();
      cairo_surface_t* photo = cairo_recording_surface_create(CAIRO_CONTENT_COLOR, &photoExtents);
      cairo_surface_set_mime_data(photo, CAIRO_MIME_TYPE_JPEG, reinterpret_cast<const unsigned char*>(jpeg.constData()),
                                  (unsigned long)(jpeg.size()), nullptr, nullptr);
      cairo_save(cr);
      cairo_translate(cr, ExportPhotoFrame.origin.x, ExportPhotoFrame.origin.y);
      cairo_scale(cr, ExportPhotoFrame.size.width / PhotoWidth, ExportPhotoFrame.size.height / PhotoHeight);
      cairo_set_source_surface(cr, photo, 0, 0);
      cairo_paint(cr);
      cairo_restore(cr);
      cairo_rectangle(cr, ExportPhotoFrame.origin.x, ExportPhotoFrame.origin.y, ExportPhotoFrame.size.width,
                      ExportPhotoFrame.size.height);
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_stroke(cr);
      cairo_show_page(cr);
      cairo_surface_destroy(photo);
    }
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
  }
  state.counters["pages_per_s"] = benchmark::Counter(double(ExportPageCount), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ExportPDFCairoFloor)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void coreCounts(benchmark::internal::Benchmark* b) {
  const int all = ExportCoreLimit::available();
  for (int cores : {1, 2, 4})
    if (cores < all) b->Arg(cores);
  b->Arg(all);
}

void BM_ExportCBZOnCores(benchmark::State& state) {
  ExportCoreLimit limit(int(state.range(0)));
  runExport(state, "CBZ");
}
BENCHMARK(BM_ExportCBZOnCores)->Apply(coreCounts)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_ExportEPUBOnCores(benchmark::State& state) {
  ExportCoreLimit limit(int(state.range(0)));
  runExport(state, "EPUB");
}
BENCHMARK(BM_ExportEPUBOnCores)->Apply(coreCounts)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// One CBZ page's codec work on the calling thread: the photo decoded at half size and
// copied into the page's white pixels, the page encoded as JPEG and the JPEG deflated.
size_t independentPageWork(const QByteArray& photoJPEG, QImage& page, libdeflate_compressor* compressor) {
  std::memset(page.bits(), 0xff, size_t(page.sizeInBytes()));
  const QImage photo = decodeJPEG(photoJPEG, 1024, 2);
  const int left = int(ExportPhotoFrame.origin.x * 264 / 72), top = int(ExportPhotoFrame.origin.y * 264 / 72);
  const int width = std::min(photo.width(), page.width() - left);
  for (int y = 0; y < photo.height() && top + y < page.height(); ++y)
    std::memcpy(page.scanLine(top + y) + left * 4, photo.constScanLine(y), size_t(width) * 4);
  const QByteArray jpeg = encodeJPEGPixels(page, 50, 264.0);
  std::vector<char> deflated(libdeflate_deflate_compress_bound(compressor, size_t(jpeg.size())));
  return libdeflate_deflate_compress(compressor, jpeg.constData(), size_t(jpeg.size()), deflated.data(), deflated.size());
}

void BM_ScalingFloorOnCores(benchmark::State& state) {
  ExportFixture& f = exportFixture();
  ExportCoreLimit limit(int(state.range(0)));
  auto runPages = [&] {
    std::atomic<int> next{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < state.range(0); ++t)
      threads.emplace_back([&] {
        QImage page(2244, 2904, QImage::Format_ARGB32_Premultiplied);
        libdeflate_compressor* compressor = libdeflate_alloc_compressor(9);
        for (int n; (n = next++) < ExportPageCount;)
          benchmark::DoNotOptimize(independentPageWork(f.jpegs[size_t(n)], page, compressor));
        libdeflate_free_compressor(compressor);
      });
    for (std::thread& thread : threads) thread.join();
  };
  runPages();  // untimed, as the exports
  for (auto _ : state) runPages();
  state.counters["pages_per_s"] = benchmark::Counter(double(ExportPageCount), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ScalingFloorOnCores)->Apply(coreCounts)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
