/*
 * Writes a ZIP archive front to back into a hidden temporary file beside the target and renames it
 * into place at the end. The calls go open, then add for each entry, then commit; add and commit
 * refuse while no file is open. Each add writes a local header and the data, and remembers an
 * entry from which commit builds the central directory. Everything passes through one buffer and a
 * running position, which supplies the offsets the directory needs. The first write error sticks
 * and makes later writes fail, and a writer destroyed before a successful commit removes its
 * temporary file.
 */
#include "ZCKZipWriter.h"

#include "Platform/Foundation/Error.h"

#include <fcntl.h>
#include <libdeflate.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

namespace vg {

namespace {

constexpr size_t BufferSize = size_t(1) << 20;
constexpr uint16_t VersionDefault = 20, VersionZip64 = 45;
constexpr uint16_t MadeByUnix = (3 << 8) | VersionZip64;
constexpr uint16_t FlagUTF8Name = 0x0800;
constexpr uint16_t MethodStored = 0, MethodDeflated = 8;
// Put in a 32-bit field to tell readers that the real value is in the 64-bit record.
constexpr uint32_t Saturated32 = 0xFFFFFFFFu;

// Little-endian fields appended to a record.
struct Record {
  QByteArray bytes;
  Record& u16(uint64_t v) {
    for (int i = 0; i < 2; ++i) bytes += char((v >> (8 * i)) & 0xff);
    return *this;
  }
  Record& u32(uint64_t v) {
    for (int i = 0; i < 4; ++i) bytes += char((v >> (8 * i)) & 0xff);
    return *this;
  }
  Record& u64(uint64_t v) {
    for (int i = 0; i < 8; ++i) bytes += char((v >> (8 * i)) & 0xff);
    return *this;
  }
  Record& raw(const QByteArray& b) {
    bytes += b;
    return *this;
  }
};

bool isASCII(const QByteArray& name) {
  for (char c : name)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// Raw deflate at level 9; empty when it would not be smaller than the data.
QByteArray deflated(const QByteArray& data) {
  // The deleter frees the compressor on each return path, including the early ones.
  std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)> compressor(libdeflate_alloc_compressor(9),
                                                                                     libdeflate_free_compressor);
  if (!compressor || data.isEmpty()) return {};
  // The output gets no more room than the input has, so libdeflate answers 0 when the result
  // doesn't fit, and add then stores the data uncompressed.
  QByteArray out(data.size(), Qt::Uninitialized);
  const size_t written = libdeflate_deflate_compress(compressor.get(), data.constData(), size_t(data.size()),
                                                     out.data(), size_t(out.size()));
  if (written == 0) return {};
  out.truncate(qsizetype(written));
  return out;
}

}  // namespace

// Sizes and offsets above zip64Limit use 64-bit fields, so a lower limit produces those records
// even in a small archive.
ZCKZipWriter::ZCKZipWriter(QString path, uint64_t zip64Limit) : m_path(std::move(path)), m_zip64Limit(zip64Limit) {}

ZCKZipWriter::~ZCKZipWriter() { discard(); }

// Can be called repeatedly: the descriptor and the path are reset once dealt with. After a
// successful commit both are already empty, so the finished archive is not touched.
void ZCKZipWriter::discard() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  if (!m_temporaryPath.isEmpty()) QFile::remove(m_temporaryPath);
  m_temporaryPath.clear();
}

// Checks for a full disk first, at the temporary file when there is one, but names the final path
// in the message. With code 0 there is no reason text, and trimming drops the space left for it.
std::optional<QString> ZCKZipWriter::failure(const QString& what, int code) {
  const QString where = m_temporaryPath.isEmpty() ? m_path : m_temporaryPath;
  if (isDiskFullCode(diskFullOrCode(where, code))) return diskFullDescription(m_path);
  const QString reason = code ? QString::fromLocal8Bit(std::strerror(code)) : QString();
  return QStringLiteral("Unable to write the archive %1: %2 %3").arg(m_path, what, reason).trimmed();
}

