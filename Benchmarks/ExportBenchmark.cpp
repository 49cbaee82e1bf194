// Exporting a 24-page comic (US Letter, one 12-megapixel JPEG photograph in a panel on
// every page). Every timed export starts with nothing decoded: the decoded-image cache
// and the pictures' copies are cleared before it. Each export alternates, round by
// round, with its floor on the same cores, and prints the medians and their ratio:
// - PDF: the same JPEG bytes, already in memory, passed through into a bare Cairo PDF
//   written to a file (goal: at least 50 pages/s).
// - CBZ (2244 x 2904 pages) and EPUB (1122 x 1452), on 1, 2, 4 and all the cores the
//   process may use: libjpeg-turbo decoding each photo reduced, copying it onto the
//   page's white, encoding the page and appending it to one file, the pages shared out
//   among as many threads with nothing between them (goal on all cores: at most 1.2 x
//   the floor's time).
// Every export run also reports its CPU time per page, of the whole process and of the
// calling thread, which draws every page, and the floor's. Last, the peak memory of a CBZ and an EPUB
// export of 10, 100 and 500 pages (the photographs taken in turn): it should not grow
// with the number of pages.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <cairo-pdf.h>
#include <cairo.h>
#include <tbb/global_control.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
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
#include "LibjpegFloor.h"
#include "SideBySideTiming.h"

namespace {

using namespace vg;

constexpr int PhotoCount = 24;
constexpr int PhotoWidth = 4000, PhotoHeight = 3000;
constexpr double LetterWidth = 612, LetterHeight = 792;
const Rect ExportPhotoFrame{{36, 36}, {540, 405}};

// A comic of `pages` pages, page n showing photo n modulo the photos' count.
Ref<Comic> makeComic(const QString& folder, const std::vector<QString>& photos, int pages) {
  Ref<Comic> comic = Comic::createWithPageFormat(PageFormat::pageFormatWithName(QStringLiteral("US Letter")).get());
  comic->imageManager()->setWorkingImageDir(folder + QStringLiteral("/Images-%1").arg(pages));
  Stylesheet* sheet = comic->stylesheet();
  StyleDef* panelStyle = sheet->styleWithNameType(StyleNameDefault, QStringLiteral("Panel"));
  StyleDef* imageStyle = sheet->styleWithNameType(StyleNameDefault, QStringLiteral("Image"));
  for (int n = 0; n < pages; ++n) {
    Ref<Page> page = comic->newPage();
    comic->addPage(page.get());
    auto panel = Panel::panelWithStyleSize(panelStyle, ExportPhotoFrame.size);
    panel->moveToPoint({ExportPhotoFrame.origin.x + ExportPhotoFrame.size.width / 2,
                        ExportPhotoFrame.origin.y + ExportPhotoFrame.size.height / 2});
    comic->addElementToAssembly(panel.get(), page.get());
    auto image = Image::createWithSizeStyle(ExportPhotoFrame.size, imageStyle);
    image->setCenter(panel->center());
    image->setImageHandle(comic->imageManager()->trackImageAtLocation(photos[size_t(n % PhotoCount)]).get());
    comic->addElementToAssembly(image.get(), page.get());
    image->setPanel(panel.get());
  }
  return comic;
}

struct ExportFixture {
  QTemporaryDir folder;
  std::vector<QByteArray> jpegs;
  std::vector<QString> jpegPaths;
  Ref<Comic> comic;
  std::unique_ptr<ZCKPageSource> pages;

