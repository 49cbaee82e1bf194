// Packing and unpacking a package of 200 image files of 1 MB each (random bytes) with
// the package archiver, against plain libarchive calls writing and reading a zip of
// the same files. The data lives in a temporary folder removed at the end.
#include <archive.h>
#include <archive_entry.h>
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <random>

#include "Dozoruzidov/ZVFoundation/ZVTarchive.h"
#include "Platform/Foundation/FileManager.h"

namespace vg {
namespace {

// Measures zip packing and unpacking in bytes of image data per second. The first call of data()
// writes the image files and packs them into doc.zip; every benchmark calls it before its loop, so
// this setup is never timed. Both packing benchmarks then read the same files and both unpacking
// ones the same zip. Each writes to its own name in the shared folder and deletes it at the end,
// so they do not disturb each other.
constexpr int Files = 200;
constexpr qsizetype FileSize = 1 << 20;

// The package "Doc/Images/image-N.png" and a scratch area, made once per run.
struct Data {
  // Lives as long as the static Data, so the folder and all output in it go when the program exits
  // normally.
  QTemporaryDir folder;
  QString package;
  QString zip;
  QStringList names;  // relative to the package

  Data() {
    package = folder.path() + QStringLiteral("/Doc");
    zip = folder.path() + QStringLiteral("/doc.zip");
    QDir().mkpath(package + QStringLiteral("/Images"));
    // A fixed seed gives the same bytes in each run, so results stay comparable. The generator
    // runs on across files, so each image gets fresh bytes.
    std::mt19937_64 random(42);
    QByteArray bytes(FileSize, Qt::Uninitialized);
    for (int i = 0; i < Files; ++i) {
      // Fills eight bytes at a time: 1,048,576 / 8 = 131,072 steps with no rest. FileSize must
      // stay a multiple of 8, as the buffer starts uninitialized and a shorter tail would not be
      // filled.
      for (qsizetype j = 0; j + 8 <= FileSize; j += 8) {
        const uint64_t r = random();
        std::memcpy(bytes.data() + j, &r, 8);
      }
      const QString name = QStringLiteral("Images/image-%1.png").arg(i);
      QFile f(package + u'/' + name);
      if (f.open(QIODevice::WriteOnly)) f.write(bytes);
      names << name;
    }
    ZVTarchive::archivePathToPathProgressDelegateProgressSelector(package, zip, {});
  }
};

Data& data() {
  static Data d;
  return d;
}

void BM_PackPackage(benchmark::State& state) {
  Data& d = data();
  const QString out = d.folder.path() + QStringLiteral("/packed.zip");
  for (auto _ : state) {
    if (!ZVTarchive::archivePathToPathProgressDelegateProgressSelector(d.package, out, {}))
      state.SkipWithError("packing failed");
  }
  QFile::remove(out);
  // Counts the unpacked size, whatever the zip's size: three iterations make 600 MiB.
  state.SetBytesProcessed(int64_t(state.iterations()) * Files * FileSize);
}

void BM_UnpackPackage(benchmark::State& state) {
  Data& d = data();
  const QString out = d.folder.path() + QStringLiteral("/unpacked");
  for (auto _ : state) {
    // Emptying the target is kept out of the time, and each pass then creates its files instead of
    // replacing old ones.
    state.PauseTiming();
    FileManager::removeItem(out);
    QDir().mkpath(out);
    state.ResumeTiming();
    if (!ZVTarchive::unarchivePathToPathProgressDelegate(d.zip, out, nullptr)) state.SkipWithError("unpacking failed");
  }
  FileManager::removeItem(out);
  state.SetBytesProcessed(int64_t(state.iterations()) * Files * FileSize);
}

// The same files written into a zip with plain libarchive calls.
void BM_BareLibarchiveZip(benchmark::State& state) {
  Data& d = data();
  const QByteArray out = QFile::encodeName(d.folder.path() + QStringLiteral("/bare.zip"));
  for (auto _ : state) {
    struct archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    archive_write_open_filename(a, out.constData());
    for (const QString& name : d.names) {
      const QByteArray path = QFile::encodeName(d.package + u'/' + name);
      struct stat st;
      ::stat(path.constData(), &st);
      QFile f(QString::fromUtf8(path));
      f.open(QIODevice::ReadOnly);
      const QByteArray bytes = f.readAll();
      struct archive_entry* e = archive_entry_new();
      // Gives the entry its size, mode and times. The zip header is written before the data, so
      // the size must already be known.
      archive_entry_copy_stat(e, &st);
      archive_entry_set_pathname(e, name.toUtf8().constData());
      archive_write_header(a, e);
      archive_write_data(a, bytes.constData(), size_t(bytes.size()));
      // The entry can go once its data is written; the next file gets a new one.
      archive_entry_free(e);
    }
    // Closing writes the zip's central directory, so it belongs to the timed work.
    archive_write_close(a);
    archive_write_free(a);
  }
  QFile::remove(QString::fromUtf8(out));
  state.SetBytesProcessed(int64_t(state.iterations()) * Files * FileSize);
}

// The zip read back onto disk with plain libarchive calls.
void BM_BareLibarchiveUnzip(benchmark::State& state) {
  Data& d = data();
  const QString out = d.folder.path() + QStringLiteral("/bare-out");
  for (auto _ : state) {
    state.PauseTiming();
    FileManager::removeItem(out);
    QDir().mkpath(out);
    state.ResumeTiming();
    struct archive* a = archive_read_new();
    archive_read_support_format_zip(a);
    archive_read_open_filename(a, QFile::encodeName(d.zip).constData(), 1 << 20);
    struct archive_entry* e = nullptr;
    while (archive_read_next_header(a, &e) == ARCHIVE_OK) {
      // archive_read_extract writes to the entry's own pathname, so the target folder is put in
      // front. target is a separate copy, so replacing the pathname does not touch the string it
      // was built from. The entry belongs to the reader and is not freed here.
      const QByteArray target = QFile::encodeName(out) + '/' + archive_entry_pathname(e);
      archive_entry_set_pathname(e, target.constData());
      // With no flags set, libarchive still creates missing parent folders such as Images.
      archive_read_extract(a, e, 0);
    }
    archive_read_free(a);
  }
  FileManager::removeItem(out);
  state.SetBytesProcessed(int64_t(state.iterations()) * Files * FileSize);
}

// The iteration count is fixed, and each archiver benchmark is registered just before its
// libarchive counterpart so that they print side by side.
BENCHMARK(BM_PackPackage)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BareLibarchiveZip)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UnpackPackage)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BareLibarchiveUnzip)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace vg

BENCHMARK_MAIN();
