// Saving and opening a document of 200 pages holding 500 pictures, as a package folder
// and as an archive, beside the package archiver's bare pack and unpack of the same
// package folder (the floor: what is left is model time). Pictures are 640 x 480 JPEG
// files of noise so that they do not compress away. The data lives in a temporary folder.
// Then saving a comic of 24 pages with one 12 MP photo each, beside `cp -r` of its
// package folder and the writing of the saved archive's bytes, once with nothing changed
// and once after an edit of one page (whose thumbnail is rendered again). Last, the saves
// of comics of 24 and 96 such pages beside anchors that write and flush the same bytes,
// alternating in one run with the file system flushed (syncfs) before each timed run: a
// package saved over itself and one saved to a new path beside `cp -r --reflink=auto` of
// the package and `sync -f`, an archive beside the writing of the bytes of the archive
// it saved, from memory into a new file, and syncfs; each save is followed by syncfs.
// Medians of the rounds, their ratio and the load average.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <memory>
#include <random>
#include <unistd.h>
#include <vector>

#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/PageFormat.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageManager.h"
#include "Dozoruzidov/ZVDarevEro/Model/ModelClasses.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleDefaults.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/DocumentLoading/ZCKBaseDocument.h"
#include "Dozoruzidov/ZVFoundation/ZVTarchive.h"
#include "Platform/Foundation/FileManager.h"

namespace vg {
namespace {

constexpr int DocumentPages = 200;
constexpr int DocumentPictures = 500;

QByteArray jpegData(const QImage& image, int quality) {
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", quality);
  return jpeg;
}

QByteArray noisePicture(std::mt19937& random) {
  QImage image(640, 480, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<uint32_t*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) line[x] = random();
  }
  return jpegData(image, 85);
}

// A letter comic whose pictures go into the folder's "Working".
Ref<Comic> letterComicWorkingIn(const QString& folder) {
  registerModelClasses();
  auto comic = Comic::createWithPageFormat(PageFormat::pageFormatWithName(QStringLiteral("US Letter")).get());
  comic->imageManager()->setWorkingImageDir(folder + QStringLiteral("/Working"));
  FileManager::createDirectory(folder + QStringLiteral("/Working"), true);
  return comic;
}

// A temporary folder and a document saved into it.
struct DocumentFolder {
  QTemporaryDir folder;
  Ref<ZCKBaseDocument> document = make<ZCKBaseDocument>();
  QString path(const char* name) const { return folder.path() + u'/' + QString::fromLatin1(name); }
};

struct DocumentData : DocumentFolder {
  QString package = path("Story.comicdoc"), archive = path("Story.vignora");
  QString packed = path("Bare.zip"), unpacked = path("Unpacked");

