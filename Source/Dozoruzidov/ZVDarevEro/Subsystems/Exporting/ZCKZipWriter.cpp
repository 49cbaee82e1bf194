#include "ZCKZipWriter.h"

#include "Platform/Foundation/Error.h"

#include <fcntl.h>
#include <libdeflate.h>
#include <unistd.h>
#include <zip.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>
#include <vector>

namespace vg {

namespace {

struct DeflatedZipEntry {
  QByteArray compressed;  // raw deflate; empty when compression failed
  zip_uint64_t size = 0;
  zip_uint32_t crc = 0;
};

// libdeflate compresses a whole buffer at once: at level 9 about twice as fast as zlib,
// and no larger.
DeflatedZipEntry deflateZipEntry(const QByteArray& data) {
  DeflatedZipEntry entry;
  entry.size = zip_uint64_t(data.size());
  entry.crc = libdeflate_crc32(0, data.constData(), size_t(data.size()));
  std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)> compressor(libdeflate_alloc_compressor(9),
                                                                                     libdeflate_free_compressor);
  if (!compressor) return entry;
  QByteArray out(qsizetype(libdeflate_deflate_compress_bound(compressor.get(), size_t(data.size()))), Qt::Uninitialized);
  const size_t written =
      libdeflate_deflate_compress(compressor.get(), data.constData(), size_t(data.size()), out.data(), size_t(out.size()));
  if (written == 0) return entry;
  out.truncate(qsizetype(written));
  entry.compressed = std::move(out);
  return entry;
}

// An entry deflated on a worker: the archive takes its bytes as they are when it closes.
struct PendingZipDeflate {
  std::shared_future<DeflatedZipEntry> entry;
  zip_uint64_t offset = 0;
  zip_error_t error;
};

zip_int64_t pendingDeflateSource(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
  auto* pending = static_cast<PendingZipDeflate*>(state);
  switch (command) {
    case ZIP_SOURCE_OPEN: pending->offset = 0; return 0;
    case ZIP_SOURCE_CLOSE: return 0;
    case ZIP_SOURCE_READ: {
      const DeflatedZipEntry& entry = pending->entry.get();
      if (entry.compressed.isEmpty()) {
        zip_error_set(&pending->error, ZIP_ER_COMPRESSED_DATA, 0);
        return -1;
      }
      const zip_uint64_t left = zip_uint64_t(entry.compressed.size()) - pending->offset;
      const zip_uint64_t count = std::min(left, length);
      std::memcpy(data, entry.compressed.constData() + pending->offset, size_t(count));
      pending->offset += count;
      return zip_int64_t(count);
    }
    case ZIP_SOURCE_STAT: {
      const DeflatedZipEntry& entry = pending->entry.get();
      if (entry.compressed.isEmpty()) {
        zip_error_set(&pending->error, ZIP_ER_COMPRESSED_DATA, 0);
        return -1;
      }
      auto* stat = static_cast<zip_stat_t*>(data);
      zip_stat_init(stat);
      stat->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC;
      stat->size = entry.size;
      stat->comp_size = zip_uint64_t(entry.compressed.size());
      stat->comp_method = ZIP_CM_DEFLATE;
      stat->crc = entry.crc;
      return zip_int64_t(sizeof(zip_stat_t));
    }
    case ZIP_SOURCE_ERROR: return zip_error_to_data(&pending->error, data, length);
    case ZIP_SOURCE_FREE:
      zip_error_fini(&pending->error);
      delete pending;
      return 0;
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                            ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default: zip_error_set(&pending->error, ZIP_ER_OPNOTSUPP, 0); return -1;
  }
}

// The archive's own file, written through a large buffer: libzip's file writer goes
// through stdio in 4 KB writes, all of them when the archive closes. It writes into the
// file reserved beside the target; an empty file stands for the archive to replace.
struct ArchiveFile {
  static constexpr size_t BufferSize = size_t(1) << 20;
  QByteArray path;
  int fd = -1;
  std::vector<char> buffer;
  zip_uint64_t position = 0;  // of the descriptor, where the buffer goes
  zip_error_t error;

