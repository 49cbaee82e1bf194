/*
 * Works on document files by path through POSIX calls and zlib. Links are judged with lstat as
 * items of their own, and contents are read from an opened descriptor, so the size check and the
 * reading concern the same open file. Every read is capped twice, by the size found at opening and
 * by the bytes that really arrive. Failures pass through fail() as a POSIX error for the path
 * concerned. Saving a package builds on the same checks before a file of the replaced package may
 * be reused.
 */
#include "Dozoruzidov/ZVFoundation/ZVDocumentFileAccess.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/RegularFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

namespace vg {

namespace {

// A zero code becomes EIO, so a failure never carries the code of success. The constant false lets
// a bool function return the call directly.
bool fail(Ref<Error>* error, int code, const QString& path) {
  setError(error, Error::posix(code ? code : EIO, path));
  return false;
}

// Closes the descriptor when it goes.
struct Descriptor {
  int fd = -1;
  explicit Descriptor(int d) : fd(d) {}
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
  // A copy would close the same descriptor number a second time, perhaps after it had been given
  // to another file.
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
};

// Tests the two bytes that open a gzip member; shorter data counts as not compressed.
bool isGzip(const QByteArray& data) {
  return data.size() >= 2 && uchar(data[0]) == 0x1f && uchar(data[1]) == 0x8b;
}

// Every member of a gzip stream, up to `maximum` bytes of text; EFBIG past it, EINVAL
// for damaged data.
int gunzip(const QByteArray& data, qint64 maximum, QByteArray& out) {
  z_stream stream{};
  // Adding 16 to the window bits makes zlib accept the gzip wrapper only, not a zlib or raw
  // stream.
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) return ENOMEM;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
  stream.avail_in = uInt(data.size());
  constexpr qint64 Chunk = qint64(1) << 20;
  int result = 0;
  for (;;) {
    const qint64 room = maximum + 1 - out.size();
    if (room <= 0) {
      result = EFBIG;
      break;
    }
    const qsizetype at = out.size();
    const qint64 want = std::min(room, Chunk);
    out.resize(at + want);
    stream.next_out = reinterpret_cast<Bytef*>(out.data() + at);
    stream.avail_out = uInt(want);
    const int rc = inflate(&stream, Z_NO_FLUSH);
    // Cuts the buffer back to what inflate produced, so that its size is the position where the
    // next pass appends.
    out.resize(at + (want - qint64(stream.avail_out)));
    if (rc == Z_STREAM_END) {
      if (stream.avail_in == 0) break;
      if (inflateReset(&stream) != Z_OK) {  // another member follows
        result = EINVAL;
        break;
      }
      continue;
    }
    // A full output buffer only calls for another pass. Truncated input ends here too: with
    // nothing left to read and room still free, inflate gives Z_BUF_ERROR, which becomes EINVAL.
    if (rc != Z_OK && !(rc == Z_BUF_ERROR && stream.avail_out == 0)) {
      result = EINVAL;
      break;
    }
  }
  inflateEnd(&stream);
  return result;
}

// Subfolders are gathered first and entered after closedir, so one directory stream is open at a
// time however deep the tree is. Items that cannot be examined and folders that cannot be opened
// are passed over.
void collectSpecialItems(const QByteArray& root, const QByteArray& relative, QStringList& out, int depth) {
  if (depth > 256) return;
  const QByteArray folder = relative.isEmpty() ? root : root + '/' + relative;
  DIR* dir = ::opendir(folder.constData());
  if (!dir) return;
  std::vector<QByteArray> folders;
  while (dirent* e = ::readdir(dir)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    const QByteArray item = relative.isEmpty() ? QByteArray(e->d_name) : relative + '/' + e->d_name;
    struct stat st;
    if (::lstat((root + '/' + item).constData(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) folders.push_back(item);
    else if (!S_ISREG(st.st_mode)) out.push_back(QFile::decodeName(item));
  }
  ::closedir(dir);
  for (const QByteArray& item : folders) collectSpecialItems(root, item, out, depth + 1);
}

}  // namespace

// A link yields Other even when it points to a folder or a regular file. An empty path and a
// failed lstat both yield Missing.
ZVItemKind itemKindAtPath(const QString& path) {
  struct stat st;
  if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &st) != 0) return ZVItemKind::Missing;
  if (S_ISDIR(st.st_mode)) return ZVItemKind::Folder;
  if (S_ISREG(st.st_mode)) return ZVItemKind::RegularFile;
  return ZVItemKind::Other;
}

// Compares cleaned paths, with the slash included so that "/doc2/x" is not below "/doc". For root
// "/doc" and path "/doc/a/b.txt" it requires "/doc/a" to be a real folder, then tests
// "/doc/a/b.txt" for the kind asked.
bool isItemBelowRealFolders(const QString& root, const QString& path, ZVItemKind kind) {
  const QString base = QDir::cleanPath(root), item = QDir::cleanPath(path);
  if (!item.startsWith(base + u'/')) return false;
  const QStringList parts = item.mid(base.size() + 1).split(u'/');
  QString at = base;
  for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
    if (parts[i] == QStringLiteral("..")) return false;
    at += u'/' + parts[i];
    if (!isRealFolder(at)) return false;
  }
  return parts.last() != QStringLiteral("..") && itemKindAtPath(item) == kind;
}