std::optional<QString> ZCKZipWriter::open() {
  const QFileInfo target(m_path);
  if (target.isDir()) return QStringLiteral("Unable to write the archive %1: a folder is there").arg(m_path);
  // Staged in the target's own folder so that the rename in commit stays on one file system. For
  // "book.cbz" the name is ".book.cbz-" and six random characters.
  QTemporaryFile reserve(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral("-XXXXXX"));
  // Otherwise the file would be deleted when this local object goes out of scope, while the writer
  // still needs it.
  reserve.setAutoRemove(false);
  if (!reserve.open()) return QStringLiteral("Unable to write the archive %1: %2").arg(m_path, reserve.errorString());
  m_temporaryPath = reserve.fileName();
  reserve.close();
  m_fd = ::open(QFile::encodeName(m_temporaryPath).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (m_fd < 0) return failure(QStringLiteral("cannot open"), errno);
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) && local.tm_year >= 80) {
    // DOS time packs hours, minutes and half seconds: 13:45:30 gives 13 x 2048 + 45 x 32 + 15 =
    // 28079, so odd seconds are rounded down. The same stamp serves every entry.
    m_dosTime = uint16_t((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
    m_dosDate = uint16_t(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
  } else {
    m_dosDate = (1 << 5) | 1;  // 1 January 1980
  }
  m_buffer.reserve(BufferSize);
  return std::nullopt;
}

bool ZCKZipWriter::flush() {
  // A write may take only part of the buffer, so the loop goes on from where it stopped, and a
  // call interrupted by a signal is simply repeated.
  for (size_t done = 0; done < m_buffer.size();) {
    const ssize_t written = ::write(m_fd, m_buffer.data() + done, m_buffer.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      // A write that takes nothing sets no errno, so it is recorded as a full disk; m_error must
      // be nonzero to block later writes.
      m_error = written < 0 ? errno : ENOSPC;
      return false;
    }
    done += size_t(written);
  }
  m_buffer.clear();
  return true;
}

bool ZCKZipWriter::write(const char* bytes, size_t count) {
  if (m_error) return false;
  // Counts bytes accepted, not bytes on disk, so an entry's offset is right while earlier data
  // still waits in the buffer.
  m_position += count;
  if (m_buffer.size() + count <= BufferSize) {
    m_buffer.insert(m_buffer.end(), bytes, bytes + count);
    return true;
  }
  // What is buffered must reach the file before anything newer. With 900,000 bytes waiting,
  // another 200,000 would pass 1,048,576, so the buffer is emptied first and the new bytes then
  // take their place in it.
  if (!flush()) return false;
  if (count < BufferSize) {
    m_buffer.insert(m_buffer.end(), bytes, bytes + count);
    return true;
  }
  // Large data goes to the file as it is.
  for (size_t done = 0; done < count;) {
    const ssize_t written = ::write(m_fd, bytes + done, count - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      m_error = written < 0 ? errno : ENOSPC;
      return false;
    }
    done += size_t(written);
  }
  return true;
}

std::optional<QString> ZCKZipWriter::add(const QString& name, const QByteArray& data, Compression compression) {
  if (m_fd < 0) return QStringLiteral("Unable to write the archive %1: it is not open").arg(m_path);
  Entry entry;
  entry.name = name.toUtf8();
  // The name's length goes into a 16-bit field, counted in UTF-8 bytes and not in characters.
  if (entry.name.isEmpty() || entry.name.size() > 0xFFFF)
    return QStringLiteral("Unable to write the archive %1: the entry name \"%2\" cannot be stored").arg(m_path, name);
  entry.flags = isASCII(entry.name) ? 0 : FlagUTF8Name;
  entry.crc = uint32_t(libdeflate_crc32(0, data.constData(), size_t(data.size())));
  entry.size = uint64_t(data.size());
  // Taken before the header is written, since the directory must point at the entry's local
  // header.
  entry.offset = m_position;
  const QByteArray packed = compression == Deflated ? deflated(data) : QByteArray();
  const QByteArray& body = packed.isEmpty() ? data : packed;
  entry.method = packed.isEmpty() ? MethodStored : MethodDeflated;
  entry.compressedSize = uint64_t(body.size());
  // Either size being over the limit moves both to the 64-bit field, whose 20 bytes are a 4-byte
  // heading and two 8-byte sizes.
  const bool zip64 = entry.size > m_zip64Limit || entry.compressedSize > m_zip64Limit;
  Record local;
  local.u32(0x04034b50).u16(zip64 ? VersionZip64 : VersionDefault).u16(entry.flags).u16(entry.method);
  local.u16(m_dosTime).u16(m_dosDate).u32(entry.crc);
  local.u32(zip64 ? Saturated32 : entry.compressedSize).u32(zip64 ? Saturated32 : entry.size);
  local.u16(uint64_t(entry.name.size())).u16(zip64 ? 20 : 0).raw(entry.name);
  if (zip64) local.u16(0x0001).u16(16).u64(entry.size).u64(entry.compressedSize);
  if (!write(local.bytes) || !write(body)) return failure(QStringLiteral("cannot write ") + name, m_error);
  // Listed only once fully written, so the directory never names a partial entry.
  m_entries.push_back(std::move(entry));
  return std::nullopt;
}

QByteArray ZCKZipWriter::centralRecord(const Entry& entry) const {
  Record extra;
  const bool bigSize = entry.size > m_zip64Limit, bigCompressed = entry.compressedSize > m_zip64Limit;
  // The offset is judged apart from the sizes: a small entry far into a large archive gets an
  // extra field of only 8 bytes, 12 with its heading.
  const bool bigOffset = entry.offset > m_zip64Limit;
  if (bigSize || bigCompressed) extra.u64(entry.size).u64(entry.compressedSize);  // the local header has both
  if (bigOffset) extra.u64(entry.offset);
  Record record;
  const bool zip64 = !extra.bytes.isEmpty();
  record.u32(0x02014b50).u16(MadeByUnix).u16(zip64 ? VersionZip64 : VersionDefault).u16(entry.flags).u16(entry.method);
  record.u16(m_dosTime).u16(m_dosDate).u32(entry.crc);
  record.u32(bigSize || bigCompressed ? Saturated32 : entry.compressedSize);
  record.u32(bigSize || bigCompressed ? Saturated32 : entry.size);
  record.u16(uint64_t(entry.name.size())).u16(zip64 ? uint64_t(extra.bytes.size()) + 4 : 0).u16(0);
  // The upper half of the attributes holds the Unix mode, a regular file with permissions 0644,
  // which readers interpret by way of MadeByUnix.
  record.u16(0).u16(0).u32(uint32_t(0100644) << 16).u32(bigOffset ? Saturated32 : entry.offset);
  record.raw(entry.name);
  if (zip64) record.u16(0x0001).u16(uint64_t(extra.bytes.size())).raw(extra.bytes);
  return record.bytes;
}

QByteArray ZCKZipWriter::directoryEnd(uint64_t directoryOffset, uint64_t directorySize) const {
  const uint64_t count = m_entries.size();
  // A count of 65,535 already needs the 64-bit record, because that value in the 16-bit field is
  // itself the marker.
  const bool zip64 = count >= 0xFFFF || directoryOffset > m_zip64Limit || directorySize > m_zip64Limit;
  Record end;
  if (zip64) {
    // The 64-bit end record directly follows the directory, and the locator after it has to give
    // that position.
    const uint64_t recordOffset = directoryOffset + directorySize;
    // 44 is the length of what follows this field: 2 + 2 + 4 + 4 and four 8-byte values.
    end.u32(0x06064b50).u64(44).u16(MadeByUnix).u16(VersionZip64).u32(0).u32(0);
    end.u64(count).u64(count).u64(directorySize).u64(directoryOffset);
    end.u32(0x07064b50).u32(0).u64(recordOffset).u32(1);
  }
  end.u32(0x06054b50).u16(0).u16(0);
  end.u16(zip64 ? 0xFFFF : count).u16(zip64 ? 0xFFFF : count);
  end.u32(zip64 ? Saturated32 : directorySize).u32(zip64 ? Saturated32 : directoryOffset).u16(0);
  return end.bytes;
}

std::optional<QString> ZCKZipWriter::commit() {
  if (m_fd < 0) return QStringLiteral("Unable to write the archive %1: it is not open").arg(m_path);
  const uint64_t directoryOffset = m_position;
  for (const Entry& entry : m_entries)
    if (!write(centralRecord(entry))) return failure(QStringLiteral("cannot write its directory"), m_error);
  // The directory's size is worked out before the end record is written, so it covers the entry
  // records alone. The flush then sends out what is still buffered, before the file is closed.
  if (!write(directoryEnd(directoryOffset, m_position - directoryOffset)) || !flush())
    return failure(QStringLiteral("cannot write its directory"), m_error);
  const int closed = ::close(m_fd);
  // Cleared even when closing failed, so that discard doesn't close the same descriptor again.
  m_fd = -1;
  if (closed != 0) return failure(QStringLiteral("cannot close"), errno);
  if (std::rename(QFile::encodeName(m_temporaryPath).constData(), QFile::encodeName(m_path).constData()) != 0)
    return failure(QStringLiteral("cannot move it into place"), errno);
  // QTemporaryFile creates its file for the owner alone; this lets the group and others read the
  // finished archive.
  QFile(m_path).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
  // The name no longer exists after the rename; forgetting it leaves discard nothing to remove. On
  // the failures above it is kept, so the destructor deletes the unfinished file.
  m_temporaryPath.clear();
  return std::nullopt;
}

}  // namespace vg