  bool writeAll(const char* bytes, size_t count) {
    for (size_t done = 0; done < count;) {
      const ssize_t written = ::write(fd, bytes + done, count - done);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) return fail(ZIP_ER_WRITE, written < 0 ? errno : ENOSPC);
      done += size_t(written);
    }
    position += count;
    return true;
  }
  bool flush() {
    const bool written = writeAll(buffer.data(), buffer.size());
    buffer.clear();
    return written;
  }
  bool fail(int zipError, int systemError) {
    zip_error_set(&error, zipError, systemError);
    return false;
  }
  void closeFile() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
};

zip_int64_t archiveFileSource(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
  auto* file = static_cast<ArchiveFile*>(state);
  switch (command) {
    // Reading finds the empty file the archive replaces; the writer removes its own file.
    case ZIP_SOURCE_OPEN:
    case ZIP_SOURCE_READ:
    case ZIP_SOURCE_SEEK:
    case ZIP_SOURCE_TELL:
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_REMOVE: return 0;
    case ZIP_SOURCE_STAT: {
      auto* stat = static_cast<zip_stat_t*>(data);
      zip_stat_init(stat);
      stat->valid = ZIP_STAT_SIZE;
      stat->size = 0;
      return zip_int64_t(sizeof(zip_stat_t));
    }
    case ZIP_SOURCE_BEGIN_WRITE:
      file->fd = ::open(file->path.constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
      if (file->fd < 0) return file->fail(ZIP_ER_OPEN, errno), -1;
      file->position = 0;
      file->buffer.clear();
      file->buffer.reserve(ArchiveFile::BufferSize);
      return 0;
    case ZIP_SOURCE_WRITE: {
      const auto* bytes = static_cast<const char*>(data);
      if (file->buffer.size() + length > ArchiveFile::BufferSize && !file->flush()) return -1;
      if (length >= ArchiveFile::BufferSize) {
        if (!file->writeAll(bytes, size_t(length))) return -1;
      } else {
        file->buffer.insert(file->buffer.end(), bytes, bytes + length);
      }
      return zip_int64_t(length);
    }
    case ZIP_SOURCE_SEEK_WRITE: {
      auto* args = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, length, &file->error);
      if (!args || !file->flush()) return -1;
      const off_t moved = ::lseek(file->fd, off_t(args->offset), args->whence);
      if (moved < 0) return file->fail(ZIP_ER_SEEK, errno), -1;
      file->position = zip_uint64_t(moved);
      return 0;
    }
    case ZIP_SOURCE_TELL_WRITE: return zip_int64_t(file->position + file->buffer.size());
    case ZIP_SOURCE_COMMIT_WRITE: {
      const bool flushed = file->flush();
      const int closed = ::close(file->fd);
      file->fd = -1;
      if (!flushed) return -1;
      if (closed != 0) return file->fail(ZIP_ER_CLOSE, errno), -1;
      return 0;
    }
    case ZIP_SOURCE_ROLLBACK_WRITE:
      file->closeFile();
      file->buffer.clear();
      return 0;
    case ZIP_SOURCE_ERROR: return zip_error_to_data(&file->error, data, length);
    case ZIP_SOURCE_FREE:
      file->closeFile();
      zip_error_fini(&file->error);
      delete file;
      return 0;
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(
          ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
          ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_SUPPORTS, ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_COMMIT_WRITE,
          ZIP_SOURCE_ROLLBACK_WRITE, ZIP_SOURCE_WRITE, ZIP_SOURCE_SEEK_WRITE, ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_REMOVE,
          -1);
    default: zip_error_set(&file->error, ZIP_ER_OPNOTSUPP, 0); return -1;
  }
}

}  // namespace

ZCKZipWriter::ZCKZipWriter(QString path) : m_path(std::move(path)) {}

ZCKZipWriter::~ZCKZipWriter() {
  if (m_zip) zip_discard(m_zip);
  if (!m_temporaryPath.isEmpty()) QFile::remove(m_temporaryPath);
}

std::optional<QString> ZCKZipWriter::failure(const QString& what) {
  zip_error_t* error = m_zip ? zip_get_error(m_zip) : nullptr;
  const int system = error && zip_error_system_type(error) == ZIP_ET_SYS ? zip_error_code_system(error) : 0;
  if (isDiskFullCode(diskFullOrCode(m_temporaryPath.isEmpty() ? m_path : m_temporaryPath, system)))
    return diskFullDescription(m_path);
  QString reason = m_zip ? QString::fromUtf8(zip_strerror(m_zip)) : QString();
  return QStringLiteral("Unable to write the archive %1: %2 %3").arg(m_path, what, reason).trimmed();
}