  DocumentData() {
    auto comic = letterComicWorkingIn(folder.path());
    Ref<StyleDef> style = defaultStyleForType(QStringLiteral("Image"));
    std::mt19937 random(7);
    std::vector<Ref<Page>> pages;
    for (int i = 0; i < DocumentPages; ++i) {
      pages.push_back(comic->newPage());
      comic->addPage(pages.back().get());
    }
    for (int i = 0; i < DocumentPictures; ++i) {
      Ref<ImageHandle> handle = comic->imageManager()->cacheImageData(noisePicture(random), QStringLiteral("jpg"));
      auto image = Image::createWithSizeStyle({200, 150}, style.get());
      image->setImageHandle(handle.get());
      image->moveToPoint({150.0 + 100 * (i % 3), 150.0 + 150 * (i % 4)});
      pages[size_t(i) % pages.size()]->addElement(image.get());
    }
    document->setComic(comic);
    document->saveToPath(package, ZCKDocumentUTIType, SaveOperationType::SaveTo);
    document->saveToPath(archive, ZCKArchiveUTIType, SaveOperationType::SaveTo);
    ZVTarchive::archivePathToPathProgressDelegateProgressSelector(package, packed, {});
  }
};

DocumentData& documentData() {
  static DocumentData data;
  return data;
}

// Runs the step each iteration; the first failure ends the run with the message.
template <class Step>
void runDocumentStep(benchmark::State& state, const char* failure, Step step) {
  for (auto _ : state)
    if (!step()) {
      state.SkipWithError(failure);
      break;
    }
}

void BM_SaveAsPackage(benchmark::State& state) {
  DocumentData& d = documentData();
  runDocumentStep(state, "save failed",
                  [&] { return d.document->saveToPath(d.package, ZCKDocumentUTIType, SaveOperationType::SaveTo); });
}

void BM_SaveAsArchive(benchmark::State& state) {
  DocumentData& d = documentData();
  runDocumentStep(state, "save failed",
                  [&] { return d.document->saveToPath(d.archive, ZCKArchiveUTIType, SaveOperationType::SaveTo); });
}

void BM_FloorPackPackage(benchmark::State& state) {
  DocumentData& d = documentData();
  runDocumentStep(state, "pack failed", [&] {
    return ZVTarchive::archivePathToPathProgressDelegateProgressSelector(d.package, d.packed, {});
  });
}

void BM_OpenPackage(benchmark::State& state) {
  DocumentData& d = documentData();
  runDocumentStep(state, "open failed",
                  [&] { return make<ZCKBaseDocument>()->readFromPath(d.package, ZCKDocumentUTIType); });
}

void BM_OpenArchive(benchmark::State& state) {
  DocumentData& d = documentData();
  runDocumentStep(state, "open failed",
                  [&] { return make<ZCKBaseDocument>()->readFromPath(d.archive, ZCKArchiveUTIType); });
}

void BM_FloorUnpackPackage(benchmark::State& state) {
  DocumentData& d = documentData();
  for (auto _ : state) {
    state.PauseTiming();
    FileManager::removeItem(d.unpacked);
    FileManager::createDirectory(d.unpacked, true);
    state.ResumeTiming();
    if (!ZVTarchive::unarchivePathToPathProgressDelegate(d.packed, d.unpacked, nullptr)) {
      state.SkipWithError("unpack failed");
      break;
    }
  }
}

constexpr int PhotoPages = 24;

// A 4000 x 3000 JPEG made from one of the sample photographs; each number gets bytes of
// its own (a mark after the end of the picture) so that no two files are alike.
QByteArray photoOf12MP(int number) {
  static const std::vector<QByteArray> photos = [] {
    const char* const sources[] = {"astronaut.png", "chelsea.png", "coffee.png", "rocket.jpg"};
    std::vector<QByteArray> encoded;
    for (int i = 0; i < 4; ++i) {
      QImage source(QStringLiteral("/work/shared/photos/") + QString::fromLatin1(sources[i]));
      if (source.isNull()) {
        source = QImage(640, 480, QImage::Format_RGB32);
        source.fill(QColor::fromHsv(i * 60, 160, 200));
      }
      QImage photo =
          source.convertToFormat(QImage::Format_RGB32).scaled(4000, 3000, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
      encoded.push_back(jpegData(photo, 95));
    }
    return encoded;
  }();
  return photos[size_t(number) % photos.size()] + QByteArray::number(number);
}

struct PhotoComicData : DocumentFolder {
  QString package = path("Photos.comicdoc"), archive = path("Photos.vignora");
  QString copied = path("Copied.comicdoc"), zipped = path("Zipped.zip"), elsewhere = path("Elsewhere.comicdoc");

  explicit PhotoComicData(int pages = PhotoPages) {
    auto comic = letterComicWorkingIn(folder.path());
    Ref<StyleDef> style = defaultStyleForType(QStringLiteral("Image"));
    for (int i = 0; i < pages; ++i) {
      auto page = comic->newPage();
      comic->addPage(page.get());
      Ref<ImageHandle> handle = comic->imageManager()->cacheImageData(photoOf12MP(i), QStringLiteral("jpg"));
      auto image = Image::createWithSizeStyle({540, 405}, style.get());
      image->setImageHandle(handle.get());
      image->moveToPoint({306, 396});
      page->addElement(image.get());
    }
    document->setComic(comic);
    // The first save renders every thumbnail; the measured saves find them made.
    document->saveToPath(package, ZCKDocumentUTIType, SaveOperationType::SaveAs);
  }
};

PhotoComicData& photoComicData(int pages = PhotoPages) {
  static std::map<int, std::unique_ptr<PhotoComicData>> comics;
  auto& data = comics[pages];
  if (!data) data = std::make_unique<PhotoComicData>(pages);
  return *data;
}

bool runTool(const QString& program, const QStringList& arguments, const QString& folder = {}) {
  QProcess tool;
  if (!folder.isEmpty()) tool.setWorkingDirectory(folder);
  tool.start(program, arguments);
  return tool.waitForFinished(600000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

// Saves in place as the user does: a package over itself, an archive over itself.
void savePhotoComic(benchmark::State& state, const QString& type, bool editOnePage) {
  PhotoComicData& d = photoComicData();
  const QString& path = type == ZCKDocumentUTIType ? d.package : d.archive;
  const auto& pages = d.document->comic()->pages();
  size_t edited = 0;
  for (auto _ : state) {
    if (editOnePage) d.document->markPageAsDirty(pages[edited++ % pages.size()].get());
    if (!d.document->saveToPath(path, type, SaveOperationType::SaveTo)) {
      state.SkipWithError("save failed");
      break;
    }
  }
}

void BM_SavePhotoComicAsPackage(benchmark::State& state) { savePhotoComic(state, ZCKDocumentUTIType, false); }
void BM_SavePhotoComicAsPackageAfterAnEdit(benchmark::State& state) { savePhotoComic(state, ZCKDocumentUTIType, true); }
void BM_SavePhotoComicAsArchive(benchmark::State& state) { savePhotoComic(state, ZCKArchiveUTIType, false); }
void BM_SavePhotoComicAsArchiveAfterAnEdit(benchmark::State& state) { savePhotoComic(state, ZCKArchiveUTIType, true); }

// The anchors: copying the saved package folder, and writing the saved archive's bytes.
void BM_AnchorCopyPackageFolder(benchmark::State& state) {
  PhotoComicData& d = photoComicData();
  for (auto _ : state) {
    state.PauseTiming();
    FileManager::removeItem(d.copied);
    state.ResumeTiming();
    if (!runTool(QStringLiteral("cp"), {QStringLiteral("-r"), d.package, d.copied})) {
      state.SkipWithError("cp failed");
      break;
    }
  }
}

// Writes the bytes into a new file at the path; false when that failed.
bool writeBytes(const QByteArray& bytes, const QString& path) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool written = true;
  for (qsizetype done = 0; written && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
    written = n > 0;
    done += n > 0 ? n : 0;
  }
  return ::close(fd) == 0 && written;
}

// The bytes of the archive the comic saves as, saved once when not yet there.
QByteArray savedArchiveBytes(PhotoComicData& d) {
  if (!QFileInfo::exists(d.archive)) d.document->saveToPath(d.archive, ZCKArchiveUTIType, SaveOperationType::SaveTo);
  QFile archive(d.archive);
  return archive.open(QIODevice::ReadOnly) ? archive.readAll() : QByteArray();
}

void BM_AnchorWriteArchiveBytes(benchmark::State& state) {
  PhotoComicData& d = photoComicData();
  const QByteArray bytes = savedArchiveBytes(d);
  for (auto _ : state) {
    state.PauseTiming();
    FileManager::removeItem(d.zipped);
    state.ResumeTiming();
    if (bytes.isEmpty() || !writeBytes(bytes, d.zipped)) {
      state.SkipWithError("no archive, or writing failed");
      break;
    }
  }
}

// Writes the file system's dirty pages out (that of the folder); false when it failed.
bool flushFileSystem(const QString& folder) {
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool flushed = ::syncfs(fd) == 0;
  ::close(fd);
  return flushed;
}

// Seconds of wall time the step takes, after the file system is flushed; negative when
// the step failed.
template <class Step>
double timedAfterFlush(const QString& folder, Step step) {
  if (!flushFileSystem(folder)) return -1;
  const auto start = std::chrono::steady_clock::now();
  if (!step()) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double medianOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

enum class SaveKind { PackageInPlace, PackageToNewPath, Archive };

// Our save and its anchor, alternating for five rounds; prints and counts the medians,
// their ratio and the load average. Arguments: the kind of save, the number of pages.
void BM_SaveBesideAnchor(benchmark::State& state) {
  const auto kind = SaveKind(state.range(0));
  PhotoComicData& d = photoComicData(int(state.range(1)));
  const QString folder = d.folder.path();
  auto ours = [&] {
    bool saved = false;
    if (kind == SaveKind::PackageInPlace)
      saved = d.document->saveToPath(d.package, ZCKDocumentUTIType, SaveOperationType::SaveTo);
    else if (kind == SaveKind::PackageToNewPath)
      saved = d.document->saveToPath(d.elsewhere, ZCKDocumentUTIType, SaveOperationType::SaveTo);
    else
      saved = d.document->saveToPath(d.archive, ZCKArchiveUTIType, SaveOperationType::SaveTo);
    return saved && flushFileSystem(folder);
  };
  const QByteArray archiveBytes = kind == SaveKind::Archive ? savedArchiveBytes(d) : QByteArray();
  auto anchor = [&] {
    if (kind == SaveKind::Archive) return !archiveBytes.isEmpty() && writeBytes(archiveBytes, d.zipped) && flushFileSystem(folder);
    return runTool(QStringLiteral("cp"), {QStringLiteral("-r"), QStringLiteral("--reflink=auto"), d.package, d.copied}) &&
           runTool(QStringLiteral("sync"), {QStringLiteral("-f"), d.copied});
  };
  std::vector<double> oursSeconds, anchorSeconds;
  double loadBefore = 0, loadAfter = 0;
  getloadavg(&loadBefore, 1);
  for (auto _ : state) {
    for (int round = 0; round < 5; ++round) {
      // Each run writes anew: what the last one wrote is removed first, untimed.
      FileManager::removeItem(d.copied);
      FileManager::removeItem(d.zipped);
      if (kind == SaveKind::PackageToNewPath) FileManager::removeItem(d.elsewhere);
      const double a = timedAfterFlush(folder, ours), b = timedAfterFlush(folder, anchor);
      if (a < 0 || b < 0) {
        state.SkipWithError(a < 0 ? "save failed" : "anchor failed");
        return;
      }
      oursSeconds.push_back(a);
      anchorSeconds.push_back(b);
    }
  }
  getloadavg(&loadAfter, 1);
  const double o = medianOf(oursSeconds), b = medianOf(anchorSeconds);
  state.counters["ours_ms"] = o * 1e3;
  state.counters["anchor_ms"] = b * 1e3;
  state.counters["ratio"] = o / b;
  state.counters["load"] = (loadBefore + loadAfter) / 2;
  static const char* const names[] = {"package saved over itself", "package saved to a new path", "archive"};
  std::printf("%-28s %3d pages: ours %7.0f ms, %s %7.0f ms, ratio %.2f (goal 1.5), load average %.1f -> %.1f\n",
              names[int(kind)], int(state.range(1)), o * 1e3, kind == SaveKind::Archive ? "its bytes written + syncfs" : "cp -r --reflink=auto + sync -f",
              b * 1e3, o / b, loadBefore, loadAfter);
}
BENCHMARK(BM_SaveBesideAnchor)
    ->ArgNames({"kind", "pages"})
    ->ArgsProduct({{int(SaveKind::PackageInPlace), int(SaveKind::PackageToNewPath), int(SaveKind::Archive)}, {24, 96}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(BM_SavePhotoComicAsPackage)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_SavePhotoComicAsPackageAfterAnEdit)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_AnchorCopyPackageFolder)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_SavePhotoComicAsArchive)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_SavePhotoComicAsArchiveAfterAnEdit)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_AnchorWriteArchiveBytes)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

BENCHMARK(BM_SaveAsPackage)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_SaveAsArchive)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_FloorPackPackage)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_OpenPackage)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_OpenArchive)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_FloorUnpackPackage)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
}  // namespace vg

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