  ExportFixture() {
    registerModelClasses();
    QImage photo(PhotoWidth, PhotoHeight, QImage::Format_RGB32);
    for (int n = 0; n < PhotoCount; ++n) {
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
    }
    comic = makeComic(folder.path(), jpegPaths, PhotoCount);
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

double wallMilliseconds(const std::function<void()>& run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Nothing decoded stays from one export to the next.
void forgetDecodedPictures(Comic& comic) {
  for (const auto& page : comic.pages())
    for (const auto& element : page->elements()) element->purge();
  ZVImageRep::clearImageRepCache();
}

// One export of the fixture's comic, from nothing decoded; false (the benchmark skipped)
// on failure.
bool exportOnce(benchmark::State& state, const char* name, const QString& path) {
  ExportFixture& f = exportFixture();
  forgetDecodedPictures(*f.comic);
  std::unique_ptr<ZCKExporter> exporter = ZCKExporterFactory::exporterNamed(QString::fromLatin1(name), *f.pages);
  if (std::optional<QString> error = exporter->exportTo(path)) {
    state.SkipWithError(error->toStdString().c_str());
    return false;
  }
  return true;
}

// Ours and the floor in three alternating rounds of wall time; ours' CPU time per page.
void runBesideFloor(benchmark::State& state, const char* name, const std::function<void()>& floor) {
  ExportFixture& f = exportFixture();
  const QString path = f.folder.filePath(QStringLiteral("out.") + QString::fromLatin1(name).toLower());
  // Both once untimed first: the steady state, not the process's first touch of its memory.
  if (!exportOnce(state, name, path)) return;
  floor();
  std::vector<double> ours, theirs;
  double processCPU = 0, callerCPU = 0, floorCPU = 0;
  for (auto _ : state) {
    for (int round = 0; round < 3; ++round) {
      const double process = exportCPUMilliseconds(RUSAGE_SELF), caller = exportCPUMilliseconds(RUSAGE_THREAD);
      bool exported = true;
      ours.push_back(wallMilliseconds([&] { exported = exportOnce(state, name, path); }));
      if (!exported) return;
      processCPU += exportCPUMilliseconds(RUSAGE_SELF) - process;
      callerCPU += exportCPUMilliseconds(RUSAGE_THREAD) - caller;
      const double beforeFloor = exportCPUMilliseconds(RUSAGE_SELF);
      theirs.push_back(wallMilliseconds(floor));
      floorCPU += exportCPUMilliseconds(RUSAGE_SELF) - beforeFloor;
    }
    state.SetIterationTime(bench::median3(ours) * 1e-3);
  }
  const double pages = double(PhotoCount);
  state.counters["pages_per_s"] = pages * 1e3 / bench::median3(ours);
  state.counters["floor_pages_per_s"] = pages * 1e3 / bench::median3(theirs);
  state.counters["vs_floor"] = bench::median3(ours) / bench::median3(theirs);
  state.counters["cpu_ms_per_page"] = processCPU / (pages * double(ours.size()));
  state.counters["caller_cpu_ms_per_page"] = callerCPU / (pages * double(ours.size()));
  state.counters["floor_cpu_ms_per_page"] = floorCPU / (pages * double(theirs.size()));
  double load[1] = {0};
  getloadavg(load, 1);
  state.counters["load"] = load[0];
}

// The PDF floor: 24 pages, each with its photo's JPEG bytes passed through into a bare
// Cairo PDF written to a file, the panel's border stroked. Each photo is an empty
// recording of the picture's size carrying the JPEG, so nothing is decoded and no
// pixels exist to be copied.
void pdfFloor() {
  ExportFixture& f = exportFixture();
  const QByteArray path = QFile::encodeName(f.folder.filePath(QStringLiteral("floor.pdf")));
  const cairo_rectangle_t photoExtents{0, 0, double(PhotoWidth), double(PhotoHeight)};
  cairo_surface_t* surface = cairo_pdf_surface_create(path.constData(), LetterWidth, LetterHeight);
  cairo_t* cr = cairo_create(surface);
  for (const QByteArray& jpeg : f.jpegs) {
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

void BM_ExportPDF(benchmark::State& state) {
  runBesideFloor(state, "PDF", pdfFloor);
  state.counters["goal_pages_per_s"] = 50;
}
BENCHMARK(BM_ExportPDF)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

// The floor of a book's pages at a resolution on the cores allowed: each thread decodes a
// photo reduced to the frame's width, copies it onto its page's white, encodes the page
// as ours does (quality 50) and appends it to one file.
std::function<void()> bookFloor(int threads, int dpi) {
  return [threads, dpi] {
    ExportFixture& f = exportFixture();
    const int width = int(std::lround(LetterWidth * dpi / 72)), height = int(std::lround(LetterHeight * dpi / 72));
    const int left = int(ExportPhotoFrame.origin.x * dpi / 72), top = int(ExportPhotoFrame.origin.y * dpi / 72);
    const double frameWidth = ExportPhotoFrame.size.width * dpi / 72;
    const int file = ::open(QFile::encodeName(f.folder.filePath(QStringLiteral("floor.book"))).constData(),
                            O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    std::mutex writing;
    std::atomic<int> next{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
      workers.emplace_back([&] {
        QImage page(width, height, QImage::Format_RGB32);
        for (int n; (n = next++) < PhotoCount;) {
          std::memset(page.bits(), 0xff, size_t(page.sizeInBytes()));
          const QImage photo = libjpegDecode(f.jpegs[size_t(n)], frameWidth);
          const int copied = std::min(photo.width(), page.width() - left);
          for (int y = 0; y < photo.height() && top + y < page.height(); ++y)
            std::memcpy(page.scanLine(top + y) + left * 4, photo.constScanLine(y), size_t(copied) * 4);
          auto [jpeg, size] = libjpegEncode(page, 50);
          {
            std::lock_guard lock(writing);
            benchmark::DoNotOptimize(::write(file, jpeg, size));
          }
          std::free(jpeg);
        }
      });
    for (std::thread& worker : workers) worker.join();
    ::close(file);
  };
}

void coreCounts(benchmark::internal::Benchmark* b) {
  const int all = ExportCoreLimit::available();
  for (int cores : {1, 2, 4})
    if (cores < all) b->Arg(cores);
  b->Arg(all);
}

void BM_ExportCBZOnCores(benchmark::State& state) {
  ExportCoreLimit limit(int(state.range(0)));
  runBesideFloor(state, "CBZ", bookFloor(int(state.range(0)), 264));
  state.counters["goal_vs_floor"] = 1.2;
}
BENCHMARK(BM_ExportCBZOnCores)->Apply(coreCounts)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

void BM_ExportEPUBOnCores(benchmark::State& state) {
  ExportCoreLimit limit(int(state.range(0)));
  runBesideFloor(state, "EPUB", bookFloor(int(state.range(0)), 132));
  state.counters["goal_vs_floor"] = 1.2;
}
BENCHMARK(BM_ExportEPUBOnCores)->Apply(coreCounts)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

// Megabytes of the process's memory: now (VmRSS) or at its peak since the last reset (VmHWM).
double processMegabytes(const char* field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
    if (line.startsWith(field)) return line.mid(int(std::strlen(field))).trimmed().split(' ').front().toDouble() / 1024;
  return 0;
}

// Peak memory while one book of N pages is exported (0: CBZ, 1: EPUB): the process's
// peak over the export, and how far it rose above what the process held before.
void BM_ExportPeakMemory(benchmark::State& state) {
  ExportFixture& f = exportFixture();
  const char* name = state.range(0) == 0 ? "CBZ" : "EPUB";
  const int count = int(state.range(1));
  static std::map<int, Ref<Comic>> comics;
  Ref<Comic>& comic = comics[count];
  if (!comic) comic = makeComic(f.folder.path(), f.jpegPaths, count);
  std::unique_ptr<ZCKPageSource> pages = makeComicPageSource(*comic);
  const QString path = f.folder.filePath(QStringLiteral("memory.") + QString::fromLatin1(name).toLower());
  double before = 0, peak = 0;
  for (auto _ : state) {
    forgetDecodedPictures(*comic);
    before = processMegabytes("VmRSS:");
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1) {
      state.SkipWithError("the peak of the process's memory cannot be reset here");
      return;
    }
    clear.close();
    std::unique_ptr<ZCKExporter> exporter = ZCKExporterFactory::exporterNamed(QString::fromLatin1(name), *pages);
    if (std::optional<QString> error = exporter->exportTo(path)) {
      state.SkipWithError(error->toStdString().c_str());
      return;
    }
    peak = processMegabytes("VmHWM:");
  }
  state.counters["peak_MB"] = peak;
  state.counters["above_start_MB"] = peak - before;
  state.counters["book_MB"] = double(QFileInfo(path).size()) / (1024 * 1024);
  QFile::remove(path);
}
BENCHMARK(BM_ExportPeakMemory)
    ->ArgsProduct({{0, 1}, {10, 100, 500}})
    ->ArgNames({"epub", "pages"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
