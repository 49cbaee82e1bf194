// Pieces of the package archiver: listing a package, the client callbacks of the
// archive reader and writer, and a worker thread confined to the destination folder
// in which entries are extracted.
#pragma once
#include <locale.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

struct archive;
struct archive_entry;

namespace vg::zvtar {

// Every item below the folder as relative paths, each folder before its items, names
// of one folder in byte order. Links are listed, never followed. None, with errno set
// and `failedPath` naming the folder, when a folder cannot be listed.
std::optional<QStringList> listPackage(const QString& folder, QString* failedPath);

// Makes the calling thread's character locale UTF-8 while it lives.
class Utf8Locale {
 public:
  Utf8Locale();
  ~Utf8Locale();
  Utf8Locale(const Utf8Locale&) = delete;
  Utf8Locale& operator=(const Utf8Locale&) = delete;

 private:
  locale_t m_locale = nullptr;
  locale_t m_previous = nullptr;
};

// Client data of the archive file, for both reading and writing.
struct ArchiveFile {
  explicit ArchiveFile(QByteArray p) : path(std::move(p)) {}
  QByteArray path;
  int fd = -1;
  int64_t base = 0;  // bytes of the legacy header skipped when reading
  std::vector<char> buffer;
};

// A new zip writer over the file, entry names flagged UTF-8; none (with the library's
// error in `message` and `code`) when it cannot be created or opened.
struct archive* openWriter(ArchiveFile& file, int* code, QString* message);
// A new reader of every format the library knows over the file, after the legacy
// header; none as for the writer.
struct archive* openReader(ArchiveFile& file, int* code, QString* message);

// User defaults bounding what one unpacking may write: a total in bytes, and a multiple
// of the archive file's size (never below UnpackRatioFloor).
inline constexpr char MaximumUnpackedSizeKey[] = "ZVTarchiveMaximumUnpackedSize";
inline constexpr char MaximumUnpackRatioKey[] = "ZVTarchiveMaximumUnpackRatio";
inline constexpr int64_t DefaultMaximumUnpackedSize = int64_t(4) << 30;
inline constexpr int64_t DefaultMaximumUnpackRatio = 100;
inline constexpr int64_t UnpackRatioFloor = int64_t(64) << 20;
// Bytes kept free on the destination's file system.
inline constexpr int64_t UnpackFreeSpaceReserve = int64_t(1) << 20;

// The bytes an archive of `archiveSize` bytes may unpack to.
int64_t unpackLimit(int64_t archiveSize, int64_t maximumSize, int64_t ratio);

// What is left of the bytes one unpacking may write, and the free space check of the
// working directory's file system.
class UnpackBudget {
 public:
  // From the user defaults and the archive file's size.
  explicit UnpackBudget(const QString& archivePath);
  explicit UnpackBudget(int64_t limit) : m_remaining(limit) {}
  // Takes `size` bytes: 0, or EFBIG past the limit, or ENOSPC when the file system
  // would be left with less than the reserve.
  int charge(uint64_t size);

 private:
  int64_t m_remaining;
};

// Whether the entry is a plain file or folder: no link (symbolic or hard), pipe,
// device or socket.
bool isPlainEntry(struct archive_entry* entry);
// Writes the entry (just read from the reader) below the working directory through
// the disk writer, its data included.
// An entry that is not plain is skipped (`skipped` set) and its data passed over. Its
// declared size is charged before anything is written. ARCHIVE_OK or ARCHIVE_WARN when
// it was written or skipped; a refused name, unreadable data or data past the budget is
// worse, with the error copied to the reader (ARCHIVE_FATAL and EFBIG or ENOSPC for the
// budget).
int extractEntry(struct archive* reader, struct archive* disk, struct archive_entry* entry, UnpackBudget& budget,
                 bool* skipped = nullptr);
// A disk writer with libarchive's checks against absolute names, ".." and paths
// through links; permissions under the file-creation mask, times and owners not restored.
struct archive* newDiskWriter();

// A thread whose working directory is the destination folder and whose locale is
// UTF-8: relative entry names are extracted below the folder, and libarchive's checks
// against absolute names, ".." and paths through links apply to them. The working
// directory of the rest of the process does not change.
class ConfinedThread {
 public:
  // False, with errno set, when the thread cannot be confined to the folder.
  bool start(const QString& folder);
  ~ConfinedThread();
  // Runs the task on the thread and waits for it.
  void run(const std::function<void()>& task);

 private:
  void loop(QByteArray folder);
  std::thread m_thread;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  const std::function<void()>* m_task = nullptr;
  bool m_ready = false;
  bool m_started = false;
  bool m_stop = false;
  int m_startError = 0;
};

}  // namespace vg::zvtar
