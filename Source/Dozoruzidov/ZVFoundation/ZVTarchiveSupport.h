// Pieces of the package archiver: listing a package, the client callbacks of the
// archive reader and writer, and the place where unpacked entries are made.
#pragma once
#include <locale.h>
#include <sys/types.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <memory>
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

// The user default bounding the bytes one unpacking may write; the destination's free
// space bounds it too. Archives compress too well for their own size to say anything.
inline constexpr char MaximumUnpackedSizeKey[] = "ZVTarchiveMaximumUnpackedSize";
inline constexpr int64_t DefaultMaximumUnpackedSize = int64_t(64) << 30;
// Bytes kept free on the destination's file system.
inline constexpr int64_t UnpackFreeSpaceReserve = int64_t(64) << 20;

// What is left of the bytes one unpacking may write, and the free space check of the
// destination's file system.
class UnpackBudget {
 public:
  // From the user default, for the destination folder.
  explicit UnpackBudget(const QString& destination);
  UnpackBudget(const QString& destination, int64_t limit);
  // Takes `size` bytes: 0, or EFBIG past the limit, or ENOSPC when the file system
  // would be left with less than the reserve.
  int charge(uint64_t size);

 private:
  QByteArray m_destination;
  int64_t m_remaining;
};

// Where the entries of one unpacking are made, below the destination folder.
class EntryTarget {
 public:
  virtual ~EntryTarget() = default;
  // Each answers an ARCHIVE_ status; below ARCHIVE_WARN the error says why.
  virtual int writeHeader(struct archive_entry* entry) = 0;
  virtual int writeBlock(const void* bytes, size_t size, int64_t offset) = 0;
  virtual int finishEntry() = 0;
  virtual int errorNumber() const = 0;
  virtual QByteArray errorText() const = 0;
};

// Whether the entry is a plain file or folder: no link (symbolic or hard), pipe,
// device or socket.
bool isPlainEntry(struct archive_entry* entry);
// Writes the entry (just read from the reader) through the target, its data included.
// An entry that is not plain is skipped (`skipped` set) and its data passed over. Its
// declared size is charged before anything is written. ARCHIVE_OK or ARCHIVE_WARN when
// it was written or skipped; a refused name, unreadable data or data past the budget is
// worse, with the error copied to the reader (ARCHIVE_FATAL and EFBIG or ENOSPC for the
// budget).
int extractEntry(struct archive* reader, EntryTarget& target, struct archive_entry* entry, UnpackBudget& budget,
                 bool* skipped = nullptr);

// Opens `relative` (components joined by "/") below the open folder, never through a
// link: every folder on the way is opened with O_NOFOLLOW, and so is the item itself.
// With `makeFolders`, missing folders on the way are made (mode 0777 under the
// file-creation mask). -1 with errno set otherwise: ELOOP or ENOTDIR for a link or a
// file on the way, EINVAL for an absolute name, an empty one or a ".." component.
int openBelowFolder(int folder, const QByteArray& relative, int flags, mode_t mode, bool makeFolders);

// The place of an unpacking. Where the process may have a working directory of its own
// per thread, entries are extracted by libarchive's disk writer on a thread whose
// working directory is the destination, with libarchive's checks against absolute
// names, ".." and paths through links. Where that is denied (sandboxes refuse
// unshare), they are made on the calling thread relative to an open descriptor of the
// destination, one component at a time, never through a link. Either way entry names
// are converted as UTF-8 and the working directory of the rest of the process stays.
class ExtractionSite {
 public:
  ExtractionSite();
  ~ExtractionSite();
  ExtractionSite(const ExtractionSite&) = delete;
  ExtractionSite& operator=(const ExtractionSite&) = delete;
  // False, with errno set, when the folder cannot be used.
  bool open(const QString& folder);
  // Whether entries go through the confined thread (else through the folder descriptor).
  bool isConfined() const;
  // Runs the task where entries are extracted and waits for it.
  void run(const std::function<void()>& task);
  // A target for the entries of one archive; call within run().
  std::unique_ptr<EntryTarget> newTarget();

 private:
  class ConfinedThread;
  std::unique_ptr<ConfinedThread> m_thread;
  int m_folder = -1;
};

}  // namespace vg::zvtar