std::optional<QString> ZCKZipWriter::open() {
  const QFileInfo target(m_path);
  if (target.isDir()) return QStringLiteral("Unable to write the archive %1: a folder is there").arg(m_path);
  QTemporaryFile reserve(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral("-XXXXXX"));
  reserve.setAutoRemove(false);
  if (!reserve.open()) return QStringLiteral("Unable to write the archive %1: %2").arg(m_path, reserve.errorString());
  m_temporaryPath = reserve.fileName();
  reserve.close();
  auto file = std::make_unique<ArchiveFile>();
  file->path = QFile::encodeName(m_temporaryPath);
  zip_error_init(&file->error);
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_function_create(archiveFileSource, file.get(), &error);
  if (source) {
    file.release();  // the source frees it
    m_zip = zip_open_from_source(source, ZIP_TRUNCATE, &error);
    if (!m_zip) zip_source_free(source);
  } else {
    zip_error_fini(&file->error);
  }
  if (!m_zip) {
    const QString reason = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return QStringLiteral("Unable to write the archive %1: %2").arg(m_path, reason);
  }
  zip_error_fini(&error);
  return std::nullopt;
}

std::optional<QString> ZCKZipWriter::add(const QString& name, const QByteArray& data, Compression compression) {
  if (!m_zip) return QStringLiteral("Unable to write the archive %1: it is not open").arg(m_path);
  zip_source_t* source = compression == Stored ? storedSource(data) : deflatingSource(data);
  if (!source) return failure(QStringLiteral("no source for ") + name);
  const zip_int64_t index = zip_file_add(m_zip, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
  if (index < 0) {
    zip_source_free(source);
    return failure(QStringLiteral("cannot add ") + name);
  }
  if (compression == Stored && zip_set_file_compression(m_zip, zip_uint64_t(index), ZIP_CM_STORE, 0) != 0)
    return failure(QStringLiteral("cannot store ") + name);
  // No timestamps or other extra fields: some readers want "mimetype" bare.
  if (zip_file_extra_fields_count(m_zip, zip_uint64_t(index), ZIP_FL_LOCAL | ZIP_FL_CENTRAL) > 0 &&
      zip_file_extra_field_delete(m_zip, zip_uint64_t(index), ZIP_EXTRA_FIELD_ALL, ZIP_FL_LOCAL | ZIP_FL_CENTRAL) != 0)
    return failure(QStringLiteral("cannot strip extra fields of ") + name);
  return std::nullopt;
}

zip_source_t* ZCKZipWriter::storedSource(const QByteArray& data) {
  // libzip reads the bytes when the archive closes, so it owns a copy.
  void* copy = std::malloc(size_t(std::max<qsizetype>(data.size(), 1)));
  if (!copy) return nullptr;
  std::memcpy(copy, data.constData(), size_t(data.size()));
  zip_source_t* source = zip_source_buffer(m_zip, copy, zip_uint64_t(data.size()), 1);
  if (!source) std::free(copy);
  return source;
}

zip_source_t* ZCKZipWriter::deflatingSource(const QByteArray& data) {
  auto* pending = new PendingZipDeflate;
  zip_error_init(&pending->error);
  pending->entry = std::async(std::launch::async, deflateZipEntry, data).share();
  zip_source_t* source = zip_source_function(m_zip, pendingDeflateSource, pending);
  if (!source) {
    zip_error_fini(&pending->error);
    delete pending;
  }
  return source;
}

std::optional<QString> ZCKZipWriter::commit() {
  if (!m_zip) return QStringLiteral("Unable to write the archive %1: it is not open").arg(m_path);
  if (zip_close(m_zip) != 0) return failure(QStringLiteral("cannot close"));
  m_zip = nullptr;
  if (std::rename(QFile::encodeName(m_temporaryPath).constData(), QFile::encodeName(m_path).constData()) != 0)
    return QStringLiteral("Unable to write the archive %1: cannot move it into place").arg(m_path);
  QFile(m_path).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
  m_temporaryPath.clear();
  return std::nullopt;
}

}  // namespace vg