std::optional<QByteArray> readRegularFile(const QString& path, qint64 maximumBytes, Ref<Error>* error) {
  struct stat st;
  Descriptor file(openRegularFileForReading(QFile::encodeName(path), &st));
  if (file.fd < 0) {
    // ELOOP is how an open that refuses links answers one; it is reported as EINVAL, an item of
    // the wrong kind.
    fail(error, errno == ELOOP ? EINVAL : errno, path);
    return std::nullopt;
  }
  // Spares reading a file already known to be too large; the cap given to readAtMost still holds
  // if the file grows meanwhile.
  if (st.st_size > maximumBytes) {
    fail(error, EFBIG, path);
    return std::nullopt;
  }
  QByteArray bytes;
  if (const int code = readAtMost(file.fd, maximumBytes, bytes)) {
    fail(error, code, path);
    return std::nullopt;
  }
  return bytes;
}

std::optional<QByteArray> readRegularFileDecompressed(const QString& path, qint64 maximumBytes,
                                                      qint64 maximumTextBytes, Ref<Error>* error) {
  std::optional<QByteArray> stored = readRegularFile(path, maximumBytes, error);
  // Data without the gzip mark is returned as it is, bounded by maximumBytes alone.
  if (!stored || !isGzip(*stored)) return stored;
  QByteArray text;
  if (const int code = gunzip(*stored, maximumTextBytes, text)) {
    fail(error, code, path);
    return std::nullopt;
  }
  return text;
}

bool isRegularFileFollowingLinks(const QString& path) {
  struct stat st;
  return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

bool copyRegularFile(const QString& source, const QString& destination, qint64 maximumBytes, Ref<Error>* error,
                     bool followSourceLink) {
  struct stat st;
  Descriptor in(openRegularFileForReading(QFile::encodeName(source), &st, followSourceLink ? FinalLink::Follow : FinalLink::Refuse));
  if (in.fd < 0) return fail(error, errno == ELOOP ? EINVAL : errno, source);
  if (st.st_size > maximumBytes) return fail(error, EFBIG, source);
  const QByteArray target = QFile::encodeName(destination);
  // O_EXCL makes an existing destination fail here, before the cleanup below, so a file that was
  // already there is never unlinked.
  Descriptor out(::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (out.fd < 0) return fail(error, errno, destination);
  std::vector<char> buffer(size_t(1) << 20);
  qint64 copied = 0;
  int code = 0;
  for (;;) {
    ssize_t n = ::read(in.fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      code = errno;
      break;
    }
    if (n == 0) break;
    copied += n;
    // Counts the bytes really read, since the source may have grown after its size was checked.
    if (copied > maximumBytes) {
      code = EFBIG;
      break;
    }
    // A write may take only part of the block: if 600 of 1000 bytes are accepted, the next pass
    // offers the remaining 400 from offset 600.
    for (ssize_t done = 0; done < n && !code;) {
      const ssize_t w = ::write(out.fd, buffer.data() + done, size_t(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) code = w < 0 ? errno : EIO;
      else done += w;
    }
    if (code) break;
  }
  // Closes by hand because a write error may surface only at close. The exchange leaves -1 behind,
  // so the destructor does not close again.
  if (!code && ::close(std::exchange(out.fd, -1)) != 0) code = errno;
  if (code) {
    ::unlink(target.constData());
    return fail(error, code, code == EFBIG ? source : destination);
  }
  return true;
}

bool putFileInPackage(const QString& source, const QString& packagePath, const QString& relativePath,
                      const PackageFileSources& sources, Ref<Error>* error) {
  const QString destination = packagePath + u'/' + relativePath;
  if (sources.temporary) return FileManager::linkOrCopyItem(source, destination, error);
  // Only a file the replaced package holds itself, below real folders.
  const QString& replaced = sources.replacedPackage;
  const QString candidate = replaced + u'/' + relativePath;
  // The root needs its own isRealFolder test because isItemBelowRealFolders does not examine it.
  // If any test fails, an empty path is passed in place of the candidate.
  const bool takeable = !replaced.isEmpty() && isRealFolder(replaced) &&
                        isItemBelowRealFolders(replaced, candidate, ZVItemKind::RegularFile);
  return FileManager::copyFileOrTakeReplaced(source, destination, takeable ? candidate : QString(), error);
}

QStringList specialItemsBelowFolder(const QString& folder) {
  QStringList out;
  collectSpecialItems(QFile::encodeName(folder), {}, out, 0);
  // The order of readdir is arbitrary; sorting makes the result repeatable.
  out.sort();
  return out;
}

}  // namespace vg
